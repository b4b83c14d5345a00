// The four hall-of-fame pages drawn by the OpenGL module at 1024 x 768 over
// one ranking list, kept as build/hall_of_fame_<page>.tga. Needs a display
// (xvfb-run -a).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/TempFolder.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/HallOfFameMenu.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/ProfileMenu.h"
#include "ui/frontend/UILayers.h"

namespace
{
double sNow = 0.0;
double Clock()
{
    return sNow;
}

HallOfFameRow Row(int rank, const char* name, int value, int games)
{
    HallOfFameRow row;
    row.rank = rank;
    row.name = name;
    row.value = value;
    row.gamesPlayed = games;
    return row;
}

class HallOfFameScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
        mShot.reset(new TestSupport::GlScreenshot("halloffameshot"));
        std::filesystem::create_directory_symlink(std::string(TARNWICK_GAME_DIR) + "/data", "data");
        ASSERT_TRUE(mShot->Start());
        mOwnTimer = VX::gTimer == nullptr;
        if (mOwnTimer)
            VX::Timer::Initialize();
        sNow = 50.0;
        VX::Timer::SetClockSource(&Clock);
        VX::TextureManager::Initialize();
        FontManager::SetBasePath("data/fonts/ansi");
        FontManager::SetTextScale(1.0f);
        LocaleTable::Get().SetLanguage("english");
        gFontTable = FontTable::Load("data/user_interface/fonts.ini");
        gRootContainer = new Container(nullptr, true);
        gRootContainer->SetRelativeSize(1.0f, 1.0f);
        UILayers::Create();

        const std::string path = PROFILE::GetProfileFileName(21);
        TestSupport::WriteFile(path, "[Profile]\nName=Salvatore\nTimestamp=1\n");
        VX::IniFile::Sign(path);
        TestSupport::WriteFile("config/user.ini", "[Player]\nIdent=21\n");
        gKeyBindingTable.Init();
        mProfile.reset(new PROFILE());
        mProfile->Init();
        gProfile = mProfile.get();

        ASSERT_TRUE(MainMenu::Build());
        MainMenu::Show(true);
        MainMenu::SkipOpening();
        // The opening's end shows the profile menu; the hall of fame stands alone here.
        if (ProfileMenu* profiles = gMainMenu->GetProfileMenu())
            profiles->Destroy();
        gMainMenu->Update();
        gRenderer->GetScreenSize(&mWidth, &mHeight);

        gHallOfFameMenu = new HallOfFameMenu();
        gHallOfFameMenu->Init(1, HallOfFameMenu::PAGE_COMBAT);
        gHallOfFameMenu->SetResults({
            HallOfFameCategory{8, {Row(1, "Rival", 9, 4), Row(2, "Salvatore", 3, 2)}},
            HallOfFameCategory{12, {Row(1, "Salvatore", 4, -1)}},
            HallOfFameCategory{24, {Row(1, "Salvatore", 5000, 3), Row(2, "Rival", 70, 1)}},
            HallOfFameCategory{28, {Row(1, "Salvatore", 12, -1)}},
            HallOfFameCategory{40, {Row(1, "Rival", 2, -1)}},
        });
    }
    void TearDown() override
    {
        if (!mShot)
            return;
        delete gHallOfFameMenu;
        gHallOfFameMenu = nullptr;
        MainMenu::Destroy();
        UILayers::Destroy();
        delete gFontTable;
        gFontTable = nullptr;
        delete gRootContainer;
        gRootContainer = nullptr;
        gProfile = nullptr;
        mProfile.reset();
        VX::TextureManager::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
        if (mOwnTimer)
            VX::Timer::Deinitialize();
        mShot->Finish();
    }

    void Draw(const char* name)
    {
        mPixels.assign(size_t(mWidth) * size_t(mHeight) * 4, 0);
        ASSERT_TRUE(mShot->DrawRoot(mWidth, mHeight, mPixels.data()));
        TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/hall_of_fame_" + name + ".tga",
                                            mWidth, mHeight, mPixels.data());
    }
    const unsigned char* At(int x, int y) const
    {
        return &mPixels[(size_t(mHeight - 1 - y) * size_t(mWidth) + size_t(x)) * 4];
    }
    bool Near(int x, int y, int r, int g, int b, int tolerance = 30) const
    {
        const unsigned char* p = At(x, y);
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
    }
    // Pixels of the rectangle near the colour.
    int Count(int x0, int y0, int x1, int y1, int r, int g, int b) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Near(x, y, r, g, b, 25))
                    ++count;
        return count;
    }
    int Cream(int x0, int y0, int x1, int y1) const { return Count(x0, y0, x1, y1, 230, 235, 200); }
    int Blue(int x0, int y0, int x1, int y1) const { return Count(x0, y0, x1, y1, 0, 210, 255); }
    // The blue rim of a box whose top-left corner is at (x, y) on the screen,
    // along its left edge, and not one pixel left of it.
    void ExpectBoxAt(int x, int y, int height) const
    {
        int rim = 0, outside = 0;
        for (int dy = 10; dy < height - 10; dy += 10)
        {
            rim += Near(x, y + dy, 0, 120, 170) ? 1 : 0;
            outside += Near(x - 1, y + dy, 0, 120, 170) ? 1 : 0;
        }
        const int samples = (height - 20 + 9) / 10;
        EXPECT_GE(rim, samples - 1) << "rim at " << x << ", " << y;
        EXPECT_LE(outside, 1) << "left of " << x << ", " << y;
    }

    std::unique_ptr<TestSupport::GlScreenshot> mShot;
    std::unique_ptr<PROFILE> mProfile;
    std::vector<unsigned char> mPixels;
    int mWidth = 0;
    int mHeight = 0;
    bool mOwnTimer = false;
};
} // namespace

// The content area stands at (112, 84): the boxes at (16, 119) and (-385, 119)
// of the page are at (128, 203) and (527, 203) on the screen.
TEST_F(HallOfFameScreenshotTest, EveryPageDrawsItsBoxesAndTheLocalPlayersRowInCream)
{
    ASSERT_EQ(1024, mWidth);
    ASSERT_EQ(768, mHeight);

    // COMBAT: the rival first, the local player's row below it in cream.
    Draw("combat");
    ExpectBoxAt(128, 203, 128);
    ExpectBoxAt(527, 203, 128);
    ExpectBoxAt(128, 342, 128);
    EXPECT_GT(Cream(203, 259, 320, 279), 15) << "Salvatore's row";
    EXPECT_EQ(0, Cream(203, 239, 320, 259)) << "the rival's row";
    EXPECT_GT(Blue(203, 239, 320, 259), 15);

    gHallOfFameMenu->ShowPage(HallOfFameMenu::PAGE_BUSINESS);
    Draw("business");
    ExpectBoxAt(128, 203, 128);
    ExpectBoxAt(527, 342, 128);
    EXPECT_GT(Cream(203, 239, 320, 259), 15) << "Salvatore's cash row first";
    EXPECT_EQ(0, Cream(203, 259, 320, 279));

    gHallOfFameMenu->ShowPage(HallOfFameMenu::PAGE_KILLS);
    Draw("kills");
    ExpectBoxAt(128, 203, 267);
    ExpectBoxAt(527, 203, 267);
    EXPECT_GT(Cream(148, 224, 480, 240), 30) << "Salvatore's left line";
    EXPECT_EQ(0, Cream(547, 224, 900, 240)) << "the rival's right line";
    EXPECT_GT(Blue(547, 224, 900, 240), 30);

    gHallOfFameMenu->ShowPage(HallOfFameMenu::PAGE_SHAME);
    Draw("shame");
    ExpectBoxAt(128, 203, 267);
    EXPECT_GT(Cream(148, 224, 460, 246), 30);
    // The headstone at (-95, 160) of the page: (817, 244) on the screen.
    EXPECT_TRUE(Near(817 + 25, 244 + 150, 140, 144, 150)) << "the picture";
    EXPECT_FALSE(Near(817 - 3, 244 + 150, 140, 144, 150));
}
