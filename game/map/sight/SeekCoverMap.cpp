/*
 * Stores how much cover each cell of the map has in four directions and scores cells against
 * threats. Each tile holds 8 by 8 cells, and each cell packs four levels of 0 to 15 into 16 bits.
 * Allocate must set the size before GenerateTile can fill a tile by probing the map with lines of
 * fire. CoverTowards and CellScore work on a packed value alone and need no map.
 */
#include "game/map/sight/SeekCoverMap.h"

#include "engine/core/VXMath.h"
#include "engine/render/Vec3f.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/tiles/Tile.h"

SeekCoverMap gSeekCoverMap;

namespace
{
const float kPi = 3.14159265358979f;
const float kTwoPi = 6.28318530717959f;
const float kHalfPi = 1.57079632679490f;
const float kCellSize = 0.625f;
const float kReach = 1.5f;
} // namespace

SeekCoverMap::SeekCoverMap() : mWidth(0), mHeight(0) {}

void SeekCoverMap::Allocate(int width, int height)
{
    // Free also zeroes the size, so after a bad width or height GetValue returns 0 and
    // GenerateTile does nothing.
    Free();
    if (width <= 0 || height <= 0)
        return;
    mWidth = width;
    mHeight = height;
    mValues.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 64, 0);
}

void SeekCoverMap::Free()
{
    mValues.clear();
    mWidth = 0;
    mHeight = 0;
}

uint16_t SeekCoverMap::GetValue(int tileX, int tileY, int column, int row) const
{
    if (tileX < 0 || tileY < 0 || tileX >= mWidth || tileY >= mHeight || column < 0 || column > 7 || row < 0 ||
        row > 7)
        return 0;
    // Tiles run row by row with 64 values each: at width 10, tile (3, 2) starts at 23 * 64 = 1472,
    // and its row 1, column 4 is at 1484.
    size_t base = (static_cast<size_t>(tileX) + static_cast<size_t>(tileY) * static_cast<size_t>(mWidth)) * 64;
    return mValues[base + static_cast<size_t>(row) * 8 + static_cast<size_t>(column)];
}

int SeekCoverMap::ComputeCoverLevel(Map& map, const VX::Vec3f& p, int direction)
{
    VX::Vec3f d;
    VX::Vec3f s;
    // Directions count sixteenths of a turn: 0 is +x, 4 is +z, 8 is -x, and anything else is taken
    // as -z. The probe runs along d, while s steps a quarter of a cell sideways.
    switch (direction)
    {
    case 0: d = VX::Vec3f(1, 0, 0); s = VX::Vec3f(0, 0, 0.15625f); break;
    case 8: d = VX::Vec3f(-1, 0, 0); s = VX::Vec3f(0, 0, 0.15625f); break;
    case 4: d = VX::Vec3f(0, 0, 1); s = VX::Vec3f(0.15625f, 0, 0); break;
    default: d = VX::Vec3f(0, 0, -1); s = VX::Vec3f(0.15625f, 0, 0); break;
    }
    float total = 0.0f;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            // Sixteen probes: four across the cell, each at heights 0.1, 0.35, 0.6 and 0.85 above
            // p.
            VX::Vec3f q(p.x + i * s.x, p.y + i * s.y + 0.1f + j * 0.25f, p.z + i * s.z);
            VX::Vec3f to(q.x + kReach * d.x, q.y, q.z + kReach * d.z);
            Character* character = nullptr;
            Vehicle* vehicle = nullptr;
            VX::Vec3f hit(-1.0f, -1.0f, -1.0f);
            if (map.TestLineOfFire(q, to, character, vehicle, hit, nullptr, nullptr, nullptr))
                continue;
            // The hit point starts at -1, so a test that leaves it unwritten adds no cover.
            if (!(hit.x > 0.0f && hit.z > 0.0f))
                continue;
            float e = q.Dist(hit);
            // Nearer obstacles count more: a hit at distance 0 adds 1.5, one at the full reach of
            // 1.5 adds 0.5.
            if (e <= kReach)
                total += kReach - e * 0.6666667f;
        }
    int level = static_cast<int>(total);
    // Sixteen hits at distance 0 would sum to 24, but a level has only four bits, so the cap keeps
    // it from spilling into its neighbour.
    return level > 15 ? 15 : level;
}

uint16_t SeekCoverMap::ComputeCellValue(Map& map, const VX::Vec3f& p)
{
    // GetLevel unpacks with the same shifts, so both must change together. Levels 3 for -x, 0 for
    // +z, 15 for +x and 1 for -z give 0x30F1.
    int value = (ComputeCoverLevel(map, p, 8) << 12) | (ComputeCoverLevel(map, p, 4) << 8) |
                (ComputeCoverLevel(map, p, 0) << 4) | ComputeCoverLevel(map, p, 12);
    return static_cast<uint16_t>(value);
}

void SeekCoverMap::GenerateTile(Map& map, int tileX, int tileY)
{
    if (tileX < 0 || tileY < 0 || tileX >= mWidth || tileY >= mHeight)
        return;
    size_t base = (static_cast<size_t>(tileX) + static_cast<size_t>(tileY) * static_cast<size_t>(mWidth)) * 64;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
        {
            uint16_t& value = mValues[base + static_cast<size_t>(r) * 8 + static_cast<size_t>(c)];
            value = 0;
            // A cell that can't be walked keeps 0, the same value as a walkable cell without
            // cover.
            if (!gPathGrid.IsCellWalkable(VX::Vec2i(tileX * 8 + c, tileY * 8 + r)))
                continue;
            // A tile is 5 units wide, 8 * 0.625, and the probes start from the cell's corner with
            // the lowest x and z.
            float x = tileX * 5.0f + c * kCellSize;
            float z = tileY * 5.0f + r * kCellSize;
            const MapElement* element = map.GetElementTilePos(VX::Vec2i(tileX, tileY));
            float h = element != nullptr && element->mTile != nullptr ? element->mTile->GetHeightAt(VX::Vec3f(x, 0, z))
                                                                       : 0.0f;
            value = ComputeCellValue(map, VX::Vec3f(x, h, z));
        }
}

int SeekCoverMap::GetLevel(uint16_t value, int direction)
{
    switch (direction)
    {
    case 8: return (value >> 12) & 15;
    case 4: return (value >> 8) & 15;
    case 0: return (value >> 4) & 15;
    default: return value & 15;
    }
}

int SeekCoverMap::CoverTowards(uint16_t value, const VX::Vec2f& cell, const VX::Vec2f& threat)
{
    float theta = VX::ATan2(threat.y - cell.y, threat.x - cell.x);
    if (theta < 0.0f)
        theta += kTwoPi;
    // Reverses the sense of the angle, so a grows from +x through -z, -x and +z, the order of the
    // quarters below.
    float a = kTwoPi - theta;
    // Each quarter runs from one direction's level to the next; the last one
    // includes its end, where a straight +x threat lands.
    int from;
    int to;
    float start;
    if (a < kHalfPi)
    {
        from = 0;
        to = 12;
        start = 0.0f;
    }
    else if (a < kPi)
    {
        from = 12;
        to = 8;
        start = kHalfPi;
    }
    else if (a < kPi + kHalfPi)
    {
        from = 8;
        to = 4;
        start = kPi;
    }
    else
    {
        from = 4;
        to = 0;
        start = kPi + kHalfPi;
    }
    // Blends the two levels by angle: a threat midway between +x with level 4 and -z with level 9
    // gives 6.5, cut to 6.
    float f = (a - start) / kHalfPi;
    if (f > 1.0f)
        f = 1.0f;
    float lo = static_cast<float>(GetLevel(value, from));
    float hi = static_cast<float>(GetLevel(value, to));
    return static_cast<int>(lo + (hi - lo) * f);
}

int SeekCoverMap::CellScore(uint16_t value, const VX::Vec2f& cell, const std::vector<VX::Vec2f>& threats,
                            bool avoidFullCover)
{
    int sum = 0;
    int count = 0;
    for (const VX::Vec2f& t : threats)
    {
        // A threat within 6 units adds no cover but weighs as three: with one such threat and a
        // distant one covered at 12, the score is 12 / 4 = 3.
        if (cell.DistSquared(t) <= 36.0f)
        {
            count += 3;
            continue;
        }
        sum += CoverTowards(value, cell, t);
        ++count;
    }
    int score = count > 0 ? sum / count : 0;
    // Only the top score of 15 is rejected here; 14 still passes.
    if (avoidFullCover && score > 14)
        return 0;
    return score;
}
