#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
        while (!mWidgets.empty())
            mWidgets.pop_back();
    }
    Container* Layer(Container* parent)
    {
        Container* layer = new Container(parent, true);
        layer->SetRelativeSize(1.0f, 1.0f);
        layer->SetColor(kClear);
        parent->SetChildPosition(layer, 0, 0, 0);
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
    static std::string Faults(Container* root) { return TestSupport::DescribeFaults(TestSupport::CheckLayout(root)); }

    std::vector<std::unique_ptr<VX::Widget>> mWidgets;
};
} // namespace

TEST_F(LayoutCheckTest, TextsOfLayersAndNoticesShownTogetherMayNotLieOverEachOther)
{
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
        Clear();
    }
}

TEST_F(LayoutCheckTest, TwoTextsOnOneLineNeedASpaceBetween)
{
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
        for (int y = 0; y < ScreenHeight(); ++y)
            for (int x = 0; x < ScreenWidth(); ++x)
            {
                unsigned char* p = &rgba[(size_t(y) * size_t(ScreenWidth()) + size_t(x)) * 4];
                const bool ink = x % 2 == 0;
                p[0] = ink ? c.ink.r : c.ground[0];
                p[1] = ink ? c.ink.g : c.ground[1];
                p[2] = ink ? c.ink.b : c.ground[2];
            }
        TestSupport::Frame frame;
        frame.width = ScreenWidth();
        frame.height = ScreenHeight();
        frame.rgba = rgba.data();
        const std::string faults = TestSupport::DescribeFaults(TestSupport::CheckLayout(&root, frame));
        if (c.fault == nullptr)
            EXPECT_EQ("", faults);
        else
            EXPECT_NE(std::string::npos, faults.find(c.fault)) << faults;
        Clear();
    }
}
