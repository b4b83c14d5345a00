// What the benchmarks that put units on the street city share: the city laid
// into a map of its own, street tiles that see as an open square would, the
// shipped animation sets loaded from the game folder, and random street points.
// Header-only so that each benchmark program stays one source file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench/BenchScratch.h"
#include "BenchCity.h"
#include "game/characters/CharacterAnim.h"
#include "game/sim/GameTime.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"

namespace BenchCity
{

const int kUnitStepLength = 64;

// A walkable point on a street of the city, away from the border.
inline VX::Vec2f StreetPoint(Lcg& lcg)
{
    for (;;)
    {
        const int x = 1 + lcg.Below(kTiles - 2);
        const int y = 1 + lcg.Below(kTiles - 2);
        if (!Builder::IsStreetColumn(x) && !Builder::IsStreetColumn(y))
            continue;
        const VX::Vec2f p(5.0f * static_cast<float>(x) + lcg.Between(0.5f, 4.5f),
                          5.0f * static_cast<float>(y) + lcg.Between(0.5f, 4.5f));
        if (gPathGrid.IsCellWalkable(WorldToPathCell(p)))
            return p;
    }
}

// The city in a map of its own, made the world's map, at game step 1000 of
// 64 ms steps; with the open-square sight when a range is given and the
// animation sets of the given types. IsReady answers false, and GetError
// says why, when a shipped file is missing.
class UnitCity
{
public:
    UnitCity(const std::string& name, int visRange, std::initializer_list<ECharacterType> animated)
        : mMap(kTiles, kTiles)
    {
        gMap = &mMap;
        Builder builder(mMap);
        if (!builder.Build())
        {
            mError = builder.GetError();
            return;
        }
        if (visRange > 0 && !LoadVisibility(name, visRange))
            return;
        // The animation sets decide when blows and shots fall; they are read
        // relative to the game folder.
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(GameDir());
        CharacterAnim::InitCharacters();
        for (ECharacterType type : animated)
            CharacterAnim::GetCharacterAnim(type);
        std::filesystem::current_path(here);
        gGameTime.SetStepLength(kUnitStepLength);
        gGameTime.SetStep(1000);
        mReady = true;
    }

    // The path grid outlives the city (it is program-wide) and lets go of
    // the world's map when it goes: that must no longer be this one.
    ~UnitCity()
    {
        if (gMap == &mMap)
            gMap = nullptr;
        if (gVisibilityMap == &mVisibility)
            gVisibilityMap = nullptr;
    }

    bool IsReady() const { return mReady; }
    const std::string& GetError() const { return mError; }
    Map& GetMap() { return mMap; }

private:
    // Street tiles see every tile within range, as an open square would.
    bool LoadVisibility(const std::string& name, int range)
    {
        const std::string file = (BenchSupport::RunScratchFolder("tarnwick_unitcity") / (name + ".vis")).string();
        const bool written = WriteVisibilityFile(file, [this, range](const VX::Vec2i& tile) {
            VisibilityMap::OffsetList list;
            const MapElement* element = mMap.GetElementTilePos(tile);
            if (element == nullptr || element->mBuilding != nullptr)
                return list;
            for (int dy = -range; dy <= range; ++dy)
                for (int dx = -range; dx <= range; ++dx)
                    if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= range * range &&
                        mMap.IsLegal(VX::Vec2i(tile.x + dx, tile.y + dy)))
                        VisibilityMap::InsertSorted(list, VX::Vec2i(dx, dy));
            return list;
        });
        if (!written || !mVisibility.Load(file.c_str()))
        {
            mError = "can't write or load " + file;
            return false;
        }
        gVisibilityMap = &mVisibility;
        return true;
    }

    Map mMap;
    VisibilityMap mVisibility;
    bool mReady = false;
    std::string mError;
};

} // namespace BenchCity
