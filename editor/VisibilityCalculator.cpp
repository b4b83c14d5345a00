/*
 * Works out which cells of a tile grid see each other, saves the result and marks one cell's view
 * for display. The constructor does the heavy work: it first caches each cell's kind and a mask of
 * the directions it is clear for, then traces sight lines over those caches to fill one sorted
 * offset list per cell. Write and ShowFrom read the finished lists, so tiles changed after
 * construction do not alter them. IsClear and IsBuildingClear still look at the live tiles.
 */
#include "editor/VisibilityCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/Tile.h"
#include "platform/os/ByteOrder.h"

namespace
{
// Also keeps the stored data small: offsets fit a signed byte, and a cell has at most 196
// neighbours within radius 8, well inside the 16-bit count of the file.
const int kRange = 8;
// The debug view marks the cells up to this squared distance (and the first
// one past it).
const int kShowRangeSquared = 25;
// The catalogue's default cost: an object that nobody priced is solid.
const int kBlockingCost = -2;
const int kBlockedStreet = -2;

int SquaredLength(int dx, int dy)
{
    return dx * dx + dy * dy;
}

int SquaredLength(uint16_t offset)
{
    int dx = 0, dy = 0;
    VisibilityCalculator::UnpackOffset(offset, dx, dy);
    return SquaredLength(dx, dy);
}

// Null means no catalogue or a negative id, and the callers read it differently: a street without
// a ground definition stays clear, a building without one blocks.
const TileObjectDef* Definition(int id)
{
    if (id < 0 || gTileObjectCatalog == nullptr)
        return nullptr;
    return gTileObjectCatalog->GetDefinition(id);
}

} // namespace

VisibilityCalculator::VisibilityCalculator(Tile* const* tiles, int width, int height)
    : mTiles(tiles), mWidth(width), mHeight(height)
{
    // A bad grid becomes 0 x 0, so the loops below do nothing, Inside rejects any cell and Write
    // saves just the two zero sizes.
    if (mTiles == nullptr || mWidth <= 0 || mHeight <= 0)
    {
        mTiles = nullptr;
        mWidth = 0;
        mHeight = 0;
    }
    const size_t cells = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
    mLists.resize(cells);
    mFirstMarks.assign(cells, -1);
    mSecondMarks.assign(cells, -1);
    mClearMasks.assign(cells, 0);
    mKinds.assign(cells, -1);
    // Both caches must be complete for the whole grid before the first ComputeList, because a
    // trace from one cell reads the kinds and masks of cells up to 8 away.
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
        {
            const size_t i = static_cast<size_t>(Index(x, y));
            if (mTiles[i] != nullptr)
                mKinds[i] = mTiles[i]->mKind;
            // One bit per combination of the four direction flags; a look towards -x and -y, flags
            // 5, is answered by bit 5.
            for (int flags = 0; flags < 16; ++flags)
                if (IsClear(x, y, flags))
                    mClearMasks[i] = static_cast<uint16_t>(mClearMasks[i] | (1u << flags));
        }
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            ComputeList(x, y);
}

VisibilityCalculator::~VisibilityCalculator() = default;

uint16_t VisibilityCalculator::PackOffset(int dx, int dy)
{
    // Going through uint8_t stops a negative dx from spreading its sign bits into dy's byte: (-1,
    // 2) packs to 0x02ff.
    return static_cast<uint16_t>(static_cast<uint8_t>(static_cast<int8_t>(dx)) |
                                 (static_cast<uint8_t>(static_cast<int8_t>(dy)) << 8));
}

void VisibilityCalculator::UnpackOffset(uint16_t offset, int& dx, int& dy)
{
    // The int8_t cast brings the sign back, so a low byte of 0xff reads as -1.
    dx = static_cast<int8_t>(offset & 0xff);
    dy = static_cast<int8_t>((offset >> 8) & 0xff);
}

int VisibilityCalculator::DirectionFlags(int dx, int dy)
{
    // The longer axis decides, and both count on a tie: (3, 1) gives 2, (-2, -2) gives 1 + 4 = 5.
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    int flags = 0;
    if (ax >= ay)
        flags |= dx <= 0 ? 1 : 2;
    if (ay >= ax)
        flags |= dy <= 0 ? 4 : 8;
    return flags;
}

bool VisibilityCalculator::Inside(int x, int y) const
{
    return x >= 0 && y >= 0 && x < mWidth && y < mHeight;
}

Tile* VisibilityCalculator::TileAt(int x, int y) const
{
    return Inside(x, y) ? mTiles[Index(x, y)] : nullptr;
}

const VisibilityCalculator::OffsetList* VisibilityCalculator::GetList(int x, int y) const
{
    return Inside(x, y) ? &mLists[static_cast<size_t>(Index(x, y))] : nullptr;
}

int VisibilityCalculator::GetFirstMark(int x, int y) const
{
    return Inside(x, y) ? mFirstMarks[static_cast<size_t>(Index(x, y))] : -1;
}

int VisibilityCalculator::GetSecondMark(int x, int y) const
{
    return Inside(x, y) ? mSecondMarks[static_cast<size_t>(Index(x, y))] : -1;
}

void VisibilityCalculator::ComputeList(int x, int y)
{
    OffsetList& list = mLists[static_cast<size_t>(Index(x, y))];
    list.clear();
    for (int dy = -kRange; dy <= kRange; ++dy)
        for (int dx = -kRange; dx <= kRange; ++dx)
        {
            if (dx == 0 && dy == 0)
                continue;
            // The radius test cuts the corners of the square scan: (8, 0) has 64 and stays, (6, 6)
            // has 72 and is dropped.
            if (IsVisible(x, y, dx, dy) && SquaredLength(dx, dy) <= kRange * kRange)
                list.push_back(PackOffset(dx, dy));
        }
    // Stable, so equal distances keep the scan order and one map always gives
    // the same file.
    std::stable_sort(list.begin(), list.end(),
                     [](uint16_t a, uint16_t b) { return SquaredLength(a) < SquaredLength(b); });
}

int VisibilityCalculator::KindAt(int x, int y) const
{
    return Inside(x, y) ? mKinds[static_cast<size_t>(Index(x, y))] : -1;
}

bool VisibilityCalculator::IsClearCached(int x, int y, int flags) const
{
    // Cells outside the grid count as blocked, and masking the flags with 15 keeps the shift
    // within the 16 stored bits.
    return Inside(x, y) && (mClearMasks[static_cast<size_t>(Index(x, y))] >> (flags & 15) & 1u) != 0;
}

bool VisibilityCalculator::SameKind(int x, int y, int dx, int dy) const
{
    const int origin = KindAt(x, y);
    // Without the -1 test two cells that both lack a tile would count as the same kind.
    return origin != -1 && origin == KindAt(x + dx, y + dy);
}

bool VisibilityCalculator::IsVisible(int x, int y, int dx, int dy) const
{
    if (!Inside(x + dx, y + dy) || (dx == 0 && dy == 0))
        return false;
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    if (ax == ay)
    {
        // A diagonal may slip past either side of a corner. For (1, 1), axis 1 samples the cell at
        // (0, 1) and axis 0 the one at (1, 0); one open side is enough.
        if (TraceLine(x, y, dx, dy, 1) || TraceLine(x, y, dx, dy, 0))
            return true;
        if (SameKind(x, y, dx, dy) &&
            (TraceLine(x + dx, y + dy, -dx, -dy, 1) || TraceLine(x + dx, y + dy, -dx, -dy, 0)))
            return true;
        // The axis test that follows would repeat the traces just made.
        return false;
    }
    const int axis = ay >= ax ? 1 : 0;
    if (TraceLine(x, y, dx, dy, axis))
        return true;
    // Cells of the same kind may also use the line traced backwards, which makes sight between
    // them mutual. Between different kinds the forward trace alone decides.
    if (SameKind(x, y, dx, dy))
        return TraceLine(x + dx, y + dy, -dx, -dy, axis);
    return false;
}

bool VisibilityCalculator::TraceLine(int x, int y, int dx, int dy, int axis) const
{
    const int flags = DirectionFlags(dx, dy);
    // Both ends are tested with the flags of the look itself, so a building cell at either end
    // must be open for that direction.
    if (!IsClearCached(x, y, flags) || !IsClearCached(x + dx, y + dy, flags))
        return false;
    const int n = axis == 0 ? std::abs(dx) : std::abs(dy);
    // An axis along which the offset does not move would divide by zero below.
    if (n == 0)
        return false;
    const float sx = static_cast<float>(dx) / static_cast<float>(n);
    const float sy = static_cast<float>(dy) / static_cast<float>(n);
    // Start half a step out of the cell centre; the small shifts keep the
    // sample points off cell borders.
    float px = static_cast<float>(x) + 0.5f + 0.5f * sx;
    float py = static_cast<float>(y) + 0.5f + 0.5f * sy;
    if (axis == 1)
        px -= 0.01f * sx;
    else
        py -= 0.01f * sy;

    bool passedBuilding = false;
    for (int step = 0; step < n; ++step)
    {
        int ax = 0, ay = 0, bx = 0, by = 0;
        // Each sample lies on the border between two cells along the stepping axis, and both are
        // tested. From (0, 0) to offset (2, 4) with axis 1, px starts at 0.745 and py at 1.0,
        // giving cells (0, 0) and (0, 1); the next step, at 1.245 and 2.0, gives (1, 1) and (1,
        // 2). The 0.1 picks the lower cell of the pair, whichever way the line runs.
        if (axis == 1)
        {
            ax = static_cast<int>(std::floor(px));
            ay = static_cast<int>(std::floor(py - 0.1f));
            bx = ax;
            by = ay + 1;
        }
        else
        {
            ax = static_cast<int>(std::floor(px - 0.1f));
            ay = static_cast<int>(std::floor(py));
            bx = ax + 1;
            by = ay;
        }
        if (KindAt(ax, ay) == 1 || KindAt(bx, by) == 1)
            passedBuilding = true;
        if (!IsClearCached(ax, ay, flags) || !IsClearCached(bx, by, flags))
            return false;
        px += sx;
        py += sy;
    }
    // A line that touched a cell of kind 1 counts only if it also ends on one. IsVisible steps
    // along the longer axis, so the first sample includes the starting cell, and a view from kind
    // 1 reaches no other kind.
    if (KindAt(x + dx, y + dy) == 1)
        return true;
    return !passedBuilding;
}

bool VisibilityCalculator::IsClear(int x, int y, int flags) const
{
    Tile* tile = TileAt(x, y);
    if (tile == nullptr)
        return false;
    // Only buildings depend on the direction. A street ignores the flags, so its mask ends up with
    // all 16 bits set or none.
    if (dynamic_cast<BuildingTile*>(tile) != nullptr)
        return IsBuildingClear(x, y, flags);
    const Street* street = dynamic_cast<const Street*>(tile);
    if (street == nullptr)
        return false;
    if (street->mReserved == kBlockedStreet)
        return false;
    const TileObjectDef* ground = Definition(street->mAccessories[0].mId);
    return ground == nullptr || ground->mCost != kBlockingCost;
}

bool VisibilityCalculator::IsBuildingClear(int x, int y, int flags) const
{
    Tile* tile = TileAt(x, y);
    if (dynamic_cast<BuildingTile*>(tile) == nullptr)
        return false;
    // The level objects and the shop shape are read from the owner, while rotation and the street
    // tests below use the tile itself.
    BuildingTile* owner = dynamic_cast<BuildingTile*>(tile->GetOwner());
    if (owner == nullptr)
        return false;

    // Only a building with a back building has a see-through front.
    const TileObjectDef* building = Definition(owner->mLevelObjects[0]);
    if (building == nullptr || building->mBackId < 0)
        return false;

    // Brings any rotation into 0 to 3, negative ones too: -1 becomes 3.
    const int r = ((tile->GetRotation() % 4) + 4) % 4;
    auto isStreetAt = [this](const Tile* from, int a, int b) {
        VX::Vec2i pos;
        from->RotateOffset(pos, VX::Vec2i(a, b));
        const Tile* neighbour = TileAt(pos.x, pos.y);
        // Beyond the grid TileAt gives null, and the cast of null is null, so the map edge never
        // counts as a street.
        return dynamic_cast<const Street*>(neighbour) != nullptr;
    };
    auto tileAt = [this](const Tile* from, int a, int b) {
        VX::Vec2i pos;
        from->RotateOffset(pos, VX::Vec2i(a, b));
        return TileAt(pos.x, pos.y);
    };

    // The front row looks out onto the street before it.
    if (isStreetAt(tile, 0, 1))
    {
        // One matching flag is enough, so a diagonal look with flags 5 passes at rotation 0
        // through the 4 and at rotation 1 through the 1.
        if (((flags & 2) && r == 3) || ((flags & 1) && r == 1) || ((flags & 4) && r == 0) || ((flags & 8) && r == 2))
            return true;
    }

    // A corner shop's corner tile also looks out sideways.
    const int shape = owner->GetShopShape();
    if (shape == 2 && tileAt(owner, 0, 1) == tile && isStreetAt(tile, -1, 0))
    {
        if (((flags & 2) && r == 0) || ((flags & 1) && r == 2) || ((flags & 4) && r == 1) || ((flags & 8) && r == 3))
            return true;
    }
    if (shape == 1 && tileAt(owner, 1, 1) == tile && isStreetAt(tile, -1, 0))
    {
        if (((flags & 2) && r == 2) || ((flags & 1) && r == 0) || ((flags & 4) && r == 3) || ((flags & 8) && r == 1))
            return true;
    }
    return false;
}

bool VisibilityCalculator::Write(const char* fileName) const
{
    if (fileName == nullptr || fileName[0] == '\0')
    {
        VX::System::CPrint("VisibilityCalculator::Write(): no file name given");
        return false;
    }
    // The layout is width and height as 32-bit little-endian numbers, then per cell, row by row, a
    // 16-bit count and that many dx, dy byte pairs. A cell that sees three others takes 2 + 6 = 8
    // bytes.
    std::string bytes;
    OS::ByteOrder::PutLE32(bytes, static_cast<uint32_t>(mWidth));
    OS::ByteOrder::PutLE32(bytes, static_cast<uint32_t>(mHeight));
    for (const OffsetList& list : mLists)
    {
        OS::ByteOrder::PutLE16(bytes, static_cast<uint16_t>(static_cast<int16_t>(list.size())));
        for (uint16_t offset : list)
        {
            int dx = 0, dy = 0;
            UnpackOffset(offset, dx, dy);
            bytes.push_back(static_cast<char>(static_cast<int8_t>(dx)));
            bytes.push_back(static_cast<char>(static_cast<int8_t>(dy)));
        }
    }

    // Written beside the target and moved over it, so a failed write never
    // leaves a cut-short file for the game to read.
    const std::string path = VX::ResolveLoosePath(fileName);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
        {
            VX::System::CPrint("VisibilityCalculator::Write(): cannot open %s for writing", fileName);
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a write that fails this late still shows in the check
        // below; the file must also be closed before it is renamed.
        out.close();
        if (!out)
        {
            VX::System::CPrint("VisibilityCalculator::Write(): writing %s failed", fileName);
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // The error_code form reports failure through the return value instead of throwing.
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        VX::System::CPrint("VisibilityCalculator::Write(): cannot replace %s", fileName);
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

void VisibilityCalculator::ShowFrom(int x, int y)
{
    // Clearing comes before the bounds test, so a cell outside the grid simply wipes the earlier
    // marks.
    std::fill(mFirstMarks.begin(), mFirstMarks.end(), -1);
    std::fill(mSecondMarks.begin(), mSecondMarks.end(), -1);
    if (!Inside(x, y))
        return;
    for (uint16_t offset : mLists[static_cast<size_t>(Index(x, y))])
    {
        int dx = 0, dy = 0;
        UnpackOffset(offset, dx, dy);
        if (Inside(x + dx, y + dy))
            mSecondMarks[static_cast<size_t>(Index(x + dx, y + dy))] = 1;
        // Tested after marking, so one cell past the limit is still marked. Stopping here relies
        // on the list being sorted nearest first.
        if (SquaredLength(dx, dy) > kShowRangeSquared)
            break;
    }
    mFirstMarks[static_cast<size_t>(Index(x, y))] = 0;
}
