// The KILLS'N'SKILLS and HALL OF SHAME pages: one line per record holder,
// lines without gaps, in the list's order. Every character of the test faces
// is 10 pixels wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/frontend/HallOfFameFixture.h"
#include "ui/frontend/HallOfFameKillsPage.h"
#include "ui/frontend/HallOfFameRecordRow.h"
#include "ui/frontend/HallOfShamePage.h"

using namespace HallOfFameTest;

namespace
{
// Builds the two record pages directly, without the menu, hands each a ranking list through
// FillRows and reads the lines back from the row widgets. Lines reduces the widgets to texts and a
// cream flag, ExpectLines compares them, and the tests then check positions through PlaceOf. Build
// comes before FillRows in each test. The pages are locals, so they are gone before the fixture's
// TearDown takes down the menus and fonts.
class HallOfFameRecordPagesTest : public HallOfFameFixture
{
};

struct Line
{
    // In display order: the unit or statistic, the record holder, and the count with any wording
    // that follows it.
    std::string first, name, third;
    bool local;
};

// The local flag is taken from the colour of the name label alone; the colours of the other two
// labels aren't looked at.
std::vector<Line> Lines(const std::vector<std::unique_ptr<HallOfFameRecordRow>>& rows)
{
    std::vector<Line> lines;
    for (const std::unique_ptr<HallOfFameRecordRow>& row : rows)
        lines.push_back(Line{row->GetFirst()->GetText(), row->GetName()->GetText(), row->GetThird()->GetText(),
                             Same(kCream, row->GetName()->GetTextColor())});
    return lines;
}

void ExpectLines(const std::vector<Line>& expected, const std::vector<Line>& actual)
{
    // Stops before the loop would index past the shorter list. A failed assertion leaves this
    // helper only, and the calling test goes on.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].first, actual[i].first);
        EXPECT_EQ(expected[i].name, actual[i].name);
        EXPECT_EQ(expected[i].third, actual[i].third);
        EXPECT_EQ(expected[i].local, actual[i].local);
    }
}
} // namespace

TEST_F(HallOfFameRecordPagesTest, KillsPageListsEachRecordInItsColumnWithoutGaps)
{
    HallOfFameKillsPage page;
    page.Build(1);
    // Categories 11, 16 and 22 land in the left column and 37 in the right. 8 isn't shown on this
    // page, and the values 0 and -2 give no line, so a record has to be above zero. The long name
    // keeps 12 characters, 120 pixels, before its dots, and a count of 1 still reads "kills".
    page.FillRows({
        HallOfFameCategory{8, {Row(1, "Boss", 9)}},      // a COMBAT category
        HallOfFameCategory{10, {Row(1, "Ugo", 0)}},      // no record yet
        HallOfFameCategory{11, {Row(1, "Player 1", 3)}}, // the local player's
        HallOfFameCategory{16, {Row(1, "Maximilian Vanderbilt", 2)}},
        HallOfFameCategory{22, {Row(1, "Ugo", 1)}},
        HallOfFameCategory{37, {Row(1, "Rita", 4)}},
        HallOfFameCategory{50, {Row(1, "Ugo", -2)}},
    });
    // A record of 0 adds no line, and the next line moves up; the unit names
    // come from the character records and the favour units' fixed texts.
    ExpectLines({{"Tusky", "Player 1", "3 kills", true},
                 {"Seductress", "Maximilian V...", "2 seductions", false},
                 {"Favor Bouncer", "Ugo", "1 kills", false}},
                Lines(page.GetRows(HallOfFameKillsPage::COLUMN_LEFT)));
    ExpectLines({{"Assassin", "Rita", "4 kills", false}}, Lines(page.GetRows(HallOfFameKillsPage::COLUMN_RIGHT)));

    // Rows 16 pixels apart from y 140; the counts start 260 to the right.
    const std::vector<std::unique_ptr<HallOfFameRecordRow>>& left = page.GetRows(HallOfFameKillsPage::COLUMN_LEFT);
    for (size_t n = 0; n < left.size(); ++n)
    {
        SCOPED_TRACE(n);
        // The lines stand at 140, 156 and 172. The position follows the line's index in its column
        // and not its category, which is why skipped records leave no hole.
        const int y = 140 + 16 * static_cast<int>(n);
        EXPECT_EQ(36, PlaceOf(left[n]->GetFirst()).x);
        EXPECT_EQ(156, PlaceOf(left[n]->GetName()).x);
        EXPECT_EQ(296, PlaceOf(left[n]->GetThird()).x) << "left-aligned counts";
        EXPECT_EQ(y, PlaceOf(left[n]->GetThird()).y);
        EXPECT_EQ(-3, PlaceOf(left[n]->GetThird()).z);
    }
    const HallOfFameRecordRow& right = *page.GetRows(HallOfFameKillsPage::COLUMN_RIGHT)[0];
    // Negative values count from the right edge of the container. The steps are those of the left
    // column: 120 from unit to name (36 to 156, -365 to -245) and 140 on to the count.
    EXPECT_EQ(-365, PlaceOf(right.GetFirst()).x);
    EXPECT_EQ(140, PlaceOf(right.GetFirst()).y) << "the right column starts at the top whatever the left holds";
    EXPECT_EQ(-245, PlaceOf(right.GetName()).x);
    EXPECT_EQ(-105, PlaceOf(right.GetThird()).x);
}

TEST_F(HallOfFameRecordPagesTest, RightColumnFillsWhileTheLeftStaysEmpty)
{
    HallOfFameKillsPage page;
    page.Build(1);
    page.FillRows({HallOfFameCategory{40, {Row(1, "Ugo", 2)}}, HallOfFameCategory{49, {Row(1, "Player 1", 7)}}});
    EXPECT_TRUE(page.GetRows(HallOfFameKillsPage::COLUMN_LEFT).empty());
    ExpectLines({{"Heavy Bouncer", "Ugo", "2 kills", false}, {"Thief", "Player 1", "7 kills", true}},
                Lines(page.GetRows(HallOfFameKillsPage::COLUMN_RIGHT)));
    // Second line of the right column: 140 + 16 = 156, although the left column has no line at
    // all.
    EXPECT_EQ(156, PlaceOf(page.GetRows(HallOfFameKillsPage::COLUMN_RIGHT)[1]->GetFirst()).y);

    // A new list replaces every line; the boxes and headlines stay.
    Label* headline = page.GetHeadline(HallOfFameKillsPage::COLUMN_RIGHT);
    // An empty list is valid input and clears the lines of the previous one. The headline pointer
    // taken above is compared afterwards to show that the frame of the page wasn't built again.
    page.FillRows({});
    EXPECT_TRUE(page.GetRows(HallOfFameKillsPage::COLUMN_RIGHT).empty());
    EXPECT_EQ(headline, page.GetHeadline(HallOfFameKillsPage::COLUMN_RIGHT));
    EXPECT_EQ("Super Units", headline->GetText());
    EXPECT_EQ(-385, PlaceOf(page.GetBox(HallOfFameKillsPage::COLUMN_RIGHT)).x);
}

TEST_F(HallOfFameRecordPagesTest, ShamePageLinesUpItsNumbersOnTheRightEdge)
{
    HallOfShamePage page;
    page.Build(1);
    // 28, 33 and 36 are shown in the order of the list. 29 has the value 0 and adds no line, and
    // 37 belongs to the kills page.
    page.FillRows({
        HallOfFameCategory{28, {Row(1, "Ugo", 1234)}},
        HallOfFameCategory{29, {Row(1, "Rita", 0)}},
        HallOfFameCategory{33, {Row(1, "Player 1", 5)}},
        HallOfFameCategory{36, {Row(1, "Ugo", 17)}},
        HallOfFameCategory{37, {Row(1, "Rita", 3)}},
    });
    ExpectLines({{"Civilians Killed", "Ugo", "1234", false},
                 {"Killed By Lorvanzo", "Player 1", "5", true},
                 {"Resources Lost", "Ugo", "17", false}},
                Lines(page.GetRows()));
    const std::vector<std::unique_ptr<HallOfFameRecordRow>>& rows = page.GetRows();
    for (size_t n = 0; n < rows.size(); ++n)
    {
        SCOPED_TRACE(n);
        Label* value = rows[n]->GetThird();
        // The numbers are right-aligned at 346, so the left edge moves with the length: "1234" is
        // 40 pixels wide and starts at 306, "17" at 326 and "5" at 336.
        EXPECT_EQ(346, PlaceOf(value).x + 10 * static_cast<int>(value->GetText().size()));
        // Lines are 22 pixels apart here, against 16 on the kills page: 140, 162, 184.
        EXPECT_EQ(140 + 22 * static_cast<int>(n), PlaceOf(value).y);
        EXPECT_EQ(36, PlaceOf(rows[n]->GetFirst()).x);
        EXPECT_EQ(156, PlaceOf(rows[n]->GetName()).x);
    }
    // The picture is placed from the right edge, so its x is negative while its y still counts
    // from the top.
    EXPECT_EQ(-95, PlaceOf(page.GetPicture()).x);
    EXPECT_EQ(160, PlaceOf(page.GetPicture()).y);
    EXPECT_EQ("Hall Of Shame", page.GetHeadline()->GetText());
}
