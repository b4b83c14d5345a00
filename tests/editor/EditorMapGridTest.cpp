/*
 * Checks that edits to the editor's map grid keep its cells, the tile engine's tiles and the
 * helper layers in step. All but the footprint test start with NewMap, which creates the global
 * engine and grid that PutBuilding and the grid's operations then work on. The tests run one
 * operation, such as a removal, grow, crop, copy or placement, and read back the cells, often also
 * the tiles or helpers. Positions matter throughout: a map cell is 5 world units wide, a
 * building's other cells name its main cell, and corners of a rectangle are inclusive. The last
 * test saves the map and loads it into a second engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "editor/EditorMapGrid.h"
#include "game/sim/Archive.h"
#include "game/play/MapLoader.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperObject.h"
#include "tests/editor/EditorMapFixture.h"

using namespace EditorTest;

namespace
{
// TEST_F needs a class with the name of the suite, so this empty one gives the shared fixture the
// name these tests are reported under.
class EditorMapGridTest : public EditorMapFixture
{
};

// The initializer_list parameter lets callers write bare {x, y} pairs and use the result directly
// in a range-for.
std::vector<VX::Vec2i> Cells(std::initializer_list<VX::Vec2i> cells)
{
    return std::vector<VX::Vec2i>(cells);
}

// EXPECT_TRUE on this result prints no coordinates when it fails, which is why several callers
// stream the position themselves.
bool Same(const VX::Vec2i& a, const VX::Vec2i& b)
{
    return a.x == b.x && a.y == b.y;
}
} // namespace

TEST_F(EditorMapGridTest, NewMapIsStreetsWithPavementAppliedToEveryTile)
{
    NewMap(15, 15);
    int streets = 0;
    for (int y = 0; y < 15; ++y)
    {
        for (int x = 0; x < 15; ++x)
        {
            // Must be fatal: IsPavement is also false for a null cell, so passing it is what makes
            // the uses of cell below valid.
            ASSERT_TRUE(IsPavement(x, y)) << x << ", " << y;
            const EditorMapCell* cell = gEditorMapGrid.GetCell(x, y);
            for (int slot = 1; slot < EditorMapCell::NUM_SLOTS; ++slot)
                EXPECT_EQ(-1, cell->GetSlotObject(slot));
            EXPECT_TRUE(Same(cell->mGridPos, VX::Vec2i(x, y)));
            // The cast gives null for a missing tile as well as for one that is not a Street, so
            // the assertion after it covers both.
            Street* tile = dynamic_cast<Street*>(gTileEngine->GetTile(VX::Vec2i(x, y)));
            ASSERT_NE(nullptr, tile);
            EXPECT_EQ(PAVEMENT, tile->mAccessories[0].mId);
            ++streets;
        }
    }
    EXPECT_EQ(225, streets);
    // Valid indices run from 0 to 14, so 15 and -1 are the first ones outside. GetCell answers
    // null there, while GetSlotObject answers -1, the same value as for an empty slot.
    EXPECT_EQ(nullptr, gEditorMapGrid.GetCell(15, 0));
    EXPECT_EQ(nullptr, gEditorMapGrid.GetCell(-1, 3));
    EXPECT_EQ(-1, gEditorMapGrid.GetSlotObject(VX::Vec2i(0, 15), 0));
}

TEST_F(EditorMapGridTest, FootprintTurnsWithTheBuilding)
{
    // Needs no NewMap: the footprint is worked out from the catalogue's size, the main cell and
    // the rotation alone.
    const std::vector<VX::Vec2i> turned = EditorMapGrid::GetFootprint(VX::Vec2i(5, 5), SHOP_2X3, 1);
    // (i, j) turned by one quarter is (j, -i): the 2 x 3 shop runs 3 along x.
    const std::vector<VX::Vec2i> covered = Cells({{5, 5}, {6, 5}, {7, 5}, {5, 4}, {6, 4}, {7, 4}});
    // Equal sizes together with the search below prove the sets equal: six distinct cells, each
    // found in a list of six, leave no room for extras or duplicates.
    ASSERT_EQ(covered.size(), turned.size());
    for (const VX::Vec2i& cell : covered)
    {
        bool found = false;
        for (const VX::Vec2i& t : turned)
            found = found || Same(t, cell);
        EXPECT_TRUE(found) << cell.x << ", " << cell.y;
    }
    // The main cell comes first in the list, whatever the turn, as (0, 0) turns into itself.
    EXPECT_TRUE(Same(turned[0], VX::Vec2i(5, 5)));
}

TEST_F(EditorMapGridTest, RemoveBuildingTurnsEveryCellOfItIntoPavement)
{
    NewMap(12, 12);
    PutBuilding(VX::Vec2i(5, 5), SHOP_2X3, 1);
    const std::vector<VX::Vec2i> covered = Cells({{5, 5}, {6, 5}, {7, 5}, {5, 4}, {6, 4}, {7, 4}});
    for (const VX::Vec2i& pos : covered)
    {
        const EditorMapCell* cell = gEditorMapGrid.GetCell(pos);
        ASSERT_TRUE(cell->mIsBuilding);
        if (Same(pos, VX::Vec2i(5, 5)))
            EXPECT_EQ(SHOP_2X3, cell->mBuildingObject);
        else
            EXPECT_TRUE(Same(cell->mOwner, VX::Vec2i(5, 5))) << pos.x << ", " << pos.y;
    }
    // Asked at any of its cells.
    gEditorMapGrid.RemoveBuilding(VX::Vec2i(7, 4));
    for (const VX::Vec2i& pos : covered)
        EXPECT_TRUE(IsPavement(pos.x, pos.y)) << pos.x << ", " << pos.y;
}

TEST_F(EditorMapGridTest, RemovingAFrontTakesItsBackBuildingButNoNeighbour)
{
    // The map must reach row 11, because the neighbouring shop at (8, 9) is 3 deep and ends at (9,
    // 11).
    NewMap(12, 12);
    // The back building's main cell is the front's (0, -1 x back depth).
    PutBuilding(VX::Vec2i(4, 6), FRONT, 0);
    PutBuilding(VX::Vec2i(4, 5), BACK, 0);
    // A neighbour standing where a front of BACK would stand names no back building.
    PutBuilding(VX::Vec2i(8, 8), BACK, 0);
    PutBuilding(VX::Vec2i(8, 9), SHOP_2X3, 0);

    // (5, 7) is not the main cell, so the removal has to go through the owner to (4, 6). From
    // there the front's BackID 3002 leads to the building at (4, 5), one row up because BACK is 1
    // deep.
    gEditorMapGrid.RemoveBuilding(VX::Vec2i(5, 7));
    for (const VX::Vec2i& pos : Cells({{4, 6}, {5, 6}, {4, 7}, {5, 7}, {4, 5}, {5, 5}}))
        EXPECT_TRUE(IsPavement(pos.x, pos.y)) << pos.x << ", " << pos.y;

    // Here the removal starts from a back building. The shop at (8, 9) stands where its front
    // would be, but has no BackID, so it must survive.
    gEditorMapGrid.RemoveBuilding(VX::Vec2i(8, 8));
    EXPECT_TRUE(IsPavement(8, 8));
    EXPECT_TRUE(IsPavement(9, 8));
    EXPECT_EQ(SHOP_2X3, gEditorMapGrid.GetCell(8, 9)->mBuildingObject);
    EXPECT_TRUE(gEditorMapGrid.GetCell(9, 11)->mIsBuilding);
}

TEST_F(EditorMapGridTest, ClearFootprintLeavesTheBackBuilding)
{
    NewMap(10, 10);
    PutBuilding(VX::Vec2i(4, 6), FRONT, 0);
    PutBuilding(VX::Vec2i(4, 5), BACK, 0);
    // Unlike RemoveBuilding, this clears the one building's own cells, (4, 6) to (5, 7), and does
    // not follow BackID to the building behind.
    gEditorMapGrid.ClearFootprint(VX::Vec2i(4, 6));
    EXPECT_TRUE(IsPavement(4, 6));
    EXPECT_TRUE(IsPavement(5, 7));
    EXPECT_EQ(BACK, gEditorMapGrid.GetCell(4, 5)->mBuildingObject);
    EXPECT_TRUE(gEditorMapGrid.GetCell(5, 5)->mIsBuilding);
}

TEST_F(EditorMapGridTest, GrowMovesCellsOwnersAndHelpersByTheBorder)
{
    NewMap(15, 15);
    PutBuilding(VX::Vec2i(2, 2), SHOP_2X3, 0);
    gEditorMapGrid.GetCell(0, 0)->SetSlot(2003, 1.0f, 0.0f, -1.0f, 0.5f, 3);
    HelperLayer* layer = gHelperManager->FindLayer("TilesBlocked");
    ASSERT_NE(nullptr, layer);
    HelperObject helper;
    // This position lies in cell (2, 1). A border of one cell moves it by 5 units on x and z, to
    // (17, 12), which is cell (3, 2), so the helper stays over the same piece of map.
    helper.mPosition = VX::Vec3f(12.0f, 0.0f, 7.0f);
    layer->AddObject(helper);

    gEditorMapGrid.Grow(1);

    // The border is added on both sides: 15 + 2 x 1 = 17.
    ASSERT_EQ(17, gEditorMapGrid.GetWidth());
    ASSERT_EQ(17, gEditorMapGrid.GetHeight());
    EXPECT_EQ(17, gTileEngine->mWidth);
    EXPECT_EQ(2003, gEditorMapGrid.GetCell(1, 1)->GetSlotObject(3));
    EXPECT_TRUE(Same(gEditorMapGrid.GetCell(1, 1)->mGridPos, VX::Vec2i(1, 1)));
    EXPECT_EQ(SHOP_2X3, gEditorMapGrid.GetCell(3, 3)->mBuildingObject);
    // The shop's far cell was (3, 4) with owner (2, 2). Both the cell and the owner stored in it
    // move by (1, 1); an owner left at (2, 2) would point at pavement.
    EXPECT_TRUE(Same(gEditorMapGrid.GetCell(4, 5)->mOwner, VX::Vec2i(3, 3)));
    // The building's tiles link to the moved main tile.
    Tile* main = gTileEngine->GetTile(VX::Vec2i(3, 3));
    EXPECT_EQ(main, gTileEngine->GetTile(VX::Vec2i(4, 5))->GetOwner());
    // The new border is pavement.
    for (int i = 0; i < 17; ++i)
    {
        EXPECT_TRUE(IsPavement(i, 0));
        EXPECT_TRUE(IsPavement(0, i));
        EXPECT_TRUE(IsPavement(i, 16));
    }
    // Fatal, since the lines below index the first object.
    ASSERT_EQ(1u, layer->GetObjects().size());
    EXPECT_FLOAT_EQ(17.0f, layer->GetObjects()[0]->mPosition.x);
    EXPECT_FLOAT_EQ(12.0f, layer->GetObjects()[0]->mPosition.z);
}

TEST_F(EditorMapGridTest, CropKeepsTheRectangleAndDropsBuildingsItWouldSplit)
{
    NewMap(15, 15);
    gEditorMapGrid.GetCell(2, 3)->SetSlot(2003, 0.0f, 0.0f, 0.0f, 0.0f, 4);
    PutBuilding(VX::Vec2i(3, 4), FRONT, 0);    // 2 x 2 inside (3, 4) - (4, 5)
    PutBuilding(VX::Vec2i(1, 4), SHOP_2X3, 0); // (1, 4) - (2, 6): the border splits it

    // Both corners are kept, so columns 2 to 4 and rows 3 to 5 give a 3 x 3 map. Everything kept
    // moves by (-2, -3): the front's main cell (3, 4) becomes (1, 1) and its far cell (4, 5)
    // becomes (2, 2).
    ASSERT_TRUE(gEditorMapGrid.Crop(VX::Vec2i(2, 3), VX::Vec2i(4, 5)));

    EXPECT_EQ(3, gEditorMapGrid.GetWidth());
    EXPECT_EQ(3, gEditorMapGrid.GetHeight());
    EXPECT_EQ(3, gTileEngine->mWidth);
    EXPECT_EQ(2003, gEditorMapGrid.GetCell(0, 0)->GetSlotObject(4));
    EXPECT_EQ(FRONT, gEditorMapGrid.GetCell(1, 1)->mBuildingObject);
    EXPECT_TRUE(Same(gEditorMapGrid.GetCell(2, 2)->mOwner, VX::Vec2i(1, 1)));
    EXPECT_TRUE(Same(gEditorMapGrid.GetCell(2, 2)->mGridPos, VX::Vec2i(2, 2)));
    // The split shop's cells at (2, 4) and (2, 5) are pavement now.
    EXPECT_TRUE(IsPavement(0, 1));
    EXPECT_TRUE(IsPavement(0, 2));
    EXPECT_EQ(nullptr, gEditorMapGrid.GetCell(3, 0));

    // Refused rectangles leave the map as it was: first one with its corners swapped, then one
    // whose x of 3 is just past the last column, 2.
    EXPECT_FALSE(gEditorMapGrid.Crop(VX::Vec2i(2, 2), VX::Vec2i(1, 1)));
    EXPECT_FALSE(gEditorMapGrid.Crop(VX::Vec2i(0, 0), VX::Vec2i(3, 0)));
    EXPECT_EQ(3, gEditorMapGrid.GetWidth());
}

TEST_F(EditorMapGridTest, CopyBlockPastesInsideAndOnlyClearsWhenTheDestinationSticksOut)
{
    NewMap(10, 10);
    gEditorMapGrid.GetCell(1, 1)->SetSlot(2003, 0.0f, 0.0f, 0.0f, 0.0f, 2);
    PutBuilding(VX::Vec2i(1, 2), FRONT, 0);
    PutBuilding(VX::Vec2i(8, 7), SHOP_2X3, 0); // (8, 7) - (9, 9)

    // Inside: (1, 1) - (2, 3) to (5, 1) - (6, 3).
    gEditorMapGrid.CopyBlock(VX::Vec2i(1, 1), VX::Vec2i(2, 3), VX::Vec2i(4, 0), false);
    EXPECT_EQ(2003, gEditorMapGrid.GetCell(5, 1)->GetSlotObject(2));
    EXPECT_EQ(FRONT, gEditorMapGrid.GetCell(5, 2)->mBuildingObject);
    EXPECT_TRUE(Same(gEditorMapGrid.GetCell(6, 3)->mOwner, VX::Vec2i(5, 2)));
    EXPECT_EQ(FRONT, gEditorMapGrid.GetCell(1, 2)->mBuildingObject);

    // A destination (9, 7) - (10, 9) that sticks out of the map and splits the
    // shop removes the shop and copies nothing.
    gEditorMapGrid.CopyBlock(VX::Vec2i(1, 1), VX::Vec2i(2, 3), VX::Vec2i(8, 6), false);
    EXPECT_TRUE(IsPavement(8, 7));
    EXPECT_TRUE(IsPavement(9, 9));
    EXPECT_TRUE(IsPavement(9, 8));
    EXPECT_EQ(FRONT, gEditorMapGrid.GetCell(1, 2)->mBuildingObject);

    // A cut leaves pavement behind.
    gEditorMapGrid.CopyBlock(VX::Vec2i(1, 1), VX::Vec2i(2, 3), VX::Vec2i(0, 5), true);
    EXPECT_TRUE(IsPavement(1, 1));
    EXPECT_TRUE(IsPavement(1, 2));
    EXPECT_EQ(2003, gEditorMapGrid.GetCell(1, 6)->GetSlotObject(2));
    EXPECT_EQ(FRONT, gEditorMapGrid.GetCell(1, 7)->mBuildingObject);
}

TEST_F(EditorMapGridTest, RemoveBuildingsAcrossTakesOnlyThoseTheBorderSplits)
{
    NewMap(12, 12);
    PutBuilding(VX::Vec2i(1, 1), SHOP_2X3, 0); // (1, 1) - (2, 3)
    PutBuilding(VX::Vec2i(5, 5), SHOP_2X3, 0); // (5, 5) - (6, 7), wholly inside
    PutBuilding(VX::Vec2i(4, 9), FRONT, 0);    // outside, its back at (4, 8) inside
    PutBuilding(VX::Vec2i(4, 8), BACK, 0);
    // The front at (4, 9) and its back at (4, 8) each lie wholly on one side of the border, yet
    // both go: the pair counts as one building here, and the border runs between them.
    gEditorMapGrid.RemoveBuildingsAcross(VX::Vec2i(2, 2), VX::Vec2i(8, 8));
    EXPECT_TRUE(IsPavement(1, 1));
    EXPECT_TRUE(IsPavement(2, 3));
    EXPECT_EQ(SHOP_2X3, gEditorMapGrid.GetCell(5, 5)->mBuildingObject);
    EXPECT_TRUE(IsPavement(4, 9));
    EXPECT_TRUE(IsPavement(4, 8));
}

TEST_F(EditorMapGridTest, BlockedTilesFollowTheHelpersVariantAndSkipPositionsOffTheMap)
{
    NewMap(6, 6);
    HelperLayer* layer = gHelperManager->FindLayer("TilesBlocked");
    ASSERT_NE(nullptr, layer);
    struct Case
    {
        float x, z;
        int variant;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Dividing by 5 puts the first three in cells (2, 1), (0, 0) and (5, 5). The others must be
    // skipped: NaN, infinity and 1.0e30 have no valid int value, and 30.0 is the first x past six
    // cells. -0.5 would truncate to column 0, and its variant 1 would then overwrite the -3
    // expected at (0, 0) with -2.
    const Case cases[] = {{12.4f, 7.0f, 1}, {2.0f, 2.0f, 0}, {27.0f, 29.9f, 5}, {nan, 3.0f, 1},
                          {3.0f, inf, 1},   {-0.5f, 3.0f, 1}, {30.0f, 3.0f, 1}, {1.0e30f, 1.0e30f, 1}};
    for (const Case& c : cases)
    {
        HelperObject helper(c.variant);
        helper.mVariant = c.variant;
        helper.mPosition = VX::Vec3f(c.x, 0.0f, c.z);
        layer->AddObject(helper);
    }
    // A leftover block with no helper over it. The loop below expects -1 here, so applying the
    // helpers must also reset cells that none of them covers.
    gEditorMapGrid.GetCell(4, 4)->mBlocked = -2;

    gEditorMapGrid.ApplyBlockedTiles();

    int blocked = 0;
    for (int y = 0; y < 6; ++y)
    {
        for (int x = 0; x < 6; ++x)
        {
            // The variants used map as 1 to -2, 0 to -3 and 5 to -4, and -1 means not blocked. The
            // tile's mReserved must carry the same value as the cell.
            const int expected = x == 2 && y == 1 ? -2 : x == 0 && y == 0 ? -3 : x == 5 && y == 5 ? -4 : -1;
            EXPECT_EQ(expected, gEditorMapGrid.GetCell(x, y)->mBlocked) << x << ", " << y;
            EXPECT_EQ(expected, gTileEngine->GetTile(VX::Vec2i(x, y))->mReserved) << x << ", " << y;
            blocked += expected != -1;
        }
    }
    EXPECT_EQ(3, blocked);
}

TEST_F(EditorMapGridTest, PlaceCellWritesTheSlotOrTheWholeStreetAndLeavesBuildings)
{
    NewMap(6, 6);
    PutBuilding(VX::Vec2i(4, 4), FRONT, 0);
    EditorMapCell brush;
    // The object sits in the brush's slot 0 even where another slot is the target:
    // PlaceCell(brush, 3) writes this 2003 into the cell's slot 3.
    brush.SetSlot(2003, 0.5f, 0.25f, -0.5f, 1.0f, 0);
    brush.mHeight = 2.0f;
    struct Case
    {
        VX::Vec2i at;
        int slot;
        int slot0, slot3;
        float height;
    };
    const Case cases[] = {
        {{1, 1}, 3, PAVEMENT, 2003, 0.0f}, // one slot only
        {{2, 1}, 0, 2003, -1, 2.0f},       // slot 0 takes the height too
        {{3, 1}, -2, 2003, -1, 2.0f},      // the whole cell
        {{1, 2}, 11, PAVEMENT, -1, 0.0f},  // no such slot: nothing changes
    };
    for (const Case& c : cases)
    {
        // The brush carries its own target, so it has to be moved before each PlaceCell.
        brush.SetPosition(c.at.x, c.at.y);
        gEditorMapGrid.PlaceCell(brush, c.slot);
        const EditorMapCell* cell = gEditorMapGrid.GetCell(c.at);
        EXPECT_EQ(c.slot0, cell->GetSlotObject(0)) << c.slot;
        EXPECT_EQ(c.slot3, cell->GetSlotObject(3)) << c.slot;
        EXPECT_FLOAT_EQ(c.height, cell->mHeight) << c.slot;
        EXPECT_EQ(c.slot3, static_cast<Street*>(gTileEngine->GetTile(c.at))->mAccessories[3].mId);
    }
    brush.SetPosition(4, 4);
    gEditorMapGrid.PlaceCell(brush, 3);
    EXPECT_EQ(FRONT, gEditorMapGrid.GetCell(4, 4)->mBuildingObject);
    EXPECT_EQ(-1, gEditorMapGrid.GetCell(4, 4)->GetSlotObject(3));
}

// What the editor exports is what a game start reads back: the tiles through
// the tile engine's file and the helpers through theirs.
TEST_F(EditorMapGridTest, ExportedTilesAndHelpersLoadBackAsTheGameReadsThem)
{
    // Width and height differ so that swapped axes in the file would show up.
    NewMap(8, 6);
    PutBuilding(VX::Vec2i(2, 1), SHOP_2X3, 1);
    PutBuilding(VX::Vec2i(5, 4), TALL, 0);
    gEditorMapGrid.GetCell(0, 5)->SetSlot(2003, 1.0f, 0.0f, -1.5f, 0.25f, 2);
    gEditorMapGrid.GetCell(0, 5)->mHeight = 0.5f;
    HelperLayer* layer = gHelperManager->FindLayer("TilesBlocked");
    ASSERT_NE(nullptr, layer);
    HelperObject helper(1);
    helper.mPosition = VX::Vec3f(7.5f, 0.0f, 27.5f);
    layer->AddObject(helper);
    // Has to come before the save: it writes the helper's block into the tiles' mReserved, which
    // is compared after loading.
    gEditorMapGrid.ApplyBlockedTiles();

    {
        Archive ar("exported.rkm", Archive::MODE_STORE);
        ASSERT_TRUE(gTileEngine->Save(ar));
        gHelperManager->Store(ar);
        const unsigned int stamp = 1234567u;
        ar << stamp;
        ASSERT_TRUE(ar.Close());
    }
    TileEngine* exported = gTileEngine;
    HelperManager* exportedHelpers = gHelperManager;
    TileEngine loaded;
    HelperManager loadedHelpers;
    // LoadTileMap takes only a file name, so the globals are pointed at the empty local objects
    // while it runs.
    gTileEngine = &loaded;
    gHelperManager = &loadedHelpers;
    const bool ok = MapLoader::LoadTileMap("exported.rkm");
    gTileEngine = exported;
    gHelperManager = exportedHelpers;
    // Asserted only after the globals are restored. A failed ASSERT returns at once, and TearDown
    // would otherwise delete gTileEngine while it pointed at the local engine.
    ASSERT_TRUE(ok);
    EXPECT_EQ(1234567, loaded.mTileMapTimestamp);

    ASSERT_EQ(8, loaded.mWidth);
    ASSERT_EQ(6, loaded.mHeight);
    for (int y = 0; y < 6; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const Tile* a = exported->GetTile(VX::Vec2i(x, y));
            const Tile* b = loaded.GetTile(VX::Vec2i(x, y));
            ASSERT_NE(nullptr, b);
            EXPECT_EQ(a->mKind, b->mKind);
            EXPECT_EQ(a->mRotation, b->mRotation);
            EXPECT_FLOAT_EQ(a->mHeight, b->mHeight);
            EXPECT_EQ(a->mReserved, b->mReserved);
            EXPECT_FLOAT_EQ(a->mPosition.x, b->mPosition.x);
            const Tile* ownerA = const_cast<Tile*>(a)->GetOwner();
            const Tile* ownerB = const_cast<Tile*>(b)->GetOwner();
            // The owners belong to two different engines, so their positions are compared rather
            // than their pointers.
            VX::Vec2i posA, posB;
            ownerA->GetTilePos(posA);
            ownerB->GetTilePos(posB);
            EXPECT_TRUE(Same(posA, posB));
            if (a->mKind == 1)
            {
                const BuildingTile* ba = static_cast<const BuildingTile*>(a);
                const BuildingTile* bb = static_cast<const BuildingTile*>(b);
                EXPECT_EQ(ba->mLevelObjects[0], bb->mLevelObjects[0]);
                EXPECT_EQ(ba->mHeightInFloors, bb->mHeightInFloors);
                EXPECT_EQ(ba->mDefaultHeight, bb->mDefaultHeight);
                EXPECT_EQ(ba->mExtraValue, bb->mExtraValue);
            }
            else
            {
                const Street* sa = static_cast<const Street*>(a);
                const Street* sb = static_cast<const Street*>(b);
                for (int i = 0; i < Street::NUM_ACCESSORIES; ++i)
                {
                    // Ids of 0 and below all count as an empty slot, so the two sides may mark one
                    // differently.
                    EXPECT_EQ(sa->mAccessories[i].mId > 0 ? sa->mAccessories[i].mId : -1,
                              sb->mAccessories[i].mId > 0 ? sb->mAccessories[i].mId : -1);
                    EXPECT_FLOAT_EQ(sa->mAccessories[i].mOffsetX, sb->mAccessories[i].mOffsetX);
                    EXPECT_FLOAT_EQ(sa->mAccessories[i].mOffsetZ, sb->mAccessories[i].mOffsetZ);
                }
            }
        }
    }
    // The helper at (7.5, 27.5) lies in cell (1, 5), and its variant 1 blocks with -2.
    EXPECT_EQ(-2, loaded.GetTile(VX::Vec2i(1, 5))->mReserved);
    HelperLayer* loadedLayer = loadedHelpers.FindLayer("TilesBlocked");
    ASSERT_NE(nullptr, loadedLayer);
    ASSERT_EQ(1u, loadedLayer->GetObjects().size());
    EXPECT_EQ(1, loadedLayer->GetObjects()[0]->mVariant);
    // TearDown clears only the global engine, so the local one is cleared here.
    loaded.ClearMap();
}
