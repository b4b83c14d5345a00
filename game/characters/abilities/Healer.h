#pragma once

#include "game/characters/abilities/TargetedAbility.h"

// The store manager's care: ordered onto a wounded unit of his own family,
// he walks up, heals it a hit point at a time, and goes on by himself to the
// nearest wounded family unit near the first patient.
class Healer : public TargetedAbility
{

public:
    static constexpr int kHealOrder = 1601;
    static constexpr int kStatusHealing = 11;

    Healer() = default;
    explicit Healer(Character* owner) : TargetedAbility(owner) {}

    bool HandleCommand(Command& command) override;
    bool QueryCharacterCommand(Character* target, int command, int* cursor) override;
    void Update() override;

    // The next patient, -1 for none.
    int FindNextPatient() const;
    int GetPatientMinHitPoints() const { return mPatientMinHitPoints; }

private:
    bool IsPatient(const Character* character) const;

    int mPatientMinHitPoints = 1;
};
