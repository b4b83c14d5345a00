#pragma once

#include "game/characters/abilities/TargetedAbility.h"

// The priest's curse: he walks up to a unit of another family, raises the
// damage it takes for twenty seconds, and goes on by himself to the next
// enemy his family sees near the first one.
class Curser : public TargetedAbility
{

public:
    static constexpr int kStatusCursing = 12;

    Curser() = default;
    explicit Curser(Character* owner) : TargetedAbility(owner) {}

    bool HandleCommand(Command& command) override;
    bool CanTargetCharacter(Character* target, int command, bool forced) override;
    void Update() override;

    // The next target near the first one's place, -1 for none.
    int FindNextTarget() const;
};
