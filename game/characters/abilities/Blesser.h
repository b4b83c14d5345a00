#pragma once

#include "game/characters/abilities/TargetedAbility.h"

// The priest's blessing: ordered onto a unit of his own family, he walks up
// and lowers the damage it takes for twenty seconds.
class Blesser : public TargetedAbility
{

public:
    static constexpr int kStatusBlessing = 13;

    Blesser() = default;
    explicit Blesser(Character* owner) : TargetedAbility(owner) {}

    bool HandleCommand(Command& command) override;
    bool QueryCharacterCommand(Character* target, int command, int* cursor) override;
    void Update() override;
};
