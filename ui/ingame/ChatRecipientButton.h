#pragma once

#include "ui/frontend/MenuButton.h"

// One recipient of the in-game chat line: a player slot (0 to 7), the allies
// (8) or everybody (9). After a choice the typing goes on in the line.
class ChatRecipientButton : public MenuButton
{
public:
    ChatRecipientButton(Container* parent, VX::RenderColor normalColour, VX::RenderColor hoverColour);

    void OnMouseUp(int button, int x, int y) override;

    int mRecipient = 9;
};
