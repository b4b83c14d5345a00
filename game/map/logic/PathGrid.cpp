/*
 * Keeps the walking costs of a map as one owned CostPatch per tile and makes graph nodes from them
 * on demand, with their steps and costs. A made node keeps its steps until its tile's nodes are
 * dropped, so the order of patch changes and node making shapes the graph. Changes call
 * BeforeChange first, apart from RemoveOverlay, while the old graph still stands. An overlay swaps
 * patches in for a time and has its own node table. Union-find parts over the cells tell cheaply
 * when two cells cannot be joined; searches recorded as refused make their nodes later.
 */
#include "game/map/logic/PathGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathNode.h"
#include "game/map/tiles/TileEngine.h"

PathGrid gPathGrid;
// Runs for changes to gPathGrid alone; other grids, such as one loaded to paste from, change
// without calling it.
PathGrid::ChangeHook PathGrid::sBeforeChange = nullptr;

// Must run before the patches or nodes are touched. It voids the remembered nearest positions,
// then lets the hook and the refused searches work on the graph as it still is. With dropsNodes
// the nodes are about to go anyway, so the refused searches are forgotten instead of carried out.
void PathGrid::BeforeChange(bool dropsNodes)
{
    ++mNearestGeneration;
    if (sBeforeChange != nullptr && this == &gPathGrid)
        sBeforeChange();
    // The searches held back above may have been refused too.
    if (dropsNodes)
        mRefused.clear();
    else
        SettleRefusedSearches();
}

// Rooms play no part in which cells the parts join, so parts that were current stay so: their
// revision is moved along with the grid's. Whether they were current has to be asked before the
// revision goes up.
void PathGrid::NoteRoomChange()
{
    BeforeChange();
    const bool followed = HasCurrentParts();
    ++mRevision;
    if (followed)
        mPartsRevision = mRevision;
}

namespace
{
const int N = PathGrid::kCellsPerTile;

float CurrentTileSize()
{
    return gMap != nullptr ? gMap->GetTileSize() : 5.0f;
}

// Truncation toward zero that saturates instead of overflowing.
int TruncToInt(float v)
{
    // Only NaN differs from itself; it becomes 0 because converting it to int is undefined.
    if (!(v == v))
        return 0;
    // 2147483520 is the largest float below 2^31, so anything from there on is pinned before the
    // cast could overflow.
    if (v >= 2147483520.0f)
        return 2147483647;
    if (v <= -2147483520.0f)
        return -2147483647;
    return static_cast<int>(v);
}

// Rounds down where plain division rounds toward zero: for -1 and 8 the quotient is 0 with
// remainder -1, the signs differ, and the result is -1. A cell just left of the grid thus falls in
// tile -1, not in tile 0.
int FloorDiv(int a, int b)
{
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
} // namespace

// The factor 0.125 stands for eight cells to a tile and has to agree with kCellsPerTile. At a tile
// size of 5, cell 3 starts at 1.875 and has its centre at 2.1875.
VX::Vec2f PathCellToWorld(const VX::Vec2i& cell, bool centre)
{
    const float t = CurrentTileSize();
    const float add = centre ? 0.5f : 0.0f;
    return VX::Vec2f(t * (static_cast<float>(cell.x) + add) * 0.125f, t * (static_cast<float>(cell.y) + add) * 0.125f);
}

VX::Vec2f CellsToWorld(const VX::Vec2f& cells)
{
    const float t = CurrentTileSize();
    return VX::Vec2f(cells.x * 0.125f * t, cells.y * 0.125f * t);
}

// Truncates toward zero, so at a tile size of 5 a coordinate of 12 gives 19.2 and cell 19, while
// -0.5 gives -0.8 and cell 0.
VX::Vec2i WorldToPathCell(const VX::Vec2f& world)
{
    const float t = CurrentTileSize();
    return VX::Vec2i(TruncToInt(world.x / t * 8.0f), TruncToInt(world.y / t * 8.0f));
}

PathGrid::PathGrid() : PathGrid(0, 0)
{
}

// The sizes, rectangles and counters are set before the body because Reset calls Clear, which
// already reads them.
PathGrid::PathGrid(int width, int height)
    : mWidth(0), mHeight(0), mSearchCounter(1), mOverlayRect{-1, -1, -1, -1}, mOverlayNodeRect{-1, -1, -1, -1},
      mDebugFlags(1), mBuildCount(0), mRevision(0), mPartsBuild(0), mPartsRevision(0)
{
    Reset(width, height);
}

PathGrid::~PathGrid()
{
    Clear();
}

// True only for gPathGrid while its size matches the map's. Then the map elements carry a second
// pointer to each patch, which StorePatch and Clear keep in step; the grid remains the owner.
bool PathGrid::UsesCityMap() const
{
    return this == &gPathGrid && gMap != nullptr && gMap->GetWidth() == mWidth && gMap->GetHeight() == mHeight;
}

// Frees patches and nodes but leaves the sizes and the patch table, whose slots become null. It
// has to run while mWidth and mHeight still describe the old grid.
void PathGrid::Clear()
{
    BeforeChange(true);
    if (UsesCityMap())
    {
        // The map's pointers go first, so that no element is left pointing at a freed patch.
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x)
                gMap->GetElementTilePos(VX::Vec2i(x, y))->mCostPatch = nullptr;
    }
    for (CostPatch*& patch : mPatches)
    {
        delete patch;
        patch = nullptr;
    }
    // Under an overlay mPatches holds the overlay's patches and mDisplaced the grid's own, so both
    // lists have to be freed.
    for (CostPatch* patch : mDisplaced)
        delete patch;
    mDisplaced.clear();
    DeleteTable(mNodes);
    DeleteTable(mOverlayNodes);
    mNodePool.Release();
    for (int i = 0; i < 4; ++i)
        mOverlayRect[i] = mOverlayNodeRect[i] = -1;
    // A new build number makes parts worked out for the old grid unusable, so FollowPartsAcross
    // drops them rather than carry them over.
    ++mBuildCount;
    ++mRevision;
}

// Clears with the old sizes before taking the new ones. Negative sizes become 0, and the product
// is formed in size_t so that it cannot overflow int.
void PathGrid::Reset(int width, int height)
{
    Clear();
    mWidth = width > 0 ? width : 0;
    mHeight = height > 0 ? height : 0;
    mSearchCounter = 1;
    mDebugFlags = 1;
    mPatches.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), nullptr);
}

int PathGrid::GetPatchSize(const VX::Vec2i& cell) const
{
    const CostPatch* patch = GetCostPatch(cell);
    return patch != nullptr ? patch->GetSize() : 0;
}

// The result is in cells, not world units; CellsToWorld converts it. A patch cell of scale 4 with
// its corner at (8, 0) has its centre at (10, 2). Without a patch it gives (0, 0), which a caller
// can't tell from a position.
VX::Vec2f PathGrid::GetCellCentre(const VX::Vec2i& cell) const
{
    const CostPatch* patch = GetCostPatch(cell);
    if (patch == nullptr)
        return VX::Vec2f(0.0f, 0.0f);
    const VX::Vec2i corner = patch->GetCellCorner(cell);
    const float half = static_cast<float>(patch->GetScale()) * 0.5f;
    return VX::Vec2f(static_cast<float>(corner.x) + half, static_cast<float>(corner.y) + half);
}

// Overwrites the slot without freeing what was there: the caller must have deleted the old patch
// or kept it, as ApplyOverlay does. The tile must be inside the grid.
void PathGrid::StorePatch(const VX::Vec2i& tile, CostPatch* patch)
{
    mPatches[static_cast<size_t>(tile.x) + static_cast<size_t>(tile.y) * static_cast<size_t>(mWidth)] = patch;
    if (UsesCityMap())
        gMap->GetElementTilePos(tile)->mCostPatch = patch;
}

// Gives each tile a patch of a single cell with the map's cost. Reset comes first, so that
// UsesCityMap already compares the new size when StorePatch mirrors the patches into the map.
void PathGrid::BuildFromMap(const Map& map)
{
    BeforeChange(true);
    Reset(map.GetWidth(), map.GetHeight());
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            const VX::Vec2i tile(x, y);
            StorePatch(tile, new CostPatch(1, VX::Vec2i(N * x, N * y), map.GetCost(tile)));
        }
    }
}

// Replaces one-cost tiles by finer patches where the tile engine knows a layout. Tiles in a room,
// tiles without a patch and tiles whose first cell costs 0 or less are left as they are.
void PathGrid::RefineFromTiles()
{
    BeforeChange();
    if (gTileEngine == nullptr)
        return;
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            const VX::Vec2i tile(x, y);
            const CostPatch* old = GetTilePatch(tile);
            if (old == nullptr || old->GetRoom() != -1)
                continue;
            const int cost = old->GetCellCost(0, 0);
            if (cost <= 0)
                continue;
            int level = 0;
            std::vector<uint8_t> cells;
            if (!gTileEngine->FindTileFreeLayout(4, cost, level, cells, tile))
                continue;
            // The layout comes from the tile's objects: take only a size a patch
            // can have, with exactly its cells.
            if (level <= 0 || level > 8 || cells.size() != static_cast<size_t>(level * level))
                continue;
            // The origin is read from the old patch here because SetCostPatch frees that patch.
            CostPatch* patch = new CostPatch(level, old->GetOrigin(), 0);
            patch->SetCosts(cells);
            SetCostPatch(patch, tile);
        }
    }
}

// Reads the tiles row by row, each as patchSize * patchSize cost bytes in one run. The old grid is
// gone once the sizes pass the check, so a file that can't be opened leaves an empty grid of the
// new size.
bool PathGrid::LoadFromFile(const std::string& name, int width, int height, int patchSize, bool mirrored)
{
    BeforeChange();
    if (width <= 0 || height <= 0)
        return false;
    Reset(width, height);
    std::unique_ptr<VX::File> file(VX::OpenFile(name));
    if (!file)
    {
        VX::System::CPrint("PathGrid::LoadFromFile(): can't open %s", name.c_str());
        return false;
    }
    const int n = patchSize;
    const long long expected = static_cast<long long>(width) * height * n * n;
    // A short file is reported but still loaded, with its missing cells blocked. The expected size
    // is computed in long long, as the product of four ints may not fit in one.
    if (file->GetSize() < expected)
        VX::System::CPrint("PathGrid::LoadFromFile(): %s holds %d of %lld bytes", name.c_str(), file->GetSize(),
                           expected);
    std::vector<uint8_t> block(static_cast<size_t>(n * n));
    for (int i = 0; i < height; ++i)
    {
        for (int j = 0; j < width; ++j)
        {
            // Bytes past a short file's end count as blocked (-1).
            for (size_t b = 0; b < block.size(); ++b)
                block[b] = file->Tell() < file->GetSize() ? file->ReadByte() : 0xFF;
            // Mirroring takes two steps: the tile columns swap sides here, and the cells within
            // each row of a tile are reversed below.
            const int tileX = mirrored ? width - 1 - j : j;
            CostPatch* patch = new CostPatch(n, VX::Vec2i(N * tileX, N * i), 0);
            if (mirrored)
            {
                std::vector<uint8_t> reversed(block.size());
                // Keeps the row k / n and turns the column round. With n = 4, cell 1 takes byte 4
                // * 1 - 1 - 1 = 2, and cell 4, the first of the second row, takes byte 7.
                for (int k = 0; k < n * n; ++k)
                    reversed[static_cast<size_t>(k)] = block[static_cast<size_t>(n * (k / n + 1) - k % n - 1)];
                patch->SetCosts(reversed);
            }
            else
            {
                patch->SetCosts(block);
            }
            delete GetTilePatch(VX::Vec2i(tileX, i));
            StorePatch(VX::Vec2i(tileX, i), patch);
        }
    }
    return true;
}

// Turns the tile table and each patch in it by quarter turns.
void PathGrid::Rotate(int r)
{
    BeforeChange();
    // Brings negative turns into 0 to 3 as well: -1 gives (-1 + 4) % 4 = 3.
    const int t = ((r % 4) + 4) % 4;
    if (t == 0)
        return;
    const int newWidth = (t == 1 || t == 3) ? mHeight : mWidth;
    const int newHeight = (t == 1 || t == 3) ? mWidth : mHeight;
    std::vector<CostPatch*> rotated(mPatches.size(), nullptr);
    for (int i = 0; i < mHeight; ++i)
    {
        for (int j = 0; j < mWidth; ++j)
        {
            VX::Vec2i to(j, i);
            // On a grid 3 wide and 2 high, tile (2, 0) goes to (0, 0) and tile (0, 0) to (0, 2),
            // which fits the new size of 2 by 3.
            if (t == 1)
                to = VX::Vec2i(i, mWidth - 1 - j);
            else if (t == 2)
                to = VX::Vec2i(mWidth - 1 - j, mHeight - 1 - i);
            else
                to = VX::Vec2i(mHeight - 1 - i, j);
            CostPatch* patch = mPatches[static_cast<size_t>(j + i * mWidth)];
            if (patch != nullptr)
                patch->Rotate(r);
            rotated[static_cast<size_t>(to.x + to.y * newWidth)] = patch;
        }
    }
    // A rotated local grid only serves as a source to paste from: its nodes are
    // void, and origins stay as they were.
    DeleteTable(mNodes);
    ++mRevision;
    mPatches.swap(rotated);
    mWidth = newWidth;
    mHeight = newHeight;
}

// Pastes copies of the source's patches at an offset in tiles; empty source tiles leave the target
// as it was. It stops at the first tile that falls outside, and the tiles pasted before it stay
// pasted.
bool PathGrid::CopyFrom(const PathGrid& source, const VX::Vec2i& tileOffset)
{
    for (int i = 0; i < source.mHeight; ++i)
    {
        for (int j = 0; j < source.mWidth; ++j)
        {
            const CostPatch* patch = source.mPatches[static_cast<size_t>(j + i * source.mWidth)];
            if (patch == nullptr)
                continue;
            if (!ReplaceCostPatch(VX::Vec2i(N * (tileOffset.x + j), N * (tileOffset.y + i)), *patch))
                return false;
        }
    }
    return true;
}

// The given patch stays the caller's. Its copy takes over the tile's origin and room, since those
// belong to the place and not to the costs, and a patch from another grid carries foreign ones.
bool PathGrid::ReplaceCostPatch(const VX::Vec2i& cell, const CostPatch& patch)
{
    BeforeChange();
    if (!IsCellInside(cell))
        return false;
    const VX::Vec2i tile(cell.x / N, cell.y / N);
    // Asked before the revision moves on, because afterwards the parts would count as out of date.
    // The other patch changes keep the same order.
    const bool followed = HasCurrentParts();
    ++mRevision;
    // Copied before the old patch is freed, so the argument may even be this tile's own patch.
    CostPatch* copy = new CostPatch(patch);
    CostPatch* old = GetTilePatch(tile);
    if (old != nullptr)
    {
        // Only this tile's nodes go. Nodes of the tiles around keep the steps they were made with,
        // which is why FollowPartsAcross may add joins but not take them away.
        DeleteTileNodes(mNodes, tile);
        copy->SetOrigin(old->GetOrigin());
        copy->SetRoom(old->GetRoom());
        delete old;
    }
    StorePatch(tile, copy);
    if (followed)
        FollowPartsAcross(tile);
    return true;
}

// Takes ownership of the patch in both outcomes: outside the grid it is deleted and false
// returned. The caller sets origin and room beforehand, as nothing is carried over from the old
// patch.
bool PathGrid::SetCostPatch(CostPatch* patch, const VX::Vec2i& tile)
{
    BeforeChange();
    if (!TileInside(tile))
    {
        delete patch;
        return false;
    }
    CostPatch* old = GetTilePatch(tile);
    const bool followed = HasCurrentParts();
    ++mRevision;
    DeleteTileNodes(mNodes, tile);
    // Setting the patch the tile already has must not free it.
    if (old != patch)
        delete old;
    StorePatch(tile, patch);
    if (followed)
        FollowPartsAcross(tile);
    return true;
}

// Gives the tile a patch for the new cost, laid out by the tile engine if it can and of one cell
// otherwise. A building's tile keeps its patch, but the nodes in and around it are still made
// afresh.
void PathGrid::UpdateTile(const VX::Vec2i& tile, int value)
{
    BeforeChange();
    if (!TileInside(tile))
        return;
    const bool followed = HasCurrentParts();
    // With the revision already moved on, SetCostPatch below finds the parts out of date and does
    // not follow them itself. That is done once, at the end, after the surrounding nodes are gone.
    ++mRevision;
    if (gMap == nullptr || !gMap->IsBuilding(tile))
    {
        const CostPatch* old = GetTilePatch(tile);
        CostPatch* patch = nullptr;
        int level = 0;
        std::vector<uint8_t> cells;
        if (value >= 0 && gTileEngine != nullptr && gTileEngine->FindTileFreeLayout(4, value, level, cells, tile) &&
            level > 0 && level <= 8 && cells.size() == static_cast<size_t>(level * level))
        {
            patch = new CostPatch(level, VX::Vec2i(N * tile.x, N * tile.y), 0);
            patch->SetCosts(cells);
        }
        else
        {
            patch = new CostPatch(1, VX::Vec2i(N * tile.x, N * tile.y), value);
        }
        if (old != nullptr)
        {
            // Must come before SetCostPatch, which frees the old patch.
            patch->SetOrigin(old->GetOrigin());
            patch->SetRoom(old->GetRoom());
        }
        SetCostPatch(patch, tile);
    }
    // Nodes of the eight tiles around may hold steps into this tile at its old costs, so they are
    // dropped with its own and made again on demand.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (TileInside(VX::Vec2i(tile.x + dx, tile.y + dy)))
                DeleteTileNodes(mNodes, VX::Vec2i(tile.x + dx, tile.y + dy));
    if (followed && mPartsBuild == mBuildCount && !mParts.empty())
        FollowPartsAcross(tile);
}

// Lays patches over a rectangle of tiles, both corners included, in row order. It takes ownership
// and leaves the vector empty whether it succeeds or not. The grid's own patches wait in
// mDisplaced until RemoveOverlay.
void PathGrid::ApplyOverlay(std::vector<CostPatch*>& patches, const VX::Vec2i& fromCell, const VX::Vec2i& toCell)
{
    BeforeChange();
    // Rounding down matters for the check below: cell -1 gives tile -1 and is refused, where plain
    // division would give tile 0.
    const VX::Vec2i from(FloorDiv(fromCell.x, N), FloorDiv(fromCell.y, N));
    const VX::Vec2i to(FloorDiv(toCell.x, N), FloorDiv(toCell.y, N));
    const long long tiles =
        static_cast<long long>(to.x - from.x + 1) * static_cast<long long>(to.y - from.y + 1);
    bool valid = TileInside(from) && TileInside(to) && from.x <= to.x && from.y <= to.y &&
                 static_cast<long long>(patches.size()) == tiles;
    // All entries are checked before anything changes, so a refused overlay leaves the patches and
    // any earlier overlay in place.
    for (size_t i = 0; valid && i < patches.size(); ++i)
        valid = patches[i] != nullptr;
    if (!valid)
    {
        VX::System::CPrint("PathGrid::ApplyOverlay(): %d patches do not cover tiles (%d, %d) to (%d, %d)",
                           static_cast<int>(patches.size()), from.x, from.y, to.x, to.y);
        for (CostPatch* patch : patches)
            delete patch;
        patches.clear();
        return;
    }
    if (mOverlayNodes.empty())
        mOverlayNodes.assign(static_cast<size_t>(N * mWidth) * static_cast<size_t>(N * mHeight), nullptr);
    // Only one overlay lies at a time. The earlier one must be lifted while the rectangles and
    // mDisplaced still describe it.
    if (IsOverlayActive())
        RemoveOverlay();
    mOverlayRect[0] = from.x;
    mOverlayRect[1] = to.x;
    mOverlayRect[2] = from.y;
    mOverlayRect[3] = to.y;
    // Nodes are kept apart for one more tile on each side, clipped to the grid, because nodes
    // bordering the overlay have steps into it. In mNodes those steps would outlive the overlay.
    mOverlayNodeRect[0] = from.x > 0 ? from.x - 1 : 0;
    mOverlayNodeRect[1] = to.x + 1 < mWidth ? to.x + 1 : mWidth - 1;
    mOverlayNodeRect[2] = from.y > 0 ? from.y - 1 : 0;
    mOverlayNodeRect[3] = to.y + 1 < mHeight ? to.y + 1 : mHeight - 1;
    size_t next = 0;
    for (int y = from.y; y <= to.y; ++y)
    {
        for (int x = from.x; x <= to.x; ++x)
        {
            const VX::Vec2i tile(x, y);
            CostPatch* own = GetTilePatch(tile);
            CostPatch* patch = patches[next++];
            if (own != nullptr)
            {
                patch->SetOrigin(own->GetOrigin());
                patch->SetRoom(own->GetRoom());
            }
            // Null patches are stored too, so that the list lines up tile by tile when
            // RemoveOverlay hands them back.
            mDisplaced.push_back(own);
            StorePatch(tile, patch);
        }
    }
    patches.clear();
}

// Frees the overlay's nodes and patches and puts the displaced patches back. The nodes in mNodes
// are used again as they are, since those made for the overlay went into the other table.
void PathGrid::RemoveOverlay()
{
    if (!IsOverlayActive())
        return;
    ++mNearestGeneration;
    for (int y = mOverlayNodeRect[2]; y <= mOverlayNodeRect[3]; ++y)
        for (int x = mOverlayNodeRect[0]; x <= mOverlayNodeRect[1]; ++x)
            DeleteTileNodes(mOverlayNodes, VX::Vec2i(x, y));
    // The tile rectangle is copied first, because resetting it to -1 marks the overlay as gone
    // while the loop below still needs its bounds.
    const int rect[4] = {mOverlayRect[0], mOverlayRect[1], mOverlayRect[2], mOverlayRect[3]};
    for (int i = 0; i < 4; ++i)
        mOverlayRect[i] = mOverlayNodeRect[i] = -1;
    size_t next = 0;
    for (int y = rect[2]; y <= rect[3]; ++y)
    {
        for (int x = rect[0]; x <= rect[1] && next < mDisplaced.size(); ++x)
        {
            const VX::Vec2i tile(x, y);
            delete GetTilePatch(tile);
            StorePatch(tile, mDisplaced[next++]);
        }
    }
    mDisplaced.clear();
}

// Tries the cell itself, then its tile's patch, then square rings of tiles around it. The best
// cell of the first ring with a hit is taken; rings further out are not compared. On failure out
// keeps its value.
bool PathGrid::FindNearestWalkableCell(const VX::Vec2i& cell, VX::Vec2i& out) const
{
    if (IsCellWalkable(cell))
    {
        out = cell;
        return true;
    }
    int best = 1000000000;
    VX::Vec2i found = out;
    const VX::Vec2i start(FloorDiv(cell.x, N), FloorDiv(cell.y, N));
    // Ring tiles must belong to the same building as the start, or to none if it has none. Someone
    // indoors is thus not sent outside, nor someone outside into a building. Without the city map
    // every tile counts as having none.
    const Building* building = nullptr;
    if (IsCellInside(cell))
    {
        const MapElement* element = UsesCityMap() ? gMap->GetElementTilePos(start) : nullptr;
        building = element != nullptr ? element->mBuilding : nullptr;
        // A walkable cell of the start tile's own patch is nearest: no ring.
        const CostPatch* own = GetTilePatch(start);
        if (own != nullptr && own->FindNearestWalkable(cell, best, found))
        {
            out = found;
            return true;
        }
    }
    static const int kRun[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (long long k = 1;; ++k)
    {
        const long long side = 2 * k + 1;
        // Bounds the walk for a start far outside the grid, where the test at the loop's end may
        // not be met soon. An empty grid fails here on the first ring.
        if (side >= static_cast<long long>(N) * mWidth && side >= static_cast<long long>(N) * mHeight)
            return false;
        VX::Vec2i pos(static_cast<int>(start.x - k), static_cast<int>(start.y - k));
        for (const auto& run : kRun)
        {
            // Walks the ring from its low corner along +x, +y, -x and -y with 2k steps a side. For
            // k = 1 that is 4 * 2 = 8 tiles, each met once, the starting corner last.
            for (long long step = 0; step < side - 1; ++step)
            {
                pos.x += run[0];
                pos.y += run[1];
                const CostPatch* patch = GetTilePatch(pos);
                if (patch == nullptr)
                    continue;
                const MapElement* element = UsesCityMap() ? gMap->GetElementTilePos(pos) : nullptr;
                if ((element != nullptr ? element->mBuilding : nullptr) != building)
                    continue;
                // best and found carry over from patch to patch, so the ring's closest cell
                // remains at the end.
                patch->FindNearestWalkable(cell, best, found);
            }
        }
        if (best < 1000000000)
        {
            out = found;
            return true;
        }
        // Once the ring's square holds the whole grid no later ring meets a tile.
        if (start.x - k <= 0 && start.y - k <= 0 && start.x + k >= mWidth - 1 && start.y + k >= mHeight - 1)
            return false;
    }
}

// Remembers answers, failures included, in a table of 4096 slots where a new point overwrites the
// slot's old one. Though const, it writes that table. out is set only when a position is found.
bool PathGrid::FindNearestWalkablePos(float x, float y, VX::Vec2f& out) const
{
    // A crowd that flees every shot sends its people to the same few points
    // again and again: the answer depends on the point and the grid alone
    // (an overlay aside, which passes).
    if (IsOverlayActive() || !(x == x) || !(y == y))
        return FindNearestWalkablePosNow(x, y, out);
    // Another map can mean another tile size and other buildings, so all answers so far are
    // voided.
    if (mNearestMap != gMap)
    {
        mNearestMap = gMap;
        ++mNearestGeneration;
    }
    const size_t kAnswers = 4096;
    if (mNearestAnswers.size() != kAnswers)
        mNearestAnswers.assign(kAnswers, NearestAnswer());
    uint32_t bx = 0;
    uint32_t by = 0;
    std::memcpy(&bx, &x, sizeof(bx));
    std::memcpy(&by, &y, sizeof(by));
    // The shift leaves the top 12 bits, 0 to 4095. Points may share a slot, so the exact
    // coordinates are compared before an answer is used.
    NearestAnswer& answer = mNearestAnswers[((bx * 2654435761u) ^ (by * 40503u)) >> 20 & (kAnswers - 1)];
    if (answer.mGeneration != mNearestGeneration || answer.mX != x || answer.mY != y)
    {
        answer.mX = x;
        answer.mY = y;
        answer.mGeneration = mNearestGeneration;
        answer.mFound = FindNearestWalkablePosNow(x, y, answer.mOut);
    }
    if (answer.mFound)
        out = answer.mOut;
    return answer.mFound;
}

// A point on a walkable cell comes back unchanged. Otherwise it starts from the low corner of the
// found cell and moves toward the asked point.
bool PathGrid::FindNearestWalkablePosNow(float x, float y, VX::Vec2f& out) const
{
    const VX::Vec2i cell = WorldToPathCell(VX::Vec2f(x, y));
    VX::Vec2i found;
    if (!FindNearestWalkableCell(cell, found))
        return false;
    if (found == cell)
    {
        out = VX::Vec2f(x, y);
        return true;
    }
    const float t = CurrentTileSize();
    VX::Vec2f result(static_cast<float>(found.x) * t * 0.125f, static_cast<float>(found.y) * t * 0.125f);
    const VX::Vec2f d(x - result.x, y - result.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Skips the move for tiny distances, which also keeps the division below away from zero.
    if (length > 0.1f)
    {
        // At a tile size of 5 a cell is 0.625 wide, so this is half the patch cell less a margin
        // of 0.1: scale 8 gives 2.4 and scale 1 gives 0.2125.
        float reach = static_cast<float>(GetPatchScale(found)) * 0.3125f - 0.1f;
        reach = reach > 0.0f ? reach : 0.0f;
        result.x += d.x / length * reach;
        result.y += d.y / length * reach;
    }
    out = result;
    return true;
}

// The navigation graph.

size_t PathGrid::NodeIndex(const VX::Vec2i& cell) const
{
    // Cells are stored row by row. The cell must be inside the grid, as the index is not checked.
    return static_cast<size_t>(cell.x) + static_cast<size_t>(N * mWidth) * static_cast<size_t>(cell.y);
}

// Leaves the table with no slots at all; MakeNode takes an empty mNodes as the sign to size it
// again.
void PathGrid::DeleteTable(std::vector<PathNode*>& table)
{
    for (PathNode* node : table)
        mNodePool.Free(node);
    table.clear();
}

// The emptied slots make the next request build the node anew from the patches of that time.
void PathGrid::DeleteTileNodes(std::vector<PathNode*>& table, const VX::Vec2i& tile)
{
    if (table.empty() || !TileInside(tile))
        return;
    for (int y = 0; y < N; ++y)
    {
        for (int x = 0; x < N; ++x)
        {
            PathNode*& slot = table[NodeIndex(VX::Vec2i(N * tile.x + x, N * tile.y + y))];
            mNodePool.Free(slot);
            slot = nullptr;
        }
    }
}

// Drops the base nodes while the patches stay, so later nodes take their steps from the patches as
// they are now.
void PathGrid::ResetNodes()
{
    BeforeChange(true);
    // Fewer nodes join no cells the parts keep apart.
    const bool followed = HasCurrentParts();
    ++mRevision;
    if (followed)
        mPartsRevision = mRevision;
    DeleteTable(mNodes);
    mNodes.assign(static_cast<size_t>(N * mWidth) * static_cast<size_t>(N * mHeight), nullptr);
}

// Follows links to the root without changing them, as the const MayJoin needs. It ends because a
// link leads to a smaller index or, at the root, to itself.
int PathGrid::FindPart(int index) const
{
    while (mParts[static_cast<size_t>(index)] != index)
        index = mParts[static_cast<size_t>(index)];
    return index;
}

int PathGrid::FindPartCompressing(int index)
{
    while (mParts[static_cast<size_t>(index)] != index)
    {
        // Halves the path while walking it: with 9 linked to 6 and 6 to 3, cell 9 is linked
        // straight to 3.
        const int up = mParts[static_cast<size_t>(mParts[static_cast<size_t>(index)])];
        mParts[static_cast<size_t>(index)] = up;
        index = up;
    }
    return index;
}

// A cell stands for its patch cell: a node made for any cell of it takes its
// neighbours from the corner.
int PathGrid::PartIndex(const VX::Vec2i& cell) const
{
    const CostPatch* patch = GetCostPatch(cell);
    if (patch == nullptr)
        return -1;
    const VX::Vec2i c = patch->GetCellCorner(cell);
    return IsCellInside(c) ? static_cast<int>(NodeIndex(c)) : -1;
}

// A step joins both cells whichever way it leads, so parts ignore direction.
void PathGrid::JoinParts(const VX::Vec2i& a, const VX::Vec2i& b)
{
    const int ca = PartIndex(a);
    const int cb = PartIndex(b);
    if (ca < 0 || cb < 0)
        return;
    const int ra = FindPartCompressing(ca);
    const int rb = FindPartCompressing(cb);
    // The larger root is hung under the smaller, which rules out cycles: roots 12 and 5 leave 12
    // linked to 5.
    if (ra != rb)
        mParts[static_cast<size_t>(ra > rb ? ra : rb)] = ra > rb ? rb : ra;
}

// The steps a node made now for the cell would have, as GetNodeIn makes them.
void PathGrid::JoinFreshSteps(const VX::Vec2i& cell, std::vector<VX::Vec2i>& scratch)
{
    scratch.clear();
    GetNeighbourCells(cell, scratch);
    for (const VX::Vec2i& n : scratch)
    {
        int terrain = 0;
        int uniform = 0;
        EdgeCosts(cell, n, terrain, uniform);
        // The same test as in GetNodeIn. If the two drifted apart, the parts could separate cells
        // that a search can connect.
        if (terrain > 0 || uniform > 0)
            JoinParts(cell, n);
    }
}

// Starts with each cell as its own part, then joins cells along the steps of made nodes and along
// the steps nodes would get now. With an overlay up or an empty grid, no parts are kept.
void PathGrid::BuildParts()
{
    mParts.clear();
    mPartsFollowed = 0;
    if (IsOverlayActive() || mWidth <= 0 || mHeight <= 0)
        return;
    const size_t total = static_cast<size_t>(N * mWidth) * static_cast<size_t>(N * mHeight);
    mParts.resize(total);
    for (size_t i = 0; i < total; ++i)
        mParts[i] = static_cast<int>(i);
    std::vector<VX::Vec2i> neighbours;
    // The nodes made keep the steps they were made with, which may lead to
    // cells whose node a search would make afresh, walkable or not.
    for (const PathNode* node : mNodes)
    {
        if (node == nullptr)
            continue;
        for (const PathEdge& edge : node->mEdges)
        {
            JoinParts(node->mCell, edge.mCell);
            if (IsCellInside(edge.mCell) && mNodes[NodeIndex(edge.mCell)] == nullptr)
                JoinFreshSteps(edge.mCell, neighbours);
        }
    }
    // Every walkable patch cell's own steps.
    for (int ty = 0; ty < mHeight; ++ty)
    {
        for (int tx = 0; tx < mWidth; ++tx)
        {
            const CostPatch* patch = mPatches[static_cast<size_t>(tx) + static_cast<size_t>(ty) * static_cast<size_t>(mWidth)];
            if (patch == nullptr)
                continue;
            for (int y = N * ty; y < N * ty + N; ++y)
            {
                for (int x = N * tx; x < N * tx + N; ++x)
                {
                    const VX::Vec2i cell(x, y);
                    // Only corners are visited, since the other cells of a patch cell share its
                    // part through PartIndex.
                    if (patch->GetCellCorner(cell) == cell && patch->IsWalkable(cell))
                        JoinFreshSteps(cell, neighbours);
                }
            }
        }
    }
    // Links every cell directly to its root, so that FindPart afterwards needs few steps.
    for (size_t i = 0; i < total; ++i)
        mParts[i] = FindPartCompressing(static_cast<int>(i));
    mPartsBuild = mBuildCount;
    mPartsRevision = mRevision;
}

// Brings the parts up to date after one tile's patch changed, or drops them. It can merge parts
// but not split them: a tile that closes leaves its old part whole until BuildParts runs again.
void PathGrid::FollowPartsAcross(const VX::Vec2i& tile)
{
    // Past this many tiles changed without a question asked, working the parts
    // out again at the next failed search costs less than following them.
    const int kMaxFollowed = 64;
    if (mParts.empty() || mPartsBuild != mBuildCount || ++mPartsFollowed > kMaxFollowed)
    {
        mParts.clear();
        return;
    }
    // The steps only join more cells: the nodes already made keep theirs,
    // which the parts hold. New steps can start in the tile and in the
    // tiles round it, from any of their cells (a node made along a kept step
    // that led to a corner the new patch no longer has takes its steps from
    // that very cell), and a cell of the tile now stands for its new corner.
    std::vector<VX::Vec2i> neighbours;
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            const VX::Vec2i around(tile.x + dx, tile.y + dy);
            if (!TileInside(around))
                continue;
            for (int y = N * around.y; y < N * around.y + N; ++y)
            {
                for (int x = N * around.x; x < N * around.x + N; ++x)
                {
                    const VX::Vec2i cell(x, y);
                    if (dx == 0 && dy == 0)
                    {
                        // The cell's own slot is used, not its corner's, because joins made under
                        // the old patch may hang on it.
                        const int own = static_cast<int>(NodeIndex(cell));
                        const int corner = PartIndex(cell);
                        if (corner >= 0)
                        {
                            const int ra = FindPartCompressing(own);
                            const int rb = FindPartCompressing(corner);
                            if (ra != rb)
                                mParts[static_cast<size_t>(ra > rb ? ra : rb)] = ra > rb ? rb : ra;
                        }
                    }
                    if (IsCellWalkable(cell))
                        JoinFreshSteps(cell, neighbours);
                }
            }
        }
    }
    mPartsRevision = mRevision;
}

// False proves that no path exists; true promises nothing. Without current parts, or for cells
// without a patch, the answer is true and the search has to decide.
bool PathGrid::MayJoin(const VX::Vec2i& a, const VX::Vec2i& b) const
{
    if (!HasCurrentParts() || !IsCellInside(a) || !IsCellInside(b))
        return true;
    // A question shows the parts are in use, so the count of tiles followed since starts again.
    mPartsFollowed = 0;
    const int ca = PartIndex(a);
    const int cb = PartIndex(b);
    if (ca < 0 || cb < 0)
        return true;
    return FindPart(ca) == FindPart(cb);
}

// Records a search that was refused without running. Had it run, it would have made nodes with the
// steps of that moment, and those nodes would outlast later patch changes nearby, so they are owed
// to the graph.
void PathGrid::OweRefusedSearch(const VX::Vec2i& start, const std::vector<int>& allowedRooms)
{
    for (const RefusedSearch& owed : mRefused)
        if (owed.mStart == start && owed.mRooms == allowedRooms)
            return;
    mRefused.push_back(RefusedSearch{start, allowedRooms});
    // Making the nodes early makes the same nodes: the graph has not changed.
    if (mRefused.size() >= 64)
        SettleRefusedSearches();
}

// Makes the nodes that the recorded searches would have made, by flooding from each start through
// the allowed rooms. This has to happen before the patches change. Under an overlay the records
// are dropped.
void PathGrid::SettleRefusedSearches()
{
    if (mRefused.empty())
        return;
    std::vector<RefusedSearch> owed;
    owed.swap(mRefused);
    if (IsOverlayActive() || mWidth <= 0 || mHeight <= 0)
        return;
    const size_t total = static_cast<size_t>(N * mWidth) * static_cast<size_t>(N * mHeight);
    // A cell is reached by the search under way when it bears its mark.
    if (mSettleMarks.size() != total)
    {
        mSettleMarks.assign(total, 0);
        mSettleMark = 0;
    }
    std::vector<int> allowed;
    std::vector<VX::Vec2i> open;
    for (const RefusedSearch& search : owed)
    {
        // A new mark per search spares clearing the whole table. When the counter wraps to 0, old
        // marks could match again, so the table is cleared and counting restarts at 1.
        if (++mSettleMark == 0)
        {
            std::fill(mSettleMarks.begin(), mSettleMarks.end(), 0u);
            mSettleMark = 1;
        }
        const uint32_t mark = mSettleMark;
        allowed.clear();
        for (int room : search.mRooms)
        {
            if (room < 0)
                continue;
            if (static_cast<size_t>(room) >= allowed.size())
                allowed.resize(static_cast<size_t>(room) + 1, 0);
            allowed[static_cast<size_t>(room)] = 1;
        }
        // As the search's expansion: every node it takes from the open list
        // makes the nodes its steps lead to; a node of a room outside the
        // corridor is made but not taken further.
        open.clear();
        if (!IsCellInside(search.mStart))
            continue;
        mSettleMarks[NodeIndex(search.mStart)] = mark;
        open.push_back(search.mStart);
        while (!open.empty())
        {
            // Takes the last cell instead of the cheapest: a failed search exhausts all it can
            // reach, so the order does not alter which nodes are made.
            const VX::Vec2i cell = open.back();
            open.pop_back();
            PathNode* node = GetNode(cell);
            if (node == nullptr)
                continue;
            for (const PathEdge& edge : node->mEdges)
            {
                PathNode* n = GetNode(edge.mCell);
                if (n == nullptr)
                    continue;
                const int room = n->mRoom;
                // Cells without a room, marked by a negative number, are open to any corridor.
                if (room >= 0 && (static_cast<size_t>(room) >= allowed.size() || allowed[static_cast<size_t>(room)] == 0))
                    continue;
                uint32_t& seen = mSettleMarks[NodeIndex(n->mCell)];
                if (seen == mark)
                    continue;
                seen = mark;
                open.push_back(n->mCell);
            }
        }
    }
}

// Counts the base table only; nodes made for an overlay are left out.
size_t PathGrid::CountNodes() const
{
    size_t count = 0;
    for (const PathNode* node : mNodes)
        count += node != nullptr ? 1 : 0;
    return count;
}

PathNode* PathGrid::MakeNode(const VX::Vec2i& cell)
{
    if (!IsCellInside(cell))
        return nullptr;
    if (mNodes.empty())
        mNodes.assign(static_cast<size_t>(N * mWidth) * static_cast<size_t>(N * mHeight), nullptr);
    const int tx = cell.x / N;
    const int ty = cell.y / N;
    // Near an active overlay the node goes into the overlay's table, even if mNodes already holds
    // one for the cell, since that one knows the steps without the overlay.
    if (IsOverlayActive() && !mOverlayNodes.empty() && tx >= mOverlayNodeRect[0] && tx <= mOverlayNodeRect[1] &&
        ty >= mOverlayNodeRect[2] && ty <= mOverlayNodeRect[3])
        return GetNodeIn(cell, mOverlayNodes);
    return GetNodeIn(cell, mNodes);
}

// Returns the stored node or makes it with all its steps. Neighbours are listed as cells, not
// nodes, so making one node does not make others and the shared scratch lists are not reused
// halfway.
PathNode* PathGrid::GetNodeIn(const VX::Vec2i& cell, std::vector<PathNode*>& table)
{
    PathNode*& slot = table[NodeIndex(cell)];
    if (slot != nullptr)
        return slot;
    const CostPatch* patch = GetCostPatch(cell);
    PathNode* node = mNodePool.Make(cell, patch != nullptr ? patch->GetRoom() : -1);
    std::vector<VX::Vec2i>& neighbours = mNeighbourScratch;
    neighbours.clear();
    GetNeighbourCells(cell, neighbours);
    mEdgeScratch.clear();
    for (const VX::Vec2i& n : neighbours)
    {
        PathEdge edge;
        edge.mCell = n;
        EdgeCosts(cell, n, edge.mTerrainCost, edge.mUniformCost);
        // Both costs are 0 when a diagonal is blocked, and such steps are left out.
        if (edge.mTerrainCost > 0 || edge.mUniformCost > 0)
            mEdgeScratch.push_back(edge);
    }
    mNodePool.SetEdges(node, mEdgeScratch.data(), mEdgeScratch.size());
    slot = node;
    return node;
}

// Appends the walkable cells next to the patch cell holding this one. Callers clear the list
// first, because cells already in it are skipped.
void PathGrid::GetNeighbourCells(const VX::Vec2i& cell, std::vector<VX::Vec2i>& out) const
{
    const CostPatch* patch = GetCostPatch(cell);
    if (patch == nullptr)
        return;
    auto append = [this, &out](const VX::Vec2i& c) {
        if (!IsCellInside(c) || !IsCellWalkable(c))
            return;
        // A coarse neighbour can be met in several directions, for instance straight and
        // diagonally from a finer cell, but should give one step.
        for (const VX::Vec2i& listed : out)
            if (listed == c)
                return;
        out.push_back(c);
    };
    const VX::Vec2i corner = patch->GetCellCorner(cell);
    const int scale = patch->GetScale();
    for (int d = 0; d < 8; ++d)
    {
        VX::Vec2i inPatch;
        if (patch->GetNeighbourInPatch(corner, d, inPatch))
        {
            append(inPatch);
            continue;
        }
        VX::Vec2i probe;
        // Directions run from 0 at -y by way of +x (2) and +y (4) to -x (6); odd ones are
        // diagonal. The probe is the first cell beyond that side or corner.
        probe.x = (d >= 1 && d <= 3) ? corner.x + scale : (d >= 5) ? corner.x - 1 : corner.x;
        probe.y = (d == 7 || d <= 1) ? corner.y - 1 : (d >= 3 && d <= 5) ? corner.y + scale : corner.y;
        const CostPatch* other = GetCostPatch(probe);
        if (other == nullptr)
            continue;
        VX::Vec2i snapped = other->GetCellCorner(probe);
        const int otherScale = other->GetScale();
        if (d % 2 == 1)
        {
            append(snapped);
        }
        else if (d == 0 || d == 4)
        {
            // A side may border several finer cells. A cell of scale 8 at x = 0 beside a patch of
            // scale 2 gets those at 0, 2, 4 and 6.
            for (VX::Vec2i c = snapped; c.x <= corner.x + scale - 1; c.x += otherScale)
                append(c);
        }
        else
        {
            for (VX::Vec2i c = snapped; c.y <= corner.y + scale - 1; c.y += otherScale)
                append(c);
        }
    }
}

// Between different patches, unequal x and y are not enough: the cells must meet exactly at a
// corner. From a scale 8 cell at (0, 0), a scale 2 cell at (8, 4) is a straight step and one at
// (8, 8) a diagonal.
bool PathGrid::IsDiagonalStep(const VX::Vec2i& a, const VX::Vec2i& b) const
{
    if (a.x == b.x || a.y == b.y)
        return false;
    const CostPatch* pa = GetCostPatch(a);
    const CostPatch* pb = GetCostPatch(b);
    if (pa != nullptr && pa == pb)
        return true;
    const int sa = GetPatchScale(a);
    const int sb = GetPatchScale(b);
    const bool onX = b.x >= a.x ? a.x + sa == b.x : a.x == b.x + sb;
    const bool onY = b.y >= a.y ? a.y + sa == b.y : a.y == b.y + sb;
    return onX && onY;
}

int PathGrid::GetEdgeCost(const VX::Vec2i& from, const VX::Vec2i& to, bool uniform) const
{
    int terrain = 0;
    int uniformCost = 0;
    EdgeCosts(from, to, terrain, uniformCost);
    return uniform ? uniformCost : terrain;
}

// Computes both costs of a step: terrain weighs it by the cost of the cell entered, so it can
// differ by direction, while uniform counts length alone. Both are 0 when a diagonal is blocked.
void PathGrid::EdgeCosts(const VX::Vec2i& from, const VX::Vec2i& to, int& terrain, int& uniform) const
{
    int terrainSurcharge = 0;
    int uniformSurcharge = 0;
    if (IsDiagonalStep(from, to))
    {
        VX::Vec2i a;
        VX::Vec2i b;
        // Finds the two cells beside the shared corner. From (0, 0) at scale 8 to (8, 8), a
        // becomes (8, 7) and b becomes (7, 8).
        if (from.x < to.x)
        {
            a.x = to.x;
            b.x = to.x - 1;
        }
        else
        {
            b.x = from.x;
            a.x = from.x - 1;
        }
        if (from.y < to.y)
        {
            b.y = to.y;
            a.y = to.y - 1;
        }
        else
        {
            a.y = from.y;
            b.y = from.y - 1;
        }
        // No corner cutting: both cells beside the shared corner must be walkable.
        if (!IsCellWalkable(a) || !IsCellWalkable(b))
        {
            terrain = 0;
            uniform = 0;
            return;
        }
        terrainSurcharge = 3 * CellCost(a) + 3 * CellCost(b);
        uniformSurcharge = 6;
    }
    // Length is measured between patch cell centres and cut to whole cells. At cost 1, a diagonal
    // between scale 1 cells has length 1.41, so 1 step, and costs 6 + 10 = 16; between scale 8
    // cells it is 11.31, so 6 + 110 = 116.
    const float fx = static_cast<float>(from.x + GetPatchScale(from) / 2);
    const float fy = static_cast<float>(from.y + GetPatchScale(from) / 2);
    const float tx = static_cast<float>(to.x + GetPatchScale(to) / 2);
    const float ty = static_cast<float>(to.y + GetPatchScale(to) / 2);
    const float distance = std::sqrt((tx - fx) * (tx - fx) + (ty - fy) * (ty - fy));
    const int steps = static_cast<int>(distance);
    terrain = terrainSurcharge + CellCost(to) * steps * 10;
    uniform = uniformSurcharge + steps * 10;
}
