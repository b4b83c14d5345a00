#pragma once

#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"

class Map;

// A place that a building's cost map marks: direction flags and a local cell.
struct FloorPlace
{
    int mFlags = 0;
    int mX = 0;
    int mY = 0;
};

// A building's floor: its local map of 8 x 8 cells per tile, the places its cost
// map marks, and the transform between the building's local frame and the world.
class BuildingFloorPlan
{
public:
    // Takes ownership of the local map.
    BuildingFloorPlan(Map* localMap, const VX::Vec2i& tilePos, bool mirrored);
    ~BuildingFloorPlan();
    BuildingFloorPlan(const BuildingFloorPlan&) = delete;
    BuildingFloorPlan& operator=(const BuildingFloorPlan&) = delete;

    void LocalToWorld(VX::Vec2f& out, const VX::Vec2f& local) const;
    void WorldToLocal(VX::Vec2f& out, const VX::Vec2f& world) const;
    static int TranslateFlags(int flags, bool mirrored);
    // The same transforms for a root tile and a rotation of its own.
    static VX::Vec2f LocalToWorldAt(const VX::Vec2i& tile, int rotation, const VX::Vec2f& local);
    static VX::Vec2f WorldToLocalAt(const VX::Vec2i& tile, int rotation, const VX::Vec2f& world);

    Map* GetLocalMap() const { return mLocalMap; }
    const VX::Vec2i& GetTilePos() const { return mTilePos; }
    int GetFlags() const { return mFlags; }
    const FloorPlace& GetEntrance() const { return mEntrance; }
    const std::vector<FloorPlace>& GetWorkerPlaces() const { return mWorkerPlaces; }
    const std::vector<FloorPlace>& GetFortifyPlaces() const { return mFortifyPlaces; }
    const VX::Vec2i& GetEntryCellA() const { return mEntryCellA; }
    const VX::Vec2i& GetEntryCellB() const { return mEntryCellB; }
    const VX::Vec2i& GetFlaggedCell() const { return mFlaggedCell; }

private:
    int Rotation() const;

    Map* mLocalMap;
    VX::Vec2i mTilePos;
    int mFlags;
    FloorPlace mEntrance;
    std::vector<FloorPlace> mWorkerPlaces;
    std::vector<FloorPlace> mFortifyPlaces;
    VX::Vec2i mEntryCellA;
    VX::Vec2i mEntryCellB;
    VX::Vec2i mFlaggedCell;
};

// The direction code (0..15) that a group of access flags stands for.
int CostFlagsToDirection(int flags);
