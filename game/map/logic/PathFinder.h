#pragma once

#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/map/logic/OpenList.h"

class PathGrid;
class PathNode;

// A* over the navigation graph, limited to the corridor of rooms that the room
// map allows, and the path request of units in world coordinates.
class PathFinder
{
public:
    explicit PathFinder(PathGrid* grid);
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    // Waypoints in reverse walking order: element 0 is the destination.
    bool FindPath(std::vector<VX::Vec2f>& out, const VX::Vec2f& from, const VX::Vec2f& to, bool uniform,
                  bool simplify);
    bool Search(const VX::Vec2i& start, const VX::Vec2i& goal, bool uniform, bool simplify);
    bool Run(bool allRooms);
    bool GetPath(std::vector<VX::Vec2i>& out) const;

    static int Heuristic(const VX::Vec2i& cell, const VX::Vec2i& goal);
    // A cheap walking distance: octile, raised to the room-to-room distance when
    // the room map knows a longer way round (defined with the nearest searches).
    static float EstimateDistance(const VX::Vec2f& a, const VX::Vec2f& b);
    // Nodes expanded by the last Run, for the benchmark.
    int GetExpandedCount() const { return mExpanded; }

private:
    void DoorRedirect(const VX::Vec2f& from, VX::Vec2f& to) const;
    bool SnapEndCell(VX::Vec2i& cell, bool& adjusted) const;
    void ExtractPath(PathNode* goal);
    void AllowRoom(int room);
    int RoomAt(const VX::Vec2i& cell) const;

    bool mFound;
    bool mRunning;
    bool mUniform;
    VX::Vec2i mGoal;
    std::vector<VX::Vec2i> mPath;
    bool mSimplify;
    int mSearchId;
    OpenList mOpenList;
    PathGrid* mGrid;
    std::vector<int> mAllowedRooms;
    unsigned mGridBuild;
    int mExpanded;
};
