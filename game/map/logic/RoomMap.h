#pragma once

#include <cstdint>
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

    // Reads the rooms stored for the loaded tile map, or generates them and,
    // with store, writes them to the file.
    void LoadOrGenerate(const std::string& fileName, bool store = true);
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
    // IsDetour between straight neighbours, remembered for the partition: no
    // room it changes is one that a search can be kept out of (all negative).
    bool IsDetourBetween(const VX::Vec2i& a, const VX::Vec2i& b);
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
    // Per tile and straight direction (up, left, right, down): -1 not asked yet,
    // else the answer of IsDetour. Filled during the partition only.
    std::vector<int8_t> mDetours;
    // Each room's border cells for the pair computation: while it runs every
    // room is below 1, so a room's border cells are the same toward every room.
    std::map<int, std::vector<VX::Vec2i>> mBorders;
};

extern RoomMap* gRoomMap;
