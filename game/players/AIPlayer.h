#pragma once

#include "game/core/Player.h"

// A computer player, updated once per step on the host only; its state is not
// saved. Its Update does nothing, so it gives no orders.
class AIPlayer : public Player
{
public:
    explicit AIPlayer(int familyIndex) : Player(familyIndex) {}

    void Serialize(Archive&) override {}
    void DeSerialize(Archive&) override {}
    void Update() override {}
};
