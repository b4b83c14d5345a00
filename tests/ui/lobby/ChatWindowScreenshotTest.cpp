#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Network.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "tests/support/GlScreenshot.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/UILayers.h"
#include "ui/lobby/ChatWindow.h"
#include "ui/lobby/GameSpyChat.h"

// The online chat window drawn by the OpenGL module at 1024 x 768 over the
// shipped pictures and read back from the frame. Needs a display (xvfb-run -a).
namespace
{
struct Rgb
{
    int r, g, b;
};

class ChatWindowScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
        mShot.reset(new TestSupport::GlScreenshot("chatshot"));
        std::filesystem::create_directory_symlink(std::string(TARNWICK_GAME_DIR) + "/data", "data");
        ASSERT_TRUE(mShot->Start());
        VX::TextureManager::Initialize();
        FontManager::SetBasePath("data/fonts/ansi");
        FontManager::SetTextScale(1.0f);
        LocaleTable::Get().SetLanguage("english");
        gFontTable = FontTable::Load("data/user_interface/fonts.ini");
        gRootContainer = new Container(nullptr, true);
        gRootContainer->SetRelativeSize(1.0f, 1.0f);
        mProfile.reset(new PROFILE());
        mProfile->Init();
        gProfile = mProfile.get();
        ASSERT_TRUE(VX::Network::Initialize());
        UILayers::Create();
        ASSERT_TRUE(MainMenu::Build());
        MainMenu::Show(true);
        MainMenu::SkipOpening();
        gRenderer->GetScreenSize(&mWidth, &mHeight);
        ASSERT_EQ(1024, mWidth);
        ASSERT_EQ(768, mHeight);
        mStarted = true;
    }
    void TearDown() override
    {
        if (!mStarted)
        {
            if (mShot)
                mShot->Finish();
            return;
        }
        gGameSpyChat.Disconnect();
        MainMenu::Destroy();
        UILayers::Destroy();
        VX::Network::Deinitialize();
        gProfile = nullptr;
        mProfile->Close();
        mProfile.reset();
        delete gFontTable;
        gFontTable = nullptr;
        delete gRootContainer;
        gRootContainer = nullptr;
        VX::TextureManager::Deinitialize();
        mShot->Finish();
    }
    void Draw()
    {
        mPixels.assign(size_t(mWidth) * size_t(mHeight) * 4, 0);
        ASSERT_TRUE(mShot->DrawRoot(mWidth, mHeight, mPixels.data()));
    }
    Rgb At(int x, int y) const
    {
        const unsigned char* p = &mPixels[(size_t(mHeight - 1 - y) * size_t(mWidth) + size_t(x)) * 4];
        return Rgb{p[0], p[1], p[2]};
    }
    static int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
    // Pixels of the rectangle close to the colour.
    int Count(int x0, int y0, int x1, int y1, Rgb colour) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Distance(At(x, y), colour) < 90 ? 1 : 0;
        return n;
    }

    std::unique_ptr<TestSupport::GlScreenshot> mShot;
    std::unique_ptr<PROFILE> mProfile;
    std::vector<unsigned char> mPixels;
    int mWidth = 0;
    int mHeight = 0;
    bool mStarted = false;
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
