// The editor cell's building tops: the settings chosen by city style or by a
// given wall, and cleared again. Every pick draws from gRandomGeneral in a
// fixed order (top wall, wall count, shop wall, then the level of the apply),
// so one map made twice gets the same tops.

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/EditorMapCell.h"
#include "engine/core/System.h"
#include "game/sim/DeterministicRandom.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/objects/BuildingObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/TileEngine.h"
#include "game/map/tiles/TopGenerator.h"

namespace
{
// Matches the cases of StyleWalls: the loop over all styles in GenerateTop uses its result without
// a null check, so a higher count needs a new case there.
const int kStyles = 4;
// Each style owns five shop wall numbers: Italian 0 to 4, Vegas 5 to 9 and so on.
const int kShopWallsPerStyle = 5;

const std::vector<int>* StyleWalls(const TileObjectDef& definition, int style)
{
    switch (style)
    {
    case 0: return &definition.mTopWallItalianIds;
    case 1: return &definition.mTopWallVegasIds;
    case 2: return &definition.mTopWallPoorIds;
    case 3: return &definition.mTopWallDocksIds;
    default: return nullptr;
    }
}

bool Holds(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

int Pick(const std::vector<int>& list)
{
    // The list must not be empty, as index 0 is used even then; the callers check. Each pick takes
    // one draw.
    return list[size_t(EditorMapCell::PickIndex(gRandomGeneral.NextFloat(), int(list.size())))];
}
} // namespace

int EditorMapCell::PickIndex(float draw, int count)
{
    // With two elements a draw of 0.5 gives trunc(0.99998) = 0 and 0.6 gives trunc(1.19998) = 1.
    const int index = static_cast<int>(std::trunc((draw - 0.00001f) * float(count)));
    // The shift keeps a draw just under 1 inside the list.
    return std::max(0, std::min(count - 1, index));
}

int EditorMapCell::WallCountFor(float topOffset, float wallHeight, bool& drawn)
{
    drawn = false;
    // wallHeight must be above 0, which GenerateTop checks. An offset of 6 and walls of 3 give (21
    // - 6 - 3) / 3 = 4.
    const float storeys = std::trunc((21.0f - topOffset - 3.0f) / wallHeight);
    // A top standing above the room for storeys has none.
    const int m = storeys < 0.0f ? 0 : storeys > 1000.0f ? 1000 : int(storeys);
    if (m <= 2)
        return m;
    drawn = true;
    // For m = 4 the sum runs from 2.0 to just under 5.0, so the result is 2, 3 or 4.
    return int(std::trunc(gRandomGeneral.NextFloat() * float(m - 1) + 2.0f));
}

void EditorMapCell::GenerateTop(bool force, int style, int wall)
{
    if (!IsMainBuilding())
        return;
    if (!force && (mTopWall != -1 || mRoof != -1) && wall < 0)
        return;
    if (const TileObjectDef* definition = TileObjectCatalog::FindDefinition(mBuildingObject))
    {
        mWallCount = 0;
        // A default roof of the definition settles the matter: no wall is picked and no draw taken
        // for one.
        mRoof = definition->mDefaultRoofId;
        if (mRoof == -1)
        {
            if (wall >= 0)
            {
                std::vector<int> joined;
                for (int s = 0; s < kStyles; ++s)
                    joined.insert(joined.end(), StyleWalls(*definition, s)->begin(), StyleWalls(*definition, s)->end());
                if (joined.empty())
                    return;
                // A wall that no style offers gives way to the first in style order: with Vegas
                // {7} and Poor {2} alone, wall 9 becomes 7.
                mTopWall = Holds(joined, wall) ? wall : joined.front();
            }
            else
            {
                const std::vector<int>* walls = StyleWalls(*definition, style);
                mTopWall = walls == nullptr || walls->empty() ? -1 : Pick(*walls);
            }
            const TopGenerator* generator = gTileEngine ? gTileEngine->GetTopGenerator() : nullptr;
            const TopGenerator::WallRecord* record = generator ? generator->GetWall(mTopWall) : nullptr;
            if (record != nullptr)
            {
                // Roof and windows come with the wall, so without a generator or a record the roof
                // stays -1.
                mRoof = record->mRoofId;
                mWindows = record->mWindowsId;
                if (record->mWallHeight > 0.0f)
                {
                    bool drawn = false;
                    mWallCount = WallCountFor(definition->mTopOffset, record->mWallHeight, drawn);
                }
                else
                {
                    // walls.ini is data: a wall of no height makes no storeys.
                    mWallCount = 0;
                    VX::System::CPrint("EditorMapCell::GenerateTop(): wall %d has no height; no storeys", mTopWall);
                }
            }
        }
    }
    if (mRoof == -1 && mTopWall == -1)
    {
        mWallCount = 0;
        return;
    }
    mFireStair = -1;
    mStairCount = -1;
    // The slots hold a building's top pieces; old ones would otherwise be handed to the tile by
    // Apply.
    for (int slot = 0; slot < BuildingTile::NUM_TOP_PIECES; ++slot)
        ClearSlot(slot);
    // The shop wall is settled before Apply, which copies it to the tile, and Apply has to come
    // before the engine generates the top, since it hands the tile its settings. Passing mTopWall
    // makes the shop wall follow it where the model offers that number.
    GenerateShopWall(force, style, mTopWall);
    Apply(false);
    if (gTileEngine != nullptr)
        if (BuildingTile* tile = dynamic_cast<BuildingTile*>(gTileEngine->GetTile(mGridPos)))
            gTileEngine->GenerateTop(tile, true);
}

void EditorMapCell::GenerateShopWall(bool force, int style, int wall)
{
    if (!IsMainBuilding())
        return;
    TileObject* object = TileObjectCatalog::FindObject(mBuildingObject);
    if (object == nullptr)
        return;
    if (!force && mShopWall != -1 && wall < 0)
        return;
    std::vector<int> offered;
    if (const BuildingObject* building = dynamic_cast<const BuildingObject*>(object))
        building->GetAvailableWalls(offered);
    // A single offered wall is taken whatever the style or wall asked for.
    if (offered.size() == 1)
    {
        mShopWall = offered.front();
        return;
    }
    if (wall >= 0)
    {
        if (Holds(offered, wall))
            mShopWall = wall;
        return;
    }
    if (style < 0 || style >= kStyles)
        return;
    std::vector<int> candidates;
    // Style 1 covers 5 to 9, so {2, 6, 9} leaves {6, 9}.
    for (int n : offered)
        if (n >= style * kShopWallsPerStyle && n < (style + 1) * kShopWallsPerStyle)
            candidates.push_back(n);
    // With no match the earlier shop wall stays and no draw is taken.
    if (!candidates.empty())
        mShopWall = Pick(candidates);
}

void EditorMapCell::ClearTop()
{
    if (!IsMainBuilding())
        return;
    for (int slot = 0; slot < NUM_SLOTS; ++slot)
        ClearSlot(slot);
    mWallCount = 0;
    mStairCount = 0;
    mTopWall = -1;
    mRoof = -1;
    mWindows = -1;
    mFireStair = -1;
    mShopWall = -1;
    // Apply hands the emptied settings to the tile before its top is removed. It takes its level
    // draw here too, so clearing a top moves gRandomGeneral on.
    Apply(false);
    if (gTileEngine != nullptr)
        if (BuildingTile* tile = dynamic_cast<BuildingTile*>(gTileEngine->GetTile(mGridPos)))
            tile->RemoveTop();
}
