#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/core/GameStatistics.h"
#include "game/core/GameStatisticsWorld.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/core/SaveGameStore.h"
#include "game/families/Family.h"
#include "game/missions/CoreScriptLibrary.h"
#include "game/sim/StepEvents.h"
#include "game/sim/UnshownMessages.h"
#include "game/sim/World.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "tests/support/ProgramFolder.h"
#include "ui/frontend/HallOfFameCombatPage.h"
#include "ui/frontend/HallOfFameKillsPage.h"
#include "ui/frontend/HallOfFameMenu.h"
#include "ui/frontend/HallOfFameRecordRow.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/lobby/MapSelect.h"

namespace
{
using namespace SkirmishRun;

const char* const kMapIni = "Custom/statistics/map.ini";
const char* const kWorldScript = "Custom/statistics/world.lua";
const int kEnemyKillsTable = 3;

// The map's world script: a few steps into the game one of the player's
// gunmen shoots two gunmen of a computer family and a passer-by, each brought
// beside him with a single hit point left; then the checkpoint is saved. A
// game loaded from the checkpoint has had its fight.
const char* const kFight = R"(
local each = playerhelpers.each
local function steps(n)
  for i = 1, n do
    vx.wait()
  end
end

steps(2)
if rk.iswstagdefined("fought") then
  while true do
    vx.wait()
  end
end

local me, foe
each(family.getfamilies(), function(f)
  local info = family.getplayerinfo(f)
  if info ~= nil and not info.ai then
    if me == nil then
      me = f
    end
  elseif info ~= nil and foe == nil then
    foe = f
  end
  family.setautoattack(f, false)
end)
world.winlose_checkotherfamilies(false)
world.winlose_checksafehouselost(false)

local function gunmen(f)
  local found = {}
  each(family.getsoldiers(f), function(c)
    if character.gettype(c) == "GUNMAN" then
      found[#found + 1] = c
    end
  end)
  return found
end

local killer = gunmen(me)[1]
local x, z = character.getposition(killer)
local victims = {}
for i, c in ipairs(gunmen(foe)) do
  if i <= 2 then
    victims[i] = c
  end
end
victims[3] = util.getnearestcivilian(x, z)
-- The player's guns need their ammunition; the computer family's are empty.
for pool = 0, 5 do
  family.addammo(me, pool, 1000)
  family.useammo(foe, pool, family.getammopoolvalue(foe, pool))
end
-- Each victim in turn is brought beside the gunman with a hit point or two
-- left (armour takes its share of every hit) and shot.
for i, c in ipairs(victims) do
  local kx, kz = character.getposition(killer)
  charactercmd.setposition(c, map.getnearestwalkable(kx + 1.5, kz + 1.5))
  for n = 1, 30 do
    if character.getlife(c) > 2 then
      charactercmd.damage(c, character.getlife(c) - 1)
    end
  end
  steps(1)
  charactercmd.characterclick(me, killer, c, true)
  local waited = 0
  while character.getlife(c) > 0 and waited < 1000 do
    vx.wait()
    waited = waited + 1
  end
end
rk.definewstag("fought")
rk.autosave(1, "After the fight")
while true do
  vx.wait()
end
)";

void ChooseOurMap(MenuDriver& driver)
{
    ChooseLobbyMap(driver, kMapIni);
}

// Every statistic of every player slot.
std::vector<int> AllStatistics()
{
    std::vector<int> values;
    for (int slot = 0; slot < GameStatistics::kNumSlots; ++slot)
    {
        values.push_back(gGameStatistics.GetBossDeathTime(slot));
        for (int category = 0; category < GameStatistics::kNumCategories; ++category)
            values.push_back(gGameStatistics.GetStat(slot, category));
    }
    return values;
}

// What the first game showed and kept.
struct Fought
{
    std::set<std::string> lines;
    std::string section;
    std::string civilianLine;
    std::string highscoreLine;
    std::string recordSentence;
    std::string savedLine;
    std::string highscoreFile;
    std::string slot;
    int family = -1;
    int foe = -1;
    std::vector<int> statistics;
    int familyKills = -1;
};

// Stands between the world's events and the in-game panels' drain and keeps
// every line the message list took. A busy machine plays several steps in
// one frame, and a line can leave the short list before the driver next
// reads it.
class TakenLines
{
public:
    // Puts itself in front of the drain the interface installed, again after
    // each rebuild of the panels.
    void Watch()
    {
        if (World::GetStepEventDrain() == &InGamePanels::ShowStepEvents)
            World::SetStepEventDrain(&TakenLines::Drain);
    }
    void Release()
    {
        if (World::GetStepEventDrain() == &TakenLines::Drain)
            World::SetStepEventDrain(&InGamePanels::ShowStepEvents);
    }
    const std::set<std::string>& Taken() const { return mTaken; }

private:
    // Each line is handed on alone, in its place among the others, so that
    // the list's newest line tells whether the list took it.
    static void Drain(const std::vector<StepEvent>& events);

    std::set<std::string> mTaken;
};

TakenLines gTakenLines;

void TakenLines::Drain(const std::vector<StepEvent>& events)
{
    if (!InGamePanels::IsInstalled())
    {
        // The panels are gone: their lines go where they would without a drain.
        World::SetStepEventDrain(nullptr);
        for (const StepEvent& event : events)
            if (event.mKind == StepEvent::MESSAGE)
                UnshownMessages::Keep(event.mText);
        return;
    }
    std::vector<StepEvent> before;
    for (const StepEvent& event : events)
    {
        if (event.mKind != StepEvent::MESSAGE)
        {
            before.push_back(event);
            continue;
        }
        if (!before.empty())
            InGamePanels::ShowStepEvents(before);
        before.clear();
        InGamePanels::ShowStepEvents({event});
        const std::deque<OnScreenMessageList::Line>* shown = OnScreenMessageList::GetLines();
        if (shown != nullptr && !shown->empty() && shown->back().mText == event.mText)
            gTakenLines.mTaken.insert(event.mText);
    }
    if (!before.empty())
        InGamePanels::ShowStepEvents(before);
}

void CollectLines(std::set<std::string>& lines)
{
    gTakenLines.Watch();
    if (const std::deque<OnScreenMessageList::Line>* shown = OnScreenMessageList::GetLines())
        for (const OnScreenMessageList::Line& line : *shown)
            lines.insert(line.mText);
    lines.insert(gTakenLines.Taken().begin(), gTakenLines.Taken().end());
}

bool Fighting(Fought& fought)
{
    CollectLines(fought.lines);
    const bool saved = std::find(gWorldScriptTags.begin(), gWorldScriptTags.end(), "fought") != gWorldScriptTags.end();
    if (!saved)
        return false;
    fought.family = LocalFamily();
    fought.section = gMapIniFile != nullptr ? gMapIniFile->GetFileName() : std::string();
    fought.slot = gSaveGameStore.GetSlotPath(1);
    fought.statistics = AllStatistics();
    fought.familyKills = gFamilies[fought.family].GetKillCount();
    for (int f = 0; f < Family::kNumFamilies; ++f)
        if (f != fought.family && fought.foe < 0 && gGameStatistics.GetStat(f, GameStatistics::CAT_MAFIOSI_LOST) > 0)
            fought.foe = f;
    fought.highscoreFile = gProfile != nullptr ? gProfile->GetCurrentHiscoreFileName() : std::string();
    // The lines as the player's language has them.
    LocaleTable& texts = LocaleTable::Get();
    const Character* capo = gFamilies[fought.family].GetCapo();
    GameStatisticsWorld names;
    fought.civilianLine = texts.GetText("Civilian killed!", 3);
    fought.highscoreLine = LocaleTable::Format(texts.GetText("%s gets new %s highscore!", 3),
                                               capo != nullptr ? capo->GetName() : std::string("?"),
                                               names.GetTypeDisplayName(GUNMAN));
    fought.recordSentence = (capo != nullptr ? capo->GetName() : std::string("?")) + "'s " +
                            names.GetTypeDisplayName(GUNMAN) + " has set a new Hall of Fame record!";
    fought.savedLine = texts.GetText("GAME SAVED!", 3);
    return std::filesystem::exists(fought.slot);
}

// The hall of fame's page as the player reads it: per row its texts.
std::vector<std::vector<std::string>> TableRows(const HallOfFameTables& tables, int table)
{
    std::vector<std::vector<std::string>> rows;
    for (int column = 0; column < 4; ++column)
    {
        const std::vector<Label*>& labels = tables.GetRows(table, column);
        for (size_t row = 0; row < labels.size(); ++row)
        {
            if (rows.size() <= row)
                rows.resize(row + 1);
            rows[row].push_back(labels[row] != nullptr ? labels[row]->GetText() : std::string());
        }
    }
    return rows;
}

// A name as a table shows it: whole, or cut with "..." where it does not fit.
bool ShownAs(const std::string& name, const std::string& shown)
{
    const std::string cut = "...";
    if (shown == name)
        return true;
    return shown.size() > cut.size() && shown.compare(shown.size() - cut.size(), cut.size(), cut) == 0 &&
           name.compare(0, shown.size() - cut.size(), shown, 0, shown.size() - cut.size()) == 0;
}

struct Seen
{
    std::vector<std::vector<std::string>> enemyKills;
    std::vector<std::vector<std::string>> unitKills;
    std::string profileName;
    std::vector<int> loadedStatistics;
    int loadedFamilyKills = -1;
    std::string highscoreFile;
    bool loaded = false;
};

class StatisticsRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The same seed every run, so that every run plays the same fight.
        TestSupport::PrepareProgramFolder(mFolder, {"RendererNull.so", "", "[UI]\nDev=1\n[Server]\nRandomRandom=0\n",
                                                    "[Startup]\nSplashDelay=0\n"});
        // The sample city under a custom map's name, with the fight as its
        // world script and the computer families standing at their homes.
        WriteCityWithWorldScript(kMapIni, kWorldScript, kFight);
        PlatformInput::ScriptedInput::Reset();
    }
    void TearDown() override
    {
        gTakenLines.Release();
        PlatformInput::ScriptedInput::Reset();
        unsetenv("TARNWICK_PROGRAM_DIR");
    }
    static int Run(DrivenShell& shell)
    {
        char program[] = "tarnwick";
        char* argv[] = {program, nullptr};
        return GameMain(1, argv, [&shell](const MenuPass& menus) { return shell.RunMenus(menus); });
    }

    TestSupport::TempFolder mFolder{"statisticsrun"};
};
} // namespace

// A skirmish on a copy of the sample city, played headless by the real
// program: the player's gunman shoots two enemy gunmen and a passer-by. The
// message list shows the civilian's death and the gunman's highscore; the
// game's end adds the kills to the profile; the lobby's hall of fame shows
// them on the combat and kills pages; the checkpoint saved after the fight
// and chosen for the next start gives the statistics back as they were.
TEST_F(StatisticsRunTest, KillsReachTheMessagesTheProfileTheHallOfFameAndTheCheckpoint)
{
    Fought fought;
    DrivenShell first([&fought](MenuDriver& driver) {
        OpenTheLobby(driver);
        ChooseOurMap(driver);
        ClickStart(driver);
        driver.WaitFor("the game past its pre-simulation", []() {
            gTakenLines.Watch();
            return PastThePreSimulation();
        });
        driver.WaitFor("the fight fought and the checkpoint saved", [&fought]() { return Fighting(fought); });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
    });
    ASSERT_EQ(0, Run(first));
    ASSERT_TRUE(first.mDriver->GetFailure().empty()) << first.mDriver->GetFailure() << "\n"
                                                     << TestSupport::ReadFile("console.log");
    ASSERT_GE(fought.family, 0);
    ASSERT_GE(fought.foe, 0);

    // The message list.
    EXPECT_EQ(1u, fought.lines.count(fought.civilianLine)) << fought.civilianLine;
    EXPECT_EQ(1u, fought.lines.count(fought.highscoreLine)) << fought.highscoreLine;
    // The record line reads as a sentence: whose man set which record.
    EXPECT_EQ(fought.highscoreLine, fought.recordSentence);
    EXPECT_EQ(1u, fought.lines.count(fought.savedLine)) << fought.savedLine;

    // What the game counted: the gunman's two kills, the passer-by (and any
    // other his shots hit), the two the computer family lost.
    const auto stat = [&fought](int slot, int category) {
        return fought.statistics[size_t(slot * (GameStatistics::kNumCategories + 1) + 1 + category)];
    };
    const int gunman = stat(fought.family, GameStatistics::GetCategoryOfType(GUNMAN));
    const int civilians = stat(fought.family, GameStatistics::CAT_CIVILIANS_KILLED);
    EXPECT_EQ(2, fought.familyKills);
    EXPECT_EQ(2, gunman);
    EXPECT_GE(civilians, 1);
    EXPECT_EQ(2, stat(fought.foe, GameStatistics::CAT_MAFIOSI_LOST));

    // The profile's highscore file, under the map's section.
    ASSERT_FALSE(fought.highscoreFile.empty());
    VX::IniFile* scores = VX::IniFile::Open(fought.highscoreFile, true);
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(1, scores->GetIntValue(fought.section, "NumGamesPlayed", 0));
    EXPECT_EQ(fought.familyKills, scores->GetIntValue(fought.section, "TotalKills", 0));
    EXPECT_EQ(fought.familyKills, scores->GetIntValue(fought.section, "TotalKillsPrGame", 0));
    EXPECT_EQ(gunman, scores->GetIntValue(fought.section, "Gunman", 0));
    EXPECT_EQ(civilians, scores->GetIntValue(fought.section, "CiviliansKilled", 0));
    VX::IniFile::Close(scores);

    // The next start: the lobby's hall of fame, then the checkpoint.
    Seen seen;
    DrivenShell second([&seen](MenuDriver& driver) {
        OpenTheLobby(driver);
        ChooseOurMap(driver);
        driver.WaitFor("the combat page ranks the map's enemy kills", [&seen]() {
            HallOfFameCombatPage* page = gHallOfFameMenu != nullptr ? gHallOfFameMenu->GetCombatPage() : nullptr;
            if (page == nullptr)
                return false;
            seen.profileName = page->GetTables().GetLocalName();
            seen.enemyKills = TableRows(page->GetTables(), kEnemyKillsTable);
            return !seen.enemyKills.empty() && seen.enemyKills[0].size() > 2 && seen.enemyKills[0][2] != "-" &&
                   !seen.enemyKills[0][2].empty();
        });
        driver.Click("the KILLS tab", []() -> VX::Widget* {
            return gHallOfFameMenu != nullptr ? gHallOfFameMenu->GetTab(HallOfFameMenu::PAGE_KILLS) : nullptr;
        });
        driver.WaitFor("the kills page", [&seen]() {
            HallOfFameKillsPage* page = gHallOfFameMenu != nullptr ? gHallOfFameMenu->GetKillsPage() : nullptr;
            if (page == nullptr || page->GetRows(HallOfFameKillsPage::COLUMN_LEFT).empty())
                return false;
            seen.unitKills.clear();
            for (const auto& row : page->GetRows(HallOfFameKillsPage::COLUMN_LEFT))
                seen.unitKills.push_back({row->GetFirst()->GetText(), row->GetName()->GetText(),
                                          row->GetThird()->GetText()});
            return true;
        });
        driver.Do("choose the checkpoint", []() { gSaveGameStore.SelectSave(1); });
        ClickStart(driver);
        driver.WaitFor("the checkpoint's game past its pre-simulation", [&seen]() {
            if (!PastThePreSimulation())
                return false;
            seen.loadedStatistics = AllStatistics();
            seen.loadedFamilyKills = gFamilies[LocalFamily()].GetKillCount();
            seen.highscoreFile = gProfile != nullptr ? gProfile->GetCurrentHiscoreFileName() : std::string();
            seen.loaded = true;
            return true;
        });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
    });
    ASSERT_EQ(0, Run(second));
    ASSERT_TRUE(second.mDriver->GetFailure().empty()) << second.mDriver->GetFailure() << "\n"
                                                      << TestSupport::ReadFile("console.log");

    // The player's own row heads the enemy kills with the game's two.
    ASSERT_FALSE(seen.enemyKills.empty());
    EXPECT_TRUE(ShownAs(seen.profileName, seen.enemyKills[0][1])) << seen.enemyKills[0][1];
    EXPECT_EQ(std::to_string(fought.familyKills), seen.enemyKills[0][2]);
    // The gunman's two kills on the family units' side.
    bool gunmanRow = false;
    GameStatisticsWorld names;
    for (const std::vector<std::string>& row : seen.unitKills)
        gunmanRow = gunmanRow || (row[0] == names.GetTypeDisplayName(GUNMAN) && ShownAs(seen.profileName, row[1]) &&
                                  row[2].rfind("2 ", 0) == 0);
    EXPECT_TRUE(gunmanRow) << seen.unitKills.size() << " rows";

    // The checkpoint gives back every statistic of every slot.
    ASSERT_TRUE(seen.loaded);
    EXPECT_EQ(fought.statistics, seen.loadedStatistics);
    // The family's kills come back with it, so the loaded game, quit at once,
    // adds the kills fought before the checkpoint to the profile once more.
    EXPECT_EQ(fought.familyKills, seen.loadedFamilyKills);
    ASSERT_EQ(fought.highscoreFile, seen.highscoreFile);
    scores = VX::IniFile::Open(seen.highscoreFile, true);
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(2, scores->GetIntValue(fought.section, "NumGamesPlayed", 0));
    EXPECT_EQ(2 * fought.familyKills, scores->GetIntValue(fought.section, "TotalKills", 0));
    EXPECT_EQ(fought.familyKills, scores->GetIntValue(fought.section, "TotalKillsPrGame", 0));
    VX::IniFile::Close(scores);
}
