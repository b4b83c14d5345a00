#include <gtest/gtest.h>

#include "tests/ui/frontend/UiScreenshotFixture.h"
#include "ui/frontend/MainMenu.h"

namespace
{
class MainMenuScreenshotTest : public UiScreenshot::Fixture
{
protected:
    void SetUp() override
    {
        StartScreen("menushot", UiScreenshot::Clock::NONE);
        if (!StartedScreen())
            return;
        OpenMainMenu();
        if (StartedScreen())
            gMainMenu->Update();
    }
    void TearDown() override { StopScreen(); }
};
} // namespace

// The steady main menu drawn by the OpenGL module, read back from the frame
// and kept as build/main_menu.tga for the README. Needs a display (xvfb-run -a).
TEST_F(MainMenuScreenshotTest, SteadyMenuShowsBackdropAndColumns)
{
    Draw();

    // The backdrop fills the screen: hardly a black pixel in the middle band.
    int lit = 0;
    for (int x = 0; x < mWidth; x += 8)
    {
        const UiScreenshot::Rgb p = At(x, mHeight / 4);
        if (p.r + p.g + p.b > 20)
            ++lit;
    }
    EXPECT_GT(lit, mWidth / 8 / 2);
    // The title of the OPTIONS column sits on its button picture.
    const UiScreenshot::Rgb button = At(mWidth / 2 + 132 + 4, 6 + 4);
    EXPECT_GT(button.r + button.g + button.b, 40);

    EXPECT_TRUE(Save("main_menu.tga"));
}
