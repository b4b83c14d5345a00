#pragma once

#include "game/characters/CharacterFunction.h"

// A rage that doubles the damage of the unit's shots while it slowly costs
// the unit hit points; it ends by order, after a long while, or when the unit
// is down to its last ten hit points.
class Rager : public CharacterFunction
{

public:
    static constexpr int kRageOrder = 16;
    static constexpr int kCalm = -100000;

    Rager() = default;
    explicit Rager(Character* owner) : CharacterFunction(owner) {}

    bool HandleCommand(Command& command) override;
    void Update() override;

    bool IsRaging() const { return mRaging; }
    int GetRageStartTime() const { return mRageStartTime; }

private:
    void EndRage();

    int mRageStartTime = kCalm;
    bool mRaging = false;
};
