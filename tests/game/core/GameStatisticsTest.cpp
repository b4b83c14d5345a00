// The running game's statistics through a stand-in for the game: kill credit,
// counters, highscores and boss deaths as a table of event scripts, the stored
// table byte for byte, a round trip, and the same script giving the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/sim/Archive.h"
#include "game/core/GameStatistics.h"
#include "game/core/GameStatisticsWorld.h"
#include "game/sim/TypeNames.h"
#include "game/units/Mafioso.h"

namespace
{
using Facts = GameStatisticsWorld::Facts;

// These numbers go into Facts::mClass, and the class changes how a kill is booked: a boss killed
// by a unit of class 1 counts as a police kill, and a class 0 victim with no family bond credits
// the killer with nothing.
const int kCivilian = 0;
const int kPoliceman = 1;
const int kMafioso = 2;

// Builds a living family member. The slot decides whose table cells a kill touches and whether
// killer and victim are allies, so scripts pick their units by slot.
Facts Unit(int id, int type, int slot, const std::string& name = "unit")
{
    Facts facts;
    facts.mID = id;
    facts.mClass = kMafioso;
    facts.mType = type;
    facts.mFamilySlot = slot;
    facts.mMemberState = 1;
    facts.mIsSoldier = true;
    facts.mHitPoints = 100;
    facts.mName = name;
    return facts;
}

// A bond of 0 means the civilian belongs to no family, and his death then counts in category 28
// instead of as a kill. With a nonzero bond, such as 3 for id 21, the death is an ordinary
// credited kill.
Facts Civilian(int id, int bond)
{
    Facts facts;
    facts.mID = id;
    facts.mClass = kCivilian;
    facts.mType = CIVILIAN_MALE;
    facts.mFamilyBond = bond;
    facts.mName = "passer-by";
    return facts;
}

// The game as the statistics see it: a few characters, two families with
// capos, slot 0 on this machine, families 0 and 2 allied.
class FakeWorld : public GameStatisticsWorld
{
public:
    // The scripts below refer to these characters by bare id, so changing a slot, type or flag
    // here changes the expected counts elsewhere. Victims for slot 0's units are ids 3 to 6 in
    // slot 1, and victims for slot 1's units are ids 10 to 12 in slot 0.
    FakeWorld()
    {
        Add(Unit(1, GUNMAN, 0, "Sal"));
        Add(Unit(2, GUNMAN, 1, "Rocco"));
        for (int id = 3; id <= 6; ++id)
            Add(Unit(id, HENCHMAN, 1));
        for (int id = 10; id <= 12; ++id)
            Add(Unit(id, HENCHMAN, 0));
        Add(Civilian(20, 0));
        Add(Civilian(21, 3));
        Add(Civilian(22, 0));
        Facts cop;
        cop.mID = 30;
        cop.mClass = kPoliceman;
        cop.mType = STREETCOP;
        cop.mName = "officer";
        Add(cop);
        Add(Unit(40, HENCHMAN, 2));
        Add(Unit(41, HENCHMAN, 2));
        // Unit 50 stands in slot 1 but is controlled by unit 1 of slot 0, so its kills must land
        // in slot 0's cells and can make unit 1 the record holder.
        Facts controlled = Unit(50, GUNMAN, 1);
        controlled.mControllingID = 1;
        Add(controlled);
        Facts steered = Unit(60, GUNMAN, 0);
        steered.mNpcBossControlled = true;
        Add(steered);
        Facts boss = Unit(70, SICILIANBOSS, 1, "Vito");
        boss.mRank = 2;
        Add(boss);
        // Unit 71 shares the boss's slot and is steered by the computer, which gives the scripts a
        // killer from the victim's own family.
        Facts turncoat = Unit(71, HENCHMAN, 1);
        turncoat.mNpcBossControlled = true;
        Add(turncoat);
        Facts capo = Unit(80, SICILIANBOSS, 0, "Don Carlo");
        capo.mRank = 2;
        Add(capo);
        Facts wife = Unit(90, SPOUSE, 1);
        wife.mMarried = true;
        Add(wife);
        Add(Unit(91, SPOUSE, 1));
        Add(Unit(100, SEDUCTRESS, 0, "Lola"));
        // Record and boss messages name the slot's capo rather than the unit that acted: a record
        // by Sal reads "Don Carlo gets new type0 highscore!". Slot 2 gets no entry, so GetCapoID
        // gives -1 for it.
        mCapos[0] = 80;
        mCapos[1] = 70;
    }

    void Add(const Facts& facts) { mCharacters[facts.mID] = facts; }

    bool FindCharacter(int id, Facts& facts) override
    {
        auto found = mCharacters.find(id);
        if (found == mCharacters.end())
            return false;
        facts = found->second;
        return true;
    }
    bool IsAlly(int killerID, int victimID) override
    {
        // Both ids must already be in the map, because operator[] would insert an empty entry for
        // an unknown id and FindCharacter would then report that character as existing.
        const int a = mCharacters[killerID].mFamilySlot;
        const int b = mCharacters[victimID].mFamilySlot;
        return a == b || (a == 0 && b == 2) || (a == 2 && b == 0);
    }
    int GetCapoID(int slot) override
    {
        auto found = mCapos.find(slot);
        return found != mCapos.end() ? found->second : -1;
    }
    std::string GetPlayerName(int slot) override { return "player" + std::to_string(slot); }
    int GetLocalSlot() override { return 0; }
    bool IsSinglePlayerGame() override { return mSinglePlayer; }
    int GetTime() override { return mTime; }
    // Returning the key unchanged lets the tests compare whole messages without a text table. The
    // check on the category runs for each lookup in every test that uses this world.
    std::string GetText(const std::string& key, int category) override
    {
        EXPECT_EQ(category, 3) << key;
        return key;
    }
    std::string GetTypeDisplayName(int type) override { return "type" + std::to_string(type); }
    void PostMessage(const std::string& text) override { mMessages.push_back(text); }
    void PlaySpeech(int characterID, int event, int argument) override
    {
        EXPECT_EQ(argument, -1);
        mSpeech.emplace_back(characterID, event);
    }
    std::vector<RankingTop> GetRankingTops() override { return mRanking; }

    std::map<int, Facts> mCharacters;
    std::map<int, int> mCapos;
    bool mSinglePlayer = false;
    int mTime = 0;
    // StartGame reads the bests from here, so a test has to fill it before that call for the
    // values to count.
    std::vector<RankingTop> mRanking;
    std::vector<std::string> mMessages;
    // Pairs of character id and speech event, in the order they were spoken.
    std::vector<std::pair<int, int>> mSpeech;
};

// The victim comes first, in the argument order of ReportKill; -1 as the killer stands for a death
// without one.
struct Kill
{
    int victim;
    int killer;
};

struct Stat
{
    int slot;
    int category;
    int value;
};

// Gives the table as bytes so that two states can be compared whole. The bytes hold the record
// players' slots, the boss death times and the cells, but not the ids of the record holders, so
// equal bytes do not prove equal holders.
std::vector<uint8_t> Stored(const GameStatistics& statistics)
{
    Archive archive;
    statistics.Serialize(archive);
    return archive.GetStoredBytes();
}

class GameStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override { mStatistics.SetWorld(&mWorld); }

    // Declared before the statistics, which keep a pointer to it: members are destroyed in reverse
    // order, so the world outlives its user.
    FakeWorld mWorld;
    GameStatistics mStatistics;
};

TEST_F(GameStatisticsTest, CategoriesOfTypesAndKinds)
{
    struct Case
    {
        int type;
        int category;
    };
    const Case types[] = {{GUNMAN, 19}, {HENCHMAN, 18}, {BOUNCER, 20}, {STREETGIRL, 17}, {4, -1}, {PELNO, 10},
                          {PELNO_1, 10}, {PELNO_2, 10}, {SEDUCTRESS, 16}, {14, -1}, {21, -1}, {ASSASSIN, 37},
                          {FAKECOP, 50}, {36, -1}, {SPOUSE, -1}, {-1, -1}, {1000, -1}};
    for (const Case& c : types)
        EXPECT_EQ(GameStatistics::GetCategoryOfType(c.type), c.category) << c.type;

    // The same struct is used the other way round here: the first number is the category asked for
    // and the second the type expected. Categories 21 and 23 both show PRIEST, so this direction
    // is not one to one either.
    const Case categories[] = {{10, PELNO}, {16, SEDUCTRESS}, {19, GUNMAN}, {21, PRIEST}, {23, PRIEST},
                               {24, -1}, {37, ASSASSIN}, {50, FAKECOP}, {0, -1}, {51, -1}, {-1, -1}};
    for (const Case& c : categories)
        EXPECT_EQ(GameStatistics::GetTypeOfCategory(c.type), c.category) << c.type;

    // Every type with a category is the type its category shows, except the
    // three Pelno looks that share one.
    for (int type = 0; type < 64; ++type)
    {
        const int category = GameStatistics::GetCategoryOfType(type);
        if (category >= 0 && type != PELNO_1 && type != PELNO_2)
        {
            EXPECT_EQ(GameStatistics::GetTypeOfCategory(category), type) << type;
        }
    }

    // Kind 0 is scored by skill and kind 1 by kills, the same numbers that GetCharacterScore
    // returns first. Kind 2 marks a category outside 0 to 50, which is why both 51 and -1 are
    // tried.
    EXPECT_EQ(GameStatistics::GetCategoryKind(16), 0);
    EXPECT_EQ(GameStatistics::GetCategoryKind(0), 1);
    EXPECT_EQ(GameStatistics::GetCategoryKind(15), 1);
    EXPECT_EQ(GameStatistics::GetCategoryKind(50), 1);
    EXPECT_EQ(GameStatistics::GetCategoryKind(51), 2);
    EXPECT_EQ(GameStatistics::GetCategoryKind(-1), 2);
}

TEST(GameStatisticsKillTest, KillScriptsGiveTheirCountsHoldersAndMessages)
{
    struct Case
    {
        const char* name;
        std::vector<Kill> kills;
        std::vector<Stat> stats;
        // Id of the unit that must hold the gunman record after the script, or -1 if there must be
        // none.
        int gunmanHolder;
        std::vector<std::string> messages;
        bool singlePlayer = false;
        // An all-time best for category 19, put into the ranking before the game starts; -1 leaves
        // the ranking empty. With a best of 2, two kills only equal it and the third makes the
        // record.
        int bestGunman = -1;
    };
    // With no best to beat, a record needs a count above 1, so one kill is silent and the second
    // one speaks. A tie never takes a record over: in the script with units 2 and 1, unit 2
    // reaches three credited kills first (ids 21, 40 and 41), and unit 1's three leave it the
    // holder. That script also expects no civilian message, since the killer of 20 and 22 is not
    // in the local slot 0.
    const Case cases[] = {
        {"a first kill is no highscore", {{3, 1}}, {{0, 19, 1}, {0, 9, 1}, {1, 34, 1}}, -1, {}},
        {"the second kill beats an empty hall of fame",
         {{3, 1}, {4, 1}},
         {{0, 19, 2}, {0, 9, 2}, {1, 34, 2}},
         1,
         {"Don Carlo gets new type0 highscore!"}},
        {"the holder gets no second message", {{3, 1}, {4, 1}, {5, 1}}, {{0, 19, 3}}, 1,
         {"Don Carlo gets new type0 highscore!"}},
        {"an all-time best of the ranking must be beaten", {{3, 1}, {4, 1}}, {{0, 19, 2}}, -1, {}, false, 2},
        {"the all-time best beaten", {{3, 1}, {4, 1}, {5, 1}}, {{0, 19, 3}}, 1,
         {"Don Carlo gets new type0 highscore!"}, false, 2},
        {"allies credit no kill but lose their units", {{40, 1}, {41, 1}}, {{0, 19, 0}, {2, 34, 2}, {0, 9, 2}}, -1,
         {}},
        {"a civilian without a family bond credits no kill",
         {{20, 1}, {22, 1}},
         {{0, 19, 0}, {0, 28, 2}},
         -1,
         {"Civilian killed!", "Civilian killed!"}},
        {"a bound civilian counts as a kill", {{21, 1}}, {{0, 19, 1}, {0, 28, 0}}, -1, {}},
        {"a controlled unit kills for its controller",
         {{3, 50}, {4, 50}},
         {{0, 19, 2}, {1, 19, 0}, {0, 9, 2}},
         1,
         {"Don Carlo gets new type0 highscore!"}},
        {"a unit the computer's boss steers gets no credit", {{3, 60}, {4, 60}}, {{0, 19, 0}, {0, 9, 2}}, -1, {}},
        {"a policeman killed", {{30, 1}}, {{0, 6, 1}, {0, 19, 1}}, -1, {}},
        {"a boss killed by the police",
         {{70, 30}},
         {{1, 32, 1}, {1, 34, 1}},
         -1,
         {"Vito was killed by the police!"}},
        {"a single-player boss death shows nothing but counts", {{70, 30}}, {{1, 32, 1}}, -1, {}, true},
        {"a boss killed by another family's unit", {{70, 1}}, {{0, 8, 1}, {0, 9, 0}}, -1, {"Vito was killed by Don Carlo!"}},
        {"a boss without a killer", {{70, -1}}, {{1, 34, 1}}, -1, {"Vito just died!"}},
        {"a boss killed by his own steered unit", {{70, 71}}, {{1, 33, 1}}, -1, {"Vito just killed himself!"}},
        {"an enemy wife and girlfriend", {{90, 1}, {91, 1}}, {{0, 9, 2}}, 1,
         {"Enemy wife killed!", "Don Carlo gets new type0 highscore!", "Enemy girlfriend killed!"}},
        {"a record of another slot must be beaten",
         {{20, 2}, {21, 2}, {22, 2}, {40, 2}, {41, 2}, {3, 1}, {4, 1}, {5, 1}},
         {{1, 19, 3}, {0, 19, 3}},
         2,
         {"Vito gets new type0 highscore!"}},
        {"ids that name nobody change nothing", {{999, 998}, {-1, -1}, {998, -1}}, {}, -1, {}},
    };
    for (const Case& c : cases)
    {
        // Each script gets its own world and statistics, so neither counts nor holders carry over
        // from one case to the next.
        FakeWorld world;
        world.mSinglePlayer = c.singlePlayer;
        world.mTime = 4321;
        if (c.bestGunman >= 0)
            world.mRanking = {{19, false, c.bestGunman}};
        GameStatistics statistics;
        statistics.SetWorld(&world);
        // Has to come after the ranking is filled, because this call takes over the bests that the
        // kills are measured against.
        statistics.StartGame("maps/city.ini");
        // Taken after StartGame, so that the comparison for the unknown ids shows only what the
        // kills changed.
        const std::vector<uint8_t> fresh = Stored(statistics);
        for (const Kill& kill : c.kills)
            statistics.ReportKill(kill.victim, kill.killer);
        for (const Stat& stat : c.stats)
            EXPECT_EQ(statistics.GetStat(stat.slot, stat.category), stat.value)
                << c.name << ": slot " << stat.slot << " category " << stat.category;
        if (c.gunmanHolder >= 0)
        {
            EXPECT_TRUE(statistics.IsHighscoreHolder(c.gunmanHolder, GUNMAN)) << c.name;
        }
        else
        {
            for (int id : {1, 2, 50})
                EXPECT_FALSE(statistics.IsHighscoreHolder(id, GUNMAN)) << c.name;
        }
        // Compares the full list, so order matters too: killing the girlfriend as the second
        // victim reports the new record before "Enemy girlfriend killed!".
        EXPECT_EQ(world.mMessages, c.messages) << c.name;
        // Every new record speaks, nothing else does.
        size_t records = 0;
        for (const std::string& message : c.messages)
            records += message.find("highscore") != std::string::npos ? 1 : 0;
        EXPECT_EQ(world.mSpeech.size(), records) << c.name;
        // The speech comes from the unit that holds the record, although the message names its
        // capo.
        for (const auto& speech : world.mSpeech)
            EXPECT_EQ(speech, std::make_pair(c.gunmanHolder, GameStatistics::kHighscoreSpeech)) << c.name;
        // Only the script with unknown ids starts with victim 999, and it must leave each stored
        // byte as it was.
        if (c.kills[0].victim == 999)
        {
            EXPECT_EQ(Stored(statistics), fresh) << c.name;
        }
    }
}

TEST_F(GameStatisticsTest, BossDeathTimeIsTheGameTimeOfTheKill)
{
    mWorld.mTime = 98765;
    // An ordinary unit of slot 1 dies first, which must not set the slot's boss death time. Slots
    // outside 0 to 9 read as 0 afterwards, the same as a slot whose boss still lives.
    mStatistics.ReportKill(3, 1);
    EXPECT_EQ(mStatistics.GetBossDeathTime(1), 0);
    mStatistics.ReportKill(70, 1);
    EXPECT_EQ(mStatistics.GetBossDeathTime(1), 98765);
    EXPECT_EQ(mStatistics.GetBossDeathTime(0), 0);
    EXPECT_EQ(mStatistics.GetBossDeathTime(10), 0);
    EXPECT_EQ(mStatistics.GetBossDeathTime(-1), 0);
}

TEST_F(GameStatisticsTest, ASteeredUnitOfANewBossKillsTheOldOneForItsOwnFamily)
{
    // The family's capo is already another: the old boss fell to his own family.
    mWorld.mCapos[1] = 2;
    mStatistics.ReportKill(70, 71);
    EXPECT_EQ(mWorld.mMessages, std::vector<std::string>{"Vito was killed by his own family!"});
    EXPECT_EQ(mStatistics.GetStat(1, 33), 1);
    EXPECT_EQ(mStatistics.GetStat(1, 8), 0);
}

TEST_F(GameStatisticsTest, SkillAndKillCategoriesUseTheirOwnCells)
{
    // A seductress scores by seductions: her kills never make her a record.
    mStatistics.ReportKill(3, 100);
    mStatistics.ReportKill(4, 100);
    mStatistics.ReportKill(5, 100);
    // Category 16 reads its skill number, so three kills leave it at 0, although three kills would
    // be a record for a gunman.
    EXPECT_EQ(mStatistics.GetStat(0, 16), 0);
    EXPECT_FALSE(mStatistics.IsHighscoreHolder(100, SEDUCTRESS));
    EXPECT_TRUE(mWorld.mMessages.empty());

    mStatistics.AddSkillCount(100);
    EXPECT_TRUE(mWorld.mMessages.empty());
    EXPECT_EQ(mStatistics.GetStat(0, 16), 1);
    // The second count is the first one above the starting bar of 1, so message and speech come
    // now. The third count below adds no message, because the unit already holds the record.
    mStatistics.AddSkillCount(100);
    EXPECT_EQ(mStatistics.GetStat(0, 16), 2);
    EXPECT_TRUE(mStatistics.IsHighscoreHolder(100, SEDUCTRESS));
    EXPECT_EQ(mWorld.mMessages, std::vector<std::string>{"Don Carlo gets new type13 highscore!"});
    EXPECT_EQ(mWorld.mSpeech, (std::vector<std::pair<int, int>>{{100, 45}}));
    mStatistics.AddSkillCount(100);
    EXPECT_EQ(mWorld.mMessages.size(), 1u);

    // A gunman scores by kills: his skill count never shows nor makes a record.
    mStatistics.AddSkillCount(1);
    mStatistics.AddSkillCount(1);
    mStatistics.AddSkillCount(1);
    EXPECT_EQ(mStatistics.GetStat(0, 19), 0);
    EXPECT_FALSE(mStatistics.IsHighscoreHolder(1, GUNMAN));
    EXPECT_EQ(mWorld.mMessages.size(), 1u);
}

TEST_F(GameStatisticsTest, CountersOfSlotsAndTheirBounds)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*event)(GameStatistics&, int slot);
        int category;
        int perEvent;
    };
    // Several events share a category: bounty and contract both count in 26, offer and connection
    // in 27, buildings and businesses lost in 35.
    const Case cases[] = {
        {"money", [](GameStatistics& s, int slot) { s.AddMoneyEarned(slot, 250); }, 24, 250},
        {"bounty", [](GameStatistics& s, int slot) { s.AddBountyCollected(slot); }, 26, 1},
        {"contract", [](GameStatistics& s, int slot) { s.AddContractCompleted(slot); }, 26, 1},
        {"offer", [](GameStatistics& s, int slot) { s.AddCompletedOffer(slot); }, 27, 1},
        {"connection", [](GameStatistics& s, int slot) { s.AddConnectionCompleted(slot); }, 27, 1},
        {"building lost", [](GameStatistics& s, int slot) { s.AddBuildingLost(slot); }, 35, 1},
        {"business lost", [](GameStatistics& s, int slot) { s.AddBusinessLost(slot); }, 35, 1},
        {"recruit", [](GameStatistics& s, int slot) { s.CountRecruit(slot); }, 7, 1},
        {"recruit by slot", [](GameStatistics& s, int slot) { s.AddRecruit(slot); }, 7, 1},
        {"resigned", [](GameStatistics& s, int slot) { s.AddResignedGame(slot); }, 31, 1},
        {"left the game", [](GameStatistics& s, int slot) { s.CountFinishedGame(slot); }, 31, 1},
    };
    for (const Case& c : cases)
    {
        // A new table for each event keeps pairs that share a category from adding up; otherwise
        // the contract case would start from the bounty's counts.
        GameStatistics statistics;
        statistics.SetWorld(&mWorld);
        const std::vector<uint8_t> fresh = Stored(statistics);
        for (int slot : {-1, 10, 11, -100})
            c.event(statistics, slot);
        EXPECT_EQ(Stored(statistics), fresh) << c.name << ": a slot outside 0..9 changed the table";

        // 9 and 0 are the two ends of the valid slot range. For money the expected values are 2 *
        // 250 = 500 in slot 9 and 250 in slot 0, while slot 5 must stay untouched.
        c.event(statistics, 9);
        c.event(statistics, 9);
        c.event(statistics, 0);
        EXPECT_EQ(statistics.GetStat(9, c.category), 2 * c.perEvent) << c.name;
        EXPECT_EQ(statistics.GetStat(0, c.category), c.perEvent) << c.name;
        EXPECT_EQ(statistics.GetStat(5, c.category), 0) << c.name;
    }

    // The businesses owned are a peak.
    for (int count : {3, 5, 2, 0})
        mStatistics.RecordBuildingsOwned(4, count);
    mStatistics.SetBusinessesOwned(10, 50);
    EXPECT_EQ(mStatistics.GetStat(4, 25), 5);

    // A bad slot or category reads as -1, which keeps it apart from a valid cell that is still 0.
    EXPECT_EQ(mStatistics.GetStat(0, 51), -1);
    EXPECT_EQ(mStatistics.GetStat(0, -1), -1);
    EXPECT_EQ(mStatistics.GetStat(10, 24), -1);
}

TEST_F(GameStatisticsTest, CharacterScoresAndRecordHolders)
{
    Mafioso gunman(GUNMAN);
    gunman.SetID(7);
    Mafioso seductress(SEDUCTRESS);
    seductress.SetID(8);
    Mafioso spouse(SPOUSE);
    spouse.SetID(9);

    EXPECT_EQ(mStatistics.GetCharacterScore(&gunman), std::make_pair(1, 0));
    mStatistics.SetCharacterScore(7, 1, 12);
    mStatistics.SetCharacterScore(8, 0, 4);
    // The later value 6 replaces 4, and the kind that comes back is 0 even though 5 was passed,
    // since the kind follows from the unit's type.
    mStatistics.SetCharacterScore(8, 5, 6);
    EXPECT_EQ(mStatistics.GetCharacterScore(&gunman), std::make_pair(1, 12));
    EXPECT_EQ(mStatistics.GetCharacterScore(&seductress), std::make_pair(0, 6));
    EXPECT_EQ(mStatistics.GetCharacterScore(&spouse), std::make_pair(-1, -1));
    EXPECT_EQ(mStatistics.GetCharacterScore(nullptr), std::make_pair(-1, -1));
    // Damage equal to the maximum leaves no hit points, and such a unit has no score: the result
    // is the same (-1, -1) as for a null pointer or a type without a category.
    gunman.SetDamage(gunman.GetMaxHitPoints());
    EXPECT_EQ(mStatistics.GetCharacterScore(&gunman), std::make_pair(-1, -1));

    EXPECT_EQ(mStatistics.SetHighscoreHolder(&gunman, GUNMAN), 19);
    EXPECT_EQ(mStatistics.SetHighscoreHolder(&spouse, SPOUSE), -1);
    EXPECT_EQ(mStatistics.SetHighscoreHolder(nullptr, GUNMAN), -1);
    EXPECT_TRUE(mStatistics.IsHighscoreHolder(7, GUNMAN));
    EXPECT_FALSE(mStatistics.IsHighscoreHolder(7, HENCHMAN));
    mStatistics.SetRecordHolder(8, SEDUCTRESS);
    // SPOUSE has no category, so this call records nothing and must not disturb the seductress
    // record set just before.
    mStatistics.SetRecordHolder(8, SPOUSE);
    EXPECT_TRUE(mStatistics.IsHighscoreHolder(8, SEDUCTRESS));
    EXPECT_FALSE(mStatistics.IsHighscoreHolder(-1, SPOUSE));

    // A removed character holds nothing and starts from nothing under its id.
    mStatistics.ForgetCharacter(7);
    EXPECT_FALSE(mStatistics.IsHighscoreHolder(7, GUNMAN));
    // The unit needs its hit points back first; otherwise the score would read (-1, -1) for a dead
    // unit and say nothing about whether the 12 was forgotten.
    gunman.SetDamage(0);
    EXPECT_EQ(mStatistics.GetCharacterScore(&gunman), std::make_pair(1, 0));
    mStatistics.RemoveCharacter(8);
    EXPECT_FALSE(mStatistics.IsHighscoreHolder(8, SEDUCTRESS));

    // The ids go back unused, so the global id lists stay as they were.
    gunman.SetID(-1);
    seductress.SetID(-1);
    spouse.SetID(-1);
}

TEST_F(GameStatisticsTest, HighscoreHoldersOfASlot)
{
    mStatistics.ReportKill(3, 1);
    mStatistics.ReportKill(4, 1);
    mStatistics.ReportKill(5, 1);
    mStatistics.AddSkillCount(100);
    mStatistics.AddSkillCount(100);
    // A holder that no longer exists is left out.
    mStatistics.SetRecordHolder(555, HENCHMAN);

    std::vector<std::pair<int, int>> holders;
    mStatistics.GetHighscoreHolders(0, holders);
    // The list runs by ascending category, 16 before 19, and gives each type with its count. The
    // henchman record of id 555 is missing because FindCharacter does not know that id.
    EXPECT_EQ(holders, (std::vector<std::pair<int, int>>{{SEDUCTRESS, 2}, {GUNMAN, 3}}));
    holders.clear();
    mStatistics.GetHighscoreHolders(1, holders);
    mStatistics.GetHighscoreHolders(10, holders);
    EXPECT_TRUE(holders.empty());
}

TEST_F(GameStatisticsTest, StartGameTakesTheBestsOfTheRankingAndResetClearsEverything)
{
    // Categories 51 and -3 lie outside the table and must be skipped without harm to the other
    // entries.
    mWorld.mRanking = {{18, false, 4}, {16, true, 0}, {51, false, 1}, {-3, false, 1}};
    mStatistics.StartGame("maps/city.ini");
    EXPECT_EQ(mStatistics.GetGameSection(), "maps/city.ini");
    // The henchman best is 4: a fifth kill is needed.
    Facts henchman = Unit(200, HENCHMAN, 0);
    mWorld.Add(henchman);
    // Four kills only equal the best of 4, so unit 200 is not the holder until the fifth victim,
    // unit 2.
    for (int victim : {3, 4, 5, 6})
        mStatistics.ReportKill(victim, 200);
    EXPECT_FALSE(mStatistics.IsHighscoreHolder(200, HENCHMAN));
    mStatistics.ReportKill(2, 200);
    EXPECT_TRUE(mStatistics.IsHighscoreHolder(200, HENCHMAN));

    // Puts money, a boss death time and further kills into the table, so that Reset has something
    // of each to clear.
    mStatistics.AddMoneyEarned(3, 10);
    mStatistics.ReportKill(70, 1);
    mStatistics.Reset();
    // A table without a world is enough here, since storing does not need one.
    GameStatistics fresh;
    EXPECT_EQ(Stored(mStatistics), Stored(fresh));
    EXPECT_EQ(mStatistics.GetGameSection(), "");
    EXPECT_FALSE(mStatistics.IsHighscoreHolder(200, HENCHMAN));
    // The bests are gone too: two kills are a record again.
    mWorld.mRanking.clear();
    mStatistics.StartGame("maps/city.ini");
    mStatistics.ReportKill(3, 200);
    mStatistics.ReportKill(4, 200);
    EXPECT_TRUE(mStatistics.IsHighscoreHolder(200, HENCHMAN));
}

// Little-endian 32-bit ints, as the archive writes them.
std::vector<uint8_t> Ints(const std::vector<int32_t>& values)
{
    std::vector<uint8_t> bytes;
    for (int32_t value : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    return bytes;
}

// A small game: slot 0's gunman holds the kill record with two kills, slot 0's
// seductress the skill record, slot 1's boss died at 1234 ms, slot 9 earned 7.
void PlaySmallGame(GameStatistics& statistics, FakeWorld& world)
{
    world.mTime = 1234;
    // Two kills and two skill counts are the fewest that make a record here, since no ranking is
    // loaded. The second victim is slot 1's boss, so one kill counts in category 9 and the other
    // in 8, while both count in 19.
    statistics.ReportKill(3, 1);
    statistics.ReportKill(70, 1);
    statistics.AddSkillCount(100);
    statistics.AddSkillCount(100);
    statistics.AddMoneyEarned(9, 7);
}

TEST_F(GameStatisticsTest, SerializeWritesRecordPlayersThenSlotsInOrder)
{
    PlaySmallGame(mStatistics, mWorld);

    std::vector<int32_t> expected;
    for (int category = 0; category < 51; ++category)
    {
        // The header names players by slot, not units by id: the 0 stands for slot 0, and -1 means
        // that nobody holds the record.
        expected.push_back(category == 16 ? 0 : -1); // skill-record player
        expected.push_back(category == 19 ? 0 : -1); // kill-record player
    }
    for (int slot = 0; slot < 10; ++slot)
    {
        // Each slot block opens with its boss death time, followed by 51 pairs of skill count and
        // kill count.
        expected.push_back(slot == 1 ? 1234 : 0);
        for (int category = 0; category < 51; ++category)
        {
            int skill = 0;
            int kills = 0;
            if (slot == 0 && category == 16)
                skill = 2;
            if (slot == 0 && category == 19)
                kills = 2;
            if (slot == 0 && category == 8)
                kills = 1;
            if (slot == 0 && category == 9)
                kills = 1;
            if (slot == 1 && category == 34)
                kills = 2;
            // Plain counters such as the money in category 24 use the second number of the pair,
            // the one that holds kills elsewhere.
            if (slot == 9 && category == 24)
                kills = 7;
            expected.push_back(skill);
            expected.push_back(kills);
        }
    }
    const std::vector<uint8_t> bytes = Stored(mStatistics);
    // The header takes 51 * 2 * 4 = 408 bytes and each slot (1 + 51 * 2) * 4 = 412, so 408 + 10 *
    // 412 = 4528.
    ASSERT_EQ(bytes.size(), 4528u);
    EXPECT_EQ(bytes, Ints(expected));
    // A few fixed places, so a layout that moves as a whole is still caught.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), Ints({-1, -1}));
    // Category 16 starts at 16 * 8 = 128 with its skill player. The kill player of category 19 is
    // the second int of its pair, at 19 * 8 + 4 = 156, and slot 1 begins at 408 + 412 = 820.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 128, bytes.begin() + 132), Ints({0}));  // 16: skill player
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 156, bytes.begin() + 160), Ints({0}));  // 19: kill player
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 408, bytes.begin() + 412), Ints({0}));  // slot 0 death
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 820, bytes.begin() + 824), Ints({1234})); // slot 1 death
}

TEST_F(GameStatisticsTest, ARoundTripRestoresCellsAndRecordPlayers)
{
    PlaySmallGame(mStatistics, mWorld);
    const std::vector<uint8_t> bytes = Stored(mStatistics);

    // A separate world with an empty message list, so the messages checked below can only come
    // from the loaded statistics.
    FakeWorld world;
    GameStatistics loaded;
    loaded.SetWorld(&world);
    Archive archive(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(loaded.Deserialize(archive));
    EXPECT_EQ(Stored(loaded), bytes);
    EXPECT_EQ(loaded.GetStat(0, 19), 2);
    EXPECT_EQ(loaded.GetStat(0, 16), 2);
    EXPECT_EQ(loaded.GetBossDeathTime(1), 1234);
    // The holders come back with the units; the record player stays: another
    // slot's gunman needs more than two kills.
    EXPECT_FALSE(loaded.IsHighscoreHolder(1, GUNMAN));
    // Slot 0's two stored kills are still the bar for unit 2 of slot 1: its first two kills stay
    // silent and the third, 3 against 2, takes the record.
    loaded.ReportKill(10, 2);
    loaded.ReportKill(11, 2);
    EXPECT_TRUE(world.mMessages.empty());
    loaded.ReportKill(12, 2);
    EXPECT_EQ(world.mMessages, std::vector<std::string>{"Vito gets new type0 highscore!"});
}

TEST_F(GameStatisticsTest, ADamagedTableLeavesTheStatisticsAlone)
{
    PlaySmallGame(mStatistics, mWorld);
    std::vector<uint8_t> bytes = Stored(mStatistics);
    const std::vector<uint8_t> before = bytes;

    // Cut short: nothing is read.
    {
        // A single missing byte must be enough for Deserialize to refuse the table, and the values
        // already held must survive the failed attempt.
        Archive archive(bytes.data(), static_cast<int>(bytes.size()) - 1);
        EXPECT_FALSE(mStatistics.Deserialize(archive));
        EXPECT_EQ(Stored(mStatistics), before);
    }
    // Record players that name no slot read as none.
    const std::vector<uint8_t> bad = Ints({10, -7});
    std::copy(bad.begin(), bad.end(), bytes.begin() + 19 * 8);
    GameStatistics loaded;
    loaded.SetWorld(&mWorld);
    Archive archive(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(loaded.Deserialize(archive));
    const std::vector<uint8_t> stored = Stored(loaded);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 152, stored.begin() + 160), Ints({-1, -1}));
    // With no record player left, slot 0's two stored kills no longer set the bar, so two kills
    // make unit 2 the holder, where the intact table asks for three.
    loaded.ReportKill(10, 2);
    loaded.ReportKill(11, 2);
    EXPECT_TRUE(loaded.IsHighscoreHolder(2, GUNMAN));
}

TEST(GameStatisticsDeterminismTest, TheSameEventsGiveTheSameBytes)
{
    // Time, slots and amounts all come from the step counter, so two runs get identical input.
    // Unit 1 is forgotten after step 5 and kills again at step 6, which brings the removal of a
    // record holder's id into the comparison.
    auto play = [](GameStatistics& statistics, FakeWorld& world) {
        statistics.StartGame("maps/city.ini");
        const Kill kills[] = {{3, 1}, {4, 50}, {20, 1}, {21, 2}, {40, 2}, {5, 1}, {30, 2}, {6, 60}, {70, 1}, {90, 1}};
        int step = 0;
        for (const Kill& kill : kills)
        {
            world.mTime = 100 * ++step;
            statistics.ReportKill(kill.victim, kill.killer);
            statistics.AddSkillCount(100);
            statistics.AddMoneyEarned(step % 3, step * 11);
            statistics.RecordBuildingsOwned(step % 2, step);
            if (step == 5)
                statistics.ForgetCharacter(1);
        }
    };
    // Each run has its own world, so messages and speeches are collected apart and can be compared
    // as well.
    FakeWorld worldA;
    FakeWorld worldB;
    GameStatistics a;
    GameStatistics b;
    a.SetWorld(&worldA);
    b.SetWorld(&worldB);
    play(a, worldA);
    play(b, worldB);
    EXPECT_EQ(Stored(a), Stored(b));
    EXPECT_EQ(worldA.mMessages, worldB.mMessages);
    EXPECT_EQ(worldA.mSpeech, worldB.mSpeech);
    // The holders' ids are not part of the stored bytes, so they are compared by asking. The ids
    // are the script's killers and the seductress who collects the skill counts.
    for (int type = 0; type < 64; ++type)
        for (int id : {1, 2, 50, 60, 100})
            EXPECT_EQ(a.IsHighscoreHolder(id, type), b.IsHighscoreHolder(id, type));

    // One event more shows in the bytes.
    GameStatistics c;
    FakeWorld worldC;
    c.SetWorld(&worldC);
    play(c, worldC);
    c.AddRecruit(0);
    EXPECT_NE(Stored(a), Stored(c));
}
}
