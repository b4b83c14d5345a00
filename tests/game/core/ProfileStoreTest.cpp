/*
 * Checks how highscore files turn into ranked rows and how those rows travel between machines as
 * bytes. The fixture tests write small files to a temporary folder, load them into a store by
 * folder and file name ending, query one category for one map, and compare the rows as text. The
 * encoding tests build rows in memory and pin the byte layout, its limits and the handling of
 * broken input. The last test reads the delivered rival files instead of writing its own. A file
 * has to be written before it is signed, and signed before a store loads it, or its figures do not
 * count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/sim/DataPacker.h"
#include "game/core/ProfileStore.h"
#include "tests/support/TempFolder.h"

namespace
{
// Serves both as the section name written to the files and as the map passed to the queries, so
// the two must stay the same string.
const char* const kMap = "data/maps/samplecity/samplecity.ini";

// A signed highscore file with a name and the map section's lines.
void WriteHighscores(const std::string& path, const std::string& name, const std::string& mapLines,
                     int uniqueId = 0)
{
    std::string text = "[Profile]\nName=" + name + "\n";
    // An id of 0 leaves the key out of the file altogether.
    if (uniqueId != 0)
        text += "UniqueID=" + std::to_string(uniqueId) + "\n";
    // Empty lines leave out the whole section, not just its keys, which is how a player who never
    // played the map is set up.
    if (!mapLines.empty())
        text += "[" + std::string(kMap) + "]\n" + mapLines;
    TestSupport::WriteFile(path, text);
    // Signing comes last because it has to cover the finished text; an unsigned file ranks under a
    // placeholder name with zeros.
    VX::IniFile::Sign(path);
}

// Each row becomes "rank name value gamesPlayed date", so one comparison checks both order and
// contents: "1 Bice 9 5 -1" is first place with value 9, five games and no date. The unique id is
// left out.
std::vector<std::string> Summary(const std::vector<HallOfFameRow>& rows)
{
    std::vector<std::string> lines;
    for (const HallOfFameRow& row : rows)
        lines.push_back(std::to_string(row.rank) + " " + row.name + " " + std::to_string(row.value) + " " +
                        std::to_string(row.gamesPlayed) + " " + std::to_string(row.date));
    return lines;
}

class ProfileStoreTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so each test gets a folder object of
    // its own.
    TestSupport::TempFolder mFolder{"profilestore"};
};
} // namespace

TEST_F(ProfileStoreTest, CountsRankLargestFirstWithTheMapsGamesPlayed)
{
    WriteHighscores("profiles/temp/1_hiscore0.pro", "Aldo", "BossesKilled=7\nNumGamesPlayed=3\n");
    WriteHighscores("profiles/temp/2_hiscore0.pro", "Bice", "BossesKilled=9\nNumGamesPlayed=5\n");
    ProfileStore store;
    store.Load("profiles/temp/", "0.pro");
    // Category 8 takes its value from BossesKilled, so Bice's 9 goes ahead of Aldo's 7 although
    // Aldo's file name sorts first.
    EXPECT_EQ(Summary(store.Query(kMap, 8, 4, {})), std::vector<std::string>({"1 Bice 9 5 -1", "2 Aldo 7 3 -1"}));
    // A category without games played, and one kept to its top row.
    EXPECT_EQ(Summary(store.Query(kMap, 6, 1, {})), std::vector<std::string>({"1 Aldo 0 -1 -1"}));
    // Categories run from 0 to 50; 51 and -1 are the nearest values outside and must give no rows.
    EXPECT_TRUE(store.Query(kMap, 51, 4, {}).empty());
    EXPECT_TRUE(store.Query(kMap, -1, 4, {}).empty());
}

TEST_F(ProfileStoreTest, BestTimesRankShortestFirstAndEmptySlotsLast)
{
    WriteHighscores("profiles/temp/1_hiscore0.pro", "Aldo",
                    "BestTimesVictory1=90000\nBestTimesVictoryDate1=11\nBestTimesVictory2=120000\n"
                    "BestTimesVictoryDate2=12\nBestTimesVictory3=-1\n");
    WriteHighscores("profiles/temp/2_hiscore0.pro", "Bice", "BestTimesVictory1=100000\nBestTimesVictoryDate1=21\n");
    ProfileStore store;
    store.Load("profiles/temp/", nullptr);
    // Each file fills four slots here, so two files give eight rows and a count of 99 cuts
    // nothing. A missing time and a stored -1 read alike, and both sort after the real times
    // although -1 is the smaller number.
    const std::vector<std::string> all = Summary(store.Query(kMap, 1, 99, {}));
    EXPECT_EQ(all, std::vector<std::string>({"1 Aldo 90000 -1 11", "2 Bice 100000 -1 21", "3 Aldo 120000 -1 12",
                                             "4 Aldo -1 -1 -1", "5 Aldo -1 -1 -1", "6 Bice -1 -1 -1",
                                             "7 Bice -1 -1 -1", "8 Bice -1 -1 -1"}));
    EXPECT_EQ(Summary(store.Query(kMap, 1, 1, {})), std::vector<std::string>({"1 Aldo 90000 -1 11"}));
}

// Beyond the count a row stays only in a many-row category, and only when its
// file's id was handed in; it keeps its true rank.
TEST_F(ProfileStoreTest, BeyondTheCountOnlyThePlayersOwnRowsStay)
{
    for (int i = 1; i <= 6; ++i)
        WriteHighscores("profiles/temp/" + std::to_string(i) + "_hiscore0.pro", "P" + std::to_string(i),
                        "TotalKills=" + std::to_string(100 - i) + "\n", 10 + i);
    ProfileStore store;
    store.Load("profiles/temp/", "0.pro");
    // The files hold 99 down to 94 kills and ids 11 to 16, so file i has rank i. With count 4 and
    // id 16, ranks 1 to 4 stay, rank 5 goes and rank 6 is kept. Id 11 is within the count already
    // and adds no second row, 99 matches no file, and with count 1 the ids have no effect.
    struct Case
    {
        int count;
        std::vector<int> ids;
        std::vector<int> ranks;
    } cases[] = {
        {4, {}, {1, 2, 3, 4}},
        {4, {16}, {1, 2, 3, 4, 6}},
        {4, {15, 16, 11}, {1, 2, 3, 4, 5, 6}},
        {4, {99}, {1, 2, 3, 4}},
        {1, {15, 16}, {1}},
    };
    for (const Case& c : cases)
    {
        std::vector<int> ranks;
        for (const HallOfFameRow& row : store.Query(kMap, 4, c.count, c.ids))
        {
            ranks.push_back(row.rank);
            // Ties the rank to the right file: a row kept from beyond the count must not be
            // renumbered.
            EXPECT_EQ(row.name, "P" + std::to_string(row.rank));
        }
        EXPECT_EQ(ranks, c.ranks) << "count " << c.count << ", " << c.ids.size() << " ids";
    }
}

TEST_F(ProfileStoreTest, FilesWithoutTheMapOrSignatureRankWithZeros)
{
    WriteHighscores("profiles/temp/1_hiscore0.pro", "Aldo", "");
    // Written without signing, so neither the name Forged nor the 999 kills may show up in the
    // ranking.
    TestSupport::WriteFile("profiles/temp/2_hiscore0.pro", "[Profile]\nName=Forged\n[" + std::string(kMap) +
                                                               "]\nTotalKills=999\n");
    ProfileStore store;
    store.Load("profiles/temp/", "0.pro");
    EXPECT_EQ(Summary(store.Query(kMap, 4, 4, {})),
              std::vector<std::string>({"1 Aldo 0 0 -1", "2 NotFound HiSc 0 0 -1"}));
    // Category 3 also has four slots per file, so two files without figures still give eight rows,
    // with -1 for a missing value instead of the 0 of a count.
    EXPECT_EQ(store.Query(kMap, 3, 8, {}).size(), 8u);
    for (const HallOfFameRow& row : store.Query(kMap, 3, 8, {}))
        EXPECT_EQ(row.value, -1);
}

// A main profile whose ident ends in the digit is no highscore file.
TEST_F(ProfileStoreTest, TheFilterTakesOnlyHighscoreFilesOfItsNumber)
{
    WriteHighscores("profiles/12.pro", "Main", "TotalKills=5\n");
    WriteHighscores("profiles/12_hiscore2.pro", "Hard", "TotalKills=3\n");
    WriteHighscores("profiles/12_hiscore0.pro", "Skirmish", "TotalKills=4\n");
    WriteHighscores("profiles/sub/13_hiscore2.pro", "Deeper", "TotalKills=4\n");
    ProfileStore store;
    // "12.pro" ends in "2.pro" too, so comparing the ending alone would let the main profile in.
    // The file in the subfolder shows that loading does not descend.
    store.Load("profiles/", "2.pro");
    EXPECT_EQ(Summary(store.Query(kMap, 4, 4, {})), std::vector<std::string>({"1 Hard 3 0 -1"}));
    ProfileStore all;
    all.Load("profiles/", nullptr);
    // Without a filter all three files directly in the folder count, the main profile included.
    EXPECT_EQ(all.GetFileCount(), 3u);
}

TEST_F(ProfileStoreTest, TheHostRanksItsPlayersWithTheDeliveredFiles)
{
    WriteHighscores("profiles/temp/1_hiscore0.pro", "Aldo", "NumVictoryWon=2\n", 5);
    WriteHighscores("profiles/default/1_hiscore0.pro", "Rival", "NumVictoryWon=3\n");
    WriteHighscores("profiles/1_hiscore0.pro", "NotRanked", "NumVictoryWon=9\n");
    EXPECT_EQ(ProfileStore::GetUniqueIDs(0, nullptr), std::vector<int>({5}));
    // The player's file and the delivered one are ranked together, while the file directly in
    // profiles/ stays out although its 9 victories would win.
    const std::string bytes = ProfileStore::BuildHallOfFame(0, kMap, {5}, "0.pro");
    const HallOfFameResults results = ProfileStore::DecodeHallOfFame(bytes.data(), bytes.size());
    ASSERT_EQ(results.size(), 51u);
    for (int c = 0; c < 51; ++c)
        EXPECT_EQ(results[static_cast<size_t>(c)].category, c);
    EXPECT_EQ(Summary(results[0].rows), std::vector<std::string>({"1 Rival 3 0 -1", "2 Aldo 2 0 -1"}));
    // Encoding the decoded list again must give the same bytes, so the round trip loses nothing.
    EXPECT_EQ(ProfileStore::EncodeHallOfFame(results), bytes);
    EXPECT_EQ(ProfileStore::GetFolder(2), "profiles/default/");
    EXPECT_EQ(ProfileStore::GetFolder(3), "");
}

TEST(ProfileStoreEncodingTest, AnEmptyListIs51CategoriesWithoutRows)
{
    HallOfFameResults results;
    for (int c = 0; c < 51; ++c)
        results.push_back(HallOfFameCategory{c, {}});
    DataPacker expected;
    expected.WriteInt(51);
    for (int c = 0; c < 51; ++c)
    {
        expected.WriteInt(c);
        expected.WriteByte(0);
    }
    const std::string bytes = ProfileStore::EncodeHallOfFame(results);
    // Four bytes of category count, then five for each category: a four-byte number and a one-byte
    // row count, 259 in all. The length is passed explicitly because the data contains zero bytes.
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected.GetData()), 4 + 51 * 5));
}

TEST(ProfileStoreEncodingTest, ARowTravelsFieldByFieldAndLongNamesAreCut)
{
    HallOfFameRow row;
    row.rank = 2;
    row.name = "Ada";
    row.uniqueId = 7;
    row.value = -1;
    row.gamesPlayed = 3;
    row.date = 1700000000;
    HallOfFameResults results = {HallOfFameCategory{1, {row}}};
    // Numbers are four bytes, lowest byte first: category count, category, then a one-byte row
    // count, rank, name length and letters, id, value, games and date. The value -1 is four 0xFF
    // bytes, and 1700000000 is 0x6553F100, sent as 00 F1 53 65.
    const unsigned char expected[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0, 0, 3, 'A', 'd', 'a', 7, 0, 0, 0,
                                      0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 0x00, 0xF1, 0x53, 0x65};
    EXPECT_EQ(ProfileStore::EncodeHallOfFame(results),
              std::string(reinterpret_cast<const char*>(expected), sizeof(expected)));

    // The length byte holds the length modulo 256, and that many characters follow.
    results[0].rows[0].name = std::string(300, 'x');
    const std::string bytes = ProfileStore::EncodeHallOfFame(results);
    const HallOfFameResults back = ProfileStore::DecodeHallOfFame(bytes.data(), bytes.size());
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].rows.size(), 1u);
    // 300 modulo 256 is 44. The date and value follow the name, so reading them back intact shows
    // that no more than 44 characters were written.
    EXPECT_EQ(back[0].rows[0].name, std::string(44, 'x'));
    EXPECT_EQ(back[0].rows[0].date, 1700000000);
    EXPECT_EQ(back[0].rows[0].value, -1);

    // More than 255 rows travel as the first 255.
    results[0].rows.assign(300, row);
    const std::string many = ProfileStore::EncodeHallOfFame(results);
    // The row count is a single byte, but unlike the name length it stops at 255 instead of
    // wrapping to 44.
    EXPECT_EQ(ProfileStore::DecodeHallOfFame(many.data(), many.size())[0].rows.size(), 255u);
}

// The host's bytes decide the list on every machine: broken bytes decode as
// an empty list everywhere, never as part of one or past the bytes.
TEST(ProfileStoreEncodingTest, BrokenBytesDecodeAsAnEmptyList)
{
    HallOfFameRow row;
    row.name = "Name";
    // The cuts below depend on this layout: the category count fills bytes 0 to 3, the first
    // category's number 4 to 7, and its row count is byte 8. The cut in a name ends at byte 16,
    // after two of the four letters.
    const std::string good = ProfileStore::EncodeHallOfFame({HallOfFameCategory{0, {row, row}}, {4, {row}}});
    ASSERT_EQ(ProfileStore::DecodeHallOfFame(good.data(), good.size()).size(), 2u);
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"a short count", good.substr(0, 3)},
        {"cut in a row", good.substr(0, good.size() - 1)},
        {"cut in a name", good.substr(0, 4 + 4 + 1 + 4 + 1 + 2)},
        {"a negative count", std::string("\xFF\xFF\xFF\xFF", 4) + good.substr(4)},
        {"a huge count", std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(4)},
        {"one category too many", std::string("\x03\x00\x00\x00", 4) + good.substr(4)},
        {"a row count past the end", good.substr(0, 8) + "\x09" + good.substr(9)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ProfileStore::DecodeHallOfFame(c.bytes.data(), c.bytes.size()).empty()) << c.what;
    // A null pointer gives an empty list even when the length claims ten bytes.
    EXPECT_TRUE(ProfileStore::DecodeHallOfFame(nullptr, 10).empty());
    // Bytes after the list are not the list's.
    const std::string longer = good + "trailing";
    EXPECT_EQ(ProfileStore::DecodeHallOfFame(longer.data(), longer.size()).size(), 2u);
}

// The rivals delivered with the game rank in the sample city's hall of fame
// for a new player: signed, named as highscore files, under the city's name.
TEST(ProfileStoreContentTest, TheDeliveredRivalsRankInTheSampleCity)
{
    ProfileStore store;
    store.Load(std::string(TARNWICK_GAME_DIR) + "/profiles/default/", "0.pro");
    ASSERT_EQ(store.GetFileCount(), 2u);
    const std::vector<HallOfFameRow> victories = store.Query(kMap, 0, 4, {});
    ASSERT_EQ(victories.size(), 2u);
    EXPECT_EQ(victories[0].name, "Rosa Calvetti");
    // Strictly greater, so the order comes from the victories and not from the order of the files.
    EXPECT_GT(victories[0].value, victories[1].value);
    EXPECT_GT(victories[1].gamesPlayed, 0);
    const std::vector<HallOfFameRow> times = store.Query(kMap, 1, 1, {});
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GT(times[0].value, 0);
    // A missing date reads as -1, so this shows that the rival's best time was delivered with its
    // date.
    EXPECT_GT(times[0].date, 0);
}
