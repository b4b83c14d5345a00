/*
 * Checks how a computer player finds its two settings files, how its managers combine them, on
 * which steps it thinks and when it stops. A test first writes the ini files or the map text,
 * because the managers have already read them by the time a started game hands out its players. It
 * then drives single thinks at chosen steps and judges them by the orders that were added to the
 * queue. The last test turns this round and holds the shipped files against the keys the managers
 * really ask for, using the ini reader's own record. That record is shared by the whole process,
 * so the test resets it before and after.
 */
#include <algorithm>
#include <vector>
#include <filesystem>
#include <set>
#include <sstream>

#include "engine/core/IniFile.h"
#include "game/players/AIPlayer.h"
#include "tests/game/players/AITestSupport.h"

namespace
{
using AITestSupport::AIFixture;
using AITestSupport::OrdersSince;

class AIPlayerTest : public AIFixture
{
};

TEST_F(AIPlayerTest, SettingsAndModifiersPathsFollowTheMapAndTheSlotsLevel)
{
    const std::string mp = AIPlayer::kMultiplayerModifiers;
    // Each row is one map, slot and level with the two paths they must give. The rows fix the
    // precedence: a PlayerN_ entry beats the general one, which beats the default. The choice by
    // level applies only when the name matches the multiplayer path exactly, so a capital M or a
    // trailing .bak leaves the name untouched. In the row with both Modifiers and
    // Player3_Modifiers, slot 3 drops other.ini, meets the multiplayer name and at level 0 ends at
    // mp_weak.ini.
    struct Case
    {
        const char* map;
        int slot;
        // Levels 0 to 4 have modifiers files of their own, 0 and 1 sharing the weak one. Others,
        // such as 7 or -1, keep the neutral multiplayer file.
        int level;
        const char* settings;
        std::string modifiers;
    } cases[] = {
        {"", 0, 0, "data/text/aisettings/normal.ini", "data/text/aisettings/mp_weak.ini"},
        {"", 1, 1, "data/text/aisettings/normal.ini", "data/text/aisettings/mp_weak.ini"},
        {"", 2, 2, "data/text/aisettings/normal.ini", "data/text/aisettings/mp_nonexpansive.ini"},
        {"", 3, 3, "data/text/aisettings/normal.ini", "data/text/aisettings/mp_normal.ini"},
        {"", 4, 4, "data/text/aisettings/normal.ini", "data/text/aisettings/mp_hard.ini"},
        {"", 5, 7, "data/text/aisettings/normal.ini", mp},
        {"", 5, -1, "data/text/aisettings/normal.ini", mp},
        // A slot's own file replaces the default for that slot alone.
        {"Player2=data/text/aisettings/hard.ini\n", 2, 3, "data/text/aisettings/hard.ini",
         "data/text/aisettings/mp_normal.ini"},
        {"Player2=data/text/aisettings/hard.ini\n", 1, 3, "data/text/aisettings/normal.ini",
         "data/text/aisettings/mp_normal.ini"},
        {"DefaultSettings=mine.ini\n", 6, 3, "mine.ini", "data/text/aisettings/mp_normal.ini"},
        // The multiplayer name given explicitly still means "by level"; any
        // other name is taken as it stands.
        {"Player1_Modifiers=data/text/aisettings/multiplayer.ini\n", 1, 2, "data/text/aisettings/normal.ini",
         "data/text/aisettings/mp_nonexpansive.ini"},
        {"Modifiers=data/text/aisettings/multiplayer.ini\n", 1, 4, "data/text/aisettings/normal.ini",
         "data/text/aisettings/mp_hard.ini"},
        {"Player1_Modifiers=data/text/aisettings/mp_hard.ini\n", 1, 0, "data/text/aisettings/normal.ini",
         "data/text/aisettings/mp_hard.ini"},
        {"Modifiers=data/text/aisettings/Multiplayer.ini\n", 1, 0, "data/text/aisettings/normal.ini",
         "data/text/aisettings/Multiplayer.ini"},
        {"Modifiers=data/text/aisettings/multiplayer.ini.bak\n", 1, 0, "data/text/aisettings/normal.ini",
         "data/text/aisettings/multiplayer.ini.bak"},
        {"Modifiers=other.ini\nPlayer3_Modifiers=data/text/aisettings/multiplayer.ini\n", 3, 0,
         "data/text/aisettings/normal.ini", "data/text/aisettings/mp_weak.ini"},
        {"Modifiers=other.ini\n", 3, 0, "data/text/aisettings/normal.ini", "other.ini"},
    };
    for (const Case& c : cases)
    {
        UseMap(std::string("[AIPlayers]\n") + c.map);
        // The settings path takes no level; difficulty by level comes in through the modifiers
        // alone.
        EXPECT_EQ(c.settings, AIPlayer::ChooseSettingsPath(c.slot)) << c.map << " slot " << c.slot;
        EXPECT_EQ(c.modifiers, AIPlayer::ChooseModifiersPath(c.slot, c.level)) << c.map << " slot " << c.slot;
    }
}

TEST_F(AIPlayerTest, ManagersReadTheProductOfBothFilesAndMissingFilesGiveDefaults)
{
    TestSupport::WriteFile("data/text/aisettings/normal.ini",
                           "[BusinessManager]\nBizScale=2.0\nDistToSafehouseCoeff=40\n[MoneyManager]\nMinMoney=4000\n"
                           "[AttackManager]\nMaxPersonDist=60\nPersonScale=3\n");
    TestSupport::WriteFile("data/text/aisettings/mp_normal.ini",
                           "[BusinessManager]\nBizScale=0.25\n[MoneyManager]\nMinMoney=0.5\n");
    // Slot 1 reads the two files written above, slot 2 is pointed at two that do not exist. The
    // distance modifier of 2.0 applies to both slots.
    StartHostedGame(3, 1, "[AIPlayers]\nDistanceModifier=2.0\nPlayer2=absent.ini\nPlayer2_Modifiers=absent too.ini\n");
    AIPlayer* read = Computer(1);
    ASSERT_NE(read, nullptr);
    // The settings value times the modifiers value: 2.0 * 0.25 = 0.5. A key that the modifiers
    // file lacks counts as 1, so the coefficient below is 40 * 1 * 2.0 = 80.
    EXPECT_FLOAT_EQ(0.5f, read->GetBusinessManager().GetBizScale());
    EXPECT_FLOAT_EQ(80.0f, read->GetBusinessManager().GetDistToSafehouseCoeff()) << "times the distance modifier";
    EXPECT_EQ(2000, read->GetMoneyManager().GetMinimumMoney());
    EXPECT_FLOAT_EQ(120.0f, read->GetAttackManager().GetSetting("MaxPersonDist"));
    EXPECT_FLOAT_EQ(3.0f, read->GetAttackManager().GetSetting("PersonScale")) << "not a distance";
    EXPECT_FLOAT_EQ(1.0f, read->GetDistanceModifier()) << "only while the managers read";

    AIPlayer* missing = Computer(2);
    ASSERT_NE(missing, nullptr);
    // With neither file present a scale falls back to 1, but the minimum money has a default of
    // its own, 3000.
    EXPECT_FLOAT_EQ(1.0f, missing->GetBusinessManager().GetBizScale());
    EXPECT_EQ(3000, missing->GetMoneyManager().GetMinimumMoney());
    EXPECT_FLOAT_EQ(1.0f, missing->GetAttackManager().GetSetting("BuildingScale"));
    // 1.0 below 5 stands for 1000, after the distance modifier.
    EXPECT_FLOAT_EQ(1000.0f, missing->GetAttackManager().GetSetting("MaxPersonDist"));
    EXPECT_FLOAT_EQ(1000.0f, missing->GetAttackManager().GetSetting("MaxVehicleDist"));
    // A default distance is scaled too: 1 * 2.0. The rule that turns small values into 1000 does
    // not touch this coefficient.
    EXPECT_FLOAT_EQ(2.0f, missing->GetAttackManager().GetSetting("PersonDistToSafehouseCoeff"));
}

// The first think of each slot: every fourth step, the slots spread over
// the four phases, from the start step on.
TEST_F(AIPlayerTest, ComputerPlayersThinkOnTheirPhaseFromTheStartStep)
{
    struct Case
    {
        int simulationSteps;
        bool campaign;
        int slot;
        int firstThink;
    } cases[] = {
        {300, false, 0, 420}, {300, false, 1, 421}, {300, false, 3, 423}, {300, false, 4, 420},
        {300, true, 0, 172},  {300, true, 1, 173},  {-200, false, 0, 16}, {-200, false, 2, 18},
        {-200, true, 0, 0},   {-200, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        UseMap("[Startup]\nSimulationSteps=" + std::to_string(c.simulationSteps) + "\n");
        mWorld->SetHosting(true, c.campaign);
        // Stays -1 when no step below 1000 qualifies, so a broken rule fails the comparison
        // instead of looping on.
        int first = -1;
        for (int step = 0; step < 1000 && first < 0; ++step)
        {
            // Both conditions are needed: the phase alone would let slot 0 think at step 0, the
            // start step alone would let all slots think at once. Slots 0 and 4 share a phase,
            // hence 420 for both.
            if (AIPlayer::IsThinkStep(step, c.slot) && step >= AIPlayer::GetStartStep())
                first = step;
        }
        EXPECT_EQ(c.firstThink, first) << c.simulationSteps << (c.campaign ? " campaign" : "") << " slot " << c.slot;
    }
    // The search above begins at step 0 and cannot show a start step below it, so the values are
    // checked directly. With -234 only the phase counts, which is why the campaign rows give 0 and
    // 1; with 16, slot 2 waits for 18.
    UseMap("[Startup]\nSimulationSteps=-200\n");
    mWorld->SetHosting(true, true);
    EXPECT_EQ(-234, AIPlayer::GetStartStep());
    mWorld->SetHosting(true, false);
    EXPECT_EQ(16, AIPlayer::GetStartStep());
}

// The first think shows in the orders: the keeper picks explosive bullets.
TEST_F(AIPlayerTest, ThinkingGivesOrdersOnlyOnThinkStepsAndStopsForGoodOnceDecided)
{
    StartHostedGame(2, 1, "[Startup]\nSimulationSteps=300\n");
    AIPlayer* ai = Computer(1);
    ASSERT_NE(ai, nullptr);
    // Step 0 is on another slot's phase and far too early; 419, 420 and 422 surround slot 1's
    // first think at 421 and belong to other phases.
    for (int step : {0, 419, 420, 422})
    {
        const size_t before = Queued();
        ThinkAt(*ai, step);
        EXPECT_EQ(before, Queued()) << "step " << step;
    }
    size_t before = Queued();
    ThinkAt(*ai, 421);
    std::vector<AITestSupport::Order> orders = OrdersSince(before);
    // The family manager's experience order for the capo comes first.
    ASSERT_GE(orders.size(), 2u);
    EXPECT_EQ(Message::KIND_FAMILY, orders[0].mKind);
    EXPECT_EQ(FamilyOrders::AI_ORDER, orders[0].mOpcode);
    EXPECT_EQ(Message::KIND_FAMILY, orders[1].mKind);
    EXPECT_EQ(FamilyOrders::SET_AMMO_POOL, orders[1].mOpcode);
    EXPECT_EQ(2, orders[1].mInts[0]);

    gFamilies[1].EndGame(false, "lost");
    // Counted afresh, so that anything queued by ending the game is not taken for an order of the
    // think.
    before = Queued();
    ThinkAt(*ai, 425);
    EXPECT_EQ(before, Queued());
    // Clearing the result makes the family look undecided again. Step 429 is on slot 1's phase, so
    // silence there shows that the player remembers having stopped and does not ask the family
    // each time.
    gFamilies[1].mResult = 0;
    ThinkAt(*ai, 429);
    EXPECT_EQ(before, Queued()) << "a decided family never thinks again";
    EXPECT_TRUE(ai->HasStopped());
}

// Section:key of every property of the file.
std::set<std::string> KeysOf(const std::string& path)
{
    std::set<std::string> keys;
    VX::IniFile* file = VX::IniFile::Open(path, false);
    file->SetupSectionIteration();
    // The file object holds the position of both iterations, and an empty name ends each of them.
    for (std::string section = file->NextSection(); !section.empty(); section = file->NextSection())
    {
        file->SetupPropertyIteration(section);
        for (std::string key = file->NextProperty(); !key.empty(); key = file->NextProperty())
            keys.insert(section + ":" + key);
    }
    VX::IniFile::Close(file);
    return keys;
}

// What the computer players read of their files, after a think that reaches
// every reading, against what the shipped files hold: the ini diagnostics log
// every key left unread when a file closes, and remember every key asked for.
TEST_F(AIPlayerTest, ShippedSettingsHoldEveryKeyTheManagersReadAndNoOther)
{
    TestSupport::WriteFile("config/system.ini", "[Inifile]\nTestProperties=1\nTestSections=1\nLogDefaultValues=1\n");
    VX::IniFile::ResetDiagnostics();
    std::filesystem::create_directories("data/text");
    std::filesystem::copy(std::filesystem::path(TARNWICK_SOURCE_DIR) / "data/text/aisettings", "data/text/aisettings");
    const std::vector<std::string> files = {"normal.ini",      "hard.ini",          "mp_weak.ini",   "mp_nonexpansive.ini",
                                            "mp_normal.ini",   "mp_hard.ini",       "multiplayer.ini"};
    StartHostedGame(8, 1,
                    "[Startup]\nSimulationSteps=0\n[AIPlayers]\nPlayer2=data/text/aisettings/hard.ini\n");
    // Levels 0 to 4 on slots 1 to 5, 3 on slot 6; slot 7's level has no file
    // of its own and keeps the neutral one.
    const int levels[8] = {0, 0, 1, 2, 3, 4, 3, 9};
    for (int slot = 1; slot < 8; ++slot)
    {
        // Together the slots open all seven files: slot 2 takes hard.ini and the others
        // normal.ini, while the levels lead to the four level files and, for 9, to the neutral
        // one. The settings must be loaded again because the players read theirs before these
        // levels were set.
        mWorld->GetPlayerSetups()[static_cast<size_t>(slot)].mComputerLevel = levels[slot];
        Computer(slot)->LoadSettings();
    }
    // Only the files as opened for the levels above count.
    std::filesystem::remove("IniFile.log");
    // 200 is a multiple of four, so 200 + slot falls on each slot's own phase; on another step the
    // think would read nothing.
    for (int slot = 1; slot < 8; ++slot)
        ThinkAt(*Computer(slot), 200 + slot);
    // Every file closes with the game: its unread keys go to the log.
    EndGame();
    std::istringstream log(TestSupport::ReadFile("IniFile.log"));
    for (std::string line; std::getline(log, line);)
        EXPECT_EQ(std::string::npos, line.find("data/text/aisettings/")) << "shipped but never read: " << line;

    // Each key that any shipped file holds, where the managers ask for it:
    // every settings key in both settings files, every key in every
    // modifiers file.
    std::set<std::string> every;
    // The access record can only be asked about a named key, so the union of all files supplies
    // the names to try on each one.
    for (const std::string& name : files)
    {
        for (const std::string& key : KeysOf("data/text/aisettings/" + name))
            every.insert(key);
    }
    for (const std::string& name : files)
    {
        const std::string path = "data/text/aisettings/" + name;
        const std::set<std::string> shipped = KeysOf(path);
        for (const std::string& key : every)
        {
            if (VX::IniFile::HasBeenAccessed(path + ":" + key))
            {
                EXPECT_TRUE(shipped.count(key) != 0) << name << " lacks " << key << ", which is read";
            }
        }
        // An empty file has no unread keys to log and would otherwise pass the check above
        // unnoticed.
        EXPECT_FALSE(shipped.empty()) << name;
    }
    EXPECT_FALSE(VX::IniFile::HasBeenAccessed("data/text/aisettings/normal.ini:UnitManager:RecruitLimit"))
        << "the recruit limit's factor comes from the modifiers alone";
    // Shows that the key really is asked for, so the check before it cannot pass merely because
    // nobody reads it.
    EXPECT_TRUE(VX::IniFile::HasBeenAccessed("data/text/aisettings/mp_hard.ini:UnitManager:RecruitLimit"));
    // Switches the diagnostics off again, so that later tests in the same process do not inherit
    // them.
    TestSupport::WriteFile("config/system.ini", "");
    VX::IniFile::ResetDiagnostics();
}

} // namespace
