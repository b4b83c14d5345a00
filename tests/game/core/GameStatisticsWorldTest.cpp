// The statistics' view of the running game: what the live world tells of its
// characters, and kills reported among real units.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/core/GameStatistics.h"
#include "game/core/GameStatisticsWorld.h"
#include "game/sim/UnshownMessages.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/family/Spouse.h"
#include "tests/game/core/WorldTestSupport.h"

using WorldTestSupport::WorldFixture;

namespace
{
// Lower numbers stand higher in a family. The tests below kill a unit of rank 2 as a boss and one
// of rank 4 as an underboss, while rank 5 is given to plain gunmen.
const int kRankCapo = 2;
const int kRankLieutenant = 4;
const int kRankSoldier = 5;

// The live world, its texts given by their keys (this test loads no
// language) and slot 0 this machine's (no player joins).
class LiveWorld : public GameStatisticsWorld
{
public:
    int GetLocalSlot() override { return 0; }
    std::string GetText(const std::string& key, int) override { return key; }
    std::string GetTypeDisplayName(int type) override { return "type " + std::to_string(type); }
};

class GameStatisticsWorldTest : public WorldFixture
{
protected:
    // The families and the statistics are globals that outlive a test, so each test starts by
    // setting them back. The base fixture goes first, and each family gets its index after Init,
    // so that its place in gFamilies is also the slot the facts report.
    void SetUp() override
    {
        WorldFixture::SetUp();
        for (int i = 0; i < Family::kNumFamilies; ++i)
        {
            gFamilies[i].Init();
            gFamilies[i].mIndex = i;
        }
        gGameStatistics.Reset();
        gGameStatistics.SetWorld(&mLive);
        UnshownMessages::Clear();
    }
    void TearDown() override
    {
        // The units go before the base fixture is torn down. Each table entry is emptied before
        // its character is deleted, so the global table never keeps a pointer to a deleted unit.
        for (Character* character : mCharacters)
        {
            gCharacterTable[static_cast<size_t>(character->GetID())] = nullptr;
            delete character;
        }
        // The statistics hold a pointer to mLive, which dies with this fixture. Without this line
        // the global would point at a destroyed object in the next test.
        gGameStatistics.SetWorld(nullptr);
        gGameStatistics.Reset();
        UnshownMessages::Clear();
        WorldFixture::TearDown();
    }

    // Puts a character into the global table and takes ownership of it; TearDown deletes it. IDs
    // run from 40 in the order of adding, so the third one added gets 42. The pointer comes back
    // with its own type, so that calls such as SetMarried can be chained.
    template <typename T> T* Add(T* character, const std::string& name)
    {
        const int id = 40 + static_cast<int>(mCharacters.size());
        // The table has to reach one past the ID: ID 40 needs at least 41 entries. New entries
        // between are null.
        if (gCharacterTable.size() <= static_cast<size_t>(id))
            gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
        gCharacterTable[static_cast<size_t>(id)] = character;
        character->SetID(id);
        character->SetName(name);
        mCharacters.push_back(character);
        return character;
    }
    template <typename T> T* Member(T* unit, int family, int rank, const std::string& name)
    {
        unit->SetFamily(&gFamilies[family]);
        unit->SetRank(rank);
        return Add(unit, name);
    }

    // Owned by the fixture. The size also makes the next ID, so taking an entry out during a test
    // would hand out an ID twice.
    std::vector<Character*> mCharacters;
    LiveWorld mLive;
};

// What FindCharacter should report for one named character. The slot is the 0-based family, or -1
// for none, while the bond is 1-based with 0 for none. A null controller stands for a controlling
// ID of -1.
struct Expected
{
    const char* name;
    int klass;
    int slot;
    int memberState;
    bool soldier;
    int rank;
    bool steered;
    const char* controller;
    int bond;
    bool married;
};
} // namespace

TEST_F(GameStatisticsWorldTest, TheLiveWorldTellsRankControlSteeringBondAndMarriage)
{
    FamilySoldier* boss = Member(new FamilySoldier(PELNO), 1, kRankCapo, "boss");
    Member(new FamilySoldier(TUSKY), 1, kRankLieutenant, "lieutenant");
    Mafioso* gunman = Member(new Mafioso(GUNMAN, Mafioso::kSoldier), 0, kRankSoldier, "gunman");
    // The gunman belongs to family 0 and his controller to family 1, so the table can show that
    // control changes the controlling ID but leaves the family slot at 0.
    gunman->SetControllingCharacter(boss);
    Member(new Mafioso(GUNMAN, Mafioso::kSoldier), 2, kRankSoldier, "steered")->SetNPCBossControlled(true);
    Member(new Mafioso(HENCHMAN, Mafioso::kWorker), 2, 0, "worker");
    Member(new Spouse(), 1, 0, "wife")->SetMarried(true);
    Member(new Spouse(), 3, 0, "girlfriend")->SetMarried(false);
    Add(new Civilian(CIVILIAN_MALE), "informer")->SetBribeFamily(&gFamilies[2]);
    Add(new Civilian(CIVILIAN_FEMALE), "passer-by");

    // The informer shows the two ways of counting side by side: bribed by gFamilies[2], he has
    // bond 3, yet his slot stays -1 because a bribe makes him no member.
    const Expected table[] = {
        {"boss", 2, 1, Mafioso::kSoldier, true, kRankCapo, false, nullptr, 0, false},
        {"lieutenant", 2, 1, Mafioso::kSoldier, true, kRankLieutenant, false, nullptr, 0, false},
        {"gunman", 2, 0, Mafioso::kSoldier, false, kRankSoldier, false, "boss", 0, false},
        {"steered", 2, 2, Mafioso::kSoldier, false, kRankSoldier, true, nullptr, 0, false},
        {"worker", 2, 2, Mafioso::kWorker, false, 0, false, nullptr, 0, false},
        {"wife", 2, 1, Mafioso::kBloodfamily, false, 0, false, nullptr, 0, true},
        {"girlfriend", 2, 3, Mafioso::kBloodfamily, false, 0, false, nullptr, 0, false},
        {"informer", 0, -1, 0, false, 0, false, nullptr, 3, false},
        {"passer-by", 0, -1, 0, false, 0, false, nullptr, 0, false},
    };
    // The base class is asked directly. LiveWorld replaces only the slot and the texts, so the
    // character facts come from the same code.
    GameStatisticsWorld world;
    for (const Expected& e : table)
    {
        SCOPED_TRACE(e.name);
        // Rows are matched by name and not by position, so the names must be unique but the table
        // may be reordered.
        auto it = std::find_if(mCharacters.begin(), mCharacters.end(),
                               [&e](Character* c) { return std::string(c->GetName()) == e.name; });
        ASSERT_NE(it, mCharacters.end());
        GameStatisticsWorld::Facts facts;
        ASSERT_TRUE(world.FindCharacter((*it)->GetID(), facts));
        EXPECT_EQ(facts.mClass, e.klass);
        EXPECT_EQ(facts.mFamilySlot, e.slot);
        EXPECT_EQ(facts.mMemberState, e.memberState);
        EXPECT_EQ(facts.mIsSoldier, e.soldier);
        EXPECT_EQ(facts.mRank, e.rank);
        EXPECT_EQ(facts.mNpcBossControlled, e.steered);
        // Any controller named in the table is taken to be the boss. A row with another controller
        // would need its own lookup here.
        EXPECT_EQ(facts.mControllingID, e.controller != nullptr ? boss->GetID() : -1);
        EXPECT_EQ(facts.mFamilyBond, e.bond);
        EXPECT_EQ(facts.mMarried, e.married);
    }
    // IDs start at 40, so this test put nobody at 39 and the lookup has to fail.
    GameStatisticsWorld::Facts none;
    EXPECT_FALSE(world.FindCharacter(39, none));
}

// Real units killing each other: the family's lieutenant counts as an
// underboss and its capo as a boss; a unit under another's control kills for
// its controller; the messages reach the player's message list.
TEST_F(GameStatisticsWorldTest, KillsAmongRealUnitsAreCreditedAndAnnounced)
{
    FamilySoldier* capo = Member(new FamilySoldier(PELNO), 0, kRankCapo, "Vito");
    gFamilies[0].SetCapo(capo);
    Mafioso* gunman = Member(new Mafioso(GUNMAN, Mafioso::kSoldier), 0, kRankSoldier, "Sal");
    gunman->SetControllingCharacter(capo);
    Mafioso* shooter = Member(new Mafioso(GUNMAN, Mafioso::kSoldier), 0, kRankSoldier, "Nino");
    FamilySoldier* enemyBoss = Member(new FamilySoldier(TUSKY), 1, kRankCapo, "Rocco");
    gFamilies[1].SetCapo(enemyBoss);
    FamilySoldier* lieutenant = Member(new FamilySoldier(DORSIO), 1, kRankLieutenant, "Gino");
    Mafioso* enemyGunman = Member(new Mafioso(GUNMAN, Mafioso::kSoldier), 1, kRankSoldier, "Lou");
    Spouse* wife = Member(new Spouse(), 1, 0, "Maria");
    wife->SetMarried(true);
    Civilian* passerBy = Add(new Civilian(CIVILIAN_MALE), "Joe");
    // The victim comes first and the killer second. The gunman, controlled by the capo, kills the
    // lieutenant and the boss; the shooter, controlled by nobody, kills the enemy gunman, the wife
    // and the passer-by.
    gGameStatistics.ReportKill(lieutenant->GetID(), gunman->GetID());
    gGameStatistics.ReportKill(enemyGunman->GetID(), shooter->GetID());
    gGameStatistics.ReportKill(wife->GetID(), shooter->GetID());
    gGameStatistics.ReportKill(passerBy->GetID(), shooter->GetID());
    gGameStatistics.ReportKill(enemyBoss->GetID(), gunman->GetID());

    EXPECT_EQ(gGameStatistics.GetStat(0, GameStatistics::CAT_UNDERBOSSES_KILLED), 1);
    EXPECT_EQ(gGameStatistics.GetStat(0, GameStatistics::CAT_BOSSES_KILLED), 1);
    EXPECT_EQ(gGameStatistics.GetStat(0, GameStatistics::CAT_CIVILIANS_KILLED), 1);
    // The lieutenant, the boss and the gunman were members; the wife is none.
    EXPECT_EQ(gGameStatistics.GetStat(1, GameStatistics::CAT_MAFIOSI_LOST), 3);
    // The controlled gunman's two kills went to the capo.
    EXPECT_EQ(gGameStatistics.GetCharacterScore(capo), std::make_pair(1, 2));
    // The second number of the pair counts kills. The gunman's stays 0, although he was reported
    // as the killer twice.
    EXPECT_EQ(gGameStatistics.GetCharacterScore(gunman), std::make_pair(1, 0));
    // Nino: the gunman and the wife; the passer-by gives no kill.
    EXPECT_EQ(gGameStatistics.GetCharacterScore(shooter), std::make_pair(1, 2));
    const std::vector<std::string> expected = {"Enemy wife killed!", "Civilian killed!", "Rocco was killed by Vito!"};
    const std::vector<std::string>& lines = UnshownMessages::Get();
    // Each line may stand anywhere in the list, so neither the order nor further messages matter.
    // The last one names Vito, the controller, and not Sal, who did the killing.
    for (const std::string& line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}
