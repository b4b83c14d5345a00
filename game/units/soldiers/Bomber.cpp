/*
 * Runs three jobs as small step machines: planting a time bomb at a building's entrance, disarming
 * a planted one and setting a charge at a closed door. HandleCommand decodes an order, cancels the
 * job under way and arms a machine; Think then moves each armed machine on by at most one step
 * before the soldier's own think. Walks and waits span many thinks, so the disarming and door
 * machines look their target up again by index every time. The two query methods choose the
 * command offered for a business or an item.
 */
#include "game/units/soldiers/Bomber.h"

#include <string>

#include "engine/core/IniFile.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/objects/DoorBomb.h"
#include "game/objects/Dynamic.h"
#include "game/objects/Item.h"
#include "game/objects/TimeBomb.h"
#include "game/objects/TimeBombItem.h"
#include "game/units/soldiers/SoldierRecord.h"

namespace
{
const int kSearchPavementAndRoad = 3;
const float kArrival = 1.0f;
const int kSecondaryWeapon = 1;
const float kBombFuse = 10.0f;
// The step aside after planting: this far along x, to either side along y.
const float kStepAsideX = 20.0f;
const float kStepAsideSpread = 40.0f;
const float kDoorChargeHeight = 1.0f;
const float kRunOffScale = 1.5f;
// Indexed by level, so a higher level works faster; the getters clamp, so level 5 takes the last
// entry, 1000.
const int kDefaultTimes[Bomber::kLevels] = {5000, 3000, 1000};

using SoldierRecord::BuildingAt;
using SoldierRecord::ItemAt;

// A building a bomb or a charge can be aimed at: one of the world's, with a floor.
Building* TargetBuilding(int index)
{
    Building* building = BuildingAt(index);
    return building != nullptr && building->GetFloorPlan() != nullptr ? building : nullptr;
}

// Gives 0 where there is no map, element or tile. The flat point's y becomes the z of the 3D
// position, since height is the 3D y.
float GroundHeightAt(const VX::Vec2f& point)
{
    if (gMap == nullptr)
        return 0.0f;
    const MapElement* element = gMap->GetElement(point);
    if (element == nullptr || element->mTile == nullptr)
        return 0.0f;
    return element->mTile->GetHeightAt(VX::Vec3f(point.x, 0.0f, point.y));
}
} // namespace

Bomber::Bomber()
    : Soldier(BOMBER), mPlacedBomb(nullptr), mBombPos(0.0f, 0.0f), mPlacingBomb(false), mPlaceBombState(0),
      mPlaceBombStart(0), mDisarmItemIndex(0), mDisarmItem(nullptr), mDisarmingBomb(false), mDisarmState(0),
      mDisarmStart(0), mDoorChargeState(0), mDoorChargeBuilding(-1), mDoorChargeStart(0), mDoorChargePos(0.0f, 0.0f)
{
    // Type has to be set before InitType, which sets the unit up by it.
    Type = BOMBER;
    InitType();
    // One key for every level: a file that sets it gives all levels its value.
    VX::IniFile* ini = gCharacterProperties[BOMBER].mIniFile;
    // Without a properties file, levels 0, 1 and 2 get 5000, 3000 and 1000.
    for (int level = 0; level < kLevels; ++level)
    {
        mPlaceBombTime[level] =
            ini != nullptr ? ini->GetIntValue("Specials", "PlaceBombTime", kDefaultTimes[level]) : kDefaultTimes[level];
        mDisarmBombTime[level] =
            ini != nullptr ? ini->GetIntValue("Specials", "DisarmBombTime", kDefaultTimes[level]) : kDefaultTimes[level];
    }
}

// Outside the secondary attack this calls Character's version by name, not Soldier's.
int Bomber::GetCurrentWeapon(Character* target)
{
    return mSecondaryAttack ? kSecondaryWeapon : Character::GetCurrentWeapon(target);
}

bool Bomber::ClassQueryBusinessCommand(int kind, Business* business, int defaultCommand, int* command)
{
    Building* building = business != nullptr ? business->GetBuilding() : nullptr;
    if (building != nullptr)
    {
        // The time bomb is offered only if the family can pay for it now. UpdatePlacing checks the
        // pool again, because the ammunition may be spent before the bomber gets there.
        if ((defaultCommand == ORDER_FORTIFY || defaultCommand == ORDER_WORK || defaultCommand == ORDER_TIME_BOMB) &&
            building->GetOwner() != mpFamily && mpFamily != nullptr && mpFamily->mAmmoPools.Has(kBombPool, kBombCost))
        {
            *command = kTimeBombCommand;
            return true;
        }
        // The command is written before the door is checked, so the return value, not the command,
        // tells whether a charge is possible.
        if (defaultCommand == ORDER_BREAK_DOOR || defaultCommand == ORDER_DOOR_CHARGE)
        {
            *command = kDoorChargeCommand;
            return business->IsDoorClosed();
        }
    }
    return Soldier::ClassQueryBusinessCommand(kind, business, defaultCommand, command);
}

bool Bomber::ClassQueryItemCommand(Item* item, int defaultCommand, int* command)
{
    if (item != nullptr && (defaultCommand == ORDER_ITEM || defaultCommand == ORDER_DISARM))
    {
        *command = kDisarmCommand;
        // An item of another kind ends the query with false here, without asking Soldier.
        return item->mKind == TIMEBOMB;
    }
    return Soldier::ClassQueryItemCommand(item, defaultCommand, command);
}

// Reads opcode, mode and then one index, in that order. Orders taken over here return true; the
// rest go to Soldier. A payload too short for the first two values is refused before any running
// job is touched.
bool Bomber::HandleCommand(Command& command)
{
    DataPacker& payload = command.mPayload;
    const int opcode = payload.ReadInt();
    const int mode = payload.ReadInt();
    // A short order is refused alike on every machine.
    if (payload.HasFailed())
        return false;
    // Bit 0 of the mode means run: mode 3 runs, mode 2 walks. The machines use the flag for their
    // later walks, so it outlives this call.
    mbRunWhileExecutingCommand = (mode & 1) != 0;
    // Clearing the flags is enough to stop planting and disarming, as Think tests them first;
    // their step counters are set back to 0 when a new job is armed.
    mPlacingBomb = false;
    mDisarmingBomb = false;
    mPlaceBombStart = 0;
    mDisarmStart = 0;
    mDoorChargeState = 0;
    if (WorkBusiness != nullptr)
        LeaveWorkPlace();
    mInformerID = -1;

    if (opcode == ORDER_FORTIFY || opcode == ORDER_WORK || opcode == ORDER_TIME_BOMB)
    {
        const int index = payload.ReadInt();
        // A building that is none of the world's, or has no floor, is no
        // target: the order is the soldier's.
        Building* building = payload.HasFailed() ? nullptr : TargetBuilding(index);
        // Only a building of another owner gets the time bomb; an invalid index leaves the
        // building null and falls through to Soldier.
        if (building != nullptr && building->GetOwner() != mpFamily)
        {
            const BuildingFloorPlan* plan = building->GetFloorPlan();
            const FloorPlace& entrance = plan->GetEntrance();
            const Map* local = plan->GetLocalMap();
            // The entrance is a tile of the building's own map: it becomes a local position first,
            // then a world position. Without a local map the building's local origin is used.
            const VX::Vec2f cell = local != nullptr ? local->TilePos2DonCoords(VX::Vec2i(entrance.mX, entrance.mY), true)
                                                    : VX::Vec2f(0.0f, 0.0f);
            plan->LocalToWorld(mBombPos, cell);
            mPlaceBombState = 0;
            mPlacingBomb = true;
            mStatus = kStatusPlacing;
            return true;
        }
        if (building != nullptr)
        {
            // On the family's own building the charge goes to its door beside
            // whatever the soldier makes of the order.
            mDoorChargeBuilding = index;
            mDoorChargeState = 1;
        }
    }
    else if (opcode == ORDER_ITEM || opcode == ORDER_DISARM)
    {
        const int index = payload.ReadInt();
        Item* item = payload.HasFailed() ? nullptr : ItemAt(index);
        if (item != nullptr && item->mKind == TIMEBOMB)
        {
            // Both the slot index and the pointer are kept, so that UpdateDisarming can notice
            // when the slot holds a different item.
            mDisarmItemIndex = index;
            mDisarmItem = item;
            mDisarmingBomb = true;
            mDisarmState = 0;
            return true;
        }
    }
    else if (opcode == ORDER_DOOR_CHARGE || opcode == ORDER_BREAK_DOOR)
    {
        const int index = payload.ReadInt();
        if (!payload.HasFailed())
        {
            // The building is not looked up here. UpdateDoorCharge does so on the next think and
            // drops the job if there is no business or closed door.
            mDoorChargeBuilding = index;
            mDoorChargeState = 1;
            return true;
        }
    }
    // Soldier reads the opcode and mode itself, so the payload must start from the beginning
    // again.
    payload.Rewind();
    return Soldier::HandleCommand(command);
}

// The machines run before Soldier::Think, so a walk or NextState they set is in place when the
// base class takes its turn.
void Bomber::Think()
{
    if (mPlacingBomb && GetHitPoints() > 0)
        UpdatePlacing();
    if (mDisarmingBomb && GetHitPoints() > 0)
        UpdateDisarming();
    if (mDoorChargeState != 0)
        UpdateDoorCharge();
    Soldier::Think();
}

// Steps: 0 starts the walk, 1 waits for arrival, 2 waits out the planting time and places the
// bomb, 3 ends the job.
void Bomber::UpdatePlacing()
{
    const int now = gGameTime.GetTime();
    switch (mPlaceBombState)
    {
    case 0:
        MoveTo(mBombPos.x, mBombPos.y, mbRunWhileExecutingCommand, false, kSearchPavementAndRoad, kArrival, false);
        mPlaceBombState = 1;
        break;
    case 1:
        // Standing still is not enough; the bomber must also be idling before the planting pose is
        // requested.
        if (!mLocomotion->IsStopped() || State != ECharacterState::IDLING)
            break;
        if (!mLocomotion->IsAtTarget())
        {
            // The place cannot be reached.
            mPlacingBomb = false;
            break;
        }
        mPlaceBombState = 2;
        mPlaceBombStart = now;
        NextState = ECharacterState::PLACING_BOMB;
        break;
    case 2:
    {
        // The wait must be exceeded, not just met: started at 10000 with a time of 3000, the bomb
        // comes on the first think after 13000.
        if (now - mPlaceBombStart <= GetPlaceBombTime(mLevel))
            break;
        if (mpFamily != nullptr && mpFamily->mAmmoPools.Has(kBombPool, kBombCost))
        {
            mpFamily->mAmmoPools.Take(kBombPool, kBombCost);
            mPlacedBomb = new TimeBomb(this, mBombPos, kBombFuse);
            if (g_pWorld != nullptr)
                g_pWorld->AddDeterministicDynamic(mPlacedBomb);
        }
        // Bomb or not, the bomber steps aside to one side or the other.
        const int side = static_cast<int>(gRandomCharacters.NextInt() & 1u);
        MoveTo(mBombPos.x + kStepAsideX, mBombPos.y + (static_cast<float>(side) - 0.5f) * kStepAsideSpread, true, true,
               kSearchPavementAndRoad, kArrival, false);
        mPlaceBombState = 3;
        break;
    }
    // Ends the job on the think after the step aside was ordered, without waiting for that walk to
    // finish.
    default:
        mPlacingBomb = false;
        mPlaceBombStart = 0;
        mStatus = kStatusIdling;
        break;
    }
}

// Same steps as UpdatePlacing, but the target is checked on every think, because the bomb may
// vanish while the bomber walks or works.
void Bomber::UpdateDisarming()
{
    Item* item = ItemAt(mDisarmItemIndex);
    // Gone off, picked up, or the slot taken by something else.
    if (item == nullptr || item != mDisarmItem)
    {
        mDisarmingBomb = false;
        return;
    }
    const int now = gGameTime.GetTime();
    switch (mDisarmState)
    {
    case 0:
        // Items have 3D positions, so the ground plane is x and z.
        MoveTo(item->mPosition.x, item->mPosition.z, mbRunWhileExecutingCommand, false, kSearchPavementAndRoad,
               kArrival, false);
        mDisarmState = 1;
        break;
    case 1:
        if (!mLocomotion->IsStopped() || State != ECharacterState::IDLING)
            break;
        if (!mLocomotion->IsAtTarget())
        {
            mDisarmingBomb = false;
            mStatus = kStatusIdling;
            break;
        }
        mDisarmStart = now;
        mDisarmState = 2;
        break;
    case 2:
        if (now - mDisarmStart <= GetDisarmBombTime(mLevel))
            break;
        // The kind is what makes the cast to TimeBombItem valid.
        if (item->mKind == TIMEBOMB)
            static_cast<TimeBombItem*>(item)->FinishBomb();
        mDisarmState = 3;
        break;
    default:
        mDisarmingBomb = false;
        mDisarmStart = 0;
        mStatus = kStatusIdling;
        break;
    }
}

// Also used after success; state 0 is what keeps Think from calling UpdateDoorCharge.
void Bomber::ResetDoorCharge()
{
    mDoorChargeBuilding = -1;
    mDoorChargeState = 0;
}

// Steps: 1 starts the walk to the door, 2 waits for arrival, 3 waits for the animation and sets
// the charge.
void Bomber::UpdateDoorCharge()
{
    Building* building = BuildingAt(mDoorChargeBuilding);
    Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    // Checked on every think, so a door opened by anyone in the meantime cancels the charge.
    if (business == nullptr || !business->IsDoorClosed() || building->GetFloorPlan() == nullptr)
    {
        ResetDoorCharge();
        return;
    }
    const int now = gGameTime.GetTime();
    switch (mDoorChargeState)
    {
    case 1:
    {
        VX::Vec2f first, second;
        building->GetDoorSegment(first, second);
        // The second end of the door segment is the spot to stand on; a refused walk drops the job
        // at once.
        if (!MoveTo(second.x, second.y, mbRunWhileExecutingCommand, false, kSearchPavementAndRoad, kArrival, false))
        {
            ResetDoorCharge();
            break;
        }
        mDoorChargePos = second;
        mDoorChargeState = 2;
        mForceMoveTo = true;
        break;
    }
    case 2:
        if (!mLocomotion->IsStopped())
            break;
        if (!mLocomotion->IsAtTarget())
        {
            ResetDoorCharge();
            break;
        }
        mDoorChargeStart = now;
        NextState = ECharacterState::PLACING_BOMB;
        mDoorChargeState = 3;
        break;
    default:
    {
        // The charge appears only once a full animation cycle has passed, by the visual's own
        // cycle time rather than a level table.
        if (now - mDoorChargeStart <= mVisual.GetCycleTime())
            break;
        const float height = GroundHeightAt(mDoorChargePos) + kDoorChargeHeight;
        DoorBomb* charge = new DoorBomb(mDoorChargePos.x, height, mDoorChargePos.y, building, this);
        // The world takes the charge over; without one it is deleted here.
        if (g_pWorld != nullptr)
            g_pWorld->AddDeterministicDynamic(charge);
        else
            delete charge;
        // Away from the door, out along the building's own axes.
        const BuildingFloorPlan* plan = building->GetFloorPlan();
        VX::Vec2f local, away;
        plan->WorldToLocal(local, mDoorChargePos);
        // Scaling in local coordinates moves the point away from the building's local origin: a
        // door at local (4, 2) gives (6, 3), which is then turned back into world coordinates.
        plan->LocalToWorld(away, local * kRunOffScale);
        MoveTo(away.x, away.y, true, false, kSearchPavementAndRoad, kArrival, false);
        ResetDoorCharge();
        break;
    }
    }
}

