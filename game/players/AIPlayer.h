#pragma once

#include "game/core/Player.h"

// A computer player. It thinks only on the host, inside its per-step Update;
// its state is not saved. The managers that do the thinking come with the
// computer opponents.
class AIPlayer : public Player
{
public:
    explicit AIPlayer(int familyIndex) : Player(familyIndex) {}

    void Serialize(Archive&) override {}
    void DeSerialize(Archive&) override {}
    void Update() override {}
};
