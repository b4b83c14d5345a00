// The four hall-of-fame pages drawn by the OpenGL module at 1024 x 768 over
// one ranking list, kept as build/hall_of_fame_<page>.tga. Needs a display
// (xvfb-run -a).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/IniFile.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/Profile.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/frontend/UiScreenshotFixture.h"
#include "ui/frontend/HallOfFameMenu.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/ProfileMenu.h"

namespace
{
HallOfFameRow Row(int rank, const char* name, int value, int games)
{
    HallOfFameRow row;
    row.rank = rank;
    row.name = name;
    row.value = value;
    row.gamesPlayed = games;
    return row;
}

class HallOfFameScreenshotTest : public UiScreenshot::Fixture
{
protected:
    void SetUp() override
    {
        StartScreen("halloffameshot", UiScreenshot::Clock::STEPPED);
        if (!StartedScreen())
            return;
        const std::string path = PROFILE::GetProfileFileName(21);
        TestSupport::WriteFile(path, "[Profile]\nName=Salvatore\nTimestamp=1\n");
        VX::IniFile::Sign(path);
        TestSupport::WriteFile("config/user.ini", "[Player]\nIdent=21\n");
        gKeyBindingTable.Init();
        StartProfile();

        OpenMainMenu();
        if (!StartedScreen())
            return;
        // The opening's end shows the profile menu; the hall of fame stands alone here.
        if (ProfileMenu* profiles = gMainMenu->GetProfileMenu())
            profiles->Destroy();
        gMainMenu->Update();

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
        delete gHallOfFameMenu;
        gHallOfFameMenu = nullptr;
        StopScreen();
    }

    void Draw(const char* name)
    {
        UiScreenshot::Fixture::Draw();
        Save(std::string("hall_of_fame_") + name + ".tga");
    }
    // Each channel within the tolerance of the colour's.
    bool Near(int x, int y, int r, int g, int b, int tolerance = 30) const
    {
        const UiScreenshot::Rgb p = At(x, y);
        return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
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
