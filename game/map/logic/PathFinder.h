#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/map/logic/OpenList.h"

class PathGrid;
class PathNode;
class RoomMap;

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
    // Whether FindPath answers a search it has made before from memory; on by
    // default. Off, every request searches, as the search benchmark needs.
    void SetRouteMemory(bool on);

private:
    void DoorRedirect(const VX::Vec2f& from, VX::Vec2f& to) const;
    bool SnapEndCell(VX::Vec2i& cell, bool& adjusted) const;
    void ExtractPath(PathNode* goal);
    void AllowRoom(int room);
    int RoomAt(const VX::Vec2i& cell) const;

    // A search of the city grid depends only on its two end cells, its two
    // flags and the graph (patches, nodes, rooms, the room map's corridors).
    // Frightened crowds ask the same search many times in a step, so the
    // answers are kept until the graph changes.
    struct RouteKey
    {
        VX::Vec2i mStart;
        VX::Vec2i mGoal;
        int mFlags;
        bool operator==(const RouteKey& other) const
        {
            return mStart == other.mStart && mGoal == other.mGoal && mFlags == other.mFlags;
        }
    };
    struct RouteKeyHash
    {
        std::size_t operator()(const RouteKey& key) const;
    };
    struct Route
    {
        bool mFound;
        int mExpanded;
        std::vector<VX::Vec2i> mPath;
        // What FindPath gives, but for the first point.
        std::vector<VX::Vec2f> mPoints;
    };
    const Route* RecallRoute(const RouteKey& key, const VX::Vec2i& start, const VX::Vec2i& goal);
    void KeepRoute(const RouteKey& key, bool found, const std::vector<VX::Vec2f>& points);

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
    // The rooms the last search allowed, as a list.
    std::vector<int> mAllowedList;
    unsigned mGridBuild;
    int mExpanded;
    bool mRouteMemory;
    // Only looked up, never walked: its order decides nothing.
    std::unordered_map<RouteKey, Route, RouteKeyHash> mRoutes;
    std::size_t mRouteCells;
    unsigned mRoutesRevision;
    const RoomMap* mRoutesRoomMap;
    bool mRoutesRoomMapReady;
    float mRoutesCellSize;
};
