/*
 * Steps an owner through an act on a target, with mStep as the shared state between these helpers
 * and the abilities that call them. Begin sets step 0, UpdatePriestAct handles 0 to 2, and step 3
 * is left to the caller, whose search result goes to TakeNextTarget; an empty search waits in step
 * 4.
 */
#include "game/characters/abilities/TargetedAbility.h"

#include <string>

#include "game/characters/Character.h"
#include "game/characters/abilities/PriestActs.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"

namespace
{
const int kSearchPavementAndRoad = 3;
}

void TargetedAbility::CancelAction()
{
    mTargetID = -1;
    mStep = -1;
}

void TargetedAbility::Begin(Character* target, int mode, int status)
{
    mRun = (mode & 1) != 0;
    mTargetID = target->GetID();
    mStep = 0;
    mTargetPos = target->GetPos();
    mOwner->SetStatus(status);
}

void TargetedAbility::WalkToTarget(Character* target)
{
    mOwner->MoveTo(target->GetPosX(), target->GetPosY(), mRun, false, kSearchPavementAndRoad, 1.0f, false);
}

float TargetedAbility::Distance(const Character* a, const Character* b)
{
    return a->GetPos().Dist(b->GetPos());
}

void TargetedAbility::TakeNextTarget(int next, int now)
{
    if (next >= 0)
    {
        mTargetID = next;
        // mTargetPos is not touched, so later searches can still centre on the first target's
        // place.
        mStep = 0;
        return;
    }
    mOwner->SetNextState(ECharacterState::IDLING);
    mStep = 4;
    mSearchTime = now;
}

void TargetedAbility::WaitBeforeSearching(int now)
{
    const int searchPause = 300;
    if (now - mSearchTime > searchPause)
        mStep = 3;
}

bool TargetedAbility::UpdatePriestAct(ECharacterState act, bool (*carriesEffect)(const Character*), float armourSign,
                                      int stepAfterEffect)
{
    Character* target = Character::FromID(mTargetID);
    // Step 3 lands in the default branch below, so the cases that use the target never run with a
    // null one.
    if (target == nullptr)
        mStep = 3;
    const int now = gGameTime.GetTime();
    switch (mStep)
    {
    case 0:
        mStep = 1;
        WalkToTarget(target);
        return true;
    case 1:
        // With a weapon range of 10 the act starts closer than 5, or wherever the walk has ended;
        // step 2 then allows up to 10.
        if (mOwner->GetState() != ECharacterState::IDLING && Distance(target, mOwner) >= 0.5f * mOwner->GetWeaponRange())
            return true;
        mStep = 2;
        mStartTime = now;
        mOwner->FaceTowards(target->GetPosX() - mOwner->GetPosX(), target->GetPosY() - mOwner->GetPosY(), false);
        mOwner->SetNextState(act);
        return true;
    case 2:
        if (target->GetHitPoints() <= 0 || Distance(target, mOwner) > mOwner->GetWeaponRange() ||
            carriesEffect(target))
        {
            mStep = 3;
            return true;
        }
        if (now - mStartTime <= mOwner->GetVisual().GetCycleTime())
            return true;
        // A level 2 priest has an effect of 0.7, so a modifier of 1.0 becomes 0.3 with sign -1 and
        // 1.7 with sign +1.
        target->SetArmorModifier(target->GetArmorModifier() + armourSign * PriestActs::EffectOf(mOwner),
                                 now + PriestActs::kEffectDuration);
        mOwner->AddCombatXP(PriestActs::kExperience);
        mStep = stepAfterEffect;
        return true;
    default:
        return false;
    }
}
