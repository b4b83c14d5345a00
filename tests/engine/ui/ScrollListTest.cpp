/*
 * Drives scroll bars, scroll areas, list boxes and drop-down lists through simulated input, then
 * checks what they report and draw. Widgets are built under gRootContainer or a panel; mouse
 * events enter at the root, at the panel or directly at the widget, and results are read from
 * getters, a callback or the calls held by Recording(). Tests that move the mouse through gInput
 * call StartInput first. Recording is cleared just before the Draw under test, so earlier calls
 * don't mix in. Expected pixels follow from the sizes set in the test, with list rows ROW pixels
 * high.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/DropDownList.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/ListBoxItem.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/ScrollBarDragWidget.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/engine/ui/UiTestFixture.h"

using UiTest::ProbeWidget;

namespace
{

const int KEY_UP = 0xC8;
const int KEY_DOWN = 0xD0;
const int ROW = 19; // the test font's 16-pixel lines plus the gap

class ScrollListTest : public UiTest::UiFixture
{
};

struct BarReport
{
    std::vector<float> positions;
};

// The void pointer is the second argument given to SetCallback, so it must point to a BarReport
// for this cast to hold.
void RecordPosition(float p, void* report) { static_cast<BarReport*>(report)->positions.push_back(p); }

// The result is relative to the bar, not the track, so a thumb at position 0 gives 16 in the
// layout below, not 0.
int ThumbY(ScrollBar& bar)
{
    int x = 0, y = 0;
    bar.GetChildPosition(bar.mThumb, &x, &y);
    return y;
}

// A bar 20 x 132: arrows of 16 at top and bottom, track length 100 from 16.
void LayOutBar(ScrollBar& bar, float thumbSize)
{
    // Thumb length and place depend on the track, so the track is set first and the thumb last.
    // Tests attach their callback after this helper, which keeps the SetPosition(0) here out of
    // their reports.
    bar.SetSize(20, 132);
    bar.SetTrackOffset(16);
    bar.SetTrackLength(100);
    bar.mUpButton->SetSize(20, 16);
    bar.mDownButton->SetSize(20, 16);
    bar.SetChildPosition(bar.mDownButton, 0, 116, 0);
    bar.SetThumbSize(thumbSize);
    bar.SetPosition(0.0f);
}

// A thumb size is a fraction of the track: 1.5 is cut to 1, where nothing is left to scroll and
// the bar turns itself off. Going to 0.25 turns it on again with a thumb of 0.25 * 100 = 25
// pixels, as wide as the bar.
TEST_F(ScrollListTest, ThumbSizeClampsAndAFullThumbDisablesTheBar)
{
    ScrollBar bar(gRootContainer);
    LayOutBar(bar, 1.5f);
    EXPECT_FLOAT_EQ(bar.GetThumbSize(), 1.0f);
    EXPECT_FALSE(bar.IsEnabled());
    bar.SetThumbSize(0.25f);
    int w = 0, h = 0;
    bar.mThumb->GetSize(&w, &h);
    EXPECT_EQ(h, 25);
    EXPECT_EQ(w, 20);
    EXPECT_TRUE(bar.IsEnabled());
}

TEST_F(ScrollListTest, PositionPlacesThumbAndReportsOnlyWhileEnabled)
{
    ScrollBar bar(gRootContainer);
    LayOutBar(bar, 0.2f);
    BarReport report;
    bar.SetCallback(&RecordPosition, &report);
    // Thumb 0.2 is 20 pixels, leaving 80 of travel: 16 + 0.5 * 80 = 56.
    bar.SetPosition(0.5f);
    EXPECT_EQ(ThumbY(bar), 56);
    EXPECT_EQ(report.positions, (std::vector<float>{0.5f}));

    // A disabled bar still clamps 2.0 to 1.0 and moves its thumb to 16 + 80 = 96; what stops is
    // the callback, so the report keeps its single entry.
    bar.Disable();
    bar.SetPosition(2.0f);
    EXPECT_FLOAT_EQ(bar.GetPosition(), 1.0f);
    EXPECT_EQ(ThumbY(bar), 96);
    EXPECT_EQ(report.positions.size(), 1u);
}

TEST_F(ScrollListTest, TrackPressPagesToThePressAndArrowsStepByThumbSize)
{
    ScrollBar bar(gRootContainer);
    LayOutBar(bar, 0.2f);
    gRootContainer->SetChildPosition(&bar, 300, 200, 0);
    BarReport report;
    bar.SetCallback(&RecordPosition, &report);

    gRootContainer->OnMouseDown(0, 305, 290); // y 90 in the bar
    // At 0.8 the thumb top is 16 + 0.8 * 80 = 80, so the thumb spans 80 to 100 and covers the
    // press at 90.
    EXPECT_FLOAT_EQ(bar.GetPosition(), 0.8f);

    // One arrow click moves by the thumb size. Down from 0.9 would give 1.2 and stops at 1.0; up
    // then gives 1.0 - 0.3 = 0.7. The up arrow gets a release with no press before it, which is
    // enough for a click.
    bar.SetThumbSize(0.3f);
    bar.SetPosition(0.9f);
    // The arrows click on the release, routed by the bar's container part.
    gRootContainer->OnMouseDown(0, 305, 320);
    gRootContainer->OnMouseUp(0, 305, 320);
    EXPECT_FLOAT_EQ(bar.GetPosition(), 1.0f);
    gRootContainer->OnMouseUp(0, 305, 205);
    EXPECT_FLOAT_EQ(bar.GetPosition(), 0.7f);
}

TEST_F(ScrollListTest, DraggingTheThumbHoldsTheRootCaptureUntilTheRelease)
{
    StartInput();
    ScrollBar bar(gRootContainer);
    LayOutBar(bar, 0.2f);
    gRootContainer->SetChildPosition(&bar, 300, 200, 0);
    // The bystander covers the bar and the whole path of the mouse, so it would be a candidate for
    // the moves if the capture failed to keep them.
    ProbeWidget bystander(gRootContainer, "bystander", nullptr);
    bystander.SetSize(1000, 1000);
    gRootContainer->SetChildPosition(&bystander, 0, 0, 5);
    BarReport report;
    bar.SetCallback(&RecordPosition, &report);

    gInput->SetMousePosition(305, 226);
    gRootContainer->OnMouseDown(0, 305, 226); // on the thumb at 16, 10 pixels in
    ASSERT_NE(bar.GetDragWidget(), nullptr);
    EXPECT_EQ(gRootContainer->GetCapture(), bar.GetDragWidget());
    EXPECT_EQ(bar.GetDragWidget()->GetBarTop(), 200);

    // The grip of 10 pixels is kept during the drag: 266 - 200 - 10 = 56, and (56 - 16) / 80 =
    // 0.5. The later move to 760 is far below the bar and clamps to 1.0, still without reaching
    // the bystander.
    gInput->SetMousePosition(305, 266); // thumb top to 56: half way
    EXPECT_FLOAT_EQ(bar.GetPosition(), 0.5f);
    gInput->SetMousePosition(305, 760);
    EXPECT_FLOAT_EQ(bar.GetPosition(), 1.0f);
    EXPECT_EQ(bystander.mLastX, -99999);

    // The release is outside the bar too, yet it must end the drag: the drag widget goes away and
    // the root is free to route the mouse normally again.
    gRootContainer->OnMouseUp(0, 305, 760);
    EXPECT_EQ(bar.GetDragWidget(), nullptr);
    EXPECT_FALSE(gRootContainer->HasCapture());
}

TEST_F(ScrollListTest, BarsWithoutTravelNeverDivideByZero)
{
    ScrollBar bar(gRootContainer);
    bar.SetSize(20, 100);
    gRootContainer->SetChildPosition(&bar, 0, 0, 0);
    bar.Enable();
    // Not laid out: track length 0, and a thumb as long as the track.
    gRootContainer->OnMouseDown(0, 5, 50);
    EXPECT_FLOAT_EQ(bar.GetPosition(), 0.0f);
    bar.SetTrackLength(100);
    bar.SetThumbSize(1.0f);
    // A full thumb disables the bar, so it is enabled by hand to let the press reach the position
    // arithmetic, where the travel is 100 - 100 = 0.
    bar.Enable();
    gRootContainer->OnMouseDown(0, 5, 99);
    EXPECT_FLOAT_EQ(bar.GetPosition(), 0.0f);
}

TEST_F(ScrollListTest, BarDestroyedMidDragReleasesTheCapture)
{
    // Allocated with new so that the test picks the moment of destruction, while the button is
    // still down. The press at y 20 lies on the thumb, which spans 16 to 36. A capture left behind
    // would have the root send events to a widget whose owner is gone.
    ScrollBar* bar = new ScrollBar(gRootContainer);
    LayOutBar(*bar, 0.2f);
    gRootContainer->OnMouseDown(0, 5, 20);
    ASSERT_TRUE(gRootContainer->HasCapture());
    delete bar;
    EXPECT_FALSE(gRootContainer->HasCapture());
}

// Scrolling moves the area itself upward inside its parent, while drawing and hit tests are cut to
// the band now in view. With height 500 and view 100 the travel is 400, so position 0.5 gives
// offset 200 and a band from 200 to 300 in the area's own coordinates.
TEST_F(ScrollListTest, ScrollAreaShowsOnlyTheViewBand)
{
    Container panel(gRootContainer, false);
    panel.SetSize(600, 600);
    gRootContainer->SetChildPosition(&panel, 100, 50, 0);
    ScrollArea area(&panel);
    area.SetSize(300, 500);
    area.SetViewSize(300, 100);
    panel.SetChildPosition(&area, 10, 20, 0);
    // Called once the area is in place; the scrolled y checked below is counted from this resting
    // y of 20.
    area.ResetScroll();

    VX::Widget shown(&area);
    shown.SetSize(40, 30);
    // The red value tells the two children apart in the recording: 1 lies at 250 to 280, inside
    // the band, and 2 at 150 to 180, above it.
    shown.SetColor(VX::RenderColor(1, 0, 0, 255));
    area.SetChildPosition(&shown, 0, 250, 0);
    VX::Widget hidden(&area);
    hidden.SetSize(40, 30);
    hidden.SetColor(VX::RenderColor(2, 0, 0, 255));
    area.SetChildPosition(&hidden, 0, 150, 0);

    area.SetScrollPosition(0.5f);
    int x = 0, y = 0;
    panel.GetChildPosition(&area, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20 - 200);
    EXPECT_EQ(area.GetScrollOffset(), 200);

    Recording()->Clear();
    gRootContainer->Draw(0, 0);
    std::vector<const RendererNullCall*> draws = Recording()->Find("DrawTriangles");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->mColours[0].r, 1);
    // Drawing is limited to the view (y counted from the bottom), then restored.
    std::vector<const RendererNullCall*> viewports = Recording()->Find("SetViewport");
    ASSERT_EQ(viewports.size(), 2u);
    // The view's left edge is 100 + 10 = 110 and its top is 50 + 20 = 70 from the top of the
    // screen, so its bottom edge lies 70 + 100 below the top.
    EXPECT_EQ(viewports[0]->mArguments, (std::vector<int>{110, ScreenHeight() - 100 - 70, 300, 100}));
    EXPECT_EQ(viewports[1]->mArguments, (std::vector<int>{0, 0, ScreenWidth(), ScreenHeight()}));
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Recording()->mMatrices[0][i], identity[i]);

    // Hit testing follows the band; its left edge is excluded.
    EXPECT_FALSE(area.HitTest(0, 260));
    EXPECT_TRUE(area.HitTest(5, 260));
    EXPECT_FALSE(area.HitTest(5, 160));
}

class ListBoxTest : public UiTest::UiFixture
{
protected:
    // Item i reads "itemI" with its number and carries the value i * 10, so text, value and index
    // can be checked against one another. The font is needed for the list to size itself by rows.
    void Fill(ListBox& list, int count)
    {
        list.SetFont("Test", 16, 0, VX::RenderColor(0, 0, 0, 255));
        for (int i = 0; i < count; ++i)
            list.AddItem("item" + std::to_string(i), i * 10);
    }

    int Selected(ListBox& list) { return list.GetSelectedIndex(); }
};

TEST_F(ListBoxTest, ItemIdsContinueAcrossLists)
{
    ListBox first(gRootContainer);
    ListBox second(gRootContainer);
    // Ids are compared with the first one handed out, so the test does not depend on where the
    // numbering starts, just on both lists drawing from one sequence.
    const int a = first.AddItem("a", 0);
    EXPECT_EQ(first.AddItem("b", 0), a + 1);
    EXPECT_EQ(first.AddItem("c", 0), a + 2);
    EXPECT_EQ(second.AddItem("d", 0), a + 3);
    EXPECT_EQ(second.AddItem("e", 0), a + 4);
}

// Without a font there is no row height, so the height of 7 stays. With one, the height is the
// number of shown rows times ROW: eight items stop at five rows, 95 pixels, and a cleared list
// shrinks to 0.
TEST_F(ListBoxTest, HeightFollowsShownRowsOnlyWithAFont)
{
    ListBox list(gRootContainer);
    list.SetSize(100, 7);
    list.AddItem("a", 0);
    int w = 0, h = 0;
    list.GetSize(&w, &h);
    EXPECT_EQ(h, 7);
    list.SetFont("Test", 16, 0, VX::RenderColor(0, 0, 0, 255));
    list.GetSize(&w, &h);
    EXPECT_EQ(h, ROW);
    for (int i = 0; i < 7; ++i)
        list.AddItem("more", 0);
    list.GetSize(&w, &h);
    EXPECT_EQ(h, 5 * ROW);
    list.Clear();
    list.GetSize(&w, &h);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(list.GetSelectedId(), -1);
}

TEST_F(ListBoxTest, SelectionBelowTheViewScrollsOneRowPerFrame)
{
    ListBox list(gRootContainer);
    Fill(list, 8);
    list.SelectIndex(7);
    // Five rows are shown, so row 7 comes into view at top row 7 - 4 = 3. Three draws get there
    // and the fourth must not overshoot. Going back to row 0 takes a single draw, however far it
    // is.
    const int expectedTop[] = {1, 2, 3, 3};
    for (int top : expectedTop)
    {
        list.Draw(0, 0);
        EXPECT_EQ(list.GetTopRow(), top);
    }
    list.SelectIndex(0);
    list.Draw(0, 0);
    EXPECT_EQ(list.GetTopRow(), 0);
}

TEST_F(ListBoxTest, ArrowKeysWalkAndWrapTheSelection)
{
    ListBox list(gRootContainer);
    Fill(list, 8);
    struct Step
    {
        int key;
        int selected;
        int topRow; // -1: not checked
    };
    const Step steps[] = {
        {KEY_DOWN, 0, -1}, {KEY_DOWN, 1, -1}, {KEY_UP, 0, -1}, {KEY_UP, 7, 2}, {KEY_DOWN, 0, -1}, {0x10, 0, -1},
    };
    for (const Step& s : steps)
    {
        list.OnKeyDown(s.key, false, false, false);
        EXPECT_EQ(Selected(list), s.selected);
        if (s.topRow >= 0)
        {
            EXPECT_EQ(list.GetTopRow(), s.topRow);
        }
    }
    ListBox empty(gRootContainer);
    empty.OnKeyDown(KEY_DOWN, false, false, false);
    EXPECT_EQ(empty.GetSelectedId(), -1);

    // Up with nothing selected starts from the end, here row 2 of three.
    ListBox fresh(gRootContainer);
    Fill(fresh, 3);
    fresh.OnKeyDown(KEY_UP, false, false, false);
    EXPECT_EQ(Selected(fresh), 2);
}

TEST_F(ListBoxTest, WrappingUpInAShortListKeepsClicksOnTheirRows)
{
    ListBox list(gRootContainer);
    Fill(list, 3);
    list.SelectIndex(0);
    list.OnKeyDown(KEY_UP, false, false, false);
    // A click finds its row by adding the top row to the row under the mouse, so a top row below 0
    // after the wrap would make clicks pick the wrong item.
    EXPECT_EQ(list.GetTopRow(), 0);
    list.Draw(0, 0);
    list.OnMouseUp(0, 5, ROW / 2); // the first row shown
    EXPECT_EQ(Selected(list), 0);
}

TEST_F(ListBoxTest, ReleaseSelectsTheRowUnderTheMouse)
{
    ListBox list(gRootContainer);
    Fill(list, 12);
    list.SetTopRow(4);
    // y is 47, and 47 / 19 gives the third row shown, index 2; with top row 4 that is item 6.
    list.OnMouseUp(0, 3, int(2.5 * ROW));
    EXPECT_EQ(Selected(list), 6);
    std::string text;
    int value = 0;
    EXPECT_TRUE(list.GetSelectedText(text, value));
    EXPECT_EQ(text, "item6");
    EXPECT_EQ(value, 60);
    list.OnMouseUp(0, 3, 40 * ROW); // below the last item: nothing selected
    EXPECT_FALSE(list.GetSelectedText(text, value));
    list.SelectByValue(30);
    EXPECT_EQ(Selected(list), 3);
    // An index past the end leaves the selection alone, unlike a click below the items, which
    // clears it.
    list.SelectIndex(99);
    EXPECT_EQ(Selected(list), 3);
}

TEST_F(ListBoxTest, FocusedSelectionPulsesAndOthersAreHalfBright)
{
    ListBox list(gRootContainer);
    Fill(list, 3);
    list.SetSize(200, 0);
    list.SetTextColor(VX::RenderColor(200, 100, 50, 128));
    list.SelectIndex(1);
    Recording()->Clear();
    list.Draw(0, 0);
    const RendererNullCall* text = Recording()->Find("DrawTriangles").back();
    // Rows drawn in order; each glyph is six vertices and "itemN" has five glyphs.
    ASSERT_EQ(text->mColours.size(), 3u * 5u * 6u);
    // An unselected row gets half of each colour channel, and the selected one, starting at vertex
    // 5 * 6 = 30, gets the full colour. The alpha of 128 is not carried over: both come out at
    // 255.
    EXPECT_EQ(int(text->mColours[0]), int(VX::RenderColor(100, 50, 25, 255)));
    EXPECT_EQ(int(text->mColours[30]), int(VX::RenderColor(200, 100, 50, 255)));
}

// Reuses Fill and Selected, which take a ListBox and so accept a DropDownList as well.
class DropDownTest : public ListBoxTest
{
};

TEST_F(DropDownTest, FirstClickOpensUpwardSecondPicksAndCloses)
{
    Container panel(gRootContainer, false);
    panel.SetSize(400, 400);
    DropDownList list(&panel, false);
    list.SetSize(100, 10);
    Fill(list, 4);
    panel.SetChildPosition(&list, 50, 200, 0);
    int w = 0, h = 0;
    list.GetSize(&w, &h);
    EXPECT_EQ(h, ROW);

    panel.OnMouseUp(0, 60, 205);
    EXPECT_EQ(list.GetState(), DropDownList::STATE_OPEN);
    int x = 0, y = 0;
    panel.GetChildPosition(&list, &x, &y);
    // The list grows upward by its three extra rows: top 200 - 57 = 143, height 76, bottom 219,
    // the same bottom edge as when closed.
    EXPECT_EQ(y, 200 - 3 * ROW);
    list.GetSize(&w, &h);
    EXPECT_EQ(h, 4 * ROW);

    // The second click picks the row under it: the third of the open list.
    panel.OnMouseUp(0, 60, 200 - 3 * ROW + 2 * ROW + 3);
    // The click at y 184 is 41 pixels into the open list, and 41 / 19 gives index 2. Closing
    // undoes the shift, shows one row again and gives up the panel's focus.
    EXPECT_EQ(Selected(list), 2);
    EXPECT_EQ(list.GetState(), DropDownList::STATE_CLOSED);
    EXPECT_EQ(list.GetVisibleRows(), 1);
    panel.GetChildPosition(&list, &x, &y);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(panel.GetFocus(), nullptr);
}

TEST_F(DropDownTest, ClosesBackToItsPlaceEvenIfItemsChangedWhileOpen)
{
    Container panel(gRootContainer, false);
    panel.SetSize(400, 400);
    DropDownList list(&panel, false);
    Fill(list, 2);
    panel.SetChildPosition(&list, 0, 300, 0);
    ASSERT_TRUE(panel.SetFocus(&list));
    int x = 0, y = 0;
    panel.GetChildPosition(&list, &x, &y);
    EXPECT_EQ(y, 300 - ROW);
    // The items grow from two to four while the list is open. Closing must undo the 19 pixels
    // moved on opening; a shift worked out anew from four items would be 57 and leave the list at
    // 338.
    list.AddItem("late", 0);
    list.AddItem("later", 0);
    panel.LoseFocus();
    panel.GetChildPosition(&list, &x, &y);
    EXPECT_EQ(y, 300);
}

TEST_F(DropDownTest, KeepPositionOpensDownwardAndDisabledRefusesFocus)
{
    Container panel(gRootContainer, false);
    panel.SetSize(400, 400);
    DropDownList list(&panel, true);
    Fill(list, 4);
    panel.SetChildPosition(&list, 0, 100, 0);
    list.SetOpenRows(3);
    EXPECT_TRUE(list.TakeFocus());
    EXPECT_EQ(list.GetVisibleRows(), 3);
    // A new row count takes effect at once in an open list. The y of 100 never moves, because this
    // list was made to keep its position.
    list.SetOpenRows(2);
    EXPECT_EQ(list.GetVisibleRows(), 2);
    int x = 0, y = 0;
    panel.GetChildPosition(&list, &x, &y);
    EXPECT_EQ(y, 100);
    // Closes the list first, so that the refusal below is tested from the closed, unfocused state.
    list.LoseFocus();

    list.Disable();
    EXPECT_FALSE(list.TakeFocus());
    EXPECT_EQ(list.GetState(), DropDownList::STATE_CLOSED);
}

} // namespace
