// The real program, headless, plays the shipped campaign's levels as a player
// does: the level is started from the campaign screen, and its missions are
// played by the player's own orders. The capo's orders come from a world
// script (tests/programs/CampaignPlay.lua, started beside the level's own
// world script on a copy of the level's map ini that differs only in its
// world script): he goes to the family's boss in the safehouse and talks to
// him, and walks to the manager of the nearest shop that pays nobody and
// talks to him, his gunmen beside him. The boss's dialogs and the manager's
// bargain are answered on screen, with a click on their buttons, as the
// player answers them. Nothing sets a mission's tag or calls a mission
// function: each mission is offered, accepted, done and marked complete by
// the game's own rules, the next is offered, and the first level ends
// through its own script, which opens the next level in the profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "game/core/SinglePlayerProfile.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/families/Family.h"
#include "platform/input/ScriptedInput.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/frontend/DrivenShell.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/NPCDialog.h"
#include "ui/ingame/WinLose.h"
#include "ui/lobby/MapSelect.h"

namespace
{
using TestSupport::DrivenShell;
using TestSupport::MenuDriver;

// One shipped level and how far the run plays it.
struct LevelPlay
{
    int index;
    // The city's folder under data/maps, whose campaign.ini is the level.
    const char* city;
    // The prefix of the level's texts and world tags.
    const char* key;
    // The boss's words, in the order the player meets them (the language
    // file's keys after the level's prefix): each is answered with a click.
    std::vector<std::string> answered;
    // The words the run ends on: offered and left standing, or, for a level
    // played whole, the last mission's words beside the level's banner.
    std::string last;
    // The level is played to its end.
    bool whole;
    // How long the run may take, the program's start included, in seconds
    // of real time (the game runs in real time).
    double deadline;
    // The banner of the level won by its own script, empty for a level not
    // played whole: any other end is the level's failure.
    std::string wonBanner;
    // No other family's boss is hurt while the run plays the level.
    bool rivalsUnhurt;
};

// What the player saw.
struct Played
{
    // The step at which each of the boss's words was answered.
    std::vector<int> answeredAt;
    std::vector<std::string> texts;
    // The objective the pause menu showed while each of the boss's words
    // that end a mission stood on the screen, beside those words and the
    // mission's own errand.
    struct Objective
    {
        std::string words, shown, done, errand;
    };
    std::vector<Objective> objectives;
    bool lastSeen = false;
    int lastAt = -1;
    std::string banner;
    bool completed = false;
    bool nextUnlocked = false;
    bool nextOffered = false;
    std::vector<ECharacterType> superUnits;
};

SinglePlayerProfile* Campaign()
{
    return gProfile != nullptr ? gProfile->GetSinglePlayerProfile() : nullptr;
}

CampaignSelectScreen* Screen()
{
    return gMainMenu != nullptr ? gMainMenu->GetCampaignSelectScreen() : nullptr;
}

std::string BossText(const LevelPlay& level, const std::string& words)
{
    return LocaleTable::Get().GetText(std::string(level.key) + "_" + words,
                                      LocaleTable::GetCategoryIndex("npcbossdialog"));
}

bool DialogSays(const std::string& text)
{
    return gInformationDialog.IsVisible() && gInformationDialog.GetMainText() == text;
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
        [index]() { return gMapSelect != nullptr && gMapSelect->GetCurrentMap() == index && Screen() != nullptr; });
}

bool BackAtTheCampaignScreen()
{
    return (g_pWorld == nullptr || !g_pWorld->IsInitialized()) && gGame != nullptr && gGame->mStopped &&
           MainMenu::GetOpeningState() == 4 && Screen() != nullptr && gMapSelect != nullptr;
}

void PlayTheLevel(MenuDriver& driver, const LevelPlay& level, Played& played)
{
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    // A later level is played by a profile that has won the levels before.
    driver.Do("the profile keeps the levels before", [&level]() {
        for (int before = 0; before < level.index; ++before)
        {
            gProfile->GetIniFile()->SetValue("level_" + std::to_string(before) + "_1", "level_is_completed", "1");
            Campaign()->UnlockLevel(before + 1);
        }
    });
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption("CAMPAIGN");
    driver.WaitFor("the campaign screen", []() { return Screen() != nullptr && gMapSelect != nullptr; });
    StepToLevel(driver, level.index);
    driver.WaitFor("the level open", []() { return Screen()->GetAcceptButton()->IsEnabled(); });
    driver.Click("accept", []() { return Screen() != nullptr ? Screen()->GetAcceptButton() : nullptr; });
    driver.WaitFor("the game running", []() { return g_pWorld != nullptr && g_pWorld->IsInitialized(); });
    // A capo who falls ends the level lost, and a level that ends by any
    // other rule than its own script's (the last rival boss dead, say) ends
    // before its missions: nothing more to wait for either way.
    driver.StopWhen([&level]() -> std::string {
        const Character* capo = gFamilies[0].GetCapo();
        if (g_pWorld != nullptr && g_pWorld->IsInitialized() && (capo == nullptr || capo->GetHitPoints() <= 0))
            return "the player's capo fell at step " + std::to_string(gGameTime.GetStep());
        if (WinLose::GetState() == WinLose::STATE_SLAMMED && WinLose::GetText() != nullptr &&
            WinLose::GetText()->GetText() != level.wonBanner)
            return "the level ended with \"" + WinLose::GetText()->GetText() + "\" at step " +
                   std::to_string(gGameTime.GetStep());
        return std::string();
    });

    for (size_t k = 0; k < level.answered.size(); ++k)
    {
        const std::string& words = level.answered[k];
        if (words == "EXTORT")
        {
            // The capo before a shop's manager: each bargain on screen is
            // answered "extort" (again after a refusal, and for every shop
            // the mission wants) until the boss has words for the mission
            // done.
            const std::string next = k + 1 < level.answered.size() ? level.answered[k + 1] : level.last;
            driver.ClickUntil("extort", []() { return gNPCDialog.IsOpen() ? gNPCDialog.GetExtort() : nullptr; },
                              [&level, next]() { return DialogSays(BossText(level, next)); });
            driver.Do("note the bargain done", [&played]() { played.answeredAt.push_back(gGameTime.GetStep()); });
            continue;
        }
        driver.WaitFor("the boss says " + words, [&level, words, &played]() {
            if (!DialogSays(BossText(level, words)))
                return false;
            played.texts.push_back(gInformationDialog.GetMainText());
            if (words.size() > 5 && words.compare(words.size() - 5, 5, "_DONE") == 0)
                played.objectives.push_back({words,
                                             gInGameLobby.GetObjectiveText() != nullptr
                                                 ? gInGameLobby.GetObjectiveText()->GetText()
                                                 : std::string(),
                                             BossText(level, words), BossText(level, words.substr(0, words.size() - 5))});
            return true;
        });
        driver.Click("the answer to " + words, []() {
            return gInformationDialog.IsVisible() ? gInformationDialog.GetButton(0) : nullptr;
        });
        driver.Do("note the answer to " + words, [&played]() { played.answeredAt.push_back(gGameTime.GetStep()); });
    }
    const std::string last = level.last;
    if (!level.whole)
    {
        driver.WaitFor("the boss says " + last, [&level, last, &played]() {
            if (!DialogSays(BossText(level, last)))
                return false;
            played.lastSeen = true;
            played.lastAt = gGameTime.GetStep();
            return true;
        });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
        return;
    }
    // The last mission done, the level's own script ends the level: its
    // banner slams beside the boss's last words, and the end menu opens.
    driver.WaitFor("the banner slammed", [&level, last, &played]() {
        if (DialogSays(BossText(level, last)))
        {
            played.lastSeen = true;
            played.lastAt = gGameTime.GetStep();
        }
        if (WinLose::GetState() != WinLose::STATE_SLAMMED)
            return false;
        played.banner = WinLose::GetText() != nullptr ? WinLose::GetText()->GetText() : std::string();
        return true;
    });
    driver.WaitFor("the end menu", []() { return gInGameLobby.IsVisible(); });
    driver.ClickCaption("End Game");
    driver.WaitFor("the question", []() { return gInGameLobby.GetOpenQuestion() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("back at the campaign screen", BackAtTheCampaignScreen);
    StepToLevel(driver, level.index + 1);
    driver.Do("note the campaign", [&level, &played]() {
        played.completed = Campaign()->IsLevelCompleted(level.index);
        played.nextUnlocked = Campaign()->IsLevelUnlocked(level.index + 1);
        played.superUnits = Campaign()->GetUnlockedSuperUnits();
    });
    // The map pane shows the level it stepped to within a few frames.
    int frames = 0;
    driver.WaitFor("the next level's accept button", [&played, frames]() mutable {
        played.nextOffered = Screen()->GetAcceptButton()->IsEnabled();
        return played.nextOffered || ++frames > 60;
    });
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

// From the play script's "PLAY HELD <step> <businesses>" lines: the first
// step at which the family held one business, two, and so on (a business
// lost again does not count twice).
std::vector<int> HeldAt(const std::string& log)
{
    std::vector<int> steps;
    const std::regex line("PLAY HELD ([0-9]+) ([0-9]+)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
    {
        const size_t count = std::stoul((*it)[2].str());
        while (steps.size() < count)
            steps.push_back(std::stoi((*it)[1].str()));
    }
    return steps;
}

std::string StepsOf(const MenuDriver& driver)
{
    std::string text;
    for (const std::string& step : driver.GetLog())
        text += "  " + step + "\n";
    return text;
}

// Minutes of play: a CTest of its own, started under the virtual X server
// as the other long runs of the program are (the program itself runs
// headless), and skipped in the suite's own run.
class CampaignPlayRun : public ::testing::TestWithParam<LevelPlay>
{
protected:
    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "a run of its own (xvfb-run -a)";
        namespace fs = std::filesystem;
        const LevelPlay& level = GetParam();
        mFolder.reset(new TestSupport::TempFolder("campaignplay"));
        const std::string game = TARNWICK_GAME_DIR;
        // The shipped data, but for the level's map ini, whose world script
        // is the play script's, which starts the level's own.
        const std::string city = std::string("data/maps/") + level.city;
        fs::create_directories(city);
        for (const fs::directory_entry& entry : fs::directory_iterator(game + "/data"))
            if (entry.path().filename() != "maps")
                fs::create_symlink(entry.path(), fs::path("data") / entry.path().filename());
        for (const fs::directory_entry& entry : fs::directory_iterator(game + "/data/maps"))
            if (entry.path().filename() != level.city)
                fs::create_symlink(entry.path(), fs::path("data/maps") / entry.path().filename());
        for (const fs::directory_entry& entry : fs::directory_iterator(game + "/" + city))
            if (entry.path().filename() != "campaign.ini")
                fs::create_symlink(entry.path(), fs::path(city) / entry.path().filename());
        std::string ini = TestSupport::ReadFile(game + "/" + city + "/campaign.ini");
        std::smatch own, presim;
        ASSERT_TRUE(std::regex_search(ini, own, std::regex("\nWorldScript=([^\r\n]+)"))) << "the level's world script";
        ASSERT_TRUE(std::regex_search(ini, presim, std::regex("\nSimulationSteps=([0-9]+)")));
        const std::string wrapper = city + "/campaignplay.lua";
        TestSupport::WriteFile(wrapper, "play_worldscript = \"" + own[1].str() + "\"\nplay_key = \"" + level.key +
                                            "\"\nplay_presim = " + presim[1].str() + "\nvx.include(\"" + city +
                                            "/PlayerHelpers.lua\")\nvx.include(\"" + city +
                                            "/CampaignPlay.lua\")\nplay()\n");
        for (const char* script : {"PlayerHelpers.lua", "CampaignPlay.lua"})
            fs::copy_file(std::string(TARNWICK_SOURCE_DIR) + "/tests/programs/" + script, city + "/" + script);
        ini.replace(own.position(0), own.length(0), "\nWorldScript=" + wrapper);
        TestSupport::WriteFile(city + "/campaign.ini", ini);

        TestSupport::PrepareProgramFolder(
            *mFolder, {"RendererNull.so", "", "[UI]\nDev=1\n[Server]\nRandomRandom=0\n", "[Startup]\nSplashDelay=0\n"},
            false);
        PlatformInput::ScriptedInput::Reset();
    }
    void TearDown() override
    {
        PlatformInput::ScriptedInput::Reset();
        unsetenv("TARNWICK_PROGRAM_DIR");
        mFolder.reset();
    }
    int Run(DrivenShell& shell)
    {
        char program[] = "tarnwick";
        char* argv[] = {program, nullptr};
        return GameMain(1, argv, [&shell](const MenuPass& menus) { return shell.RunMenus(menus); });
    }
    std::unique_ptr<TestSupport::TempFolder> mFolder;
};

const LevelPlay kLevels[] = {
    // The Quayside whole: the welcome, one business, then two, and the
    // level won.
    {0,
     "quayside",
     "QUAYSIDE",
     {"WELCOME", "WELCOMED", "SHOPS_1", "EXTORT", "SHOPS_1_DONE", "SHOPS_2", "EXTORT"},
     "SHOPS_2_DONE",
     true,
     600.0,
     "The quay pays the family. The Harbour Ward is next.",
     // The timid rival's boss keeps to his safehouse.
     true},
    // The Harbour Ward and the Twin Wards: the welcome done and the first
    // business mission offered.
    {1, "samplecity", "HARBOUR", {"WELCOME", "WELCOMED"}, "SHOPS_2", false, 120.0, "", false},
    {2, "eightcity", "TWINWARDS", {"WELCOME", "WELCOMED"}, "SHOPS_3", false, 120.0, "", false},
};

std::string LevelName(const ::testing::TestParamInfo<LevelPlay>& info)
{
    return info.param.key;
}
} // namespace

TEST_P(CampaignPlayRun, TheBossOffersEachMissionAndThePlayersOrdersCompleteIt)
{
    const LevelPlay& level = GetParam();
    Played played;
    DrivenShell shell([&level, &played](MenuDriver& driver) { PlayTheLevel(driver, level, played); },
                      level.deadline);
    const int code = Run(shell);
    const std::string log = TestSupport::ReadFile("console.log");

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << log;
    ASSERT_EQ(level.answered.size(), played.answeredAt.size());
    EXPECT_TRUE(played.lastSeen) << "the boss never said " << level.last;
    if (level.rivalsUnhurt)
    {
        EXPECT_EQ(std::string::npos, log.find("PLAY RIVAL HURT")) << "a rival boss was hurt:\n" << log;
    }
    for (const char* bad : {"Missionscript failed", "Lua runtime error", "out of sync", "FamilySetup(): Error"})
        EXPECT_EQ(std::string::npos, log.find(bad)) << bad;

    // Once the boss says a mission is done, the objective says so too and
    // sends the player back to him, instead of the mission's old errand.
    for (const Played::Objective& seen : played.objectives)
    {
        SCOPED_TRACE(seen.words);
        EXPECT_NE(seen.errand, seen.shown);
        EXPECT_EQ(seen.done, seen.shown);
    }
    if (level.whole)
    {
        EXPECT_FALSE(played.objectives.empty());
    }

    // Each business was taken after the mission that asked for it was
    // accepted, and before the boss said it was done.
    const std::vector<int> held = HeldAt(log);
    size_t taken = 0;
    for (size_t k = 0; k < level.answered.size(); ++k)
    {
        const std::string& words = level.answered[k];
        std::smatch wanted;
        if (!std::regex_match(words, wanted, std::regex("SHOPS_([0-9]+)")))
            continue;
        const size_t count = std::stoul(wanted[1].str());
        ASSERT_GE(held.size(), count) << "the family never held " << count << " businesses:\n" << log;
        for (; taken < count; ++taken)
            EXPECT_GT(held[taken], played.answeredAt[k]) << "business " << taken + 1 << " before " << words;
        const int doneAt = k + 1 < played.answeredAt.size() ? played.answeredAt[k + 1] : played.lastAt;
        EXPECT_LE(held[count - 1], doneAt) << words << " done before its business";
    }
    if (!level.whole)
        return;
    EXPECT_EQ(level.wonBanner, played.banner);
    EXPECT_TRUE(played.completed);
    EXPECT_TRUE(played.nextUnlocked);
    EXPECT_TRUE(played.nextOffered);
    EXPECT_NE(std::find(played.superUnits.begin(), played.superUnits.end(), GetCharacterType("SUPERBOUNCER")),
              played.superUnits.end());
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, CampaignPlayRun, ::testing::ValuesIn(kLevels), LevelName);
