/*
 * Runs a car that belongs to a family: it reads gun mounts from the type's file, carries out
 * orders, fires the guns and keeps the family's view of the map up to date. Orders enter through
 * DispatchCommand, which sets drive flags, empties seats or calls Fire. MovementStep moves the car
 * and then calls UpdateSight, which swaps the viewer entries on the map tiles when the car's tile
 * or direction changes. Those entries are booked under the owner's slot, so they must be withdrawn
 * before mFamily changes, as SetFamily and Deactivate do.
 */
#include "game/core/LocalSeat.h"
#include "game/objects/DrivableVehicle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/IniFile.h"
#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "game/characters/Character.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/core/SoundCuePlayer.h"
#include "game/core/FamilyAccess.h"
#include "game/sim/World.h"
#include "game/sim/orders/OrderReader.h"
#include "game/sim/orders/VehicleOrders.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/objects/ShootBullet.h"
#include "game/objects/VehicleResources.h"
#include "game/core/UnitNotices.h"

namespace
{
const float kPi = 3.14159265358979f;
const float kTileSize = 5.0f;
// Stands for a car that sees nothing; ViewTiles skips it, so it can be added or removed without
// touching the map.
const VX::Vec2i kNoTile(-1, -1);

// The longest numeric prefix of a text, 0 when there is none.
float Number(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}

// Takes a point from the car's frame to the world. The 2D position's y becomes the world's z, and
// the frame sits at height 0, so the local height is kept as it is.
VX::Vec3f Transformed(const VX::Vec2f& position, float heading, const VX::Vec3f& local)
{
    VX::Matrix frame;
    frame.Translate(position.x, 0.0f, position.y).RotateY(-heading);
    return frame.Transform(local);
}

// Gives null for an ID outside the table, and an entry may itself be null, so callers have to test
// the result.
Character* CharacterByID(int id)
{
    if (id < 0 || static_cast<size_t>(id) >= gCharacterTable.size())
        return nullptr;
    return gCharacterTable[static_cast<size_t>(id)];
}

// What happened to the car, for this machine's view after the step.
void PostVehicleEvent(StepEvent::EKind kind, int vehicleId)
{
    StepEvent event;
    event.mKind = kind;
    event.mEffectObjectId = vehicleId;
    PostStepEvent(std::move(event));
}
} // namespace

DrivableVehicle::DrivableVehicle(EVehicleType type, int id)
    : Vehicle(type, id), mLastSightTile(kNoTile), mLastSightDirection(0), mSightRegistered(false), mSightRange(20),
      mStealTime(0), mFamily(nullptr)
{
}

DrivableVehicle::~DrivableVehicle()
{
    LocalSeat::RemoveFromControlGroups(mId, ControlGroup::VEHICLE);
    mFiringPositions.clear();
}

void DrivableVehicle::UpdateVisuals()
{
    mVisuals.Update(&mPhysics, mFamily != nullptr ? FamilyAccess::Get().GetColorIndex(mFamily) : -1, gSelectedVehicle == this);
}

// Sight comes after the move so that it is worked out from the new position.
void DrivableVehicle::MovementStep(float dt, bool force)
{
    Vehicle::MovementStep(dt, force);
    UpdateSight(false);
}

// Mounts are read as FiringPosition1, FiringPosition2 and so on until the first missing or empty
// key, so with 1, 2 and 4 present the fourth is not read. The list is cleared first so that
// loading again does not double the guns.
void DrivableVehicle::LoadTypeProperties(VX::IniFile* file)
{
    mFiringPositions.clear();
    // The file holds whole seconds and the field milliseconds: 6 becomes 6000.
    mStealTime = file->GetIntValue("GameLogic", "StealTimeSecs", 0) * 1000;
    for (int n = 1;; ++n)
    {
        const std::string key = "FiringPosition" + std::to_string(n);
        if (file->GetValue("GameLogic", key, "").empty())
            break;
        auto sub = [file, &key](const char* name) { return Number(file->GetSubValue("GameLogic", key, name, "0")); };
        FiringPosition position;
        position.mPosition = VX::Vec3f(-sub("PosX"), sub("PosY"), sub("PosZ"));
        // Angles are cut to whole degrees before the conversion, so 45.9 counts as 45.
        const float direction = static_cast<float>(static_cast<int>(sub("Dir"))) * kPi / 180.0f;
        position.mDirection = VX::Vec2f(VX::Cos(direction), VX::Sin(direction));
        const float arc = static_cast<float>(static_cast<int>(sub("Arc"))) * kPi / 180.0f;
        // The arc is the full width of the cone, limited to half a circle: 270 degrees becomes pi
        // and a negative value 0. A gun with arc 0 cannot fire, because CanFireFrom asks for an
        // angle strictly below half the arc.
        position.mArc = std::max(0.0f, std::min(kPi, arc));
        position.mDamage = static_cast<int>(sub("Damage"));
        position.mShotDelay = static_cast<int>(sub("ShotDelayMs"));
        position.mLastShotTime = 0;
        mFiringPositions.push_back(position);
    }
}

void DrivableVehicle::Deactivate()
{
    // Must come before the family is cleared: UpdateSight does nothing without a family, and the
    // tiles would keep this car as a viewer.
    WithdrawSight();
    mFamily = nullptr;
    PostVehicleEvent(StepEvent::VEHICLE_DESTROYED, GetID());
    Vehicle::Deactivate();
}

bool DrivableVehicle::DispatchCommand(Command& command)
{
    OrderReader order(VehicleOrders::Table(), command.mPayload);
    switch (order.GetOpcode())
    {
    case VehicleOrders::DRIVE_KEY:
    {
        uint8_t control = 0;
        // A payload too short for its argument is dropped, and a car in any destruction state
        // other than 0 takes no drive keys.
        if (!order.Byte(control) || mDestructionState != 0)
            break;
        switch (control)
        {
        case 0:
            mPhysics.mTurnLeft = true;
            break;
        case 1:
            mPhysics.mTurnRight = true;
            break;
        case 2:
            mPhysics.mAccelerate = true;
            break;
        case 3:
            mPhysics.mBrake = true;
            break;
        default:
            break;
        }
        break;
    }
    case VehicleOrders::ALL_LEAVE:
    {
        uint8_t unused = 0;
        if (!order.Byte(unused))
            break;
        // Each occupied seat is tried even after one refuses, but the left-empty event is posted
        // only if none did. A car that was already empty posts it too.
        bool everyone = true;
        for (int seat = 0; seat < GetNumSeats(); ++seat)
            if (mSeats[static_cast<size_t>(seat)] != -1 && !RemovePassenger(seat, true))
                everyone = false;
        if (everyone)
            PostVehicleEvent(StepEvent::VEHICLE_LEFT_EMPTY, GetID());
        break;
    }
    case VehicleOrders::SEAT_LEAVE:
    {
        uint8_t byte = 0;
        if (!order.Byte(byte))
            break;
        // The byte is read as signed, so 255 becomes -1 and fails the range check before mSeats is
        // indexed.
        const int seat = static_cast<int8_t>(byte);
        if (seat < 0 || seat >= GetNumSeats() || mSeats[static_cast<size_t>(seat)] == -1 ||
            !RemovePassenger(seat, false))
            break;
        if (!HasPassengers())
            PostVehicleEvent(StepEvent::VEHICLE_LEFT_EMPTY, GetID());
        break;
    }
    case VehicleOrders::FIRE_AT:
    {
        float x = 0.0f;
        float y = 0.0f;
        if (!order.Float(x) || !order.Float(y))
            break;
        // The point comes from a peer: one that is no number or lies off the
        // map is ignored alike on every machine.
        if (!std::isfinite(x) || !std::isfinite(y) || gMap == nullptr ||
            gMap->GetElement(VX::Vec2f(x, y)) == nullptr)
            break;
        Fire(VX::Vec2f(x, y));
        break;
    }
    default:
        break;
    }
    return true;
}

void DrivableVehicle::SetFamily(Family* family)
{
    // Sight is withdrawn under the old family's slot. That leaves no tile registered, so the next
    // UpdateSight of a manned car sees a changed tile and registers it for the new family.
    WithdrawSight();
    mFamily = family;
    if (family != nullptr)
        FamilyAccess::Get().AddVehicle(family, this);
}

void DrivableVehicle::WithdrawSight()
{
    if (mFamily == nullptr)
        return;
    // The sight update of a car taken off the map registers nothing.
    const VX::Vec2f position = mPhysics.mPosition;
    // Off the map UpdateSight finds no tile, so it removes the old viewers and adds none. The real
    // position is put back right after.
    mPhysics.mPosition = VX::Vec2f(-1000000.0f, -1000000.0f);
    UpdateSight(false);
    mPhysics.mPosition = position;
}

// Adds or removes the family as a viewer on each tile seen from the given one. A removal has to
// repeat the tile and sector of the earlier add, which is why UpdateSight remembers them. The
// range of 20 units is 4 tiles.
void DrivableVehicle::ViewTiles(const VX::Vec2i& tile, int sector, bool allDirections, bool add)
{
    if (tile == kNoTile)
        return;
    const int slot = FamilyAccess::Get().GetIndex(mFamily);
    gVisibilityMap->BeginQuery(tile.x, tile.y, sector, mSightRange / 5, allDirections, false);
    while (gVisibilityMap->HasNext())
    {
        const VX::Vec2i cell = gVisibilityMap->Next();
        MapElement* element = gMap->GetElementTilePos(cell);
        if (element == nullptr)
            continue;
        if (add)
            element->AddViewer(slot);
        else
            element->RemoveViewer(slot);
    }
}

// Registers the view from the car's current tile in place of the last one. It gives up without a
// map, a visibility map, or a family whose index fits the viewer slots.
void DrivableVehicle::UpdateSight(bool force)
{
    if (gMap == nullptr || gVisibilityMap == nullptr || mFamily == nullptr || FamilyAccess::Get().GetIndex(mFamily) < 0 ||
        FamilyAccess::Get().GetIndex(mFamily) >= MapElement::kNumSlots)
        return;
    const float heading = mPhysics.mHeading;
    // The eye lies 5 units, one tile length, back from the car's position against its heading.
    const VX::Vec2f eye(mPhysics.mPosition.x - 5.0f * VX::Cos(heading), mPhysics.mPosition.y - 5.0f * VX::Sin(heading));
    VX::Vec2i tile = kNoTile;
    // A car with nobody in it, or with its eye off the map, gets no tile and so loses its view.
    if (HasPassengers() && gMap->GetElement(eye) != nullptr)
        tile = gMap->GetTilePos(eye);
    // Rounds the heading to one of 16 sectors of 22.5 degrees. A quarter turn gives floor(4.5) =
    // 4; a heading of -pi/8 gives floor(-0.5) = -1, which the mask wraps to 15.
    const int sector = static_cast<int>(VX::Floor(heading * 8.0f / kPi + 0.5f)) & 15;
    if (!force && tile == mLastSightTile && sector == mLastSightDirection && mSightRegistered)
        return;
    // The old view goes first, with the remembered tile and sector; on the first call the tile is
    // kNoTile and nothing is removed.
    ViewTiles(mLastSightTile, mLastSightDirection, mSightRegistered, false);
    ViewTiles(tile, sector, true, true);
    mLastSightTile = tile;
    mLastSightDirection = sector;
    mSightRegistered = true;
}

// Compares the gun's direction with the line to the target on the ground plane, ignoring heights.
// Base and tip are both transformed, so their difference is the mount's direction turned with the
// car. An arc of 90 degrees covers less than 45 to either side.
bool DrivableVehicle::CanFireFrom(const VX::Vec2f& target, const FiringPosition& position) const
{
    const VX::Vec3f base = Transformed(mPhysics.mPosition, mPhysics.mHeading,
                                       VX::Vec3f(position.mPosition.x, 0.0f, position.mPosition.z));
    const VX::Vec3f tip = Transformed(mPhysics.mPosition, mPhysics.mHeading,
                                      VX::Vec3f(position.mPosition.x + position.mDirection.x, 0.0f,
                                                position.mPosition.z + position.mDirection.y));
    VX::Vec2f d(tip.x - base.x, tip.z - base.z);
    d.Normalize();
    VX::Vec2f t(target.x - base.x, target.y - base.z);
    t.Normalize();
    // Rounding can push the dot product of two unit vectors past 1; arccos
    // of that is no number, and a gun aimed straight would never fire.
    const float dot = std::max(-1.0f, std::min(1.0f, d.Dot(t)));
    return std::fabs(VX::ACos(dot)) < position.mArc * 0.5f;
}

bool DrivableVehicle::CanFireAt(const VX::Vec2f& target) const
{
    // Guns are manned in list order by the number of passengers, not by which seats are taken:
    // three passengers and two guns make both usable, one passenger only the first.
    const int manned = std::min(GetNumPassengers(), static_cast<int>(mFiringPositions.size()));
    for (int i = 0; i < manned; ++i)
        if (CanFireFrom(target, mFiringPositions[static_cast<size_t>(i)]))
            return true;
    return false;
}

// Fires the manned guns that cover the target and are ready. The result says only that some gun
// covers the target; it is true even if there is no owner, no ammunition or each gun is still
// waiting out its delay.
bool DrivableVehicle::Fire(const VX::Vec2f& target)
{
    std::vector<int> covering;
    const int manned = std::min(GetNumPassengers(), static_cast<int>(mFiringPositions.size()));
    for (int i = 0; i < manned; ++i)
        if (CanFireFrom(target, mFiringPositions[static_cast<size_t>(i)]))
            covering.push_back(i);
    if (covering.empty() || mFamily == nullptr)
        return !covering.empty();

    const VX::Vec3f aim(target.x, 0.65f, target.y);
    const int ammo = FamilyAccess::Get().GetCurrentAmmoPool(mFamily);
    // The ammunition pool's number scales the damage: pool 0 gives 1.0, pool 1 gives 1.5 and pool
    // 2 gives 2.0.
    const float factor = 1.0f + 0.5f * static_cast<float>(ammo);
    const int now = gGameTime.GetTime();
    for (int index : covering)
    {
        FiringPosition& position = mFiringPositions[static_cast<size_t>(index)];
        // Ammunition is checked again for each gun, since an earlier one may have used the last
        // round. The delay must be exceeded: a shot at 1000 with a delay of 500 allows the next
        // from 1501.
        if (!FamilyAccess::Get().GetAmmoPools(mFamily).Has(ammo, 1) || now <= position.mLastShotTime + position.mShotDelay)
            continue;
        position.mLastShotTime = now;
        const VX::Vec3f origin = Transformed(mPhysics.mPosition, mPhysics.mHeading, position.mPosition);
        const VX::Vec3f delta(aim.x - origin.x, aim.y - origin.y, aim.z - origin.z);
        // The spread is 5 percent of the distance, so 1 unit at a distance of 20.
        const float spread = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z) * 0.05f;
        // The three draws are stored one by one to fix their order, which the arguments of a
        // single call would leave open.
        const float r1 = gRandomGeneral.NextFloat();
        const float r2 = gRandomGeneral.NextFloat();
        const float r3 = gRandomGeneral.NextFloat();
        // With a spread of 1, draws from 0 to 1 shift the end sideways by -1 to 1 and in height by
        // -0.4 to 0.1, so shots tend low. The end lies at twice the distance, so the shift at the
        // target is half of that.
        const VX::Vec3f offset((r3 - 0.5f) * spread * 2.0f, (r2 - 0.8f) * spread * 0.5f, (r1 - 0.5f) * spread * 2.0f);
        // The line of fire runs on past the target, to twice its distance.
        const VX::Vec3f end(aim.x + delta.x + offset.x, aim.y + delta.y + offset.y, aim.z + delta.z + offset.z);
        ShootBullet(-1, origin, end, static_cast<float>(position.mDamage) * factor, mFamily, nullptr, nullptr, mId);
        // The shot may have wrecked the car and taken its owner.
        if (mFamily == nullptr)
            break;
        FamilyAccess::Get().GetAmmoPools(mFamily).Take(ammo, 1);
        mVisuals.ShowMuzzleFlash(index, target);
        if (SoundSample* shot = GetCarGunSound())
            PostSoundCue(shot, CUE_COMBAT, origin, false, true);
        AlertNearbyCharacters(0, 30);
    }
    return true;
}

void DrivableVehicle::AlertNearbyCharacters(int kind, int radius)
{
    if (gMap == nullptr || gVisibilityMap == nullptr)
        return;
    // Seat 0 is named as the shooter whichever gun fired; it is -1 when that seat is empty.
    const int shooter = mSeats.empty() ? -1 : mSeats[0];
    const VX::Vec2i tile = gMap->GetTilePos(mPhysics.mPosition);
    gVisibilityMap->BeginQuery(tile.x, tile.y, 0, radius / static_cast<int>(kTileSize), true, false);
    // The tiles are collected first because the query's state lives in the shared visibility map,
    // and another query begun while characters react would disturb it.
    std::vector<VX::Vec2i> cells;
    while (gVisibilityMap->HasNext())
        cells.push_back(gVisibilityMap->Next());
    // The local family decides only whether this machine shows a minimap marker, not who hears the
    // shot.
    const int local = LocalSeat::GetFamilyIndex();
    bool alertLocal = false;
    for (const VX::Vec2i& cell : cells)
    {
        MapElement* element = gMap->GetElementTilePos(cell);
        if (element == nullptr || element->mBuilding != nullptr)
            continue;
        // A copy, so that a character who changes tile while reacting does not break the loop.
        // Tiles with a building were skipped above.
        const std::vector<Character*> listeners(element->mCharacters.begin(), element->mCharacters.end());
        for (Character* character : listeners)
        {
            if (character == nullptr || character->GetHitPoints() <= 0)
                continue;
            character->NoticeShot(kind, mPhysics.mPosition, shooter);
            if (character->GetCharacterClass() == Character::CLASS_MAFIOSO && local >= 0 &&
                character->GetFamilyIndex() == local)
                alertLocal = true;
        }
    }
    if (alertLocal)
        UnitNotices::AddMinimapMarker(mPhysics.mPosition);
}

// Tries the ordinary way out for each seat first. Where that fails, a soldier-kind unit is set on
// the accessible tile nearest its door, with even seats using the left door and odd ones the
// right.
void DrivableVehicle::EjectPassengers()
{
    for (int seat = 0; seat < GetNumSeats(); ++seat)
    {
        const int id = mSeats[static_cast<size_t>(seat)];
        if (id == -1 || RemovePassenger(seat, false))
            continue;
        if (gMap == nullptr)
            continue;
        VX::Vec2f door;
        LocalToWorld(door, seat % 2 == 0 ? mLeftDoor : mRightDoor);
        const VX::Vec2i tile = gMap->GetNearestAccesible(gMap->GetTilePos(door), AMS_ANY);
        Character* character = CharacterByID(id);
        // An ID without a character, or a unit of another kind, keeps its seat.
        if (character == nullptr || !character->IsSoldierKindUnit())
            continue;
        mSeats[static_cast<size_t>(seat)] = -1;
        PutDown(character, gMap->TilePos2DonCoords(tile, false));
    }
}
