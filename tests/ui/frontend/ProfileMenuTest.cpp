/*
 * Checks the profile menu as a whole: its tabs, making a new profile, and closing when another
 * screen opens. The tests write profiles, open the menu through the fixture, then click tabs or
 * call the main menu's button callback, and read the outcome from the menu, the list and the hero
 * screen.
 */
#include <gtest/gtest.h>

#include "engine/ui/Container.h"
#include "tests/ui/frontend/ProfileScreensFixture.h"
#include "ui/frontend/HeroSelectScreen.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/ProfileListScreen.h"
#include "engine/ui/Label.h"
#include "ui/frontend/ProfileMenu.h"
#include "ui/frontend/ProfileStatsView.h"

namespace
{
class ProfileMenuTest : public ProfileScreensTest::ProfileScreensFixture
{
};

// Compares with the exact text colour an active tab must have; alpha is ignored.
bool IsCream(MenuButton* tab)
{
    const VX::RenderColor c = tab->GetTextColor();
    return c.r == 230 && c.g == 235 && c.b == 200;
}
} // namespace

TEST_F(ProfileMenuTest, TabsSwitchPagesUnderTheStripAndTheActiveTabStaysCream)
{
    MakeProfiles(2, 0);
    OpenProfileMenu();
    ProfileMenu* menu = gMainMenu->GetProfileMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(ProfileMenu::PAGE_GENERAL, menu->GetPage());
    EXPECT_EQ("PROFILE", gMainMenu->GetTitle()->GetText());
    // Starts away from the general page, returns to it and leaves again, so its hiding and its
    // showing are both tested.
    for (int page : {1, 2, 0, 2})
    {
        SCOPED_TRACE(page);
        MenuButton* tab = menu->GetTab(page);
        // The pointer enters and leaves around the click because leaving must not take the active
        // colour away again.
        tab->OnMouseEnter();
        Click(tab);
        tab->OnMouseLeave();
        EXPECT_EQ(page, menu->GetPage());
        for (int other = 0; other < ProfileMenu::PAGE_COUNT; ++other)
            EXPECT_EQ(other == page, IsCream(menu->GetTab(other))) << other;
        EXPECT_EQ(page == 0, gHeroSelectScreen->GetRoot()->IsVisible());
        EXPECT_TRUE(gProfileListScreen->GetRoot()->IsVisible());
    }
}

TEST_F(ProfileMenuTest, NewMakesAProfileAndOpensTheMenuOnIt)
{
    MakeProfiles(2, 0);
    OpenProfileMenu();
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_PROFILE, 1);
    ASSERT_NE(nullptr, gMainMenu->GetProfileMenu());
    ASSERT_EQ(3u, gProfileListScreen->GetIdents().size());
    // Two profiles existed, so the new one is last, at index 2. Three profiles fit without
    // scrolling, which makes that card 2 as well.
    const int fresh = gProfileListScreen->GetIdents()[2];
    EXPECT_EQ(fresh, gProfile->GetIdent());
    EXPECT_TRUE(gProfileListScreen->GetCard(2)->IsSelected());
}

TEST_F(ProfileMenuTest, AnotherScreenClosesTheMenu)
{
    MakeProfiles(1, 0);
    OpenProfileMenu();
    ASSERT_NE(nullptr, gMainMenu->GetProfileMenu());
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 3);
    EXPECT_EQ(nullptr, gMainMenu->GetProfileMenu());
    // Both screen objects outlive the menu; closing it shows in their roots being null.
    EXPECT_EQ(nullptr, gProfileListScreen->GetRoot());
    EXPECT_EQ(nullptr, gHeroSelectScreen->GetRoot());
    EXPECT_NE(nullptr, gMainMenu->GetCreditsScreen());
}
