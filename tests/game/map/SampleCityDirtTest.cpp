// The street dirt over the shipped sample city: every building tile lands in a
// block of edge-touching tiles, blocks with ground get a band and drop shadows,
// a rebuilt block keeps only what its buildings still give, and making the dirt
// touches nothing the world step reads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "game/sim/DeterministicRandom.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/StreetTextureRenderObject.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/map/SampleCityFixture.h"

namespace
{

class SampleCityDirtTest : public TestSupport::SampleCityFixture
{
protected:
    SampleCityDirtTest() : SampleCityFixture("sample_city_dirt") {}

    BuildingTile* Building(int index) { return static_cast<BuildingTile*>(mEngine->mTiles[static_cast<size_t>(index)]); }
};

TEST_F(SampleCityDirtTest, EveryBuildingTileBelongsToOneBlockOfEdgeNeighbours)
{
    Load();
    mEngine->CreateStreetTextures();
    StreetTextureRenderObject* dirt = mEngine->mStreetTextures;
    ASSERT_NE(dirt, nullptr);
    ASSERT_FALSE(dirt->mGroups.empty());
    EXPECT_EQ(dirt->mGroupObjects.size(), dirt->mGroups.size());
    const int width = mEngine->mWidth;
    std::set<int> seen;
    for (size_t g = 0; g < dirt->mGroups.size(); ++g)
    {
        const std::vector<int>& group = dirt->mGroups[g];
        for (size_t k = 0; k < group.size(); ++k)
        {
            EXPECT_TRUE(seen.insert(group[k]).second) << group[k] << " in two blocks";
            EXPECT_EQ(Building(group[k])->mDirtGroup, static_cast<int>(g));
            // Every later member touches an earlier one along an edge.
            bool touches = k == 0;
            for (size_t j = 0; j < k && !touches; ++j)
                touches = std::abs(group[k] % width - group[j] % width) +
                              std::abs(group[k] / width - group[j] / width) == 1;
            EXPECT_TRUE(touches) << "tile " << group[k] << " of block " << g;
        }
    }
    int buildingTiles = 0;
    for (Tile* tile : mEngine->mTiles)
        buildingTiles += tile != nullptr && tile->mKind == 1 ? 1 : 0;
    EXPECT_EQ(static_cast<int>(seen.size()), buildingTiles);
}

TEST_F(SampleCityDirtTest, BlocksWithGroundGetABandAndTheirDropShadows)
{
    Load();
    mEngine->CreateStreetTextures();
    StreetTextureRenderObject* dirt = mEngine->mStreetTextures;
    ASSERT_NE(dirt, nullptr);
    int drawn = 0, banded = 0;
    for (size_t g = 0; g < dirt->mGroups.size(); ++g)
    {
        int grounds = 0, shadows = 0, shadowVertices = 0;
        for (int index : dirt->mGroups[g])
        {
            VX::Matrix placed;
            grounds += Building(index)->GetGroundLayer(placed) != nullptr ? 1 : 0;
            VX::RenderObject* shadow = Building(index)->GetDropShadowLayer(placed);
            shadows += shadow != nullptr ? 1 : 0;
            shadowVertices += shadow != nullptr ? shadow->GetNumVertices() : 0;
        }
        VX::RenderObject* object = dirt->mGroupObjects[g];
        SCOPED_TRACE(testing::Message() << "block " << g);
        if (grounds + shadows == 0)
        {
            EXPECT_EQ(object, nullptr);
            continue;
        }
        ASSERT_NE(object, nullptr);
        ++drawn;
        // The drop shadows are appended unmerged after the band: what is left is
        // the band, two points (wall and outer) for each of at least four
        // corners. Only the ground's first surface is outlined, so a block whose
        // first surface is closed (no edge used once) has none.
        const int band = object->GetNumVertices() - shadowVertices;
        EXPECT_EQ(band % 2, 0);
        if (band != 0)
        {
            EXPECT_GT(grounds, 0);
            EXPECT_GE(band, 8);
            ++banded;
        }
        // The band's wall points sit at the outline height with a noisy grey;
        // its outer points and the shadows' rims are clear.
        int clear = 0, lifted = 0;
        for (int i = 0; i < object->GetNumVertices(); ++i)
        {
            const VX::Vec3f& p = object->GetPositions()[i];
            clear += object->GetColors()[i].a == 0 ? 1 : 0;
            lifted += p.y > 0.0f ? 1 : 0;
        }
        EXPECT_GT(clear, 0);
        EXPECT_EQ(lifted, object->GetNumVertices());
    }
    EXPECT_GT(drawn, 0);
    // The shops along the sample city's streets are outlined.
    EXPECT_GE(banded, 7);
}

// The sample city's shop blocks: removing one building's ground object and
// rebuilding its block leaves the neighbours' dirt, and less of it.
TEST_F(SampleCityDirtTest, ARebuiltBlockKeepsOnlyTheRemainingBuildingsGeometry)
{
    Load();
    mEngine->CreateStreetTextures();
    StreetTextureRenderObject* dirt = mEngine->mStreetTextures;
    ASSERT_NE(dirt, nullptr);
    // A block with two roots that give ground.
    int block = -1;
    BuildingTile* removed = nullptr;
    for (size_t g = 0; g < dirt->mGroups.size() && block < 0; ++g)
    {
        std::vector<BuildingTile*> grounded;
        for (int index : dirt->mGroups[g])
        {
            VX::Matrix placed;
            if (Building(index)->GetGroundLayer(placed) != nullptr)
                grounded.push_back(Building(index));
        }
        if (grounded.size() >= 2)
        {
            block = static_cast<int>(g);
            removed = grounded.back();
        }
    }
    ASSERT_GE(block, 0) << "the sample city has a block of two shops";
    const int before = dirt->mGroupObjects[static_cast<size_t>(block)]->GetNumVertices();
    const int id = removed->mLevelObjects[0];
    removed->SetLevelObject(-1, 0);
    mEngine->UpdateStreetTextureGroup(&block);
    VX::RenderObject* after = dirt->mGroupObjects[static_cast<size_t>(block)];
    ASSERT_NE(after, nullptr);
    EXPECT_LT(after->GetNumVertices(), before);
    // Giving the building back through its level object rebuilds the block as it was.
    removed->SetLevelObject(id, 0);
    ASSERT_NE(dirt->mGroupObjects[static_cast<size_t>(block)], nullptr);
    EXPECT_EQ(dirt->mGroupObjects[static_cast<size_t>(block)]->GetNumVertices(), before);
    // Out-of-range blocks are left alone.
    int outside = static_cast<int>(dirt->mGroups.size());
    EXPECT_EQ(mEngine->UpdateStreetTextureGroup(&outside), 0);
    EXPECT_EQ(mEngine->UpdateStreetTextureGroup(nullptr), 0);
}

// The dirt is drawn only: making it twice leaves the step's generator and
// the buildings' level objects as they were.
TEST_F(SampleCityDirtTest, TheDirtIsRenderStateOnly)
{
    Load();
    gTileEngineRandom->Reset();
    const DeterministicRandom start = *gTileEngineRandom;
    std::vector<int> levels;
    for (Tile* tile : mEngine->mTiles)
        if (tile != nullptr && tile->mKind == 1)
            levels.push_back(static_cast<BuildingTile*>(tile)->mLevelObjects[0]);
    mEngine->CreateStreetTextures();
    mEngine->CreateStreetTextures();
    EXPECT_EQ(gTileEngineRandom->mWord0, start.mWord0);
    EXPECT_EQ(gTileEngineRandom->mWord1, start.mWord1);
    size_t k = 0;
    for (Tile* tile : mEngine->mTiles)
    {
        if (tile != nullptr && tile->mKind == 1)
        {
            EXPECT_EQ(static_cast<BuildingTile*>(tile)->mLevelObjects[0], levels[k++]);
        }
    }
    mEngine->ClearMap();
    EXPECT_EQ(mEngine->mStreetTextures, nullptr);
}

} // namespace
