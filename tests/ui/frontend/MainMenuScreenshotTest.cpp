#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "game/core/LocaleTable.h"
#include "tests/support/GlScreenshot.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/UILayers.h"

// The steady main menu drawn by the OpenGL module, read back from the frame
// and kept as build/main_menu.tga for the README. Needs a display (xvfb-run -a).
TEST(MainMenuScreenshotTest, SteadyMenuShowsBackdropAndColumns)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::GlScreenshot shot("menushot");
    std::filesystem::create_directory_symlink(std::string(TARNWICK_GAME_DIR) + "/data", "data");
    ASSERT_TRUE(shot.Start());
    VX::TextureManager::Initialize();
    FontManager::SetBasePath("data/fonts/ansi");
    FontManager::SetTextScale(1.0f);
    LocaleTable::Get().SetLanguage("english");
    gFontTable = FontTable::Load("data/user_interface/fonts.ini");
    gRootContainer = new Container(nullptr, true);
    gRootContainer->SetRelativeSize(1.0f, 1.0f);
    UILayers::Create();
    ASSERT_TRUE(MainMenu::Build());
    MainMenu::Show(true);
    MainMenu::SkipOpening();
    gMainMenu->Update();

    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    ASSERT_TRUE(shot.DrawRoot(width, height, pixels.data()));

    // The backdrop fills the screen: hardly a black pixel in the middle band.
    auto at = [&](int x, int y) { return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; };
    int lit = 0;
    for (int x = 0; x < width; x += 8)
    {
        const unsigned char* p = at(x, height / 4);
        if (p[0] + p[1] + p[2] > 20)
            ++lit;
    }
    EXPECT_GT(lit, width / 8 / 2);
    // The title of the OPTIONS column sits on its button picture.
    const unsigned char* button = at(width / 2 + 132 + 4, 6 + 4);
    EXPECT_GT(button[0] + button[1] + button[2], 40);

    EXPECT_TRUE(TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/main_menu.tga", width, height,
                                                    pixels.data()));

    MainMenu::Destroy();
    UILayers::Destroy();
    delete gFontTable;
    gFontTable = nullptr;
    delete gRootContainer;
    gRootContainer = nullptr;
    VX::TextureManager::Deinitialize();
    shot.Finish();
}
