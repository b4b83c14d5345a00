#include "game/players/SeekCoverMap.h"

#include <cmath>

#include <cstdio>
#include <memory>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "engine/render/RenderColor.h"
#include "engine/render/Vec3f.h"
#include <algorithm>

#include "game/characters/Character.h"
#include "game/families/Building.h"
#include "game/map/logic/Map.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/units/Mafioso.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "platform/os/ByteOrder.h"

SeekCoverMap gSeekCoverMap;

namespace
{
const float kPi = 3.14159265358979f;
const float kTwoPi = 6.28318530717959f;
const float kHalfPi = 1.57079632679490f;
// An offset whose shorter side is more than this share of its longer one lies
// a thousandth of a radian or more off both axes, far past the rounding of an
// angle near a quarter's end.
const float kAxisMargin = 1.0f / 1024.0f;
const float kCellSize = 0.625f;
const float kReach = 1.5f;
// An offset whose share of the quarter (below) lies closer than this to a
// share where the blend steps to the next level is left to the angle: the
// share never moves faster than the angle, and the angle's rounding is a few
// millionths of a radian.
const float kStepMargin = 1.0e-4f;

// Within a quarter whose two levels are n apart, the blend steps at the
// quarter's j / n, 0 < j < n: those angles as the share across / (along +
// across) of an offset in that direction, which grows with the angle.
const float* StepShares(int apart)
{
    struct Table
    {
        float mShares[16][16] = {};
        Table()
        {
            for (int n = 1; n < 16; ++n)
                for (int j = 1; j < n; ++j)
                {
                    const double angle = 1.5707963267948966 * static_cast<double>(j) / static_cast<double>(n);
                    const double c = VX::Cos(angle);
                    const double s = VX::Sin(angle);
                    mShares[n][j] = static_cast<float>(s / (c + s));
                }
        }
    };
    static const Table table;
    return table.mShares[apart];
}
} // namespace

SeekCoverMap::SeekCoverMap() : mWidth(0), mHeight(0) {}

void SeekCoverMap::Allocate(int width, int height)
{
    Free();
    if (width <= 0 || height <= 0)
        return;
    mWidth = width;
    mHeight = height;
    mValues.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 64, 0);
}

void SeekCoverMap::Allocate()
{
    if (gTileEngine == nullptr)
    {
        Free();
        return;
    }
    Allocate(gTileEngine->mWidth, gTileEngine->mHeight);
}

namespace
{
void Report(const char* format, const char* name, int a = 0, int b = 0)
{
    VX::System::CPrintOpt(VX::RenderColor(0xFF0000FFu), 0.0f, format, name, a, b);
}
} // namespace

bool SeekCoverMap::LoadOrGenerate(const char* fileName, bool store)
{
    uint32_t timestamp = gTileEngine != nullptr ? static_cast<uint32_t>(gTileEngine->mTileMapTimestamp) : 0u;
    if (Load(fileName, timestamp))
        return true;
    Report("Failed to load seek cover map %s, Generating...", fileName);
    if (VX::gSystem != nullptr)
        VX::gSystem->Update();
    if (!store)
    {
        Report("Seek cover map %s is kept in memory, not written", fileName);
        GenerateAll();
        return true;
    }
    return GenerateAndStore(fileName, timestamp);
}

bool SeekCoverMap::Load(const char* fileName, uint32_t timestamp)
{
    std::unique_ptr<VX::File> file(VX::OpenFile(fileName, false));
    if (file == nullptr)
    {
        Report("Failed to load seek cover map %s, file not found.", fileName);
        return false;
    }
    long long expected = static_cast<long long>(mValues.size()) * 2 + 8;
    if (file->GetSize() != expected)
    {
        Report("Failed to load seek cover map %s, invalid filesize [%d != %d]", fileName, file->GetSize(),
               static_cast<int>(expected));
        return false;
    }
    // One read for the whole file: a value per file call made a city's values
    // take longer than a step to load.
    std::vector<uint8_t> bytes(static_cast<size_t>(expected));
    const int got = file->Read(bytes.data(), static_cast<int>(bytes.size()));
    if (got != static_cast<int>(expected))
    {
        Report("Failed to load seek cover map %s, invalid filesize [%d != %d]", fileName, got,
               static_cast<int>(expected));
        return false;
    }
    if (OS::ByteOrder::GetLE32(&bytes[0]) != kMagic)
    {
        Report("Failed to load seek cover map %s, file corrupt", fileName);
        return false;
    }
    if (OS::ByteOrder::GetLE32(&bytes[4]) != timestamp)
    {
        Report("Failed to load seek cover map %s, file out of date", fileName);
        return false;
    }
    const uint8_t* values = bytes.data() + 8;
    for (size_t i = 0; i < mValues.size(); ++i)
        mValues[i] = OS::ByteOrder::GetLE16(values + 2 * i);
    return true;
}

bool SeekCoverMap::GenerateAndStore(const char* fileName, uint32_t timestamp)
{
    CreateDirectoryPath(fileName);
    std::FILE* out = std::fopen(VX::ResolveLoosePath(fileName).c_str(), "wb");
    if (out == nullptr)
    {
        Report("Failed to create file '%s'", fileName);
        return false;
    }
    GenerateAll();
    std::vector<unsigned char> bytes;
    bytes.reserve(mValues.size() * 2 + 8);
    OS::ByteOrder::PutLE32(bytes, kMagic);
    OS::ByteOrder::PutLE32(bytes, timestamp);
    for (uint16_t v : mValues)
        OS::ByteOrder::PutLE16(bytes, v);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    written = std::fclose(out) == 0 && written;
    if (!written)
    {
        Report("Failed to create file '%s'", fileName);
        return false;
    }
    return true;
}

void SeekCoverMap::GenerateAll()
{
    if (gMap != nullptr)
        for (int ty = 1; ty <= mHeight - 2; ++ty)
            for (int tx = 1; tx <= mWidth - 2; ++tx)
                GenerateTile(*gMap, tx, ty);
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
    size_t base = (static_cast<size_t>(tileX) + static_cast<size_t>(tileY) * static_cast<size_t>(mWidth)) * 64;
    return mValues[base + static_cast<size_t>(row) * 8 + static_cast<size_t>(column)];
}

void SeekCoverMap::SetValue(int tileX, int tileY, int column, int row, uint16_t value)
{
    if (tileX < 0 || tileY < 0 || tileX >= mWidth || tileY >= mHeight || column < 0 || column > 7 || row < 0 ||
        row > 7)
        return;
    size_t base = (static_cast<size_t>(tileX) + static_cast<size_t>(tileY) * static_cast<size_t>(mWidth)) * 64;
    mValues[base + static_cast<size_t>(row) * 8 + static_cast<size_t>(column)] = value;
}

int SeekCoverMap::ComputeCoverLevel(Map& map, const VX::Vec3f& p, int direction)
{
    VX::Vec3f d;
    VX::Vec3f s;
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
            VX::Vec3f q(p.x + i * s.x, p.y + i * s.y + 0.1f + j * 0.25f, p.z + i * s.z);
            VX::Vec3f to(q.x + kReach * d.x, q.y, q.z + kReach * d.z);
            Character* character = nullptr;
            Vehicle* vehicle = nullptr;
            VX::Vec3f hit(-1.0f, -1.0f, -1.0f);
            if (map.TestLineOfFire(q, to, character, vehicle, hit, nullptr, nullptr, nullptr))
                continue;
            if (!(hit.x > 0.0f && hit.z > 0.0f))
                continue;
            float e = q.Dist(hit);
            if (e <= kReach)
                total += kReach - e * 0.6666667f;
        }
    int level = static_cast<int>(total);
    return level > 15 ? 15 : level;
}

uint16_t SeekCoverMap::ComputeCellValue(Map& map, const VX::Vec3f& p)
{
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
            if (!gPathGrid.IsCellWalkable(VX::Vec2i(tileX * 8 + c, tileY * 8 + r)))
                continue;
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
    // The signs of the offset name the quarter the threat lies in; where its
    // two levels are the same, the blend is that level whatever the angle,
    // and elsewhere the offset is placed among the steps of the blend. Near
    // an axis, where the angle's rounding could put the threat in the next
    // quarter, and near a step, the angle decides.
    const float dx = threat.x - cell.x;
    const float dy = threat.y - cell.y;
    const float ax = std::fabs(dx);
    const float ay = std::fabs(dy);
    const float longer = ax > ay ? ax : ay;
    const float shorter = ax > ay ? ay : ax;
    if (shorter > longer * kAxisMargin)
    {
        // The quarter's start and end as two sides (along, across) of the
        // offset, both positive: the share of the quarter swept is the
        // angle of (along, across).
        int from;
        int to;
        float along;
        float across;
        if (dy < 0.0f)
        {
            from = dx > 0.0f ? 0 : 12;
            to = dx > 0.0f ? 12 : 8;
            along = dx > 0.0f ? dx : -dy;
            across = dx > 0.0f ? -dy : -dx;
        }
        else
        {
            from = dx > 0.0f ? 4 : 8;
            to = dx > 0.0f ? 0 : 4;
            along = dx > 0.0f ? dy : -dx;
            across = dx > 0.0f ? dx : dy;
        }
        const int level = GetLevel(value, from);
        const int end = GetLevel(value, to);
        if (level == end)
            return level;
        // The blend lo + (hi - lo) * angle share, cut to a whole level,
        // changes only where the angle passes a step: count the steps passed.
        const int apart = end > level ? end - level : level - end;
        const float* steps = StepShares(apart);
        const float share = across / (along + across);
        int passed = 0;
        for (int j = 1; j < apart; ++j)
        {
            const float gap = share - steps[j];
            if (gap > kStepMargin)
                ++passed;
            else if (gap < -kStepMargin)
                break;
            else
                return CoverTowardsByAngle(value, cell, threat);
        }
        // Strictly between two steps: rising, the level passed; falling, one
        // below it (the blend lies just under a whole level).
        return end > level ? level + passed : level - passed - 1;
    }
    return CoverTowardsByAngle(value, cell, threat);
}

int SeekCoverMap::CoverTowardsByAngle(uint16_t value, const VX::Vec2f& cell, const VX::Vec2f& threat)
{
    float theta = VX::ATan2(threat.y - cell.y, threat.x - cell.x);
    if (theta < 0.0f)
        theta += kTwoPi;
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
    float f = (a - start) / kHalfPi;
    if (f > 1.0f)
        f = 1.0f;
    float lo = static_cast<float>(GetLevel(value, from));
    float hi = static_cast<float>(GetLevel(value, to));
    return static_cast<int>(lo + (hi - lo) * f);
}

namespace
{
// The score of a cell, or -1 as soon as it cannot beat `best`. Each threat
// still to come adds at most the cell's highest level to the sum and at least
// one to the count, so (sum + highest * left) / (count + left) bounds the mean.
int ScoreAbove(uint16_t value, const VX::Vec2f& cell, const std::vector<VX::Vec2f>& threats, bool avoidFullCover,
               int highest, int best)
{
    // With the same level on all four sides the blend is that level whatever
    // the angle, so most street cells (no cover at all) need no arc tangent.
    const int level = value & 15;
    const bool uniform = value == level * 0x1111;
    int sum = 0;
    int count = 0;
    int left = static_cast<int>(threats.size());
    for (const VX::Vec2f& t : threats)
    {
        if (best >= 0 && sum + highest * left < (best + 1) * (count + left))
            return -1;
        --left;
        if (cell.DistSquared(t) <= 36.0f)
        {
            count += 3;
            continue;
        }
        sum += uniform ? level : SeekCoverMap::CoverTowards(value, cell, t);
        ++count;
    }
    int score = count > 0 ? sum / count : 0;
    if (avoidFullCover && score > 14)
        return 0;
    return score;
}

int HighestLevel(uint16_t value)
{
    return std::max(std::max(value & 15, (value >> 4) & 15), std::max((value >> 8) & 15, (value >> 12) & 15));
}
} // namespace

int SeekCoverMap::CellScore(uint16_t value, const VX::Vec2f& cell, const std::vector<VX::Vec2f>& threats,
                            bool avoidFullCover)
{
    return ScoreAbove(value, cell, threats, avoidFullCover, HighestLevel(value), -1);
}

namespace
{
VX::Vec2f CellCorner(int tileX, int tileY, int column, int row)
{
    return VX::Vec2f(tileX * 5.0f + column * kCellSize, tileY * 5.0f + row * kCellSize);
}

int FamilyOf(const Character* character)
{
    return character->GetCharacterClass() == 2 ? static_cast<const Mafioso*>(character)->GetFamilyIndex() : -1;
}

// Whether a character on a searched tile threatens the seeker. Attack orders
// aimed at the seeker count too once characters carry actions.
bool Threatens(const Character* seeker, const Character* other)
{
    int seekerFamily = FamilyOf(seeker);
    if (seeker->GetCharacterClass() == 2 && seekerFamily >= 0 && other->GetCharacterClass() == 2)
    {
        int otherFamily = FamilyOf(other);
        if (otherFamily >= 0 && otherFamily != seekerFamily)
            return true;
    }
    return other->GetCharacterClass() == 1;
}

void GatherThreats(const Map& map, const VX::Vec2i& tile, const Character* seeker, std::vector<VX::Vec2f>& threats)
{
    const MapElement* element = map.GetElementTilePos(tile);
    if (element == nullptr)
        return;
    for (const Character* other : element->mCharacters)
        if (other != seeker && Threatens(seeker, other))
            threats.push_back(other->GetPos());
}

std::vector<VX::Vec2i> FootprintTiles(const Building* building)
{
    std::vector<VX::Vec2i> tiles;
    VX::Vec2i size;
    building->GetFootprint(size);
    for (int row = 0; row < size.y; ++row)
        for (int column = 0; column < size.x; ++column)
        {
            VX::Vec2i tile;
            building->LocalTileToWorldTile(tile, VX::Vec2i(column, row));
            tiles.push_back(tile);
        }
    return tiles;
}
} // namespace

void SeekCoverMap::AddTileCandidates(int tileX, int tileY, const std::vector<VX::Vec2f>& threats, bool avoidFullCover)
{
    // Only a cell that beats every earlier one can be picked, so only those are
    // kept. A score is a mean of blends between a cell's levels and never
    // exceeds its highest level: a cell whose highest level cannot beat the
    // best so far needs no scoring, and most cells of a street fall there.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
        {
            const int best = mScores.empty() ? -1 : mScores.back();
            const uint16_t value = GetValue(tileX, tileY, c, r);
            const int highest = HighestLevel(value);
            if (highest <= best)
                continue;
            VX::Vec2f pos = CellCorner(tileX, tileY, c, r);
            const int score = ScoreAbove(value, pos, threats, avoidFullCover, highest, best);
            if (score <= best)
                continue;
            mCandidates.push_back(pos);
            mScores.push_back(static_cast<uint8_t>(score));
        }
}

bool SeekCoverMap::PickBest(VX::Vec2f& found) const
{
    found = VX::Vec2f(-1.0f, -1.0f);
    int best = -1;
    for (size_t i = 0; i < mCandidates.size(); ++i)
        if (mScores[i] > best)
        {
            best = mScores[i];
            found = mCandidates[i];
        }
    return best >= 0;
}

bool SeekCoverMap::FindOpenCover(const std::vector<VX::Vec2f>& threats, const VX::Vec2f& pos, float radius,
                                 bool avoidFullCover, VX::Vec2f& found)
{
    mCandidates.clear();
    mScores.clear();
    if (radius <= 0.0f)
        radius = 30.0f;
    if (gVisibilityMap != nullptr && gMap != nullptr)
    {
        int range = static_cast<int>(VX::Ceil(radius * 0.2f));
        gVisibilityMap->BeginQuery(static_cast<int>(pos.x * 0.2f), static_cast<int>(pos.y * 0.2f), 0, range, true,
                                   false);
        while (gVisibilityMap->HasNext())
        {
            VX::Vec2i tile = gVisibilityMap->Next();
            const MapElement* element = gMap->GetElementTilePos(tile);
            if (element != nullptr && element->mBuilding == nullptr)
                AddTileCandidates(tile.x, tile.y, threats, avoidFullCover);
        }
    }
    return PickBest(found);
}

bool SeekCoverMap::FindBuildingCover(const std::vector<VX::Vec2f>& threats, Building* building, const VX::Vec2f& pos,
                                     float distance, bool avoidFullCover, VX::Vec2f& found)
{
    mCandidates.clear();
    mScores.clear();
    for (const VX::Vec2i& tile : FootprintTiles(building))
    {
        VX::Vec2f centre(tile.x * 5.0f + 2.5f, tile.y * 5.0f + 2.5f);
        if (centre.Dist(pos) < distance)
            AddTileCandidates(tile.x, tile.y, threats, avoidFullCover);
    }
    return PickBest(found);
}

bool SeekCoverMap::FindCover(Character* seeker, VX::Vec2f& out, float radius, bool avoidFullCover)
{
    if (seeker == nullptr || gMap == nullptr)
        return false;
    const MapElement* element = gMap->GetElement(seeker->GetPos());
    if (element == nullptr)
        return false;
    VX::Vec2f found(-1.0f, -1.0f);
    std::vector<VX::Vec2f> threats;
    if (element->mBuilding == nullptr)
    {
        VX::Vec2i tile = gMap->GetTilePos(seeker->GetPos());
        for (int y = tile.y - 3; y <= tile.y + 2; ++y)
            for (int x = tile.x - 3; x <= tile.x + 2; ++x)
                GatherThreats(*gMap, VX::Vec2i(x, y), seeker, threats);
        if (!threats.empty())
            FindOpenCover(threats, seeker->GetPos(), radius, avoidFullCover, found);
    }
    else
    {
        for (const VX::Vec2i& tile : FootprintTiles(element->mBuilding))
            GatherThreats(*gMap, tile, seeker, threats);
        if (!threats.empty())
            FindBuildingCover(threats, element->mBuilding, seeker->GetPos(), radius * 0.8f, avoidFullCover, found);
    }
    if (found.x >= 0.0f && found.y >= 0.0f)
    {
        out = found;
        return true;
    }
    return false;
}

void SeekCoverMap::FindDefencePositions(std::vector<VX::Vec2f>& out, int count, Building* building)
{
    if (count <= 0 || building == nullptr)
        return;
    VX::Vec2f door;
    VX::Vec2f doorEnd;
    building->GetDoorSegment(door, doorEnd);
    struct Cell
    {
        VX::Vec2f mPos;
        int mLevel;
    };
    std::vector<Cell> cells;
    for (const VX::Vec2i& tile : FootprintTiles(building))
        for (int r = 0; r < 8; r += 2)
            for (int c = 0; c < 8; c += 2)
            {
                VX::Vec2f pos = CellCorner(tile.x, tile.y, c, r);
                int level = CoverTowards(GetValue(tile.x, tile.y, c, r), pos, door);
                cells.push_back(Cell{pos, level >= 14 ? 0 : level});
            }
    // Stable, so equal levels keep the footprint's order on every machine.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.mLevel > b.mLevel; });
    for (size_t i = 0; i < cells.size() && static_cast<int>(i) < count; ++i)
        out.push_back(cells[i].mPos);
}
