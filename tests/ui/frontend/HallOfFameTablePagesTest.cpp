// The BUSINESS and COMBAT pages: four ranked tables each, the three best and
// the local player's own place, in the column geometry of each page. Every
// character of the test faces is 10 pixels wide.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/frontend/HallOfFameFixture.h"
#include "ui/frontend/HallOfFameBusinessPage.h"
#include "ui/frontend/HallOfFameCombatPage.h"

using namespace HallOfFameTest;

namespace
{
// Feeds ranking lists to freshly built BUSINESS and COMBAT pages and compares all four tables of
// the page, text, position and colour, with the expected rows. Others makes the input rows, a Case
// names the one table that should change, and ExpectTable checks a table against the Geometry of
// its page. The two remaining tests cover the fixed parts, such as boxes and headers, and how the
// local player's row is recognised when the profile has no name.
class HallOfFameTablePagesTest : public HallOfFameFixture
{
};

// One expected row: texts of rank, name, value and games, and whether it is cream.
struct Line
{
    // The texts as displayed, so a cash value carries its dollar sign and an empty cell is "-".
    std::string rank, name, value, games;
    bool local;
};

// A free place keeps its number, index + 1, and stays blue. The rows can be used one by one to
// fill up a short table, or as a whole through the pointer pair {kFillers, kFillers + 4}, which
// the vector takes as a range.
const Line kFillers[4] = {{"1", "-", "-", "-", false}, {"2", "-", "-", "-", false}, {"3", "-", "-", "-", false},
                          {"4", "-", "-", "-", false}};

// Makes `count` rows in ranking order. Name and rank follow `firstRank`, while value and games
// fall from 100 and 9 with the index: Others(2) gives P1 with 100 and 9, then P2 with 99 and 8.
// The names never equal the local "Player 1".
std::vector<HallOfFameRow> Others(int count, int firstRank = 1)
{
    std::vector<HallOfFameRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(Row(firstRank + i, "P" + std::to_string(firstRank + i), 100 - i, 9 - i));
    return rows;
}

// Numbers are right-aligned, so their right edge is the fixed value and the left edge depends on
// the text. Negative values count from the far edge of the container, which is how the two
// right-hand tables are placed.
struct Geometry
{
    // Left edges of rank and name, right edges of value and games (rows).
    int rankX, nameX, valueRight, gamesRight;
    // Later rows follow 20 pixels apart, so a table starting at 155 has rows at 155, 175, 195 and
    // 215.
    int firstRowY;
};

void ExpectTable(const HallOfFameTables& tables, int table, const std::vector<Line>& lines, const Geometry& g)
{
    using T = HallOfFameTables;
    // Each column is a separate list of labels. Their lengths are checked first because the loop
    // below uses one index for all of them.
    for (int c = 0; c < T::COLUMN_COUNT; ++c)
        ASSERT_EQ(lines.size(), tables.GetRows(table, c).size()) << "column " << c;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE("row " + std::to_string(i));
        Label* rank = tables.GetRows(table, T::COLUMN_RANK)[i];
        Label* name = tables.GetRows(table, T::COLUMN_NAME)[i];
        Label* value = tables.GetRows(table, T::COLUMN_VALUE)[i];
        Label* games = tables.GetRows(table, T::COLUMN_GAMES)[i];
        EXPECT_EQ(lines[i].rank, rank->GetText());
        EXPECT_EQ(lines[i].name, name->GetText());
        EXPECT_EQ(lines[i].value, value->GetText());
        EXPECT_EQ(lines[i].games, games->GetText());
        const int y = g.firstRowY + 20 * static_cast<int>(i);
        EXPECT_EQ(g.rankX, PlaceOf(rank).x);
        EXPECT_EQ(g.nameX, PlaceOf(name).x);
        // Left edge plus text width gives the right edge. With the edge at 299, "$123456789" is
        // 100 pixels wide and starts at 199, while the filler "-" starts at 289.
        EXPECT_EQ(g.valueRight, PlaceOf(value).x + 10 * static_cast<int>(lines[i].value.size()));
        EXPECT_EQ(g.gamesRight, PlaceOf(games).x + 10 * static_cast<int>(lines[i].games.size()));
        for (Label* label : {rank, name, value, games})
        {
            EXPECT_EQ(y, PlaceOf(label).y);
            // The whole row changes colour for the local player, not just the name, so all four
            // labels are checked.
            EXPECT_TRUE(Same(lines[i].local ? kCream : kBlue, label->GetTextColor()));
        }
    }
}

// COMBAT: the value and games headers start at 240 / -161 and 320 / -81, and
// the rows end where their headers end ("KILLS" and "WINS", "GAMES").
const Geometry kCombat[4] = {
    {36, 91, 240 + 50, 320 + 50, 155},
    {36, 91, 240 + 50, 320 + 50, 295},
    {-365, -310, -161 + 40, -81 + 50, 155},
    {-365, -310, -161 + 50, -81 + 50, 295},
};
// BUSINESS: headers and rows end at 299 / -102 and 363 / -38.
const Geometry kBusiness[4] = {
    {37, 91, 299, 363, 155},
    {37, 91, 299, 363, 295},
    {-364, -310, -102, -38, 155},
    {-364, -310, -102, -38, 295},
};
} // namespace

TEST_F(HallOfFameTablePagesTest, TablesShowTheBestThreeAndTheLocalPlayersPlace)
{
    // Combat tables: 0 boss kills (8), 1 underboss kills (9), 2 victories (0),
    // 3 enemy kills (4). Business: 0 cash (24), 1 take-overs (25),
    // 2 connections (27), 3 contracts (26).
    struct Case
    {
        // `business` picks the page and with it the geometry, and `table` is the one table that
        // should show `lines`. The other three must show fillers, so a row that lands in the wrong
        // table fails the case.
        const char* name;
        bool business;
        HallOfFameResults results;
        int table;
        std::vector<Line> lines;
    };
    std::vector<HallOfFameRow> localSecond = Others(6);
    // Value and games are those P2 had, so this row differs from a stranger's by its name alone.
    localSecond[1] = Row(2, "Player 1", 99, 8);
    std::vector<HallOfFameRow> localSeventh = Others(6);
    // Rank 7 is outside the best three, so this row has to take the fourth place of the table and
    // show its own rank there.
    localSeventh.push_back(Row(7, "Player 1", 3, 1));
    // The fourth row depends on the local player. If he is among the best three, it shows rank 4
    // as listed; if he is further down, it shows him with his own rank; if he isn't listed, it
    // stays a filler even when six rows came in. Ranks are shown as delivered, so a shared first
    // place reads 1, 1, 3. In the cash table the room for the name shrinks as the amount grows,
    // and the dots come on top of that room: 170 pixels keep 17 characters.
    const Case cases[] = {
        {"an empty list", false, {}, 0, {kFillers, kFillers + 4}},
        {"two rows, then fillers 3 and 4",
         false,
         {HallOfFameCategory{8, Others(2)}},
         0,
         {{"1", "P1", "100", "9", false}, {"2", "P2", "99", "8", false}, kFillers[2], kFillers[3]}},
        {"the local player second of six",
         false,
         {HallOfFameCategory{0, localSecond}},
         2,
         {{"1", "P1", "100", "9", false},
          {"2", "Player 1", "99", "8", true},
          {"3", "P3", "98", "7", false},
          {"4", "P4", "97", "6", false}}},
        {"the local player at rank 7 after six others",
         false,
         {HallOfFameCategory{4, localSeventh}},
         3,
         {{"1", "P1", "100", "9", false},
          {"2", "P2", "99", "8", false},
          {"3", "P3", "98", "7", false},
          {"7", "Player 1", "3", "1", true}}},
        {"six rows without the local player",
         false,
         {HallOfFameCategory{9, Others(6)}},
         1,
         {{"1", "P1", "100", "9", false}, {"2", "P2", "99", "8", false}, {"3", "P3", "98", "7", false}, kFillers[3]}},
        {"ranks as the list carries them",
         true,
         {HallOfFameCategory{26, {Row(1, "A", 5, 1), Row(1, "B", 5, 1), Row(3, "C", 4, 2)}}},
         3,
         {{"1", "A", "5", "1", false}, {"1", "B", "5", "1", false}, {"3", "C", "4", "2", false}, kFillers[3]}},
        {"cash with a dollar, the name cut shorter for a wide amount",
         true,
         {HallOfFameCategory{24, {Row(1, "Bartholomew Longname", 123456789, 4), Row(2, "Bartholomew Longname", 5, 3)}}},
         0,
         // 190 pixels less the amount: 90 for "$123456789", 170 for "$5".
         {{"1", "Bartholom...", "$123456789", "4", false},
          {"2", "Bartholomew Longn...", "$5", "3", false},
          kFillers[2],
          kFillers[3]}},
        {"other tables keep the narrow name",
         true,
         {HallOfFameCategory{25, {Row(1, "Bartholomew Longname", 5, 3)}}},
         1,
         {{"1", "Bartholom...", "5", "3", false}, kFillers[1], kFillers[2], kFillers[3]}},
        {"a category of another page is ignored",
         true,
         {HallOfFameCategory{8, Others(3)}, HallOfFameCategory{12, Others(3)}},
         0,
         {kFillers, kFillers + 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each case starts with a new page and the widgets of the
        // last one are gone.
        std::unique_ptr<HallOfFameBusinessPage> business;
        std::unique_ptr<HallOfFameCombatPage> combat;
        const HallOfFameTables* tables = nullptr;
        if (c.business)
        {
            business.reset(new HallOfFameBusinessPage());
            business->Build(1);
            business->FillRows(c.results);
            tables = &business->GetTables();
        }
        else
        {
            combat.reset(new HallOfFameCombatPage());
            combat->Build(1);
            combat->FillRows(c.results);
            tables = &combat->GetTables();
        }
        // Both arrays have one entry per table in table order, so the table index below selects
        // the matching geometry.
        const Geometry* geometry = c.business ? kBusiness : kCombat;
        for (int t = 0; t < HallOfFameTables::TABLE_COUNT; ++t)
        {
            SCOPED_TRACE("table " + std::to_string(t));
            // The other tables are compared as well, since the list must leave them untouched.
            if (t == c.table)
                ExpectTable(*tables, t, c.lines, geometry[t]);
            else
                ExpectTable(*tables, t, {kFillers, kFillers + 4}, geometry[t]);
        }
    }
}

TEST_F(HallOfFameTablePagesTest, BoxesHeadlinesAndHeadersStandWhereThePlayersLook)
{
    HallOfFameCombatPage combat;
    combat.Build(1);
    const HallOfFameTables& tables = combat.GetTables();
    ASSERT_NE(nullptr, tables.GetRoot());
    // The children are placed relative to this root, so its size decides where the negative
    // positions end up. With a width of 800, a box at -385 starts at 415.
    Place root = PlaceOf(tables.GetRoot());
    EXPECT_EQ(0, root.x);
    EXPECT_EQ(-2, root.z);
    int w = 0, h = 0;
    tables.GetRoot()->GetSize(&w, &h);
    EXPECT_EQ(800, w);
    EXPECT_EQ(600, h);
    struct Expected
    {
        int boxX, boxY, headlineX, headlineY, headerY;
        const char* headline;
        const char* value;
    };
    // In table order: 0 and 1 are the left column from top to bottom, 2 and 3 the right. The
    // numbers are written out because the vertical steps differ: boxes are 139 apart, headlines
    // 138 and headers 137.
    const Expected expected[4] = {{16, 119, 41, 110, 135, "Boss Kills", "KILLS"},
                                  {16, 258, 41, 248, 272, "Underboss Kills", "KILLS"},
                                  {-385, 119, -364, 110, 135, "Victories", "WINS"},
                                  {-385, 258, -364, 248, 272, "Enemy Kills", "KILLS"}};
    for (int t = 0; t < 4; ++t)
    {
        SCOPED_TRACE(t);
        EXPECT_EQ(expected[t].boxX, PlaceOf(tables.GetBox(t)).x);
        EXPECT_EQ(expected[t].boxY, PlaceOf(tables.GetBox(t)).y);
        EXPECT_EQ(expected[t].headlineX, PlaceOf(tables.GetHeadline(t)).x);
        EXPECT_EQ(expected[t].headlineY, PlaceOf(tables.GetHeadline(t)).y);
        EXPECT_EQ(expected[t].headline, tables.GetHeadline(t)->GetText());
        EXPECT_EQ(expected[t].value, tables.GetHeader(t, HallOfFameTables::COLUMN_VALUE)->GetText());
        EXPECT_EQ("RANK", tables.GetHeader(t, HallOfFameTables::COLUMN_RANK)->GetText());
        EXPECT_EQ("NAME", tables.GetHeader(t, HallOfFameTables::COLUMN_NAME)->GetText());
        EXPECT_EQ("GAMES", tables.GetHeader(t, HallOfFameTables::COLUMN_GAMES)->GetText());
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(expected[t].headerY, PlaceOf(tables.GetHeader(t, c)).y);
            // Headers have a grey of their own, apart from the blue and cream of the rows.
            EXPECT_TRUE(Same(VX::RenderColor(150, 150, 160, 255), tables.GetHeader(t, c)->GetTextColor()));
        }
        EXPECT_TRUE(Same(VX::RenderColor(0, 187, 255, 255), tables.GetHeadline(t)->GetTextColor()));
    }

    // BUSINESS headers end at their edges.
    HallOfFameBusinessPage business;
    business.Build(1);
    const HallOfFameTables& money = business.GetTables();
    // "CASH" is 40 pixels wide, so it has to start at 259 to end at 299, the same edge the amounts
    // below it end at.
    EXPECT_EQ(299 - 40, PlaceOf(money.GetHeader(0, HallOfFameTables::COLUMN_VALUE)).x) << "CASH";
    EXPECT_EQ(-38 - 50, PlaceOf(money.GetHeader(3, HallOfFameTables::COLUMN_GAMES)).x);
    // The longest header shows the alignment best: "COMPLETED" is 90 pixels wide and starts at
    // -192 to end at -102.
    EXPECT_EQ(-102 - 90, PlaceOf(money.GetHeader(2, HallOfFameTables::COLUMN_VALUE)).x) << "COMPLETED";
    // The rank column is left-aligned, so its header starts at 37 just as the rank numbers do,
    // with no text width in the sum.
    EXPECT_EQ(37, PlaceOf(money.GetHeader(1, HallOfFameTables::COLUMN_RANK)).x);
}

TEST_F(HallOfFameTablePagesTest, AProfileWithoutANameOwnsOnlyTheRowNamedNotFound)
{
    // Replaces the fixture's profile file with one that has no Name entry. The profile has to be
    // loaded again below for this to take effect.
    ProfileScreensTest::WriteSigned(PROFILE::GetProfileFileName(mIdents[0]), "[Profile]\nTimestamp=5\n");
    mProfile->Close();
    mProfile.reset(new PROFILE());
    mProfile->Init();
    // The reset above deleted the previous PROFILE, so the global must point at the new one before
    // the page is built and takes the local name.
    gProfile = mProfile.get();
    HallOfFameCombatPage page;
    page.Build(1);
    EXPECT_EQ("NotFound", page.GetTables().GetLocalName());
    // The three names differ from "NotFound" by being empty, equal, or equal but for case. Just
    // the exact match may turn cream, so an empty name doesn't count as the nameless player's.
    page.FillRows({HallOfFameCategory{8, {Row(1, "", 5, 1), Row(2, "NotFound", 4, 1), Row(3, "notfound", 3, 1)}}});
    const std::vector<Label*>& names = page.GetTables().GetRows(0, HallOfFameTables::COLUMN_NAME);
    // Three rows from the list and one filler.
    ASSERT_EQ(4u, names.size());
    EXPECT_TRUE(Same(kBlue, names[0]->GetTextColor()));
    EXPECT_TRUE(Same(kCream, names[1]->GetTextColor()));
    EXPECT_TRUE(Same(kBlue, names[2]->GetTextColor()));
}
