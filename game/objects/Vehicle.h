#pragma once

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
};

// The vehicle table, indexed by vehicle id; a slot can be empty.
extern std::vector<Vehicle*> gVehicles;

// A road cell near the point where a vehicle fits, with the road's direction.
bool FindFreeVehicleSpot(const VX::Vec2f& near, VX::Vec2f& spot, float& direction, bool flag);
