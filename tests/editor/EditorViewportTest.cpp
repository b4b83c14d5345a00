/*
 * Drives the editor's viewport through keys, mouse buttons and a set clock, then reads back what
 * changed in the map grid, the document, the brush, the camera and the helper layers. A typical
 * test makes a new map, fills cells with a local brush or SetSlot, selects or picks something,
 * sends the input and checks the result. The editor's globals are shared between these steps, so
 * order counts. A mode key shows in the mode bar at once, but the viewport's own mode is read
 * after Update, and a pick has to precede the press or UpdateTileMode call that uses it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/EditorCellBrush.h"
#include "editor/EditorDocument.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorModeBar.h"
#include "editor/EditorPicker.h"
#include "editor/EditorViewport.h"
#include "editor/StatusFrame.h"
#include "engine/render/CameraMatrices.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/editor/EditorEditingFixture.h"
#include "tests/support/TempFolder.h"

using namespace EditorTest;

namespace
{
// Unnamed, so that the values pass as plain ints to Key and OnKeyDown. Pad 8 moves the visibility
// tile up and pad 5 moves it down. Some keys are written as bare numbers in the tests: 75 and 77
// step that tile left and right, 201 raises the camera and 207 is End.
enum
{
    KEY_1 = 2,
    KEY_2 = 3,
    KEY_3 = 4,
    KEY_B = 48,
    KEY_F2 = 60,
    KEY_F5 = 63,
    KEY_PAD8 = 72,
    KEY_PAD5 = 76,
    KEY_HOME = 199,
    KEY_UP = 200,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_DOWN = 208,
    KEY_PAGE_DOWN = 209,
    KEY_DELETE = 211
};

// Adds three helpers to the editing fixture, which supplies the viewport, the clock and the key
// and pick functions. Mode reads the mode bar and BuildingCells counts over the whole grid, so
// both see the editor's state rather than a copy kept by the test.
class EditorViewportTest : public EditorEditingFixture
{
protected:
    int Mode() const
    {
        // Starts at -1 so that a mode left unset by GetMode cannot pass for a real one.
        int mode = -1;
        gEditorModeBar.GetMode(mode);
        return mode;
    }

    // The shop front placed with its main cell at the position.
    void PutShop(const VX::Vec2i& at)
    {
        // The brush is local and never given to the viewport, so placing a shop this way leaves
        // the viewport's brush and tool state alone. The ASSERT below ends only this helper, not
        // the test that called it.
        EditorCellBrush brush;
        brush.SetObject(EDIT_SHOP_FRONT);
        brush.Place(*gEditorMapGrid.GetCell(at), 0);
        ASSERT_TRUE(gEditorMapGrid.GetCell(at)->mIsBuilding);
    }

    int BuildingCells() const
    {
        // Front and back cells both carry the flag, so one shop front counts as 8. A total of 0, 8
        // or 16 therefore also shows that no part of a deleted or replaced building was left
        // behind.
        int count = 0;
        for (int y = 0; y < gEditorMapGrid.GetHeight(); ++y)
            for (int x = 0; x < gEditorMapGrid.GetWidth(); ++x)
                count += gEditorMapGrid.GetCell(x, y)->mIsBuilding ? 1 : 0;
        return count;
    }
};
} // namespace

// Calls OnKeyDown directly to control the time between keys. The key at 10.0 is taken; those at
// 10.03 and 10.06 come too soon and are dropped, so the mode stays at top.
TEST_F(EditorViewportTest, ModeKeysWithinTheRepeatLimitChangeTheModeOnce)
{
    sClock = 10.0;
    viewport->OnKeyDown(KEY_2, false, false, false);
    sClock = 10.03;
    viewport->OnKeyDown(KEY_3, false, false, false);
    sClock = 10.06;
    viewport->OnKeyDown(KEY_1, false, false, false);
    EXPECT_EQ(EditorModeBar::MODE_TOP, Mode());
    // A key that passes the limit renews it, whichever key it is.
    sClock = 10.2;
    // B changes no mode but restarts the wait. The next key at 10.25 is 0.25 after the last mode
    // key yet only 0.05 after B, so it is refused; at 10.33 the gap is 0.13 and the key is taken.
    viewport->OnKeyDown(KEY_B, false, false, false);
    sClock = 10.25;
    viewport->OnKeyDown(KEY_3, false, false, false);
    EXPECT_EQ(EditorModeBar::MODE_TOP, Mode());
    sClock = 10.33;
    viewport->OnKeyDown(KEY_3, false, false, false);
    EXPECT_EQ(EditorModeBar::MODE_HELPER, Mode());
    // The stored time is that of the last accepted key. Were refused keys to renew it as well, a
    // key held down and repeating quickly would never get through.
    EXPECT_DOUBLE_EQ(10.33, viewport->GetLastKeyTime());
}

// Guards the starting value of the last key time: if it counted as a key pressed at 0, a first key
// at 0.01 would fall within the repeat limit and be lost.
TEST_F(EditorViewportTest, TheFirstKeyCountsHoweverSoonAfterTheStartItComes)
{
    sClock = 0.01;
    viewport->OnKeyDown(KEY_2, false, false, false);
    EXPECT_EQ(EditorModeBar::MODE_TOP, Mode());
}

TEST_F(EditorViewportTest, F2GrowsTheMapUpToAHundredCells)
{
    struct Case
    {
        int width, height;
        int grownWidth, grownHeight;
        bool refused;
    };
    // F2 adds two cells to each side length, so 98 x 98 just reaches the limit. At 99 x 98 the
    // width would become 101, and the whole step is refused: the height stays at 98 although it
    // alone would fit.
    const Case cases[] = {{98, 98, 100, 100, false}, {99, 98, 99, 98, true}, {100, 100, 100, 100, true},
                          {15, 15, 17, 17, false}};
    for (const Case& c : cases)
    {
        gEditorDocument->NewMap(c.width, c.height);
        // Clears the message of the case before; otherwise the refusal of 100 x 100 could still be
        // showing when 15 x 15 expects an empty text.
        StatusFrame::Get().Show("", 10.0);
        Key(KEY_F2);
        EXPECT_EQ(c.grownWidth, gEditorMapGrid.GetWidth()) << c.width << " x " << c.height;
        // Width is read from the editor's grid and height from the tile engine, so the case fails
        // if only one of the two was resized.
        EXPECT_EQ(c.grownHeight, gTileEngine->mHeight) << c.width << " x " << c.height;
        EXPECT_EQ(c.refused ? "Maximum map size is 100 x 100." : "", StatusFrame::Get().GetText());
    }
}

TEST_F(EditorViewportTest, NumberPadMovesTheVisibilityTileWithinTheMap)
{
    gEditorDocument->NewMap(4, 3);
    // Without a calculation the pad moves nothing.
    Key(KEY_PAD5);
    EXPECT_EQ(0, gEditorDocument->mVisibilityTile.y);
    gEditorDocument->CalculateVisibility();
    ASSERT_NE(nullptr, gEditorDocument->mVisibility);
    struct Case
    {
        int key;
        int x, y;
    };
    // The steps build on each other. On a map 4 wide and 3 high y runs from 0 to 2: the first pad
    // 8 is refused at the top edge, the third pad 5 at the bottom edge and the second 75 at the
    // left edge.
    const Case cases[] = {{KEY_PAD8, 0, 0}, {KEY_PAD5, 0, 1}, {KEY_PAD5, 0, 2}, {KEY_PAD5, 0, 2}, {77, 1, 2},
                          {75, 0, 2},       {75, 0, 2},       {KEY_PAD8, 0, 1}};
    for (const Case& c : cases)
    {
        Key(c.key);
        EXPECT_EQ(c.x, gEditorDocument->mVisibilityTile.x) << c.key;
        EXPECT_EQ(c.y, gEditorDocument->mVisibilityTile.y) << c.key;
    }
    // Every key prints the tile, a refused move too.
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("Tile Position: 0, 0"));
    // Two equal lines in a row can only come from a move that was refused but still printed, such
    // as the third pad 5 at y = 2.
    EXPECT_NE(std::string::npos, log.find("Tile Position: 0, 2\nTile Position: 0, 2"));
}

TEST_F(EditorViewportTest, ASelectionSurvivesGrowingAndIsGoneWithTheMap)
{
    gEditorDocument->NewMap(10, 10);
    PutShop(VX::Vec2i(3, 5));
    ASSERT_EQ(8, BuildingCells());
    viewport->SelectCell(VX::Vec2i(3, 5), 0);
    // Growing replaces every cell: the selection follows the building.
    Key(KEY_F2);
    ASSERT_NE(nullptr, viewport->GetSelectedCell());
    EXPECT_EQ(EDIT_SHOP_FRONT, viewport->GetSelectedCell()->mBuildingObject);
    Key(KEY_DELETE);
    // One Delete with a single cell selected removes all 8 cells of the building.
    EXPECT_EQ(0, BuildingCells());
    EXPECT_EQ(nullptr, viewport->GetSelectedCell());
    EXPECT_EQ(-1, viewport->GetSelectedSlot());

    // A new map leaves nothing selected to delete.
    PutShop(VX::Vec2i(3, 5));
    viewport->SelectCell(VX::Vec2i(3, 5), 0);
    // The new shop stands exactly where the old one stood. A selection remembered as a bare
    // position would survive NewMap and let Delete remove a building nobody had selected.
    gEditorDocument->NewMap(10, 10);
    PutShop(VX::Vec2i(3, 5));
    Key(KEY_DELETE);
    EXPECT_EQ(8, BuildingCells());
    // A selection the map has shrunk away from is none.
    viewport->SelectCell(VX::Vec2i(9, 9), 0);
    // The selected cell (9, 9) lies outside the cropped map while the shop lies inside, so Delete
    // has a building within reach but must not touch it.
    gEditorMapGrid.Crop(VX::Vec2i(0, 0), VX::Vec2i(6, 6));
    EXPECT_EQ(nullptr, viewport->GetSelectedCell());
    Key(KEY_DELETE);
    EXPECT_EQ(8, BuildingCells());
}

TEST_F(EditorViewportTest, ArrowKeysAdjustTheSelectedStreetObject)
{
    struct Case
    {
        const char* name;
        int key;
        bool shift, control, alt;
        float offsetX, offsetZ, angle, height;
    };
    // From offset (2.4, 0.5), angle 0 and height 0.
    const float q = 1.5707964f, ten = 0.17453292f;
    // A plain arrow turns by a quarter or lifts by 0.375, and Shift turns by ten degrees. Control
    // moves by 0.3125: to the right 2.4 would become 2.7125, beyond the cell's half width of 2.5,
    // so the move is dropped and not cut to the edge. With both held, Control wins over Shift: 0.5
    // - 0.3125 = 0.1875. Alt wins over both and sets the offsets to zero.
    const Case cases[] = {
        {"plain left", KEY_LEFT, false, false, false, 2.4f, 0.5f, q, 0.0f},
        {"plain right", KEY_RIGHT, false, false, false, 2.4f, 0.5f, -q, 0.0f},
        {"plain up", KEY_UP, false, false, false, 2.4f, 0.5f, 0.0f, 0.375f},
        {"plain down", KEY_DOWN, false, false, false, 2.4f, 0.5f, 0.0f, -0.375f},
        {"shift left", KEY_LEFT, true, false, false, 2.4f, 0.5f, ten, 0.0f},
        {"shift up", KEY_UP, true, false, false, 2.4f, 0.5f, 0.0f, 0.0f},
        {"control right past the edge", KEY_RIGHT, false, true, false, 2.4f, 0.5f, 0.0f, 0.0f},
        {"control left", KEY_LEFT, false, true, false, 2.0875f, 0.5f, 0.0f, 0.0f},
        {"control down", KEY_DOWN, false, true, false, 2.4f, 0.8125f, 0.0f, 0.0f},
        {"shift and control", KEY_UP, true, true, false, 2.4f, 0.1875f, 0.0f, 0.0f},
        {"alt first", KEY_LEFT, true, true, true, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    gEditorDocument->NewMap(6, 6);
    for (const Case& c : cases)
    {
        EditorMapCell* cell = gEditorMapGrid.GetCell(2, 2);
        // The arguments are object, x offset, second value, z offset, angle and slot. Slot and
        // height are written anew for each case, so no case inherits the change made by the one
        // before.
        cell->SetSlot(EDIT_KIOSK, 2.4f, 0.0f, 0.5f, 0.0f, 4);
        cell->mHeight = 0.0f;
        cell->Apply(true);
        viewport->SelectCell(VX::Vec2i(2, 2), 4);
        Key(c.key, c.shift, c.control, c.alt);
        // Fetched again so that the checks read the cell the grid holds after the key, not a
        // pointer taken before it.
        cell = gEditorMapGrid.GetCell(2, 2);
        EXPECT_FLOAT_EQ(c.offsetX, cell->GetSlotOffsetX(4)) << c.name;
        EXPECT_FLOAT_EQ(c.offsetZ, cell->GetSlotOffsetZ(4)) << c.name;
        EXPECT_FLOAT_EQ(c.angle, cell->GetSlotAngle(4)) << c.name;
        EXPECT_FLOAT_EQ(c.height, cell->mHeight) << c.name;
    }
    // Delete empties the slot; the ground stays.
    Key(KEY_DELETE);
    EXPECT_EQ(-1, gEditorMapGrid.GetCell(2, 2)->GetSlotObject(4));
    EXPECT_EQ(EDIT_PAVEMENT, gEditorMapGrid.GetCell(2, 2)->GetSlotObject(0));
}

TEST_F(EditorViewportTest, ArrowKeysTurnAndLiftTheBrush)
{
    // Made with new and handed to the viewport; the test does not delete it, not even when the
    // second brush takes its place.
    EditorCellBrush* building = new EditorCellBrush();
    building->SetObject(EDIT_SHOP_FRONT);
    viewport->SetBrush(building);
    viewport->SetToolState(EditorViewport::TOOL_PLACING);
    // A building brush has four turns and wraps round: left from 0 gives 3, right from 3 gives 0.
    // Up has no effect on its turn.
    const int turns[][2] = {{KEY_LEFT, 3}, {KEY_LEFT, 2}, {KEY_RIGHT, 3}, {KEY_RIGHT, 0}, {KEY_UP, 0}};
    for (const auto& turn : turns)
    {
        Key(turn[0]);
        EXPECT_EQ(turn[1], viewport->GetBrush()->mRotation) << turn[0];
    }
    EditorCellBrush* object = new EditorCellBrush();
    object->SetObject(EDIT_KIOSK);
    viewport->SetBrush(object);
    Key(KEY_LEFT, true);
    // On an object brush Shift multiplies the quarter turn by 4 and Control by 50. The angle is
    // summed without wrapping: 4 quarters less 50 give -46.
    EXPECT_FLOAT_EQ(4.0f * 1.5707964f, object->GetSlotAngle(0));
    Key(KEY_RIGHT, false, true);
    EXPECT_FLOAT_EQ(-46.0f * 1.5707964f, object->GetSlotAngle(0));
    Key(KEY_UP, true);
    // Shift multiplies the lift by 4 too: 4 * 0.375 = 1.5, and the plain Down after it takes off
    // one step, leaving 1.125.
    EXPECT_FLOAT_EQ(1.5f, object->mHeight);
    Key(KEY_DOWN);
    EXPECT_FLOAT_EQ(1.125f, object->mHeight);
    // A mode change drops the brush and returns to selecting.
    Key(KEY_3);
    // The key has changed the mode bar; the brush and tool state are checked once Update has
    // brought the viewport into the new mode.
    viewport->Update();
    EXPECT_EQ(nullptr, viewport->GetBrush());
    EXPECT_EQ(EditorViewport::TOOL_SELECTING, viewport->GetToolState());
}

TEST_F(EditorViewportTest, PageDownStopsAtFiveAndF5Idles)
{
    RtsCamera* camera = EditorLauncher::GetCamera();
    // The step is 5, so 7 would fall to 2 and is held at 5 instead. Page Up then shows the full
    // step, from 5 to 10.
    camera->mPosition.y = 7.0f;
    Key(KEY_PAGE_DOWN);
    EXPECT_FLOAT_EQ(5.0f, camera->mPosition.y);
    Key(KEY_PAGE_DOWN);
    EXPECT_FLOAT_EQ(5.0f, camera->mPosition.y);
    Key(201);
    EXPECT_FLOAT_EQ(10.0f, camera->mPosition.y);
    EXPECT_NE(std::string::npos, TestSupport::ReadFile("console.log").find("Camera height: 10"));
    Key(KEY_F5);
    EXPECT_EQ(EditorViewport::TOOL_IDLE, viewport->GetToolState());
    // The right button does not leave the idle state.
    viewport->OnMouseDown(1, 10, 10);
    EXPECT_EQ(EditorViewport::TOOL_IDLE, viewport->GetToolState());
}

TEST_F(EditorViewportTest, TheRightButtonPicksUpFrontsAndParentsOnly)
{
    gEditorDocument->NewMap(12, 12);
    PutShop(VX::Vec2i(3, 6));
    EditorMapCell* cell = gEditorMapGrid.GetCell(8, 8);
    // The child stands in slot 2 with its own angle and height. The right button must give a brush
    // of its parent in slot 0 while keeping the angle 0.75 and the height 0.5.
    cell->SetSlot(EDIT_CHILD_2, 0.0f, 0.0f, 0.0f, 0.75f, 2);
    cell->mHeight = 0.5f;
    cell->Apply(true);
    struct Case
    {
        const char* name;
        float x, z;
        bool picked;
        bool building;
        int object;
    };
    // Cells are 5 units wide. The shop's main cell is (3, 6), so (20, 35) hits the front and (20,
    // 25) the back part behind it, while 42.5 is the middle of cell 8.
    const Case cases[] = {
        {"the front", 20.0f, 35.0f, true, true, EDIT_SHOP_FRONT},
        {"its back part", 20.0f, 25.0f, false, false, -1},
        {"a random child", 42.5f, 42.5f, true, false, EDIT_PARENT},
        {"off the map", -20.0f, -20.0f, false, false, -1},
    };
    for (const Case& c : cases)
    {
        viewport->SetToolState(EditorViewport::TOOL_SELECTING);
        PickDownAt(c.x, c.z);
        viewport->OnMouseDown(1, 100, 100);
        EXPECT_EQ(c.picked, viewport->GetBrush() != nullptr) << c.name;
        EXPECT_EQ(c.picked ? EditorViewport::TOOL_PLACING : EditorViewport::TOOL_SELECTING, viewport->GetToolState())
            << c.name;
        // Where nothing was picked there is no brush to inspect, and a second right click would
        // have nothing to drop.
        if (viewport->GetBrush() == nullptr)
            continue;
        EditorCellBrush* brush = viewport->GetBrush();
        EXPECT_EQ(c.building, brush->IsBuildingBrush()) << c.name;
        EXPECT_EQ(c.object, c.building ? brush->mBuildingObject : brush->GetSlotObject(0)) << c.name;
        if (!c.building)
        {
            EXPECT_FLOAT_EQ(0.75f, brush->GetSlotAngle(0));
            EXPECT_FLOAT_EQ(0.5f, brush->mHeight);
        }
        // The next right click drops it.
        viewport->OnMouseDown(1, 100, 100);
        EXPECT_EQ(nullptr, viewport->GetBrush()) << c.name;
        EXPECT_EQ(EditorViewport::TOOL_SELECTING, viewport->GetToolState()) << c.name;
    }
}

TEST_F(EditorViewportTest, HomeAndEndReplaceABuildingByItsLevels)
{
    // The shared shop front has no other level: Home and End leave it.
    gEditorDocument->NewMap(12, 12);
    PutShop(VX::Vec2i(3, 6));
    viewport->SelectCell(VX::Vec2i(3, 6), 0);
    Key(KEY_HOME);
    Key(207);
    EXPECT_EQ(EDIT_SHOP_FRONT, gEditorMapGrid.GetCell(3, 6)->mBuildingObject);
    // On a street cell they do nothing either.
    viewport->SelectCell(VX::Vec2i(9, 9), 0);
    Key(KEY_HOME);
    EXPECT_FALSE(gEditorMapGrid.GetCell(9, 9)->mIsBuilding);

    // The shared catalogue's two levels of a shop front: Home goes up, End
    // down, and the selection stays on the building at its cell.
    EditorCellBrush brush;
    brush.SetObject(40);
    brush.mRotation = 1;
    brush.Place(*gEditorMapGrid.GetCell(8, 3), 0);
    ASSERT_EQ(40, gEditorMapGrid.GetCell(8, 3)->mBuildingObject);
    viewport->SelectCell(VX::Vec2i(8, 3), 0);
    // Object 41 is the upper level and 40 the lower one. Each key is sent twice, so the second
    // press shows that the step stops at the end of the range and does not wrap.
    const int steps[][2] = {{KEY_HOME, 41}, {KEY_HOME, 41}, {207, 40}, {207, 40}};
    for (const auto& step : steps)
    {
        Key(step[0]);
        ASSERT_NE(nullptr, viewport->GetSelectedCell());
        EXPECT_EQ(step[1], viewport->GetSelectedCell()->mBuildingObject) << step[0];
        // The replacement has to take over the turn of the building it replaces.
        EXPECT_EQ(1, viewport->GetSelectedCell()->mRotation);
    }
    // Two shops of 8 cells each: the four steps left no cells of a replaced level behind and did
    // not harm the first shop.
    EXPECT_EQ(16, BuildingCells());
}

TEST_F(EditorViewportTest, AHeldButtonFillsTheFirstFreeSlotAndAFullCellRefuses)
{
    gEditorDocument->NewMap(6, 6);
    EditorCellBrush* brush = new EditorCellBrush();
    brush->SetObject(EDIT_KIOSK);
    viewport->SetBrush(brush);
    viewport->SetToolState(EditorViewport::TOOL_PLACING);
    EditorMapCell* cell = gEditorMapGrid.GetCell(2, 2);
    // Slot 0 holds the ground and slot 1 is now taken, which makes 2 the first free slot.
    cell->SetSlot(EDIT_SECOND, 0.0f, 0.0f, 0.0f, 0.0f, 1);
    cell->Apply(true);
    viewport->OnMouseDown(0, 100, 100);
    // Frame after frame over the same cell: the same slot, not a new one each time.
    for (int frame = 0; frame < 3; ++frame)
    {
        PickDownAt(12.5f, 12.5f, true);
        viewport->UpdateTileMode();
    }
    cell = gEditorMapGrid.GetCell(2, 2);
    EXPECT_EQ(EDIT_KIOSK, cell->GetSlotObject(2));
    EXPECT_EQ(-1, cell->GetSlotObject(3));
    EXPECT_EQ(2, viewport->GetSelectedSlot());
    // A cell whose ten slots hold other objects takes nothing and says so.
    for (int slot = 0; slot < EditorMapCell::NUM_SLOTS; ++slot)
        cell->SetSlot(EDIT_SECOND, 0.0f, 0.0f, 0.0f, 0.0f, slot);
    // The button is still down from the press above, and the kiosk in slot 2 has just been
    // overwritten. The slot used a frame earlier must not be reused now that another object is in
    // it.
    cell->Apply(true);
    PickDownAt(12.5f, 12.5f, true);
    viewport->UpdateTileMode();
    viewport->OnMouseUp(0, 100, 100);
    for (int slot = 0; slot < EditorMapCell::NUM_SLOTS; ++slot)
        EXPECT_EQ(EDIT_SECOND, gEditorMapGrid.GetCell(2, 2)->GetSlotObject(slot));
    EXPECT_NE(std::string::npos, TestSupport::ReadFile("console.log").find("No empty slot found in current tile"));
}

// A fast drag crosses several cells between two frames: the held button
// places in each cell on the way, not only where the frames found the mouse.
TEST_F(EditorViewportTest, AFastDragPlacesInEveryCellItCrosses)
{
    gEditorDocument->NewMap(10, 10);
    EditorCellBrush* brush = new EditorCellBrush();
    brush->SetObject(EDIT_KIOSK);
    viewport->SetBrush(brush);
    viewport->SetToolState(EditorViewport::TOOL_PLACING);
    // Looks through all slots because a placed object goes to the first free one, not to a fixed
    // slot.
    const auto kiosk = [](int x, int y) {
        for (int slot = 0; slot < EditorMapCell::NUM_SLOTS; ++slot)
            if (gEditorMapGrid.GetCell(x, y)->GetSlotObject(slot) == EDIT_KIOSK)
                return true;
        return false;
    };
    viewport->OnMouseDown(0, 100, 100);
    // Three frames: cell (1, 1), then (6, 1), then (6, 4), diagonally back to (3, 7).
    const float frames[][2] = {{7.5f, 7.5f}, {32.5f, 7.5f}, {32.5f, 22.5f}, {17.5f, 37.5f}};
    for (const auto& at : frames)
    {
        PickDownAt(at[0], at[1], true);
        viewport->UpdateTileMode();
    }
    viewport->OnMouseUp(0, 100, 100);
    // At 5 units a cell the mouse goes from (1, 1) to (6, 1), (6, 4) and (3, 7). The cells between
    // are filled in along the line, for example (5, 5) and (4, 6) on the last, diagonal stretch.
    const VX::Vec2i crossed[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {6, 2}, {6, 3},
                                 {6, 4}, {5, 5}, {4, 6}, {3, 7}};
    for (const VX::Vec2i& at : crossed)
        EXPECT_TRUE(kiosk(at.x, at.y)) << at.x << ", " << at.y;
    // Nothing off the way.
    EXPECT_FALSE(kiosk(1, 4));
    EXPECT_FALSE(kiosk(8, 8));

    // A new press starts afresh: no line from where the last drag ended.
    viewport->OnMouseDown(0, 100, 100);
    PickDownAt(47.5f, 47.5f, true);
    viewport->UpdateTileMode();
    viewport->OnMouseUp(0, 100, 100);
    EXPECT_TRUE(kiosk(9, 9));
    // Cell (6, 8) is halfway between (3, 7), where the last drag ended, and (9, 9). A line wrongly
    // drawn between the two presses would pass through it.
    EXPECT_FALSE(kiosk(6, 8));
}

TEST_F(EditorViewportTest, TopModeNudgesPiecesButNotTheBuilding)
{
    gEditorDocument->NewMap(12, 12);
    PutShop(VX::Vec2i(3, 6));
    Key(KEY_2);
    viewport->Update();
    ASSERT_EQ(EditorModeBar::MODE_TOP, viewport->GetMode());
    // Without its generated pieces only the building itself is there to hit.
    dynamic_cast<BuildingTile*>(gTileEngine->GetTile(VX::Vec2i(3, 6)))->RemoveTop();
    PickDownAt(20.0f, 35.0f);
    viewport->OnMouseDown(0, 100, 100);
    viewport->OnMouseUp(0, 100, 100);
    ASSERT_NE(nullptr, viewport->GetTopCell());
    ASSERT_EQ(EditorPicker::SLOT_BUILDING, viewport->GetTopPiece());
    // A copy by value, because the keys act on the very cell that GetTopCell points to.
    EditorMapCell before(*viewport->GetTopCell());
    for (int key : {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN})
        Key(key);
    EditorMapCell* cell = viewport->GetTopCell();
    for (int slot = 0; slot < EditorMapCell::NUM_SLOTS; ++slot)
    {
        EXPECT_EQ(before.GetSlotOffsetX(slot), cell->GetSlotOffsetX(slot));
        EXPECT_EQ(before.GetSlotSecondValue(slot), cell->GetSlotSecondValue(slot));
    }

    // A piece on the roof, picked from above: face 1 moves along x, Up and
    // Down lift it, Shift takes whole units.
    cell->SetSlot(EDIT_KIOSK, 0.0f, 10.0f, 0.0f, 0.0f, 1);
    cell->Apply(false);
    PickDownAt(17.5f, 32.5f);
    viewport->OnMouseDown(0, 100, 100);
    viewport->OnMouseUp(0, 100, 100);
    ASSERT_EQ(1, viewport->GetTopPiece());
    struct Step
    {
        int key;
        bool shift;
        float x, y;
    };
    // The steps add up: 0.1 for a plain arrow and 1 with Shift. From 0, Left gives -0.1, Shift and
    // Left -1.1, and Right -1.0; the height goes from 10 to 10.1 and then to 9.1. The z offset
    // stays at 0 throughout.
    const Step steps[] = {{KEY_LEFT, false, -0.1f, 10.0f},  {KEY_LEFT, true, -1.1f, 10.0f},
                          {KEY_RIGHT, false, -1.0f, 10.0f}, {KEY_UP, false, -1.0f, 10.1f},
                          {KEY_DOWN, true, -1.0f, 9.1f}};
    for (const Step& step : steps)
    {
        Key(step.key, step.shift);
        EXPECT_NEAR(step.x, viewport->GetTopCell()->GetSlotOffsetX(1), 1e-5f) << step.key;
        EXPECT_NEAR(step.y, viewport->GetTopCell()->GetSlotSecondValue(1), 1e-5f) << step.key;
        EXPECT_EQ(0.0f, viewport->GetTopCell()->GetSlotOffsetZ(1));
    }
}

TEST_F(EditorViewportTest, HelperKeysCarryTypesAndDeleteTheGrabbedHelper)
{
    Key(KEY_3);
    viewport->Update();
    ASSERT_EQ(EditorModeBar::MODE_HELPER, viewport->GetMode());
    Key(49);
    HelperObject* carried = viewport->GetCarriedHelper();
    ASSERT_NE(nullptr, carried);
    EXPECT_EQ(EditorViewport::TOOL_PLACING, viewport->GetToolState());
    int variant = 0;
    // Asks the manager for the same step from variant 0 that the key should have made. The call
    // changes variant, so the next check compares the variant that was reached.
    EXPECT_EQ(gHelperManager->CycleVariant(variant, true), carried->mDefinition);
    EXPECT_EQ(variant, carried->mVariant);
    Key(KEY_LEFT, true);
    EXPECT_FLOAT_EQ(0.17453292f, viewport->GetCarriedHelper()->mRotation);

    // Put down, grabbed, deleted.
    HelperObject placed(*viewport->GetCarriedHelper());
    placed.mPosition = VX::Vec3f(12.0f, 0.0f, 14.0f);
    gHelperManager->AddToCurrentLayer(placed);
    const size_t count = gHelperManager->GetCurrentLayerObjects()->size();
    // The right press ends the carrying and returns to selecting, the state in which the left
    // press below grabs a helper.
    viewport->OnMouseDown(1, 100, 100);
    ASSERT_EQ(EditorViewport::TOOL_SELECTING, viewport->GetToolState());
    // The layer's own pointer, not the address of the local placed, is what the picker and the
    // viewport report.
    HelperObject* inLayer = gHelperManager->GetCurrentLayerObjects()->back();
    // The grabbed helper is the one a left press finds under the mouse; the
    // models are made with the layer's first drawing.
    gHelperManager->Render();
    PickDownAt(12.0f, 14.0f);
    ASSERT_EQ(inLayer, gEditorPicker->GetHitHelper());
    viewport->OnMouseDown(0, 100, 100);
    viewport->OnMouseUp(0, 100, 100);
    EXPECT_EQ(inLayer, viewport->GetGrabbedHelper());
    Key(KEY_DELETE);
    EXPECT_EQ(count - 1, gHelperManager->GetCurrentLayerObjects()->size());
    // The viewport has to let go of the helper along with the layer, or it would keep a pointer to
    // an object that is gone.
    EXPECT_EQ(nullptr, viewport->GetGrabbedHelper());
}

TEST_F(EditorViewportTest, TheRayGoesThroughTheViewBetweenTheBars)
{
    // A screen of 1024 x 600: the view spans rows 48 to 48 + 417, whatever the band.
    RtsCamera* camera = EditorLauncher::GetCamera();
    VX::SetViewArea(0, 48, 1024, 600 - 183);
    struct Case
    {
        int x, y;
        float u, v; // the fraction of the view the ray passes
    };
    // The view is 600 - 183 = 417 rows high and starts at row 48. Its middle is row 48 + 208 =
    // 256, as half of 417 is cut to 208, and its lower edge is row 465.
    const Case cases[] = {{512, 48 + 208, 0.5f, 0.5f}, {0, 48, 0.0f, 0.0f}, {1024, 465, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        viewport->OnMouseMove(c.x, c.y);
        viewport->Pick();
        const VX::Vec3f expected = camera->Pick(VX::Vec2i(int(c.u * 1024.0f), 48 + int(c.v * 417.0f)));
        const VX::Vec3f eye = camera->GetPosition();
        // Follows the ray from the eye down to the ground at y = 0. With an eye height of 10 and a
        // direction of -0.5 in y, for instance, t is 20, and x and z advance by 20 times their
        // direction.
        const float t = -eye.y / expected.y;
        EXPECT_NEAR(eye.x + t * expected.x, gEditorPicker->GetGroundPoint().x, 0.3f) << c.x << ", " << c.y;
        EXPECT_NEAR(eye.z + t * expected.z, gEditorPicker->GetGroundPoint().z, 0.3f) << c.x << ", " << c.y;
    }
    // The middle of the view is where the camera looks.
    viewport->OnMouseMove(512, 48 + 208);
    viewport->Pick();
    const VX::Vec3f looked = camera->GetPointAtHeight(0.0f);
    EXPECT_NEAR(looked.x, gEditorPicker->GetGroundPoint().x, 0.3f);
    EXPECT_NEAR(looked.z, gEditorPicker->GetGroundPoint().z, 0.3f);
    // The view area is global and would carry over into later tests. The checks above are EXPECTs,
    // which do not leave the function, so this line is reached even when one of them fails.
    VX::ClearViewArea();
}

TEST_F(EditorViewportTest, AGrabbedWaypointIsTheVehicleGraphsSelectionToo)
{
    Key(KEY_3);
    viewport->Update();
    const int graph = 5;
    // The test relies on layer 5 being the vehicle graph; if the layers were reordered, it should
    // stop here and not fail later for no clear reason.
    ASSERT_EQ(gVehicleGraph, gHelperManager->GetLayer(graph));
    gHelperManager->mCurrentLayer = graph;
    HelperObject waypoint;
    waypoint.mDefinition = gHelperManager->GetHelperDefinitionIndex(graph, 0);
    waypoint.mPosition = VX::Vec3f(12.0f, 0.0f, 14.0f);
    gHelperManager->AddToCurrentLayer(waypoint);
    ASSERT_EQ(1u, gHelperManager->GetCurrentLayerObjects()->size());
    HelperObject* placed = gHelperManager->GetCurrentLayerObjects()->front();
    gHelperManager->Render();
    PickDownAt(12.0f, 14.0f);
    ASSERT_EQ(placed, gEditorPicker->GetHitHelper());
    viewport->OnMouseDown(0, 100, 100);
    viewport->OnMouseUp(0, 100, 100);
    EXPECT_EQ(placed, viewport->GetGrabbedHelper());
    // The grab is stored in two places, the viewport and the graph, and Delete below has to clear
    // both.
    EXPECT_EQ(placed, gVehicleGraph->mSelected);
    // Deleted, it is neither's any more.
    Key(KEY_DELETE);
    EXPECT_TRUE(gHelperManager->GetCurrentLayerObjects()->empty());
    EXPECT_EQ(nullptr, viewport->GetGrabbedHelper());
    EXPECT_EQ(nullptr, gVehicleGraph->mSelected);
    // A helper of another layer is never the graph's.
    gHelperManager->mCurrentLayer = 0;
    HelperObject start;
    start.mDefinition = gHelperManager->GetHelperDefinitionIndex(0, 0);
    start.mPosition = VX::Vec3f(22.0f, 0.0f, 24.0f);
    gHelperManager->AddToCurrentLayer(start);
    PickDownAt(22.0f, 24.0f);
    viewport->OnMouseDown(0, 100, 100);
    viewport->OnMouseUp(0, 100, 100);
    EXPECT_NE(nullptr, viewport->GetGrabbedHelper());
    // The graph's selection was already null after Delete, so this shows that grabbing a helper of
    // layer 0 does not set it.
    EXPECT_EQ(nullptr, gVehicleGraph->mSelected);
}
