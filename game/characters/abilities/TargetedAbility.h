#pragma once

#include "engine/render/Vec2f.h"
#include "game/characters/CharacterFunction.h"
#include "game/sim/TypeNames.h"

class Archive;

// The walk-and-act scheme the blessing, the curse and the healing share: an
// order names a target, the owner walks up to it, acts, and may then look
// for the next one near the first target's place. This class holds the
// fields and their saved form; each ability drives the steps.
class TargetedAbility : public CharacterFunction
{
public:
    TargetedAbility() = default;
    explicit TargetedAbility(Character* owner) : CharacterFunction(owner) {}

    void CancelAction() override;

    int GetTargetID() const { return mTargetID; }
    int GetStep() const { return mStep; }
    int GetStartTime() const { return mStartTime; }
    const VX::Vec2f& GetTargetPos() const { return mTargetPos; }
    bool IsRunning() const { return mRun; }
    int GetSearchTime() const { return mSearchTime; }

protected:
    // Takes the accepted order: the target, its place and the run bit.
    void Begin(Character* target, int mode, int status);
    // The first walk: to the target's place as it is now.
    void WalkToTarget(Character* target);
    static float Distance(const Character* a, const Character* b);
    // The search steps after an act: the next target found near the first
    // one's place (next >= 0) starts the walk again; none idles the owner
    // and looks again once 300 ms have passed.
    void TakeNextTarget(int next, int now);
    void WaitBeforeSearching(int now);
    // The blessing's and the curse's first three steps: walk up to the target,
    // face it and play the act, and once its animation has run move the
    // target's armour modifier by the priest's effect times armourSign for the
    // effect's time; then the act goes on at stepAfterEffect. A target gone,
    // dead, out of reach or already carrying the effect ends the act at step 3.
    // False when the step is none of the three, for the caller's own steps.
    bool UpdatePriestAct(ECharacterState act, bool (*carriesEffect)(const Character*), float armourSign,
                         int stepAfterEffect);

    int mTargetID = -1;
    int mStep = -1;
    int mStartTime = -1;
    VX::Vec2f mTargetPos{0.0f, 0.0f};
    bool mRun = false;
    int mSearchTime = 0;
};

