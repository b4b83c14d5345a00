#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/core/KeyBindingTable.h"
#include "game/core/RenderOptions.h"
#include "tests/ui/frontend/UiScreenshotFixture.h"
#include "ui/frontend/MainMenu.h"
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

class OptionScreensScreenshotTest : public UiScreenshot::Fixture
{
protected:
    void SetUp() override
    {
        StartScreen("optionsshot", UiScreenshot::Clock::NONE);
        if (!StartedScreen())
            return;
        mSavedOptions = gRenderOptions;
        gRenderOptions = RenderOptions();
        gKeyBindingTable.Init();
        StartProfile();
        OpenMainMenu();
        if (StartedScreen())
            gMainMenu->Update();
    }
    void TearDown() override
    {
        if (mStarted)
        {
            CloseMainMenu();
            gRenderOptions = mSavedOptions;
        }
        StopScreen();
    }

    RenderOptions mSavedOptions;
};
} // namespace

// The three option screens and the two profile pages drawn by the OpenGL
// module at 1024 x 768, kept as build/options_<name>.tga. Needs a display
// (xvfb-run -a).
TEST_F(OptionScreensScreenshotTest, EachScreenShowsItsPanelAndRows)
{
    ASSERT_EQ(1024, mWidth);
    ASSERT_EQ(768, mHeight);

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
        Draw();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(Save(std::string("options_") + s.name + ".tga"));

        // The panel stands at (116, 204)-(898, 460): its brass rim on the
        // left edge, its dark face inside, lighter than the black clear.
        const UiScreenshot::Rgb rim = At(116, 330);
        EXPECT_GT(rim.r, rim.b) << "brass rim";
        EXPECT_GT(rim.r, 120);
        const UiScreenshot::Rgb face = At(116 + 700, 204 + 120);
        EXPECT_LT(face.r + face.g + face.b, 200) << "dark face";
        if (s.firstRowY >= 0)
        {
            // The first row's field: its green top edge, then its face, and
            // the row's slider or toggle at the fixed column 250.
            const int rowX = s.firstRowY == 40 ? 40 : 15;
            const UiScreenshot::Rgb edge = At(116 + rowX + 300, 204 + s.firstRowY);
            EXPECT_GT(edge.g, edge.r + 40) << "field edge";
            const UiScreenshot::Rgb field = At(116 + rowX + 590, 204 + s.firstRowY + 13);
            EXPECT_GT(field.r + field.g + field.b, 20) << "field face";
        }
        else
        {
            // The first binding row of the list, below its group title: the
            // action's name in the list's cyan, its key in green beside it,
            // and nothing drawn past the key column.
            const int rowTop = 204 + 92;
            const int rowBottom = rowTop + 22;
            EXPECT_GT(CountNear(156, rowTop, 496, rowBottom, {0, 210, 255}, 60), 300) << "action name";
            EXPECT_GT(CountNear(500, rowTop, 640, rowBottom, {0, 255, 0}, 60), 100) << "key name";
            EXPECT_EQ(0, CountNear(640, rowTop, 880, rowBottom, {0, 255, 0}, 60)) << "past the key column";
            // The green scroll thumb's column at the right edge of the panel.
            bool thumb = false;
            for (int y = 204 + 23; y < 204 + 244 && !thumb; ++y)
            {
                const UiScreenshot::Rgb p = At(116 + 762 + 10, y);
                thumb = p.g > 200 && p.r < 60;
            }
            EXPECT_TRUE(thumb) << "scroll thumb";
        }
        s.close();
    }
}
