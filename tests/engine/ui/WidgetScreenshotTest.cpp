/*
 * Draws a real window once with the OpenGL module and checks pixels of the result, which a
 * recording of draw calls cannot show. The widgets are built in an inner block, one frame is drawn
 * through gRootContainer and copied to pixels, and the block ends before the root container and
 * the textures go. The checks afterwards work on that copy alone, at positions computed from the
 * layout numbers.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/Slider.h"
#include "engine/ui/WindowFrame.h"
#include "tests/support/GlScreenshot.h"

namespace
{

// A framed window holding a button, a list and a slider, drawn by the OpenGL
// module through the root container and read back from the frame buffer.
// Needs a display (xvfb-run -a); skipped without one.
TEST(WidgetScreenshotTest, FramedWindowWithButtonListAndSliderShowsEveryPart)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::GlScreenshot shot("widgetshot");
    std::filesystem::create_directories("data");
    // The link lets the relative path data/user_interface lead to the game's images; the fonts are
    // reached by an absolute path instead.
    std::filesystem::create_directory_symlink(std::string(TARNWICK_GAME_DIR) + "/data/user_interface",
                                              "data/user_interface");
    ASSERT_TRUE(shot.Start());
    VX::TextureManager::Initialize();
    FontManager::SetBasePath(std::string(TARNWICK_GAME_DIR) + "/data/fonts/ansi");
    FontManager::SetTextScale(1.0f);

    gRootContainer = new Container(nullptr, true);
    gRootContainer->SetRelativeSize(1.0f, 1.0f);
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    int rowHeight = 0;
    {
        // The block destroys the widgets in reverse order, the frame first, while gRootContainer
        // still exists.
        Container panel(gRootContainer, false);
        VX::Widget background(&panel);
        background.SetSize(296, 196);
        background.SetColor(VX::RenderColor(40, 40, 60, 255));
        // A larger z is drawn earlier, so at 100 the background lies behind its siblings at 0. Its
        // 296 x 196 is the frame's 300 x 200 less 2 pixels at each side.
        panel.SetChildPosition(&background, 0, 0, 100);
        Button button(&panel);
        button.SetSize(80, 24);
        button.SetColor(VX::RenderColor(200, 40, 40, 255));
        panel.SetChildPosition(&button, 20, 20, 0);
        ListBox list(&panel);
        list.SetSize(120, 0);
        list.SetFont("Impact", 20, 0, VX::RenderColor(0, 0, 0, 255));
        ASSERT_NE(list.GetFont(), nullptr);
        list.SetColor(VX::RenderColor(0, 0, 0, 0));
        list.AddItem("Warehouse", 1);
        list.AddItem("Casino", 2);
        list.AddItem("Docks", 3);
        list.SelectIndex(1);
        // Kept outside the block, because the list is gone when the text pixels are counted.
        rowHeight = list.GetRowHeight();
        panel.SetChildPosition(&list, 20, 60, 0);
        Slider slider(&panel);
        slider.Setup(150, 16, 16, 5, false);
        slider.SetTrackColor(VX::RenderColor(90, 90, 90, 255));
        panel.SetChildPosition(&slider, 120, 160, 0);
        WindowFrame frame(0, &panel, gRootContainer);
        frame.SetColor(VX::RenderColor(0, 0, 0, 0));
        frame.SetSize(300, 200);
        frame.MoveTo(50, 50);

        gRenderer->GetScreenSize(&width, &height);
        // The frame reaches to (350, 250), and the sampled points must lie inside the buffer.
        ASSERT_GT(width, 400);
        ASSERT_GT(height, 300);
        ASSERT_TRUE(gRenderer->BeginFrame());
        gRenderer->Clear(3, VX::RenderColor(0, 0, 0, 0));
        Renderer::SetDefaultStates(gRenderer);
        gRenderer->SetRenderState(0, 0);
        VX::Matrix identity;
        gRenderer->SetMatrix(&identity, Renderer::MATRIX_PROJECTION);
        gRenderer->SetMatrix(&identity, Renderer::MATRIX_WORLD);
        gRootContainer->Draw(0, 0);
        pixels.resize(size_t(width) * size_t(height) * 4);
        shot.ReadPixels(width, height, pixels.data());
        gRenderer->EndFrame();
    }
    delete gRootContainer;
    gRootContainer = nullptr;

    // Rows are stored from the bottom up, so y is turned over: with a height of 600, y = 20 is row
    // 579.
    auto at = [&](int x, int y) { return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; };
    auto near = [](const unsigned char* p, int r, int g, int b) {
        return std::abs(p[0] - r) < 24 && std::abs(p[1] - g) < 24 && std::abs(p[2] - b) < 24;
    };
    // The frame is at (50, 50), 300 x 200; its content starts at (52, 52).
    EXPECT_TRUE(near(at(20, 20), 0, 0, 0));
    // This point and the next lie within the 8-pixel border: x 55 in 50 to 57, y 244 in 242 to
    // 249.
    EXPECT_TRUE(near(at(55, 150), 182, 146, 74)) << "brass line of the left edge";
    EXPECT_TRUE(near(at(200, 244), 182, 146, 74)) << "brass line of the bottom edge";
    EXPECT_TRUE(near(at(52 + 60, 52 + 32), 200, 40, 40)) << "button";
    EXPECT_TRUE(near(at(52 + 120 + 8, 52 + 160 + 8), 0, 255, 0)) << "slider thumb at step 0";
    EXPECT_TRUE(near(at(52 + 120 + 100, 52 + 160 + 8), 90, 90, 90)) << "slider track";
    EXPECT_TRUE(near(at(52 + 250, 52 + 100), 40, 40, 60)) << "window background";
    int textPixels = 0;
    // Light pixels are counted over the three rows. The background (40, 40, 60) stays under both
    // limits, so what counts is drawn by the list.
    for (int y = 52 + 60; y < 52 + 60 + 3 * rowHeight; ++y)
        for (int x = 52 + 20; x < 52 + 140; ++x)
            if (at(x, y)[0] > 100 && at(x, y)[2] > 100)
                ++textPixels;
    EXPECT_GT(textPixels, 50) << "list rows";

    VX::TextureManager::Deinitialize();
    // The base path outlives this test, so a relative one is set for the tests that follow.
    FontManager::SetBasePath("data/fonts/ansi");
    shot.Finish();
}

} // namespace
