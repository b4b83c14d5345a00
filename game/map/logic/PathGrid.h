#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/PathNodePool.h"

class Map;
class PathNode;
struct PathEdge;

// The navigation grid: one CostPatch per tile, 8 x 8 path cells per tile, and the
// search nodes made on demand over it. gPathGrid covers the city map and keeps
// every MapElement pointing at its tile's patch; buildings make short-lived local
// grids of their floors.
class PathGrid
{
public:
    static const int kCellsPerTile = 8;

    PathGrid();
    PathGrid(int width, int height);
    ~PathGrid();
    PathGrid(const PathGrid&) = delete;
    PathGrid& operator=(const PathGrid&) = delete;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    CostPatch* GetCostPatch(const VX::Vec2i& cell) const;
    CostPatch* GetTilePatch(const VX::Vec2i& tile) const;
    bool IsCellInside(const VX::Vec2i& cell) const;
    bool IsCellWalkable(const VX::Vec2i& cell) const;
    int GetPatchSize(const VX::Vec2i& cell) const;
    int GetPatchScale(const VX::Vec2i& cell) const;
    VX::Vec2f GetCellCentre(const VX::Vec2i& cell) const;

    void BuildFromMap(const Map& map);
    void RefineFromTiles();
    bool LoadFromFile(const std::string& name, int width, int height, int patchSize, bool mirrored);
    void Rotate(int r);
    bool CopyFrom(const PathGrid& source, const VX::Vec2i& tileOffset);
    bool SetCostPatch(CostPatch* patch, const VX::Vec2i& tile);
    bool ReplaceCostPatch(const VX::Vec2i& cell, const CostPatch& patch);
    void UpdateTile(const VX::Vec2i& tile, int value);
    // Takes ownership of the patches, one per tile of the rectangle, row by row.
    void ApplyOverlay(std::vector<CostPatch*>& patches, const VX::Vec2i& fromCell, const VX::Vec2i& toCell);
    void RemoveOverlay();
    bool IsOverlayActive() const { return mOverlayRect[0] >= 0; }

    bool FindNearestWalkableCell(const VX::Vec2i& cell, VX::Vec2i& out) const;
    bool FindNearestWalkablePos(float x, float y, VX::Vec2f& out) const;

    void Clear();
    void ToggleDebugFlags(int mask) { mDebugFlags ^= mask; }
    int GetDebugFlags() const { return mDebugFlags; }
    // With flag 2 set, marks every patch cell of the tiles drawn this frame.
    void RenderDebug() const;

    // The navigation graph.
    PathNode* GetNode(const VX::Vec2i& cell)
    {
        // The searches' inner loop: a made node of the main table without a call.
        if (!IsOverlayActive() && !mNodes.empty() && cell.x >= 0 && cell.y >= 0 && cell.x < kCellsPerTile * mWidth &&
            cell.y < kCellsPerTile * mHeight)
        {
            PathNode* node = mNodes[static_cast<size_t>(cell.x) +
                                    static_cast<size_t>(kCellsPerTile * mWidth) * static_cast<size_t>(cell.y)];
            if (node != nullptr)
                return node;
        }
        return MakeNode(cell);
    }
    void GetNeighbourCells(const VX::Vec2i& cell, std::vector<VX::Vec2i>& out) const;
    int GetEdgeCost(const VX::Vec2i& from, const VX::Vec2i& to, bool uniform) const;
    bool IsDiagonalStep(const VX::Vec2i& a, const VX::Vec2i& b) const;
    void ResetNodes();
    // The main node table while no overlay is active (null otherwise or before
    // the first node request), indexed by x + 8 x width x y. A search may read
    // it directly: it never moves while nodes are only being made.
    PathNode* const* GetMainNodeTable() const
    {
        return IsOverlayActive() || mNodes.empty() ? nullptr : mNodes.data();
    }

    // Each search takes the next value; set to 1 by every build.
    int NextSearchId() { return ++mSearchCounter; }
    // Counts the builds, so users of the search ids can tell a new grid.
    unsigned GetBuildCount() const { return mBuildCount; }
    // Counts every change of the main graph (patches, rooms, nodes dropped);
    // an overlay, which is always taken off again, does not count.
    unsigned GetRevision() const { return mRevision; }
    // For writers of a patch this grid hands out, such as the room map: called
    // before the patch changes.
    void NoteChange()
    {
        BeforeChange();
        ++mRevision;
    }
    // The same for a change of a patch's room alone: no step of the graph
    // reads the rooms, so which cells a chain of steps joins stays known.
    void NoteRoomChange();
    // What is owed a search of the city's grid as it stands now: called before
    // anything in the city's grid changes, an overlay included.
    using ChangeHook = void (*)();
    static void SetBeforeChange(ChangeHook hook) { sBeforeChange = hook; }
    // dropsNodes: the change drops every node of the main table.
    void BeforeChange(bool dropsNodes = false);
    // Nodes that exist in the main table, for tests and the benchmark.
    size_t CountNodes() const;

    // Which cells a chain of the main graph's steps may join, taken in either
    // direction: the steps of the nodes made so far and of those any search
    // would make from the patches as they stand, and of every patch since
    // the parts were worked out (they may join more cells than the graph
    // does now, never fewer). Two cells in different parts have no path
    // between them. Only while no overlay is active.
    bool HasCurrentParts() const
    {
        return !IsOverlayActive() && mPartsBuild == mBuildCount && mPartsRevision == mRevision && !mParts.empty();
    }
    // Works the parts out from the whole graph. Once worked out they follow
    // every change of a single tile's patch, of the rooms and of the nodes
    // dropped; the grid's other changes leave them to be worked out again.
    void BuildParts();
    // Whether two cells inside the grid may be joined; true unless the parts
    // are current and tell them apart.
    bool MayJoin(const VX::Vec2i& a, const VX::Vec2i& b) const;
    // A search refused because its ends lie apart would have made the node of
    // every cell it reached (from the start, through the rooms allowed) and of
    // their neighbours, and the nodes keep the steps and the room they were
    // made with. Those nodes are made before the graph next changes, so that
    // every later search meets the same nodes it would have met after the
    // search itself.
    void OweRefusedSearch(const VX::Vec2i& start, const std::vector<int>& allowedRooms);

private:
    void Reset(int width, int height);
    void StorePatch(const VX::Vec2i& tile, CostPatch* patch);
    void DeleteTileNodes(std::vector<PathNode*>& table, const VX::Vec2i& tile);
    void DeleteTable(std::vector<PathNode*>& table);
    PathNode* GetNodeIn(const VX::Vec2i& cell, std::vector<PathNode*>& table);
    PathNode* MakeNode(const VX::Vec2i& cell);
    // Both costs of a step at once (terrain, uniform); 0 where it is not allowed.
    void EdgeCosts(const VX::Vec2i& from, const VX::Vec2i& to, int& terrain, int& uniform) const;
    size_t NodeIndex(const VX::Vec2i& cell) const;
    bool TileInside(const VX::Vec2i& tile) const;
    int CellCost(const VX::Vec2i& cell) const;
    bool UsesCityMap() const;

    int mWidth;
    int mHeight;
    std::vector<CostPatch*> mPatches;
    int mSearchCounter;
    PathNodePool mNodePool;
    std::vector<PathNode*> mNodes;
    std::vector<PathNode*> mOverlayNodes;
    int mOverlayRect[4];
    int mOverlayNodeRect[4];
    std::vector<CostPatch*> mDisplaced;
    std::vector<VX::Vec2i> mNeighbourScratch;
    std::vector<PathEdge> mEdgeScratch;
    int mDebugFlags;
    unsigned mBuildCount;
    unsigned mRevision;
    static ChangeHook sBeforeChange;
    // The answers of FindNearestWalkablePos, by point, until anything in the
    // grid changes (each change starts a new generation).
    struct NearestAnswer
    {
        float mX = 0.0f;
        float mY = 0.0f;
        unsigned mGeneration = 0;
        bool mFound = false;
        VX::Vec2f mOut;
    };
    bool FindNearestWalkablePosNow(float x, float y, VX::Vec2f& out) const;
    mutable std::vector<NearestAnswer> mNearestAnswers;
    mutable unsigned mNearestGeneration = 1;
    mutable const Map* mNearestMap = nullptr;
    // The part of each path cell (indexed as the node table), by the corner
    // cell of its patch cell.
    // A union of parts: mParts[i] leads to the part's first cell, which
    // leads to itself.
    std::vector<int> mParts;
    unsigned mPartsBuild;
    unsigned mPartsRevision;
    // Tiles changed since the parts were last asked: past a bound the parts
    // are dropped rather than followed (a grid refined tile by tile).
    mutable int mPartsFollowed = 0;
    int FindPart(int index) const;
    int FindPartCompressing(int index);
    int PartIndex(const VX::Vec2i& cell) const;
    void JoinParts(const VX::Vec2i& a, const VX::Vec2i& b);
    void JoinFreshSteps(const VX::Vec2i& cell, std::vector<VX::Vec2i>& scratch);
    // Called at the end of a change of one tile's patch that began with the
    // parts current.
    void FollowPartsAcross(const VX::Vec2i& tile);
    struct RefusedSearch
    {
        VX::Vec2i mStart;
        std::vector<int> mRooms;
    };
    std::vector<RefusedSearch> mRefused;
    std::vector<uint32_t> mSettleMarks;
    uint32_t mSettleMark = 0;
    void SettleRefusedSearches();
};

// The grid's small lookups, inline: the node making asks them for every edge.

inline bool PathGrid::TileInside(const VX::Vec2i& tile) const
{
    return tile.x >= 0 && tile.y >= 0 && tile.x < mWidth && tile.y < mHeight;
}

inline bool PathGrid::IsCellInside(const VX::Vec2i& cell) const
{
    return cell.x >= 0 && cell.y >= 0 && cell.x < kCellsPerTile * mWidth && cell.y < kCellsPerTile * mHeight;
}

inline CostPatch* PathGrid::GetTilePatch(const VX::Vec2i& tile) const
{
    if (!TileInside(tile))
        return nullptr;
    return mPatches[static_cast<size_t>(tile.x) + static_cast<size_t>(tile.y) * static_cast<size_t>(mWidth)];
}

inline CostPatch* PathGrid::GetCostPatch(const VX::Vec2i& cell) const
{
    if (!IsCellInside(cell))
        return nullptr;
    return GetTilePatch(VX::Vec2i(cell.x / kCellsPerTile, cell.y / kCellsPerTile));
}

inline bool PathGrid::IsCellWalkable(const VX::Vec2i& cell) const
{
    const CostPatch* patch = GetCostPatch(cell);
    return patch != nullptr && patch->IsWalkable(cell);
}

inline int PathGrid::GetPatchScale(const VX::Vec2i& cell) const
{
    const CostPatch* patch = GetCostPatch(cell);
    return patch != nullptr ? patch->GetScale() : 1;
}

inline int PathGrid::CellCost(const VX::Vec2i& cell) const
{
    const CostPatch* patch = GetCostPatch(cell);
    return patch != nullptr ? patch->GetCost(cell) : 0;
}

extern PathGrid gPathGrid;

// Conversions between path cells and world positions, at the current map's tile
// size (5.0 without a map).
VX::Vec2f PathCellToWorld(const VX::Vec2i& cell, bool centre);
VX::Vec2f CellsToWorld(const VX::Vec2f& cells);
VX::Vec2i WorldToPathCell(const VX::Vec2f& world);

// The debug view's marker models: made through the tile engine at game start,
// given back to the tile-object catalog at game end.
void CreatePathDebugMarkers();
void FreePathDebugMarkers();
