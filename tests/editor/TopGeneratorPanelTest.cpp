// Top mode's panel as the map maker uses it: the window of the clicked
// building's top settings, applied at once, and the two map-wide questions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/EditorModeBar.h"
#include "editor/EditorPicker.h"
#include "editor/SecondLastWord.h"
#include "editor/StatusFrame.h"
#include "editor/TopGeneratorPanel.h"
#include "editor/TopSettingsWindow.h"
#include "editor/TopStyleDialog.h"
#include "engine/ui/Button.h"
#include "engine/ui/DropDownList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabeledSlider.h"
#include "engine/ui/ListBoxItem.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/editor/EditorTopsFixture.h"
#include "ui/frontend/MessageDialog.h"

using namespace EditorTest;

namespace
{
// Drives the top settings window and its panel the way a map maker does, and checks each result in
// the editor's cell, in the built tile and on the status strip. A test builds cells, clicks one
// through the picker, changes a list or slider, then calls Frame() to let the change take effect.
// The window is a shared instance reached through Get(), so what it shows comes from the last
// clicked cell. The window's own buttons act at once, while the panel's map-wide questions wait
// for an answer that a later frame picks up.
const float kPi = 3.14159265f;

class TopGeneratorPanelTest : public EditorTopsFixture
{
protected:
    // The mode is checked after one frame has run. If the assert fails here, gtest skips the test
    // body, so no test clicks cells in another mode.
    void SetUp() override
    {
        EditorTopsFixture::SetUp();
        gEditorModeBar.SelectModeAt(1);
        Frame();
        ASSERT_EQ(EditorModeBar::MODE_TOP, viewport->GetMode());
    }

    TopSettingsWindow& Window() { return TopSettingsWindow::Get(); }
    TopGeneratorPanel& Panel() { return *gEditorModeBar.GetTopPanel(); }

    // One frame of the panels, as the viewport and the document run them.
    void Frame()
    {
        // The order matters: the viewport's update lets the panel handle answered questions and
        // refresh the window, and Poll then compares the lists and sliders in that fresh state.
        viewport->Update();
        Window().Poll();
    }

    // A left click in top mode on the cell, as the picker finds it from above.
    void ClickTop(const VX::Vec2i& cell)
    {
        // A cell is 5 units wide and the half cell puts the ray through its centre: cell (4, 4)
        // gives x = z = 22.5. The ray starts at height 40 and points straight down.
        const float x = float(cell.x) * 5.0f + 2.5f, z = float(cell.y) * 5.0f + 2.5f;
        gEditorPicker->Pick(VX::Vec3f(x, 40.0f, z), VX::Vec3f(0.0f, -1.0f, 0.0f), viewport->GetMode(), false,
                            nullptr);
        // The mouse position is 0, 0 for whichever cell is meant, so the target is what the pick
        // above left in the picker. The window does not follow until the next Frame().
        viewport->OnMouseDown(0, 0, 0);
        viewport->OnMouseUp(0, 0, 0);
    }

    // Selects the list item of that value, as a click on its row does.
    void Choose(int row, int value)
    {
        DropDownList* list = Window().GetList(row);
        list->SelectByValue(value);
    }

    // Returns the value of the selected item. The start value -99 differs from the -1 of "  None",
    // so a list that hands back nothing cannot pass for one set to none.
    int Shown(int row)
    {
        std::string text;
        int value = -99;
        Window().GetList(row)->GetSelectedText(text, value);
        return value;
    }

    // What a drag of the slider to the step does.
    void SetSlider(int index, int step) { Window().GetSlider(index)->SetValue(step); }

    // The cast gives null for a tile that is no building. Callers use the result unchecked, so
    // pass the position of a cell made with Build.
    BuildingTile* TileAt(const VX::Vec2i& pos) { return dynamic_cast<BuildingTile*>(gTileEngine->GetTile(pos)); }

    const std::string& Status() { return StatusFrame::Get().GetText(); }
};
} // namespace

TEST_F(TopGeneratorPanelTest, TheListsStartWithNoneAndHoldTheRecordsAndPieces)
{
    for (int row = 0; row < TopSettingsWindow::NUM_LISTS; ++row)
    {
        const DropDownList* list = Window().GetList(row);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ("  None", list->GetItems().front()->text);
        EXPECT_EQ(-1, list->GetItems().front()->value);
    }
    // "  None" takes index 0, so record n stands at index n + 1: the 20 records make 21 items, and
    // record 19 is item 20. The number in the text is the record's own and does not restart with
    // each style.
    const DropDownList* shop = Window().GetList(TopSettingsWindow::ROW_SHOP_WALL);
    ASSERT_EQ(21, shop->GetItemCount());
    EXPECT_EQ("  Italian_0", shop->GetItems()[1]->text);
    EXPECT_EQ("  Vegas_5", shop->GetItems()[6]->text);
    EXPECT_EQ("  Poor_14", shop->GetItems()[15]->text);
    EXPECT_EQ("  Docks_19", shop->GetItems()[20]->text);
    EXPECT_EQ(19, shop->GetItems()[20]->value);
    const DropDownList* walls = Window().GetList(TopSettingsWindow::ROW_TOP_WALL);
    ASSERT_EQ(5, walls->GetItemCount());
    EXPECT_EQ("  " + SecondLastWord("data/models/top_wall_brick.vxo"), walls->GetItems()[1]->text);
    EXPECT_EQ(3, walls->GetItems()[4]->value);
    // Side values start at 1, so here index and value agree: "  Back" is item 4 with value 4. In
    // the wall list item 4 has value 3.
    const DropDownList* stair = Window().GetList(TopSettingsWindow::ROW_STAIR);
    ASSERT_EQ(5, stair->GetItemCount());
    EXPECT_EQ("  Back", stair->GetItems()[4]->text);
    EXPECT_EQ(4, stair->GetItems()[4]->value);
    for (int row = TopSettingsWindow::ROW_MISC_FRONT; row <= TopSettingsWindow::ROW_MISC_CORNER; ++row)
    {
        const DropDownList* pieces = Window().GetList(row);
        ASSERT_EQ(5, pieces->GetItemCount());
        // Piece lists carry object ids as values, counted from TOPS_PIECE, and not row positions.
        EXPECT_EQ(TOPS_PIECE, pieces->GetItems()[1]->value);
        EXPECT_EQ("  " + SecondLastWord("data/models/top_piece_antenna.vxo"), pieces->GetItems()[4]->text);
    }
    EXPECT_EQ("  0", Window().GetSlider(0)->GetText());
    EXPECT_EQ("TopGenerator v1.0", Window().GetTitle()->GetText());
}

TEST_F(TopGeneratorPanelTest, TheWindowFollowsTheClickedBuildingOncePerChange)
{
    EditorMapCell& first = Build(TOPS_ROOMY, VX::Vec2i(2, 2));
    EditorMapCell& second = Build(TOPS_LOW, VX::Vec2i(8, 8));
    first.GenerateTop(true, 1, -1);
    second.GenerateTop(true, 0, -1);
    EXPECT_FALSE(Window().IsShown());
    ClickTop(VX::Vec2i(2, 2));
    // Read after the click and before the first frame, because the frame is what shows the window.
    // Three frames then add a single show, which proves the window is not refilled each frame; a
    // refill would overwrite what the user is changing.
    const int before = Window().GetShowCount();
    Frame();
    Frame();
    Frame();
    EXPECT_TRUE(Window().IsShown());
    EXPECT_EQ(before + 1, Window().GetShowCount());
    EXPECT_EQ(2, Shown(TopSettingsWindow::ROW_TOP_WALL));
    // substr(2) cuts the two spaces that lead the slider's text, leaving the bare number to
    // compare with the cell's count.
    EXPECT_EQ(std::to_string(first.mWallCount), Window().GetSlider(0)->GetText().substr(2));
    ClickTop(VX::Vec2i(8, 8));
    Frame();
    Frame();
    EXPECT_EQ(before + 2, Window().GetShowCount());
    EXPECT_EQ(0, Shown(TopSettingsWindow::ROW_TOP_WALL));
    EXPECT_EQ("  2", Window().GetSlider(0)->GetText());
    // A street cell hides the window.
    ClickTop(VX::Vec2i(12, 2));
    Frame();
    EXPECT_FALSE(Window().IsShown());
    // An x of -1 means no building is followed. The two map-wide buttons stay visible, since they
    // need no clicked cell.
    EXPECT_EQ(-1, Panel().GetLastCell().x);
    EXPECT_TRUE(Panel().GetClearTopsButton()->IsVisible());
    EXPECT_TRUE(Panel().GetMakeDefaultTopsButton()->IsVisible());
}

TEST_F(TopGeneratorPanelTest, AChangedListOrSliderIsAppliedAndTheTopRebuilt)
{
    EditorMapCell& cell = Build(TOPS_ROOMY, VX::Vec2i(4, 4));
    cell.GenerateTop(true, 0, -1);
    ClickTop(VX::Vec2i(4, 4));
    Frame();
    // Picks a count that differs from the generated one, as setting the same value would be no
    // change to apply: 4 becomes 3, anything else becomes 4.
    const int count = cell.mWallCount == 4 ? 3 : 4;
    SetSlider(0, count);
    Frame();
    EXPECT_EQ(count, cell.mWallCount);
    // The cell holds the settings and the tile holds the built result, so both are checked: a
    // match in the tile shows that the top was really rebuilt.
    EXPECT_EQ(count, TileAt(cell.mGridPos)->GetWallFloors());
    EXPECT_EQ("New top generated.", Status());
    // The roof "  None": -1 in the cell, the top still built from the wall.
    Choose(TopSettingsWindow::ROW_ROOF, -1);
    Frame();
    EXPECT_EQ(-1, cell.mRoof);
    EXPECT_EQ(-1, TileAt(cell.mGridPos)->GetRoofId());
    EXPECT_EQ("New top generated.", Status());
    // Neither wall nor roof: nothing to build, the settings kept.
    Choose(TopSettingsWindow::ROW_TOP_WALL, -1);
    Frame();
    EXPECT_EQ(-1, cell.mTopWall);
    EXPECT_EQ("Could not generate top", Status());
    // A list without a selection counts as "  None" and is reported.
    Choose(TopSettingsWindow::ROW_TOP_WALL, 2);
    Frame();
    EXPECT_EQ(2, cell.mTopWall);
    DropDownList* windows = Window().GetList(TopSettingsWindow::ROW_WINDOWS);
    // The qualified call runs the base list's handler instead of the drop-down's own. A y of
    // 100000 lies far below the last row, which leaves the list with no selection at all, unlike
    // the selected "  None" item.
    windows->ListBox::OnMouseUp(0, 0, 100000);
    ASSERT_EQ(-1, windows->GetSelectedId());
    // Captures just this frame's output, so a message printed earlier cannot satisfy the search.
    testing::internal::CaptureStdout();
    Frame();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, said.find("topinfo is not ok")) << said;
    EXPECT_EQ(-1, cell.mWindows);
    // One list without a selection does not discard the others: the wall chosen before is still in
    // the cell.
    EXPECT_EQ(2, cell.mTopWall);
}

TEST_F(TopGeneratorPanelTest, TheFireStairGoesToItsSideAndGoesAgainAtCountZero)
{
    EditorMapCell& cell = Build(TOPS_ROOMY, VX::Vec2i(4, 4));
    cell.GenerateTop(true, 0, -1);
    ClickTop(VX::Vec2i(4, 4));
    Frame();
    Choose(TopSettingsWindow::ROW_STAIR, TopSettingsWindow::SIDE_BACK);
    Frame();
    // Side and count are separate settings. The side is stored at once, but a stair needs a count
    // above zero as well.
    EXPECT_EQ(4, cell.mFireStair);
    EXPECT_EQ(-1, cell.GetSlotObject(0)) << "count 0: no stair yet";
    SetSlider(1, 2);
    Frame();
    EXPECT_EQ(2, cell.mStairCount);
    // Slot 0 keeps -1 as its object even with a stair present; the cell stores just the placement.
    // Whether a stair exists is read from the tile's piece, whose id is then 0 or more.
    EXPECT_EQ(-1, cell.GetSlotObject(0));
    EXPECT_FLOAT_EQ(2.5f, cell.GetSlotOffsetX(0));
    EXPECT_FLOAT_EQ(3.0f, cell.GetSlotSecondValue(0));
    EXPECT_FLOAT_EQ(-2.5f, cell.GetSlotOffsetZ(0));
    EXPECT_FLOAT_EQ(kPi, cell.GetSlotAngle(0));
    // The tile builds its stair there.
    const TopPiece* stair = TileAt(cell.mGridPos)->GetTopPiece(0);
    EXPECT_GE(stair->mId, 0);
    EXPECT_FLOAT_EQ(-2.5f, stair->mOffsetZ);
    SetSlider(1, 0);
    Frame();
    EXPECT_EQ(0, cell.mStairCount);
    // Setting the count back to zero also resets the stored placement, so no old offset or angle
    // stays in the slot.
    EXPECT_FLOAT_EQ(0.0f, cell.GetSlotOffsetZ(0));
    EXPECT_FLOAT_EQ(0.0f, cell.GetSlotAngle(0));
    EXPECT_LT(TileAt(cell.mGridPos)->GetTopPiece(0)->mId, 0);
}

TEST_F(TopGeneratorPanelTest, EachSideAndBothCornersPlaceAPieceAsTabled)
{
    EditorMapCell& plain = Build(TOPS_ROOMY, VX::Vec2i(2, 2));
    EditorMapCell& shaped = Build(TOPS_PLAIN, VX::Vec2i(8, 8));
    struct Case
    {
        // Offsets are in world units with 2.5 as the middle of a 5 unit tile. Each straight side
        // moves one axis by a whole tile: side 1 has z = 2.5 + 5 = 7.5, side 4 has z = 2.5 - 5 =
        // -2.5. Side 5 is the corner, tried on two buildings because its place and angle depend on
        // the cell: (0, 5) turned -45 degrees for one, (5, 5) turned +45 for the other.
        const EditorMapCell* cell;
        int side;
        float x, z, angle;
    } cases[] = {{&plain, 1, 2.5f, 7.5f, 0.0f},       {&plain, 2, -2.5f, 2.5f, -kPi / 2},
                 {&plain, 3, 7.5f, 2.5f, kPi / 2},    {&plain, 4, 2.5f, -2.5f, kPi},
                 {&plain, 5, 0.0f, 5.0f, -kPi / 4},   {&shaped, 5, 5.0f, 5.0f, kPi / 4}};
    for (const Case& c : cases)
    {
        float x = 0, y = 0, z = 0, angle = 0;
        TopSettingsWindow::PiecePlacement(*c.cell, c.side, x, y, z, angle);
        EXPECT_FLOAT_EQ(c.x, x) << "side " << c.side;
        EXPECT_FLOAT_EQ(3.0f, y) << "side " << c.side;
        EXPECT_FLOAT_EQ(c.z, z) << "side " << c.side;
        EXPECT_FLOAT_EQ(c.angle, angle) << "side " << c.side;
    }
    EXPECT_EQ(TopSettingsWindow::ROW_MISC_LEFT, TopSettingsWindow::RowOfSlot(2));
    EXPECT_EQ(TopSettingsWindow::ROW_MISC_RIGHT, TopSettingsWindow::RowOfSlot(3));
    // Slot 0 belongs to the fire stair, which has its own side list and count slider, so it maps
    // to no piece row.
    EXPECT_EQ(-1, TopSettingsWindow::RowOfSlot(0));
}

TEST_F(TopGeneratorPanelTest, ANewFrontPieceKeepsThePlacementOfTheOneBefore)
{
    EditorMapCell& cell = Build(TOPS_ROOMY, VX::Vec2i(4, 4));
    cell.GenerateTop(true, 0, -1);
    ClickTop(VX::Vec2i(4, 4));
    Frame();
    Choose(TopSettingsWindow::ROW_MISC_FRONT, TOPS_PIECE);
    Frame();
    ASSERT_EQ(TOPS_PIECE, cell.GetSlotObject(1));
    EXPECT_FLOAT_EQ(7.5f, cell.GetSlotOffsetZ(1));
    EXPECT_EQ(TOPS_PIECE, TileAt(cell.mGridPos)->GetTopPiece(1)->mId);
    // Nudged by hand, then another piece chosen.
    cell.mSlotOffsetX[1] += 1.0f;
    cell.Apply(false);
    Choose(TopSettingsWindow::ROW_MISC_FRONT, TOPS_PIECE + 2);
    Frame();
    EXPECT_EQ(TOPS_PIECE + 2, cell.GetSlotObject(1));
    // The first piece was placed at x = 2.5 and the nudge added 1.0. A placement worked out afresh
    // would give 2.5 again and lose the hand adjustment.
    EXPECT_FLOAT_EQ(3.5f, cell.GetSlotOffsetX(1));
    EXPECT_FLOAT_EQ(7.5f, cell.GetSlotOffsetZ(1));
    EXPECT_EQ(TOPS_PIECE + 2, TileAt(cell.mGridPos)->GetTopPiece(1)->mId);
    // "  None" takes it off.
    Choose(TopSettingsWindow::ROW_MISC_FRONT, -1);
    Frame();
    EXPECT_EQ(-1, cell.GetSlotObject(1));
    EXPECT_LT(TileAt(cell.mGridPos)->GetTopPiece(1)->mId, 0);
}

TEST_F(TopGeneratorPanelTest, MakeDefaultTopsAsksAndOnlyOkOpensTheStyles)
{
    EditorMapCell& cell = Build(TOPS_ROOMY, VX::Vec2i(4, 4));
    // Starts the cell without a top, so a wall of -1 after Cancel and 3 after the style button
    // tell the two outcomes apart.
    cell.ClearTop();
    Frame();
    Panel().GetMakeDefaultTopsButton()->OnMouseUp(0, 1, 1);
    MessageDialog* question = Panel().GetPendingDialog();
    ASSERT_NE(nullptr, question);
    EXPECT_EQ(MessageDialog::KIND_OK_CANCEL, question->GetDialogKind());
    EXPECT_EQ(TopGeneratorPanel::ACTION_DEFAULT_TOPS, Panel().GetPendingAction());
    // Still open: nothing happens, frame after frame.
    Frame();
    Frame();
    EXPECT_EQ(question, Panel().GetPendingDialog());
    // The test writes the answer straight into the dialog: 1 is Cancel and 0 is OK. The panel lets
    // go of the dialog in the next frame, so the pointer must not be used after it.
    question->mResult = 1;
    Frame();
    EXPECT_EQ(nullptr, Panel().GetPendingDialog());
    EXPECT_FALSE(TopStyleDialog::Get().IsShown());
    EXPECT_EQ(-1, cell.mTopWall);

    Panel().GetMakeDefaultTopsButton()->OnMouseUp(0, 1, 1);
    Panel().GetPendingDialog()->mResult = 0;
    Frame();
    EXPECT_EQ(nullptr, Panel().GetPendingDialog());
    ASSERT_TRUE(TopStyleDialog::Get().IsShown());
    // The style button works on the map directly, without a further frame.
    TopStyleDialog::Get().GetStyleButton(3)->OnMouseUp(0, 1, 1);
    EXPECT_EQ(3, cell.mTopWall);
}

TEST_F(TopGeneratorPanelTest, ClearTopsAfterOkRefreshesTheWindowInTheSameFrame)
{
    EditorMapCell& cell = Build(TOPS_ROOMY, VX::Vec2i(4, 4));
    EditorMapCell& other = Build(TOPS_LOW, VX::Vec2i(9, 9));
    cell.GenerateTop(true, 1, -1);
    other.GenerateTop(true, 0, -1);
    ClickTop(VX::Vec2i(4, 4));
    Frame();
    // Makes sure the window really shows a wall first, so that the -1 at the end is a change.
    // Style 1 gives wall 2 here.
    ASSERT_EQ(2, Shown(TopSettingsWindow::ROW_TOP_WALL));
    Panel().GetClearTopsButton()->OnMouseUp(0, 1, 1);
    ASSERT_NE(nullptr, Panel().GetPendingDialog());
    EXPECT_EQ(TopGeneratorPanel::kClearTopsQuestion, Panel().GetPendingDialog()->GetTextLabel()->GetText());
    Panel().GetPendingDialog()->mResult = 0;
    // Runs the viewport's update without Window().Poll(), so the refreshed list and slider must
    // come from the panel's handling of the answer. The second building was never clicked, which
    // shows that the clearing covers more than the selected cell.
    viewport->Update();
    EXPECT_EQ(-1, cell.mTopWall);
    EXPECT_EQ(-1, other.mTopWall);
    EXPECT_EQ(-1, Shown(TopSettingsWindow::ROW_TOP_WALL));
    EXPECT_EQ("  0", Window().GetSlider(0)->GetText());
}

TEST_F(TopGeneratorPanelTest, TheWindowsButtonsClearAndMakeTheItalianDefault)
{
    EditorMapCell& cell = Build(TOPS_ROOMY, VX::Vec2i(4, 4));
    cell.GenerateTop(true, 3, -1);
    ClickTop(VX::Vec2i(4, 4));
    Frame();
    // The window's own buttons ask no question and need no frame: the cell and the lists have
    // changed when the call returns.
    Window().GetClearButton()->OnMouseUp(0, 1, 1);
    EXPECT_EQ(-1, cell.mTopWall);
    EXPECT_EQ(-1, Shown(TopSettingsWindow::ROW_TOP_WALL));
    Window().GetDefaultButton()->OnMouseUp(0, 1, 1);
    EXPECT_EQ(0, cell.mTopWall);
    EXPECT_EQ(0, Shown(TopSettingsWindow::ROW_TOP_WALL));
    // Showing the cell is no change of the user's: nothing is applied.
    const std::string status = Status();
    Frame();
    EXPECT_EQ(status, Status());
}
