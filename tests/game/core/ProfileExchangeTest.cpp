/*
 * Covers two jobs: exchanging highscore files between machines, and adding a finished game's
 * result to such a file. The first group builds a profile message, passes it to
 * StoreReceivedProfile and looks at the folders on disk, where the last argument picks
 * "profiles/temp/" or "profiles/". The second group fills a GameResult, gives it to AddGameResult
 * and reads the keys back through the same open ini file. Each map has its own section, so tests
 * that loop over cases delete that section to start from nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include "engine/core/IniFile.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/Profile.h"
#include "game/core/ProfileExchange.h"
#include "tests/support/TempFolder.h"

namespace
{
// A machine with a current profile and a second local profile.
class ProfileExchangeTest : public ::testing::Test
{
protected:
    // The second ident belongs to a profile on this machine that is not the current one, so tests
    // can tell its files from those of a foreign player.
    void SetUp() override
    {
        gKeyBindingTable.Init();
        mProfile.reset(new PROFILE());
        mProfile->Init();
        gProfile = mProfile.get();
        mOther = mProfile->CreateNewIdent();
    }
    // The global pointer is cleared before the object is freed, so it does not point at a
    // destroyed profile between tests.
    void TearDown() override
    {
        gProfile = nullptr;
        mProfile.reset();
    }
    std::string Own(int n) const { return std::to_string(mProfile->GetIdent()) + "_hiscore" + std::to_string(n) + ".pro"; }
    std::string Other(int n) const { return std::to_string(mOther) + "_hiscore" + std::to_string(n) + ".pro"; }

    TestSupport::TempFolder mFolder{"profileexchange"};
    std::unique_ptr<PROFILE> mProfile;
    int mOther = 0;
};
} // namespace

// The layout is one kind byte of value 14, the name, a 0 byte, then the file's raw bytes. For a 15
// character name the separator is at index 16 and the content begins at 17.
TEST_F(ProfileExchangeTest, AReceivedFileIsStoredByteForByte)
{
    // The explicit length keeps the bytes after the embedded 0, where a plain C string would end.
    // The content may hold such bytes because only the first 0 of the message ends the name.
    const std::string bytes("[Profile]\nName=Aldo\n\0SIGN\x01\x02\x03\x04", 26);
    const std::string message = ProfileExchange::BuildProfileMessage("42_hiscore0.pro", bytes);
    ASSERT_EQ(message.size(), 1 + 15 + 1 + bytes.size());
    EXPECT_EQ(message[0], 14);
    EXPECT_EQ(message[16], '\0');
    EXPECT_TRUE(gProfileExchange.StoreReceivedProfile(message.data(), message.size(), true));
    EXPECT_EQ(TestSupport::ReadFile("profiles/temp/42_hiscore0.pro"), bytes);
    EXPECT_TRUE(gProfileExchange.StoreReceivedProfile(message.data(), message.size(), false));
    EXPECT_EQ(TestSupport::ReadFile("profiles/42_hiscore0.pro"), bytes);
    // An empty file travels too.
    const std::string empty = ProfileExchange::BuildProfileMessage("43_hiscore1.pro", "");
    EXPECT_TRUE(gProfileExchange.StoreReceivedProfile(empty.data(), empty.size(), true));
    EXPECT_TRUE(TestSupport::FileExists("profiles/temp/43_hiscore1.pro"));
}

// A name passes if it has no folder part and ends in "_hiscore", exactly one digit and ".pro"; the
// part before the underscore may even be empty. In "profiles/" it must also not belong to a local
// profile, since storing it there would overwrite that player's own scores.
TEST_F(ProfileExchangeTest, OnlyPlainForeignHighscoreNamesAreStored)
{
    struct Case
    {
        std::string name;
        bool temp;
        bool stored;
    } cases[] = {
        {"7_hiscore3.pro", false, true},
        {"../7_hiscore0.pro", true, false},
        {"../../x_hiscore0.pro", false, false},
        {"a/b_hiscore0.pro", false, false},
        {"a\\b_hiscore0.pro", false, false},
        {"..hiscore0.pro", false, false},
        {"", true, false},
        {"_hiscore0.pro", true, true},
        {"7.pro", false, false},
        {"7_hiscore.pro", false, false},
        {"7_hiscoreX.pro", false, false},
        {"7_hiscore0.pro.bak", false, false},
        {"7_hiscore10.pro", false, false},
        {"startup.vxscript", false, false},
        // The current profile's own files, anywhere they could land.
        {Own(0), false, false},
        {Own(3), false, false},
        {std::to_string(mProfile->GetIdent()) + ".pro", false, false},
        // Another local profile's files under "profiles/"; in the host's
        // temporary folder the same names rank as received.
        {Other(0), false, false},
        {Other(2), false, false},
        {Own(0), true, true},
        {Other(1), true, true},
    };
    for (const Case& c : cases)
    {
        const std::string message = ProfileExchange::BuildProfileMessage(c.name, "[Profile]\nName=Peer\n");
        const std::string path = std::string(c.temp ? "profiles/temp/" : "profiles/") + c.name;
        // Read before the attempt, so that a refused name can be checked against whatever was at
        // that path already, not just against a missing file.
        const std::string before = TestSupport::ReadFile(path);
        EXPECT_EQ(gProfileExchange.StoreReceivedProfile(message.data(), message.size(), c.temp), c.stored)
            << "'" << c.name << "' temp " << c.temp;
        if (!c.stored)
            EXPECT_EQ(TestSupport::ReadFile(path), before) << "'" << c.name << "' changed";
        else
            EXPECT_EQ(TestSupport::ReadFile(path), "[Profile]\nName=Peer\n") << c.name;
    }
    // Names with "../" could also land relative to the working folder, which the path checked in
    // the loop would not show.
    EXPECT_FALSE(TestSupport::FileExists("7_hiscore0.pro"));
    EXPECT_FALSE(TestSupport::FileExists("../7_hiscore0.pro"));
}

// Three messages have no usable name: one that runs to its end without a 0 byte, one of just the
// kind byte, and a null pointer with a nonzero size.
TEST_F(ProfileExchangeTest, AMessageWithoutAnEndToItsNameIsDropped)
{
    const std::string name = "9_hiscore0.pro";
    const std::string noEnd = std::string(1, '\x0E') + name;
    EXPECT_FALSE(gProfileExchange.StoreReceivedProfile(noEnd.data(), noEnd.size(), true));
    EXPECT_FALSE(gProfileExchange.StoreReceivedProfile(noEnd.data(), 1, true));
    EXPECT_FALSE(gProfileExchange.StoreReceivedProfile(nullptr, 20, true));
    EXPECT_FALSE(TestSupport::FileExists("profiles/temp/" + name));
    // The name ends at the first 0 byte; what follows is the file.
    const std::string early = std::string("\x0E" "9_hiscore0.pro\0" "1_hiscore0.pro\0x", 32);
    EXPECT_TRUE(gProfileExchange.StoreReceivedProfile(early.data(), early.size(), true));
    EXPECT_EQ(TestSupport::ReadFile("profiles/temp/" + name), std::string("1_hiscore0.pro\0x", 16));
}

// Clearing goes down into subfolders of "profiles/temp/" but must leave its parent alone, where
// the local profiles and the stored highscore files are.
TEST_F(ProfileExchangeTest, ClearingRemovesEveryReceivedFileAndNothingElse)
{
    TestSupport::WriteFile("profiles/temp/1_hiscore0.pro", "a");
    TestSupport::WriteFile("profiles/temp/deeper/2_hiscore0.pro", "b");
    TestSupport::WriteFile("profiles/3_hiscore0.pro", "c");
    gProfileExchange.ClearReceivedProfiles();
    EXPECT_FALSE(TestSupport::FileExists("profiles/temp/1_hiscore0.pro"));
    EXPECT_FALSE(TestSupport::FileExists("profiles/temp/deeper/2_hiscore0.pro"));
    EXPECT_TRUE(TestSupport::FileExists("profiles/3_hiscore0.pro"));
    EXPECT_TRUE(TestSupport::FileExists(PROFILE::GetProfileFileName(mProfile->GetIdent())));
}

namespace
{
const char* const kCity = "data/maps/samplecity/samplecity.ini";
const char* const kOther = "data/maps/other/other.ini";

// A game's result on the city for slot 1: a second family present, nothing counted.
ProfileExchange::GameResult Game(int now = 1000)
{
    ProfileExchange::GameResult result;
    result.section = kCity;
    result.slot = 1;
    result.present = 2;
    result.now = now;
    return result;
}

// One rival present and beaten makes this count as a victory. The player's own boss kills are not
// set, so it does not serve for the perfect victory keys.
ProfileExchange::GameResult Victory(int time, int now)
{
    ProfileExchange::GameResult result = Game(now);
    result.state = 2;
    result.stateTime = time;
    result.beaten = 1;
    return result;
}

// Keeps one signed ini file open for the whole test, so several results can be added in a row
// without closing it.
class HighscoreUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override { mFile = VX::IniFile::Open("profiles/1_hiscore0.pro", true); }
    void TearDown() override { VX::IniFile::Close(mFile); }
    // An absent key reads as -99, which differs from the -1 of an empty time slot and from any
    // count, so a test can tell "not written" from "written as nothing".
    int Get(const std::string& key, const char* section = kCity) { return mFile->GetIntValue(section, key, -99); }
    // Collects slots 1 to 4 of a numbered key; the same helper serves for the times and for their
    // dates.
    std::vector<int> Times(const std::string& key)
    {
        std::vector<int> values;
        for (int k = 1; k <= 4; ++k)
            values.push_back(Get(key + std::to_string(k)));
        return values;
    }

    TestSupport::TempFolder mFolder{"highscoreupdate"};
    VX::IniFile* mFile = nullptr;
};
} // namespace

// The result's present time goes to two places: the date of the slot it took and the timestamp in
// the file's "Profile" section.
TEST_F(HighscoreUpdateTest, AFirstVictoryFillsTheFirstSlotAndMarksTheOthersEmpty)
{
    ProfileExchange::AddGameResult(*mFile, Victory(150000, 500));
    EXPECT_EQ(Get("NumGamesPlayed"), 1);
    EXPECT_EQ(Get("NumVictoryWon"), 1);
    EXPECT_EQ(Times("BestTimesVictory"), std::vector<int>({150000, -1, -1, -1}));
    EXPECT_EQ(Get("BestTimesVictoryDate1"), 500);
    EXPECT_EQ(mFile->GetIntValue("Profile", "Timestamp", 0), 500);
}

// The times are sorted from quickest to slowest, with -1 counting as slower than any real time.
// With 15 added to 10, 20, 30, 40 the new time takes slot 2, the rest move down and 40 drops out;
// 50 finds no place and changes nothing.
TEST_F(HighscoreUpdateTest, ANewTimeTakesItsPlaceAndTheSlowerOnesMoveDownWithTheirDates)
{
    struct Case
    {
        std::vector<int> before;
        int time;
        std::vector<int> after;
        std::vector<int> dates;
    } cases[] = {
        // An empty slot passes -1 on with the date it never had.
        {{100000, 200000, -1, -1}, 150000, {100000, 150000, 200000, -1}, {1, 9, 2, 0}},
        {{100000, 200000, -1, -1}, 50000, {50000, 100000, 200000, -1}, {9, 1, 2, 0}},
        {{100000, 200000, -1, -1}, 300000, {100000, 200000, 300000, -1}, {1, 2, 9, 0}},
        {{10, 20, 30, 40}, 50, {10, 20, 30, 40}, {1, 2, 3, 4}},
        {{10, 20, 30, 40}, 15, {10, 15, 20, 30}, {1, 9, 2, 3}},
        // An equal time goes in after the one already there.
        {{10, 20, 30, 40}, 20, {10, 20, 20, 30}, {1, 2, 9, 3}},
    };
    for (const Case& c : cases)
    {
        mFile->DeleteSection(kCity);
        for (int k = 1; k <= 4; ++k)
        {
            mFile->SetValue(kCity, "BestTimesVictory" + std::to_string(k), c.before[k - 1]);
            // Old entries are dated with their slot number and the new one with 9, so the expected
            // dates show where each entry came from. Empty slots get no date at all.
            if (c.before[k - 1] != -1)
                mFile->SetValue(kCity, "BestTimesVictoryDate" + std::to_string(k), k);
        }
        ProfileExchange::AddGameResult(*mFile, Victory(c.time, 9));
        EXPECT_EQ(Times("BestTimesVictory"), c.after) << c.time;
        EXPECT_EQ(Times("BestTimesVictoryDate"), c.dates) << c.time;
    }
}

// A win counts if another family was present or the game was a campaign level. It is perfect when
// the player's boss kills equal the number of beaten bosses, so 0 of 0 on a campaign level is
// perfect while 1 of 2 is not. Games lost or still running add only to the games played.
TEST_F(HighscoreUpdateTest, VictoriesCountOnlyAgainstSomebodyAndArePerfectWhenEveryBeatenBossFellToThePlayer)
{
    struct Case
    {
        const char* what;
        int state;
        int present;
        int beaten;
        int bossesKilled;
        bool campaign;
        int victories;
        int perfect;
    } cases[] = {
        {"won against one rival, killing its boss", 2, 2, 1, 1, false, 1, 1},
        {"won against two, one boss killed by others", 2, 3, 2, 1, false, 1, 0},
        {"won with nobody else present", 2, 1, 0, 0, false, 0, 0},
        {"a campaign level won with no rival boss on it", 2, 1, 0, 0, true, 1, 1},
        {"a campaign level won, a rival boss killed by others", 2, 2, 1, 0, true, 1, 0},
        {"a campaign level lost", 1, 1, 0, 0, true, 0, 0},
        {"lost", 1, 2, 0, 0, false, 0, 0},
        {"still running", 0, 2, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        mFile->DeleteSection(kCity);
        ProfileExchange::GameResult result = Game();
        result.state = c.state;
        result.stateTime = 60000;
        result.present = c.present;
        result.beaten = c.beaten;
        result.stats[8] = c.bossesKilled;
        result.campaign = c.campaign;
        ProfileExchange::AddGameResult(*mFile, result);
        EXPECT_EQ(Get("NumGamesPlayed"), 1) << c.what;
        // The counter is not written before its first win, so the -99 of a missing key is taken as
        // zero.
        EXPECT_EQ(std::max(Get("NumVictoryWon"), 0), c.victories) << c.what;
        EXPECT_EQ(std::max(Get("NumPerfectWon"), 0), c.perfect) << c.what;
        EXPECT_EQ(Get("BestTimesPerfectVictory1"), c.perfect ? 60000 : -99) << c.what;
    }
}

// The two games are chosen so that a peak, a sum and a count give different results. Money keeps
// the larger of 5000 and 3000, underbosses add up to 2 + 1 = 3, and the police key gives 2 for two
// games where a sum would give 3. Kills are kept both ways: 7 + 4 = 11 in total and 7 as the peak.
TEST_F(HighscoreUpdateTest, PeaksKeepTheLargestGameSumsAddUpAndCountersCountGames)
{
    ProfileExchange::GameResult first = Game();
    first.stats[24] = 5000;  // MoneyEarned
    first.stats[19] = 4;     // Gunman
    first.stats[9] = 2;      // UnderBossesKilled
    first.stats[34] = 3;     // MafiosiLost
    first.stats[31] = 1;     // ResignedGames
    first.stats[32] = 2;     // KilledByPolice: once a game
    first.killCount = 7;
    ProfileExchange::AddGameResult(*mFile, first);
    ProfileExchange::GameResult second = Game();
    second.stats[24] = 3000;
    second.stats[19] = 6;
    second.stats[9] = 1;
    second.stats[34] = -1;   // a query's "none" adds nothing
    second.stats[32] = 1;
    second.killCount = 4;
    ProfileExchange::AddGameResult(*mFile, second);
    EXPECT_EQ(Get("NumGamesPlayed"), 2);
    EXPECT_EQ(Get("MoneyEarned"), 5000) << "a per-game peak";
    EXPECT_EQ(Get("Gunman"), 6);
    EXPECT_EQ(Get("UnderBossesKilled"), 3);
    EXPECT_EQ(Get("MafiosiLost"), 3);
    EXPECT_EQ(Get("ResignedGames"), 1);
    EXPECT_EQ(Get("KilledByPolice"), 2);
    EXPECT_EQ(Get("TotalKills"), 11);
    EXPECT_EQ(Get("TotalKillsPrGame"), 7);
}

// A death time of 0 means the boss did not die, so it must not win as the earliest. The player is
// in slot 1: with 4000 and 5000 slot 0 died first, yet 5000 is still recorded as the player's
// fastest death.
TEST_F(HighscoreUpdateTest, TheFirstBossToDieIsTheEarliestAndTheLowestSlotOnATie)
{
    struct Case
    {
        std::vector<int> deaths;
        int firstToDie;
        int fastest;
    } cases[] = {
        {{0, 5000, 9000}, 1, 5000},
        {{4000, 5000, 0}, 0, 5000},
        {{5000, 5000, 0}, 0, 5000},
        {{0, 5000, 5000}, 1, 5000},
        {{3000, 0, 0}, 0, -99},
        {{0, 0, 0}, 0, -99},
    };
    for (const Case& c : cases)
    {
        mFile->DeleteSection(kCity);
        ProfileExchange::GameResult result = Game();
        // Sets just the first three slots; the others keep the value they have in a new result.
        for (size_t s = 0; s < c.deaths.size(); ++s)
            result.bossDeathTime[s] = c.deaths[s];
        ProfileExchange::AddGameResult(*mFile, result);
        EXPECT_EQ(std::max(Get("FirstToDie"), 0), c.firstToDie) << c.deaths[0] << " " << c.deaths[1];
        EXPECT_EQ(Get("FastestDeath"), c.fastest) << c.deaths[0] << " " << c.deaths[1];
    }
    // The quickest death stays.
    ProfileExchange::GameResult later = Game();
    later.bossDeathTime[1] = 8000;
    ProfileExchange::AddGameResult(*mFile, later);
    later.bossDeathTime[1] = 2000;
    ProfileExchange::AddGameResult(*mFile, later);
    later.bossDeathTime[1] = 0;
    ProfileExchange::AddGameResult(*mFile, later);
    EXPECT_EQ(Get("FastestDeath"), 2000);
}

// The second map gets the same time twice, and both are kept, in slots 1 and 2, because an equal
// time goes in after the old one instead of replacing it.
TEST_F(HighscoreUpdateTest, EveryMapKeepsItsOwnSection)
{
    ProfileExchange::AddGameResult(*mFile, Victory(90000, 1));
    ProfileExchange::GameResult other = Victory(70000, 2);
    other.section = kOther;
    ProfileExchange::AddGameResult(*mFile, other);
    ProfileExchange::AddGameResult(*mFile, other);
    EXPECT_EQ(Get("NumGamesPlayed"), 1);
    EXPECT_EQ(Get("NumGamesPlayed", kOther), 2);
    EXPECT_EQ(Get("BestTimesVictory1"), 90000);
    EXPECT_EQ(Get("BestTimesVictory1", kOther), 70000);
    EXPECT_EQ(Get("BestTimesVictory2", kOther), 70000);
}

// Signed and read back as the ranking reads it.
TEST_F(HighscoreUpdateTest, TheUpdatedFileIsSignedAndRanks)
{
    ProfileExchange::AddGameResult(*mFile, Victory(90000, 1));
    // Closing is what puts the signed text on disk, so it has to come before the file is read. The
    // pointer is dropped until the file is opened again, and TearDown closes that second one.
    VX::IniFile::Close(mFile);
    mFile = nullptr;
    std::string text = TestSupport::ReadFile("profiles/1_hiscore0.pro");
    EXPECT_NE(text.find("SIGN"), std::string::npos);
    // The key has 13 characters, so offset 16 leaves three between it and the character replaced.
    // The file keeps its length and its signature, and only the content no longer agrees with it.
    text[text.find("NumVictoryWon") + 16] = '7';
    TestSupport::WriteFile("profiles/1_hiscore0.pro", text);
    mFile = VX::IniFile::Open("profiles/1_hiscore0.pro", true);
    EXPECT_EQ(Get("NumVictoryWon"), -99) << "a changed file reads as empty";
}
