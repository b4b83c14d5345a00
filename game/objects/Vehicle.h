#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Vec2f.h"

class Command;

// A vehicle of the city. This holds what the world's tables, its traffic and
// its order dispatch use; a vehicle has no physics, damage or visuals.
class Vehicle
{
public:
    explicit Vehicle(int id);
    // The pick result forgets the vehicle.
    virtual ~Vehicle();

    // What GetKind answers; only drivable vehicles take orders.
    enum EVehicleKind
    {
        KIND_VEHICLE = 0,
        KIND_DRIVABLE = 1,
    };
    virtual int GetKind() const { return KIND_VEHICLE; }
    // A vehicle order (message kind 1); false when nothing took it.
    virtual bool DispatchCommand(Command& command);

    int GetID() const { return mID; }
    bool IsFinished() const { return mFinished; }
    void SetFinished(bool finished) { mFinished = finished; }

    // Damage from a shot or a collision; what was applied. A vehicle takes at
    // most its damage limit, then starts to be destroyed and takes no more.
    // Armour is 1.0 until the vehicle types give it.
    int TakeDamage(int amount, bool collision);
    int GetDamage() const { return mDamage; }
    int GetDamageLimit() const { return mDamageLimit; }
    int GetDestructionState() const { return mDestructionState; }

    // Seats hold character ids, -1 when empty.
    void SetSeats(const std::vector<int>& seats) { mSeats = seats; }
    int GetNumPassengers() const;
    void BeginSeatIteration() { mSeatCursor = 0; }
    // The next seat's character id or -1; -2 after the last seat.
    int NextSeat();

    void InitPhysics();
    void SetDirection(float direction) { mDirection = direction; }
    void SetPosition(const VX::Vec2f& position) { mPosition = position; }
    float GetDirection() const { return mDirection; }
    const VX::Vec2f& GetPosition() const { return mPosition; }

    // Once per frame: the drawn position and model follow the vehicle. A
    // vehicle has no visual, so nothing is drawn.
    virtual void UpdateVisual() {}

    // Runs once per step over gVehicles; without physics no vehicle moves.
    static void UpdateAll();

protected:
    int mID;
    bool mFinished;
    float mDirection;
    VX::Vec2f mPosition;
    std::vector<int> mSeats;
    size_t mSeatCursor = 0;
    int mDamageLimit = 1000;
    int mDamage = 0;
    int mDestructionState = 0;
};

// The vehicle table, indexed by vehicle id; a slot can be empty.
extern std::vector<Vehicle*> gVehicles;

// A road cell near the point where a vehicle fits, with the road's direction.
bool FindFreeVehicleSpot(const VX::Vec2f& near, VX::Vec2f& spot, float& direction, bool flag);
