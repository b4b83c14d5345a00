/*
 * These tests drive the hero page of the profile menu by clicks and key presses and compare its
 * labels, arrows and shades with what reaches the profile file. Each test first calls OpenWith,
 * which writes profile 11, makes it current, opens the menu and keeps the page pointer that the
 * rest of the test uses. Profile then reads single keys back from disk, so an expectation on it
 * covers the saved state and not just the state in memory. The later steps of a test build on the
 * earlier ones, because page and profile carry over from click to click.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Label.h"
#include "game/core/SinglePlayerProfile.h"
#include "tests/ui/frontend/ProfileScreensFixture.h"
#include "ui/frontend/HeroSelectScreen.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/ModelPreview.h"
#include "ui/frontend/ProfileListScreen.h"
#include "ui/frontend/ProfileStatsView.h"

using ProfileScreensTest::Read;
using ProfileScreensTest::WriteSigned;

namespace
{
class HeroSelectScreenTest : public ProfileScreensTest::ProfileScreensFixture
{
protected:
    void OpenWith(const std::string& profileLines)
    {
        MakeProfiles(2, 0);
        // The file has to exist before SetIdent picks profile 11 and the menu opens, since the
        // page's first state is checked against these lines.
        WriteSigned(PROFILE::GetProfileFileName(11), "[Profile]\nTimestamp=100\n" + profileLines);
        gProfile->SetIdent(11);
        OpenProfileMenu();
        mPage = gHeroSelectScreen;
        // A failed ASSERT here leaves OpenWith only; the calling test goes on with whatever mPage
        // holds.
        ASSERT_NE(nullptr, mPage->GetRoot());
    }
    std::string Profile(const char* key) { return Read(PROFILE::GetProfileFileName(11), "Profile", key); }
    ProfileStatsView* SelectedCard() { return gProfileListScreen->GetCard(0); }
    HeroSelectScreen* mPage = nullptr;
};
} // namespace

TEST_F(HeroSelectScreenTest, TheArrowsStopAtTheFirstAndLastHero)
{
    OpenWith("Name=Boss\n");
    EXPECT_EQ("Pelno Varzi", mPage->GetHeroName()->GetText());
    EXPECT_FALSE(mPage->GetLeftArrow()->IsEnabled());
    EXPECT_TRUE(mPage->GetRightArrow()->IsEnabled());
    // A click on the disabled arrow must not even write hero 0, so the key stays absent.
    Click(mPage->GetLeftArrow());
    EXPECT_EQ("<none>", Profile("Hero"));

    const char* names[] = {"Tusky Marrone", "Dorsio Bellacqua", "Tevaro Cussi"};
    // Hero 0 is the opening state and is left out of names, hence the shift by one: hero 3 reads
    // names[2].
    for (int hero = 1; hero <= 3; ++hero)
    {
        Click(mPage->GetRightArrow());
        EXPECT_EQ(std::to_string(hero), Profile("Hero"));
        EXPECT_EQ(names[hero - 1], mPage->GetHeroName()->GetText());
        EXPECT_TRUE(mPage->GetLeftArrow()->IsEnabled());
    }
    EXPECT_FALSE(mPage->GetRightArrow()->IsEnabled());
    // Odd attribute indices hold the hero's values, even ones the fixed captions.
    EXPECT_EQ("Shotgun", mPage->GetAttribute(1)->GetText());
    EXPECT_EQ("Low Stamina", mPage->GetAttribute(7)->GetText());
    EXPECT_EQ(8, mPage->GetHeroModel()->GetWeapon());
    // The right edge of the name stays at 225.
    int x = 0, y = 0;
    mPage->GetHeroContainer()->GetChildPosition(mPage->GetHeroName(), &x, &y);
    // The name is right-aligned, so its left edge moves with its width: a text 100 pixels wide
    // starts at 125.
    EXPECT_EQ(225, x + mPage->GetHeroName()->GetTextWidth());
    // Past the last hero nothing is written.
    Click(mPage->GetRightArrow());
    EXPECT_EQ("3", Profile("Hero"));
}

TEST_F(HeroSelectScreenTest, AHeroOutsideTheFourShowsNoTextsAndBothArrows)
{
    // Hero 7 equals neither the first nor the last hero, so neither arrow is switched off.
    OpenWith("Name=Boss\nHero=7\n");
    EXPECT_EQ("", mPage->GetHeroName()->GetText());
    EXPECT_EQ("", mPage->GetHeroDescription()->GetText());
    // Steps over the captions at even indices, which stay filled even without a valid hero.
    for (int i = 1; i < HeroSelectScreen::ATTRIBUTE_COUNT; i += 2)
        EXPECT_EQ("", mPage->GetAttribute(i)->GetText()) << i;
    EXPECT_EQ("Best Weapon:", mPage->GetAttribute(0)->GetText());
    EXPECT_TRUE(mPage->GetLeftArrow()->IsEnabled());
    EXPECT_TRUE(mPage->GetRightArrow()->IsEnabled());
    EXPECT_EQ(9, mPage->GetHeroModel()->GetWeapon());
}

TEST_F(HeroSelectScreenTest, EachDifficultyClickIsSavedAndThreeComeBackRound)
{
    OpenWith("Name=Boss\n");
    EXPECT_EQ("NORMAL CAMPAIGN", mPage->GetDifficultyButton()->GetText());
    const char* texts[] = {"HARD CAMPAIGN", "EASY CAMPAIGN", "NORMAL CAMPAIGN"};
    // The file names no difficulty and the page starts at normal, stored as 2; the clicks give 3,
    // then wrap to 1, then return to 2.
    const char* stored[] = {"3", "1", "2"};
    for (int i = 0; i < 3; ++i)
    {
        Click(mPage->GetDifficultyButton());
        EXPECT_EQ(stored[i], Profile("SinglePlayerDifficulty"));
        EXPECT_EQ(texts[i], mPage->GetDifficultyButton()->GetText());
        int x = 0, y = 0;
        mPage->GetRoot()->GetChildPosition(mPage->GetDifficultyButton(), &x, &y);
        // The button is centred on x 137 with integer halving: a text 101 pixels wide starts at
        // 137 - 50 = 87.
        EXPECT_EQ(137 - mPage->GetDifficultyButton()->GetTextWidth() / 2, x);
    }
    // Three clicks have led back to normal, so this is the bar's colour for that difficulty.
    const VX::RenderColor& bar = mPage->GetDifficultyBar()->GetColor();
    EXPECT_EQ(255, bar.r);
    EXPECT_EQ(150, bar.g);
}

TEST_F(HeroSelectScreenTest, UnitsUnlockedAtAnotherDifficultyStayDark)
{
    OpenWith("Name=Boss\nSinglePlayerDifficulty=1\n");
    SinglePlayerProfile* campaign = gProfile->GetSinglePlayerProfile();
    // An unlock is filed under the difficulty current at the time, which is why the difficulty is
    // switched between the two calls.
    campaign->AddUnlockedSuperUnit(0, static_cast<ECharacterType>(25)); // THIEF, at easy
    gProfile->SetSinglePlayerDifficulty(3);
    campaign->AddUnlockedSuperUnit(0, static_cast<ECharacterType>(34)); // BUSINESSMAN, at hard
    gProfile->SetSinglePlayerDifficulty(1);
    // The unlocks and difficulty changes went past the page, so it has to be told to read them
    // again.
    mPage->Refresh();
    // A visible shade means a locked unit; at easy just unit 2 is lit, although unit 11 is
    // unlocked at hard.
    for (int k = 0; k < HeroSelectScreen::UNIT_COUNT; ++k)
        EXPECT_EQ(k != 2, mPage->GetUnitShade(k)->IsVisible()) << HeroSelectScreen::GetUnitTypeName(k);
    Click(mPage->GetDifficultyButton()); // normal
    Click(mPage->GetDifficultyButton()); // hard
    for (int k = 0; k < HeroSelectScreen::UNIT_COUNT; ++k)
        EXPECT_EQ(k != 11, mPage->GetUnitShade(k)->IsVisible()) << HeroSelectScreen::GetUnitTypeName(k);
}

TEST_F(HeroSelectScreenTest, EveryAcceptedKeyRenamesTheProfileEverywhereAndAFullFieldTakesOnlyBackspace)
{
    StartInput();
    // 24 characters of 10 pixels: wider than the 230-pixel field.
    OpenWith("Name=ABCDEFGHIJKLMNOPQRSTUVWX\n");
    HeroNameEditBox* input = mPage->GetNameInput();
    input->SetFont("Impact", 17, 0, VX::RenderColor(0, 0, 0, 255));
    // The text already takes 240 of 230 pixels, so the letter is refused and the file keeps its 24
    // letters.
    input->OnKeyDown(30, false, false, false); // 'a'
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRSTUVWX", Profile("Name"));
    // Key 14 is backspace, which still works in an overfull field and leaves 23 letters.
    input->OnKeyDown(14, false, false, false);
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRSTUVW", Profile("Name"));
    // The name is also kept in four highscore files per profile, and a rename has to reach each of
    // them.
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ("ABCDEFGHIJKLMNOPQRSTUVW", Read(PROFILE::GetHiscoreFileName(11, n), "Profile", "Name")) << n;
    // The card cuts the long name to eleven letters and three dots; the file keeps it whole.
    EXPECT_EQ("ABCDEFGHIJK...", SelectedCard()->GetValue(0)->GetText());

    // A short name grows key by key.
    input->SetText("Al");
    input->OnKeyDown(48, false, false, false); // 'b'
    EXPECT_EQ("Alb", Profile("Name"));
    EXPECT_EQ("Alb", SelectedCard()->GetValue(0)->GetText());
}
