/*
 * Runs CheckLayout on small widget trees and searches the described faults for a phrase. Each test
 * is a table of cases, and each case builds a root container on the stack, hangs layers, boxes and
 * texts below it, runs the check and destroys the widgets before the root goes. Where the check
 * has to judge what is seen, the case also passes a painted frame of pixels. Each table holds
 * cases that must raise the fault and near misses that must not, so a check that reports too much
 * fails as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/support/LayoutCheck.h"

// The layout check on small trees of its own: what it must find between the
// layers and notices shown at once, between two texts on one line, and in
// the drawn frame under a text.
namespace
{
const VX::RenderColor kBlack(0, 0, 0, 255);
// Alpha 0: boxes in this colour only hold or group other widgets and show nothing themselves.
const VX::RenderColor kClear(0, 0, 0, 0);

class LayoutCheckTest : public UiTest::UiFixture
{
protected:
    void TearDown() override
    {
        Clear();
        UiTest::UiFixture::TearDown();
    }
    // Containers do not own their children: the last made goes first.
    void Clear()
    {
        // Taken off one by one from the back, because vector::clear promises no order. A widget is
        // made after its parent, so this destroys children first.
        while (!mWidgets.empty())
            mWidgets.pop_back();
    }
    Container* Layer(Container* parent)
    {
        Container* layer = new Container(parent, true);
        layer->SetRelativeSize(1.0f, 1.0f);
        layer->SetColor(kClear);
        parent->SetChildPosition(layer, 0, 0, 0);
        // The list owns the widget from here on, so callers may use the returned pointer only
        // until Clear.
        mWidgets.emplace_back(layer);
        return layer;
    }
    // A text in the test font: 10 pixels a character, 16 a line.
    Label* Text(Container* parent, const std::string& text, int x, int y, VX::RenderColor colour = kBlack)
    {
        Label* label = new Label(parent);
        label->SetFont("Test", 16, 0, kBlack);
        label->SetColor(kClear);
        label->SetTextColor(colour);
        label->SetText(text);
        parent->SetChildPosition(label, x, y, 0);
        mWidgets.emplace_back(label);
        return label;
    }
    // Checks the tree alone, without a frame, so only faults that follow from positions, depths
    // and colours can be found.
    static std::string Faults(Container* root) { return TestSupport::DescribeFaults(TestSupport::CheckLayout(root)); }

    std::vector<std::unique_ptr<VX::Widget>> mWidgets;
};
} // namespace

TEST_F(LayoutCheckTest, TextsOfLayersAndNoticesShownTogetherMayNotLieOverEachOther)
{
    // "CASH 2000" covers x 100 to 189 and y 100 to 115. "PAUSED" at 110, 104 lies across it, at
    // 300 well beside it. In the hidden case it is the layer that is hidden, not the label, so the
    // check has to take the parents' visibility into account.
    struct Case
    {
        const char* name;
        bool secondLayer;  // the second text on a layer of its own, else on the root itself
        bool secondShown;
        int secondX;
        bool fault;
    };
    const Case cases[] = {
        {"a text of another layer shown with it", true, true, 110, true},
        {"that layer hidden", true, false, 110, false},
        {"a notice on the root over a layer's text", false, true, 110, true},
        {"a notice beside it", false, true, 300, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Container root(nullptr, true);
        root.SetSize(ScreenWidth(), ScreenHeight());
        Text(Layer(&root), "CASH 2000", 100, 100);
        Container* other = c.secondLayer ? Layer(&root) : &root;
        Label* second = Text(other, "PAUSED", c.secondX, 104);
        (c.secondLayer ? static_cast<VX::Widget*>(other) : second)->SetVisible(c.secondShown);
        const std::string faults = Faults(&root);
        EXPECT_EQ(c.fault, faults.find("overlaps") != std::string::npos) << faults;
        // The widgets hang in root, which ends with this pass of the loop, so they have to be
        // destroyed first.
        Clear();
    }
}

TEST_F(LayoutCheckTest, TwoTextsOnOneLineNeedASpaceBetween)
{
    // At 241 the gap is one pixel and the two texts read as one. The leading space of the second
    // case adds 10 pixels without ink, which is enough, and so is a plain gap of 6 in the third.
    struct Case
    {
        const char* value;
        int x;
        bool fault;
    };
    // "SP Challenges:" ends at 240.
    const Case cases[] = {{"0 / 0", 241, true}, {" 0 / 0", 241, false}, {"0 / 0", 246, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.value) + " at " + std::to_string(c.x));
        Container root(nullptr, true);
        root.SetSize(ScreenWidth(), ScreenHeight());
        Container* layer = Layer(&root);
        Text(layer, "SP Challenges:", 100, 200);
        Text(layer, c.value, c.x, 200);
        const std::string faults = Faults(&root);
        EXPECT_EQ(c.fault, faults.find("runs into") != std::string::npos) << faults;
        Clear();
    }
}

TEST_F(LayoutCheckTest, ATextMustStandOutFromWhatTheFrameShowsUnderIt)
{
    // The last case has the same hue on the same green as the second, but its alpha of 100 marks
    // it as faded, and such a text is not to be reported.
    struct Case
    {
        const char* name;
        VX::RenderColor ink;
        unsigned char ground[3];
        const char* fault; // a part of the fault's line, or null for none
    };
    const VX::RenderColor lightBlue(0, 210, 255, 255);
    const Case cases[] = {
        {"light blue on night", lightBlue, {10, 12, 18}, nullptr},
        {"light blue on bright green", lightBlue, {0, 255, 0}, "stands out from its ground by only"},
        {"green on green", VX::RenderColor(0, 230, 0, 255), {0, 255, 0}, "on its own colour"},
        {"faded on purpose", VX::RenderColor(0, 210, 255, 100), {0, 255, 0}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Container root(nullptr, true);
        root.SetSize(ScreenWidth(), ScreenHeight());
        Text(Layer(&root), "EASY CAMPAIGN", 100, 300, c.ink);
        // Every other column the text's ink, the rest its ground.
        std::vector<unsigned char> rgba(size_t(ScreenWidth()) * size_t(ScreenHeight()) * 4, 255);
        // The buffer starts out as 255, so alpha is already opaque and only the three colours are
        // written. The rows are all alike, so it makes no difference here whether they run from
        // the top or the bottom.
        for (int y = 0; y < ScreenHeight(); ++y)
            for (int x = 0; x < ScreenWidth(); ++x)
            {
                unsigned char* p = &rgba[(size_t(y) * size_t(ScreenWidth()) + size_t(x)) * 4];
                const bool ink = x % 2 == 0;
                p[0] = ink ? c.ink.r : c.ground[0];
                p[1] = ink ? c.ink.g : c.ground[1];
                p[2] = ink ? c.ink.b : c.ground[2];
            }
        // The frame only points into rgba, so the buffer has to live until the check is done.
        TestSupport::Frame frame;
        frame.width = ScreenWidth();
        frame.height = ScreenHeight();
        frame.rgba = rgba.data();
        const std::string faults = TestSupport::DescribeFaults(TestSupport::CheckLayout(&root, frame));
        // Without an expected fault the whole report must be empty. That is stricter than the
        // other tests, which look for one phrase.
        if (c.fault == nullptr)
            EXPECT_EQ("", faults);
        else
            EXPECT_NE(std::string::npos, faults.find(c.fault)) << faults;
        Clear();
    }
}

TEST_F(LayoutCheckTest, APanelsPictureMayNotCoverPartOfAControlBeneathIt)
{
    // A lower depth lies in front. At 95 the picture reaches to x 294 and covers the first 5 of
    // the arrow's 24 columns; at 85 it ends at 284, short of it. At 200 it spans 200 to 399 and y
    // 100 to 199, with the whole arrow inside, which counts as a frame and not as a fault.
    struct Case
    {
        const char* name;
        int panelX;      // the picture is 200 x 100 at (panelX, 100)
        int panelDepth;  // the picture's panel's depth; the arrow's panel is at 0
        bool fault;
    };
    // The arrow is 24 x 60 at (290, 120).
    const Case cases[] = {
        {"over the arrow's left edge", 95, -1, true},
        {"beside the arrow", 85, -1, false},
        {"under the arrow", 95, 1, false},
        {"round the whole arrow, as a frame", 200, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Container root(nullptr, true);
        root.SetSize(ScreenWidth(), ScreenHeight());
        Container* layer = Layer(&root);
        // Arrow and picture sit in separate panels of one layer, so the check has to compare
        // widgets across parents, by the depth of the panels.
        Container* arrows = new Container(layer, true);
        arrows->SetSize(400, 300);
        arrows->SetColor(kClear);
        layer->SetChildPosition(arrows, 0, 0, 0);
        mWidgets.emplace_back(arrows);
        Button* arrow = new Button(arrows);
        arrow->SetSize(24, 60);
        arrow->SetColor(kBlack);
        arrows->SetChildPosition(arrow, 290, 120, 0);
        mWidgets.emplace_back(arrow);
        Container* panel = new Container(layer, true);
        panel->SetSize(200, 100);
        panel->SetColor(kClear);
        layer->SetChildPosition(panel, c.panelX, 100, c.panelDepth);
        mWidgets.emplace_back(panel);
        // The panel itself is clear. It is this child's fill that covers the arrow.
        VX::Widget* picture = new VX::Widget(panel);
        picture->SetSize(200, 100);
        picture->SetColor(kBlack);
        panel->SetChildPosition(picture, 0, 0, 0);
        mWidgets.emplace_back(picture);
        const std::string faults = Faults(&root);
        EXPECT_EQ(c.fault, faults.find("covers part of") != std::string::npos) << faults;
        Clear();
    }
}

TEST_F(LayoutCheckTest, AQuestionsBackdropMustHideTheScreenUnderIt)
{
    // The box counts as a question because it holds the mouse, so the same bright rows are a fault
    // with the capture and none without it. A grey of 22 is too much, 8 is faint enough.
    struct Case
    {
        const char* name;
        unsigned char under; // the grey of every fourth row under the backdrop, the rest black
        bool holdsMouse;
        bool fault;
    };
    const Case cases[] = {
        {"texts under it show through", 22, true, true},
        {"faintly", 8, true, false},
        {"a panel that is not a question", 22, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Container root(nullptr, true);
        root.SetSize(ScreenWidth(), ScreenHeight());
        Container* layer = Layer(&root);
        Text(layer, "SINGLEPLAYER", 120, 140, VX::RenderColor(230, 235, 200, 255));
        Container* box = new Container(layer, true);
        box->SetSize(300, 150);
        box->SetColor(kClear);
        layer->SetChildPosition(box, 100, 100, -5);
        mWidgets.emplace_back(box);
        VX::Widget* backdrop = new VX::Widget(box);
        backdrop->SetSize(300, 150);
        backdrop->SetColor(VX::RenderColor(0, 0, 0, 180));
        // Depth 1 puts the backdrop behind the question's text, which is at 0 in the same box.
        box->SetChildPosition(backdrop, 0, 0, 1);
        mWidgets.emplace_back(backdrop);
        Text(box, "QUIT?", 120, 20, VX::RenderColor(0, 255, 0, 255));
        if (c.holdsMouse)
            layer->SetCapture(box);
        // Starts out black with alpha 0, which is why alpha is set for each pixel below.
        std::vector<unsigned char> rgba(size_t(ScreenWidth()) * size_t(ScreenHeight()) * 4, 0);
        for (int y = 0; y < ScreenHeight(); ++y)
            for (int x = 0; x < ScreenWidth(); ++x)
            {
                // Stored with the bottom row first, so y is turned. Here it matters, since only
                // some rows are lit.
                unsigned char* p = &rgba[(size_t(ScreenHeight() - 1 - y) * size_t(ScreenWidth()) + size_t(x)) * 4];
                // Rows 180, 184 and so on up to 236. They lie within the box, which covers y 100
                // to 249, but below both texts, which end at 155, so what shows is judged on the
                // bare backdrop.
                const bool lit = y >= 180 && y < 240 && y % 4 == 0;
                p[0] = p[1] = p[2] = lit ? c.under : 0;
                p[3] = 255;
            }
        TestSupport::Frame frame;
        frame.width = ScreenWidth();
        frame.height = ScreenHeight();
        frame.rgba = rgba.data();
        const std::string faults = TestSupport::DescribeFaults(TestSupport::CheckLayout(&root, frame));
        EXPECT_EQ(c.fault, faults.find("show through") != std::string::npos) << faults;
        // The capture is given up before Clear destroys the box it points to.
        layer->SetCapture(nullptr);
        Clear();
    }
}

TEST_F(LayoutCheckTest, NothingOfTheScreenMayBeDrawnOverAQuestion)
{
    // The row's text starts at 60, 155 and is 80 pixels wide, so it reaches into the box, which
    // begins at x 100. The question's own text ends at y 135, so the two texts do not touch and
    // the fault must come from the box.
    struct Case
    {
        const char* name;
        int rowDepth; // the row's depth; the question's box is at -5
        bool fault;
    };
    const Case cases[] = {{"the row over the question", -10, true}, {"the row under it", 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Container root(nullptr, true);
        root.SetSize(ScreenWidth(), ScreenHeight());
        Container* layer = Layer(&root);
        Container* row = new Container(layer, true);
        row->SetSize(400, 30);
        row->SetColor(kClear);
        layer->SetChildPosition(row, 50, 150, c.rowDepth);
        mWidgets.emplace_back(row);
        Text(row, "RENDERER", 10, 5);
        Container* box = new Container(layer, true);
        box->SetSize(300, 150);
        box->SetColor(kClear);
        layer->SetChildPosition(box, 100, 100, -5);
        mWidgets.emplace_back(box);
        Text(box, "Keep these settings?", 20, 20);
        layer->SetCapture(box);
        // Checked while the capture is still set, since the capture is what makes the box a
        // question.
        const std::string faults = Faults(&root);
        EXPECT_EQ(c.fault, faults.find("lies over the box that holds the mouse") != std::string::npos) << faults;
        layer->SetCapture(nullptr);
        Clear();
    }
}

// A window whose clear layer fills the screen and holds its mouse (a click
// beside the window closes it) stands over the screen as a question does:
// nothing may be drawn over the window, while what lies under the layer, or
// over it beside the window, is no fault.
TEST_F(LayoutCheckTest, NothingOfTheScreenMayBeDrawnOverAWindowOnAClearLayerThatHoldsTheMouse)
{
    // The window covers y 100 to 249. A row at 150 crosses it, while one at 400 lies over the
    // clear layer but below the window. The layer fills the screen, so judging by its area instead
    // of the window's would wrongly report that last case.
    struct Case
    {
        const char* name;
        int rowDepth; // the row's depth; the window's layer is at -5
        int rowY;
        bool fault;
    };
    const Case cases[] = {{"the row over the window", -10, 150, true},
                          {"the row under it", 0, 150, false},
                          {"the row over the layer beside the window", -10, 400, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Container root(nullptr, true);
        root.SetSize(ScreenWidth(), ScreenHeight());
        Container* layer = Layer(&root);
        Container* row = new Container(layer, true);
        row->SetSize(400, 30);
        row->SetColor(kClear);
        layer->SetChildPosition(row, 50, c.rowY, c.rowDepth);
        mWidgets.emplace_back(row);
        Text(row, "RENDERER", 10, 5);
        Container* clear = Layer(layer);
        // Layer has placed it at depth 0; this moves it in front of the row at 0 but behind one at
        // -10.
        layer->SetChildPosition(clear, 0, 0, -5);
        Container* window = new Container(clear, true);
        window->SetSize(300, 150);
        window->SetColor(kClear);
        clear->SetChildPosition(window, 100, 100, 0);
        mWidgets.emplace_back(window);
        VX::Widget* backdrop = new VX::Widget(window);
        backdrop->SetSize(300, 150);
        backdrop->SetColor(VX::RenderColor(20, 20, 30, 255));
        window->SetChildPosition(backdrop, 0, 0, 0);
        mWidgets.emplace_back(backdrop);
        Text(window, "XP PROGRESS", 20, 20, VX::RenderColor(230, 235, 200, 255));
        // The layer holds the mouse here, not the window, so the check has to find the window
        // inside it.
        layer->SetCapture(clear);
        const std::string faults = Faults(&root);
        EXPECT_EQ(c.fault, faults.find("lies over the box that holds the mouse") != std::string::npos) << faults;
        // The texts are at y 155 or 405 and y 120, 16 pixels high, and never touch, so a row over
        // the window must not be reported as overlapping texts too.
        EXPECT_EQ(std::string::npos, faults.find("overlaps")) << faults;
        layer->SetCapture(nullptr);
        Clear();
    }
}
