#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Vec2i.h"

class PathFinderUser;

// The rooms crossed by the paths between two rooms, ascending, and the shortest
// such path's length in world units.
struct RoomPath
{
    std::vector<int> mRooms;
    float mDistance = 0.0f;
};

// The hierarchical layer of path finding: the city's walkable tiles in numbered
// outdoor rooms (kept in the tiles' cost patches) and, per pair of rooms, the
// rooms that paths between them cross. Stored in a .rmp file, generated when the
// file is missing or stale.
class RoomMap
{
public:
    static const int kShift = 10000;

    RoomMap();
    virtual ~RoomMap();
    RoomMap(const RoomMap&) = delete;
    RoomMap& operator=(const RoomMap&) = delete;

    void LoadOrGenerate(const std::string& fileName);
    const RoomPath& GetRoomPath(int a, int b) const;
    bool IsReady() const { return mReady; }
    int GetRoom(const VX::Vec2i& tile) const;
    bool IsBlockedTile(const VX::Vec2i& tile) const;
    bool Load(const std::string& fileName);
    void Store(const std::string& fileName) const;

    // The generation.
    void Partition();
    void ShiftRooms();
    void UnshiftRooms();
    void ComputeRoomPaths();
    bool IsDetour(const VX::Vec2i& a, const VX::Vec2i& b) const;
    void DumpRooms() const;

    void SetMaxOutdoorRooms(int value) { mMaxOutdoorRooms = value; }
    int GetMaxOutdoorRooms() const { return mMaxOutdoorRooms; }
    int GetBase() const { return mBase; }
    const std::map<std::pair<int, int>, RoomPath>& GetPairs() const { return mPairs; }
    // Sets the size from the current map and empties the pair table.
    void Prepare();

private:
    typedef std::map<int, std::vector<VX::Vec2i>> LabelTable;

    void SetRoom(const VX::Vec2i& tile, int room);
    bool MergeRoom(int label, LabelTable& table);
    void ComputePairPath(int roomA, const std::vector<VX::Vec2i>& tilesA, int roomB,
                         const std::vector<VX::Vec2i>& tilesB);
    void BorderCells(const std::vector<VX::Vec2i>& tiles, std::vector<VX::Vec2i>& out) const;
    void PumpFrame() const;

    std::map<std::pair<int, int>, RoomPath> mPairs;
    int mWidth;
    int mHeight;
    bool mReady;
    int mBase;
    int mMaxOutdoorRooms;
    // Set by the pair computation when two rooms have no path between them.
    bool mIsolated;
    int mRequestCount;
    std::vector<bool> mShifted;
};

extern RoomMap* gRoomMap;
