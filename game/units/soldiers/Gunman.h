#pragma once

#include "engine/render/Vec2f.h"
#include "game/characters/CommandBase.h"
#include "game/units/Soldier.h"

// The plain armed soldier, and the unit of every type that has no class of
// its own. A gunman can guard another unit of his family: he takes a place in
// its bodyguard ring, keeps pace with it, sits when it sits, joins its attacks
// and points it at his own target.
class Gunman : public Soldier
{
public:
    // The block is taken so that the later blocks keep their values; the
    // bodyguard order is the shared character order.
    static constexpr int kCommandBase = CommandBase::Get(CommandBase::GUNMAN);
    // The right-click command value of the bodyguard order.
    static constexpr int kBodyguardCommand = 9;
    static constexpr int kStatusBodyguarding = 18;

    Gunman();
    // Leaves the ring of the unit he guards.
    ~Gunman() override;

    // The guarded unit's id, the catch-up flag, the last guard target and
    // whether it was given from afar, the two base speeds and the factor.
    bool HandleCommand(Command& command) override;
    void Think() override;
    bool IsUnoccupied() const override;
    int GetRevealStealth() const override;

    // Whether this gunman may guard the target: a living unit of his own
    // family (both may have none), no store manager, and no gunman who is
    // guarding someone himself.
    bool IsGuardable(Character* target) const;
    // The unit guarded, null for none.
    Mafioso* GetProtectedCharacter() const;
    bool IsCatchingUp() const { return mCatchingUp; }
    const VX::Vec2f& GetLastGuardTarget() const { return mLastGuardTarget; }
    float GetSpeedFactor() const { return mSpeedFactor; }
    int GetBaseWalkSpeed() const { return mBaseWalkSpeed; }
    int GetBaseRunSpeed() const { return mBaseRunSpeed; }

protected:
    bool ClassQueryCharacterCommand(Character* target, int defaultCommand, int* command) override;

private:
    // Ends the guard: the guarded unit lets him go.
    void StopGuarding();
    void Guard(Mafioso* protectedUnit);

    bool mCatchingUp;
    VX::Vec2f mLastGuardTarget;
    bool mLastGuardTargetFar;
    int mBaseWalkSpeed;
    int mBaseRunSpeed;
    float mSpeedFactor;
};
