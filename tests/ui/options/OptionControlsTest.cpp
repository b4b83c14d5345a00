/*
 * Tests the slider, toggle and check rows by themselves on a bare panel. Because a character is 10
 * pixels wide, columns that depend on text widths can be worked out by hand, and because the panel
 * stands at 0, 0 of the root, its coordinates serve as mouse coordinates too. The callbacks record
 * what they are told, which lets the tests separate a player's change, which reports, from one
 * made in code, which stays silent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "ui/frontend/FontTable.h"
#include "ui/options/OptionCheckButton.h"
#include "ui/options/OptionCheckRow.h"
#include "ui/options/OptionSlider.h"
#include "ui/options/OptionToggle.h"

namespace
{
// The rows on the test font: 10 pixels a character.
class OptionControlsTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        // The font table must be loaded before a test builds a row, because the rows' texts need a
        // font from it.
        TestSupport::WriteFile("fonts.ini", "[Options]\nTexts=16 Test\n");
        gFontTable = FontTable::Load("fonts.ini");
        mPanel = new Container(gRootContainer, true);
        mPanel->SetSize(782, 256);
        gRootContainer->SetChildPosition(mPanel, 0, 0, -1);
    }
    // The rows let go of their widgets while the panel that holds them still exists; the panel and
    // then the fonts follow.
    void TearDown() override
    {
        mSlider.Destroy();
        mToggle.Destroy();
        mRow.Destroy();
        delete mPanel;
        delete gFontTable;
        gFontTable = nullptr;
        UiTest::UiFixture::TearDown();
    }
    void Position(VX::Widget* widget, int* x, int* y) { mPanel->GetChildPosition(widget, x, y); }

    // The tests pass the fixture as userData to Build, which is how these static callbacks get
    // back to it.
    static void OnStep(int step, void* userData) { static_cast<OptionControlsTest*>(userData)->mSteps.push_back(step); }
    static void OnMark(Button*, void* userData)
    {
        OptionControlsTest* self = static_cast<OptionControlsTest*>(userData);
        // Asks the row during the callback itself, so the recorded value shows whether the mark
        // had already flipped.
        self->mMarkStates.push_back(self->mRow.IsTicked(0));
    }

    Container* mPanel = nullptr;
    OptionSlider mSlider;
    OptionToggle mToggle;
    OptionCheckRow mRow;
    std::vector<int> mSteps;
    std::vector<bool> mMarkStates;
};

bool SameColour(const VX::RenderColor& a, const VX::RenderColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
} // namespace

TEST_F(OptionControlsTest, SliderStandsAtTheFixedColumnsAndARebuildKeepsItsWidgets)
{
    // The title stands at 40 + 12 = 52 and 75 + 3 = 78, relative to the row. The slider at 250 and
    // the value text at 499 keep their columns whatever x the row is given.
    mSlider.Build(mPanel, 40, 75, "Drag Speed", {"5 %", "10 %", "15 %"}, &OnStep, this);
    int x = 0, y = 0;
    Position(mSlider.GetSlider(), &x, &y);
    EXPECT_EQ(250, x);
    EXPECT_EQ(78, y);
    Position(mSlider.GetValueText(), &x, &y);
    EXPECT_EQ(499, x);
    Position(mSlider.GetTitle(), &x, &y);
    EXPECT_EQ(52, x);
    EXPECT_EQ(78, y);

    Slider* slider = mSlider.GetSlider();
    Label* title = mSlider.GetTitle();
    // A second Build takes over the new value texts, so the steps drop to 1, but keeps the
    // widgets, the title text and the place of the first call.
    mSlider.Build(mPanel, 300, 10, "Other", {"ONLY"}, &OnStep, this);
    EXPECT_EQ(slider, mSlider.GetSlider());
    EXPECT_EQ(title, mSlider.GetTitle());
    EXPECT_EQ("Drag Speed", mSlider.GetTitle()->GetText());
    Position(mSlider.GetTitle(), &x, &y);
    EXPECT_EQ(52, x);
    // One value: the thumb covers the track and every place reads step 0.
    EXPECT_EQ(1, slider->GetSteps());
    mSlider.SetValue(0);
    EXPECT_EQ(0, mSlider.GetValue());
    slider->DragTo(200);
    EXPECT_EQ(0, mSlider.GetValue());
}

TEST_F(OptionControlsTest, SliderSetValueAndOnStateReportNothingButAPressOnTheTrackDoes)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 21; ++i)
        texts.push_back(std::to_string(i));
    mSlider.Build(mPanel, 15, 15, "Master Volume", texts, &OnStep, this);
    mSlider.SetValue(4);
    EXPECT_EQ("4", mSlider.GetValueText()->GetText());
    mSlider.SetOnState(false);
    mSlider.SetOnState(true);
    EXPECT_TRUE(mSteps.empty());
    // The off state parks the thumb in the middle: step 10 of 21.
    mSlider.SetOnState(false);
    EXPECT_EQ(10, mSlider.GetValue());
    // Brings the text into line with the step at which the thumb was parked.
    mSlider.UpdateValueText();
    EXPECT_EQ("10", mSlider.GetValueText()->GetText());

    // A press on the track right of the thumb steps once towards it.
    gRootContainer->OnMouseDown(0, 250 + 210, 18 + 5);
    gRootContainer->OnMouseUp(0, 250 + 210, 18 + 5);
    // The press falls 210 pixels into the track that starts at 250, on a slider whose top is at 15
    // + 3 = 18. From step 10 it reports 11, one step on, and not the step under the pointer.
    ASSERT_FALSE(mSteps.empty());
    EXPECT_EQ(11, mSteps.back());
}

TEST_F(OptionControlsTest, ToggleSecondButtonFollowsTheFirstTextAndOnlyZeroOrOneSelect)
{
    mToggle.Build(mPanel, 15, 15, "RENDERER", {"DIRECT3D", "OPENGL"});
    int x = 0, y = 0;
    Position(mToggle.GetFirstButton(), &x, &y);
    EXPECT_EQ(250, x);
    EXPECT_EQ(19, y);
    Position(mToggle.GetFirstLabel(), &x, &y);
    EXPECT_EQ(278, x);
    const int firstWidth = mToggle.GetFirstLabel()->GetTextWidth();
    // Eight characters of 10 pixels. The second button follows from it: 278 + 80 + 40 = 398, the
    // same as 80 + 318, and its label stands 28 further on at 426.
    EXPECT_EQ(80, firstWidth);
    Position(mToggle.GetSecondButton(), &x, &y);
    EXPECT_EQ(firstWidth + 318, x);
    Position(mToggle.GetSecondLabel(), &x, &y);
    EXPECT_EQ(firstWidth + 346, x);

    mToggle.SetValue(1);
    EXPECT_TRUE(SameColour(kGreen, mToggle.GetSecondButton()->GetColor()));
    EXPECT_TRUE(SameColour(kBlack, mToggle.GetFirstButton()->GetColor()));
    // A value other than 0 or 1 is ignored, and the earlier choice keeps its green button.
    mToggle.SetValue(2);
    EXPECT_EQ(1, mToggle.GetValue());
    EXPECT_TRUE(SameColour(kGreen, mToggle.GetSecondButton()->GetColor()));

    // Clicking the selected button leaves it selected; the other one switches.
    gRootContainer->OnMouseDown(0, firstWidth + 318 + 5, 19 + 5);
    gRootContainer->OnMouseUp(0, firstWidth + 318 + 5, 19 + 5);
    EXPECT_EQ(1, mToggle.GetValue());
    gRootContainer->OnMouseDown(0, 255, 24);
    gRootContainer->OnMouseUp(0, 255, 24);
    EXPECT_EQ(0, mToggle.GetValue());
    EXPECT_TRUE(SameColour(kGreen, mToggle.GetFirstButton()->GetColor()));

    // A rebuild starts from nothing, with the new first text's width.
    Button* before = mToggle.GetSecondButton();
    // Unlike the slider, the toggle takes its layout from the new texts: "A" is 10 pixels wide, so
    // the second button moves from 398 to 328.
    mToggle.Build(mPanel, 15, 15, "RENDERER", {"A", "B"});
    EXPECT_NE(nullptr, mToggle.GetSecondButton());
    Position(mToggle.GetSecondButton(), &x, &y);
    EXPECT_EQ(10 + 318, x);
    (void)before;
}

TEST_F(OptionControlsTest, CheckRowStepsByTheTextWidthsAndMarksFlipBeforeTheCallback)
{
    mRow.Build(mPanel, 40, 180, "Invert Rotation", {"Invert X", "Invert Y"}, &OnMark, this);
    ASSERT_EQ(2u, mRow.GetBoxes().size());
    int x = 0, y = 0;
    Position(mRow.GetBoxes()[0], &x, &y);
    EXPECT_EQ(250, x);
    EXPECT_EQ(184, y);
    // The mark sits 3 pixels inside its box both ways, and the text starts 23 pixels right of the
    // box's left edge.
    Position(mRow.GetMarks()[0], &x, &y);
    EXPECT_EQ(253, x);
    EXPECT_EQ(187, y);
    Position(mRow.GetLabels()[0], &x, &y);
    EXPECT_EQ(273, x);
    // "Invert X" is 80 pixels: the next box stands 18 + 80 + 35 further on.
    Position(mRow.GetBoxes()[1], &x, &y);
    EXPECT_EQ(250 + 133, x);
    Position(mRow.GetLabels()[1], &x, &y);
    EXPECT_EQ(273 + 133, x);

    // Fresh rows read ticked; indexes outside the row change and read nothing.
    EXPECT_TRUE(mRow.IsTicked(0));
    EXPECT_TRUE(mRow.IsTicked(1));
    // Index 5 is past the two boxes, so neither mark may change, and reading such an index gives
    // false.
    mRow.SetTicked(5, false);
    EXPECT_FALSE(mRow.IsTicked(5));
    EXPECT_FALSE(mRow.IsTicked(-1));
    EXPECT_TRUE(mRow.IsTicked(1));
    mRow.SetTicked(0, false);
    EXPECT_FALSE(mRow.IsTicked(0));
    // SetTicked changes a mark without calling back; the clicks below do report.
    EXPECT_TRUE(mMarkStates.empty());

    // Two clicks on the first mark: the callback sees each new state.
    for (int i = 0; i < 2; ++i)
    {
        gRootContainer->OnMouseDown(0, 258, 192);
        gRootContainer->OnMouseUp(0, 258, 192);
    }
    ASSERT_EQ(2u, mMarkStates.size());
    // The mark was cleared above, so the first click ticks it and the second clears it. A callback
    // made before the flip would have recorded false and then true.
    EXPECT_TRUE(mMarkStates[0]);
    EXPECT_FALSE(mMarkStates[1]);
    EXPECT_FALSE(mRow.IsTicked(0));
}
