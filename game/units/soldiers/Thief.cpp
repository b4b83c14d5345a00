/*
 * Runs three timed jobs on top of the plain soldier: breaking a closed door, emptying a safe and
 * stealing a free car. The query methods offer a job as a right-click command, HandleCommand
 * stores its target and first state, and Think advances it one step at a time until it ends or its
 * target stops qualifying. An order cancels all three jobs before it starts one, so they never run
 * side by side. Door and safe rest at state 0 or -1, but the car job rests only at -1, because 0
 * is its first step.
 */
#include "game/units/soldiers/Thief.h"

#include <string>

#include "game/characters/CharacterFunction.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/characters/abilities/Burglar.h"
#include "game/characters/abilities/PickPocketer.h"
#include "game/core/AmmoPools.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/core/UnitNotices.h"
#include "game/units/soldiers/SoldierRecord.h"

namespace
{
const int kSearchPavementAndRoad = 3;
const int kSearchAny = 16;
const float kArrival = 1.0f;
const float kReach = 1.0f;
const int kMessages = 3;
const char* const kRewardSample = "data/sound/fx/reward.wav";
const char* const kNothingSample = "data/sound/fx/logo_slam1.wav";

using SoldierRecord::BuildingAt;

bool IsWrecked(const Vehicle* vehicle)
{
    return vehicle->GetDamage() >= vehicle->GetDamageLimit();
}

// The English text is itself the lookup key, so rewording it here also changes which locale entry
// is found.
void Tell(const char* key, int value)
{
    LocaleTable& locale = LocaleTable::Get();
    UnitNotices::AddMessage(LocaleTable::Format(locale.GetText(key, kMessages), value));
}
} // namespace

// All three jobs start at -1, which Think treats as idle, so nothing runs before the first order.
Thief::Thief()
    : Soldier(THIEF), mBlowupDoorState(-1), mBlowupDoorBuilding(-1), mBlowupDoorStart(0),
      mBlowupDoorPos(0.0f, 0.0f), mStealFromSafeState(-1), mStealFromSafeStart(0), mStealFromSafeBuilding(-1),
      mStealVehicleState(-1), mStealVehicleUnlockTime(0), mStealVehicleID(-1)
{
    Type = THIEF;
    InitType();
    AttachFunction(new Burglar(this));
    AttachFunction(new PickPocketer(this));
}

// The target plays no part: the secondary attack flag alone picks the weapon, and without it the
// answer is 0.
int Thief::GetCurrentWeapon(Character*)
{
    return mSecondaryAttack ? kSecondaryWeapon : 0;
}

bool Thief::IsStealable(Vehicle* vehicle)
{
    return vehicle != nullptr && vehicle->GetKind() == Vehicle::KIND_DRIVABLE && OwnerOf(vehicle) == nullptr &&
           !IsWrecked(vehicle);
}

// Offers the door job first, then the safe job, and leaves anything else to Soldier. The command
// value is written before the door is tested, so it may already hold kBreakDoorCommand when
// Soldier is asked.
bool Thief::ClassQueryBusinessCommand(int kind, Business* business, int defaultCommand, int* command)
{
    Building* building = business != nullptr ? business->GetBuilding() : nullptr;
    if (building == nullptr)
        return false;
    if (defaultCommand == ORDER_DOOR || defaultCommand == ORDER_BREAK_DOOR)
    {
        *command = kBreakDoorCommand;
        if (business->IsDoorClosed())
        {
            // Without a map the element is null, which counts as not being inside, so the closed
            // door is still offered.
            const MapElement* element = gMap != nullptr ? gMap->GetElement(mPos) : nullptr;
            // Standing inside behind the very door, there is nothing to break.
            const bool insideThisDoor =
                element != nullptr && element->mBuilding == building && !building->IsOutsideDoor(mPos);
            if (!insideThisDoor)
                return true;
        }
    }
    // The safe is not offered where his own family owns the building or already draws protection
    // from it, nor in distilleries and residences.
    if (defaultCommand == ORDER_SAFE && building->GetOwner() != mpFamily && building->GetExtortioner() != mpFamily &&
        building->GetBuildingType() != EBuildingType::DISTILLERY &&
        business->GetBusinessKind() != EBusinessKind::RESIDENTIAL)
    {
        *command = kStealSafeCommand;
        return true;
    }
    return Soldier::ClassQueryBusinessCommand(kind, business, defaultCommand, command);
}

bool Thief::ClassQueryVehicleCommand(Vehicle* vehicle, int defaultCommand, int* command)
{
    if (defaultCommand == ORDER_VEHICLE && IsStealable(vehicle))
    {
        *command = kStealVehicleCommand;
        return true;
    }
    return Soldier::ClassQueryVehicleCommand(vehicle, defaultCommand, command);
}

// Reads the opcode and mode word, drops whatever job was running, then starts the new one or
// passes the order to Soldier. The reset comes before the opcode is looked at, so an order meant
// for Soldier also ends a theft.
bool Thief::HandleCommand(Command& command)
{
    DataPacker& payload = command.mPayload;
    const int opcode = payload.ReadInt();
    const int mode = payload.ReadInt();
    // A short order is refused alike on every machine.
    if (payload.HasFailed())
        return false;
    mbRunWhileExecutingCommand = (mode & 1) != 0;
    mBlowupDoorState = 0;
    mStealFromSafeState = 0;
    // The car job is reset to -1 and not to 0, since 0 would send him off to the old car again.
    if (mStealVehicleState != -1)
    {
        mStealVehicleState = -1;
        // The lock picking shown ends with the theft.
        if (NextState == ECharacterState::PICKING_LOCK || State == ECharacterState::PICKING_LOCK)
            NextState = ECharacterState::IDLING;
    }
    if (opcode == ORDER_BREAK_DOOR || opcode == ORDER_DOOR || opcode == ORDER_SAFE || opcode == ORDER_VEHICLE)
    {
        const int index = payload.ReadInt();
        // Safe and door orders are accepted on the index alone; whether the building still
        // qualifies is checked in every step of the job. A car is tested here already, and one
        // that fails goes on to Soldier as an ordinary vehicle order.
        if (!payload.HasFailed() && opcode == ORDER_SAFE)
        {
            mStealFromSafeBuilding = index;
            mStealFromSafeState = 1;
            return true;
        }
        if (!payload.HasFailed() && opcode == ORDER_VEHICLE)
        {
            if (IsStealable(VehicleAt(index)))
            {
                mStealVehicleID = index;
                mStealVehicleState = 0;
                return true;
            }
        }
        else if (!payload.HasFailed())
        {
            mBlowupDoorBuilding = index;
            mBlowupDoorState = 1;
            return true;
        }
    }
    // The opcode, the mode and perhaps an index have been read by now, so the payload goes back to
    // its start for Soldier to read it whole.
    payload.Rewind();
    return Soldier::HandleCommand(command);
}

// The jobs run before the soldier's own step, so a walk or a NextState they set is in place when
// Soldier::Think runs.
void Thief::Think()
{
    if (mStealFromSafeState != 0 && mStealFromSafeState != -1)
        UpdateSafe();
    if (mBlowupDoorState != 0 && mBlowupDoorState != -1)
        UpdateDoor();
    if (mStealVehicleState != -1)
        UpdateVehicle();
    Soldier::Think();
}

// State 1 starts the walk to the building's spot, state 2 waits for arrival, and state 3 waits out
// kSafeTime and takes the loot. The building is looked up again in each step, and without an owner
// there is no stock to take from, so the job ends.
void Thief::UpdateSafe()
{
    Building* building = BuildingAt(mStealFromSafeBuilding);
    if (building == nullptr || building->GetBusiness() == nullptr || building->GetFloorPlan() == nullptr ||
        building->GetOwner() == nullptr)
    {
        mStealFromSafeBuilding = -1;
        mStealFromSafeState = 0;
        return;
    }
    const int now = gGameTime.GetTime();
    switch (mStealFromSafeState)
    {
    case 1:
    {
        VX::Vec2f spot;
        building->GetSpot(spot, false);
        if (!MoveTo(spot.x, spot.y, mbRunWhileExecutingCommand, false, kSearchPavementAndRoad, kArrival, false))
        {
            mStealFromSafeState = 0;
            break;
        }
        mStealFromSafeState = 2;
        break;
    }
    case 2:
    {
        // Having stopped is not the same as having arrived: if he halted short of the target, the
        // job is given up.
        if (!mLocomotion->IsStopped())
            break;
        if (!mLocomotion->IsAtTarget())
        {
            mStealFromSafeState = 0;
            break;
        }
        VX::Vec2f spot;
        building->GetSpot(spot, false);
        FaceTowards(spot.x - mPos.x, spot.y - mPos.y, false);
        mStealFromSafeStart = now;
        NextState = ECharacterState::STEALING;
        mStealFromSafeState = 3;
        break;
    }
    default:
        // The wait must be longer than kSafeTime, not equal to it. Begun at 20000, the job still
        // waits at 35000 and takes the loot in the first step after that. The owner is read at
        // that moment, not when the order was given.
        if (now - mStealFromSafeStart <= kSafeTime)
            break;
        EmptySafe(building->GetOwner());
        mStealFromSafeState = 0;
        NextState = ECharacterState::IDLING;
        break;
    }
}

// Moves a level-dependent percentage of the owner's liquor and of each ammunition pool to the
// thief's family. Each amount is rounded down by itself: at 25 percent, 130 liquor gives 32, and a
// pool of 3 gives nothing. Without a family of his own the goods still leave the owner and go to
// nobody.
void Thief::EmptySafe(Family* owner)
{
    const int percentage = GetProperties()->GetStealPercentage(mLevel);
    const float share = static_cast<float>(percentage) * 0.01f;
    const int liquor = static_cast<int>(static_cast<float>(owner->GetResourceAmount(kLiquor)) * share);
    owner->mResources.Take(kLiquor, liquor);
    if (mpFamily != nullptr)
        mpFamily->mResources.Add(kLiquor, liquor);
    int ammunition = 0;
    for (int pool = 0; pool < AmmoPools::kPoolCount; ++pool)
    {
        const int n = static_cast<int>(static_cast<float>(owner->mAmmoPools.Get(pool)) * share);
        ammunition += n;
        owner->mAmmoPools.Take(pool, n);
        if (mpFamily != nullptr)
            mpFamily->mAmmoPools.Add(pool, n);
    }
    // The stocks have moved by now; only the messages and sounds depend on whose machine this is,
    // so this return must stay below the transfers.
    if (mpFamily == nullptr || !mpFamily->IsLocalFamily())
        return;
    if (liquor == 0 && ammunition == 0)
    {
        UnitNotices::AddMessage(LocaleTable::Get().GetText("Nothing to steal!!", kMessages));
        UnitNotices::PlaySample(kNothingSample);
        return;
    }
    // Ammunition alone gets a full sentence of its own. With liquor in the haul the liquor is told
    // first, 32 units as 3, and any ammunition follows as a second message.
    if (liquor == 0)
    {
        Tell("You stole a total of %d ammunition", ammunition);
    }
    else
    {
        // The stock counts in tenths of a barrel; the player hears of barrels.
        Tell("You stole %d liquer", liquor / 10);
        if (ammunition > 0)
            Tell("and a total of %d ammunition", ammunition);
    }
    UnitNotices::PlaySample(kRewardSample);
}

// Follows the same pattern as the safe job: walk, wait for arrival, work, finish. A door that is
// no longer closed, whoever opened it, ends the job at the next step.
void Thief::UpdateDoor()
{
    Building* building = BuildingAt(mBlowupDoorBuilding);
    Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    if (business == nullptr || !business->IsDoorClosed() || building->GetFloorPlan() == nullptr)
    {
        mBlowupDoorBuilding = -1;
        mBlowupDoorState = 0;
        return;
    }
    const int now = gGameTime.GetTime();
    switch (mBlowupDoorState)
    {
    case 1:
    {
        VX::Vec2f first, second;
        // The segment gives the two ends of the door, and he walks to the second one.
        building->GetDoorSegment(first, second);
        if (!MoveTo(second.x, second.y, mbRunWhileExecutingCommand, false, kSearchPavementAndRoad, kArrival, false))
        {
            mBlowupDoorBuilding = -1;
            mBlowupDoorState = 0;
            break;
        }
        mBlowupDoorPos = second;
        mForceMoveTo = true;
        mBlowupDoorState = 2;
        break;
    }
    case 2:
        if (!mLocomotion->IsStopped())
            break;
        if (!mLocomotion->IsAtTarget())
        {
            mBlowupDoorState = 0;
            break;
        }
        mBlowupDoorStart = now;
        NextState = ECharacterState::PICKING_LOCK;
        mBlowupDoorState = 3;
        break;
    default:
        // The lock picking lasts until more time has passed than the visual's cycle time, so the
        // length of the job follows the animation and not a constant.
        if (now - mBlowupDoorStart <= mVisual.GetCycleTime())
            break;
        PlaySpeech(kSpeechDoorOpen, -1);
        business->DestroyDoor();
        mBlowupDoorBuilding = -1;
        mBlowupDoorState = 0;
        NextState = ECharacterState::IDLING;
        break;
    }
}

// State 0 walks to the car, 1 waits until he stops, 2 sets the unlock time and 3 picks the lock.
// Ownership and damage are checked before each step, so a car that another family gets first, or
// that is wrecked meanwhile, ends the theft.
void Thief::UpdateVehicle()
{
    Vehicle* vehicle = VehicleAt(mStealVehicleID);
    if (vehicle == nullptr || vehicle->GetKind() != Vehicle::KIND_DRIVABLE)
    {
        mStealVehicleState = -1;
        return;
    }
    Family* owner = OwnerOf(vehicle);
    if (IsWrecked(vehicle) || (owner != nullptr && owner != mpFamily))
    {
        mStealVehicleState = -1;
        NextState = ECharacterState::IDLING;
        return;
    }
    // Other families were ruled out above. A car that already belongs to his own family needs no
    // picking, so he just gets in.
    if (owner == mpFamily)
    {
        mStealVehicleState = -1;
        if (!EnterVehicle(mStealVehicleID))
            NextState = ECharacterState::IDLING;
        return;
    }
    const int now = gGameTime.GetTime();
    const VX::Vec2f car = vehicle->GetPosition();
    VX::Vec2f entry;
    switch (mStealVehicleState)
    {
    case 0:
        if (!vehicle->GetExitPosition(mPos, entry))
        {
            mStealVehicleState = -1;
            break;
        }
        MoveTo(entry.x, entry.y, mbRunWhileExecutingCommand, false, kSearchAny, kArrival, false);
        mStealVehicleState = 1;
        break;
    case 1:
        // This only waits for the walk to end, wherever that is; the distance check in the last
        // state decides whether he is close enough.
        if (mLocomotion->IsStopped())
            mStealVehicleState = 2;
        break;
    case 2:
        // The cast is valid because other kinds of vehicle were turned away at the top. Coming
        // back through state 0 sets a new time: with a steal time of 8000, a start at 50000 opens
        // the car at 58000, but a second start at 57000 opens it only at 65000.
        mStealVehicleUnlockTime = now + static_cast<DrivableVehicle*>(vehicle)->GetStealTime();
        mStealVehicleState = 3;
        FaceTowards(car.x - mPos.x, car.y - mPos.y, false);
        break;
    default:
        if (!vehicle->GetExitPosition(mPos, entry))
        {
            mStealVehicleState = -1;
            NextState = ECharacterState::IDLING;
            break;
        }
        if (entry.Dist(mPos) > kReach)
        {
            // Walked off or pushed away: back to the car first.
            mStealVehicleState = 0;
            break;
        }
        FaceTowards(car.x - mPos.x, car.y - mPos.y, false);
        // The pose is asked for again in each step at the car, up to and including the one in
        // which the lock gives way.
        NextState = ECharacterState::PICKING_LOCK;
        if (now >= mStealVehicleUnlockTime)
        {
            vehicle->SetFamily(mpFamily);
            EnterVehicle(mStealVehicleID);
            mStealVehicleState = -1;
        }
        break;
    }
}

void Thief::GetDebugProperties(DebugPropertyList& list)
{
    Soldier::GetDebugProperties(list);
    auto point = [](const VX::Vec2f& p) { return std::to_string(p.x) + ", " + std::to_string(p.y); };
    list.emplace_back("{", "Thief");
    list.emplace_back("BlowupDoorState", std::to_string(mBlowupDoorState));
    list.emplace_back("BlowupDoorStart", std::to_string(mBlowupDoorStart));
    list.emplace_back("BlowupDoorPos", point(mBlowupDoorPos));
    list.emplace_back("StealFromSafeState", std::to_string(mStealFromSafeState));
    list.emplace_back("StealFromSafeStart", std::to_string(mStealFromSafeStart));
    list.emplace_back("StealFromSafeBuilding", std::to_string(mStealFromSafeBuilding));
    list.emplace_back("StealVehicleState", std::to_string(mStealVehicleState));
    list.emplace_back("StealVehicleID", std::to_string(mStealVehicleID));
    // The loot comes from the front of the function list alone, and an empty list shows 0.
    const int loot = mFunctions.empty() ? 0 : mFunctions.front()->GetLoot();
    list.emplace_back("Money", std::to_string(loot));
    list.emplace_back("}", "Thief");
}

