/*
 * Checks how an EditorCellBrush turns a chosen object into cells of the global gEditorMapGrid. A
 * test gives the brush an object with SetObject, or takes a ready building brush from the
 * fixture's Building, then calls Place on a target cell and reads the grid back. Street objects
 * are checked for snapping, slot offsets and random choice; buildings for their turned footprint,
 * their back part and the refusal to overlap or to leave the map. The grid and the random stream
 * gRandomCivilians are shared state, so SetUp lays out a new map before each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "editor/EditorCellBrush.h"
#include "editor/EditorMapGrid.h"
#include "game/sim/DeterministicRandom.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "tests/editor/EditorMapFixture.h"
#include "tests/support/TempFolder.h"

using namespace EditorTest;

namespace
{
// The shared catalogues' kiosk and shop front (2 x 2, with a 2 x 2 back part),
// and the accessories of the test's own catalogue: a kiosk with three random
// children, which are kiosks too, and one that turns at random.
enum
{
    SHOP_FRONT = 0,
    SHOP_BACK = 1,
    KIOSK = 2000,
    PARENT = 4000,
    CHILD_1 = 4001,
    CHILD_2 = 4002,
    CHILD_3 = 4003,
    TURNING = 4004
};

class EditorCellBrushTest : public EditorMapFixture
{
protected:
    void SetUp() override
    {
        EditorMapFixture::SetUp();
        TestSupport::WriteFile("accessories.ini", "[0]\nFilename=data/models/kiosk.vxo\nRandomChildren=1 2 3\n"
                                                  "[1]\nFilename=data/models/kiosk.vxo\n"
                                                  "[2]\nFilename=data/models/kiosk.vxo\n"
                                                  "[3]\nFilename=data/models/kiosk.vxo\n"
                                                  "[4]\nFilename=data/models/kiosk.vxo\nRandomRotate=1\n"
                                                  "[5]\nFilename=data/models/kiosk.vxo\n");
        // Section numbers count from 4000, so [0] becomes PARENT and [4] becomes TURNING.
        // RandomChildren counts the same way: 1 2 3 are the objects 4001 to 4003.
        mCatalog->ReadCatalogFile("accessories.ini", 4000, 5000);
        NewMap(12, 12);
    }

    // A building brush, as a building picked up from the map makes one (the
    // fixture's own buildings are no shops of the catalogue).
    EditorCellBrush Building(int object, const VX::Vec2i& at, int rotation)
    {
        EditorCellBrush brush;
        brush.SetObject(object);
        // SetObject puts an object that the catalogue does not treat as a shop into slot 0, like a
        // street object. Emptying that slot and setting the building fields by hand makes a
        // building of any object, SHOP_2X3 included.
        brush.ClearSlot(0);
        brush.mIsBuilding = true;
        brush.mBuildingObject = object;
        brush.mRotation = rotation;
        // The qualified name picks the cell's SetPosition, which takes cell coordinates; the
        // brush's own takes a cell, a hit point and a snap size.
        brush.EditorMapCell::SetPosition(at.x, at.y);
        return brush;
    }

    // The cells that are building cells, main cells first.
    static std::set<std::pair<int, int>> BuildingCells()
    {
        // The set sorts its pairs by x and then by y, whatever the order of the scan, so a test
        // can compare it directly with the cells it expects.
        std::set<std::pair<int, int>> cells;
        for (int y = 0; y < gEditorMapGrid.GetHeight(); ++y)
            for (int x = 0; x < gEditorMapGrid.GetWidth(); ++x)
                if (gEditorMapGrid.GetCell(x, y)->mIsBuilding)
                    cells.insert({x, y});
        return cells;
    }
};
} // namespace

TEST_F(EditorCellBrushTest, ABrushIsABuildingOrAStreetObjectWithItsPlacementValue)
{
    struct Case
    {
        int object;
        bool building;
        int freePlacement; // accessories are placed freely, ground and shops by their cell
    };
    // A shop goes into mBuildingObject and leaves slot 0 at -1; the other three go into slot 0 and
    // leave mBuildingObject at -1.
    const Case cases[] = {{SHOP_FRONT, true, 0}, {KIOSK, false, -1}, {PAVEMENT, false, 0}, {7999, false, 0}};
    for (const Case& c : cases)
    {
        // Each case takes a new brush, because the two checks for -1 are about the state before
        // the first SetObject.
        EditorCellBrush brush;
        EXPECT_EQ(-1, brush.mPlacementSlot);
        EXPECT_EQ(-1, brush.mFreePlacement);
        brush.SetObject(c.object);
        EXPECT_EQ(c.building, brush.IsBuildingBrush()) << c.object;
        EXPECT_EQ(c.building ? c.object : -1, brush.mBuildingObject) << c.object;
        EXPECT_EQ(c.building ? -1 : c.object, brush.GetSlotObject(0)) << c.object;
        EXPECT_EQ(c.freePlacement, brush.mFreePlacement) << c.object;
        EXPECT_EQ(0, brush.mPlacementSlot) << c.object;
    }
}

TEST_F(EditorCellBrushTest, FreePositionsSnapToTheGridOfTheSnapSize)
{
    struct Case
    {
        float snap;
        float hitX, hitZ;
        float x, z;
    };
    // Cells are 5 units wide. A hit is divided by the snap size, cut to whole steps and multiplied
    // back: 13.7 / 0.3125 is 43.84, and 43 steps give 13.4375. At the full cell size half a cell
    // is added, so step 2 gives 10 + 2.5 = 12.5; at 1.25 nothing is added and ten steps give the
    // same 12.5. For the negative hit, -0.5 is -1.6 steps and becomes one step, -0.3125, where
    // rounding down would give -0.625.
    const Case cases[] = {
        {5.0f, 13.7f, 8.1f, 12.5f, 7.5f},         // whole cells: their centres
        {0.3125f, 13.7f, 8.1f, 13.4375f, 7.8125f}, // sixteen steps a cell
        {-1.0f, 13.7f, 8.1f, 13.4375f, 7.8125f},   // free placement counts as the finest
        {1.25f, 13.7f, 8.1f, 12.5f, 7.5f},
        {0.0f, 13.7f, 8.1f, 13.4375f, 7.8125f},    // no size divides nothing
        {0.3125f, -0.2f, -0.5f, 0.0f, -0.3125f},   // cut toward zero
    };
    EditorCellBrush brush;
    brush.SetObject(KIOSK);
    for (const Case& c : cases)
    {
        brush.SetPosition(*gEditorMapGrid.GetCell(2, 1), VX::Vec3f(c.hitX, 0.0f, c.hitZ), c.snap);
        EXPECT_FLOAT_EQ(c.x, brush.mWorldPosition.x) << c.snap;
        EXPECT_FLOAT_EQ(c.z, brush.mWorldPosition.z) << c.snap;
    }
    // Ground pieces keep to their cell's centre.
    brush.SetObject(PAVEMENT);
    // The same hit and snap size gave the kiosk 13.4375 and 7.8125, so the result here can only
    // come from cell (2, 1).
    brush.SetPosition(*gEditorMapGrid.GetCell(2, 1), VX::Vec3f(13.7f, 0.0f, 8.1f), 0.3125f);
    EXPECT_FLOAT_EQ(12.5f, brush.mWorldPosition.x);
    EXPECT_FLOAT_EQ(7.5f, brush.mWorldPosition.z);
}

TEST_F(EditorCellBrushTest, AStreetObjectInASlotKeepsItsOffsetFromTheCellCentre)
{
    EditorCellBrush brush;
    brush.SetObject(KIOSK);
    brush.SetPosition(*gEditorMapGrid.GetCell(2, 1), VX::Vec3f(12.0f, 0.0f, 7.5f), 0.625f);
    // Snapping 12.0 by 0.625 gives 19 steps, or 11.875. The position is therefore set by hand, so
    // that the offset from the centre at 12.5 is exactly -0.5.
    brush.mWorldPosition = VX::Vec3f(12.0f, 0.0f, 7.5f);
    brush.Place(*gEditorMapGrid.GetCell(2, 1), 3);
    const EditorMapCell* cell = gEditorMapGrid.GetCell(2, 1);
    EXPECT_EQ(KIOSK, cell->GetSlotObject(3));
    EXPECT_FLOAT_EQ(-0.5f, cell->GetSlotOffsetX(3));
    EXPECT_FLOAT_EQ(0.0f, cell->GetSlotOffsetZ(3));
    EXPECT_EQ(PAVEMENT, cell->GetSlotObject(0));

    // Never on a building cell.
    gEditorMapGrid.PlaceBuildingWithAnnex(Building(SHOP_FRONT, VX::Vec2i(6, 6), 0));
    // With turn 0 the shop at (6, 6) reaches to (7, 7), which is one of its parts and not its main
    // cell. The brush still holds the kiosk.
    brush.Place(*gEditorMapGrid.GetCell(7, 7), 2);
    EXPECT_TRUE(gEditorMapGrid.GetCell(7, 7)->mIsBuilding);
    EXPECT_EQ(-1, gEditorMapGrid.GetCell(7, 7)->GetSlotObject(2));
}

TEST_F(EditorCellBrushTest, RandomChildrenComeEquallyOftenThenTheTurnIsDrawn)
{
    EditorCellBrush brush;
    brush.SetObject(PARENT);
    brush.SetPosition(*gEditorMapGrid.GetCell(4, 4), VX::Vec3f(22.5f, 0.0f, 22.5f), 5.0f);
    // The order matters: the low two bits of the random number are the index, and the value after
    // the last child means the parent itself.
    const int objects[4] = {CHILD_1, CHILD_2, CHILD_3, PARENT};
    std::map<unsigned, int> placedFor;
    // Runs until each of the 256 low bytes has been seen once; the limit of 20000 only keeps a
    // poor random stream from looping forever.
    for (int i = 0; i < 20000 && placedFor.size() < 256; ++i)
    {
        // A copy shows the next number without taking it from the shared stream. It is made anew
        // in each round, so it does not matter how many numbers Place draws.
        DeterministicRandom next = gRandomCivilians;
        const unsigned low = next.NextInt() & 255u;
        brush.Place(*gEditorMapGrid.GetCell(4, 4), 1);
        const int placed = gEditorMapGrid.GetCell(4, 4)->GetSlotObject(1);
        EXPECT_EQ(objects[low % 4], placed) << low;
        placedFor[low] = placed;
    }
    // The counts below hold only for a full set of low bytes: 256 values over four objects are 64
    // each.
    ASSERT_EQ(256u, placedFor.size());
    std::map<int, int> counts;
    for (const auto& entry : placedFor)
        ++counts[entry.second];
    for (int object : objects)
        EXPECT_EQ(64, counts[object]) << object;

    // One without children draws only its quarter turn.
    brush.SetObject(TURNING);
    DeterministicRandom next = gRandomCivilians;
    // The low two bits choose the quarter turn: 3, for example, gives 3 x 1.5707964, about 4.712.
    const unsigned quarter = next.NextInt() & 3u;
    brush.Place(*gEditorMapGrid.GetCell(4, 4), 2);
    EXPECT_FLOAT_EQ(float(quarter) * 1.5707964f, gEditorMapGrid.GetCell(4, 4)->GetSlotAngle(2));
    // The copy has drawn one number, so equal state words show that Place drew one as well and
    // none for a child.
    EXPECT_EQ(next.mWord0, gRandomCivilians.mWord0);
}

TEST_F(EditorCellBrushTest, ABuildingCoversItsTurnedFootprintAndGoesWhole)
{
    // Unturned, this shop is two cells wide and three deep. One turn makes it three wide and lets
    // it reach towards smaller y.
    EditorCellBrush brush = Building(SHOP_2X3, VX::Vec2i(5, 5), 1);
    brush.Place(*gEditorMapGrid.GetCell(5, 5), 0);
    const std::set<std::pair<int, int>> expected = {{5, 5}, {6, 5}, {7, 5}, {5, 4}, {6, 4}, {7, 4}};
    EXPECT_EQ(expected, BuildingCells());
    for (const auto& at : expected)
    {
        const EditorMapCell* cell = gEditorMapGrid.GetCell(at.first, at.second);
        const bool main = at.first == 5 && at.second == 5;
        EXPECT_EQ(main ? SHOP_2X3 : -1, cell->mBuildingObject) << at.first << ", " << at.second;
        // Each part holds its main cell's coordinates in mOwner; the main cell has -1 there and
        // alone carries the object number.
        EXPECT_EQ(main ? -1 : 5, cell->mOwner.x);
        EXPECT_EQ(main ? -1 : 5, cell->mOwner.y);
        EXPECT_EQ(1, cell->mRotation);
    }
    // (6, 4) is only a part, so the removal has to find the main cell through the owner and clear
    // all six cells.
    gEditorMapGrid.RemoveBuilding(VX::Vec2i(6, 4));
    EXPECT_TRUE(BuildingCells().empty());
    for (const auto& at : expected)
        EXPECT_TRUE(IsPavement(at.first, at.second)) << at.first << ", " << at.second;
}

TEST_F(EditorCellBrushTest, AFrontBringsItsBackBehindItInEveryTurn)
{
    // A quarter turn takes an offset (x, y) from the main cell to (y, -x). The back's offset (0,
    // -2) becomes (-2, 0), then (0, 2), then (2, 0), which puts it at (3, 5), (5, 7) and (7, 5).
    struct Case
    {
        int rotation;
        std::set<std::pair<int, int>> front;
        VX::Vec2i back;
    };
    // The back part stands its own depth behind the front's main cell, turned with it.
    const Case cases[] = {
        {0, {{5, 5}, {6, 5}, {5, 6}, {6, 6}}, VX::Vec2i(5, 3)},
        {1, {{5, 5}, {6, 5}, {5, 4}, {6, 4}}, VX::Vec2i(3, 5)},
        {2, {{5, 5}, {4, 5}, {5, 4}, {4, 4}}, VX::Vec2i(5, 7)},
        {3, {{5, 5}, {4, 5}, {5, 6}, {4, 6}}, VX::Vec2i(7, 5)},
    };
    for (const Case& c : cases)
    {
        NewMap(12, 12);
        // The brush's own cell (0, 0) plays no part: Place builds at the cell it is given.
        EditorCellBrush brush = Building(SHOP_FRONT, VX::Vec2i(0, 0), c.rotation);
        brush.Place(*gEditorMapGrid.GetCell(5, 5), 0);
        std::set<std::pair<int, int>> expected = c.front;
        for (const VX::Vec2i& at : EditorMapGrid::GetFootprint(c.back, SHOP_BACK, c.rotation))
            expected.insert({at.x, at.y});
        EXPECT_EQ(expected, BuildingCells()) << c.rotation;
        const EditorMapCell* back = gEditorMapGrid.GetCell(c.back);
        EXPECT_EQ(SHOP_BACK, back->mBuildingObject) << c.rotation;
        // The back is a main cell of its own, without an owner, and still has to go together with
        // the front.
        EXPECT_FALSE(back->HasOwner()) << c.rotation;
        EXPECT_EQ(-1, back->mTopWall);
        EXPECT_EQ(0, back->mWallCount);
        // Removing the back removes the front with it.
        gEditorMapGrid.RemoveBuilding(c.back);
        EXPECT_TRUE(BuildingCells().empty()) << c.rotation;
    }
}

TEST_F(EditorCellBrushTest, AFootprintThatTouchesABuildingPlacesNothing)
{
    // Unturned at (5, 5), this shop covers x 5 to 6 and y 5 to 7.
    gEditorMapGrid.PlaceBuildingWithAnnex(Building(SHOP_2X3, VX::Vec2i(5, 5), 0));
    const std::set<std::pair<int, int>> before = BuildingCells();
    // The front itself is free at (4, 8); its back part would stand on (5, 6) and (5, 7).
    EditorCellBrush brush = Building(SHOP_FRONT, VX::Vec2i(0, 0), 0);
    EXPECT_FALSE(gEditorMapGrid.CheckFootprint(VX::Vec2i(4, 8), brush, 0, false));
    // Place has to refuse by itself, and as a whole: a front left standing without its back would
    // change the set.
    brush.Place(*gEditorMapGrid.GetCell(4, 8), 0);
    EXPECT_EQ(before, BuildingCells());
}

TEST_F(EditorCellBrushTest, NothingIsPlacedWherePartOfItWouldLiePastTheMapsEdge)
{
    // At (5, 1) the back would start at y -1, at (5, 11) the front needs y 12, at (11, 5) it needs
    // x 12, and at (1, 5), turned once, the back would start at x -1. The two cells that fit are
    // the limits: from (0, 2) the back reaches y 0, and from (10, 10) the front reaches x and y
    // 11.
    struct Case
    {
        const char* what;
        VX::Vec2i at;
        int rotation;
        bool placed;
    };
    // On the 12 x 12 map a shop front of turn 0 covers its cell, the next one
    // right and the two below; its back stands two cells above it.
    const Case cases[] = {
        {"its back past the top edge", VX::Vec2i(5, 1), 0, false},
        {"itself past the bottom edge", VX::Vec2i(5, 11), 0, false},
        {"itself past the right edge", VX::Vec2i(11, 5), 0, false},
        {"its back past the left edge", VX::Vec2i(1, 5), 1, false},
        {"in the corner, wholly inside", VX::Vec2i(0, 2), 0, true},
        {"at the bottom right, wholly inside", VX::Vec2i(10, 10), 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewMap(12, 12);
        EditorCellBrush brush = Building(SHOP_FRONT, VX::Vec2i(0, 0), c.rotation);
        EXPECT_EQ(c.placed, gEditorMapGrid.CheckFootprint(c.at, brush, c.rotation, false));
        brush.Place(*gEditorMapGrid.GetCell(c.at), 0);
        // Four cells of the front and four of the back, or none at all.
        EXPECT_EQ(c.placed ? 8u : 0u, BuildingCells().size());
        // Every part that was placed belongs to a main cell on the map.
        for (const auto& at : BuildingCells())
        {
            const EditorMapCell* cell = gEditorMapGrid.GetCell(at.first, at.second);
            EXPECT_TRUE(!cell->HasOwner() || gEditorMapGrid.IsInside(cell->mOwner)) << at.first << ", " << at.second;
        }
    }
}
