#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/Profile.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/frontend/UiScreenshotFixture.h"
#include "ui/frontend/CreditsScreen.h"
#include "ui/frontend/HeroSelectScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/ModelPreview.h"

namespace
{
// The profile menu and the credits drawn by the OpenGL module at 1024 x 768
// and kept as build/profile_menu.tga and build/credits.tga. Needs a display
// (xvfb-run -a).
class ProfileMenuScreenshotTest : public UiScreenshot::Fixture
{
protected:
    void SetUp() override
    {
        StartScreen("profileshot", UiScreenshot::Clock::STEPPED);
        if (!StartedScreen())
            return;
        // Three profiles, the first of them current.
        const char* names[3] = {"Salvatore", "Nina", "Enzo"};
        for (int i = 0; i < 3; ++i)
        {
            const std::string path = PROFILE::GetProfileFileName(21 + i);
            TestSupport::WriteFile(path, std::string("[Profile]\nName=") + names[i] + "\nHero=" + std::to_string(i) +
                                             "\nTimestamp=" + std::to_string(i + 1) + "\n");
            VX::IniFile::Sign(path);
        }
        TestSupport::WriteFile("config/user.ini", "[Player]\nIdent=21\n");
        gKeyBindingTable.Init();
        StartProfile();

        OpenMainMenu();
        if (StartedScreen())
            gMainMenu->Update();
    }
    void TearDown() override { StopScreen(); }

    // Pixels in the rectangle brighter than `level` in every channel.
    int Bright(int x0, int y0, int x1, int y1, int level) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const UiScreenshot::Rgb p = At(x, y);
                if (p.r > level && p.g > level && p.b > level)
                    ++count;
            }
        return count;
    }
};
} // namespace

TEST_F(ProfileMenuScreenshotTest, GeneralPageShowsThreeCardsAndTheHeroPanel)
{
    ASSERT_EQ(1024, mWidth);
    ASSERT_EQ(768, mHeight);
    ASSERT_NE(nullptr, gMainMenu->GetProfileMenu());
    Draw();
    Save("profile_menu.tga");

    // The first card at (144, 494) is the current profile's: its border is
    // light blue on its left edge, and the screen left of it is not.
    const UiScreenshot::Rgb border = At(144 + 1, 494 + 64);
    EXPECT_GT(border.b, 180);
    EXPECT_LT(border.r, 80);
    const UiScreenshot::Rgb outside = At(144 - 4, 494 + 64);
    EXPECT_FALSE(outside.b > 180 && outside.r < 80);
    // Its hero picture (the first hero's warm ground) at (174, 540).
    const UiScreenshot::Rgb hero = At(174 + 4, 540 + 4);
    EXPECT_GT(hero.r, hero.b + 15);
    // The names are drawn in green in the name rows of the first and the
    // third card, and nowhere below the cards.
    auto green = [this](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(x, y).g > 200 && At(x, y).r < 100 && At(x, y).b < 100)
                    ++count;
        return count;
    };
    EXPECT_GT(green(144 + 60, 494 + 15, 144 + 220, 494 + 45), 20);
    EXPECT_GT(green(626 + 60, 494 + 15, 626 + 220, 494 + 45), 20);
    EXPECT_EQ(0, green(144, 494 + 140, 880, 768));

    // The hero panel: the picture frame's brass line at (399, 211), and the
    // name of the first hero in red inside the panel.
    const UiScreenshot::Rgb frame = At(399 + 1, 211 + 100);
    EXPECT_GT(frame.r, 150);
    EXPECT_GT(frame.g, 110);
    EXPECT_LT(frame.b, 110);
    int red = 0;
    for (int y = 199 + 30; y < 199 + 70; ++y)
        for (int x = 387 + 60; x < 387 + 230; ++x)
            if (At(x, y).r > 200 && At(x, y).g < 80)
                ++red;
    EXPECT_GT(red, 20);
}

TEST_F(ProfileMenuScreenshotTest, TheBossPictureShowsTheBossFigure)
{
    ASSERT_NE(nullptr, gHeroSelectScreen);
    ModelPreview* model = gHeroSelectScreen->GetHeroModel();
    ASSERT_NE(nullptr, model);
    ASSERT_TRUE(model->HasAnimationSet());
    int x = 0, y = 0, w = 0, h = 0;
    model->GetAbsolutePosition(&x, &y);
    model->GetSize(&w, &h);
    ASSERT_EQ(226, w);
    ASSERT_EQ(230, h);

    // The picture with and without the figure: the figure must cover a good
    // part of it, and stay inside it.
    Draw();
    Save("profile_boss.tga");
    std::vector<UiScreenshot::Rgb> with;
    for (int py = y - 10; py < y + h + 10; ++py)
        for (int px = x - 10; px < x + w + 10; ++px)
            with.push_back(At(px, py));
    model->SetVisible(false);
    Draw();
    model->SetVisible(true);
    int inside = 0, outside = 0, skin = 0;
    size_t i = 0;
    for (int py = y - 10; py < y + h + 10; ++py)
        for (int px = x - 10; px < x + w + 10; ++px, ++i)
        {
            if (UiScreenshot::Fixture::Distance(with[i], At(px, py)) < 40)
                continue;
            const bool in = px >= x && px < x + w && py >= y && py < y + h;
            ++(in ? inside : outside);
            // The face: a warm light tone in the upper half of the picture.
            if (in && py < y + h / 2 && with[i].r > 150 && with[i].r > with[i].b + 40)
                ++skin;
        }
    EXPECT_GT(inside, w * h / 8) << "the figure covers too little of its picture";
    EXPECT_EQ(0, outside);
    EXPECT_GT(skin, 200) << "no face in the upper half: head and shoulders are not framed";
}

TEST_F(ProfileMenuScreenshotTest, EachHeroWearsHisOwnFigure)
{
    ASSERT_NE(nullptr, gHeroSelectScreen);
    ModelPreview* model = gHeroSelectScreen->GetHeroModel();
    ASSERT_NE(nullptr, model);
    int x = 0, y = 0, w = 0, h = 0;
    model->GetAbsolutePosition(&x, &y);
    model->GetSize(&w, &h);

    // The mean colour of what the figure covers of the picture, hero by hero
    // as the arrows step through them; the current profile starts at hero 0.
    std::vector<UiScreenshot::Rgb> worn;
    for (int hero = 0; hero < 4; ++hero)
    {
        if (hero > 0)
            HeroSelectScreen::OnButton(gHeroSelectScreen->GetRightArrow(), gHeroSelectScreen);
        ASSERT_TRUE(model->HasAnimationSet()) << "hero " << hero;
        Draw();
        Save("profile_hero" + std::to_string(hero) + ".tga");
        std::vector<UiScreenshot::Rgb> with;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px)
                with.push_back(At(px, py));
        model->SetVisible(false);
        Draw();
        model->SetVisible(true);
        long r = 0, g = 0, b = 0, n = 0;
        size_t i = 0;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px, ++i)
            {
                if (UiScreenshot::Fixture::Distance(with[i], At(px, py)) < 40)
                    continue;
                r += with[i].r;
                g += with[i].g;
                b += with[i].b;
                ++n;
            }
        ASSERT_GT(n, w * h / 8) << "hero " << hero << " shows too little of a figure";
        worn.push_back(UiScreenshot::Rgb{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)});
    }
    for (int a = 0; a < 4; ++a)
        for (int c = a + 1; c < 4; ++c)
            EXPECT_GT(UiScreenshot::Fixture::Distance(worn[a], worn[c]), 20)
                << "heroes " << a << " and " << c << " look alike";
}

TEST_F(ProfileMenuScreenshotTest, CreditsShowASlideAndTheRisingRoll)
{
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 3);
    ASSERT_NE(nullptr, gMainMenu->GetCreditsScreen());
    // Half a second in: the first slide is shown; after six seconds the roll
    // has risen 230 pixels into its view.
    for (int frame = 0; frame < 60; ++frame)
    {
        sNow += 0.1;
        gMainMenu->Update();
    }
    Draw();
    Save("credits.tga");

    // The slide fills 512 x 384 from (81, 192): lit inside, black beside it.
    int lit = 0;
    for (int y = 192 + 8; y < 192 + 384 - 8; y += 16)
        for (int x = 82 + 8; x < 81 + 512 - 8; x += 16)
            if (At(x, y).r + At(x, y).g + At(x, y).b > 30)
                ++lit;
    EXPECT_GT(lit, 500);
    EXPECT_LT(Bright(0, 192, 70, 576, 10), 5);
    // Cream credit lines inside the roll's view, none below it.
    EXPECT_GT(Bright(512, 192, 1024, 576, 150), 50);
    EXPECT_EQ(0, Bright(512, 590, 1024, 768, 150));
}
