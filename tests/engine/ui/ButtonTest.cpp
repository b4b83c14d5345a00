/*
 * Exercises labels and buttons built straight under the global root container, with mouse events
 * fed to that root or to the widget itself. Results are read back three ways: from getters such as
 * GetSize, from strings or counters that captureless callbacks reach through a void pointer, and
 * from the draw calls kept by the null renderer's recording. The recording accumulates, so a test
 * clears it just before the draw it wants to inspect.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/engine/ui/UiTestFixture.h"

namespace
{

class LabelButtonTest : public UiTest::UiFixture
{
};

// x of the first glyph quad drawn, in pixels.
int FirstGlyphX(const RendererNullRecording& recording, int screenWidth)
{
    // Recorded positions are in clip space, -1 to 1 across the screen, so x = -0.7 on an 800 pixel
    // screen gives 0.3 * 800 / 2 = 120. Adding 0.5 before the cast rounds to the nearest pixel.
    // Only the last draw counts, and -1 means nothing was drawn.
    std::vector<const RendererNullCall*> draws = recording.Find("DrawTriangles");
    if (draws.empty() || draws.back()->mPositions.empty())
        return -1;
    return int((draws.back()->mPositions[0].x + 1.0f) * float(screenWidth) / 2.0f + 0.5f);
}

TEST_F(LabelButtonTest, LabelSizesItselfToItsText)
{
    Label label(gRootContainer);
    label.SetText("abc");
    int w = 0, h = 0;
    label.GetSize(&w, &h);
    EXPECT_EQ(w, 10); // no font yet
    EXPECT_EQ(h, 10);

    label.SetFont("Test", 16, 0, VX::RenderColor(0, 0, 0, 255));
    ASSERT_NE(label.GetFont(), nullptr);
    label.GetSize(&w, &h);
    EXPECT_EQ(w, 10); // the size waits for the next text
    // The same string again must still be measured afresh: three glyphs of 10 pixels give 30, and
    // the height follows the font size.
    label.SetText("abc");
    label.GetSize(&w, &h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 16);
    label.SetText("");
    label.GetSize(&w, &h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 10);

    // A font that cannot be had keeps the one there is.
    Font* before = label.GetFont();
    label.SetFont("Missing", 16, 0, VX::RenderColor(0, 0, 0, 255));
    EXPECT_EQ(label.GetFont(), before);
}

TEST_F(LabelButtonTest, CentredLabelStartsItsTextHalfTheSpareWidthIn)
{
    Label label(gRootContainer);
    label.SetFont("Test", 16, 0, VX::RenderColor(0, 0, 0, 255));
    label.SetText("abcdef"); // 60 pixels
    // The spare width is 101 - 60 = 41, and half of it rounds down to 20, so a label drawn at 100
    // starts its text at 120.
    label.SetSize(101, 40);
    Recording()->Clear();
    label.Draw(100, 0);
    EXPECT_EQ(FirstGlyphX(*Recording(), ScreenWidth()), 120);

    label.SetAlignment(0);
    Recording()->Clear();
    label.Draw(100, 0);
    EXPECT_EQ(FirstGlyphX(*Recording(), ScreenWidth()), 100);
}

TEST_F(LabelButtonTest, TruncateToWidthShortensFromTheFullText)
{
    Label label(gRootContainer);
    label.SetFont("Test", 16, 0, VX::RenderColor(0, 0, 0, 255));
    label.SetText("abcdefgh"); // 80 pixels
    // The suffix is not counted in the limit: five glyphs fill the 50 pixels and the dots come on
    // top, making 80.
    label.TruncateToWidth(50, "...");
    EXPECT_EQ(label.GetText(), "abcde...");
    label.TruncateToWidth(100, "...");
    EXPECT_EQ(label.GetText(), "abcde..."); // already narrower than 100
    // The letters f and g are gone from the shown text, so getting them back proves the cut starts
    // from the full string.
    label.TruncateToWidth(70, "..");
    EXPECT_EQ(label.GetText(), "abcdefg..");

    Label narrow(gRootContainer);
    narrow.SetFont("Test", 16, 0, VX::RenderColor(0, 0, 0, 255));
    narrow.SetText("abcd"); // 40 pixels
    narrow.TruncateToWidth(50, "...");
    EXPECT_EQ(narrow.GetText(), "abcd");
}

TEST_F(LabelButtonTest, ButtonPressesAndClicksOnlyWhileEnabled)
{
    Button button(gRootContainer);
    button.SetSize(50, 20);
    std::vector<std::string> log;
    button.SetPressCallback([](Button*, void* l) { static_cast<std::vector<std::string>*>(l)->push_back("press"); },
                            &log);
    button.SetCallback([](Button*, void* l) { static_cast<std::vector<std::string>*>(l)->push_back("click"); }, &log);
    gRootContainer->SetChildPosition(&button, 100, 100, 0);

    gRootContainer->OnMouseDown(1, 110, 110);
    gRootContainer->OnMouseUp(1, 110, 110);
    EXPECT_EQ(log, (std::vector<std::string>{"press", "click"}));

    // The click fires on the release alone.
    log.clear();
    gRootContainer->OnMouseDown(0, 10, 10);
    gRootContainer->OnMouseUp(0, 120, 105);
    EXPECT_EQ(log, (std::vector<std::string>{"click"}));

    log.clear();
    button.Disable();
    EXPECT_FALSE(button.HitTest(10, 10));
    // Calling the button directly bypasses the container's hit test, so the button's own handlers
    // have to ignore the events.
    button.OnMouseDown(0, 10, 10);
    button.OnMouseUp(0, 10, 10);
    EXPECT_TRUE(log.empty());
}

TEST_F(LabelButtonTest, HitMaskBitsAreReadMostSignificantFirst)
{
    // 10 x 3 texels in 4 bytes; texel (2, 1) is bit 12: byte 1, mask 0x08.
    std::vector<uint32_t> pixels(10 * 3, 0xFFFFFFFFu);
    VX::Texture* tex = VX::gTextureManager->CreateTexture(pixels.data(), VX::TDF_ARGB, 10, 3, "mask10x3");
    ASSERT_NE(tex, nullptr);
    // Rows follow each other without padding: bit 1 * 10 + 2 = 12, and 0x80 shifted right by 12 %
    // 8 = 4 is 0x08.
    const unsigned char bits[4] = {0x00, 0x08, 0x00, 0x00};
    Button button(gRootContainer);
    button.SetSize(10, 3);
    button.SetTexture(tex);
    button.SetHitMask(bits, 10, 3);
    ASSERT_TRUE(button.HasHitMask());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(button.HitTest(x, y), x == 2 && y == 1) << x << "," << y;

    // A press on a clear texel goes to whatever lies behind.
    Button behind(gRootContainer);
    behind.SetSize(100, 100);
    gRootContainer->SetChildPosition(&behind, 0, 0, 10);
    int behindPresses = 0;
    behind.SetPressCallback([](Button*, void* n) { ++*static_cast<int*>(n); }, &behindPresses);
    gRootContainer->OnMouseDown(0, 0, 0);
    EXPECT_EQ(behindPresses, 1);

    // A mask smaller than the texture never reads past its end.
    const unsigned char small[1] = {0xFF};
    button.SetHitMask(small, 2, 2);
    EXPECT_TRUE(button.HitTest(1, 1));
    EXPECT_FALSE(button.HitTest(9, 2));
    // Each axis is checked against the mask: x = 2 taken as a plain bit index would land on a set
    // bit of the byte.
    EXPECT_FALSE(button.HitTest(2, 0));

    button.SetHitMask(nullptr, 0, 0);
    EXPECT_FALSE(button.HasHitMask());
    EXPECT_TRUE(button.HitTest(9, 2));
    VX::gTextureManager->DestroyTexture(tex);
}

TEST_F(LabelButtonTest, LoadHitMaskOfAMissingImageLeavesNoMask)
{
    Button button(gRootContainer);
    button.SetSize(10, 10);
    button.LoadHitMask("data/none/missing.png", 0);
    EXPECT_FALSE(button.HasHitMask());
    EXPECT_TRUE(button.HitTest(5, 5));
}

} // namespace
