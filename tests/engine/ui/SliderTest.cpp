/*
 * Checks how sliders turn mouse positions into steps and how progress bars turn values into filled
 * shapes. A slider's thumb travels its width less the thumb width, split into steps - 1 gaps;
 * presses and drags move it and RecordStep collects the steps reported. LabeledSlider adds a text
 * that follows the step. Progress bars are drawn into the recording, where the last triangle call
 * is the fill and the one before it the background.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec2i.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabeledSlider.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SliderDragWidget.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/engine/ui/UiTestFixture.h"

namespace
{

struct StepReport
{
    std::vector<int> steps;
};

// Handed to SetCallback together with a StepReport, which comes back here as the void pointer.
void RecordStep(int step, void* report) { static_cast<StepReport*>(report)->steps.push_back(step); }

class SliderTest : public UiTest::UiFixture
{
protected:
    int ThumbX(Slider& slider)
    {
        int x = 0, y = 0;
        slider.GetChildPosition(slider.GetThumb(), &x, &y);
        return x;
    }
};

// Travel is 200 - 20 = 180 and ten steps have nine gaps, so a step is 20 pixels wide. A press on
// the track moves one step toward the mouse, however far away it is: at 150 the thumb goes from 0
// to 20, not to 150.
TEST_F(SliderTest, TrackPressStepsOnceTowardThePress)
{
    Slider slider(gRootContainer);
    slider.Setup(200, 20, 20, 10, false);
    EXPECT_FLOAT_EQ(slider.GetStepWidth(), 20.0f);
    StepReport report;
    slider.SetCallback(&RecordStep, &report);
    slider.OnMouseDown(0, 150, 5);
    EXPECT_EQ(ThumbX(slider), 20);
    EXPECT_EQ(report.steps, (std::vector<int>{1}));
    slider.OnMouseDown(0, 5, 5); // left of the thumb
    EXPECT_EQ(ThumbX(slider), 0);
    EXPECT_EQ(report.steps, (std::vector<int>{1, 0}));

    // As with the scroll bar, disabling silences the callback but the thumb still moves.
    slider.Disable();
    slider.OnMouseDown(0, 150, 5);
    EXPECT_EQ(ThumbX(slider), 20);
    EXPECT_EQ(report.steps.size(), 2u);
}

// Both modes move the thumb pixel by pixel during the drag; they differ in when the step is
// reported. Continuous sliders report while moving, the others on the release.
TEST_F(SliderTest, DragMovesFreelyAndSnapsOnRelease)
{
    StartInput();
    for (bool continuous : {false, true})
    {
        SCOPED_TRACE(continuous);
        Slider slider(gRootContainer);
        slider.Setup(200, 20, 20, 10, continuous);
        gRootContainer->SetChildPosition(&slider, 100, 300, 0);
        StepReport report;
        slider.SetCallback(&RecordStep, &report);

        gInput->SetMousePosition(105, 305);
        gRootContainer->OnMouseDown(0, 105, 305); // 5 pixels into the thumb
        ASSERT_NE(slider.GetDragWidget(), nullptr);
        EXPECT_EQ(slider.GetDragWidget()->GetSliderLeft(), 100);
        EXPECT_EQ(gRootContainer->GetCapture(), slider.GetDragWidget());

        // The grip of 5 pixels is kept: 236 - 100 - 5 = 131. The nearest step is 131 / 20 = 6.55,
        // rounded to 7.
        gInput->SetMousePosition(236, 305); // thumb to 131
        EXPECT_EQ(ThumbX(slider), 131);
        EXPECT_EQ(report.steps, continuous ? std::vector<int>{7} : std::vector<int>{});
        // 600 would put the thumb at 495, so it is held at the end of the travel, 180. The mouse
        // then goes back so that the release happens between two steps.
        gInput->SetMousePosition(600, 305);
        EXPECT_EQ(ThumbX(slider), 180);
        gInput->SetMousePosition(236, 305);

        // The release snaps the thumb to step 7, at 7 * 20 = 140. The last report is checked
        // rather than the whole list, since the continuous slider has reported other steps on the
        // way.
        gRootContainer->OnMouseUp(0, 236, 305);
        EXPECT_EQ(ThumbX(slider), 140);
        EXPECT_EQ(report.steps.back(), 7);
        EXPECT_EQ(slider.GetDragWidget(), nullptr);
        EXPECT_FALSE(gRootContainer->HasCapture());
    }
}

TEST_F(SliderTest, OffStateCentresARedThumb)
{
    Slider slider(gRootContainer);
    slider.Setup(200, 20, 20, 10, false);
    slider.SetOnState(false);
    // Half of the travel of 180 is 90. That is 4.5 steps of 20, which GetStep rounds up to 5.
    EXPECT_EQ(ThumbX(slider), 90);
    EXPECT_EQ(slider.GetStep(), 5);
    EXPECT_EQ(int(slider.GetThumb()->GetColor()), int(VX::RenderColor(255, 0, 0, 255)));
    slider.SetOnState(true);
    EXPECT_EQ(int(slider.GetThumb()->GetColor()), int(VX::RenderColor(0, 255, 0, 255)));
}

TEST_F(SliderTest, DegenerateStepsNeverDivideByZero)
{
    struct Case
    {
        const char* what;
        int width;
        int thumbWidth;
        int steps;
    };
    // The step width is travel / (steps - 1). One step makes the divisor 0, a thumb as wide as the
    // track makes the travel 0, so the step width is 0 as a divisor later on, and no steps makes
    // the count itself 0.
    const Case cases[] = {
        {"one step fills the track", 200, 20, 1},
        {"thumb as wide as the track", 100, 100, 5},
        {"no steps", 100, 20, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Slider slider(gRootContainer);
        slider.Setup(c.width, 20, c.thumbWidth, c.steps, true);
        StepReport report;
        slider.SetCallback(&RecordStep, &report);
        // A press at the far right and a drag both go through the division. Reports may or may not
        // come, but a step other than 0 must not appear.
        slider.OnMouseDown(0, c.width - 1, 5);
        slider.DragTo(50);
        EXPECT_EQ(slider.GetStep(), 0);
        for (int step : report.steps)
            EXPECT_EQ(step, 0);
    }
    // Before Setup too.
    Slider bare(gRootContainer);
    EXPECT_EQ(bare.GetStep(), 0);
}

TEST_F(SliderTest, LabeledSliderNamesTheStepItSnapsTo)
{
    StartInput();
    LabeledSlider labeled(gRootContainer);
    // The number of labels sets the number of steps: three labels over a travel of 100 - 10 = 90
    // give a step width of 45.
    labeled.Setup(100, 10, 10, {"low", "mid", "high"}, "Test", 16);
    EXPECT_EQ(labeled.GetText(), "low");
    int w = 0, h = 0;
    labeled.GetSize(&w, &h);
    EXPECT_EQ(w, 100 + 140);
    EXPECT_EQ(h, 2);
    labeled.GetLabel()->GetSize(&w, &h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 20);
    EXPECT_FALSE(labeled.GetLabel()->IsEnabled());

    labeled.SetValue(2);
    EXPECT_EQ(labeled.GetText(), "high");
    EXPECT_EQ(labeled.GetSlider()->GetStep(), 2);
    // An index past the labels is ignored, so both the text and the slider keep their last good
    // state.
    labeled.SetValue(7); // no such label
    EXPECT_EQ(labeled.GetText(), "high");

    // Dragging (continuous) makes the label follow the nearest step.
    labeled.SetValue(0);
    gRootContainer->SetChildPosition(&labeled, 0, 0, 0);
    // The press grips the thumb 2 pixels in, so the move to 42 puts it at 40. The text changes
    // during the drag, before the release snaps the thumb to 45.
    gInput->SetMousePosition(2, 2);
    gRootContainer->OnMouseDown(0, 2, 2);
    gInput->SetMousePosition(42, 2); // thumb 40 of 90: nearer step 1 (45)
    EXPECT_EQ(labeled.GetText(), "mid");
    gRootContainer->OnMouseUp(0, 42, 2);
    EXPECT_EQ(labeled.GetText(), "mid");
    EXPECT_EQ(labeled.GetSlider()->GetStep(), 1);

    // A second set-up replaces the parts.
    labeled.Setup(50, 10, 10, {"a", "b"}, "Test", 16);
    EXPECT_EQ(labeled.GetText(), "a");
}

class ProgressBarTest : public UiTest::UiFixture
{
protected:
    // The fill quad's pixel rectangle: left, top, right, bottom.
    std::vector<int> FillRect()
    {
        const RendererNullCall* fill = Recording()->Find("DrawTriangles").back();
        auto px = [this](float x) { return int((x + 1.0f) * float(ScreenWidth()) / 2.0f + 0.5f); };
        auto py = [this](float y) { return int((1.0f - y) * float(ScreenHeight()) / 2.0f + 0.5f); };
        return {px(fill->mPositions[0].x), py(fill->mPositions[0].y), px(fill->mPositions[2].x),
                py(fill->mPositions[2].y)};
    }
};

TEST_F(ProgressBarTest, BarsFillInsideTheMarginsByDirection)
{
    struct Case
    {
        const char* what;
        int direction;
        int value;
        int maximum;
        std::vector<int> rect;
    };
    // The bar of 110 x 50 at (100, 200) less margins of 5 leaves 100 x 40, from (105, 205) to
    // (205, 245). Sideways, 30 of 100 fills 30 pixels, up to x 135. From the bottom, half of 40
    // starts the fill at y 225; from the top, a quarter ends it at 215. Values outside 0 to the
    // maximum are clamped.
    const Case cases[] = {
        {"from the left", 1, 30, 100, {105, 205, 135, 245}},
        {"direction 2 is the same", 2, 30, 100, {105, 205, 135, 245}},
        {"over the maximum fills all", 1, 150, 100, {105, 205, 205, 245}},
        {"negative fills nothing", 1, -5, 100, {105, 205, 105, 245}},
        {"maximum 0 fills nothing", 1, 5, 0, {105, 205, 105, 245}},
        {"from the bottom", 4, 50, 100, {105, 225, 205, 245}},
        {"from the top", 3, 25, 100, {105, 205, 205, 215}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProgressBar bar(gRootContainer);
        bar.SetSize(110, 50);
        bar.SetMargins(5, 5, 5, 5);
        bar.SetMaximum(c.maximum);
        bar.SetValue(c.value);
        bar.SetDirection(c.direction);
        bar.SetTextColor(VX::RenderColor(9, 8, 7, 255));
        Recording()->Clear();
        bar.Draw(100, 200);
        // An empty fill still counts here: it is drawn as a quad of width 0, so FillRect has
        // something to read in those cases.
        ASSERT_EQ(Recording()->Find("DrawTriangles").size(), 2u); // background, fill
        EXPECT_EQ(FillRect(), c.rect);
        EXPECT_EQ(int(Recording()->Find("DrawTriangles").back()->mColours[0]), int(VX::RenderColor(9, 8, 7, 255)));
    }
}

TEST_F(ProgressBarTest, TexturedFillIsStretchedAndNoTallerThanItsTexture)
{
    std::vector<uint32_t> pixels(16 * 10, 0xFFFFFFFFu);
    VX::Texture* tex = VX::gTextureManager->CreateTexture(pixels.data(), VX::TDF_ARGB, 16, 10, "fill");
    ProgressBar bar(gRootContainer);
    bar.SetSize(110, 50);
    bar.SetMargins(5, 5, 5, 5);
    bar.SetValue(50);
    bar.SetFillTexture(tex);
    Recording()->Clear();
    bar.Draw(100, 200);
    // No maximum is set, and 50 fills half of the 100 pixels, so the default is 100. The height is
    // the smaller of the inner 40 and the texture's 10, hence the bottom at 215.
    EXPECT_EQ(FillRect(), (std::vector<int>{105, 205, 155, 215}));
    const RendererNullCall* fill = Recording()->Find("DrawTriangles").back();
    EXPECT_EQ(fill->mTexture, tex);
    // The coordinates run from 0 to 1 across the fill although it is 50 pixels wide and the
    // texture 16: the image is stretched, not repeated or cut.
    EXPECT_EQ(fill->mTexCoords, (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
    VX::gTextureManager->DestroyTexture(tex);
}

TEST_F(ProgressBarTest, PieGrowsClockwiseFromTwelveInSegmentsOfASixteenthPi)
{
    struct Case
    {
        int value;
        int segments; // 0: nothing drawn
    };
    // A full circle has 32 segments. The value's share is cut to a whole number and, if that is
    // not 0, one more is added: 50 gives 16 + 1, 4 gives 1.28, so 1 + 1, and 100 gives 32 + 1. For
    // 2 the share is 0.64, cut to 0, and just the background is drawn.
    const Case cases[] = {{50, 17}, {2, 0}, {4, 2}, {100, 33}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        ProgressBar pie(gRootContainer);
        pie.SetSize(32, 32);
        pie.SetDirection(0);
        pie.SetValue(c.value);
        Recording()->Clear();
        pie.Draw(0, 0);
        std::vector<const RendererNullCall*> draws = Recording()->Find("DrawTriangles");
        ASSERT_EQ(draws.size(), c.segments ? 2u : 1u);
        if (!c.segments)
            continue;
        const RendererNullCall& d = *draws.back();
        EXPECT_EQ(d.mArguments[0], c.segments);
        // The first rim point is straight above the centre (16, 16), the second
        // step is to its right: clockwise on the screen.
        const float topY = 1.0f - 2.0f * 0.0f / float(ScreenHeight());
        EXPECT_NEAR(d.mPositions[0].y, topY, 1e-4f);
        EXPECT_GT(d.mPositions[2].x, d.mPositions[0].x);
    }
}

} // namespace
