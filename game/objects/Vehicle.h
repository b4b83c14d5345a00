#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec3f.h"
#include "game/saveload/SaveVersion.h"
#include "game/sim/TypeNames.h"
#include "game/objects/TrafficRoute.h"
#include "game/objects/VehiclePhysics.h"
#include "game/objects/VehicleVisuals.h"

class Archive;
class Command;
class Family;
class Map;
class MapElement;

namespace VX
{
class IniFile;
}

// A car of the city: identity and type, seats and doors, damage with the
// repair from spare parts and the destruction sequence, the map cells it
// covers, and its physics and visual parts. Everything a vehicle does to the
// world runs in the lockstep step and draws only the synchronised generators.
class Vehicle
{
public:
    Vehicle(EVehicleType type, int id);
    // The cells and the pick result forget the vehicle.
    virtual ~Vehicle();
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;

    // What GetKind answers; only drivable vehicles take orders.
    enum EVehicleKind
    {
        KIND_VEHICLE = 0,
        KIND_DRIVABLE = 1,
    };

    // Once per rendered frame for the vehicles the local family knows.
    virtual void UpdateVisuals();
    // Once per step, dt in seconds: destruction, repair, then the physics.
    virtual void PhysicsStep(float dt);
    // Once per step after the collision pass: the covered cells, the
    // characters under the car, the walls around it and the visual state.
    virtual void MovementStep(float dt, bool force);
    virtual int GetKind() const = 0;
    virtual void LoadTypeProperties(VX::IniFile* file);
    virtual void OnPassengerAdded(int characterId);
    // The explosion: the wreck gets lighter, so it flies.
    virtual void Deactivate();
    // A vehicle order (message kind 1); false when nothing took it.
    virtual bool DispatchCommand(Command& command);
    // The owner; only a drivable vehicle has one.
    virtual Family* GetFamily() const { return nullptr; }
    virtual void SetFamily(Family* family);

    // Creation: properties, then a forced movement step.
    void Activate();
    void LoadProperties();
    void SetPosition(const VX::Vec2f& position);
    void SetHeading(float heading);
    void Reset();

    int GetID() const { return mId; }
    EVehicleType GetType() const { return mType; }
    const VX::Vec2f& GetPosition() const { return mPhysics.mPosition; }
    const VX::Vec2f& GetPosition(VX::Vec2f& out) const;
    float GetHeading() const { return mPhysics.mHeading; }
    // Ground velocity per ms in the first two components; the third is left.
    void GetVelocity(VX::Vec3f& out) const;
    bool IsRemoved() const { return mRemoved; }
    // Only for a vehicle taken out of play at once; a wreck gets there by itself.
    void SetRemoved(bool removed) { mRemoved = removed; }

    // Seats hold character ids, -1 when empty; even seats use the left door.
    bool HasFreeSeat() const;
    bool HasPassengers() const;
    int GetNumPassengers() const;
    void SetSeats(const std::vector<int>& seats) { mSeats = seats; }
    int GetNumSeats() const { return static_cast<int>(mSeats.size()); }
    int GetSeat(int seat) const;
    void BeginSeatIteration() { mSeatCursor = 0; }
    // The next seat's character id or -1; -2 after the last seat.
    int NextSeat();
    bool AddPassenger(int characterId);
    // False, and the occupant stays, when neither door is usable or the
    // occupant is no soldier.
    bool RemovePassenger(int seat, bool selectCharacter);

    // Inside the widened outline, or inside the body box.
    bool ContainsPoint(float x, float y) const;
    bool IsInBody(float x, float y) const;
    // Of the two ends of the body along the heading, the one nearer the point.
    VX::Vec2f GetNearerEnd(const VX::Vec2f& point) const;
    // Within half a door width of the door of an occupied seat.
    bool IsAtPassengerDoor(const VX::Vec2f& point) const;
    bool IsBurning() const { return mDestructionState == 2; }
    void LocalToWorld(VX::Vec2f& out, const VX::Vec2f& local) const;
    void GetNearestDoor(VX::Vec2f& out, const VX::Vec2f& from) const;
    bool GetExitPosition(const VX::Vec2f& from, VX::Vec2f& out) const;
    void GetAimPoint(VX::Vec3f& out, const VX::Vec3f& from) const;
    VX::Vec3f GetAimPoint(const VX::Vec3f& from) const
    {
        VX::Vec3f point;
        GetAimPoint(point, from);
        return point;
    }

    // Damage from a shot (collision false) or a crash; what was applied.
    int TakeDamage(int amount, bool collision);
    int GetDamage() const { return mDamage; }
    int GetDamageLimit() const { return mDamageLimit; }
    bool IsWrecked() const { return mDamage >= mDamageLimit; }
    int GetDestructionState() const { return mDestructionState; }
    int GetStateTime() const { return mStateTime; }

    // The vehicle's own 40-byte savegame block.
    void Save(Archive& archive, uint32_t version = SaveVersion::kCurrent) const;
    // version: the savegame's, whose fields the record holds.
    void Load(Archive& archive, uint32_t version = SaveVersion::kCurrent);

    VehiclePhysics& GetPhysics() { return mPhysics; }
    const VehiclePhysics& GetPhysics() const { return mPhysics; }
    // How the car follows the streets while it is city traffic.
    TrafficRoute& GetRoute() { return mRoute; }
    const TrafficRoute& GetRoute() const { return mRoute; }
    VehicleVisuals& GetVisuals() { return mVisuals; }
    const VehicleVisuals& GetVisuals() const { return mVisuals; }
    const std::map<int, MapElement*>& GetCoveredElements() const { return mCoveredElements; }

    // Every step over gVehicles: physics, one collision pass, movement.
    static void UpdateAll();

    // The save block of a file of the version.
    static int SaveBlockSize(uint32_t version);
    // Marks the traffic route in the save block; the low byte is its version.
    static constexpr int kRouteTag = 0x54520001;
    // How far from a door's point a passenger counts as standing at it.
    static constexpr float kDoorWidth = 1.0f;

    int mIterationStamp;

protected:
    void UpdateDestruction();
    void UpdateRepair();
    void Explode();
    bool IsDoorUsable(const VX::Vec2f& door) const;
    // A passenger stands at the point again, through the soldier's own way out
    // of a car when he is a soldier.
    static void PutDown(Character* passenger, const VX::Vec2f& point);
    void CoverCells();
    void LeaveCells();

    int mId;
    EVehicleType mType;
    VehicleVisuals mVisuals;
    std::vector<int> mSeats;
    size_t mSeatCursor;
    VX::Vec2f mLeftDoor;
    VX::Vec2f mRightDoor;
    VehiclePhysics mPhysics;
    int mDestructionState;
    // Keyed by cell index, so the order is the map's and never an address's.
    std::map<int, MapElement*> mCoveredElements;
    const Map* mCoveredMap = nullptr;
    float mArmor;
    float mSpareParts;
    float mCollisionArmor;
    int mDamageLimit;
    int mDamage;
    int mStateTime;
    int mLastRepairTime;
    bool mRemoved;
    TrafficRoute mRoute;
};

// The vehicle table, indexed by vehicle id; a slot can be empty.
extern std::vector<Vehicle*>& gVehicles;
// The vehicle the local player has selected, or null.
extern Vehicle* gSelectedVehicle;

// A vehicle on its wheels becomes the selection and every selected character
// is deselected.
void SelectVehicle(Vehicle* vehicle);
void ClearSelectedVehicle();
