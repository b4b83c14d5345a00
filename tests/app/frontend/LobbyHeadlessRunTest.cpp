// The real program, headless, played through its menus by the menu driver:
// every click goes through the scripted mouse and the input layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/BaseImage.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "app/GameMain.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/sim/PlayerSetup.h"
#include "game/core/Profile.h"
#include "game/core/SaveGameStore.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "platform/input/ScriptedInput.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/frontend/DrivenShell.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/lobby/MapSelect.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/HallOfFameCombatPage.h"
#include "ui/frontend/HallOfFameMenu.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/SavegameDialog.h"
#include "ui/frontend/MenuButton.h"
#include "ui/ingame/TelephoneView.h"

namespace
{
using TestSupport::MenuDriver;

using TestSupport::DrivenShell;

// Each run's script has two minutes.
const double kDeadline = 120.0;

// What the game started with, taken in its first drawn frame.
struct StartedGame
{
    bool taken = false;
    std::string mapIni;
    std::vector<PlayerSetup> setups;
    // Where this game's results go in the profile.
    std::string hiscoreFile;
};

void TakeStartedGame(MenuDriver& driver, StartedGame& game)
{
    driver.WaitFor("the game runs", [&game]() {
        if (g_pWorld == nullptr || !g_pWorld->IsInitialized())
            return false;
        game.taken = true;
        game.mapIni = gMapIniFile != nullptr ? gMapIniFile->GetFileName() : std::string();
        game.setups = g_pWorld->GetPlayerSetups();
        game.hiscoreFile = gProfile != nullptr ? gProfile->GetCurrentHiscoreFileName() : std::string();
        return true;
    });
}

void OpenSinglePlayerItem(MenuDriver& driver, const char* item)
{
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption(item);
}

GameSetupScreen* Lobby()
{
    return gMainMenu->GetGameSetupScreen();
}

bool LobbyShown()
{
    GameSetupScreen* screen = Lobby();
    return screen != nullptr && screen->GetRowCount() == 8 && screen->GetStartButton() != nullptr &&
           screen->GetStartButton()->IsEnabled();
}

// SKIRMISH, a hard computer in slot 3, slot 1 on slot 2's team, START, and
// 300 steps of the game.
void SkirmishScript(MenuDriver& driver, StartedGame& started)
{
    OpenSinglePlayerItem(driver, "SKIRMISH");
    driver.WaitFor("the lobby with its eight rows and the start on", LobbyShown);
    // Slot 3 gets a hard computer, slot 1 joins slot 2's team.
    driver.Click("row 3's kind", []() { return LobbyShown() ? Lobby()->GetKindButton(3) : nullptr; });
    driver.ClickListItem("  CPU-hard");
    // The row's text is cut to its width ("CPU-h...").
    driver.WaitFor("row 3 reads CPU-hard", []() {
        return LobbyShown() && Lobby()->GetNameLabel(3)->GetText().compare(0, 5, "CPU-h") == 0;
    });
    driver.Click("row 1's team", []() { return LobbyShown() ? Lobby()->GetTeamButton(1) : nullptr; });
    driver.ClickListItem("  3");
    driver.WaitFor("row 1 is on team 3", []() {
        return LobbyShown() && Lobby()->GetTeamLabel(1)->GetText() == "3";
    });
    driver.Do("play 300 steps, then quit", []() { gGame->mQuitAfterSteps = 300; });
    driver.Click("START", []() { return LobbyShown() ? Lobby()->GetStartButton() : nullptr; });
    TakeStartedGame(driver, started);
}

std::string StepsOf(const MenuDriver& driver)
{
    std::string text;
    for (const std::string& step : driver.GetLog())
        text += "  " + step + "\n";
    return text;
}

void ExpectSkirmishPlayed(int code, DrivenShell& shell, const StartedGame& started)
{
    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(started.taken);
    EXPECT_EQ("data/maps/samplecity/samplecity.ini", started.mapIni);
    // A skirmish counts in the profile's multiplayer highscores.
    EXPECT_NE(std::string::npos, started.hiscoreFile.find("_hiscore0.pro")) << started.hiscoreFile;
    // The map has room for four families: the host and slots 1 to 3.
    ASSERT_EQ(4u, started.setups.size());
    EXPECT_FALSE(started.setups[0].mIsComputer);
    EXPECT_EQ("Normal Computer", started.setups[1].mName);
    EXPECT_EQ("Normal Computer", started.setups[2].mName);
    EXPECT_EQ("Hard Computer", started.setups[3].mName);
    EXPECT_EQ(started.setups[1].mTeam, started.setups[2].mTeam);
    EXPECT_NE(started.setups[0].mTeam, started.setups[1].mTeam);
    EXPECT_NE(started.setups[3].mTeam, started.setups[1].mTeam);
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("Game::Run(): 300 steps played past the pre-simulation, quitting"));
    EXPECT_EQ(std::string::npos, log.find("out of sync"));
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}

class LobbyHeadlessRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.reset(new TestSupport::TempFolder("lobbyrun"));
        // A fixed seed: each run plays the same game, so a slow or failing
        // one can be played again. No splash wait: the game starts once its
        // pre-simulation has run.
        TestSupport::PrepareProgramFolder(*mFolder, {"RendererNull.so", "", "[UI]\nDev=1\n[Server]\nRandomRandom=0\n",
                                                     "[Startup]\nSplashDelay=0\n"});
        PlatformInput::ScriptedInput::Reset();
    }
    void TearDown() override
    {
        PlatformInput::ScriptedInput::Reset();
        unsetenv("TARNWICK_PROGRAM_DIR");
        mFolder.reset();
    }
    static void UseRenderer(const std::string& module)
    {
        TestSupport::WriteFile("config/system.ini", TestSupport::RendererChoice(module));
    }
    int Run(DrivenShell& shell)
    {
        char program[] = "tarnwick";
        char* argv[] = {program, nullptr};
        return GameMain(1, argv, [&shell](const MenuPass& menus) { return shell.RunMenus(menus); });
    }
    // From the campaign screen the player accepts the level and chooses
    // slot 1, holding slot: the text of the refusal on screen, and whether a
    // game had started by then. The run then goes back and quits.
    int RefuseSlotOnScreen(const std::vector<uint8_t>& slot, std::string& refusalText, bool& startedAtRefusal,
                           DrivenShell*& ran)
    {
        mShell.reset(new DrivenShell([&](MenuDriver& driver) {
            OpenSinglePlayerItem(driver, "CAMPAIGN");
            driver.WaitFor("the campaign screen with its level unlocked", []() {
                CampaignSelectScreen* screen = gMainMenu->GetCampaignSelectScreen();
                return screen != nullptr && screen->GetAcceptButton()->IsEnabled();
            });
            driver.Do("the refused slot saved as slot 1", [&slot]() {
                std::filesystem::create_directories(gSaveGameStore.GetSaveFolder());
                TestSupport::WriteFile(gSaveGameStore.GetSlotPath(1), std::string(slot.begin(), slot.end()));
            });
            driver.Click("accept", []() {
                CampaignSelectScreen* screen = gMainMenu->GetCampaignSelectScreen();
                return screen != nullptr ? screen->GetAcceptButton() : nullptr;
            });
            driver.WaitFor("the savegame dialog with slot 1 chosen", []() {
                return gSavegameDialog.IsShown() && gSavegameDialog.GetEntrySlot(gSavegameDialog.GetSelected()) == 1;
            });
            driver.Click("the dialog's START", []() {
                return gSavegameDialog.IsShown() ? gSavegameDialog.GetStartButton() : nullptr;
            });
            driver.WaitFor("the refusal on screen", [&]() {
                MessageDialog* refusal = gSavegameDialog.GetRefusal();
                if (refusal == nullptr || !refusal->IsVisible())
                    return false;
                refusalText = refusal->GetTextLabel()->GetText();
                startedAtRefusal = (gServer != nullptr && gServer->IsStarted()) || gGame->IsLoading() ||
                                   !gSavegameDialog.IsShown();
                return true;
            });
            driver.Click("the refusal's OK", []() {
                MessageDialog* refusal = gSavegameDialog.GetRefusal();
                return refusal != nullptr && !refusal->GetButtons().empty() ? refusal->GetButtons()[0] : nullptr;
            });
            driver.WaitFor("the box gone", []() { return gSavegameDialog.GetRefusal() == nullptr; });
            driver.WaitFor("the dialog still there, no game started", []() {
                return gSavegameDialog.IsShown() && !gGame->IsLoading() && gServer != nullptr && !gServer->IsStarted();
            });
            driver.Click("the dialog's BACK", []() {
                return gSavegameDialog.IsShown() ? gSavegameDialog.GetBackButton() : nullptr;
            });
            driver.WaitFor("the campaign screen again", []() {
                return !gSavegameDialog.IsShown() && gMainMenu->GetCampaignSelectScreen() != nullptr;
            });
            driver.Hover("the OPTIONS column", []() { return MenuDriver::FindByCaption("OPTIONS"); });
            driver.ClickCaption("QUIT");
            driver.WaitFor("the quit question", []() { return gMainMenu->GetQuitQuestion() != nullptr; });
            driver.ClickCaption("OK");
        }, kDeadline));
        ran = mShell.get();
        return Run(*mShell);
    }
    std::unique_ptr<DrivenShell> mShell;
    std::unique_ptr<TestSupport::TempFolder> mFolder;
};
} // namespace

TEST_F(LobbyHeadlessRun, SkirmishRowsAndStartPlayTheChosenFamilies)
{
    StartedGame started;
    DrivenShell shell([&started](MenuDriver& driver) { SkirmishScript(driver, started); }, kDeadline);
    const int code = Run(shell);
    ExpectSkirmishPlayed(code, shell, started);
}

// Row 1 of the skirmish reads its computer level, and row 2 the normal one.
bool RowsRead(const char* first)
{
    return LobbyShown() && Lobby()->GetNameLabel(1)->GetText().compare(0, 5, first) == 0 &&
           Lobby()->GetNameLabel(2)->GetText().compare(0, 5, "CPU-n") == 0;
}

// A weak computer chosen in row 1, the skirmish screen left for the campaign
// (the session's question answered yes) and opened again: row 1 is still
// weak, and the game started from it plays a weak computer.
void KeepTheLevelScript(MenuDriver& driver, StartedGame& started)
{
    OpenSinglePlayerItem(driver, "SKIRMISH");
    driver.WaitFor("the lobby with its eight rows and the start on", LobbyShown);
    driver.Click("row 1's kind", []() { return LobbyShown() ? Lobby()->GetKindButton(1) : nullptr; });
    driver.ClickListItem("  CPU-weak");
    driver.WaitFor("row 1 reads CPU-weak", []() { return RowsRead("CPU-w"); });
    // The column opens when the pointer comes onto it again.
    driver.Hover("the screen's title, away from the columns", []() { return gMainMenu->GetTitle(); });
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption("CAMPAIGN");
    driver.WaitFor("the session question", []() { return gMainMenu->GetConfirmation() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("the campaign screen instead of the lobby", []() {
        return gMainMenu->GetGameSetupScreen() == nullptr && gMainMenu->GetCampaignSelectScreen() != nullptr;
    });
    driver.Hover("the screen's title, away from the columns", []() { return gMainMenu->GetTitle(); });
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption("SKIRMISH");
    driver.WaitFor("the lobby again, row 1 still weak", []() { return RowsRead("CPU-w"); });
    driver.Do("play 300 steps, then quit", []() { gGame->mQuitAfterSteps = 300; });
    driver.Click("START", []() { return LobbyShown() ? Lobby()->GetStartButton() : nullptr; });
    TakeStartedGame(driver, started);
}

TEST_F(LobbyHeadlessRun, TheSkirmishKeepsItsComputerLevelsAfterLeavingAndInTheNextRun)
{
    StartedGame started;
    DrivenShell shell([&started](MenuDriver& driver) { KeepTheLevelScript(driver, started); }, kDeadline);
    const int code = Run(shell);
    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_GE(started.setups.size(), 3u);
    EXPECT_EQ("Weak Computer", started.setups[1].mName);
    EXPECT_EQ("Normal Computer", started.setups[2].mName);

    // The program started again opens the skirmish as it was left.
    bool seen = false;
    DrivenShell again([&seen](MenuDriver& driver) {
        OpenSinglePlayerItem(driver, "SKIRMISH");
        driver.WaitFor("the lobby, row 1 still weak", [&seen]() { return seen = RowsRead("CPU-w"); });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
    }, kDeadline);
    EXPECT_EQ(0, Run(again));
    EXPECT_TRUE(again.mDriver->GetFailure().empty()) << again.mDriver->GetFailure() << "\nafter:\n"
                                                     << StepsOf(*again.mDriver);
    EXPECT_TRUE(seen);
}

// A row left at "NO CPU" is kept too; the next start of the program seats the
// player in row 0 all the same, with the kept rows after it, not in the
// first empty row down the table.
TEST_F(LobbyHeadlessRun, AKeptEmptyRowLeavesThePlayerInTheFirstRow)
{
    DrivenShell shell([](MenuDriver& driver) {
        OpenSinglePlayerItem(driver, "SKIRMISH");
        driver.WaitFor("the lobby with its eight rows and the start on", LobbyShown);
        driver.Click("row 2's kind", []() { return LobbyShown() ? Lobby()->GetKindButton(2) : nullptr; });
        driver.ClickListItem("  NO CPU");
        driver.WaitFor("row 2 is empty", []() { return LobbyShown() && gServer->GetComputer(2) == 0; });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
    }, kDeadline);
    EXPECT_EQ(0, Run(shell));
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);

    std::string row0;
    bool row1Computer = false;
    DrivenShell again([&](MenuDriver& driver) {
        OpenSinglePlayerItem(driver, "SKIRMISH");
        driver.WaitFor("the lobby with the player seated", []() {
            return LobbyShown() && gServer->GetPlayerInfo(0) != nullptr && !gServer->GetPlayerInfo(0)->mOpen;
        });
        driver.Do("read the rows, then quit", [&]() {
            row0 = Lobby()->GetNameLabel(0)->GetText();
            row1Computer = gServer->GetComputer(1) > 0;
            VX::gSystem->ExecuteCommand("sys.quit");
        });
    }, kDeadline);
    EXPECT_EQ(0, Run(again));
    EXPECT_TRUE(again.mDriver->GetFailure().empty()) << again.mDriver->GetFailure() << "\nafter:\n"
                                                     << StepsOf(*again.mDriver);
    EXPECT_EQ(std::string::npos, row0.find("CPU")) << row0;
    EXPECT_TRUE(row1Computer);
}

// Stepped through with the map pane's arrow, every shipped skirmish map shows
// a picture of its own: as many numbered starting points in the families'
// colours as the map seats families, and pictures that differ from one
// another over a good part of their area.
TEST_F(LobbyHeadlessRun, EverySkirmishMapShowsItsOwnPictureWithItsStartingPoints)
{
    struct Seen
    {
        std::string name;
        int families = 0;
        std::vector<uint32_t> pixels;
        int markers = 0;
    };
    std::vector<Seen> seen;
    // The skirmish list's maps, as the program folder ships them.
    size_t count = 0;
    std::ifstream list("data/maps/multiplayer.ini");
    for (std::string line; std::getline(list, line);)
        count += line.compare(0, 7, "MapFile") == 0 ? 1 : 0;
    ASSERT_GE(count, 3u);
    DrivenShell shell([&seen, count](MenuDriver& driver) {
        OpenSinglePlayerItem(driver, "SKIRMISH");
        driver.WaitFor("the lobby with its eight rows and the start on", LobbyShown);
        for (size_t k = 0; k < count; ++k)
        {
            driver.WaitFor("map " + std::to_string(k) + " in the pane", [k]() {
                return LobbyShown() && gMapSelect->GetCurrentMap() == static_cast<int>(k) &&
                       gMapSelect->GetPicture() != nullptr && gMapSelect->GetPicture()->IsVisible();
            });
            driver.Do("read the picture", [&seen, k]() {
                const MapSelect::MapRecord& record = gMapSelect->GetMaps()[k];
                Seen one;
                one.name = record.mName;
                one.families = std::atoi(record.mFamilies.c_str());
                int width = 0, height = 0;
                int* pixels = nullptr;
                if (BaseImage::LoadImage(record.mImage.c_str(), &width, &height, &pixels) && width == 256 &&
                    height == 128)
                    one.pixels.assign(reinterpret_cast<uint32_t*>(pixels),
                                      reinterpret_cast<uint32_t*>(pixels) + 256 * 128);
                std::free(pixels);
                for (int family = 0; family < World::kNumStartPositions; ++family)
                {
                    const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(gFamilyColours[family]);
                    if (std::count(one.pixels.begin(), one.pixels.end(), colour) >= 40)
                        ++one.markers;
                }
                seen.push_back(one);
            });
            if (k + 1 < count)
                driver.Click("the next map", []() { return LobbyShown() ? gMapSelect->GetNextArrow() : nullptr; });
        }
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
    }, kDeadline);
    EXPECT_EQ(0, Run(shell));
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_EQ(count, seen.size());
    for (const Seen& one : seen)
    {
        SCOPED_TRACE(one.name);
        ASSERT_EQ(256u * 128u, one.pixels.size());
        EXPECT_EQ(one.families, one.markers);
    }
    for (size_t a = 0; a < seen.size(); ++a)
        for (size_t b = a + 1; b < seen.size(); ++b)
        {
            size_t differ = 0;
            for (size_t i = 0; i < seen[a].pixels.size(); ++i)
                differ += seen[a].pixels[i] != seen[b].pixels[i] ? 1 : 0;
            EXPECT_GT(differ, seen[a].pixels.size() / 5) << seen[a].name << " and " << seen[b].name;
        }
}

TEST_F(LobbyHeadlessRun, CampaignAcceptWithoutSavegamesPlaysTheFirstLevel)
{
    StartedGame started;
    DrivenShell shell([&started](MenuDriver& driver) {
        OpenSinglePlayerItem(driver, "CAMPAIGN");
        driver.WaitFor("the campaign screen with its level unlocked", []() {
            CampaignSelectScreen* screen = gMainMenu->GetCampaignSelectScreen();
            return screen != nullptr && screen->GetAcceptButton()->IsEnabled();
        });
        driver.Do("play 300 steps, then quit", []() { gGame->mQuitAfterSteps = 300; });
        driver.Click("accept", []() {
            CampaignSelectScreen* screen = gMainMenu->GetCampaignSelectScreen();
            return screen != nullptr ? screen->GetAcceptButton() : nullptr;
        });
        TakeStartedGame(driver, started);
    }, kDeadline);
    const int code = Run(shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(started.taken);
    // A campaign counts in the highscores of the profile's difficulty (normal by default).
    EXPECT_NE(std::string::npos, started.hiscoreFile.find("_hiscore2.pro")) << started.hiscoreFile;
    // Level 0 of the campaign list, with the computer families the map has room for.
    EXPECT_EQ("data/maps/quayside/campaign.ini", started.mapIni);
    ASSERT_EQ(2u, started.setups.size());
    EXPECT_FALSE(started.setups[0].mIsComputer);
    for (size_t k = 1; k < started.setups.size(); ++k)
        EXPECT_EQ("Computer", started.setups[k].mName);
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("Game::Run(): 300 steps played past the pre-simulation, quitting"));
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}

// A campaign slot, sound to its last byte and sealed with its check value,
// whose one gunman stands at x 5000: a city away from any map of ours. Only
// the records up to the gunman are there; the check refuses the slot there.
// units gunmen of family 0 at (x, 12), in a slot of the version given.
std::vector<uint8_t> SlotWithGunmen(int units, float x, uint32_t version = SaveGameStore::kVersion)
{
    std::vector<uint8_t> bytes;
    const auto i32 = [&bytes](int32_t value) {
        for (int k = 0; k < 4; ++k)
            bytes.push_back(uint8_t(uint32_t(value) >> (8 * k)));
    };
    const auto f32 = [&i32](float value) {
        int32_t raw = 0;
        std::memcpy(&raw, &value, 4);
        i32(raw);
    };
    const auto text = [&](const std::string& t) {
        i32(int32_t(t.size()));
        bytes.insert(bytes.end(), t.begin(), t.end());
    };
    i32(int32_t(SaveGameStore::kTag));
    i32(int32_t(version));
    text("Far away");
    text("savegame_file_dummy.png");
    i32(0);                          // no checkpoints
    i32(-1), i32(-1), i32(0x0FEDEABF); // no buildings
    i32(-1), i32(0x0FEDEABC);          // no vehicles
    // Gunmen of family 0, as a family unit's record starts.
    for (int k = 0; k < units; ++k)
    {
        const size_t unit = bytes.size();
        i32(GUNMAN), i32(-1), i32(0), i32(0), i32(0), f32(x), f32(12.0f), f32(1.0f);
        bytes.resize(unit + 4 + 100, 0);
    }
    const uint32_t check = SaveGameStore::CheckValue(bytes.data(), bytes.size());
    i32(SaveGameStore::kCheckMarker);
    i32(int32_t(check));
    return bytes;
}

std::vector<uint8_t> SlotWithAGunmanOffTheMap()
{
    return SlotWithGunmen(1, 5000.0f);
}

// From the campaign screen the player chooses a slot whose gunman stands off
// the level's map: the dialog says on screen that it cannot be loaded, no
// game starts, and once the box is answered the player is still in the
// dialog and may go back and quit.
TEST_F(LobbyHeadlessRun, ASlotWhoseGunmanStandsOffTheMapIsRefusedOnScreenAndTheDialogStays)
{
    std::string refusalText;
    bool startedAtRefusal = true;
    DrivenShell* shellPointer = nullptr;
    const int code = RefuseSlotOnScreen(SlotWithAGunmanOffTheMap(), refusalText, startedAtRefusal, shellPointer);
    DrivenShell& shell = *shellPointer;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    EXPECT_TRUE(shell.mDriver->IsFinished());
    EXPECT_EQ("This savegame is damaged and cannot be loaded.", refusalText);
    EXPECT_FALSE(startedAtRefusal);
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("cannot be loaded: unit position x 5000 is out of range")) << log;
    EXPECT_EQ(std::string::npos, log.find("Loading 90%")) << log;
    EXPECT_EQ(std::string::npos, log.find("Loading gamestate data")) << log;
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}

// A slot of more family units than the game's character table holds, sound
// to its last byte and sealed: the dialog refuses it on screen as too many
// units, not as damage, before any world starts.
TEST_F(LobbyHeadlessRun, ASlotOfMoreUnitsThanTheGameHoldsIsRefusedOnScreenAsSuch)
{
    std::string refusalText;
    bool startedAtRefusal = true;
    DrivenShell* shell = nullptr;
    const int code = RefuseSlotOnScreen(SlotWithGunmen(World::kCharacterTableSize + 1, 20.0f), refusalText,
                                        startedAtRefusal, shell);
    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell->mDriver->GetFailure().empty()) << shell->mDriver->GetFailure() << "\nafter:\n"
                                                       << StepsOf(*shell->mDriver);
    EXPECT_EQ("This savegame holds more units than a game can play.", refusalText);
    EXPECT_FALSE(startedAtRefusal);
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("the family units are more than the 3000 characters a game holds")) << log;
    EXPECT_EQ(std::string::npos, log.find("character activation failed")) << log;
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}

// A slot of the next version of the game is offered in the dialog and, when
// chosen, refused on screen with both versions named.
TEST_F(LobbyHeadlessRun, ASlotOfANewerVersionIsRefusedOnScreenNamingBothVersions)
{
    std::string refusalText;
    bool startedAtRefusal = true;
    DrivenShell* shell = nullptr;
    const int code = RefuseSlotOnScreen(SlotWithGunmen(1, 20.0f, SaveGameStore::kVersion + 1), refusalText,
                                        startedAtRefusal, shell);
    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell->mDriver->GetFailure().empty()) << shell->mDriver->GetFailure() << "\nafter:\n"
                                                       << StepsOf(*shell->mDriver);
    EXPECT_EQ("This savegame is of version 1.4; this game reads savegames of version 1.3.", refusalText);
    EXPECT_FALSE(startedAtRefusal);
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("it is a savegame of version 1.4, this game reads version 1.3")) << log;
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}

// Slot 1 cut inside its header, slot 2 whole: the campaign's accept shows the
// dialog with slot 2 offered and chosen, and START plays the level from it.
TEST_F(LobbyHeadlessRun, ASlotCutInItsHeaderHidesNotTheWholeOneAfterIt)
{
    std::string entryText;
    std::vector<int32_t> loadedCheckpoints;
    DrivenShell shell([&](MenuDriver& driver) {
        OpenSinglePlayerItem(driver, "CAMPAIGN");
        driver.WaitFor("the campaign screen with its level unlocked", []() {
            CampaignSelectScreen* screen = gMainMenu->GetCampaignSelectScreen();
            return screen != nullptr && screen->GetAcceptButton()->IsEnabled();
        });
        driver.Do("two checkpoints saved, slot 1 then cut to 6 bytes", []() {
            gSaveGameStore.Clear();
            gSaveGameStore.AutoSave(1, "First point", "");
            gSaveGameStore.AutoSave(2, "Second point", "");
            const std::string first = TestSupport::ReadFile(gSaveGameStore.GetSlotPath(1));
            TestSupport::WriteFile(gSaveGameStore.GetSlotPath(1), first.substr(0, 6));
            gSaveGameStore.Clear();
        });
        driver.Do("play 300 steps, then quit", []() { gGame->mQuitAfterSteps = 300; });
        driver.Click("accept", []() {
            CampaignSelectScreen* screen = gMainMenu->GetCampaignSelectScreen();
            return screen != nullptr ? screen->GetAcceptButton() : nullptr;
        });
        driver.WaitFor("the savegame dialog with slot 2 chosen", [&entryText]() {
            if (!gSavegameDialog.IsShown() || gSavegameDialog.GetEntrySlot(gSavegameDialog.GetSelected()) != 2)
                return false;
            entryText = gSavegameDialog.GetEntryLabel(gSavegameDialog.GetSelected())->GetText();
            return true;
        });
        driver.Click("the dialog's START", []() {
            return gSavegameDialog.IsShown() ? gSavegameDialog.GetStartButton() : nullptr;
        });
        driver.WaitFor("the game runs from the slot", [&loadedCheckpoints]() {
            if (g_pWorld == nullptr || !g_pWorld->IsInitialized())
                return false;
            loadedCheckpoints = gSaveGameStore.GetCheckpoints();
            return true;
        });
    }, kDeadline);
    const int code = Run(shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    EXPECT_EQ("2.   Second point", entryText);
    ASSERT_GE(loadedCheckpoints.size(), 2u);
    EXPECT_EQ(1, loadedCheckpoints[0]);
    EXPECT_EQ(2, loadedCheckpoints[1]);
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_EQ(std::string::npos, log.find("cannot be loaded")) << log;
    EXPECT_NE(std::string::npos, log.find("Game::Run(): 300 steps played past the pre-simulation, quitting"));
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}
// The dialog texts of the sample city's contracts (data/text/icm).
const std::vector<std::string> kContractTexts = {
    "A buyer across the water wants twenty cases of liquor. Deliver them and $3000 is yours.",
    "The harbour master can lend you $5000. He wants it back in five minutes.",
    "Somebody at the docks has a tip for you. Will you hear it?"};

// Minutes of game pass before the first call: the run is a CTest of its own,
// started under the virtual X server as the other long runs of the program
// are, and skipped in the suite's own run.
class TelephoneCallRun : public LobbyHeadlessRun
{
protected:
    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "a run of its own (xvfb-run -a)";
        LobbyHeadlessRun::SetUp();
    }
};

// Nobody touches the controls after START: the boss sits in his office from
// the start, and a contract of the city's own list calls him on the telephone
// once its first call is due (a minute and a half to two and a half minutes
// of game time); the dialog carries the contract's own text.
TEST_F(TelephoneCallRun, ACallOfTheCitysContractsRingsTheIdlePlayersTelephone)
{
    StartedGame started;
    int rangAt = -1;
    std::string text;
    DrivenShell shell([&](MenuDriver& driver) {
        OpenSinglePlayerItem(driver, "SKIRMISH");
        driver.WaitFor("the lobby with its eight rows and the start on", LobbyShown);
        driver.Click("START", []() { return LobbyShown() ? Lobby()->GetStartButton() : nullptr; });
        TakeStartedGame(driver, started);
        // News calls ring too (a rival's boss fallen); the contract is awaited.
        driver.WaitFor("the telephone rings with a contract", [&]() {
            if (!gTelephoneView.IsRinging())
                return false;
            const std::string ringing = gTelephoneView.GetDialog().GetMainText();
            if (ringing != text)
                std::printf("the telephone rings at step %d: %s\n", gGameTime.GetStep(), ringing.c_str());
            text = ringing;
            rangAt = gGameTime.GetStep();
            return std::find(kContractTexts.begin(), kContractTexts.end(), text) != kContractTexts.end();
        });
        driver.Do("play ten steps more, then quit", []() { gGame->mQuitAfterSteps = gGameTime.GetStep() - 300 + 10; });
    }, 600.0);
    const int code = Run(shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(started.taken);
    EXPECT_EQ("data/maps/samplecity/samplecity.ini", started.mapIni);
    // Not before the first call of any kind can be due: the liquor buyer's,
    // every ninety seconds, from the first step on.
    EXPECT_GE(rangAt, 90 * 1000 / 64) << "rang at step " << rangAt;
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_EQ(std::string::npos, log.find("out of sync"));
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}

TEST_F(LobbyHeadlessRun, LeavingTheLobbyEndsItsSessionWithoutConnectionLost)
{
    int framesAfter = 0;
    DrivenShell shell([&framesAfter](MenuDriver& driver) {
        OpenSinglePlayerItem(driver, "SKIRMISH");
        driver.WaitFor("the lobby", LobbyShown);
        // The column opens when the pointer comes onto it again.
        driver.Hover("the screen's title, away from the columns", []() { return gMainMenu->GetTitle(); });
        driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
        driver.ClickCaption("CAMPAIGN");
        driver.WaitFor("the session question", []() { return gMainMenu->GetConfirmation() != nullptr; });
        driver.ClickCaption("OK");
        driver.WaitFor("the campaign screen instead of the lobby", []() {
            return gMainMenu->GetGameSetupScreen() == nullptr && gMainMenu->GetCampaignSelectScreen() != nullptr;
        });
        // A lost session would be reported within a few polls.
        driver.WaitFor("sixty frames", [&framesAfter]() { return ++framesAfter >= 60; });
        driver.Hover("the OPTIONS column", []() { return MenuDriver::FindByCaption("OPTIONS"); });
        driver.ClickCaption("QUIT");
        driver.WaitFor("the quit question", []() { return gMainMenu->GetQuitQuestion() != nullptr; });
        driver.ClickCaption("OK");
    }, kDeadline);
    const int code = Run(shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    EXPECT_TRUE(shell.mDriver->IsFinished());
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_EQ(std::string::npos, log.find("Connection lost!")) << log;
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}

// Beside the skirmish's set-up the hall of fame shows the host's ranking for
// the chosen map: a rival's highscore file that arrived and the player's own,
// the player's row in cream; its tabs answer clicks through the input layer.
TEST_F(LobbyHeadlessRun, TheHallOfFameBesideTheSkirmishShowsTheRankingAndAnswersItsTabs)
{
    std::string local;
    std::string seen;
    DrivenShell shell([&local, &seen](MenuDriver& driver) {
        OpenSinglePlayerItem(driver, "SKIRMISH");
        driver.WaitFor("the lobby", LobbyShown);
        driver.WaitFor("the hall of fame on COMBAT", []() {
            return gHallOfFameMenu != nullptr && gHallOfFameMenu->GetCombatPage() != nullptr;
        });
        // Choosing SKIRMISH cleared the received files: the rival's arrives now.
        driver.Do("a rival's highscore file arrives", [&local]() {
            local = gProfile->GetIniFile()->GetValue("Profile", "Name", "NotFound");
            const std::string path = "profiles/temp/77_hiscore0.pro";
            TestSupport::WriteFile(path, "[Profile]\nName=Rival\n[" + gMapIniFile->GetFileName() +
                                             "]\nBossesKilled=9\nNumGamesPlayed=4\n");
            VX::IniFile::Sign(path);
            gServer->SendLobbyData(false);
        });
        driver.WaitFor("both rows on the COMBAT page, the player's in cream", [&local, &seen]() {
            HallOfFameCombatPage* page = gHallOfFameMenu != nullptr ? gHallOfFameMenu->GetCombatPage() : nullptr;
            if (page == nullptr)
                return false;
            const std::vector<Label*>& names = page->GetTables().GetRows(0, HallOfFameTables::COLUMN_NAME);
            seen.clear();
            for (Label* name : names)
                seen += name->GetText() + "|";
            // The player's name is cut to the column ("Unnamed" reads "Unname...").
            const VX::RenderColor own = names.size() == 4 ? names[1]->GetTextColor() : VX::RenderColor();
            return names.size() == 4 && names[0]->GetText() == "Rival" &&
                   names[1]->GetText().compare(0, 4, local.substr(0, 4)) == 0 && names[2]->GetText() == "-" &&
                   own.r == 230 && own.g == 235 && own.b == 200;
        });
        driver.ClickCaption("HALL OF SHAME");
        driver.WaitFor("the HALL OF SHAME page", []() {
            return gHallOfFameMenu != nullptr && gHallOfFameMenu->GetShamePage() != nullptr &&
                   gHallOfFameMenu->GetCombatPage() == nullptr;
        });
        driver.Hover("the OPTIONS column", []() { return MenuDriver::FindByCaption("OPTIONS"); });
        driver.ClickCaption("QUIT");
        // Quitting from the lobby asks about the session only, and OK quits.
        driver.WaitFor("the session question", []() { return gMainMenu->GetConfirmation() != nullptr; });
        driver.ClickCaption("OK");
    }, kDeadline);
    const int code = Run(shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "the boss kills' names: " << seen
                                                      << " (the player is " << local << ")";
    EXPECT_TRUE(shell.mDriver->IsFinished());
    EXPECT_EQ(nullptr, gHallOfFameMenu) << "the menu's teardown takes it";
}

// The same skirmish in a window of the OpenGL module under a virtual X server:
// the driver's moves and clicks are SDL events in SDL's own queue, which the
// window's input devices read. Needs a display (xvfb-run -a).
class LobbySkirmishScreenshotTest : public LobbyHeadlessRun
{
};

TEST_F(LobbySkirmishScreenshotTest, SkirmishInTheGlWindowIsClickedThroughSdlEvents)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    UseRenderer("RendererOGL.so");
    StartedGame started;
    DrivenShell shell([&started](MenuDriver& driver) {
        driver.SetPointer(TestSupport::WindowPointer());
        driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
        SkirmishScript(driver, started);
    }, kDeadline);
    const int code = Run(shell);
    ExpectSkirmishPlayed(code, shell, started);
}
