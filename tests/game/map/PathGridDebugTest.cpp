/*
 * Checks the coloured markers that a PathGrid draws over its cost cells while its debug view is
 * on. The fixture builds a small tile scene, gives each tile a cost patch and registers the marker
 * objects. A test then switches the view, renders, and turns the scene's queued entries into a map
 * from position to side, colour and pass. The markers have to be registered before a render can
 * show them, and they are freed before the base fixture is torn down.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "engine/render/RenderColor.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/PathGrid.h"
#include "tests/game/map/TileMapTestSupport.h"

namespace
{
// Three tiles by two: a street with a 2 x 2 patch, a building with a 1 x 1 patch
// and a street that was not drawn this frame, with a second row outside the view.
class PathGridDebugTest : public TileMapTest::TileMapFixture
{
protected:
    void SetUp() override
    {
        TileMapFixture::SetUp();
        mEngine.AllocateGrid(3, 2);
        for (int x = 0; x < 3; ++x)
            MakeStreet(x, 1);
        MakeStreet(0, 0);
        MakeBuilding(1, 0, 0, -1);
        MakeStreet(2, 0);
        mEngine.mRenderStamp = 7;
        // A stamp equal to the engine's 7 means drawn this frame; tile (2, 0) then gets 6 and so
        // counts as undrawn.
        for (Tile* tile : mEngine.mTiles)
            tile->mRenderStamp = 7;
        mEngine.GetTile(VX::Vec2i(2, 0))->mRenderStamp = 6;
        // The view spans columns 0 to 2 of row 0, ends included, so row 1 is left out by position
        // alone although its stamps are current.
        const int view[4] = {0, 0, 2, 0};
        for (int i = 0; i < 4; ++i)
            mEngine.mViewRect[i] = view[i];

        // The costs reach each colour: 5 gives green, -2 pink, and both -1 and 0 red. The grid
        // takes over the patches; nothing here deletes them.
        CostPatch* street = new CostPatch(2, VX::Vec2i(0, 0), 1);
        street->SetCellCost(0, 0, 5);
        street->SetCellCost(1, 0, -2);
        street->SetCellCost(0, 1, -1);
        street->SetCellCost(1, 1, 0);
        mGrid.SetCostPatch(street, VX::Vec2i(0, 0));
        mGrid.SetCostPatch(new CostPatch(1, VX::Vec2i(8, 0), 3), VX::Vec2i(1, 0));
        // The tiles that must stay unmarked get patches too, so a missing marker comes from the
        // stamp or the view and not from an absent patch.
        for (int x = 0; x < 3; ++x)
        {
            mGrid.SetCostPatch(new CostPatch(1, VX::Vec2i(8 * x, 8), 1), VX::Vec2i(x, 1));
            if (x == 2)
                mGrid.SetCostPatch(new CostPatch(1, VX::Vec2i(16, 0), 1), VX::Vec2i(2, 0));
        }
        CreatePathDebugMarkers();
    }
    void TearDown() override
    {
        FreePathDebugMarkers();
        TileMapFixture::TearDown();
    }

    // Every queued marker by its position: (side, colour as an int, pass).
    typedef std::tuple<float, float, float> Position;
    struct Marker
    {
        float mSide;
        int mColour;
        int mPass;
    };
    std::map<Position, Marker> TakeMarkers()
    {
        std::map<Position, Marker> markers;
        const std::vector<TileObjectFixtures::Queued> queued = TakeQueuedKeepingEntries();
        for (size_t i = 0; i < queued.size(); ++i)
        {
            const SceneRenderer::SceneEntry& entry = mEntries[i];
            const VX::RenderColor colour = entry.mObject->GetRenderObject()->GetSurfaces()[0]->mColor1;
            // Elements 12 to 14 of the world matrix are the position and element 0 is the x scale.
            // Two markers at one position would share a key, and the later would replace the
            // earlier.
            markers[Position(entry.mWorld.m[12], entry.mWorld.m[13], entry.mWorld.m[14])] =
                Marker{entry.mWorld.m[0], int(colour), queued[i].mPass};
            // Equal x and z scales let one number stand for the side.
            EXPECT_FLOAT_EQ(entry.mWorld.m[0], entry.mWorld.m[10]);
            EXPECT_FLOAT_EQ(entry.mWorld.m[5], 1.0f);
        }
        return markers;
    }
    std::vector<TileObjectFixtures::Queued> TakeQueuedKeepingEntries()
    {
        // Copied before TakeQueued runs, so that entry i can still be paired with queued item i
        // afterwards.
        mEntries = mScene->GetEntries();
        return TakeQueued();
    }

    PathGrid mGrid{3, 2};
    std::vector<SceneRenderer::SceneEntry> mEntries;
};

const int kRed = int(VX::RenderColor(255, 0, 0, 90));
const int kGreen = int(VX::RenderColor(0, 255, 0, 90));
const int kPink = int(VX::RenderColor(255, 128, 128, 90));
} // namespace

TEST_F(PathGridDebugTest, MarksEveryPatchCellOfTheTilesDrawnInViewByCost)
{
    mGrid.RenderDebug();
    EXPECT_TRUE(TakeMarkers().empty()) << "a new grid starts with the view off";

    mGrid.ToggleDebugFlags(2);
    mGrid.RenderDebug();
    const std::map<Position, Marker> markers = TakeMarkers();
    struct Expected
    {
        // The side is the cell's share of a 5-unit tile less 0.025: 0.5 - 0.025 = 0.475 for the
        // street, 1 - 0.025 = 0.975 for the building.
        float x, y, z, side;
        int colour;
    };
    // The 2 x 2 street patch has cells of 2.5 units; the building's one cell
    // covers its tile, and its markers lie on the floor height.
    const Expected expected[] = {
        {1.25f, 0.1f, 1.25f, 0.475f, kGreen}, {3.75f, 0.1f, 1.25f, 0.475f, kPink},
        {1.25f, 0.1f, 3.75f, 0.475f, kRed},   {3.75f, 0.1f, 3.75f, 0.475f, kRed},
        {7.5f, 3.9f, 2.5f, 0.975f, kGreen},
    };
    // The loop below proves only that the expected markers exist; this count rules out extra ones.
    ASSERT_EQ(markers.size(), sizeof(expected) / sizeof(expected[0]))
        << "the undrawn tile and the row outside the view get none";
    for (const Expected& e : expected)
    {
        // The key compares floats exactly, so a position has to match to the last bit.
        auto found = markers.find(Position(e.x, e.y, e.z));
        ASSERT_NE(found, markers.end()) << e.x << "," << e.y << "," << e.z;
        EXPECT_FLOAT_EQ(found->second.mSide, e.side) << e.x << "," << e.z;
        EXPECT_EQ(found->second.mColour, e.colour) << e.x << "," << e.z;
        EXPECT_EQ(found->second.mPass, 3) << e.x << "," << e.z;
    }

    mGrid.ToggleDebugFlags(2);
    mGrid.RenderDebug();
    EXPECT_TRUE(TakeMarkers().empty()) << "toggled off again";
}

TEST_F(PathGridDebugTest, MarkersGoBackToTheCatalogAndMissingOnesAreSkipped)
{
    // The markers are the catalogue's registered objects from 8000 on.
    auto registered = [this] {
        int count = 0;
        for (int id = TileObjectCatalog::NUM_DEFINITIONS; id < mCatalog->GetNumSlots(); ++id)
            count += mCatalog->GetObject(id) != nullptr ? 1 : 0;
        return count;
    };
    EXPECT_EQ(registered(), 3);
    // Switched on first, so that the empty result below is due to the freed markers and not to the
    // view being off.
    mGrid.ToggleDebugFlags(2);
    // TearDown calls this again after the test, so it has to cope with no markers being left.
    FreePathDebugMarkers();
    EXPECT_EQ(registered(), 0);
    mGrid.RenderDebug();
    EXPECT_TRUE(TakeMarkers().empty());
}
