/*
 * Drives a street cop's working life: station duty, patrol, chases and following another
 * character. Think first drops links to dead or vanished partners and stations, then UpdateWork
 * advances the state machine, and EnemyWatch looks for new suspects last. Sightings, hits and
 * noises all lead into StartChase, which sets the CHASING state that UpdateWork then serves until
 * EndChase. People, vehicles and stations are held as ids and looked up again at each use, with -1
 * for none. Random draws come from one shared deterministic generator, so their number and order
 * are part of the behaviour.
 */
#include "game/units/police/StreetCop.h"

#include <string>

#include "game/characters/LocomotionController.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/families/PoliceStationBusiness.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/objects/Vehicle.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"
#include "game/units/police/ChiefOfPolice.h"

namespace
{
const int kWatchRange = 4;
const float kArrival = 1.0f;
// Multiplied by the family's wanted level for each look at a unit: level 200 gives 200 * 0.0005 =
// 0.1, a chance of one in ten.
const float kWantedChancePerLevel = 0.0005f;
// A fifth of the chance for a person: wanted level 200 gives 0.02 for each look at a car.
const float kVehicleWantedChancePerLevel = 0.0001f;
// The pause after a chase ends on a draw above this, roughly one update in eleven.
const float kChasePauseEnd = 0.91f;
// A bodyguard drops a chase this far from its chief (squared).
const float kBodyguardLeash = 100.0f;
// A new chase has not seen its target yet: no memory rule applies.
const int kUnseen = 100000000;

DeterministicRandom& Random()
{
    return gRandomCivilians;
}

// Turns -1 and ids past the end of the list into null, so callers can pass an unset chase id.
Vehicle* VehicleFromID(int id)
{
    return id >= 0 && id < static_cast<int>(gVehicles.size()) ? gVehicles[static_cast<size_t>(id)] : nullptr;
}

// The class number is tested first because static_cast itself checks nothing.
Mafioso* AsUnit(Character* character)
{
    return character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO
               ? static_cast<Mafioso*>(character)
               : nullptr;
}

bool IsBuildingTile(const VX::Vec2f& point)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(point) : nullptr;
    return element != nullptr && element->mBuilding != nullptr;
}

Building* BuildingAt(const VX::Vec2f& point)
{
    MapElement* element = gMap != nullptr ? gMap->GetElement(point) : nullptr;
    return element != nullptr ? element->mBuilding : nullptr;
}

// Compares whole tiles, not exact points. Without a map or visibility map nothing is seen, so a
// chase gets no new sightings.
bool SeesTile(const VX::Vec2f& from, const VX::Vec2f& to)
{
    if (gMap == nullptr || gVisibilityMap == nullptr)
        return false;
    return gVisibilityMap->IsVisible(gMap->GetTilePos(from), gMap->GetTilePos(to));
}

std::string Point(const VX::Vec2f& p)
{
    return std::to_string(p.x) + ", " + std::to_string(p.y);
}

} // namespace

// Several start values are markers: a negative home x means no home yet, and base speeds of -1
// mean not yet recorded. The wander threshold of 0 lets every roll pass until Think sets a home.
StreetCop::StreetCop()
    : Policeman(STREETCOP), mNextEnemyWatchStep(0), mNextJobCycleStep(0), mSavedValueA(0), mSavedValueB(0),
      mWanderThreshold(0.0f), mSavedFlag(true), mHomePos(-1.0f, -1.0f), mPoliceStationID(-1), mWorkState(AT_STATION),
      mBetweenJobs(false), mJobCycle(true), mChaseCharacterID(-1), mChaseVehicleID(-1), mTargetLastSeenPos(0.0f, 0.0f),
      mTargetLastSeenStep(10000000), mRunHome(false), mFollowCopID(-1), mBodyguard(false), mHurry(false),
      mFarMove(false), mFollowTarget(0.0f, 0.0f), mBaseWalkSpeed(-1), mBaseRunSpeed(-1), mFollowSpeedFactor(1.0f)
{
    InitType();
}

StreetCop::~StreetCop() = default;

// Returns null for anything but a street cop or a class derived from it, such as FbiAgent. The
// class number rules out non-police before the dynamic_cast, which is still needed because
// Policeman can have other subclasses.
StreetCop* StreetCop::AsStreetCop(Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != CLASS_POLICEMAN)
        return nullptr;
    return dynamic_cast<StreetCop*>(character);
}

PoliceStationBusiness* StreetCop::GetStation() const
{
    return PoliceStationBusiness::OfBuilding(mPoliceStationID);
}

Building* StreetCop::GetCurrentBuilding() const
{
    return mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
}

// Tests the kind of building only, so a station other than the cop's own counts too.
bool StreetCop::IsInPoliceStation() const
{
    const Building* building = GetCurrentBuilding();
    return building != nullptr && building->GetBuildingType() == EBuildingType::POLICESTATION;
}

ChiefOfPolice* StreetCop::GetChief() const
{
    return ChiefOfPolice::AsChief(FromID(mFollowCopID));
}

// Puts the cop's links in order before the hit point test, so that a fallen bodyguard still leaves
// its chief's list. Only a living cop goes on to work and watch.
void StreetCop::Think()
{
    // A bodyguard or a chief that falls leaves the chief's list.
    Character* followed = FromID(mFollowCopID);
    if (followed != nullptr && mBodyguard && (GetHitPoints() <= 0 || followed->GetHitPoints() <= 0))
    {
        ChiefOfPolice* chief = ChiefOfPolice::AsChief(followed);
        if (chief != nullptr)
            chief->RemoveBodyguard(mID);
    }
    // Looked up again because RemoveBodyguard may just have reset mFollowCopID to -1.
    followed = FromID(mFollowCopID);
    if (followed != nullptr && followed->GetHitPoints() <= 0)
    {
        mFollowCopID = -1;
        if (mWorkState == FOLLOWING)
            mWorkState = RETURNING_HOME;
    }
    // A station that is gone or demolished is forgotten, and the cop carries on without one; users
    // of GetStation test for null.
    if (mPoliceStationID >= 0)
    {
        const Building* station = mPoliceStationID < static_cast<int>(gBuildings.size())
                                      ? gBuildings[static_cast<size_t>(mPoliceStationID)]
                                      : nullptr;
        if (station == nullptr || station->GetBusinessKind() == EBusinessKind::DEMOLISHED)
            mPoliceStationID = -1;
    }
    // A fallen cop works and watches no more.
    if (GetHitPoints() <= 0)
        return;

    if (State == ECharacterState::IDLING)
    {
        Character* partner = FromID(mFollowCopID);
        // Two idle partners turn to face each other. The partner is turned only if it is idle
        // itself, and bodyguards are left out.
        if (partner != nullptr && !mBodyguard)
        {
            const VX::Vec2f towards = partner->GetPos() - mPos;
            FaceTowards(towards.x, towards.y, true);
            if (partner->GetState() == ECharacterState::IDLING)
                partner->FaceTowards(-towards.x, -towards.y, true);
        }
        // The first idle moment fixes the home position wherever the cop then stands. From here on
        // wandering is rolled against kHomeWanderThreshold instead of 0.
        if (mHomePos.x < 0.0f)
        {
            mHomePos = mPos;
            mWanderThreshold = kHomeWanderThreshold;
        }
    }

    UpdateWork();
    // A bodyguard without a chief may have left play in its wander.
    if (FromID(mID) != this)
        return;
    EnemyWatch();
}

// Scans the visible tiles near the cop and starts at most one chase per scan, as the first suspect
// that passes ends it. Nothing is scanned while an action runs or a state change is pending.
void StreetCop::EnemyWatch()
{
    const int step = gGameTime.GetStep();
    if (step <= mNextEnemyWatchStep || NextState != ECharacterState::NONE || mActionKind != ACTION_NONE)
        return;
    // The next scan comes 46 to 53 steps later: at step 100 a draw of 3 stores 148, and the test
    // above needs a step beyond that. The random part keeps cops from all scanning on the same
    // step.
    mNextEnemyWatchStep = step + 45 + static_cast<int>(Random().NextInt() & 7u);
    if (gMap == nullptr || gVisibilityMap == nullptr)
        return;
    Building* copBuilding = GetCurrentBuilding();
    const bool copInStation =
        copBuilding != nullptr && copBuilding->GetBuildingType() == EBuildingType::POLICESTATION;
    const VX::Vec2i tile = gMap->GetTilePos(mPos);
    gVisibilityMap->BeginQuery(tile.x, tile.y, GetDirectionIndex(), kWatchRange, false, false);
    while (gVisibilityMap->HasNext())
    {
        MapElement* element = gMap->GetElementTilePos(gVisibilityMap->Next());
        if (element == nullptr)
            continue;
        // A chase changes no cell, but the copies keep the walk whole anyway.
        const std::vector<Character*> characters = element->mCharacters;
        for (Character* suspect : characters)
            if (WatchCharacter(suspect, copInStation, copBuilding))
                return;
        const std::list<Vehicle*> vehicles = element->mVehicles;
        for (Vehicle* vehicle : vehicles)
            if (WatchVehicle(vehicle))
                return;
    }
}

// Considers only living soldiers and workers who belong to a family. Returns true once a chase has
// begun, which tells EnemyWatch to stop.
bool StreetCop::WatchCharacter(Character* suspect, bool copInStation, Building* copBuilding)
{
    Mafioso* unit = AsUnit(suspect);
    if (unit == nullptr || unit->GetFamily() == nullptr || suspect->GetHitPoints() <= 0)
        return false;
    if (unit->GetMafiosoType() != Mafioso::kSoldier && unit->GetMafiosoType() != Mafioso::kWorker)
        return false;
    // A family unit inside the station itself is caught at once.
    if (copInStation && BuildingAt(suspect->GetPos()) == copBuilding)
    {
        StartChase(suspect->GetID(), false);
        PoliceStationBusiness* station = GetStation();
        if (station != nullptr)
            station->AlertStreetOfficers();
        return true;
    }
    const float r = Random().NextFloat();
    // The comparison is strict, so a family with wanted level 0 is never picked by this roll.
    if (static_cast<float>(unit->GetFamily()->GetWantedLevel()) * kWantedChancePerLevel > r)
    {
        StartChase(suspect->GetID(), false);
        return true;
    }
    return false;
}

// Works like the roll for people, but only for drivable family cars below their damage limit. The
// draw is made after these tests, so cars that are ruled out use up no random number.
bool StreetCop::WatchVehicle(Vehicle* vehicle)
{
    if (vehicle == nullptr || vehicle->GetKind() != Vehicle::KIND_DRIVABLE ||
        vehicle->GetDamage() >= vehicle->GetDamageLimit() || vehicle->GetFamily() == nullptr)
        return false;
    const float r = Random().NextFloat();
    if (static_cast<float>(vehicle->GetFamily()->GetWantedLevel()) * kVehicleWantedChancePerLevel > r)
    {
        StartChase(vehicle->GetID(), true);
        return true;
    }
    return false;
}

// Drops whatever the cop was doing and takes up a new target, given as a character or vehicle id.
// Both ids are cleared first so that only one is set, since UpdateChase picks its path by which
// one it finds. A target that can be shot already is attacked at once.
void StreetCop::StartChase(int index, bool vehicle)
{
    mChaseCharacterID = -1;
    mChaseVehicleID = -1;
    if (mActionKind != ACTION_NONE)
        CancelOrders(true);
    mLocomotion->Stop();
    NextState = ECharacterState::IDLING;
    // A step this far ahead keeps the memory test in the chase updates from ending the chase
    // before the first sighting replaces it.
    mTargetLastSeenStep = kUnseen;
    if (vehicle)
    {
        mChaseVehicleID = index;
        Vehicle* target = VehicleFromID(index);
        if (target != nullptr)
        {
            VX::Vec3f aim;
            target->GetAimPoint(aim, GetFirePos());
            if (CanShootAtPos(aim))
                AttackVehicle(index);
        }
    }
    else
    {
        mChaseCharacterID = index;
        Character* target = FromID(index);
        if (target != nullptr && CanShootAt(target))
            AttackCharacter(index);
    }
    mWorkState = CHASING;
}

// Clears the target and stops the cop. It goes to CHASE_OVER rather than straight home, so there
// is a pause of random length before it resumes following or returns.
void StreetCop::EndChase()
{
    mChaseCharacterID = -1;
    mChaseVehicleID = -1;
    if (mActionKind != ACTION_NONE)
        CancelOrders(true);
    mLocomotion->Stop();
    mWorkState = CHASE_OVER;
    NextState = ECharacterState::IDLING;
    mTargetLastSeenStep = kUnseen;
}

// Performs one update of the current work state. LEAVING_STATION and RETURNING_HOME last a single
// update: they give the move order and pass on at once, so the next state already runs while the
// cop is still walking.
void StreetCop::UpdateWork()
{
    const int step = gGameTime.GetStep();
    // The cycle's next step is drawn before the state is looked at.
    bool cycleDue = false;
    if (step > mNextJobCycleStep)
    {
        cycleDue = true;
        // The gap is 1001 to 2024 steps. Only PATROLLING and AT_STATION act on a due cycle; one
        // that falls due during a chase, or while a patrolling cop is moving, is used up without
        // effect.
        mNextJobCycleStep = step + 1000 + static_cast<int>(Random().NextInt() & 1023u);
    }
    PoliceStationBusiness* station = GetStation();
    switch (mWorkState)
    {
    case PATROLLING:
        // mBetweenJobs stays set until the cop has really left the building, so the station counts
        // it as a street officer only once it is outside.
        if (mBetweenJobs && mCurrentElement != nullptr && mCurrentElement->mBuilding == nullptr)
        {
            mBetweenJobs = false;
            if (station != nullptr)
                station->RegisterOfficer(0, mID);
        }
        if (!mLocomotion->IsStopped())
            break;
        if (cycleDue)
        {
            // Enough officers are out already, so this one goes back in; AT_STATION uses the same
            // test the other way round.
            if (station != nullptr && station->HasManyStreetOfficers())
                mWorkState = RETURNING_HOME;
        }
        else if (Random().NextFloat() >= mWanderThreshold)
        {
            VX::Vec2f p = mPos;
            // Near the map's low edges the wander leans inwards.
            if (p.x < 20.0f)
                p.x += 10.0f;
            if (p.y < 20.0f)
                p.y += 10.0f;
            const float r1 = Random().NextFloat();
            const float r2 = Random().NextFloat();
            // The goal lies up to 50 units from p on each axis. A cop at x = 12 has p.x moved to
            // 22, and a draw of 0.8 makes 22 + 80 - 50 = 52.
            MoveTo(p.x + 100.0f * r2 - 50.0f, p.y + 100.0f * r1 - 50.0f, false, true, AMS_PAVEMENT, kArrival, false);
        }
        break;
    case AT_STATION:
        // The state is entered while the cop is still walking back, so it is registered as inside
        // only on reaching a police station. With mJobCycle off it neither registers nor leaves
        // again.
        if (mBetweenJobs && mJobCycle && IsInPoliceStation())
        {
            mBetweenJobs = false;
            if (station != nullptr)
                station->RegisterOfficer(1, mID);
        }
        // IsInPoliceStation also guarantees that GetCurrentBuilding is not null when the target is
        // worked out below.
        if (mLocomotion->IsStopped() && Random().NextFloat() >= mWanderThreshold && IsInPoliceStation())
        {
            if (mFollowCopID == -1 && mBodyguard)
            {
                // The chief is gone: his guard has nothing left to do.
                if (g_pWorld != nullptr)
                    g_pWorld->DeActivateCharacter(mID, true);
                return;
            }
            const float r1 = Random().NextFloat();
            const float r2 = Random().NextFloat();
            // A point in the building's own coordinates, 3.5 to 16.5 along one axis and 1.5 to 6.5
            // along the other, so draws of 0.5 give 10 and 4.
            const float a = 13.0f * r1 + 3.5f;
            const float b = 5.0f * r2 + 1.5f;
            const VX::Vec2f target = GetCurrentBuilding()->LocalToWorld(VX::Vec2f(b, a));
            MoveTo(target.x, target.y, false, false, AMS_PAVEMENT | AMS_ROAD, kArrival, false);
        }
        if (cycleDue && mJobCycle && station != nullptr && !station->HasManyStreetOfficers())
            mWorkState = LEAVING_STATION;
        break;
    case LEAVING_STATION:
    {
        const float r1 = Random().NextFloat();
        const float r2 = Random().NextFloat();
        MoveTo(mHomePos.x + 50.0f * r2, mHomePos.y + 50.0f * r1, false, true, AMS_PAVEMENT, kArrival, false);
        mBetweenJobs = true;
        mWorkState = PATROLLING;
        break;
    }
    case RETURNING_HOME:
        MoveTo(mHomePos.x, mHomePos.y, mRunHome, false, AMS_BUILDING, kArrival, false);
        // Running home applies to one trip and must be asked for again.
        mRunHome = false;
        mBetweenJobs = true;
        mWorkState = AT_STATION;
        break;
    case CHASING:
        UpdateChase();
        break;
    case CHASE_OVER:
        // A cop that was following somebody goes back to that; the others head home.
        if (Random().NextFloat() > kChasePauseEnd)
            mWorkState = mFollowCopID != -1 ? FOLLOWING : RETURNING_HOME;
        break;
    case FOLLOWING:
        if (mFollowCopID != -1)
            FollowCop();
        else
            mWorkState = RETURNING_HOME;
        break;
    }
}

// A bodyguard gives up when its chief is gone or more than 10 units away, before the target is
// looked at. Otherwise the id that is set decides which chase is run.
void StreetCop::UpdateChase()
{
    const int step = gGameTime.GetStep();
    if (mBodyguard)
    {
        Character* chief = FromID(mFollowCopID);
        if (chief == nullptr || chief->GetPos().DistSquared(mPos) > kBodyguardLeash)
        {
            EndChase();
            return;
        }
    }
    if (mChaseCharacterID != -1)
        UpdateCharacterChase(step);
    else if (mChaseVehicleID != -1)
        UpdateVehicleChase(step);
}

// Follows the place where the target was last seen, not the target itself. The chase ends if the
// target is gone or dead, has been out of sight for more than kChaseMemorySteps, or is at least 10
// units away when the cop stands at the last known place.
void StreetCop::UpdateCharacterChase(int step)
{
    Character* target = FromID(mChaseCharacterID);
    if (target == nullptr || target->GetHitPoints() <= 0 || mTargetLastSeenStep < step - kChaseMemorySteps ||
        (mPos.DistSquared(mTargetLastSeenPos) < 1.0f && target->GetPos().DistSquared(mPos) >= 100.0f))
    {
        EndChase();
        return;
    }
    // Kept to tell below whether this update saw the target in a new place.
    const VX::Vec2f previous = mTargetLastSeenPos;
    if (SeesTile(mPos, target->GetPos()))
    {
        mTargetLastSeenPos = target->GetPos();
        mTargetLastSeenStep = step;
        if (CanShootAt(target))
        {
            // Inside half the weapon range the cop attacks. Farther out it finishes an attack or
            // reload already under way, but otherwise moves closer even though it could shoot.
            if (target->GetPos().Dist(mPos) < 0.5f * GetWeaponRange())
            {
                AttackCharacter(mChaseCharacterID);
                return;
            }
            if (State == ECharacterState::ATTACKING || State == ECharacterState::RELOADING)
                return;
        }
    }
    // Exact comparison works here because the value is either untouched or copied whole. With
    // nothing new seen, the earlier move order stays in force.
    if (previous.x == mTargetLastSeenPos.x && previous.y == mTargetLastSeenPos.y)
        return;
    // A computer family's unit is shot at where it stands, never walked after.
    Mafioso* unit = AsUnit(target);
    if (unit != nullptr && unit->GetFamily() != nullptr && unit->GetFamily()->IsAIControlled())
        return;
    MoveTo(mTargetLastSeenPos.x, mTargetLastSeenPos.y, true, false, AMS_PAVEMENT | AMS_ROAD, kArrival, false);
}

// Follows the same plan as the character chase with other limits: at the last known place the car
// may be less than 2 units away, and shooting starts inside 0.6 of the weapon range. A car without
// passengers also ends the chase.
void StreetCop::UpdateVehicleChase(int step)
{
    Vehicle* target = VehicleFromID(mChaseVehicleID);
    // A car's damage stops at its limit: one that reached it is being
    // destroyed, and chasing a wreck ends as chasing a car beyond repair.
    if (target == nullptr || target->GetKind() != Vehicle::KIND_DRIVABLE ||
        target->GetDamage() > target->GetDamageLimit() || target->GetDestructionState() != 0 ||
        mTargetLastSeenStep < step - kChaseMemorySteps ||
        (mPos.DistSquared(mTargetLastSeenPos) < 1.0f && target->GetPosition().DistSquared(mPos) >= 4.0f) ||
        target->GetNumPassengers() == 0)
    {
        EndChase();
        return;
    }
    const VX::Vec2f previous = mTargetLastSeenPos;
    if (SeesTile(mPos, target->GetPosition()))
    {
        mTargetLastSeenPos = target->GetPosition();
        mTargetLastSeenStep = step;
        VX::Vec3f aim;
        target->GetAimPoint(aim, GetFirePos());
        if (CanShootAtPos(aim))
        {
            if (target->GetPosition().Dist(mPos) < 0.6f * GetWeaponRange())
            {
                AttackVehicle(mChaseVehicleID);
                return;
            }
            if (State == ECharacterState::ATTACKING || State == ECharacterState::RELOADING)
                return;
        }
    }
    if (previous.x == mTargetLastSeenPos.x && previous.y == mTargetLastSeenPos.y)
        return;
    MoveTo(mTargetLastSeenPos.x, mTargetLastSeenPos.y, true, false, AMS_PAVEMENT | AMS_ROAD, kArrival, false);
}

// Keeps the cop beside the character it follows, or at its formation place if it guards a chief.
// Each update works out a target point, a speed factor and whether a new move order is worth
// giving.
void StreetCop::FollowCop()
{
    Character* followed = FromID(mFollowCopID);
    if (followed == nullptr || followed->GetHitPoints() <= 0)
    {
        mFollowCopID = -1;
        mWorkState = RETURNING_HOME;
        return;
    }
    // Recorded once, before the first speed change, because later factors are measured against
    // these original speeds.
    if (mBaseWalkSpeed == -1)
    {
        mBaseWalkSpeed = mWalkSpeed;
        mBaseRunSpeed = mRunSpeed;
    }
    float factor = mFollowSpeedFactor;
    ChiefOfPolice* chief = mBodyguard ? ChiefOfPolice::AsChief(followed) : nullptr;
    // A guard standing idle in the safehouse only copies the chief's direction and gets no new
    // move order.
    if (chief != nullptr && chief->GetCopWorkState() == ChiefOfPolice::WAITING_IN_SAFEHOUSE &&
        State == ECharacterState::IDLING)
    {
        SetDirectionIndex(chief->GetDirectionIndex(), true);
    }
    else if (gMap == nullptr || !gMap->IsLegal(gMap->GetTilePos(followed->GetPos())))
    {
        // The followed character is on no legal tile, so there is no place to aim for and the cop
        // keeps its normal speed.
        factor = 1.0f;
    }
    else
    {
        // Aims ahead of a moving leader so that the follower doesn't trail behind it.
        const VX::Vec2f lead = followed->GetSpeed() * kFollowLead;
        VX::Vec2f target;
        if (chief != nullptr)
        {
            target = chief->GetBodyguardPosition(mID) + lead;
        }
        else
        {
            const VX::Vec2f facing = followed->GetDirection();
            target = followed->GetPos() + VX::Vec2f(-facing.y, facing.x) + lead;
        }
        const bool followedInside = IsBuildingTile(followed->GetPos());
        // If the side place falls across a wall from the leader, the leader's own position is used
        // instead.
        if (IsBuildingTile(target) != followedInside)
            target = followed->GetPos();

        const bool followedRuns =
            followed->GetState() == ECharacterState::RUNNING || followed->GetState() == ECharacterState::CARRYING;
        const float speed = static_cast<float>(followedRuns ? followed->GetRunSpeed() : followed->GetWalkSpeed());
        factor = speed / static_cast<float>(mBaseWalkSpeed);
        const float d = mPos.Dist(target);
        const bool far = d > 10.0f;
        // Running starts beyond 5 units and goes on until the gap is 1 or less. The two limits
        // keep the cop from switching between walk and run around a single distance.
        bool run = d > 5.0f || (d > 1.0f && mHurry);
        mHurry = run;
        if (run)
        {
            // Running at full speed already closes the gap, so the leader's pace is not applied.
            factor = 1.0f;
        }
        else if (factor > 2.0f)
        {
            run = true;
            factor = speed / static_cast<float>(mBaseRunSpeed);
        }
        // A follower lagging this much gets 30 percent extra to catch up: 1.25 becomes 1.625.
        if (d > 1.2f)
            factor *= 1.3f;

        bool move;
        // A move ordered from beyond 10 units is replaced as soon as the cop gets closer.
        if (mFarMove && !far)
            move = true;
        else
            move = d > 0.0f && mFollowTarget.Dist(target) / d > 0.2f &&
                   (d > 2.0f || (d > 0.5f && State != ECharacterState::IDLING));
        // A move that would take the follower back through a wall it just
        // crossed waits until the gap is worth it.
        const bool hasTarget = mFollowTarget.x != 0.0f || mFollowTarget.y != 0.0f;
        if (move && hasTarget && BuildingAt(mFollowTarget) != BuildingAt(mPos) &&
            BuildingAt(target) == BuildingAt(mFollowTarget))
            move = d > 5.0f;
        if (move)
        {
            MoveTo(target.x, target.y, run, far, followedInside ? AMS_BUILDING : (AMS_PAVEMENT | AMS_ROAD), kArrival,
                   false);
            mFollowTarget = target;
            mFarMove = far;
        }
    }
    // Reached by every branch above, so the factor is applied even when no move is ordered.
    SetFollowSpeeds(factor);
}

// Keeps the factor MatchStride returns, which FollowCop starts from on its next update.
void StreetCop::SetFollowSpeeds(float factor)
{
    mFollowSpeedFactor = MatchStride(factor, mBaseWalkSpeed, mBaseRunSpeed);
}

// Credits the attacker, applies the damage and returns true if the cop fell. A survivor with no
// action under way chases the attacker, provided that is a family unit.
bool StreetCop::TakeHit(int damage, int attacker)
{
    miAttackerID = attacker;
    mVisual.mHitTime = gGameTime.GetTime();
    Character* source = FromID(attacker);
    if (source != nullptr)
    {
        // Read before AddDamage, so experience is capped by what the cop had left: 50 damage
        // against 30 hit points earns 30.
        const int left = GetHitPoints();
        source->AddCombatXP(static_cast<float>(damage < left ? damage : (left > 0 ? left : 0)));
    }
    if (AddDamage(damage))
    {
        if (source != nullptr)
            gGameStatistics.ReportKill(mID, attacker);
        Mafioso* unit = AsUnit(source);
        if (unit != nullptr && unit->GetFamily() != nullptr)
        {
            // A unit under another character's control earns the kill for the controller's family,
            // if that has one.
            Mafioso* controller = unit->GetControllingCharacter();
            Family* credited = controller != nullptr && controller->GetFamily() != nullptr ? controller->GetFamily()
                                                                                            : unit->GetFamily();
            credited->AddKill();
            if (mContractMode != 0)
                Family::PayBounty(ContractFamily, unit->GetFamily(), this);
        }
        return true;
    }
    if (mActionKind == ACTION_NONE && AsUnit(source) != nullptr)
        StartChase(attacker, false);
    return false;
}

// Raises the wanted level of the family behind the noise and may start a chase. The kind and place
// of the noise are ignored; only its source counts.
void StreetCop::HearNoise(int, float, float, int source)
{
    if (mActionKind != ACTION_NONE || source < 0)
        return;
    Mafioso* unit = AsUnit(FromID(source));
    if (unit == nullptr)
        return;
    const ECharacterType type = unit->GetType();
    Family* family = unit->GetFamily();
    // This comes before the test for a running chase, so a cop already chasing with no action
    // under way still raises the level. Hoodlums and soldiers who aren't regular add nothing.
    if (type != HOODLUM && type != HOODLUMLEADER && family != nullptr &&
        (unit->GetMafiosoType() != Mafioso::kSoldier || unit->IsRegularSoldier()))
        family->AddWantedLevel(20);
    if (mChaseCharacterID != -1 || mChaseVehicleID != -1 || (mBodyguard && mWorkState == FOLLOWING))
        return;
    Soldier* soldier = unit->GetMafiosoType() == Mafioso::kSoldier ? dynamic_cast<Soldier*>(unit) : nullptr;
    // A driver is chased through the car, so the vehicle rules for range and passengers apply.
    if (soldier != nullptr && soldier->IsDriving())
        StartChase(soldier->GetVehicleID(), true);
    else
        StartChase(source, false);
}

// Works only on a cop with an action under way, whose orders it cancels; nothing here changes the
// cop's side. The converter earns half the cop's hit points, rounded down, so 75 gives 37.
bool StreetCop::TryConvert(int, int converter)
{
    if (mActionKind == ACTION_NONE)
        return false;
    CancelOrders(true);
    Character* source = FromID(converter);
    if (source != nullptr)
        source->AddCombatXP(static_cast<float>(GetHitPoints() / 2));
    gGameStatistics.AddSkillCount(converter);
    return true;
}

// Reports the loss to the station before the base class handles the death. A cop whose station was
// forgotten reports to nobody.
void StreetCop::OnDeath()
{
    PoliceStationBusiness* station = GetStation();
    if (station != nullptr)
        station->OnOfficerLost(mID);
    Character::OnDeath();
}

// Vehicle ids are not listed, so a car chase shows the chasing work state with a ChaseCharacterID
// of -1.
void StreetCop::GetDebugProperties(DebugPropertyList& list)
{
    Character::GetDebugProperties(list);
    auto yesNo = [](bool value) { return std::string(value ? "yes" : "no"); };
    list.emplace_back("{", "StreetCop");
    list.emplace_back("NextEnemyWatchStep", std::to_string(mNextEnemyWatchStep));
    list.emplace_back("NextJobCycleStep", std::to_string(mNextJobCycleStep));
    list.emplace_back("PoliceStationID", std::to_string(mPoliceStationID));
    list.emplace_back("WorkState", std::to_string(static_cast<int>(mWorkState)));
    list.emplace_back("BetweenJobs", yesNo(mBetweenJobs));
    list.emplace_back("JobCycle", yesNo(mJobCycle));
    list.emplace_back("ChaseCharacterID", std::to_string(mChaseCharacterID));
    list.emplace_back("TargetLastSeenPos", Point(mTargetLastSeenPos));
    list.emplace_back("RunHome", yesNo(mRunHome));
    list.emplace_back("FollowCopID", std::to_string(mFollowCopID));
    list.emplace_back("}", "StreetCop");
}
