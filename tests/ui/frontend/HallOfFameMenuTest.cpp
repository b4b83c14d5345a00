// The hall of fame's tab menu: one page at a time, the kept ranking list and
// its hand-over to whichever page is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/frontend/HallOfFameFixture.h"
#include "ui/frontend/HallOfFameBusinessPage.h"
#include "ui/frontend/HallOfFameCombatPage.h"
#include "ui/frontend/HallOfFameKillsPage.h"
#include "ui/frontend/HallOfFameRecordRow.h"
#include "ui/frontend/HallOfShamePage.h"
#include "ui/frontend/MenuButton.h"

using namespace HallOfFameTest;

namespace
{
// Drives one HallOfFameMenu through tab clicks, ShowPage, SetResults and Destroy, and reads the
// outcome back from the page pointers, the tab colours and the label texts. ContentTexts walks the
// whole content area, so a widget left over from a closed page shows up as an extra text. NewMenu
// stores the menu in gHallOfFameMenu and the fixture's TearDown deletes it from there. A test that
// deletes the menu itself therefore has to put a new one in place before it ends.
class HallOfFameMenuTest : public HallOfFameFixture
{
protected:
    // Only the tab of `page` is cream, caption and resting colour alike.
    static void ExpectSelected(HallOfFameMenu* menu, int page)
    {
        for (int p = 0; p < HallOfFameMenu::PAGE_COUNT; ++p)
        {
            SCOPED_TRACE(p);
            MenuButton* tab = menu->GetTab(p);
            // A page number that matches no tab, such as -1, makes every tab expect blue.
            const VX::RenderColor expected = p == page ? kCream : kBlue;
            EXPECT_TRUE(Same(expected, tab->GetTextColor()));
            // The resting colour shows once the mouse has been over the tab.
            tab->OnMouseEnter();
            tab->OnMouseLeave();
            EXPECT_TRUE(Same(expected, tab->GetTextColor()));
        }
    }
    // Sends both halves of a click straight to the tab at the same point, so the test doesn't
    // depend on where the tab stands on the screen.
    static void ClickTab(HallOfFameMenu* menu, int page)
    {
        MenuButton* tab = menu->GetTab(page);
        tab->OnMouseDown(0, 1, 1);
        tab->OnMouseUp(0, 1, 1);
    }
    // Counts labels whose whole text equals `text`; a longer label that merely contains it doesn't
    // count. The texts are collected anew on each call, so the result follows the widgets as they
    // are now.
    int CountOf(const std::string& text) const
    {
        const std::vector<std::string> texts = ContentTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
};

// Category 12 is shown on the kills page and 24 in the cash table of BUSINESS, so one list serves
// two pages. "Ugo" leads both, and "Player 1" stands second in cash to test the local player's
// colour.
HallOfFameResults KillsAndBusiness()
{
    return HallOfFameResults{
        HallOfFameCategory{12, {Row(1, "Ugo", 5)}},
        HallOfFameCategory{24, {Row(1, "Ugo", 900, 2), Row(2, "Player 1", 40, 1)}},
    };
}
} // namespace

TEST_F(HallOfFameMenuTest, ANewMenuOpensOnCombatWithFourNumberedEmptyRowsPerTable)
{
    HallOfFameMenu* menu = NewMenu();
    EXPECT_EQ(HallOfFameMenu::PAGE_COMBAT, menu->GetPage());
    ASSERT_NE(nullptr, menu->GetCombatPage());
    ExpectSelected(menu, HallOfFameMenu::PAGE_COMBAT);

    // The tab bar in the content area, the tabs read COMBAT, BUSINESS, ... from the left.
    Place bar = PlaceOf(menu->GetTabBar());
    EXPECT_EQ(8, bar.x);
    EXPECT_EQ(65, bar.y);
    EXPECT_EQ(0, bar.z);
    EXPECT_EQ(gMainMenu->GetContentArea(), menu->GetTabBar()->GetParent());
    const char* captions[] = {"BUSINESS", "COMBAT", "KILLS'N'SKILLS", "HALL OF SHAME"};
    // Both arrays are indexed by page number, which isn't the order on the bar: page 0 is BUSINESS
    // at 143, page 1 is COMBAT at 12. From left to right the tabs stand 131 pixels apart: 12, 143,
    // 274, 405.
    const int xs[] = {143, 12, 274, 405};
    for (int p = 0; p < HallOfFameMenu::PAGE_COUNT; ++p)
    {
        EXPECT_EQ(captions[p], menu->GetTab(p)->GetText());
        EXPECT_EQ(xs[p], PlaceOf(menu->GetTab(p)).x);
    }

    const HallOfFameTables& tables = menu->GetCombatPage()->GetTables();
    for (int t = 0; t < HallOfFameTables::TABLE_COUNT; ++t)
    {
        SCOPED_TRACE(t);
        // Without any results a table still holds four rows, with the place numbers 1 to 4 and
        // dashes in the other columns.
        const std::vector<Label*>& ranks = tables.GetRows(t, HallOfFameTables::COLUMN_RANK);
        ASSERT_EQ(4u, ranks.size());
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(std::to_string(i + 1), ranks[i]->GetText());
            for (int c : {HallOfFameTables::COLUMN_NAME, HallOfFameTables::COLUMN_VALUE, HallOfFameTables::COLUMN_GAMES})
                EXPECT_EQ("-", tables.GetRows(t, c)[i]->GetText());
        }
    }
}

TEST_F(HallOfFameMenuTest, ChoosingAnotherTabLeavesNothingOfTheOldPage)
{
    HallOfFameMenu* menu = NewMenu();
    // Taken before the first click as the reference for the return to COMBAT. The later comparison
    // covers order as well as content, so the page must come back with its labels in the same
    // sequence.
    const std::vector<std::string> combatTexts = ContentTexts();
    ClickTab(menu, HallOfFameMenu::PAGE_BUSINESS);
    EXPECT_EQ(HallOfFameMenu::PAGE_BUSINESS, menu->GetPage());
    EXPECT_EQ(nullptr, menu->GetCombatPage());
    ASSERT_NE(nullptr, menu->GetBusinessPage());
    EXPECT_EQ(1, CountOf("Cash (Peak)"));
    EXPECT_EQ(0, CountOf("Boss Kills"));
    ExpectSelected(menu, HallOfFameMenu::PAGE_BUSINESS);

    ClickTab(menu, HallOfFameMenu::PAGE_COMBAT);
    EXPECT_EQ(nullptr, menu->GetBusinessPage());
    EXPECT_EQ(0, CountOf("Cash (Peak)"));
    EXPECT_EQ(0, CountOf("TAKEOVERS"));
    EXPECT_EQ(combatTexts, ContentTexts()) << "exactly the COMBAT page again, nothing of BUSINESS left";
    ExpectSelected(menu, HallOfFameMenu::PAGE_COMBAT);

    // The open tab builds its page anew, rows and all.
    menu->SetResults(HallOfFameResults{HallOfFameCategory{8, {Row(1, "Ugo", 3, 1)}}});
    // Taken after SetResults, so the rebuilt page matches only if it fills its rows again from the
    // list the menu kept.
    const std::vector<std::string> filled = ContentTexts();
    ClickTab(menu, HallOfFameMenu::PAGE_COMBAT);
    EXPECT_NE(nullptr, menu->GetCombatPage());
    EXPECT_EQ(filled, ContentTexts());
    EXPECT_EQ(1, CountOf("Ugo"));
}

TEST_F(HallOfFameMenuTest, AListArrivingOnOnePageFillsThePagesOpenedAfterIt)
{
    HallOfFameMenu* menu = NewMenu();
    ClickTab(menu, HallOfFameMenu::PAGE_KILLS);
    ASSERT_NE(nullptr, menu->GetKillsPage());
    EXPECT_TRUE(menu->GetKillsPage()->GetRows(HallOfFameKillsPage::COLUMN_LEFT).empty());
    Label* headline = menu->GetKillsPage()->GetHeadline(HallOfFameKillsPage::COLUMN_LEFT);

    menu->SetResults(KillsAndBusiness());
    // The list has two categories but this page gets one line, because 24 belongs to BUSINESS.
    ASSERT_EQ(1u, menu->GetKillsPage()->GetRows(HallOfFameKillsPage::COLUMN_LEFT).size());
    EXPECT_EQ("Ugo", menu->GetKillsPage()->GetRows(HallOfFameKillsPage::COLUMN_LEFT)[0]->GetName()->GetText());
    EXPECT_EQ(headline, menu->GetKillsPage()->GetHeadline(HallOfFameKillsPage::COLUMN_LEFT))
        << "only the rows are rebuilt";

    ClickTab(menu, HallOfFameMenu::PAGE_BUSINESS);
    const HallOfFameTables& tables = menu->GetBusinessPage()->GetTables();
    const std::vector<Label*>& names = tables.GetRows(0, HallOfFameTables::COLUMN_NAME);
    // Two rows come from the list and two are fillers, since a table keeps its four rows however
    // short the list is.
    ASSERT_EQ(4u, names.size());
    EXPECT_EQ("Ugo", names[0]->GetText());
    EXPECT_EQ("Player 1", names[1]->GetText());
    EXPECT_TRUE(Same(kCream, names[1]->GetTextColor()));
    EXPECT_EQ("-", names[2]->GetText());

    // A menu made anew starts empty.
    menu->Destroy();
    delete menu;
    // gHallOfFameMenu still holds the deleted menu's address until NewMenu overwrites it, so
    // nothing that uses the global may come between the two lines.
    menu = NewMenu();
    EXPECT_TRUE(menu->GetResults().empty());
    EXPECT_EQ(0, CountOf("Ugo"));
}

TEST_F(HallOfFameMenuTest, APageNumberOutsideTheTabsOpensNothingAndKeepsTheList)
{
    HallOfFameMenu* menu = NewMenu();
    // 7 lies beyond the four tabs. The menu stores the number as given, opens no page and marks no
    // tab.
    menu->ShowPage(7);
    EXPECT_EQ(7, menu->GetPage());
    EXPECT_EQ(nullptr, menu->GetCombatPage());
    EXPECT_EQ(nullptr, menu->GetBusinessPage());
    EXPECT_EQ(nullptr, menu->GetKillsPage());
    EXPECT_EQ(nullptr, menu->GetShamePage());
    ExpectSelected(menu, -1);
    // The tables of COMBAT would show dashes in their empty rows, so a count of 0 means that their
    // rows are gone too.
    EXPECT_EQ(0, CountOf("-"));

    menu->SetResults(KillsAndBusiness());
    EXPECT_EQ(0, CountOf("Ugo"));
    menu->ShowPage(HallOfFameMenu::PAGE_SHAME);
    ASSERT_NE(nullptr, menu->GetShamePage());
    EXPECT_TRUE(menu->GetShamePage()->GetRows().empty()) << "the list has no shame";
    menu->ShowPage(HallOfFameMenu::PAGE_KILLS);
    // The list arrived while no page was open, so this line can only come from the menu's own
    // copy. "Ugo" counts once because his cash row isn't shown here.
    EXPECT_EQ(1, CountOf("Ugo"));
}

TEST_F(HallOfFameMenuTest, DestroyTakesEveryWidgetAndKeepsTheList)
{
    // The content area already belongs to the main menu and may have children of its own, so the
    // test compares against this count and not against zero.
    const size_t before = gMainMenu->GetContentArea()->GetChildren().size();
    HallOfFameMenu* menu = NewMenu();
    EXPECT_EQ(before + 2, gMainMenu->GetContentArea()->GetChildren().size()) << "the tab bar and the page";
    menu->SetResults(KillsAndBusiness());
    menu->Destroy();
    EXPECT_EQ(before, gMainMenu->GetContentArea()->GetChildren().size());
    EXPECT_EQ(nullptr, menu->GetTabBar());
    // The size counts categories, not rows: 12 and 24 make 2, though they hold three rows
    // together.
    EXPECT_EQ(2u, menu->GetResults().size());
}
