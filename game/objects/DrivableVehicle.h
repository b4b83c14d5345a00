#pragma once

#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "game/characters/Commandable.h"
#include "game/objects/Vehicle.h"

class Family;

// One gun mounted on a car, manned by the passenger of the same index.
struct FiringPosition
{
    // In the vehicle frame: the file's x negated.
    VX::Vec3f mPosition;
    VX::Vec2f mDirection;
    // Radians, 0 to pi.
    float mArc = 0.0f;
    int mDamage = 0;
    int mShotDelay = 0;
    int mLastShotTime = 0;
};

// The one concrete vehicle class: it has an owner family, takes the drive,
// leave and fire orders of its owner, fires its mounted guns, lets its owner
// see around it and can be stolen by a thief of another family.
class DrivableVehicle : public Vehicle, public Commandable
{
public:
    DrivableVehicle(EVehicleType type, int id);
    ~DrivableVehicle() override;

    void UpdateVisuals() override;
    void MovementStep(float dt, bool force) override;
    int GetKind() const override { return KIND_DRIVABLE; }
    void LoadTypeProperties(VX::IniFile* file) override;
    void Deactivate() override;
    // Always taken, whatever the opcode.
    bool DispatchCommand(Command& command) override;
    Family* GetFamily() const override { return mFamily; }
    void SetFamily(Family* family) override;

    void UpdateSight(bool force);
    bool CanFireAt(const VX::Vec2f& target) const;
    bool CanFireFrom(const VX::Vec2f& target, const FiringPosition& position) const;
    bool Fire(const VX::Vec2f& target);
    void EjectPassengers();
    // Tells the characters around the car of a shot (kind) within radius.
    void AlertNearbyCharacters(int kind, int radius);

    int GetStealTime() const { return mStealTime; }
    const std::vector<FiringPosition>& GetFiringPositions() const { return mFiringPositions; }
    bool IsSightRegistered() const { return mSightRegistered; }
    const VX::Vec2i& GetLastSightTile() const { return mLastSightTile; }

private:
    void WithdrawSight();
    void ViewTiles(const VX::Vec2i& tile, int sector, bool allDirections, bool add);

    VX::Vec2i mLastSightTile;
    int mLastSightDirection;
    bool mSightRegistered;
    int mSightRange;
    int mStealTime;
    Family* mFamily;
    std::vector<FiringPosition> mFiringPositions;
};
