// The generated 64 x 64-tile city the map benchmarks share: a street grid
// whose street tiles carry 4 x 4 patches (lamp posts and bins block some
// cells) and blocks of shops whose floors are our shipped 8 x 8 walk maps.
// Header-only so that each benchmark program stays one source file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/families/Building.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "engine/core/IniFile.h"
#include "game/map/sight/VisibilityMap.h"

namespace BenchCity
{

const int kTiles = 64;
const int kCellsPerTile = PathGrid::kCellsPerTile;
const int kCells = kTiles * kCellsPerTile;
const int kBlock = 8;
const int kRoadCost = 4;

// A fixed generator of our own, so the city and the queries are the same on
// every machine and every run.
class Lcg
{
public:
    explicit Lcg(uint32_t seed) : mState(seed) {}
    uint32_t Next()
    {
        mState = mState * 1664525u + 1013904223u;
        return mState >> 8;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    float Between(float low, float high)
    {
        return low + (high - low) * static_cast<float>(Next() & 0xFFFFu) / 65535.0f;
    }

private:
    uint32_t mState;
};

inline std::filesystem::path SourceDir()
{
    return std::filesystem::path(TARNWICK_SOURCE_DIR);
}

inline std::filesystem::path GameDir()
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
    return error ? std::filesystem::path("game") : exe.parent_path().parent_path() / "game";
}

// The MaxOutdoorRooms the game ships with: the room map is generated with it
// when a city's .rmp is missing.
inline int ShippedMaxOutdoorRooms()
{
    int rooms = 2147483647;
    VX::IniFile* ini = VX::IniFile::Open((SourceDir() / "config/rk.ini").string());
    if (ini != nullptr)
    {
        rooms = ini->GetIntValue("Startup", "MaxOutdoorRooms", rooms);
        VX::IniFile::Close(ini);
    }
    return rooms;
}

// Writes a sight file of the city's size as the map tool does: per tile, row
// by row, the count and the offsets of the tiles it sees. False when the file
// cannot be written whole.
inline bool WriteVisibilityFile(const std::string& file,
                                const std::function<VisibilityMap::OffsetList(const VX::Vec2i&)>& seenFrom)
{
    std::vector<unsigned char> bytes;
    auto put32 = [&bytes](int v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    put32(kTiles);
    put32(kTiles);
    for (int y = 0; y < kTiles; ++y)
        for (int x = 0; x < kTiles; ++x)
        {
            const VisibilityMap::OffsetList list = seenFrom(VX::Vec2i(x, y));
            bytes.push_back(static_cast<unsigned char>(list.size() & 0xFF));
            bytes.push_back(static_cast<unsigned char>(list.size() >> 8));
            for (const VX::Vec2i& offset : list)
            {
                bytes.push_back(static_cast<unsigned char>(static_cast<int8_t>(offset.x)));
                bytes.push_back(static_cast<unsigned char>(static_cast<int8_t>(offset.y)));
            }
        }
    std::FILE* out = std::fopen(file.c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out != nullptr)
        std::fclose(out);
    return written;
}

// One shop: its root tile (back part first, door facing +y) and whether it is
// a corner shop.
struct Shop
{
    Building* mBuilding = nullptr;
    VX::Vec2i mRoot;
    bool mCorner = false;
};

// Lays the city into `map` and the program's path grid; false with `error`
// set when a shipped floor file is missing or cannot be pasted.
class Builder
{
public:
    explicit Builder(Map& map) : mMap(map) {}

    bool Build()
    {
        LayStreets();
        gPathGrid.BuildFromMap(mMap);
        RefineStreets();
        return PlaceShops();
    }

    const std::string& GetError() const { return mError; }
    const std::vector<Shop>& GetShops() const { return mShops; }

    static bool IsStreetColumn(int v) { return v % kBlock <= 1 || v % kBlock >= 6; }
    static bool IsRoad(int v) { return v % kBlock == 0 || v % kBlock == 7; }

private:
    void LayStreets()
    {
        for (int y = 0; y < kTiles; ++y)
        {
            for (int x = 0; x < kTiles; ++x)
            {
                const VX::Vec2i tile(x, y);
                const bool border = x == 0 || y == 0 || x == kTiles - 1 || y == kTiles - 1;
                const bool street = IsStreetColumn(x) || IsStreetColumn(y);
                if (border || !street)
                {
                    mMap.SetCost(tile, -1);
                    mMap.SetAccessMask(tile, border ? 0x0003 : 0);
                    continue;
                }
                mMap.SetCost(tile, (IsRoad(x) || IsRoad(y)) ? kRoadCost : 1);
            }
        }
    }

    // Every street tile at 4 x 4; pavements get lamp posts, bins and benches.
    void RefineStreets()
    {
        Lcg random(4711);
        for (int y = 0; y < kTiles; ++y)
        {
            for (int x = 0; x < kTiles; ++x)
            {
                const VX::Vec2i tile(x, y);
                const int cost = mMap.GetCost(tile);
                if (cost <= 0)
                    continue;
                CostPatch* patch = new CostPatch(4, VX::Vec2i(kCellsPerTile * x, kCellsPerTile * y), cost);
                if (cost == 1)
                {
                    const int objects = random.Below(3);
                    for (int i = 0; i < objects; ++i)
                        patch->SetCellCost(random.Below(4), random.Below(4), -1);
                }
                gPathGrid.SetCostPatch(patch, tile);
            }
        }
    }

    // Two shops per block, 2 tiles wide and 4 deep (back part first), doors
    // facing +y; every other block's left shop is a corner shop.
    bool PlaceShops()
    {
        const std::filesystem::path folder = GameDir() / "data/maps/buildings";
        int block = 0;
        for (int by = 2; by + 4 <= kTiles - 1; by += kBlock)
        {
            for (int bx = 2; bx + 4 <= kTiles - 1; bx += kBlock, ++block)
            {
                for (int shop = 0; shop < 2; ++shop)
                {
                    const VX::Vec2i root(bx + 2 * shop, by);
                    const bool corner = shop == 0 && block % 2 == 1;
                    const std::string front = corner ? "shopfront_2x2_corner" : "shopfront_2x2_standard";
                    if (!PastePart(folder / (front + "_walk.wmap"), VX::Vec2i(root.x, root.y + 2), corner) ||
                        !PastePart(folder / "shopback_2x2_standard_walk.wmap", root, corner))
                        return false;
                    Building* building = new Building(EBuildingType::RESTAURANT_1, root);
                    for (int dy = 0; dy < 4; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                        {
                            MapElement* element = mMap.GetElementTilePos(VX::Vec2i(root.x + dx, root.y + dy));
                            element->mBuilding = building;
                            element->mCost = -1;
                            element->mAccessMask = 0;
                        }
                    Shop placed;
                    placed.mBuilding = building;
                    placed.mRoot = root;
                    placed.mCorner = corner;
                    mShops.push_back(placed);
                }
            }
        }
        return true;
    }

    bool PastePart(const std::filesystem::path& file, const VX::Vec2i& tile, bool mirrored)
    {
        if (!std::filesystem::exists(file))
        {
            mError = "no floor file " + file.string() + " (build the game folder first)";
            return false;
        }
        PathGrid local;
        if (!local.LoadFromFile(file.string(), 2, 2, kCellsPerTile, mirrored) || !gPathGrid.CopyFrom(local, tile))
        {
            mError = "can't paste " + file.string();
            return false;
        }
        return true;
    }

    Map& mMap;
    std::string mError;
    std::vector<Shop> mShops;
};

} // namespace BenchCity
