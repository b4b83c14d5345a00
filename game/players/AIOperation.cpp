/*
 * Runs one attack of a computer family as a state machine, from picking the squad to the fight
 * itself. The constructors check the target, form a squad and reserve supplies, and fail the
 * operation if a step does not succeed. Think refreshes the squads, rechecks strength and target,
 * then runs at most one state handler: Plan finds a route, March and Gather take turns for its way
 * points, CloseIn deals with a closed door, and Engage steers the soldiers through Fight or
 * FightVehicle. The handlers rely on mTargetPosition, which CheckTarget rewrites before they run,
 * and on each member's mMode, which carries a soldier's progress from one Think to the next.
 */
#include "game/players/AIOperation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/System.h"
#include "engine/render/Vec3f.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/ComputerPlayerRandom.h"
#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathFinder.h"
#include "game/players/SeekCoverMap.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/players/AIPlayer.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"

// Plan searches through this pointer, so another search can be put in its place without touching
// the state machine.
AIOperation::PathSearch AIOperation::sPathSearch = &AIOperation::SearchPath;
// While this is null nothing is probed; otherwise Begin and End bracket the searches for cover and
// for firing spots.
AIOperation::SearchProbe* AIOperation::sProbe = nullptr;

namespace
{
const float kAbortFraction = 0.6666667f;
const float kRangeFraction = 0.6666667f;
const int kBusyMoving = 2500;
const int kSupplyPerUnit = 25;

// A member's character when it is a soldier mafioso, else null.
Character* SoldierOf(const AISquadMember& member)
{
    if (member.mUnit == nullptr)
        return nullptr;
    Character* character = Character::FromID(member.mUnit->mCharacterId);
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    return static_cast<Mafioso*>(character)->GetMafiosoType() == Mafioso::kSoldier ? character : nullptr;
}

bool HasAmmo(Character& character)
{
    const Soldier* soldier = dynamic_cast<Soldier*>(&character);
    // A mafioso that is not a Soldier object counts as supplied, so UpdateSquad does not release
    // it for lack of ammo.
    return soldier == nullptr || soldier->HasAmmo();
}

bool IsSpecialist(const Character& character)
{
    const ECharacterType type = character.GetType();
    return type == BOMBER || type == THIEF || type == BAZOOKAUNIT;
}

int HealthPercent(const Character& character)
{
    const int max = character.GetMaxHitPoints();
    // Whole percent, rounded down: 50 of 160 hit points give 31. A maximum of 0 gives 0 instead of
    // a division by zero.
    return max > 0 ? character.GetHitPoints() * 100 / max : 0;
}

int DeteriorationLimit(const Character& character)
{
    const int type = character.GetVisualType();
    // The bounds check guards the table index. A type outside it gets a limit of 0, and a living
    // character is then not counted as wounded.
    return type >= 0 && type < CHARACTER_TYPE_COUNT ? gCharacterProperties[type].mDeterioationLimit : 0;
}

bool IsWounded(const Character& character)
{
    return HealthPercent(character) < DeteriorationLimit(character);
}

bool IsBusyMoving(const Character& character, int ms = kBusyMoving)
{
    return character.GetLocomotion() != nullptr && character.GetLocomotion()->IsMovingOnRecentPath(ms);
}

bool IsStopped(const Character& character)
{
    // Without a locomotion controller a unit counts as stopped and, in IsBusyMoving, as not busy,
    // so the modes that wait for an arrival still go on.
    return character.GetLocomotion() == nullptr || character.GetLocomotion()->IsStopped();
}

float Distance(const VX::Vec2f& a, const VX::Vec2f& b)
{
    return PathFinder::EstimateDistance(a, b);
}

VX::Vec2i CellOf(const VX::Vec2f& point)
{
    // A cell is 5 world units wide, so x = 12 lies in cell 2. Rounding down matters below 0: x =
    // -1 must give cell -1, which a plain cast would turn into cell 0.
    return VX::Vec2i(static_cast<int>(std::floor(point.x * 0.2f)), static_cast<int>(std::floor(point.y * 0.2f)));
}
} // namespace

bool AIOperation::SearchPath(PathFinderUser& user, std::vector<VX::Vec2f>& out, const VX::Vec2f& from,
                             const VX::Vec2f& to)
{
    // Terrain costs, as a unit walking the route would choose, thinned.
    return user.FindPath(out, from, to, false, true);
}

// The path runs backwards, with the target at index 0. Points at 60, 45, 30, 15 and 5 units from
// the start give the route start, 30, 60: 15 is too near to 5, 45 too near to 30, and the target
// is added whatever its distance.
void AIOperation::BuildRoute(const VX::Vec2f& start, const std::vector<VX::Vec2f>& path, std::deque<VX::Vec2f>& route)
{
    route.clear();
    route.push_back(start);
    if (path.size() >= 2)
    {
        // The last element lies nearest the start; the first comparison is
        // with itself and so never keeps it.
        VX::Vec2f kept = path.back();
        // Stopping at 1 leaves the target for the line after the loop and keeps the unsigned index
        // from wrapping below 0.
        for (size_t i = path.size() - 1; i >= 1; --i)
        {
            if (path[i].Dist(kept) > 20.0f)
            {
                route.push_back(path[i]);
                kept = path[i];
            }
        }
        route.push_back(path[0]);
    }
    else if (path.size() == 1)
        route.push_back(path[0]);
}

AIOperation::AIOperation(AIPlayer* owner, int kind, int target, float priority, float distanceWeight,
                         float minStrength, float maxStrength, float spareWeight, float maxDistance)
    : mKind(kind), mOwner(owner), mPriority(priority), mDistanceWeight(distanceWeight), mSpareWeight(spareWeight),
      mMaxDistance(maxDistance), mTarget(target)
{
    // An area needs its corners, so it has a constructor of its own and is refused here along with
    // unknown kinds. Construct is not reached in that case, so the abort strength is set on the
    // spot.
    if (kind != COMBAT_PERSON && kind != COMBAT_BUILDING && kind != COMBAT_VEHICLE)
    {
        mKind = kind;
        Fail();
        mAbortStrength = 0.8f * minStrength;
        return;
    }
    mTargets.insert(target);
    Construct(minStrength, maxStrength);
}

AIOperation::AIOperation(AIPlayer* owner, const VX::Vec2i& corner1, const VX::Vec2i& corner2, int enemyFamily,
                         float priority, float distanceWeight, float minStrength, float maxStrength, float spareWeight,
                         float maxDistance)
    : mKind(COMBAT_AREA), mOwner(owner), mEnemyFamily(enemyFamily), mPriority(priority),
      mDistanceWeight(distanceWeight), mSpareWeight(spareWeight), mMaxDistance(maxDistance)
{
    // Sorted so that the cell loops and InArea can count on low before high: corners (8, 2) and
    // (3, 6) become 3, 2, 8, 6.
    mArea[0] = std::min(corner1.x, corner2.x);
    mArea[1] = std::min(corner1.y, corner2.y);
    mArea[2] = std::max(corner1.x, corner2.x);
    mArea[3] = std::max(corner1.y, corner2.y);
    CollectAreaTargets();
    if (mTargets.empty())
    {
        Fail();
        mAbortStrength = 0.8f * minStrength;
        return;
    }
    Construct(minStrength, maxStrength);
}

AIOperation::~AIOperation()
{
    // The squads were built with a reference to this operation, so they go first, while the rest
    // of it still exists.
    mSquads.clear();
    // -1 means that nothing was reserved, as after a construction that failed early.
    if (mReservation != -1 && mOwner != nullptr)
        mOwner->GetResourceKeeper().Release(mReservation);
}

const char* AIOperation::GetLabel() const
{
    switch (mKind)
    {
    case COMBAT_PERSON:
        return "COMBAT_PERSON";
    case COMBAT_BUILDING:
        return "COMBAT_BUILDING";
    case COMBAT_AREA:
        return "COMBAT_AREA";
    case COMBAT_VEHICLE:
        return "COMBAT_VEHICLE";
    default:
        return "";
    }
}

void AIOperation::Construct(float minStrength, float maxStrength)
{
    // The abort strength holds whatever the outcome, so a creator reads the
    // same value from a failed operation.
    mAbortStrength = 0.8f * minStrength;
    // Besides the verdict this sets mTargetPosition, from which AcceptsUnit measures distances, so
    // it has to run before FormSquad.
    if (!CheckTarget())
    {
        Fail();
        return;
    }
    VX::Vec2f gathering = mTargetPosition;
    if (mKind == COMBAT_PERSON)
    {
        const Character* target = Character::FromID(mTarget);
        // Units are sought around the person's real position here, while mTargetPosition holds the
        // last sighting.
        if (target != nullptr)
            gathering = target->GetPos();
    }
    else if (mKind == COMBAT_BUILDING)
    {
        VX::Vec2f b;
        // CheckTarget has just passed, so the building exists. The squad is sought around the
        // first end of the door, not the point in front of it.
        TargetBuilding()->GetDoorSegment(gathering, b);
    }
    // Specialists sent for before the first march are looked for here too.
    mWayPoint = gathering;
    std::unique_ptr<AIOperationSquad> squad = FormSquad(gathering, minStrength, maxStrength);
    if (squad == nullptr)
    {
        Fail();
        return;
    }
    // The amount depends on the size of the squad, so the squad comes first: four units reserve 4
    // * 25 = 100.
    mReservation = mOwner->GetResourceKeeper().Reserve(kSupplyPerUnit * static_cast<int>(squad->mUnits.size()),
                                                       mPriority);
    if (mReservation == -1)
    {
        // Without supplies the squad is given up before the operation fails, and mSquads stays
        // empty.
        squad.reset();
        Fail();
        return;
    }
    squad->RebuildMembers();
    mSquads.push_back(std::move(squad));
    AIIntelligenceManager& intelligence = mOwner->GetIntelligenceManager();
    if (mKind == COMBAT_PERSON)
        intelligence.TrackTarget(mTarget);
    else if (mKind == COMBAT_AREA)
    {
        for (int target : mTargets)
            intelligence.TrackTarget(target);
    }
}

void AIOperation::CollectAreaTargets()
{
    mTargets.clear();
    if (gMap == nullptr)
        return;
    // Both corners are part of the area. Cells off the map are skipped, so an area may reach over
    // the edge.
    for (int y = mArea[1]; y <= mArea[3]; ++y)
    {
        for (int x = mArea[0]; x <= mArea[2]; ++x)
        {
            const VX::Vec2i cell(x, y);
            if (!gMap->IsLegal(cell))
                continue;
            const MapElement* element = gMap->GetElementTilePos(cell);
            if (element == nullptr)
                continue;
            for (const Character* character : element->mCharacters)
            {
                if (IsHostile(character, mEnemyFamily))
                    mTargets.insert(character->GetID());
            }
        }
    }
}

bool AIOperation::IsHostile(const Character* c, int enemyFamily) const
{
    if (c == nullptr || c->GetHitPoints() <= 0)
        return false;
    // Tested before the family rules, so a living policeman is hostile even when a particular
    // enemy family was named.
    if (c->GetCharacterClass() == Character::CLASS_POLICEMAN)
        return true;
    if (c->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return false;
    const Mafioso* mafioso = static_cast<const Mafioso*>(c);
    const int family = mafioso->GetFamilyIndex();
    const Family* own = mOwner->GetFamily();
    // The family's own units are no enemies, allied or not.
    if (family == mOwner->GetFamilyIndex() || (own != nullptr && own->IsAllied(family)))
        return false;
    // -1 accepts units of any family that is not allied. A named enemy narrows this to that family
    // and its allies, and the range check keeps a bad index away from gFamilies.
    if (enemyFamily != -1)
    {
        const bool ofEnemy = family == enemyFamily ||
                             (enemyFamily >= 0 && enemyFamily < Family::kNumFamilies &&
                              gFamilies[enemyFamily].IsAllied(family));
        if (mafioso->GetFamily() == nullptr || !ofEnemy)
            return false;
    }
    // A store manager who belongs to no family is left alone.
    return !(c->GetType() == NPCSTOREMANAGER && mafioso->GetFamily() == nullptr);
}

Building* AIOperation::TargetBuilding() const
{
    // An id outside the list gives null, so callers test the pointer and not the range.
    return mTarget >= 0 && static_cast<size_t>(mTarget) < gBuildings.size() ? gBuildings[static_cast<size_t>(mTarget)]
                                                                             : nullptr;
}

Vehicle* AIOperation::TargetVehicle() const
{
    return mTarget >= 0 && static_cast<size_t>(mTarget) < gVehicles.size() ? gVehicles[static_cast<size_t>(mTarget)]
                                                                            : nullptr;
}

bool AIOperation::CheckTarget()
{
    // Marks the position as unset. The final test wants both coordinates above 0, so a case that
    // leaves this value in place fails.
    mTargetPosition = VX::Vec2f(-1.0f, -1.0f);
    switch (mKind)
    {
    case COMBAT_PERSON:
    {
        // erase hands back the next element, which keeps the loop valid while targets that are
        // dead, missing or out of reach leave the set.
        for (auto it = mTargets.begin(); it != mTargets.end();)
        {
            const Character* target = Character::FromID(*it);
            bool gone = target == nullptr || target->GetHitPoints() <= 0;
            if (!gone)
            {
                // Inside a closed business a person is out of reach.
                const MapElement* cell = target->GetCurrentElement();
                const Building* building = cell != nullptr ? cell->mBuilding : nullptr;
                gone = building != nullptr && building->GetBusiness() != nullptr &&
                       building->GetBusiness()->IsDoorClosed();
            }
            it = gone ? mTargets.erase(it) : std::next(it);
        }
        if (mTargets.empty())
            return false;
        const AIIntelligenceManager::CharacterSighting seen =
            mOwner->GetIntelligenceManager().GetLastSighting(*mTargets.begin());
        // A negative time means the person has not been seen. Otherwise the squad heads for the
        // place of the last sighting, which may be out of date.
        if (seen.mTime < 0)
            return false;
        mTargetPosition = VX::Vec2f(seen.mX, seen.mY);
        break;
    }
    case COMBAT_BUILDING:
    {
        Building* building = TargetBuilding();
        if (building == nullptr || building->GetBusinessKind() == EBusinessKind::DEMOLISHED)
            return false;
        VX::Vec2f a;
        VX::Vec2f b;
        building->GetDoorSegment(a, b);
        // Steps out from the first door end, along the line from b to a, by four times the length
        // of the segment. With a = (10, 10) and b = (10, 8) the result is (10, 18).
        mTargetPosition = VX::Vec2f(a.x + 4.0f * (a.x - b.x), a.y + 4.0f * (a.y - b.y));
        if (building->GetBusiness() != nullptr && building->GetBusiness()->IsDoorClosed())
            mDoorClosed = true;
        break;
    }
    case COMBAT_AREA:
        CollectAreaTargets();
        if (mTargets.empty())
            return false;
        // The mean of the two corners times 5 units a cell: columns 4 and 8 give (4 + 8) * 2.5 =
        // 30.
        mTargetPosition = VX::Vec2f((mArea[0] + mArea[2]) * 2.5f, (mArea[1] + mArea[3]) * 2.5f);
        break;
    case COMBAT_VEHICLE:
    {
        if (mTarget < 0 || static_cast<size_t>(mTarget) >= gVehicles.size())
            return false;
        if (mOwner->GetIntelligenceManager().GetVehicleSighting(mTarget).mTime < 0)
        {
            VX::System::CPrint("not visible");
            return false;
        }
        const Vehicle* vehicle = TargetVehicle();
        if (vehicle == nullptr || vehicle->GetKind() != Vehicle::KIND_DRIVABLE)
            return false;
        const Family* owner = static_cast<const DrivableVehicle*>(vehicle)->GetFamily();
        // An empty vehicle is no target, so the operation ends when the last passenger has left.
        if (owner == nullptr || owner->mIndex == mOwner->GetFamilyIndex() || vehicle->GetNumPassengers() < 1)
            return false;
        mTargetPosition = vehicle->GetPosition();
        break;
    }
    default:
        return false;
    }
    return mTargetPosition.x > 0.0f && mTargetPosition.y > 0.0f;
}

bool AIOperation::AcceptsUnit(const AIUnitRecord& record) const
{
    Character* unit = Character::FromID(record.mCharacterId);
    if (unit == nullptr)
        return false;
    // A unit cannot be sent against itself.
    if (mKind == COMBAT_PERSON && record.mCharacterId == mTarget)
        return false;
    // While a specialist is wanted this answer stands alone: neither weapon nor distance is looked
    // at.
    if (mSpecialistRequest)
        return IsSpecialist(*unit);
    if (unit->GetCurrentWeapon(nullptr) == 0)
        return false;
    if (mKind == COMBAT_VEHICLE && !unit->HasRangedWeapon())
        return false;
    // Measured from the target position, not from the gathering point the squad is sought around.
    return unit->GetPos().Dist(mTargetPosition) <= mMaxDistance;
}

std::unique_ptr<AIOperationSquad> AIOperation::FormSquad(const VX::Vec2f& at, float minStrength, float maxStrength)
{
    // Callers may pass a maximum below the minimum; raising it keeps the counts below in order.
    if (maxStrength < minStrength)
        maxStrength = minStrength;
    AIUnitManager& units = mOwner->GetUnitManager();
    std::unique_ptr<AIOperationSquad> squad(new AIOperationSquad(*this, units));
    // The strength on hand must exceed the minimum; being equal is not enough. A NaN fails as well
    // because the test is negated.
    if (!(units.GetAvailableStrength(squad.get(), at, mPriority) > minStrength))
        return nullptr;
    // Counts one unit per 3 points of strength. A minimum of 10 and a maximum of 20 ask for 3 to 7
    // units: 10 / 3 is cut to 3 and 20 / 3 + 1 to 7.
    const int minCount = static_cast<int>(minStrength / 3.0f);
    const int maxCount = static_cast<int>(maxStrength / 3.0f + 1.0f);
    if (units.RequestUnits(squad.get(), at, minCount, maxCount, mPriority, mDistanceWeight, mSpareWeight,
                           GetLabel()) == 0)
        return nullptr;
    // Adds one or two units a round until the maximum is reached or no more come. What has been
    // gathered by then must meet the minimum, or the squad is given up.
    for (;;)
    {
        if (squad->GetStrength() >= maxStrength)
            return squad;
        squad->RebuildMembers();
        // Worked out anew each round from the rebuilt member list. It stays true for a list
        // without soldiers, so such a squad is refused too.
        bool onlyStreetGirls = true;
        for (const AISquadMember& member : squad->mMembers)
        {
            const Character* soldier = SoldierOf(member);
            if (soldier != nullptr && soldier->GetType() != STREETGIRL)
                onlyStreetGirls = false;
        }
        if (units.AssignUnits(squad.get(), at, 1, 2, mPriority, 1.5f * mDistanceWeight, mSpareWeight, GetLabel()) > 0)
            continue;
        if (squad->GetStrength() < minStrength || onlyStreetGirls)
            return nullptr;
        return squad;
    }
}

float AIOperation::GetStrength() const
{
    float strength = 0.0f;
    for (const auto& squad : mSquads)
        strength += squad->GetStrength();
    return strength;
}

void AIOperation::UpdateSquad(AIOperationSquad& squad)
{
    // Releasing a member changes the member list through OnUnitsChanged, so
    // the ones to go are collected first.
    std::vector<AIUnitRecord*> empty;
    for (const AISquadMember& member : squad.mMembers)
    {
        Character* soldier = SoldierOf(member);
        if (soldier != nullptr && !HasAmmo(*soldier))
            empty.push_back(member.mUnit);
    }
    for (AIUnitRecord* record : empty)
        mOwner->GetUnitManager().ReleaseUnit(*record);
    for (AISquadMember& member : squad.mMembers)
    {
        const Character* unit = Character::FromID(member.mUnit->mCharacterId);
        if (unit == nullptr)
            continue;
        const int hitPoints = unit->GetHitPoints();
        // The first look at a member only sets the baseline, so its full hit points are not booked
        // as a change.
        if (member.mLastHitPoints <= 0)
            member.mLastHitPoints = hitPoints;
        // Healing counts against damage: going from 100 to 80 and then to 90 leaves 20 and then
        // 10. Fight and CareOnTheWay read this sum and reset it.
        member.mDamage += member.mLastHitPoints - hitPoints;
        member.mLastHitPoints = hitPoints;
        member.mUnit->Refresh(member.mUnit->mPriority);
    }
}

void AIOperation::Think()
{
    if (mState == STATE_DONE)
        return;
    for (auto it = mSquads.begin(); it != mSquads.end();)
    {
        UpdateSquad(**it);
        // A squad whose members are all gone is erased here, so the handlers may use
        // mSquads.front() once the empty test below has passed.
        it = (*it)->mMembers.empty() ? mSquads.erase(it) : std::next(it);
    }
    const float strength = GetStrength();
    // A minimum strength of 30 gives an abort strength of 24, and the operation fails below two
    // thirds of that, 16. From STATE_ENGAGE on losses no longer count, which relies on the order
    // of the state values. CheckTarget stands last because it also refreshes the target position
    // for the handlers.
    if ((strength < kAbortFraction * mAbortStrength && mState < STATE_ENGAGE) || mSquads.empty() || !CheckTarget())
    {
        Fail();
        return;
    }

    // Once the charge is placed the specialist is no longer needed, and losing him does not start
    // a new request.
    if (mKind == COMBAT_BUILDING && mDoorClosed && !mChargePlaced && FirstSpecialist(*mSquads.front()) == nullptr)
    {
        // Someone must open the door before the squad can go in.
        AIOperationSquad& squad = *mSquads.front();
        // Switches AcceptsUnit to specialists for this one request. It must be reset right after,
        // or later requests would turn ordinary soldiers away.
        mSpecialistRequest = true;
        const int got = mOwner->GetUnitManager().AssignUnits(&squad, mWayPoint, 1, 2, 1.1f * mPriority,
                                                             1.3f * mDistanceWeight, mSpareWeight, GetLabel());
        mSpecialistRequest = false;
        if (got == 0)
        {
            Fail();
            return;
        }
        squad.RebuildMembers();
        // The newcomer may stand far from the rest, so the next Think plans a route again instead
        // of following the old one.
        mState = STATE_PLAN;
        return;
    }

    switch (mState)
    {
    case STATE_NEW:
    case STATE_PLAN:
        Plan();
        break;
    case STATE_MARCH:
        March();
        break;
    case STATE_GATHER:
        Gather();
        break;
    case STATE_CLOSE_IN:
        CloseIn();
        break;
    case STATE_ENGAGE:
        Engage();
        break;
    default:
        break;
    }
}

void AIOperation::Plan()
{
    // The checks for a fresh target apply to a later plan. The first one, in STATE_NEW, accepts a
    // sighting of any age.
    if (mState == STATE_PLAN)
    {
        if (mKind == COMBAT_PERSON)
        {
            const AIIntelligenceManager::CharacterSighting seen =
                mOwner->GetIntelligenceManager().GetLastSighting(*mTargets.begin());
            // A person not seen for more than 10 s is given up.
            if (gGameTime.GetTime() - seen.mTime > 10000)
            {
                Fail();
                return;
            }
        }
        else if (mKind == COMBAT_VEHICLE)
        {
            const MapElement* cell = gMap != nullptr ? gMap->GetElement(mTargetPosition) : nullptr;
            // The vehicle's true position is known, so its cell must be visible to the family;
            // otherwise the squad would follow what it cannot see.
            if (cell == nullptr || !cell->IsVisibleTo(mOwner->GetFamilyIndex()))
            {
                Fail();
                return;
            }
        }
    }
    // The soldier nearest the target leads, and the whole operation gets the route from his
    // position. Members that are no soldier mafiosi are passed over, so a squad without any fails
    // here.
    const Character* leader = nullptr;
    float nearest = 100000.0f;
    for (const auto& squad : mSquads)
    {
        for (const AISquadMember& member : squad->mMembers)
        {
            const Character* soldier = SoldierOf(member);
            if (soldier == nullptr)
                continue;
            const float d = Distance(soldier->GetPos(), mTargetPosition);
            if (d < nearest)
            {
                nearest = d;
                leader = soldier;
            }
        }
    }
    if (leader == nullptr)
    {
        Fail();
        return;
    }
    std::vector<VX::Vec2f> path;
    // The start and the target go in that order, but the path comes back with the target first, as
    // BuildRoute expects.
    sPathSearch(mPathUser, path, leader->GetPos(), mTargetPosition);
    if (path.empty())
    {
        mRoute.clear();
        Fail();
        return;
    }
    BuildRoute(leader->GetPos(), path, mRoute);
    mState = STATE_MARCH;
}

void AIOperation::March()
{
    // Without a way point left there is nothing to order, and Gather decides what comes next.
    if (mRoute.empty())
    {
        mState = STATE_GATHER;
        return;
    }
    mWayPoint = mRoute.front();
    // Taken off the route at once, so an empty mRoute in Gather means that the squad is on its
    // last leg.
    mRoute.pop_front();
    const int now = gGameTime.GetTime();
    for (const auto& squad : mSquads)
    {
        for (AISquadMember& member : squad->mMembers)
        {
            Character* soldier = SoldierOf(member);
            // Soldiers who are acting or already on their way are not disturbed. If they end up
            // idle short of the way point, Gather sends them on.
            if (soldier == nullptr || soldier->GetActionKind() != ACTION_NONE || IsBusyMoving(*soldier))
                continue;
            mOwner->GetCharacterSender().SendMoveTo(soldier->GetID(), mWayPoint, 1);
            member.mLastOrderTime = now;
        }
    }
    mState = STATE_GATHER;
}

void AIOperation::OrderAttack(int unit, int target)
{
    mOwner->GetCharacterSender().SendCharacterClick(unit, target, 3);
    // Counted for each order sent, so a repeated order against the same target counts again.
    mOwner->CountAttackOrder();
}

void AIOperation::OrderVehicleAttack(int unit, int vehicle)
{
    mOwner->GetCharacterSender().SendOrder(unit, 3, vehicle, 3);
    mOwner->CountAttackOrder();
}

bool AIOperation::InArea(const VX::Vec2f& point) const
{
    // The corners are cells; positions are world units of 5 to a cell.
    return point.x > mArea[0] * 5.0f && point.x < mArea[2] * 5.0f && point.y > mArea[1] * 5.0f &&
           point.y < mArea[3] * 5.0f;
}

// Runs once per Think while the squad is on a leg of its route. It does three things in one pass:
// soldiers in range attack, those at the way point are counted by strength, and stragglers are
// sent on. The sums then decide whether to fight, march on, close in or plan anew.
void AIOperation::Gather()
{
    // Skipped on the last leg, when no route end is left to compare with.
    if (!mRoute.empty() && Distance(mRoute.back(), mTargetPosition) > 30.0f)
    {
        // The target has moved away from the route's end.
        mState = STATE_PLAN;
        return;
    }
    CharacterMessageSender& sender = mOwner->GetCharacterSender();
    const int now = gGameTime.GetTime();
    float gathered = 0.0f;
    bool engaged = false;
    bool specialist = false;
    for (const auto& squad : mSquads)
    {
        for (AISquadMember& member : squad->mMembers)
        {
            Character* soldier = SoldierOf(member);
            if (soldier == nullptr)
                continue;
            // Attacks start at two thirds of the weapon range but not below 10: a range of 30
            // gives 20, while a range of 9 gives 6 and is raised to 10.
            const float range = std::max(kRangeFraction * soldier->GetWeaponRange(), 10.0f);
            const float toTarget = Distance(soldier->GetPos(), mTargetPosition);
            bool engages = false;
            if (mKind == COMBAT_PERSON)
            {
                if (toTarget < range)
                {
                    OrderAttack(soldier->GetID(), mTarget);
                    // Kept for Engage, which stays with this target as long as it is valid.
                    member.mTarget = mTarget;
                    engages = true;
                }
            }
            else if (mKind == COMBAT_VEHICLE)
            {
                if (toTarget < range)
                {
                    OrderVehicleAttack(soldier->GetID(), mTarget);
                    member.mTarget = mTarget;
                    engages = true;
                }
            }
            else if (mKind == COMBAT_AREA)
            {
                // Each soldier takes the living target nearest to him, so one squad can spread
                // over several enemies.
                int best = -1;
                float bestDistance = 10000.0f;
                for (int id : mTargets)
                {
                    const Character* target = Character::FromID(id);
                    if (target == nullptr)
                        continue;
                    const float d = Distance(soldier->GetPos(), target->GetPos());
                    if (d < bestDistance)
                    {
                        bestDistance = d;
                        best = id;
                    }
                }
                if (best != -1 && bestDistance < range)
                {
                    // A soldier still on the move gets no order yet, but the target is noted and
                    // he counts as engaged.
                    if (!IsBusyMoving(*soldier))
                        OrderAttack(soldier->GetID(), best);
                    member.mTarget = best;
                    engages = true;
                }
                else if (InArea(soldier->GetPos()))
                    engages = true;
            }
            // A soldier who engages is not added to the gathered strength.
            if (engages)
            {
                engaged = true;
                continue;
            }
            const float toWayPoint = Distance(soldier->GetPos(), mWayPoint);
            if (toWayPoint < 8.0f)
            {
                // Within 8 units of the way point a soldier has arrived, and his strength counts
                // whether or not he is being treated.
                gathered += AIUnitManager::GetUnitStrength(*member.mUnit);
                bool ready = false;
                // Wounds are treated only at 25 units or more from the target. CareOnTheWay
                // returns true when no treatment is under way.
                if (toTarget >= 25.0f)
                    ready = CareOnTheWay(member, *soldier);
                // Far from the target a specialist under treatment does not count as present, so
                // the squad waits for him before it goes on to the door.
                if (IsSpecialist(*soldier) && (toTarget < 25.0f || ready))
                    specialist = true;
            }
            else
            {
                if (toTarget >= 25.0f)
                    CareOnTheWay(member, *soldier);
                // The wait of more than 3 s since the last order leaves time for it to take
                // effect, so idle stragglers are not flooded with moves.
                if (soldier->GetState() == ECharacterState::IDLING && now - member.mLastOrderTime > 3000 &&
                    !IsBusyMoving(*soldier))
                {
                    sender.SendMoveTo(soldier->GetID(), mWayPoint, 1);
                    member.mLastOrderTime = now;
                }
            }
        }
    }
    // Without the specialist at hand the gathered strength is void, which holds the squad at this
    // way point as long as the abort strength is above 0. Buildings do not set engaged, so the
    // branch after this one serves the other kinds.
    if (mKind == COMBAT_BUILDING && mDoorClosed && !specialist)
        gathered = 0.0f;
    else if (engaged)
    {
        // One soldier in range is enough; the others do not have to arrive first.
        mState = STATE_CLOSE_IN;
        return;
    }
    // The abort strength is 80 percent of the minimum, so a few stragglers do not hold up the
    // rest: a minimum of 30 needs 24 on the spot.
    if (gathered < mAbortStrength)
        return;
    if (!mRoute.empty())
    {
        mState = STATE_MARCH;
        return;
    }
    if (mKind == COMBAT_BUILDING || mKind == COMBAT_AREA)
    {
        AISquadMember* first = FirstSpecialist(*mSquads.front());
        // CloseIn reads -1 as a bomber who has yet to be sent to place his charge.
        if (first != nullptr)
            first->mMode = -1;
        mState = STATE_CLOSE_IN;
    }
    else
        mState = STATE_PLAN;
}

AISquadMember* AIOperation::FirstSpecialist(AIOperationSquad& squad)
{
    for (AISquadMember& member : squad.mMembers)
    {
        const Character* soldier = SoldierOf(member);
        if (soldier != nullptr && IsSpecialist(*soldier))
            return &member;
    }
    // Null means there is none; otherwise the pointer leads into the squad's own list and must not
    // be kept across a change of members.
    return nullptr;
}

void AIOperation::CloseIn()
{
    if (mKind != COMBAT_BUILDING)
    {
        mState = STATE_ENGAGE;
        return;
    }
    CharacterMessageSender& sender = mOwner->GetCharacterSender();
    AIOperationSquad& squad = *mSquads.front();
    const Building* building = TargetBuilding();
    // Asked afresh on each pass, since the door may have been opened or blown in since the last
    // one.
    const bool closed = building != nullptr && building->GetBusiness() != nullptr &&
                        building->GetBusiness()->IsDoorClosed();
    if (!closed)
    {
        mState = STATE_ENGAGE;
        for (AISquadMember& member : squad.mMembers)
        {
            // The march may have left a treatment mode behind, and Fight gives the same numbers
            // other meanings. Starting at 0 with no cover taken gives every member a fresh fight.
            member.mMode = 0;
            member.mCoverDone = 0;
            Character* soldier = SoldierOf(member);
            if (soldier != nullptr)
                sender.SendMoveTo(soldier->GetID(), mTargetPosition, 1);
        }
        return;
    }
    AISquadMember* opener = FirstSpecialist(squad);
    // With no charge placed, the next Think requests a new specialist before it gets here; with
    // one placed, the squad waits for the door to open.
    if (opener == nullptr)
        return;
    Character* specialist = SoldierOf(*opener);
    // The mode tracks the bomber: at -1 and idle he gets the order, in PLACING_BOMB he moves to 1,
    // and once he has left that state at 1 the charge counts as placed. Leaving out the middle
    // step would take an idle bomber for one who has finished.
    if (specialist->GetType() == BOMBER)
    {
        if (specialist->GetState() == ECharacterState::IDLING && opener->mMode == -1)
            sender.SendOrderEx(specialist->GetID(), 18, building->GetId(), 1, 0);
        else if (specialist->GetState() == ECharacterState::PLACING_BOMB)
            opener->mMode = 1;
        else if (opener->mMode == 1)
            mChargePlaced = true;
    }
    const VX::Vec2f at = specialist->GetPos();
    for (AISquadMember& member : squad.mMembers)
    {
        if (&member == opener)
            continue;
        Character* soldier = SoldierOf(member);
        // Those within 2.5 units stay put. The offsets below reach 1.5 each way, about 2.1 at a
        // corner, so a soldier who has arrived is not sent again unless the specialist moves.
        if (soldier == nullptr || soldier->GetPos().Dist(at) <= 2.5f || IsBusyMoving(*soldier, 1500))
            continue;
        // Drawn in separate statements because the order in which arguments are evaluated is not
        // fixed, and swapped draws would give another point.
        const float r1 = gRandomAI.NextFloat();
        const float r2 = gRandomAI.NextFloat();
        // A draw of 0.25 gives 3 * 0.25 - 1.5 = -0.75.
        sender.SendMoveTo(soldier->GetID(), VX::Vec2f(at.x + 3.0f * r1 - 1.5f, at.y + 3.0f * r2 - 1.5f), 1);
    }
}

// First collects the hostile units for a building, then gives each soldier a valid target and one
// step of his fight. Targets are kept between passes and replaced only when they have dropped out,
// so soldiers do not jump from one enemy to another.
void AIOperation::Engage()
{
    std::vector<int> present;
    if (mKind == COMBAT_BUILDING)
    {
        const Building* building = TargetBuilding();
        VX::Vec2i size;
        building->GetFootprint(size);
        // Tiles are counted in the building's own grid and turned into map tiles one by one, so
        // its placement on the map is taken into account.
        for (int y = 0; y < size.y; ++y)
        {
            for (int x = 0; x < size.x; ++x)
            {
                VX::Vec2i tile;
                building->LocalTileToWorldTile(tile, VX::Vec2i(x, y));
                const MapElement* cell = gMap != nullptr ? gMap->GetElementTilePos(tile) : nullptr;
                if (cell == nullptr)
                    continue;
                for (const Character* character : cell->mCharacters)
                {
                    // -1 admits enemies of any family, whoever owns the building. The search keeps
                    // a character listed in several cells from being entered twice.
                    if (IsHostile(character, -1) &&
                        std::find(present.begin(), present.end(), character->GetID()) == present.end())
                        present.push_back(character->GetID());
                }
            }
        }
        // With nobody hostile left inside the operation ends through Fail, also when its soldiers
        // have just cleared the building.
        if (present.empty())
        {
            Fail();
            return;
        }
    }
    if (mKind == COMBAT_AREA && mTargets.empty())
    {
        Fail();
        return;
    }
    for (const auto& squad : mSquads)
    {
        for (AISquadMember& member : squad->mMembers)
        {
            Character* soldier = SoldierOf(member);
            if (soldier == nullptr)
                continue;
            if (mKind == COMBAT_VEHICLE)
            {
                Vehicle* vehicle = TargetVehicle();
                if (vehicle != nullptr)
                    FightVehicle(member, *soldier, *vehicle);
                continue;
            }
            if (mKind == COMBAT_PERSON)
            {
                if (member.mTarget == -1 || mTargets.count(member.mTarget) == 0)
                    member.mTarget = *mTargets.begin();
            }
            else if (mKind == COMBAT_BUILDING)
            {
                if (member.mTarget == -1 ||
                    std::find(present.begin(), present.end(), member.mTarget) == present.end())
                    member.mTarget = present.front();
            }
            else if (member.mTarget == -1 || mTargets.count(member.mTarget) == 0)
            {
                // Rival soldiers before the police.
                member.mTarget = *mTargets.begin();
                // Looks for the first target that is no policeman. If there is none, the id chosen
                // above stands.
                for (int id : mTargets)
                {
                    const Character* target = Character::FromID(id);
                    if (target != nullptr && target->GetCharacterClass() != Character::CLASS_POLICEMAN)
                    {
                        member.mTarget = id;
                        break;
                    }
                }
            }
            Fight(member, *soldier, member.mTarget);
        }
    }
}

bool AIOperation::FindCover(Character& soldier, VX::Vec2f& out, float radius, bool avoidFullCover)
{
    // Begin and End are called as a pair whether or not cover is found, so the early result must
    // not skip the second call.
    if (sProbe != nullptr)
        sProbe->Begin(SearchProbe::COVER);
    const bool found = gSeekCoverMap.FindCover(&soldier, out, radius, avoidFullCover);
    if (sProbe != nullptr)
        sProbe->End(SearchProbe::COVER);
    return found;
}

bool AIOperation::HasMedkit() const
{
    const Family* family = mOwner->GetFamily();
    // Medkits come from a pool of the whole family, not from the soldier, so one unit's healing
    // can use up what another was counting on.
    return family != nullptr && family->mAmmoPools.Get(3) >= 1;
}

// Takes one soldier a step further per Think. Mode 0 attacks, 1 waits until he sits, 2 looks for
// cover, 3 and 7 wait for him to arrive there, 4 starts the healing, 5 waits for it to end, and 6
// seeks the first cover of a fight. mNextMode says where mode 1 leads.
void AIOperation::Fight(AISquadMember& member, Character& s, int target)
{
    CharacterMessageSender& sender = mOwner->GetCharacterSender();
    const int id = s.GetID();
    switch (member.mMode)
    {
    case 0:
    {
        // Damage is judged only when the clock is a multiple of 20, and covers the time since the
        // last such check. For 200 hit points the threshold is 22: a loss of 25 sends the soldier
        // to cover, a loss of 20 does not.
        if (gGameTime.GetTime() % 20 == 0)
        {
            const int damage = member.mDamage;
            member.mDamage = 0;
            if (static_cast<float>(damage) >= 0.11f * static_cast<float>(s.GetMaxHitPoints()))
            {
                member.mMode = 2;
                break;
            }
        }
        // At 29 percent or less the soldier stops attacking and, if the family has a medkit, goes
        // off to heal.
        if (HealthPercent(s) > 29)
        {
            // Cover at the start of a fight is sought once; CloseIn clears the mark when the door
            // is open.
            if (member.mCoverDone == 0)
            {
                member.mCoverDone = 1;
                member.mMode = 6;
            }
            // A soldier attacks at once if he sits already, if sitting makes no difference to his
            // attack, or if he is moving. Otherwise he sits down first and mode 1 brings him back
            // here.
            if (s.IsSitting() || !s.SittingChangesAttackAnim() || s.IsMoving())
            {
                if (s.GetActionKind() == ACTION_NONE && !IsBusyMoving(s))
                    OrderAttack(id, target);
            }
            else
            {
                sender.SendOrder(id, 24, -1, 0);
                member.mMode = 1;
                member.mNextMode = 1;
            }
        }
        else if (HasMedkit())
            member.mMode = 2;
        break;
    }
    case 1:
        // A next mode of 1 stands for mode 0, as waiting in 1 for 1 would not end. Idling also
        // ends the wait, so a soldier who did not sit down is not stuck.
        if (s.IsSitting() || s.GetState() == ECharacterState::IDLING)
            member.mMode = member.mNextMode == 1 ? 0 : member.mNextMode;
        break;
    case 2:
    {
        if (IsBusyMoving(s))
            break;
        VX::Vec2f cover;
        // Cover comes before the medkit: with cover the soldier goes there first, without either
        // he returns to the attack.
        if (FindCover(s, cover, 8.0f, false))
        {
            sender.SendMoveTo(id, cover, 1);
            member.mMode = 3;
            break;
        }
        if (!HasMedkit())
        {
            member.mMode = 0;
            break;
        }
        member.mMode = 4;
    }
        // A unit with a medkit and no cover heals where it stands.
        [[fallthrough]];
    case 4:
        sender.SendOrder(id, 20, -1, 0);
        member.mMode = 5;
        break;
    case 3:
    // The cover taken at the start of a fight also leads to mode 4. A soldier above his limit
    // passes through quickly, since mode 5 waits only while his health is at or below it.
    case 7:
        if (IsStopped(s) || s.GetState() == ECharacterState::IDLING)
        {
            sender.SendOrder(id, 24, -1, 0);
            member.mMode = 1;
            member.mNextMode = 4;
        }
        break;
    case 5:
        // The wait ends as soon as the health is above the limit or the soldier is no longer
        // healing, so an interrupted treatment does not hold him.
        if (HealthPercent(s) <= DeteriorationLimit(s) && s.GetState() == ECharacterState::HEALING)
            break;
        sender.SendOrder(id, 21, -1, 0);
        member.mMode = 0;
        break;
    case 6:
    {
        VX::Vec2f cover;
        if (!IsBusyMoving(s) && FindCover(s, cover, 6.0f, true))
            sender.SendMoveTo(id, cover, 1);
        // Goes on even without cover; mode 7 then finds the soldier stopped and lets him sit where
        // he is.
        member.mMode = 7;
        break;
    }
    default:
        break;
    }
}

// Treats a wounded soldier during the march and returns true when no treatment is running. It
// shares mMode with the fight but numbers its steps differently: 1 seeks cover, 2 waits for
// arrival, 3 waits until he sits, 4 waits for the healing to end.
bool AIOperation::CareOnTheWay(AISquadMember& member, Character& s)
{
    CharacterMessageSender& sender = mOwner->GetCharacterSender();
    const int id = s.GetID();
    switch (member.mMode)
    {
    case 0:
        // Whole-number division lets a damage of 19 pass and stops at 20, so treatment does not
        // start under heavy fire. The sum is cleared whenever the clock is a multiple of 20.
        if (member.mDamage / 10 < 2 && IsWounded(s) && HasMedkit())
            member.mMode = 1;
        if (gGameTime.GetTime() % 20 == 0)
            member.mDamage = 0;
        break;
    case 1:
    {
        VX::Vec2f cover;
        if (!IsBusyMoving(s) && FindCover(s, cover, 0.0f, false))
            sender.SendMoveTo(id, cover, 1);
        // Without cover, or while still moving, the soldier is treated where he comes to a stop.
        member.mMode = 2;
        break;
    }
    case 2:
        if (IsStopped(s) || s.GetState() == ECharacterState::IDLING)
        {
            sender.SendOrder(id, 24, -1, 0);
            member.mMode = 3;
        }
        break;
    case 3:
        if (s.IsSitting() || s.GetState() == ECharacterState::IDLING)
        {
            sender.SendOrder(id, 20, -1, 0);
            member.mMode = 4;
        }
        break;
    case 4:
        // Unlike mode 5 of Fight this also ends when the family has no medkit left.
        if (HealthPercent(s) <= DeteriorationLimit(s) && s.GetState() == ECharacterState::HEALING && HasMedkit())
            break;
        sender.SendOrder(id, 21, -1, 0);
        member.mMode = 0;
        break;
    default:
        break;
    }
    return member.mMode == 0;
}

// A spot is good if the aim point lies between 2 units and two thirds of the weapon range and can
// be seen. A range of 30 allows up to 20.
bool AIOperation::IsGoodSpot(Character& s, Vehicle& vehicle, const VX::Vec2f& spot) const
{
    // Map points are flat: the map's y becomes the third coordinate, and 1.5 is the height the
    // shot starts from.
    const VX::Vec3f from(spot.x, 1.5f, spot.y);
    VX::Vec3f aim;
    vehicle.GetAimPoint(aim, from);
    const float d = from.Dist(aim);
    if (d > kRangeFraction * s.GetWeaponRange() || d < 2.0f)
        return false;
    return gMap != nullptr && gMap->HasLineOfSight(from, aim, nullptr);
}

// Tries random points in growing squares around the vehicle and returns the one nearest the
// soldier among the first seven good ones. At most 13 * 30 = 390 points are tried, which bounds
// the cost when hardly any spot will do.
VX::Vec2f AIOperation::FindFiringSpot(Character& s, Vehicle& vehicle) const
{
    VX::Vec2f best = mTargetPosition;
    float bestDistance = 0.0f;
    int counted = 0;
    for (int radius = 7; radius <= 19 && counted < 7; ++radius)
    {
        for (int i = 0; i < 30 && counted < 7; ++i)
        {
            const float r1 = gRandomAI.NextFloat();
            const float r2 = gRandomAI.NextFloat();
            // With a radius of 8 a draw of 0.75 gives (2 * 0.75 - 1) * 8 = 4 units of offset.
            const VX::Vec2f p(mTargetPosition.x + (2.0f * r1 - 1.0f) * radius,
                              mTargetPosition.y + (2.0f * r2 - 1.0f) * radius);
            if (gMap == nullptr || !gMap->IsLegal(CellOf(p)) || vehicle.IsAtPassengerDoor(p) ||
                !IsGoodSpot(s, vehicle, p))
                continue;
            const float d = p.Dist(s.GetPos());
            // The first good point is taken unseen, because bestDistance starts at 0 and nothing
            // could be nearer.
            if (counted == 0 || d < bestDistance)
            {
                best = p;
                bestDistance = d;
            }
            ++counted;
        }
    }
    // With no good point found this is still the vehicle's own position, so the soldier at least
    // closes the distance.
    return best;
}

// Mode 0 decides and shoots, 1 moves to a firing spot, 2 gives order 24 and moves on, and 3 looks
// after the healing. Modes 1 and 2 return to whatever mNextMode names, so whoever enters them must
// set it first.
void AIOperation::FightVehicle(AISquadMember& member, Character& s, Vehicle& vehicle)
{
    CharacterMessageSender& sender = mOwner->GetCharacterSender();
    const int id = s.GetID();
    const int now = gGameTime.GetTime();
    switch (member.mMode)
    {
    case 0:
    {
        // A soldier still running is not stopped for treatment. Mode 2 comes first and leads on to
        // the healing in 3.
        if (IsWounded(s) && HasMedkit() && !s.IsMoving())
        {
            member.mMode = 2;
            member.mNextMode = 3;
            break;
        }
        if (vehicle.IsAtPassengerDoor(s.GetPos()) || !IsGoodSpot(s, vehicle, s.GetPos()))
        {
            // Element 0 of the way points is where the unit is going.
            const std::vector<VX::Vec2f>& path = s.GetPath();
            if (!path.empty() && !vehicle.IsAtPassengerDoor(path[0]) && IsGoodSpot(s, vehicle, path[0]))
                break;
            // The soldier stands badly and is not on his way to anything better, so a new spot is
            // sought and mode 0 checks it again.
            member.mMode = 1;
            member.mNextMode = 0;
            break;
        }
        // A soldier who is already attacking is left to it; a new order goes out only once he is
        // idle.
        if (s.GetState() != ECharacterState::IDLING)
            break;
        if (!s.IsSitting() && s.SittingChangesAttackAnim())
        {
            member.mMode = 2;
            member.mNextMode = 0;
        }
        else
            OrderVehicleAttack(id, vehicle.GetID());
        break;
    }
    case 1:
    {
        // The search waits until the last move is over, as it picks the spot nearest to where the
        // soldier stands.
        if (IsBusyMoving(s))
            break;
        if (sProbe != nullptr)
            sProbe->Begin(SearchProbe::FIRING_SPOT);
        const VX::Vec2f spot = FindFiringSpot(s, vehicle);
        if (sProbe != nullptr)
            sProbe->End(SearchProbe::FIRING_SPOT);
        sender.SendMoveTo(id, spot, 1);
        // Back to the mode that asked: 0 resumes the shooting, 3 the healing.
        member.mMode = member.mNextMode;
        break;
    }
    case 2:
        sender.SendOrder(id, 24, -1, 0);
        member.mMode = member.mNextMode;
        break;
    case 3:
    {
        // At most one step in 1013 ms. The time stamp is the one used on the march, so a recent
        // move order also delays the first step.
        if (now - member.mLastOrderTime < 1013)
            break;
        member.mLastOrderTime = now;
        // At a passenger door the soldier first moves away and then comes back to this mode.
        if (vehicle.IsAtPassengerDoor(s.GetPos()) && !s.IsMoving() && !IsBusyMoving(s))
        {
            member.mMode = 1;
            member.mNextMode = 3;
        }
        else if (HealthPercent(s) <= std::min(DeteriorationLimit(s) * 3 / 2, 95) && HasMedkit())
        {
            // The order is not repeated while the healing runs.
            if (s.GetState() != ECharacterState::HEALING)
                sender.SendOrder(id, 20, -1, 0);
        }
        else
            member.mMode = 0;
        break;
    }
    default:
        break;
    }
}
