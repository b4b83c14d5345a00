#include <gtest/gtest.h>

#include <string>

#include "engine/render/RenderColor.h"
#include "engine/ui/Container.h"
#include "tests/ui/frontend/UiScreenshotFixture.h"
#include "ui/frontend/MainMenu.h"
#include "ui/lobby/ChatWindow.h"
#include "ui/lobby/GameSpyChat.h"

// The online chat window drawn by the OpenGL module at 1024 x 768 over the
// shipped pictures and read back from the frame. Needs a display (xvfb-run -a).
namespace
{
using UiScreenshot::Rgb;

class ChatWindowScreenshotTest : public UiScreenshot::Fixture
{
protected:
    void SetUp() override
    {
        StartScreen("chatshot", UiScreenshot::Clock::NONE);
        if (!StartedScreen())
            return;
        StartProfile();
        StartNetwork();
        OpenMainMenu();
        ASSERT_EQ(1024, mWidth);
        ASSERT_EQ(768, mHeight);
    }
    void TearDown() override
    {
        if (mStarted)
            gGameSpyChat.Disconnect();
        StopScreen();
    }
    // Pixels of the rectangle closer than 90 to the colour.
    int Count(int x0, int y0, int x1, int y1, Rgb colour) const { return CountNear(x0, y0, x1, y1, colour, 89); }
};
} // namespace

TEST_F(ChatWindowScreenshotTest, ShowsItsLinesAndNicksInThePanelAtTheContentAreasPlace)
{
    MainMenu::OnGlobalChatClicked(gMainMenu->GetGlobalChatButton(), nullptr);
    ChatWindow* window = gMainMenu->GetChatWindow();
    ASSERT_TRUE(window->IsVisible());
    window->ClearText();
    const VX::RenderColor cream(230, 235, 200, 255);
    const VX::RenderColor orange(255, 150, 0, 255);
    window->AddLine("", "Now talking in Beginners", orange);
    window->AddLine("Vito", "Anyone up for a game in Little Italy tonight", cream);
    window->AddLine("Carla", "Count me in", cream);
    window->AddNick("Carla", cream);
    window->AddNick("Vito", cream);
    int x = 0, y = 0;
    window->GetPanel()->GetAbsolutePosition(&x, &y);
    EXPECT_EQ(112, x);
    EXPECT_EQ(84, y);
    Draw();

    // The text field's picture from (128, 203): its blue rim, dark inside,
    // and the chat strip's darker blue beside it.
    const Rgb rim{0, 120, 170};
    EXPECT_LT(Distance(At(128, 400), rim), 60);
    EXPECT_LT(Distance(At(400, 203), rim), 60);
    EXPECT_GT(Distance(At(126, 400), rim), 60);
    EXPECT_GT(Distance(At(400, 201), rim), 60);
    const Rgb inside = At(400, 450);
    EXPECT_LT(inside.r + inside.g + inside.b, 150);
    // The nick field at (766, 203) and the input field at (128, 591).
    EXPECT_LT(Distance(At(766, 400), rim), 60);
    EXPECT_LT(Distance(At(400, 591), Rgb{0, 200, 0}), 60);

    // The lines from (141, 219), sixteen pixels a row: the orange notice in
    // the text column of the first row, the cream name and text in the next
    // two, nothing below them.
    const Rgb orangeRgb{255, 150, 0};
    const Rgb creamRgb{230, 235, 200};
    EXPECT_GT(Count(250, 219, 600, 235, orangeRgb), 20);
    EXPECT_GT(Count(141, 235, 240, 251, creamRgb), 10) << "Vito";
    EXPECT_GT(Count(250, 235, 700, 251, creamRgb), 20);
    EXPECT_GT(Count(141, 251, 240, 267, creamRgb), 10) << "Carla";
    EXPECT_EQ(0, Count(141, 300, 700, 480, creamRgb));
    // The nicks from (779, 219), one a row.
    EXPECT_GT(Count(779, 219, 861, 235, creamRgb), 10);
    EXPECT_GT(Count(779, 235, 861, 251, creamRgb), 10);
    EXPECT_EQ(0, Count(779, 260, 861, 480, creamRgb));
}
