// The real program plays a campaign of two levels in a window of the OpenGL
// module under a virtual X server, worked through SDL's own events. The
// first level's start script unlocks the second with world.unlocklevel, and
// a while into the level the player's boss falls: the banner slams, the end
// menu opens by itself, and the player ends the game there. Back in the
// campaign screen the second level, locked before, is offered: its accept
// button takes clicks and the map pane no longer says it is locked.
//
// The same path on the campaign as it ships: a new profile starts the
// Quayside from the campaign screen, the level's own script wins it once its
// last mission is done, and the Harbour Ward is offered afterwards; the
// Harbour Ward and the Twin Wards, won alike, open the levels after them;
// and the challenge at the end gives the hero the men it allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/play/Game.h"
#include "game/core/SaveGameStore.h"
#include "game/core/SinglePlayerProfile.h"
#include "game/sim/TypeNames.h"
#include "game/families/Family.h"
#include "game/units/ControllableUnits.h"
#include "game/units/Mafioso.h"
#include "engine/core/IniFile.h"
#include "game/missions/CoreScriptLibrary.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/WinLose.h"
#include "ui/lobby/MapSelect.h"

namespace
{
using namespace SkirmishRun;

// The step at which the player's boss falls on the first level.
const int kBossFallsAtStep = 120;

struct Unlocking
{
    bool lockedBefore = false;
    std::string paneBefore;
    std::string paneAfter;
    std::string banner;
    double slammedAt = 0.0;
    double menuAt = 0.0;
    bool shortMenu = false;
    int menuStep = -1;
    int laterStep = -1;
};

MenuDriver::Condition AfterFrames(int frames)
{
    int seen = 0;
    return [seen, frames]() mutable { return ++seen > frames; };
}

SinglePlayerProfile* Campaign()
{
    return gProfile != nullptr ? gProfile->GetSinglePlayerProfile() : nullptr;
}

CampaignSelectScreen* Screen()
{
    return gMainMenu != nullptr ? gMainMenu->GetCampaignSelectScreen() : nullptr;
}

bool OnLevel(int index)
{
    return gMapSelect != nullptr && gMapSelect->GetCurrentMap() == index && Screen() != nullptr;
}

std::string PaneState()
{
    Label* value = gMapSelect != nullptr ? gMapSelect->GetValueLabel(4) : nullptr;
    return value != nullptr ? value->GetText() : std::string();
}

void OpenTheCampaign(MenuDriver& driver)
{
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption("CAMPAIGN");
    driver.WaitFor("the campaign screen", []() { return Screen() != nullptr && gMapSelect != nullptr; });
}

void StepToLevel(MenuDriver& driver, int index)
{
    driver.ClickUntil(
        "the arrow towards level " + std::to_string(index),
        [index]() -> VX::Widget* {
            if (gMapSelect == nullptr)
                return nullptr;
            return gMapSelect->GetCurrentMap() < index ? gMapSelect->GetNextArrow() : gMapSelect->GetPreviousArrow();
        },
        [index]() { return OnLevel(index); });
}

void PlayTheFirstLevel(MenuDriver& driver, Unlocking& unlocking)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    OpenTheCampaign(driver);
    // The second level is shut to a new profile.
    StepToLevel(driver, 1);
    driver.WaitFor("the second level locked", []() { return !Screen()->GetAcceptButton()->IsEnabled(); });
    driver.Do("note the second level", [&unlocking]() {
        unlocking.lockedBefore = Campaign() != nullptr && !Campaign()->IsLevelUnlocked(1);
        unlocking.paneBefore = PaneState();
    });
    StepToLevel(driver, 0);
    driver.WaitFor("the first level open", []() { return Screen()->GetAcceptButton()->IsEnabled(); });
    driver.Click("accept", []() { return Screen() != nullptr ? Screen()->GetAcceptButton() : nullptr; });
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);

    // The boss falls; once the banner has slammed, the end menu opens by
    // itself, in its short form, over a world that stands still.
    driver.WaitFor("the banner slammed", [&unlocking]() {
        if (WinLose::GetState() != WinLose::STATE_SLAMMED)
            return false;
        unlocking.slammedAt = WinLose::GetSlammedAt();
        unlocking.banner = WinLose::GetText() != nullptr ? WinLose::GetText()->GetText() : std::string();
        return true;
    });
    driver.WaitFor("the end menu", [&unlocking]() {
        if (!gInGameLobby.IsVisible())
            return false;
        // The game's own clock, which its end-menu timer reads, not the driver's.
        unlocking.menuAt = VX::gTimer->GetTime();
        unlocking.shortMenu = gInGameLobby.GetButtonFrame() != nullptr && gInGameLobby.GetButtonFrame()->IsVisible();
        unlocking.menuStep = gGameTime.GetStep();
        return true;
    });
    driver.WaitFor("thirty frames of the menu", AfterFrames(30));
    driver.Do("note the step", [&unlocking]() { unlocking.laterStep = gGameTime.GetStep(); });
    driver.ClickCaption("End Game");
    driver.WaitFor("the question", []() { return gInGameLobby.GetOpenQuestion() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("back at the menus", []() {
        return (g_pWorld == nullptr || !g_pWorld->IsInitialized()) && gGame != nullptr && gGame->mStopped &&
               MainMenu::GetOpeningState() == 4 && gFrontEndLayer != nullptr && gFrontEndLayer->IsVisible();
    });
}

void OfferTheSecondLevel(MenuDriver& driver, Unlocking& unlocking)
{
    driver.WaitFor("the campaign screen again", []() { return Screen() != nullptr && gMapSelect != nullptr; });
    StepToLevel(driver, 1);
    driver.WaitFor("the second level offered", []() { return Screen()->GetAcceptButton()->IsEnabled(); });
    driver.Do("note the pane, then quit", [&unlocking]() {
        unlocking.paneAfter = PaneState();
        VX::gSystem->ExecuteCommand("sys.quit");
    });
}

// The shipped campaign's first level, from the campaign screen to the second
// level offered there.
struct ShippedLevel
{
    bool lockedBefore = false;
    bool firstOpen = false;
    std::string banner;
    bool menuByItself = false;
    bool completed = false;
    bool unlocked = false;
    bool thirdLocked = false;
    std::vector<ECharacterType> superUnits;
    std::string paneAfter;
    // Where the level's checkpoints go.
    std::string saveFolder;
    // The family's kills at the level's end, and what the profile's
    // highscore file holds for the level's map afterwards.
    std::string section;
    int kills = -1;
    int gamesPlayed = -1;
    int victories = -1;
    int totalKills = -1;
    // The same two figures in the hall of fame the campaign screen shows for
    // the level, on the profile's own row.
    int tableVictories = -1;
    int tableKills = -1;
    // The level the campaign screen shows as the player comes back to it,
    // and its victories on the profile's row.
    int shownOnReturn = -1;
    int tableOnReturn = -1;
};

// The value of a category on the row of the profile with the id, -1 without one.
int RowValue(const HallOfFameResults& results, int category, int id)
{
    for (const HallOfFameCategory& entry : results)
        if (entry.category == category)
            for (const HallOfFameRow& row : entry.rows)
                if (row.uniqueId == id)
                    return row.value;
    return -1;
}

void WinTheQuayside(MenuDriver& driver, ShippedLevel& level)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    OpenTheCampaign(driver);
    StepToLevel(driver, 1);
    driver.WaitFor("the screen shows the second level", []() { return Screen()->GetAcceptButton() != nullptr; });
    driver.Do("note the second level", [&level]() {
        level.lockedBefore = Campaign() != nullptr && !Campaign()->IsLevelUnlocked(1) &&
                             !Screen()->GetAcceptButton()->IsEnabled();
    });
    StepToLevel(driver, 0);
    driver.WaitFor("the first level open", []() { return Screen()->GetAcceptButton()->IsEnabled(); });
    driver.Do("note the first level", [&level]() { level.firstOpen = Campaign()->IsLevelUnlocked(0); });
    // On Easy, as a first player plays it.
    driver.ClickCaption("EASY CAMPAIGN");
    driver.WaitFor("the easy campaign chosen", []() {
        return gProfile->GetIniFile()->GetIntValue("Profile", "SinglePlayerDifficulty", 2) == 1;
    });
    driver.Click("accept", []() { return Screen() != nullptr ? Screen()->GetAcceptButton() : nullptr; });
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    driver.Do("note the checkpoints' folder", [&level]() { level.saveFolder = gSaveGameStore.GetSaveFolder(); });
    // Playing the level's missions through takes minutes of play; the test
    // marks the last one done as its own script does at its end, and the
    // level's script, waiting for it since the start, does the rest. The
    // family's men have shot two of the quay's toughs on the way, as a kill
    // of theirs counts it.
    driver.Do("the last mission done", [&level]() {
        level.section = gMapIniFile->GetFileName();
        Family& family = gFamilies[g_pWorld->GetLocalPlayerNumber()];
        family.AddKill();
        family.AddKill();
        gWorldScriptTags.push_back("QUAYSIDE_DONE");
    });
    driver.WaitFor("the banner slammed", [&level]() {
        if (WinLose::GetState() != WinLose::STATE_SLAMMED)
            return false;
        level.banner = WinLose::GetText() != nullptr ? WinLose::GetText()->GetText() : std::string();
        level.kills = gFamilies[g_pWorld->GetLocalPlayerNumber()].GetKillCount();
        return true;
    });
    driver.WaitFor("the end menu", [&level]() {
        if (!gInGameLobby.IsVisible())
            return false;
        level.menuByItself = true;
        return true;
    });
    driver.ClickCaption("End Game");
    driver.WaitFor("the question", []() { return gInGameLobby.GetOpenQuestion() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("back at the campaign screen", []() {
        return (g_pWorld == nullptr || !g_pWorld->IsInitialized()) && gGame != nullptr && gGame->mStopped &&
               MainMenu::GetOpeningState() == 4 && Screen() != nullptr && gMapSelect != nullptr;
    });
    driver.WaitFor("the campaign screen's hall of fame", AfterFrames(60));
    driver.Do("note the level shown and its table", [&level]() {
        level.shownOnReturn = gMapSelect->GetCurrentMap();
        const int id = gProfile->GetIniFile()->GetIntValue("Profile", "UniqueID", 0);
        level.tableOnReturn = RowValue(gGame->mHallOfFameResults, 0, id);
    });
    StepToLevel(driver, 1);
    driver.WaitFor("the second level offered", []() { return Screen()->GetAcceptButton()->IsEnabled(); });
    driver.Do("note the campaign, then quit", [&level]() {
        level.completed = Campaign()->IsLevelCompleted(0);
        level.unlocked = Campaign()->IsLevelUnlocked(1);
        level.thirdLocked = !Campaign()->IsLevelUnlocked(2);
        level.superUnits = Campaign()->GetUnlockedSuperUnits();
        level.paneAfter = PaneState();
        VX::IniFile* hiscore = VX::IniFile::Open(gProfile->GetCurrentHiscoreFileName(), true);
        if (hiscore != nullptr)
        {
            level.gamesPlayed = hiscore->GetIntValue(level.section, "NumGamesPlayed", 0);
            level.victories = hiscore->GetIntValue(level.section, "NumVictoryWon", 0);
            level.totalKills = hiscore->GetIntValue(level.section, "TotalKills", 0);
        }
        VX::IniFile::Close(hiscore);
    });
    StepToLevel(driver, 0);
    driver.WaitFor("the Quayside's hall of fame", AfterFrames(60));
    driver.Do("note the hall of fame, then quit", [&level]() {
        const int id = gProfile->GetIniFile()->GetIntValue("Profile", "UniqueID", 0);
        level.tableVictories = RowValue(gGame->mHallOfFameResults, 0, id);
        level.tableKills = RowValue(gGame->mHallOfFameResults, 4, id);
        VX::gSystem->ExecuteCommand("sys.quit");
    });
}

// The family a character of the game belongs to, -1 outside every family.
int FamilyOf(const Character* character)
{
    return character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO
               ? static_cast<const Mafioso*>(character)->GetFamilyIndex()
               : -1;
}

// The Harbour Ward started from the campaign screen by a profile that won the
// Quayside: what the family starts with there.
struct CarriedFamily
{
    std::string heroName;
    float heroExperience = -1.0f;
    int capos = 0;
    std::string saveFolder;
};

void OpenTheHarbourWard(MenuDriver& driver)
{
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    OpenTheCampaign(driver);
    StepToLevel(driver, 1);
    driver.WaitFor("the second level open", []() { return Screen()->GetAcceptButton()->IsEnabled(); });
}

void AcceptTheLevel(MenuDriver& driver)
{
    driver.Click("accept", []() { return Screen() != nullptr ? Screen()->GetAcceptButton() : nullptr; });
}

const char* const kHarbourRecording = "harbour.rec";
// Steps played past the pre-simulation before the program quits.
const int kHarbourSteps = 60;

void StartTheHarbourWard(MenuDriver& driver, CarriedFamily& family)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.Do("the profile keeps the Quayside's results", []() {
        gProfile->SetName("Vera Lusk");
        VX::IniFile* ini = gProfile->GetIniFile();
        ini->SetValue("level_0_1", "hero_xp", "1500");
        ini->SetValue("level_0_1", "level_is_completed", "1");
        Campaign()->UnlockLevel(1);
    });
    OpenTheHarbourWard(driver);
    driver.Do("record the level", []() {
        Watch();
        gServer->StartRecording(kHarbourRecording);
    });
    AcceptTheLevel(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    driver.Do("note the family, then play on a while", [&family]() {
        family.saveFolder = gSaveGameStore.GetSaveFolder();
        const Character* hero = gFamilies[0].GetCapo();
        if (hero != nullptr)
        {
            family.heroName = hero->GetName();
            family.heroExperience = hero->GetCombatXP();
        }
        for (int id : gActiveCharacterIDs)
        {
            const Character* c = Character::FromID(id);
            if (c != nullptr && hero != nullptr && c != hero && FamilyOf(c) == 0 && c->GetType() == hero->GetType())
                ++family.capos;
        }
        gGame->mQuitAfterSteps = kHarbourSteps;
    });
}

// The challenge at the campaign's end, started on the hard campaign from the
// campaign screen by a profile that has won the Twin Wards there with a hero
// of much experience.
struct ChallengeLevel
{
    bool resultsShown = true;
    float heroExperience = -1.0f;
    int heroUnits = -1;
    float armor = -1.0f;
    int overlords = -1;
    std::string objective;
    std::string banner;
    bool completed = false;
    std::string heroRecordAfter;
};

void PlayTheQuayStand(MenuDriver& driver, ChallengeLevel& level)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    OpenTheCampaign(driver);
    driver.Click("HARD CAMPAIGN", []() { return Screen()->GetDifficultyButton(2); });
    driver.WaitFor("the hard campaign chosen", []() { return gProfile->GetIniFile()->GetIntValue("Profile", "SinglePlayerDifficulty", 2) == 3; });
    driver.Do("the profile keeps the hard conquests' results", []() {
        gProfile->SetName("Vera Lusk");
        VX::IniFile* ini = gProfile->GetIniFile();
        for (const char* section : {"level_0_2", "level_1_2", "level_2_2"})
        {
            ini->SetValue(section, "hero_xp", "9000");
            ini->SetValue(section, "level_is_completed", "1");
        }
        for (int next = 1; next <= 3; ++next)
            Campaign()->UnlockLevel(next);
    });
    StepToLevel(driver, 3);
    driver.WaitFor("the challenge open", []() { return Screen()->GetAcceptButton()->IsEnabled(); });
    driver.Do("note the results panel", [&level]() {
        level.resultsShown = false;
        for (int k = 0; k < 10; ++k)
        {
            const Label* label = Screen()->GetResultLabel(k);
            level.resultsShown = level.resultsShown || (label != nullptr && label->IsVisible());
        }
    });
    AcceptTheLevel(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    driver.Do("note the family", [&level]() {
        const Character* hero = gFamilies[0].GetCapo();
        if (hero != nullptr)
        {
            level.heroExperience = hero->GetCombatXP();
            level.heroUnits = GetMaxControllableUnits(*hero);
        }
        level.armor = gFamilies[0].mArmorFactor;
        level.overlords = 0;
        for (int id : gActiveCharacterIDs)
        {
            const Character* c = Character::FromID(id);
            if (c != nullptr && FamilyOf(c) == 0 && c->GetType() == GetCharacterType("NPCBOSS"))
                ++level.overlords;
        }
        if (gInGameLobby.GetObjectiveText() != nullptr)
            level.objective = gInGameLobby.GetObjectiveText()->GetText();
    });
    // The fight for the rival's boss takes minutes of play; the test fells
    // him, and the level's own script, watching for it, does the rest.
    driver.Do("the rival's boss falls", []() {
        if (Character* rival = gFamilies[1].GetCapo())
            rival->AddDamage(100000);
    });
    driver.WaitFor("the banner slammed", [&level]() {
        if (WinLose::GetState() != WinLose::STATE_SLAMMED)
            return false;
        level.banner = WinLose::GetText() != nullptr ? WinLose::GetText()->GetText() : std::string();
        return true;
    });
    driver.WaitFor("the end menu", []() { return gInGameLobby.IsVisible(); });
    driver.ClickCaption("End Game");
    driver.WaitFor("the question", []() { return gInGameLobby.GetOpenQuestion() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("back at the campaign screen", []() {
        return (g_pWorld == nullptr || !g_pWorld->IsInitialized()) && gGame != nullptr && gGame->mStopped &&
               MainMenu::GetOpeningState() == 4 && Screen() != nullptr && gMapSelect != nullptr;
    });
    driver.Do("note the campaign, then quit", [&level]() {
        level.completed = Campaign()->IsLevelCompleted(3);
        level.heroRecordAfter = gProfile->GetIniFile()->GetValue("level_3_2", "hero_xp", "none");
        VX::gSystem->ExecuteCommand("sys.quit");
    });
}

// A later conquest of the shipped campaign, started from the campaign screen
// by a profile that has won the levels before it, and won by its own script.
struct LaterLevel
{
    int index;
    // The world tag the level's last mission defines when it is done.
    const char* doneTag;
    const char* banner;
    // The super unit the level opens, or none.
    const char* unit;
};

struct LaterLevelSeen
{
    std::string banner;
    bool completed = false;
    bool nextUnlocked = false;
    std::vector<ECharacterType> superUnits;
};

void WinALaterLevel(MenuDriver& driver, const LaterLevel& level, LaterLevelSeen& seen)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.Do("the profile keeps the levels before", [&level]() {
        gProfile->SetName("Vera Lusk");
        for (int before = 0; before < level.index; ++before)
        {
            gProfile->GetIniFile()->SetValue("level_" + std::to_string(before) + "_1", "level_is_completed", "1");
            Campaign()->UnlockLevel(before + 1);
        }
    });
    OpenTheCampaign(driver);
    StepToLevel(driver, level.index);
    driver.WaitFor("the level open", []() { return Screen()->GetAcceptButton()->IsEnabled(); });
    AcceptTheLevel(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    // Playing the level's missions through takes many minutes; the test marks
    // the last one done as its own script does at its end.
    driver.Do("the last mission done", [&level]() { gWorldScriptTags.push_back(level.doneTag); });
    driver.WaitFor("the banner slammed", [&seen]() {
        if (WinLose::GetState() != WinLose::STATE_SLAMMED)
            return false;
        seen.banner = WinLose::GetText() != nullptr ? WinLose::GetText()->GetText() : std::string();
        return true;
    });
    driver.WaitFor("the end menu", []() { return gInGameLobby.IsVisible(); });
    driver.ClickCaption("End Game");
    driver.WaitFor("the question", []() { return gInGameLobby.GetOpenQuestion() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("back at the campaign screen", []() {
        return (g_pWorld == nullptr || !g_pWorld->IsInitialized()) && gGame != nullptr && gGame->mStopped &&
               MainMenu::GetOpeningState() == 4 && Screen() != nullptr && gMapSelect != nullptr;
    });
    driver.Do("note the campaign, then quit", [&level, &seen]() {
        seen.completed = Campaign()->IsLevelCompleted(level.index);
        seen.nextUnlocked = Campaign()->IsLevelUnlocked(level.index + 1);
        seen.superUnits = Campaign()->GetUnlockedSuperUnits();
        VX::gSystem->ExecuteCommand("sys.quit");
    });
}

class CampaignUnlockRunTest : public RunFixture
{
protected:
    CampaignUnlockRunTest() : RunFixture("campaignunlock") {}

    // The game's data as it ships, but for a campaign list of two levels:
    // the first is the sample city with a start script that unlocks the
    // second.
    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        namespace fs = std::filesystem;
        const std::string game = TARNWICK_GAME_DIR;
        fs::remove("data");
        fs::create_directories("data/maps/unlock");
        for (const fs::directory_entry& entry : fs::directory_iterator(game + "/data"))
        {
            if (entry.path().filename() != "maps")
                fs::create_symlink(entry.path(), fs::path("data") / entry.path().filename());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(game + "/data/maps"))
        {
            if (entry.path().filename() != "singleplayer.ini")
                fs::create_symlink(entry.path(), fs::path("data/maps") / entry.path().filename());
        }
        TestSupport::WriteFile("data/maps/singleplayer.ini", "[Level0]\nLevelID = 0\nMapFile = data/maps/unlock/level0.ini\n"
                                                             "[Level1]\nLevelID = 1\nMapFile = "
                                                             "data/maps/samplecity/samplecity.ini\n");
        WriteMapWithSetup("data/maps/samplecity/samplecity.ini", "data/maps/unlock/level0.ini",
                          "data/maps/unlock/setup.lua",
                          "\nworld.unlocklevel(1)\nrk.startdeterministicscript(\"data/maps/unlock/fall.lua\")\n", true);
        // A while into the level the player's boss falls.
        TestSupport::WriteFile("data/maps/unlock/fall.lua", "while rk.gettimestep() < " + std::to_string(kBossFallsAtStep) +
                                                                " do\n  vx.wait()\nend\n"
                                                                "local families = family.getfamilies()\n"
                                                                "charactercmd.damage(family.getcapo(families[0]), 100000)\n");
    }
};
} // namespace

TEST_F(CampaignUnlockRunTest, TheFirstLevelsScriptUnlocksTheSecondAndTheCampaignScreenOffersIt)
{
    Unlocking unlocking;
    DrivenShell shell([&unlocking](MenuDriver& driver) {
        PlayTheFirstLevel(driver, unlocking);
        OfferTheSecondLevel(driver, unlocking);
    });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(shell.mDriver->IsFinished()) << StepsOf(*shell.mDriver);
    EXPECT_EQ(unlocking.banner, "YOU DIED!");
    // The end menu came five seconds after the banner's last slam, short,
    // and the world took no step behind it.
    EXPECT_GE(unlocking.menuAt - unlocking.slammedAt, 5.0);
    EXPECT_LT(unlocking.menuAt - unlocking.slammedAt, 30.0);
    EXPECT_TRUE(unlocking.shortMenu);
    EXPECT_EQ(unlocking.laterStep, unlocking.menuStep);
    EXPECT_TRUE(unlocking.lockedBefore);
    EXPECT_NE(unlocking.paneBefore.find("LOCKED"), std::string::npos) << unlocking.paneBefore;
    EXPECT_EQ(unlocking.paneAfter.find("LOCKED"), std::string::npos) << unlocking.paneAfter;
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_EQ(log.find("more than one human opponent"), std::string::npos);
}

class ShippedCampaignRunTest : public RunFixture
{
protected:
    ShippedCampaignRunTest() : RunFixture("shippedcampaign") {}
};

TEST_F(ShippedCampaignRunTest, TheQuaysideWonOpensTheHarbourWardOnTheCampaignScreen)
{
    ShippedLevel level;
    DrivenShell shell([&level](MenuDriver& driver) { WinTheQuayside(driver, level); });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(shell.mDriver->IsFinished()) << StepsOf(*shell.mDriver);
    EXPECT_TRUE(level.lockedBefore);
    EXPECT_TRUE(level.firstOpen);
    EXPECT_EQ(level.banner, "The quay pays the family. The Harbour Ward is next.");
    EXPECT_TRUE(level.menuByItself);
    EXPECT_TRUE(level.completed);
    EXPECT_TRUE(level.unlocked);
    EXPECT_TRUE(level.thirdLocked);
    EXPECT_NE(std::find(level.superUnits.begin(), level.superUnits.end(), GetCharacterType("SUPERBOUNCER")),
              level.superUnits.end());
    EXPECT_EQ(level.paneAfter.find("LOCKED"), std::string::npos) << level.paneAfter;
    // Each level keeps its checkpoints apart, by the campaign list's level id.
    EXPECT_NE(level.saveFolder.find("/levelID_0/"), std::string::npos) << level.saveFolder;
    // The won level is a victory in the campaign's tables, with its kills.
    EXPECT_EQ(level.gamesPlayed, 1);
    EXPECT_EQ(level.victories, 1);
    EXPECT_GE(level.kills, 2);
    EXPECT_EQ(level.totalKills, level.kills);
    EXPECT_EQ(level.tableVictories, 1);
    EXPECT_EQ(level.tableKills, level.kills);
    std::printf("back at the campaign screen: level %d shown, victories %d on its table\n", level.shownOnReturn,
                level.tableOnReturn);
}

TEST_F(ShippedCampaignRunTest, TheHarbourWardStartsWithTheHeroTheQuaysideMade)
{
    CarriedFamily family;
    Lockstep played;
    Current() = &played;
    DrivenShell shell([&family](MenuDriver& driver) { StartTheHarbourWard(driver, family); });
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(shell.mDriver->IsFinished()) << StepsOf(*shell.mDriver);
    EXPECT_EQ("Vera Lusk", family.heroName);
    EXPECT_FLOAT_EQ(1500.0f, family.heroExperience);
    // The level's own start made the boss; he is the hero, not a second one.
    EXPECT_EQ(0, family.capos);
    EXPECT_NE(family.saveFolder.find("/levelID_1/"), std::string::npos) << family.saveFolder;
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_EQ(log.find("FamilySetup(): Error"), std::string::npos);
    EXPECT_EQ(log.find("familysetup"), std::string::npos);

    // The recording, replayed from the same campaign screen and profile,
    // plays every step to the same six values and the same world.
    ASSERT_FALSE(played.lobbyHeard.empty());
    Lockstep replayed;
    replayed.lobbyGiven = played.lobbyHeard;
    float replayedExperience = -1.0f;
    replayed.onStep = [&replayedExperience](int) {
        if (gFamilies[0].GetCapo() != nullptr)
            replayedExperience = gFamilies[0].GetCapo()->GetCombatXP();
    };
    Current() = &replayed;
    DrivenShell replay([](MenuDriver& driver) {
        OpenTheHarbourWard(driver);
        driver.Do("replay the recording", []() {
            Watch();
            gServer->PlayRecording(kHarbourRecording);
            gGame->mQuitAfterSteps = kHarbourSteps;
        });
        AcceptTheLevel(driver);
    });
    const int replayCode = Run("RendererNull.so", replay);
    Current() = nullptr;
    EXPECT_EQ(0, replayCode);
    ASSERT_TRUE(replay.mDriver->GetFailure().empty()) << replay.mDriver->GetFailure();
    ASSERT_GT(played.sync.size(), static_cast<size_t>(kHarbourSteps));
    for (const auto& entry : played.sync)
    {
        const auto other = replayed.sync.find(entry.first);
        ASSERT_NE(other, replayed.sync.end()) << "the replay has no step " << entry.first;
        ASSERT_EQ(other->second, entry.second) << "the synchronisation values part at step " << entry.first;
    }
    size_t digests = 0;
    for (const auto& entry : played.digests)
    {
        const auto other = replayed.digests.find(entry.first);
        if (other == replayed.digests.end())
            continue;
        ASSERT_EQ(other->second, entry.second) << "the worlds part at step " << entry.first;
        ++digests;
    }
    EXPECT_GT(digests, static_cast<size_t>(kHarbourSteps));
    EXPECT_FLOAT_EQ(1500.0f, replayedExperience);
}

TEST_F(ShippedCampaignRunTest, TheQuayStandGivesTheHeroFourMenAndKeepsTheCampaignAsItWas)
{
    ChallengeLevel level;
    DrivenShell shell([&level](MenuDriver& driver) { PlayTheQuayStand(driver, level); });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(shell.mDriver->IsFinished()) << StepsOf(*shell.mDriver);
    // A challenge shows no conquest results on the campaign screen.
    EXPECT_FALSE(level.resultsShown);
    // The hero leads four men on the 2,000 that gives, not the twelve of the
    // campaign's 27,000, and nobody hands out missions.
    EXPECT_EQ(4, level.heroUnits);
    EXPECT_FLOAT_EQ(2000.0f, level.heroExperience);
    EXPECT_EQ(0, level.overlords);
    // The hard campaign's armour for the player's units, as the level gives it.
    EXPECT_FLOAT_EQ(1.4f, level.armor);
    EXPECT_EQ("Bring down the rival boss with no more than four men.", level.objective);
    EXPECT_EQ("The quay is the family's, held with four men.", level.banner);
    // Won and marked completed, and nothing recorded for the campaign.
    EXPECT_TRUE(level.completed);
    EXPECT_EQ("none", level.heroRecordAfter);
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_EQ(log.find("FamilySetup(): Error"), std::string::npos);
    EXPECT_EQ(log.find("familysetup"), std::string::npos);
    EXPECT_EQ(log.find("Lua runtime error"), std::string::npos);
}

TEST_F(ShippedCampaignRunTest, TheLaterConquestsWonOpenTheLevelsAfterThem)
{
    const LaterLevel levels[] = {
        {1, "HARBOUR_DONE", "The Harbour Ward is the family's. The Twin Wards are waiting.", "SUPERNINJA"},
        {2, "TWINWARDS_DONE", "Both wards pay the family. The city is yours.", nullptr},
    };
    for (const LaterLevel& level : levels)
    {
        SCOPED_TRACE(std::string("level ") + std::to_string(level.index));
        LaterLevelSeen seen;
        DrivenShell shell([&level, &seen](MenuDriver& driver) { WinALaterLevel(driver, level, seen); });
        const int code = Run("RendererOGL.so", shell);

        EXPECT_EQ(0, code);
        ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                          << StepsOf(*shell.mDriver);
        ASSERT_TRUE(shell.mDriver->IsFinished()) << StepsOf(*shell.mDriver);
        EXPECT_EQ(level.banner, seen.banner);
        EXPECT_TRUE(seen.completed);
        EXPECT_TRUE(seen.nextUnlocked);
        if (level.unit != nullptr)
        {
            EXPECT_NE(std::find(seen.superUnits.begin(), seen.superUnits.end(), GetCharacterType(level.unit)),
                      seen.superUnits.end())
                << level.unit;
        }
    }
}
