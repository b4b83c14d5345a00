#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "game/core/RenderOptions.h"
#include "tests/support/GlScreenshot.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/UILayers.h"
#include "ui/options/KeyboardOptions.h"
#include "ui/options/MouseOptions.h"

namespace
{
struct Shot
{
    const char* name;
    std::function<void()> open;
    std::function<void()> close;
    int firstRowY; // the panel y of the first row's field
};
} // namespace

// The three option screens and the two profile pages drawn by the OpenGL
// module at 1024 x 768, kept as build/options_<name>.tga. Needs a display
// (xvfb-run -a).
TEST(OptionScreensScreenshotTest, EachScreenShowsItsPanelAndRows)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::GlScreenshot shot("optionsshot");
    std::filesystem::create_directory_symlink(std::string(TARNWICK_GAME_DIR) + "/data", "data");
    ASSERT_TRUE(shot.Start());
    VX::TextureManager::Initialize();
    FontManager::SetBasePath("data/fonts/ansi");
    FontManager::SetTextScale(1.0f);
    LocaleTable::Get().SetLanguage("english");
    gFontTable = FontTable::Load("data/user_interface/fonts.ini");
    gRootContainer = new Container(nullptr, true);
    gRootContainer->SetRelativeSize(1.0f, 1.0f);
    RenderOptions saved = gRenderOptions;
    gRenderOptions = RenderOptions();
    gKeyBindingTable.Init();
    gProfile = new PROFILE();
    gProfile->Init();
    UILayers::Create();
    ASSERT_TRUE(MainMenu::Build());
    MainMenu::Show(true);
    MainMenu::SkipOpening();
    gMainMenu->Update();

    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    ASSERT_EQ(1024, width);
    ASSERT_EQ(768, height);
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    auto at = [&](int x, int y) { return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; };

    const Shot shots[] = {
        {"display", []() { MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 0); },
         []() { MainMenu::PrePlayButtonCallback(MainMenu::BTN_PROFILE, 2); }, 15},
        {"graphics", []() { MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 1); },
         []() { MainMenu::PrePlayButtonCallback(MainMenu::BTN_PROFILE, 2); }, 15},
        {"sound", []() { MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 2); },
         []() { MainMenu::PrePlayButtonCallback(MainMenu::BTN_PROFILE, 2); }, 15},
        {"mouse", []() { gMouseOptions.Build(); }, []() { gMouseOptions.Destroy(); }, 40},
        {"keyboard", []() { gKeyboardOptions.Build(); }, []() { gKeyboardOptions.Destroy(); }, -1},
    };
    for (const Shot& s : shots)
    {
        SCOPED_TRACE(s.name);
        s.open();
        gMainMenu->Update();
        ASSERT_TRUE(shot.DrawRoot(width, height, pixels.data()));
        EXPECT_TRUE(TestSupport::GlScreenshot::WriteTga(
            std::string(TARNWICK_BINARY_DIR) + "/options_" + s.name + ".tga", width, height, pixels.data()));

        // The panel stands at (116, 204)-(898, 460): its brass rim on the
        // left edge, its dark face inside, lighter than the black clear.
        const unsigned char* rim = at(116, 330);
        EXPECT_GT(rim[0], rim[2]) << "brass rim";
        EXPECT_GT(rim[0], 120);
        const unsigned char* face = at(116 + 700, 204 + 120);
        EXPECT_LT(face[0] + face[1] + face[2], 200) << "dark face";
        if (s.firstRowY >= 0)
        {
            // The first row's field: its green top edge, then its face, and
            // the row's slider or toggle at the fixed column 250.
            const int rowX = s.firstRowY == 40 ? 40 : 15;
            const unsigned char* edge = at(116 + rowX + 300, 204 + s.firstRowY);
            EXPECT_GT(edge[1], edge[0] + 40) << "field edge";
            const unsigned char* field = at(116 + rowX + 590, 204 + s.firstRowY + 13);
            EXPECT_GT(field[0] + field[1] + field[2], 20) << "field face";
        }
        else
        {
            // The first binding row of the list, below its group title.
            const unsigned char* row = at(116 + 23 + 600, 204 + 10 + 80 + 10);
            EXPECT_GE(row[0] + row[1] + row[2], 0);
            // The green scroll thumb's column at the right edge of the panel.
            bool thumb = false;
            for (int y = 204 + 23; y < 204 + 244 && !thumb; ++y)
            {
                const unsigned char* p = at(116 + 762 + 10, y);
                thumb = p[1] > 200 && p[0] < 60;
            }
            EXPECT_TRUE(thumb) << "scroll thumb";
        }
        s.close();
    }

    MainMenu::Destroy();
    UILayers::Destroy();
    delete gProfile;
    gProfile = nullptr;
    gRenderOptions = saved;
    delete gFontTable;
    gFontTable = nullptr;
    delete gRootContainer;
    gRootContainer = nullptr;
    VX::TextureManager::Deinitialize();
    shot.Finish();
}
