#pragma once

#include "engine/ui/Button.h"

// One nick of the chat window's list. It draws itself from what the chat
// knows of that nick at this moment: dimmed while the player is in a game,
// struck through while ignored.
class ChatNickButton : public Button
{
public:
    explicit ChatNickButton(Container* parent);

    void Draw(int x, int y) override;
};
