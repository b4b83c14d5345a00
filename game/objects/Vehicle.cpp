/*
 * Runs the vehicles: seats, damage, repair, destruction, map cells and saving, with motion kept in
 * mPhysics and looks in mVisuals. UpdateAll drives each game step: PhysicsStep for all, then the
 * collisions between them, then MovementStep, which updates the cells and pushes characters. Seats
 * hold character ids, -1 when empty; even seats use the left door, odd ones the right. TakeDamage
 * starts the destruction that UpdateDestruction carries through to mRemoved. Activate must come
 * first, as it loads the seats and properties of the type.
 */
#include "game/core/LocalSeat.h"
#include "game/objects/Vehicle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/Archive.h"
#include "game/sim/ArchiveBlock.h"
#include "game/saveload/SavedRecords.h"
#include "game/core/CameraShake.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/core/FamilyAccess.h"
#include "game/sim/World.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/core/UnitNotices.h"

// Points at a vehicle it does not own; that vehicle's destructor clears it.
Vehicle* gSelectedVehicle = nullptr;

namespace
{
// Game milliseconds between repairs, each of at most kRepairStep points: 150 points of damage take
// ten of them.
const int kRepairInterval = 1000;
const int kRepairStep = 15;
const int kVehiclePartsResource = 6;
// The three spans of a destroyed vehicle, in game milliseconds: burning before the blast, lying as
// a wreck, and the last wait before it is removed.
const int kBurnTime = 10000;
const int kWreckRestTime = 20000;
const int kWreckFadeTime = 5000;
// What the explosion gives every soldier it puts down: nobody survives it.
const int kExplosionDamage = 100000;
// The cells are at most one tile apart along an edge of the outline.
const float kCellStep = 5.0f;

Character* CharacterByID(int id)
{
    // An empty seat's -1 fails the range test, so callers may pass a seat's content as it is. A
    // valid id can still give null when its place in the table is empty.
    if (id < 0 || static_cast<size_t>(id) >= gCharacterTable.size())
        return nullptr;
    return gCharacterTable[static_cast<size_t>(id)];
}

// Only soldiers ride in vehicles; anything else in a seat cannot be put down.
Character* SoldierInSeat(int id)
{
    Character* character = CharacterByID(id);
    return character != nullptr && character->IsSoldierKindUnit() ? character : nullptr;
}

// Bit g for control group g (0 to 9) of the local player that holds the vehicle.
int ControlGroupBits(int vehicleId)
{
    if (!LocalSeat::IsTaken())
        return 0;
    // Groups 1 and 3 give 2 + 8 = 10; Load takes the same bits apart again.
    std::vector<int> groups;
    LocalSeat::GetControlGroups(vehicleId, ControlGroup::VEHICLE, groups);
    int bits = 0;
    for (int group : groups)
        bits |= 1 << group;
    return bits;
}

int LocalSlot()
{
    return LocalSeat::GetFamilyIndex();
}
} // namespace

// The vehicle starts without seats; LoadProperties makes them and replaces the armour and spare
// part values set here.
Vehicle::Vehicle(EVehicleType type, int id)
    : mIterationStamp(-1), mId(id), mType(type), mVisuals(this), mSeatCursor(0), mPhysics(this),
      mDestructionState(0), mArmor(1.0f), mSpareParts(200.0f), mCollisionArmor(1.0f), mDamageLimit(1000), mDamage(0),
      mStateTime(0), mLastRepairTime(0), mRemoved(false)
{
}

Vehicle::~Vehicle()
{
    // The cells and the picker hold bare pointers to the vehicle, so each has to forget it before
    // it is gone.
    LeaveCells();
    if (gSelectedVehicle == this)
        gSelectedVehicle = nullptr;
    TilePicker::ForgetVehicle(this);
}

void Vehicle::UpdateVisuals()
{
    mVisuals.Update(&mPhysics, -1, false);
}

void Vehicle::PhysicsStep(float dt)
{
    // Destruction comes first, so a vehicle that explodes in this step is already launched when
    // the physics moves it.
    UpdateDestruction();
    UpdateRepair();
    mPhysics.Step(dt);
}

void Vehicle::MovementStep(float dt, bool force)
{
    // A forced step follows a change made outside the physics step. The outlines are renewed
    // before CoverCells, which reads the outer box.
    if (force)
        mPhysics.UpdateOutlines();
    if (force || mPhysics.HasMoved())
        CoverCells();

    // SetPos moves a character between cell lists, so the characters are
    // gathered before any of them is pushed.
    std::vector<Character*> underneath;
    for (auto& covered : mCoveredElements)
        for (Character* character : covered.second->mCharacters)
            underneath.push_back(character);
    for (Character* character : underneath)
        mPhysics.CollideCharacter(character);

    // The static collision is built around the vehicle's tile, so it is built anew only when that
    // tile changes or the step is forced.
    if (gMap != nullptr &&
        (force || gMap->GetTilePos(mPhysics.mPosition) != gMap->GetTilePos(mPhysics.mPreviousPosition)))
        mPhysics.BuildStaticCollision();

    mVisuals.Step(mPhysics.mEngineSpeed, dt);
}

void Vehicle::LeaveCells()
{
    // The cells belong to the map they were taken on; once that map is gone
    // (or another one loaded) there is nothing left to leave.
    if (gMap != nullptr && gMap == mCoveredMap)
        for (auto& covered : mCoveredElements)
            covered.second->RemoveVehicle(this);
    mCoveredElements.clear();
    mCoveredMap = nullptr;
}

void Vehicle::CoverCells()
{
    // Cells of another map must go before the comparison below: the same key on the new map would
    // otherwise pass for a cell already covered.
    if (gMap != mCoveredMap)
        LeaveCells();
    std::map<int, MapElement*> cells;
    if (gMap != nullptr)
    {
        auto add = [&cells](const VX::Vec2f& point) {
            MapElement* element = gMap->GetElement(point);
            if (element == nullptr)
                return;
            const VX::Vec2i tile = gMap->GetTilePos(point);
            // The key is the tile's number, row by row: on a map 100 wide, tile (7, 3) is 307.
            // Points that fall in the same tile share one entry.
            cells[tile.x + tile.y * gMap->GetWidth()] = element;
        };
        for (int i = 0; i < 4; ++i)
        {
            const VX::Vec2f& a = mPhysics.mOuterBox[i];
            const VX::Vec2f& b = mPhysics.mOuterBox[(i + 1) % 4];
            VX::Vec2f along(b.x - a.x, b.y - a.y);
            const float length = along.Len();
            add(a);
            if (length > 0.0f)
            {
                along = VX::Vec2f(along.x / length, along.y / length);
                // An edge of length 12 adds points at 0, 5 and 10; its far corner is added as the
                // start of the next edge.
                for (float d = kCellStep; length - d >= 0.0f; d += kCellStep)
                    add(VX::Vec2f(a.x + along.x * d, a.y + along.y * d));
            }
        }
        // The centre is added as well, since the walk above keeps to the outline.
        add(mPhysics.mPosition);
    }
    // Only the difference is passed on: cells left behind drop the vehicle, new ones take it, and
    // those covered before and now are not touched.
    for (auto& covered : mCoveredElements)
        if (cells.count(covered.first) == 0)
            covered.second->RemoveVehicle(this);
    for (auto& cell : cells)
        if (mCoveredElements.count(cell.first) == 0)
            cell.second->AddVehicle(this);
    mCoveredElements.swap(cells);
    mCoveredMap = gMap;
}

// Empty here. LoadProperties calls it while the file is open, after the shared values and before
// the visuals and the physics.
void Vehicle::LoadTypeProperties(VX::IniFile*) {}

// Empty here. AddPassenger calls it once the id is in its seat, and not for a character who was
// already seated.
void Vehicle::OnPassengerAdded(int) {}

// Cuts the mass to a fifth of what it is now, so a second call would cut it again, to a
// twenty-fifth.
void Vehicle::Deactivate()
{
    mPhysics.mMass *= 0.2f;
}

bool Vehicle::DispatchCommand(Command&)
{
    return false;
}

// Ignores the family here; Load calls it when a drivable vehicle's saved owner is found.
void Vehicle::SetFamily(Family*) {}

void Vehicle::Activate()
{
    // The properties come first, because the forced step takes outlines and cells from the physics
    // they fill.
    LoadProperties();
    MovementStep(0.0f, true);
}

void Vehicle::LoadProperties()
{
    std::string name = GetVehicleTypeName(mType);
    // The name is put in capitals to form the file name. The unsigned char matters, since toupper
    // is not defined for negative values other than EOF.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    VX::IniFile* file = VX::IniFile::Open("data/text/vehicleproperties/" + name + ".ini", false);
    // A negative count becomes no seats. Assigning also empties seats that were taken, so this
    // belongs before anyone boards.
    mSeats.assign(static_cast<size_t>(std::max(0, file->GetIntValue("GameLogic", "CharacterSpots", 0))), -1);
    // The file's x is mirrored for both doors: 1.2 there becomes -1.2 in the vehicle's own frame.
    mLeftDoor = VX::Vec2f(-file->GetFloatValue("GameLogic", "LeftDoorPosX", 0.0f),
                          file->GetFloatValue("GameLogic", "LeftDoorPosY", 0.0f));
    mRightDoor = VX::Vec2f(-file->GetFloatValue("GameLogic", "RightDoorPosX", 0.0f),
                           file->GetFloatValue("GameLogic", "RightDoorPosY", 0.0f));
    mArmor = file->GetFloatValue("GameLogic", "Armor", 1.0f);
    mCollisionArmor = file->GetFloatValue("GameLogic", "CollisionArmor", 1.0f);
    mSpareParts = file->GetFloatValue("GameLogic", "NumVehicleSpareParts", 200.0f);
    LoadTypeProperties(file);
    mVisuals.LoadProperties(mType);
    mPhysics.LoadProperties(file);
    VX::IniFile::Close(file);
    // Comes from the visuals, so it has to wait until they and the physics are loaded.
    mPhysics.mWheelBase = mVisuals.GetWheelBase();
}

void Vehicle::SetPosition(const VX::Vec2f& position)
{
    mPhysics.SetPosition(position.x, position.y);
    // Forced, because a vehicle set down elsewhere needs its new cells and static collision at
    // once.
    MovementStep(0.0f, true);
}

void Vehicle::SetHeading(float heading)
{
    // This alone does not take the covered cells anew, as SetPosition does.
    mPhysics.SetHeading(heading);
}

void Vehicle::Reset()
{
    mPhysics.Reset();
    mVisuals.Clear();
    // Drops the seats without putting anyone down. The seats and the type's armour values come
    // back through LoadProperties.
    mSeats.clear();
    mSeatCursor = 0;
    mDamageLimit = 1000;
    mDamage = 0;
    mArmor = 1.0f;
    mCollisionArmor = 1.0f;
    mSpareParts = 200.0f;
    mDestructionState = 0;
    mRoute = TrafficRoute();
}

const VX::Vec2f& Vehicle::GetPosition(VX::Vec2f& out) const
{
    out = mPhysics.mPosition;
    return out;
}

void Vehicle::GetVelocity(VX::Vec3f& out) const
{
    // Units per millisecond over the last step: 0.5 units in 50 ms give 0.01. The second ground
    // axis goes into out.y and out.z is not written; a step of no length leaves all of out as it
    // was, so the caller should set it beforehand.
    const float ms = static_cast<float>(gGameTime.GetStepLength());
    if (ms <= 0.0f)
        return;
    out.x = (mPhysics.mPosition.x - mPhysics.mPreviousPosition.x) / ms;
    out.y = (mPhysics.mPosition.y - mPhysics.mPreviousPosition.y) / ms;
}

bool Vehicle::HasFreeSeat() const
{
    return std::find(mSeats.begin(), mSeats.end(), -1) != mSeats.end();
}

bool Vehicle::HasPassengers() const
{
    return GetNumPassengers() > 0;
}

int Vehicle::GetNumPassengers() const
{
    int count = 0;
    for (int seat : mSeats)
        count += seat != -1 ? 1 : 0;
    return count;
}

int Vehicle::GetSeat(int seat) const
{
    // A seat number out of range gives the same -1 as an empty seat.
    return seat >= 0 && seat < GetNumSeats() ? mSeats[static_cast<size_t>(seat)] : -1;
}

int Vehicle::NextSeat()
{
    // The end is -2 because -1 is a valid answer, an empty seat. The cursor stays at the end;
    // Reset sets it back.
    if (mSeatCursor >= mSeats.size())
        return -2;
    return mSeats[mSeatCursor++];
}

bool Vehicle::AddPassenger(int characterId)
{
    // A character already seated counts as success and takes no second seat. Others get the lowest
    // free one.
    if (std::find(mSeats.begin(), mSeats.end(), characterId) != mSeats.end())
        return true;
    auto seat = std::find(mSeats.begin(), mSeats.end(), -1);
    if (seat == mSeats.end())
        return false;
    *seat = characterId;
    OnPassengerAdded(characterId);
    return true;
}

bool Vehicle::IsDoorUsable(const VX::Vec2f& door) const
{
    // Without a map, or with the door over no cell, nothing can block it.
    if (gMap == nullptr)
        return true;
    MapElement* element = gMap->GetElement(door);
    if (element == nullptr)
        return true;
    if (!gMap->IsAccesible(gMap->GetTilePos(door), AMS_PAVEMENT | AMS_ROAD))
        return false;
    // The list can include this vehicle itself, so a door point inside its own outer box is
    // refused too.
    for (const Vehicle* vehicle : element->mVehicles)
        if (vehicle->ContainsPoint(door.x, door.y))
            return false;
    return true;
}

void Vehicle::PutDown(Character* passenger, const VX::Vec2f& point)
{
    if (passenger != nullptr)
        passenger->LeaveVehicle(point);
}

bool Vehicle::RemovePassenger(int seat, bool selectCharacter)
{
    if (seat < 0 || seat >= GetNumSeats())
        return false;
    VX::Vec2f left;
    VX::Vec2f right;
    LocalToWorld(left, mLeftDoor);
    LocalToWorld(right, mRightDoor);
    // The seat's own side is tried first, then the other. With both blocked the passenger stays
    // seated and the call fails.
    VX::Vec2f door = seat % 2 == 0 ? left : right;
    if (!IsDoorUsable(door))
    {
        door = seat % 2 == 0 ? right : left;
        if (!IsDoorUsable(door))
            return false;
    }
    const int id = mSeats[static_cast<size_t>(seat)];
    // Looked up before the seat is emptied, so an empty seat or an id that is no soldier leaves
    // the seats unchanged.
    Character* soldier = SoldierInSeat(id);
    if (soldier == nullptr)
        return false;
    // The seat is freed before the soldier is told to leave, so the vehicle no longer counts him
    // aboard during that call.
    mSeats[static_cast<size_t>(seat)] = -1;
    PutDown(soldier, door);
    // Posts the event for the local player's own soldiers; the test for zero or more keeps two
    // negative indices from matching.
    if (selectCharacter && soldier->GetFamilyIndex() == LocalSlot() && soldier->GetFamilyIndex() >= 0)
    {
        StepEvent out;
        out.mKind = StepEvent::PASSENGER_PUT_DOWN;
        out.mEffectObjectId = mId;
        out.mValue = soldier->GetID();
        PostStepEvent(std::move(out));
    }
    return true;
}

bool Vehicle::ContainsPoint(float x, float y) const
{
    return mPhysics.IsInOuterBox(x, y);
}

bool Vehicle::IsInBody(float x, float y) const
{
    return mPhysics.IsInBodyBox(x, y);
}

VX::Vec2f Vehicle::GetNearerEnd(const VX::Vec2f& point) const
{
    // mBody holds the body's bounds, along x in 0 and 1 and across in 2 and 3: sides at -1 and 1
    // put the middle at 0. On a tie the front wins.
    const float middle = (mPhysics.mBody[2] + mPhysics.mBody[3]) * 0.5f;
    VX::Vec2f front;
    VX::Vec2f back;
    LocalToWorld(front, VX::Vec2f(mPhysics.mBody[1], middle));
    LocalToWorld(back, VX::Vec2f(mPhysics.mBody[0], middle));
    return point.DistSquared(front) <= point.DistSquared(back) ? front : back;
}

bool Vehicle::IsAtPassengerDoor(const VX::Vec2f& point) const
{
    // Seats on one side share a door, so one taken seat there is enough. Distances are compared
    // squared, against half the door's width squared.
    const float reach = kDoorWidth * 0.5f;
    for (size_t seat = 0; seat < mSeats.size(); ++seat)
    {
        if (mSeats[seat] == -1)
            continue;
        VX::Vec2f door;
        LocalToWorld(door, seat % 2 == 0 ? mLeftDoor : mRightDoor);
        if (point.DistSquared(door) <= reach * reach)
            return true;
    }
    return false;
}

void Vehicle::LocalToWorld(VX::Vec2f& out, const VX::Vec2f& local) const
{
    VX::Matrix frame;
    // The ground point's y travels through the matrix as z, at height 0. The local origin lands on
    // the vehicle's position.
    frame.Translate(mPhysics.mPosition.x, 0.0f, mPhysics.mPosition.y).RotateY(-mPhysics.mHeading);
    const VX::Vec3f world = frame.Transform(VX::Vec3f(local.x, 0.0f, local.y));
    out = VX::Vec2f(world.x, world.z);
}

void Vehicle::GetNearestDoor(VX::Vec2f& out, const VX::Vec2f& from) const
{
    VX::Vec2f left;
    VX::Vec2f right;
    LocalToWorld(left, mLeftDoor);
    LocalToWorld(right, mRightDoor);
    // On equal distances the right door is chosen. Whether it can be used is not asked here;
    // GetExitPosition does that.
    out = from.DistSquared(left) < from.DistSquared(right) ? left : right;
}

bool Vehicle::GetExitPosition(const VX::Vec2f& from, VX::Vec2f& out) const
{
    VX::Vec2f left;
    VX::Vec2f right;
    LocalToWorld(left, mLeftDoor);
    LocalToWorld(right, mRightDoor);
    // Orders the doors by distance and takes the first usable one. When neither is, out keeps its
    // old value.
    const bool leftFirst = from.DistSquared(left) < from.DistSquared(right);
    const VX::Vec2f doors[2] = {leftFirst ? left : right, leftFirst ? right : left};
    for (const VX::Vec2f& door : doors)
    {
        if (IsDoorUsable(door))
        {
            out = door;
            return true;
        }
    }
    return false;
}

void Vehicle::GetAimPoint(VX::Vec3f& out, const VX::Vec3f& from) const
{
    const VX::Vec3f centre(mPhysics.mPosition.x, 0.9f, mPhysics.mPosition.y);
    VX::Vec3f direction(centre.x - from.x, centre.y - from.y, centre.z - from.z);
    direction.Normalize();
    float t = 0.0f;
    if (mVisuals.IntersectRay(from, direction, t))
    {
        // Stops 0.1 short of the surface: a hit at 5 gives a point at 4.9. Very near hits, up to
        // 0.11, are left as they are, so the point does not fall on or behind the start.
        const float back = t > 0.11f ? t - 0.1f : t;
        out = VX::Vec3f(from.x + direction.x * back, from.y + direction.y * back, from.z + direction.z * back);
        return;
    }
    // A ray that misses the model still gets a target, the middle of the vehicle at height 0.9.
    out = centre;
}

int Vehicle::TakeDamage(int amount, bool collision)
{
    // Once destruction has begun nothing more is counted, so the blast cannot be started twice.
    if (mDestructionState != 0)
        return 0;
    float factor = 1.0f;
    Family* owner = GetKind() == KIND_DRIVABLE ? GetFamily() : nullptr;
    if (owner != nullptr)
    {
        factor = FamilyAccess::Get().GetArmorFactor(owner);
        // The minimap is marked for the local player's own vehicles, and not for collisions.
        if (!collision && FamilyAccess::Get().GetIndex(owner) == LocalSlot())
            UnitNotices::AddMinimapMarker(mPhysics.mPosition);
    }
    // The factors multiply and the result is cut to a whole number: 100 at armour 0.5 and factor 1
    // gives 50, while 1 at 0.5 gives 0.
    int damage = static_cast<int>(static_cast<float>(amount) * (collision ? mCollisionArmor : mArmor) * factor);
    if (mDamage + damage >= mDamageLimit)
    {
        // Damage never passes the limit, and the caller is told what was really added: at 980 of
        // 1000 a hit of 50 returns 20 and sets the vehicle burning.
        damage = mDamageLimit - mDamage;
        mDestructionState = 1;
    }
    mDamage += damage;
    return damage;
}

void Vehicle::UpdateRepair()
{
    const int now = gGameTime.GetTime();
    if (now - mLastRepairTime < kRepairInterval)
        return;
    // The clock moves on even when nothing is repaired, so a failed payment is tried again one
    // interval later.
    mLastRepairTime = now;
    // A vehicle at its limit is burning or wrecked and is not repaired.
    if (mDamage <= 0 || mDamage >= mDamageLimit)
        return;
    const int amount = std::min(mDamage, kRepairStep);
    // Rounded up, so a small repair still costs a part: the last 4 points at 200 spare parts come
    // to 0.8 and take 1.
    const int parts = static_cast<int>(VX::Ceil(static_cast<float>(amount) * mSpareParts * 0.001f));
    // A type that needs no spare parts is repaired free, even without an owner.
    if (parts <= 0)
    {
        mDamage -= amount;
        return;
    }
    Family* owner = GetKind() == KIND_DRIVABLE ? GetFamily() : nullptr;
    // The parts are taken from the owner's stock before the damage goes down; without an owner or
    // enough parts it stays.
    if (owner == nullptr || !FamilyAccess::Get().GetResources(owner).Take(kVehiclePartsResource, parts))
        return;
    mDamage -= amount;
}

void Vehicle::UpdateDestruction()
{
    const int now = gGameTime.GetTime();
    // State 0 is intact and falls to the default. From 1 on, each call moves at most one state
    // further, up to 6, where nothing more happens.
    switch (mDestructionState)
    {
    case 1:
        // The deadline is fixed once: set alight at 50000, the vehicle explodes in the first step
        // at or after 60000.
        mStateTime = now + kBurnTime;
        mDestructionState = 2;
        break;
    case 2:
        if (now >= mStateTime)
        {
            Explode();
            mDestructionState = 3;
        }
        break;
    case 3:
        // Waits for the flight started by Launch to reach state 2 before the wreck's time begins
        // to run.
        if (mPhysics.mFlightState == 2)
        {
            mStateTime = now + kWreckRestTime;
            mDestructionState = 4;
        }
        break;
    case 4:
        if (now > mStateTime)
        {
            mStateTime = now + kWreckFadeTime;
            mDestructionState = 5;
        }
        break;
    case 5:
        if (now > mStateTime)
        {
            // The cells must be left here, because UpdateAll passes over a removed vehicle and its
            // MovementStep would not do it.
            LeaveCells();
            mRemoved = true;
            mDestructionState = 6;
        }
        break;
    default:
        break;
    }
}

void Vehicle::Explode()
{
    // Goes through the seats by number, since RemovePassenger changes their content on the way.
    for (size_t seat = 0; seat < mSeats.size(); ++seat)
    {
        const int id = mSeats[seat];
        if (id == -1)
            continue;
        Character* soldier = SoldierInSeat(id);
        if (soldier != nullptr && !RemovePassenger(static_cast<int>(seat), false))
        {
            // Both doors blocked: the soldier is put down beside the car all the
            // same, so that no unit is left seated in a wreck that will vanish.
            mSeats[seat] = -1;
            VX::Vec2f door;
            LocalToWorld(door, seat % 2 == 0 ? mLeftDoor : mRightDoor);
            // Takes the accessible tile nearest to the seat's own door, of any kind, where the
            // normal way out asks for pavement or road.
            VX::Vec2i tile = gMap != nullptr ? gMap->GetNearestAccesible(gMap->GetTilePos(door), AMS_ANY)
                                             : VX::Vec2i(0, 0);
            PutDown(soldier, gMap != nullptr ? gMap->TilePos2DonCoords(tile, false) : door);
        }
        // The damage comes after the soldier is out, so he is hit on the ground and not as a
        // passenger.
        if (soldier != nullptr)
            soldier->AddDamage(kExplosionDamage);
        // Also clears an id that belonged to no soldier, so the wreck keeps nobody.
        mSeats[seat] = -1;
    }
    const MapElement* element = gMap != nullptr ? gMap->GetElement(mPhysics.mPosition) : nullptr;
    // The camera shakes only if the local player can see the cell of the blast.
    if (element != nullptr && element->IsVisibleTo(LocalSlot()))
        PostCameraShake(0.12f, 700);
    // The launch still works with the full mass; Deactivate cuts it afterwards.
    mPhysics.Launch();
    Deactivate();
}

namespace
{
// Bounds of a saved car's motion: speeds in units a second, the spin in
// radians a second, the height in units.
const float kMaxSavedSpeed = 200.0f;
const float kMaxSavedSpin = 50.0f;
const float kMaxSavedHeight = 100.0f;
} // namespace

int Vehicle::SaveBlockSize(uint32_t version)
{
    return SavedRecords::VehicleSection(version);
}

void Vehicle::Save(Archive& archive, uint32_t version) const
{
    // The block has a fixed size for the version, and SkipToEnd below moves past whatever the
    // record leaves of it.
    ArchiveBlock block(archive, SaveBlockSize(version));
    SavedRecords::Vehicle saved;
    saved.mDamage = mDamage;
    saved.mDamageLimit = mDamageLimit;
    if (GetKind() == KIND_DRIVABLE && GetFamily() != nullptr)
        saved.mOwner = FamilyAccess::Get().GetIndex(GetFamily());
    saved.mControlGroups = ControlGroupBits(mId);
    // The traffic route rides in what were spare bytes: its tag carries the
    // version. A car that has not started a route leaves them zero, as older
    // files have them, and comes back starting its route afresh.
    const bool routed = mRoute.mState != TrafficRoute::NEW || mRoute.mDir != 0 || mRoute.mNextDir != 0 ||
                        mRoute.mNextTile.x != 0 || mRoute.mNextTile.y != 0 || mRoute.mBlockedMs != 0;
    if (routed)
    {
        saved.mRouteTag = kRouteTag;
        // One byte each for state, heading and next heading. State 1, heading 3 and a dead end of
        // -1 pack to 1 + 768 + 16711680 = 16712449.
        saved.mRoutePacked = (mRoute.mState & 0xFF) | ((mRoute.mDir & 0xFF) << 8) | ((mRoute.mNextDir & 0xFF) << 16);
        saved.mRouteNextX = mRoute.mNextTile.x;
        saved.mRouteNextY = mRoute.mNextTile.y;
        saved.mRouteBlockedMs = mRoute.mBlockedMs;
    }
    saved.mEngineSpeed = mPhysics.mEngineSpeed;
    saved.mSteerAngle = mPhysics.mSteerAngle;
    saved.mVelocityX = mPhysics.mVelocity.x;
    saved.mVelocityZ = mPhysics.mVelocity.y;
    saved.mSpin = mPhysics.mAngularVelocity;
    saved.mHeight = mPhysics.mHeight;
    saved.mVerticalSpeed = mPhysics.mVerticalSpeed;
    saved.mStepDistance = mPhysics.mStepDistance;
    saved.mPreviousX = mPhysics.mPreviousPosition.x;
    saved.mPreviousZ = mPhysics.mPreviousPosition.y;
    saved.mPreviousHeading = mPhysics.mPreviousHeading;
    saved.mCollided = mPhysics.mCollided;
    SavedRecords::VehicleLayout().Write(archive, saved, version);
    block.SkipToEnd();
}

void Vehicle::Load(Archive& archive, uint32_t version)
{
    const int section = SaveBlockSize(version);
    ArchiveBlock block(archive, section);
    SavedRecords::Vehicle saved;
    // A record cut short is skipped whole: the vehicle stays as it was made.
    const bool whole = SavedRecords::VehicleLayout().Read(archive, saved, version, section).IsWhole();
    // Done before the test, so the archive stands at the next record even when this one is
    // dropped.
    block.SkipToEnd();
    if (!whole)
        return;

    // The limit is settled first, to at least 1, because the damage is then held between 0 and it.
    mDamageLimit = std::max(1, saved.mDamageLimit);
    mDamage = std::min(std::max(0, saved.mDamage), mDamageLimit);
    const int owner = saved.mOwner;
    const int groups = saved.mControlGroups;
    mRoute = TrafficRoute();
    if (saved.mRouteTag == kRouteTag)
    {
        const int packed = saved.mRoutePacked;
        const int state = packed & 0xFF;
        const int dir = (packed >> 8) & 0xFF;
        // The cast brings back the sign: a stored byte of 255 is the dead end's -1.
        const int nextDir = static_cast<int8_t>((packed >> 16) & 0xFF);
        VX::Vec2i nextTile;
        nextTile.x = saved.mRouteNextX;
        nextTile.y = saved.mRouteNextY;
        const int blocked = saved.mRouteBlockedMs;
        // A route that is no route of this map starts afresh.
        const bool onMap = gMap != nullptr && nextTile.x >= 0 && nextTile.y >= 0 && nextTile.x < gMap->GetWidth() &&
                           nextTile.y < gMap->GetHeight();
        // Taken whole or not at all, so the state never goes with a heading or tile that failed
        // its test. A route still NEW needs no tile on the map.
        if (state <= TrafficRoute::STOPPED && dir < 4 && nextDir >= -1 && nextDir < 4 && blocked >= 0 &&
            (state == TrafficRoute::NEW || onMap))
        {
            mRoute.mState = state;
            mRoute.mDir = dir;
            mRoute.mNextDir = nextDir;
            mRoute.mNextTile = nextTile;
            mRoute.mBlockedMs = blocked;
        }
    }
    // Starts level with the loaded damage, so damage from before the save is not taken for a fresh
    // crash.
    mRoute.mDamageSeen = mDamage;
    // How it moved, from files that hold it (older ones leave it standing as
    // it was made); a value no car of ours could have leaves it standing too.
    auto within = [](float value, float bound) { return std::isfinite(value) && std::fabs(value) <= bound; };
    const float steerBound = std::max(std::fabs(mPhysics.mMaxSteerAngle), 90.0f);
    const bool held = version >= SaveVersion::kVehicleMotion;
    // The previous place and heading are judged by their distance from the present ones, so
    // position and heading have to be set before Load is called.
    const bool possible = within(saved.mEngineSpeed, kMaxSavedSpeed) && within(saved.mSteerAngle, steerBound) &&
        within(saved.mVelocityX, kMaxSavedSpeed) && within(saved.mVelocityZ, kMaxSavedSpeed) &&
        within(saved.mSpin, kMaxSavedSpin) && within(saved.mHeight, kMaxSavedHeight) &&
        within(saved.mVerticalSpeed, kMaxSavedSpeed) && within(saved.mStepDistance, kMaxSavedSpeed) &&
        within(saved.mPreviousX - mPhysics.mPosition.x, kMaxSavedSpeed) &&
        within(saved.mPreviousZ - mPhysics.mPosition.y, kMaxSavedSpeed) &&
        within(saved.mPreviousHeading - mPhysics.mHeading, kMaxSavedSpin);
    if (held && possible)
    {
        mPhysics.mEngineSpeed = saved.mEngineSpeed;
        mPhysics.mSteerAngle = saved.mSteerAngle;
        mPhysics.mVelocity = VX::Vec2f(saved.mVelocityX, saved.mVelocityZ);
        mPhysics.mAngularVelocity = saved.mSpin;
        // Both heights get the same value, so the first step after loading sees no jump between
        // them.
        mPhysics.mHeight = mPhysics.mPreviousHeight = saved.mHeight;
        mPhysics.mVerticalSpeed = saved.mVerticalSpeed;
        mPhysics.mStepDistance = saved.mStepDistance;
        mPhysics.mPreviousPosition = VX::Vec2f(saved.mPreviousX, saved.mPreviousZ);
        mPhysics.mPreviousHeading = saved.mPreviousHeading;
        mPhysics.mCollided = saved.mCollided;
    }
    else if (held)
        VX::System::CPrint("Vehicle::Load(): vehicle %d's motion is out of range, it stands", mId);
    if (GetKind() == KIND_DRIVABLE)
    {
        // An owner of -1 means none and passes quietly; another number without a family is
        // reported.
        if (Family* family = FamilyAccess::Get().GetFamily(owner))
            SetFamily(family);
        else if (owner != -1)
            VX::System::CPrint("Vehicle::Load(): owner %d of vehicle %d is no family, the vehicle has no owner",
                               owner, mId);
    }
    for (int group = 0; group <= 9; ++group)
        if ((groups & (1 << group)) != 0)
            LocalSeat::AddToControlGroup(mId, ControlGroup::VEHICLE, group);
}

void Vehicle::UpdateAll()
{
    // The step length is in milliseconds and the physics wants seconds: 50 becomes 0.05.
    const float dt = static_cast<float>(gGameTime.GetStepLength()) * 0.001f;
    for (Vehicle* vehicle : gVehicles)
        if (vehicle != nullptr && !vehicle->mRemoved)
            vehicle->PhysicsStep(dt);
    // Runs between the two passes, so collisions are judged with all vehicles moved, and the cells
    // are taken from where these leave them.
    VehiclePhysics::ResolveCollisions();
    // Goes by index and reads the size anew each time, so the loop still holds if the list grows
    // during a step.
    for (size_t i = 0; i < gVehicles.size(); ++i)
    {
        Vehicle* vehicle = gVehicles[i];
        if (vehicle != nullptr && !vehicle->mRemoved)
            vehicle->MovementStep(dt, false);
    }
}

void SelectVehicle(Vehicle* vehicle)
{
    // Only a vehicle in flight state 0 can be selected; otherwise the selection stays as it was.
    if (vehicle == nullptr || vehicle->GetPhysics().mFlightState != 0)
        return;
    gSelectedVehicle = vehicle;
    while (!gSelectedCharacters.empty())
    {
        Character* character = gSelectedCharacters.back();
        const size_t before = gSelectedCharacters.size();
        character->GetVisual().Show(false);
        // Show(false) may itself take the character off the list. When the size has not changed it
        // is taken off here, so the loop always comes to an end.
        if (gSelectedCharacters.size() == before)
            gSelectedCharacters.pop_back();
    }
}

void ClearSelectedVehicle()
{
    gSelectedVehicle = nullptr;
}
