// The civilian's daily life, one think per world step. The draws of
// gRandomCivilians below are part of the lockstep: their number and order may
// not change.
#include "engine/core/VXMath.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/BusinessVisitorRegistry.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathFinder.h"
#include "game/sim/StepEvents.h"
#include "game/units/civilians/Civilian.h"

namespace
{
const int kStatusTalking = 7;
// Just above 1, so that a probability of exactly 1 still counts as thinking.
const float kFrozenIdle = 1.00001f;
const float kIdleAgain = 0.98f;
const float kInsideIdle = 0.97f;
const int kPanicSitDown = 2000;
const int kPanicSit = 10000;
const int kPanicStandUp = 2000;
// How far from its home spot a civilian looks for a business to visit.
const float kVisitReach = 50.0f;
// Two limits on one search: at most 35 buildings drawn, and an early end once four of them were
// near enough and had room.
const int kVisitDraws = 35;
const int kVisitCandidates = 4;
const VX::Vec2f kVisitPoint(5.0f, 9.0f);

const BusinessLevelProperties* FrontProperties(const Business* business)
{
    // A null result is read by the callers as a probability of 0.
    return business != nullptr ? BusinessProperties::Find(business->GetFrontType(), 0) : nullptr;
}

// The back part takes visitors only when the business has one to enter and
// the building has it built.
bool BackOpen(const Building* building, const Business* business)
{
    return business != nullptr && business->HasSeparateBack() && building->IsBackBuilt();
}
} // namespace

void Civilian::Think()
{
    // Off the map nothing is decided.
    if (mCurrentElement == nullptr)
        return;
    // A civilian under contract never finishes a walk home.
    if (mContractMode != 0 && mDeactivating)
    {
        // Done before the deactivation walk is looked at, so this same think goes on as for a
        // civilian who stays.
        mDeactivating = false;
        StopHere(1.0f);
    }
    // A civilian leaving the city only walks on.
    if (ThinkDeactivationWalk())
        return;
    // Panic comes before everything that follows.
    if (ThinkPanic())
        return;
    // A talk goes on.
    if (ContinueTalking())
    {
        mStatus = kStatusTalking;
        return;
    }
    // Only the talking status is taken back; a status set by something else is left alone.
    if (mStatus == kStatusTalking)
        mStatus = kStatusIdling;
    // The respect for the families around.
    ThinkRespect();
    // The money spent in the building he stands in.
    Building* building = StandingBuilding();
    // Runs before the idle step, because that step may choose a new visit and so clear the
    // reservation and the revenue clock.
    ThinkRevenue(building);
    // A walk to a door goes on.
    if (ThinkDoorWalk())
        return;
    // An idle civilian chooses what to do next.
    if (State == ECharacterState::IDLING)
    {
        // At or above the frozen value the idle step is skipped whole, so it draws nothing.
        if (mIdleProbability < kFrozenIdle)
            ThinkIdle(building);
    }
    else if (State == ECharacterState::WALKING)
    {
        ThinkTalkStart();
    }
}

bool Civilian::ThinkDeactivationWalk()
{
    if (!mDeactivating)
        return false;
    // Still on the way: the rest of the think is skipped, so no talk or visit can replace the
    // walk.
    if (State != ECharacterState::IDLING)
        return true;
    // Idle with the flag set means the walk has ended or been broken off, so it is ordered again.
    // If that fails the flag stays down and ordinary life resumes at the next think.
    mDeactivating = false;
    bool refused = false;
    if (WalkHome(refused))
        mDeactivating = true;
    return true;
}

bool Civilian::WalkHome(bool& refused)
{
    // Stays false when there is no home to go to, which lets the deactivation test tell that case
    // from a walk that was turned down.
    refused = false;
    Business* home = FindNearestResidentialBusiness(mPos, false, false);
    if (home == nullptr || home->GetBuilding() == nullptr || home->IsDoorClosed())
        return false;
    VX::Vec2f door;
    home->GetBuilding()->GetDoorPosition(door);
    const bool accepted = MoveTo(door.x, door.y, false, false, AMS_BUILDING, 1.0f, true);
    // A move order clears the flag: it is set once the walk is given, so that
    // nothing on the way turns the civilian aside.
    mForceMoveTo = true;
    refused = !accepted;
    return accepted;
}

bool Civilian::ThinkPanic()
{
    if (mPaniccing == 0)
        return false;
    // Panic runs on the time spent in the current state: over 2000 sitting down, over 10000
    // cowering in the idle state, over 2000 standing up. The flag falls only at the end, and until
    // then the true result keeps the idle step from taking the cowering for free time.
    const int inState = gGameTime.GetTime() - miStateStartTime;
    if (State == ECharacterState::SITTING_DOWN && inState > kPanicSitDown)
    {
        NextState = ECharacterState::IDLING;
    }
    else if (State == ECharacterState::IDLING && inState > kPanicSit)
    {
        NextState = ECharacterState::STANDING_UP;
    }
    else if (State == ECharacterState::STANDING_UP && inState > kPanicStandUp)
    {
        NextState = ECharacterState::IDLING;
        mPaniccing = 0;
    }
    return true;
}

void Civilian::ThinkRespect()
{
    const int now = gGameTime.GetTime();
    if (now <= mNextRespectAddTime)
        return;
    // From the old time, not from now: a civilian that came late ticks on
    // consecutive steps until its clock has caught up.
    const uint32_t draw = gRandomCivilians.NextInt();
    // Adds 5000 to 6023. With the clock at 10000 and the time at 22000, three steps in a row tick,
    // to about 15500, 21000 and 26500. The draw comes before the safehouse is looked up, so its
    // number does not hang on who owns what.
    mNextRespectAddTime += 5000 + static_cast<int>(draw & 1023u);
    Business* safehouse = FindNearestSafehouse(mPos, false);
    Building* building = safehouse != nullptr ? safehouse->GetBuilding() : nullptr;
    if (building == nullptr || building->GetOwner() == nullptr)
        return;
    // Measured from a fixed point in the safehouse's own coordinates, so it turns with the
    // building.
    if (mPos.Dist(building->LocalToWorld(VX::Vec2f(5.0f, 20.0f))) < 70.0f)
        building->GetOwner()->RaiseRespect(2);
}

void Civilian::ThinkRevenue(Building* building)
{
    // The probability stands at 0.98 after a stay was drawn or a visit chosen; the 0 set by a door
    // walk fails this test, so someone on the way out no longer pays.
    if (State != ECharacterState::IDLING || building == nullptr || !(mIdleProbability > kInsideIdle))
        return;
    const int now = gGameTime.GetTime();
    // -1 means the clock has not started. The first idle think inside starts it, so the first
    // payment comes more than 5000 later.
    if (mLastRevenueTime == -1)
        mLastRevenueTime = now;
    if (now - mLastRevenueTime <= 5000 || mReservedBuildingID < 0)
        return;
    Family* owner = building->GetOwner();
    Family* extortioner = building->GetExtortioner();
    // Leaves without touching the clock or drawing, so time spent in a building nobody holds still
    // counts once a family takes it.
    if (owner == nullptr && extortioner == nullptr)
        return;
    // Restarted before the sum is known: a visit that yields nothing also waits another 5000.
    mLastRevenueTime = now;
    const bool back = IsInBackPart(building, mPos);
    Business* business = building->GetBusiness();
    const int base = business != nullptr ? business->GetCivilianRevenue(back) : 0;
    // Drawn even when the base is 0. For a base of 200 and low bits of 27 the sum is 200 * 100 /
    // 200 = 100.
    const uint32_t draw = gRandomCivilians.NextInt();
    // 36.5 % to 100 % of the base, in unsigned integers; a base below 1 pays nothing.
    const uint32_t amount = base > 0 ? static_cast<uint32_t>(base) * ((draw & 127u) + 73u) / 200u : 0u;
    const float factor = business != nullptr ? business->GetBoost() : 1.0f;
    const int money = static_cast<int>(static_cast<float>(amount) * factor);
    // Also guards the calls below: without a business the base is 0, so the money is 0 and the
    // null pointer is never used.
    if (money < 1)
        return;
    business->AddRevenue(money);
    business->OnCivilianVisit(back);
    const bool local = (owner != nullptr && owner->IsLocalFamily()) || (extortioner != nullptr && extortioner->IsLocalFamily());
    if (local)
    {
        // Over where he is drawn, which only the presentation knows.
        const int shown = static_cast<int>(amount);
        // Shows the sum before the boost and the boost apart: 100 with a factor of 1.5 is passed
        // as 100 and 0.5, while the business received 150.
        PostMoneyShown(VX::Vec3f(mPos.x, 0.0f, mPos.y), back ? 0 : shown, back ? shown : 0, factor - 1.0f, mID);
    }
}

bool Civilian::ThinkDoorWalk()
{
    // 1 is a walk under way and -1 is none; any other value also ends the think here.
    if (mDoorWalkState == 1)
    {
        if (mLocomotion->IsStopped() && mLocomotion->IsAtTarget())
        {
            // With 0 the next idle draw practically always fails, so the civilian picks a new goal
            // instead of lingering at the door.
            mIdleProbability = 0.0f;
            StopHere(5.0f);
            mDoorWalkState = -1;
        }
        return true;
    }
    return mDoorWalkState != -1;
}

void Civilian::ThinkIdle(Building* building)
{
    // The step is compared first, so the test makes its draws only when it is due.
    if (gGameTime.GetStep() > mNextDeactivateCheck && ThinkDeactivationTest())
        return;
    // Replaces the probability for this one draw; in the street the 0.98 stands, a chance of about
    // one in fifty per think to move on.
    if (building != nullptr && mIdleProbability > kInsideIdle)
        ThinkStayProbability(building);
    const float r = gRandomCivilians.NextFloat();
    if (r <= mIdleProbability)
    {
        // Put back above the inside limit, or the next think would neither take payment nor work
        // out the stay again.
        mIdleProbability = kIdleAgain;
        return;
    }
    ChooseVisit();
}

bool Civilian::ThinkDeactivationTest()
{
    const float f = gRandomCivilians.NextFloat();
    // A prospect without contract or bribe takes the surplus test every time, others about one
    // time in ten. The draw above is made for both, which keeps the sequence the same.
    const bool freeProspect = Type == PROSPECT && mContractMode == 0 && mBribeFamilyID == -1;
    if (freeProspect || f > 0.9f)
    {
        const float g = gRandomCivilians.NextFloat();
        const int wanted = g_pWorld != nullptr ? g_pWorld->GetNumWantedCivilians() : gNumCivilians;
        // With 120 alive and 90 wanted this is 30 / 120, a chance of 0.25 to leave. Too few
        // civilians make it negative, which no draw falls below. This civilian is counted too, so
        // the divisor is not 0.
        const float surplus = static_cast<float>(gNumCivilians - wanted) / static_cast<float>(gNumCivilians);
        if (surplus > g)
        {
            bool refused = false;
            if (WalkHome(refused))
            {
                mDeactivating = true;
                return true;
            }
            // A refused walk is tried again at the next step.
            if (refused)
                return true;
        }
    }
    // The next test is due 15 to 78 steps ahead. The returns above skip this line.
    mNextDeactivateCheck = gGameTime.GetStep() + 15 + static_cast<int>(gRandomCivilians.NextInt() & 63u);
    return false;
}

void Civilian::ThinkStayProbability(Building* building)
{
    Business* business = building->GetBusiness();
    const bool back = IsInBackPart(building, mPos);
    // A smaller factor means a longer stay: a store manager cuts it to 0.3, and each worker halves
    // it again for guests in the back.
    float factor = business != nullptr && business->GetStoreManager() != nullptr ? 0.3f : 1.0f;
    if (back && business != nullptr)
    {
        for (int i = 0; i < business->GetNumWorkers(); ++i)
            factor *= 0.5f;
    }
    const BusinessLevelProperties* properties = FrontProperties(business);
    int stay = properties != nullptr ? properties->mCivilianStayProbability : 0;
    // A back part that is not open holds nobody, whatever the front's properties say.
    if (back && !BackOpen(building, business))
        stay = 0;
    // A stay of 0 is an endless exponent: the civilian leaves at once.
    if (stay <= 0)
    {
        mIdleProbability = 0.0f;
        return;
    }
    // Half the visitors are gone after stay * 100 / factor of game time, whatever the step length.
    // With a stay of 10, a factor of 1 and steps of 50 the exponent is 0.05 and the probability
    // about 0.966; a manager makes it 0.015 and about 0.99.
    const float exponent = static_cast<float>(gGameTime.GetStepLength()) * factor * 0.01f / static_cast<float>(stay);
    mIdleProbability = VX::Pow(0.5f, exponent);
}

void Civilian::ChooseVisit()
{
    // A negative x marks a home spot not yet set; the place of the first choice becomes home.
    if (mHomeSpot.x < 0.0f)
        mHomeSpot = mPos;
    Building* best = nullptr;
    bool bestBack = false;
    float bestScore = 0.0f;
    const uint32_t count = static_cast<uint32_t>(gBuildings.size());
    // Counts buildings that are near and have room, even those that score 0. The same building can
    // be drawn and counted twice.
    int candidates = 0;
    // Without buildings there is nothing to draw an index from: the civilian wanders.
    for (int i = 0; count != 0 && i < kVisitDraws && candidates < kVisitCandidates; ++i)
    {
        Building* building = gBuildings[gRandomCivilians.NextInt() % count];
        if (building == nullptr)
            continue;
        const float d = PathFinder::EstimateDistance(mHomeSpot, building->LocalToWorld(kVisitPoint));
        if (!(d < kVisitReach))
            continue;
        // Nearer is better, blurred by the draw: a distance of 25 and a draw of 0.5 give 1 / 44.
        // The 15 keeps a building next door from outweighing all others.
        const float w = 1.0f / (gRandomCivilians.NextFloat() * 8.0f + d + 15.0f);
        Business* business = building->GetBusiness();
        const BusinessLevelProperties* properties = FrontProperties(business);
        const float front = properties != nullptr ? static_cast<float>(properties->mCivilianEnterProbability) : 0.0f;
        const float backWeight = BackOpen(building, business) ? front : 0.0f;
        const float t = gRandomCivilians.NextFloat();
        // An open back weighs as much as the front, so each is chosen half the time. The test for
        // 0 avoids a division by zero when the business draws nobody.
        const bool back = front + backWeight != 0.0f && backWeight / (front + backWeight) > t;
        const float value = back ? backWeight : front;
        const float m = (1.0f - gRandomCivilians.NextFloat() * 0.3f) * value * w * 0.01f;
        // Asked only after the draws, so a full building uses up as many numbers as one with room.
        if (!gBusinessVisitors.HasRoom(building->GetId(), back))
            continue;
        ++candidates;
        int staff = business != nullptr ? business->GetNumWorkers() : 0;
        // The manager counts as two and his absence as one, so an unstaffed business can still
        // win. Two workers and a manager make 4, a full m; nobody at all makes a quarter of it.
        staff += business != nullptr && business->GetStoreManager() != nullptr ? 2 : 1;
        const float score = static_cast<float>(staff) * m * 0.25f;
        // Strictly greater: a score of 0 never wins, and of equal scores the first drawn stays.
        if (score > bestScore)
        {
            bestScore = score;
            best = building;
            bestBack = back;
        }
    }

    // The old place is given up before a new one is taken, so a civilian holds one reservation at
    // most, even when the same building wins again.
    if (mReservedBuildingID >= 0)
        gBusinessVisitors.RemoveVisitor(mReservedBuildingID, mID);
    mReservedBuildingID = -1;
    mLastRevenueTime = -1;

    if (best != nullptr)
    {
        // Gives 4.5 to 9.5 for the back and 12.5 to 17.5 for the front, matching the rule that the
        // back lies at the low local y.
        float localY = 4.5f + gRandomCivilians.NextFloat() * 5.0f;
        if (!bestBack)
            localY += 8.0f;
        const float localX = 2.0f + gRandomCivilians.NextFloat() * 6.0f;
        const VX::Vec2f target = best->LocalToWorld(VX::Vec2f(localX, localY));
        MoveTo(target.x, target.y, false, true, AMS_BUILDING, 5.0f, false);
        mReservedBuildingID = best->GetId();
        mBackBuilding = bestBack;
        gBusinessVisitors.AddVisitor(mReservedBuildingID, bestBack, mID);
    }
    else
    {
        // No building won: a spot within 20 of home on each axis. The y is drawn before the x, and
        // that order is part of the sequence.
        const float y = mHomeSpot.y - 20.0f + gRandomCivilians.NextFloat() * 40.0f;
        const float x = mHomeSpot.x - 20.0f + gRandomCivilians.NextFloat() * 40.0f;
        MoveTo(x, y, false, true, AMS_PAVEMENT, 5.0f, false);
    }
    mIdleProbability = kIdleAgain;
}

void Civilian::ThinkTalkStart()
{
    const int now = gGameTime.GetTime();
    const int step = gGameTime.GetStep();
    // The path must not be empty because its front is read below. A talk also needs 10000 of pause
    // after the last one.
    if (!(step > mNextTalkCheck) || mTalkTarget != -1 || mDeactivating || !(now > mTalkEnd + 10000) || Path().empty())
        return;
    const float r = gRandomCivilians.NextFloat();
    Civilian* partner = nullptr;
    // The number was drawn before the tile is looked at, so each due check uses it. On a fitting
    // tile about one check in fifty seeks a partner.
    if ((mCurrentElement->mAccessMask & AM_BLOCK_A) != 0 && r > 0.98f)
    {
        for (Character* other : mCurrentElement->mCharacters)
        {
            // The class is tested first because the cast below does not check it.
            if (other == this || other == nullptr || other->GetCharacterClass() != CLASS_CIVILIAN)
                continue;
            Civilian* civilian = static_cast<Civilian*>(other);
            if (civilian->State == ECharacterState::WALKING && !civilian->Path().empty() && civilian->mTalkTarget == -1)
            {
                partner = civilian;
                break;
            }
        }
    }
    if (partner != nullptr)
    {
        // Both sides are tied together in one step, with the same end time, so neither can be
        // picked by a third walker meanwhile.
        mTalkTarget = partner->mID;
        partner->mTalkTarget = mID;
        const int end = now + 5000 + static_cast<int>(gRandomCivilians.NextInt() % 5000u);
        mTalkEnd = end;
        partner->mTalkEnd = end;
        // Read before the moves below send both elsewhere; the old goals would be lost otherwise.
        mPreTalkDestination = Path().front();
        partner->mPreTalkDestination = partner->Path().front();
        const VX::Vec2f middle((mPos.x + partner->mPos.x) * 0.5f, (mPos.y + partner->mPos.y) * 0.5f);
        MoveTo(middle.x, middle.y, false, true, AMS_PAVEMENT, 5.0f, false);
        partner->MoveTo(middle.x, middle.y, false, true, AMS_PAVEMENT, 5.0f, false);
    }
    // Due again 30 to 45 steps on, whether or not a partner was found.
    mNextTalkCheck = step + 30 + static_cast<int>(gRandomCivilians.NextInt() & 15u);
}
