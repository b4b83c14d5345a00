// One player of a local-network game, as a real program process: the menu
// driver clicks and types through the input layer from the main menu on.
//   lobbypeer host <signals> [password=<text>]
//   lobbypeer join <signals> <name> [password=<text>] [window]
//   lobbypeer twin <signals> [password=<text>]
// The host creates the game, announces it on the local network (with the
// password typed into its box) and starts it once the player has joined and
// the twin has been refused; the player finds it in the browser, double
// clicks its row, types the password key by key and joins; the twin, whose
// profile name is the host's, tries the same once the player is in and must
// be refused. The player plays 300 steps, the host until the player has
// left; both write one line a step (the
// step and the world's digest) to "steps.txt"; the twin writes the kick
// notice to "refused.txt". The processes meet through marker files in the
// signals folder. "window": the clicks are SDL events for the OpenGL window.
//   lobbypeer host|join <signals> ... end
// The host picks the custom map "Custom/ending/map.ini", on which the
// player's boss falls a little while into the game; once the game is decided
// the player leaves through the in-game menu's "Leave Game", then the host
// ends it through "End Game"; each writes its banner's text and the
// highscore file it took back to the menus into "ending.txt". Before the
// start the player's set-up shows its chat line.
//   lobbypeer ... game=<name>
// The player joins the announced game of that name (the host's user.ini
// gives it) among any others on this machine.
//   lobbypeer host|join <signals> ... drop [how=kill|quit|kick|hostkill]
//   lobbypeer host|join <signals> ... drop how=... people
// The same game between the two people alone, as two players set it up.
// On the sample city, with a computer opponent the host adds in the set-up:
// a while into the game the player goes (kill: its program dies; quit: it
// leaves through the in-game menu's "Leave Game"; kick: the host kicks it
// from its console; menukick: through its in-game menu's button for the
// player; a kicked player writes the box it is shown to "notice.txt"); the host plays on, shows who left and why, writes that
// line to "left.txt", and ends the game through the in-game menu. Before
// the start the player waits until the set-up's ranking holds both players
// and writes its names to "ranking.txt". after=<steps>: the host plays that
// many steps on after the drop (100 without it), then sends its boss a few
// steps on and waits until he walks; fast=<speed>: the host's clock runs
// that many times as fast once it plays alone. The host writes its family's
// result, the step and whether the world still runs to "result.txt", and
// every line its screen showed after the drop to "shown.txt".
// hostkill: the host's program dies instead; the player, back at the menus,
// writes the box it is shown to "notice.txt", answers it and quits.
//   lobbypeer host|join <signals> ... online [how=quit|kill] [query=<port>]
// The host announces its game ONLINE, to the master list its rk.ini names;
// the player waits for the signal "flooded", then finds the game in the
// browser's ONLINE list, writes what its row shows to "row.txt" and joins;
// once both are in the set-up the host signals "hostgoes" and quits (or its
// program dies), and the player quits. query= moves this peer's query range,
// so that its local search cannot reach the host.
// lobbykill: the player's program dies in the set-up, before the start; the
// host writes the line its screen shows to "left.txt" and quits.
// lobbyleave: the player leaves the set-up through MULTIPLAYER's JOIN GAME
// and its question, and stays at the join list until the host has written
// its line; so does the player who leaves a running game (quit).
// lobbykick: the host kicks the player through its row's KICK PLAYER; the
// player writes the box it is shown to "notice.txt", answers it and stays
// at the join list until the host has written its line.
// hostend: the host ends the game through the in-game menu's "End Game"
// while the player plays; the player, back in the set-up, writes the box it
// is shown to "notice.txt", answers it and quits; the host, its game listed
// again, writes "relisted.txt" and quits.
//   lobbypeer host|join <signals> ... layout
// The player (in a window) checks its set-up as it shows it once joined, at
// each window size the display options offer: the layout check's faults go
// to "layout.txt" under a line naming the size, the picture to
// lobby_<size>.tga; then it signals "checked" and both quit.
// Prints "DRIVER done" when the script ran through, else where it stuck.
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetDraw.h"
#include "engine/render/Renderer.h"
#include "app/GameMain.h"
#include "game/sim/GameTime.h"
#include "game/core/Profile.h"
#include "game/sim/World.h"
#include "game/characters/Character.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"
#include "game/core/Player.h"
#include "game/play/Game.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ScanCodes.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/frontend/DrivenShell.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/PrePlayLoop.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/ChatBar.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/ingame/WinLose.h"
#include "ui/lobby/CreateGameScreen.h"
#include "ui/lobby/JoinGameScreen.h"
#include "ui/lobby/OnlineReporting.h"
#include "ui/lobby/MapSelect.h"
#include "ui/lobby/PasswordDialog.h"

namespace
{
using TestSupport::MenuDriver;

std::string gSignals;
// The player checks its set-up's layout at each size, then both quit.
bool gLayout = false;
FILE* gSteps = nullptr;

bool Signalled(const std::string& name)
{
    return std::filesystem::exists(gSignals + "/" + name);
}

void Signal(const std::string& name)
{
    TestSupport::WriteFile(gSignals + "/" + name + ".part", "1");
    std::filesystem::rename(gSignals + "/" + name + ".part", gSignals + "/" + name);
}

// Notes the world's digest at every step, once that step's orders are sent:
// the two machines' notes must agree wherever both saw the same step. Noted
// at each drawn frame instead, a loaded machine playing several steps a
// frame left the two with few steps in common.
int gLastNoted = -1;

void NoteStep()
{
    // As the game's own note does, then the digest.
    if (gGame != nullptr)
        gGame->SetCommandSetTime();
    if (gSteps == nullptr || g_pWorld == nullptr || gGameTime.GetStep() == gLastNoted)
        return;
    gLastNoted = gGameTime.GetStep();
    std::fprintf(gSteps, "%d %08x\n", gLastNoted, g_pWorld->GetDigest());
}

// The game sets its own note when a game starts; this one takes its place
// from the next frame on.
class StepNotes : public VX::Widget
{
public:
    explicit StepNotes(Container* root) : VX::Widget(root)
    {
        SetVisible(true);
        Disable();
    }
    void Draw(int, int) override
    {
        if (gSteps != nullptr && g_pWorld != nullptr && g_pWorld->IsInitialized())
            g_pWorld->SetStepSentCallback(NoteStep);
    }
    bool HitTest(int, int) override { return false; }
};

// The step notes go beside the driver.
class NotingShell : public TestSupport::DrivenShell
{
public:
    explicit NotingShell(std::function<void(MenuDriver&)> script) : DrivenShell(std::move(script), 150.0) {}

private:
    void DriverJoined() override
    {
        mNotes.reset(new StepNotes(gRootContainer));
        // Drawn last, what the driver reads back of the frame holds the
        // whole screen.
        if (gLayout)
            gRootContainer->SetChildPosition(mDriver.get(), 0, 0, -1000000);
    }

    std::unique_ptr<StepNotes> mNotes;
};

GameSetupScreen* Lobby()
{
    return gMainMenu != nullptr ? gMainMenu->GetGameSetupScreen() : nullptr;
}

// The set-up's rows show the two names (cut to their column).
bool LobbyShowsTwoPlayers(const std::string& host, const std::string& player)
{
    GameSetupScreen* screen = Lobby();
    if (screen == nullptr || screen->GetRowCount() < 2)
        return false;
    auto shows = [](Label* label, const std::string& name) {
        return label != nullptr && !name.empty() && label->GetText().compare(0, 4, name.substr(0, 4)) == 0;
    };
    return shows(screen->GetNameLabel(0), host) && shows(screen->GetNameLabel(1), player);
}

void OpenMultiplayerItem(MenuDriver& driver, const char* item)
{
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.Hover("the MULTIPLAYER column", []() { return MenuDriver::FindByCaption("MULTIPLAYER"); });
    driver.ClickCaption(item);
}

std::string ProfileName()
{
    return gProfile != nullptr ? gProfile->GetIniFile()->GetValue("Profile", "Name", "NotFound") : std::string();
}

// How the dropping player goes.
std::string gDropHow = "kill";
// The game is announced and found online.
bool gOnline = false;
// No computer opponent in the dropping game: the two people alone.
bool gPeopleOnly = false;

// How a game of the run ends: played out, or by a player who drops.
enum class Ending
{
    NONE,
    PLAYED,
    DROP,
};

const char* const kEndingMap = "Custom/ending/map.ini";
// The dropping player's program dies this many steps into the game.
const int kDropAfterSteps = 60;
// The host plays this many steps on after it showed who left (after=).
int gStepsAfterDrop = 100;
// The host's clock runs this many times as fast once it plays alone (fast=).
float gSpeedAlone = 1.0f;

int EndingMapIndex()
{
    if (gMapSelect == nullptr)
        return -1;
    const std::vector<MapSelect::MapRecord>& maps = gMapSelect->GetMaps();
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i].mPath == kEndingMap)
            return static_cast<int>(i);
    return -1;
}

void ChooseEndingMap(MenuDriver& driver)
{
    driver.WaitFor("the ending map in the lobby's list", []() { return EndingMapIndex() >= 0; });
    driver.ClickUntil(
        "the arrow towards the ending map",
        []() -> VX::Widget* {
            if (gMapSelect == nullptr)
                return nullptr;
            return gMapSelect->GetCurrentMap() < EndingMapIndex() ? gMapSelect->GetNextArrow()
                                                                 : gMapSelect->GetPreviousArrow();
        },
        []() { return gMapSelect != nullptr && gMapSelect->GetCurrentMap() == EndingMapIndex(); });
}

bool GameOn()
{
    return g_pWorld != nullptr && g_pWorld->IsInitialized();
}

// Every family has its result and the world has stopped stepping.
bool GameDecided()
{
    return GameOn() && !g_pWorld->IsRunning();
}

bool BackAtTheMenus()
{
    return !GameOn() && gFrontEndLayer != nullptr && gFrontEndLayer->IsVisible() && gGame != nullptr &&
           gGame->mStopped;
}

// In a window the keys come through SDL's own queue, as a person's do.
bool gWindow = false;

void PressEscape(MenuDriver& driver)
{
    if (!gWindow)
    {
        driver.PressAndRelease("Escape", 1);
        return;
    }
    driver.Do("press Escape", []() { TestSupport::SdlEventQueue::PushKey(1, true); });
    driver.Do("release Escape", []() { TestSupport::SdlEventQueue::PushKey(1, false); });
}

void PressKey(MenuDriver& driver, const std::string& what, int code)
{
    if (!gWindow)
    {
        driver.PressAndRelease(what, code);
        return;
    }
    driver.Do("press " + what, [code]() { TestSupport::SdlEventQueue::PushKey(code, true); });
    driver.Do("release " + what, [code]() { TestSupport::SdlEventQueue::PushKey(code, false); });
}

void TypeKeys(MenuDriver& driver, const std::string& text)
{
    for (char c : text)
        PressKey(driver, std::string(1, c), TestSupport::ScanCode(c));
}

// What the player says in the set-up.
const char* const kChatLine = "see you on the docks";

// Escape, the menu's third button, and OK on its question, as a player does;
// a menu already open is not opened again.
void LeaveThroughTheMenu(MenuDriver& driver, const std::string& caption, bool open = false)
{
    if (!open)
        PressEscape(driver);
    driver.WaitFor("the in-game menu", []() { return gInGameLobby.IsVisible(); });
    driver.Click(caption, [caption]() -> VX::Widget* {
        MenuButton* button = gInGameLobby.GetLeaveEndButton();
        return button != nullptr && button->GetText() == caption ? button : nullptr;
    });
    driver.WaitFor("the question", []() { return gInGameLobby.GetOpenQuestion() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("back at the menus", BackAtTheMenus);
}

// A player who left stays in the menus it was taken to, the join list,
// until the host has shown it gone; what its own screen said meanwhile goes
// to "after.txt".
void StayUntilSeen(MenuDriver& driver)
{
    driver.WaitFor("the join list open, the set-up closed",
                   []() { return gJoinGameScreen != nullptr && Lobby() == nullptr; });
    driver.WaitFor("the host has seen the player go", []() { return Signalled("seen"); });
    driver.Do("note this screen's lines", []() { TestSupport::WriteFile("after.txt", TestSupport::ReadFile("console.log")); });
}

std::string gBanner;

void NoteBanner(MenuDriver& driver)
{
    driver.WaitFor("the banner's text", []() {
        Label* text = WinLose::GetText();
        return WinLose::GetState() == WinLose::STATE_SLAMMED && text != nullptr && !text->GetText().empty();
    });
    driver.Do("note the banner", []() { gBanner = WinLose::GetText()->GetText(); });
}

// What the menu that opened by itself over the decided game offered.
std::string gEndMenu;

// A decided game opens the in-game menu on every machine by itself; its
// world stands, so Resume takes no click, and Escape leaves the menu open.
void MeetTheEndMenu(MenuDriver& driver)
{
    driver.WaitFor("the in-game menu, opened by itself", []() { return gInGameLobby.IsVisible(); });
    driver.Do("note what it offers", []() {
        MenuButton* resume = gInGameLobby.GetResumeButton();
        const std::string state = resume != nullptr && resume->IsEnabled() ? "live" : "grey";
        gEndMenu = "resume " + state + ", note " + gInGameLobby.GetRunningNote()->GetText();
    });
    // A click on Resume as a person makes one, enabled or not.
    driver.ClickAt("Resume", [](int* x, int* y) {
        MenuButton* resume = gInGameLobby.GetResumeButton();
        if (resume == nullptr || !resume->IsVisible())
            return false;
        int w = 0, h = 0;
        MenuDriver::GetDrawnPosition(resume, x, y);
        resume->GetSize(&w, &h);
        *x += w / 2;
        *y += h / 2;
        return true;
    }, 0);
    driver.Do("note whether Resume closed it", []() { gEndMenu += gInGameLobby.IsVisible() ? ", open" : ", resumed"; });
    PressEscape(driver);
    driver.Do("note whether Escape closed it", []() { gEndMenu += gInGameLobby.IsVisible() ? ", stays" : ", closed"; });
}

// What this machine took back to the menus.
void WriteEnding()
{
    std::string text = "banner " + gBanner + "\n";
    if (!gEndMenu.empty())
        text += "menu " + gEndMenu + "\n";
    if (gProfile != nullptr)
        text += TestSupport::ReadFile(gProfile->GetCurrentHiscoreFileName());
    TestSupport::WriteFile("ending.txt", text);
}

// The shown line that holds the text; empty when none does.
std::string ShownLine(const std::string& part)
{
    const std::deque<OnScreenMessageList::Line>* lines = OnScreenMessageList::GetLines();
    if (lines == nullptr)
        return std::string();
    for (const OnScreenMessageList::Line& line : *lines)
        if (line.mText.find(part) != std::string::npos && line.mLabel != nullptr && line.mLabel->IsVisible())
            return line.mText;
    return std::string();
}

bool ShowsLine(const std::string& part)
{
    return !ShownLine(part).empty();
}

void HostEnding(MenuDriver& driver, Ending ending)
{
    if (ending == Ending::PLAYED)
    {
        driver.WaitFor("the game decided", GameDecided);
        NoteBanner(driver);
        MeetTheEndMenu(driver);
        // The player goes first: an ended game takes every player with it.
        driver.WaitFor("the player back at the menus", []() { return Signalled("left"); });
        // The menu that came by itself is still open: the host ends the
        // game through it.
        LeaveThroughTheMenu(driver, "End Game", true);
        driver.Do("note the ending, tell the player, then quit", []() {
            WriteEnding();
            Signal("ended");
            VX::gSystem->ExecuteCommand("sys.quit");
        });
        return;
    }
    static int shownAt = -1;
    if (gDropHow == "hostkill")
    {
        driver.WaitFor("some steps played", []() { return GameOn() && gGameTime.GetStep() >= gGame->mPreSimulationSteps + kDropAfterSteps; });
        driver.Do("die", []() {
            if (gSteps != nullptr)
                std::fflush(gSteps);
            Signal("dropping");
            std::raise(SIGKILL);
        });
        return;
    }
    if (gDropHow == "hostend")
    {
        driver.WaitFor("some steps played", []() { return GameOn() && gGameTime.GetStep() >= gGame->mPreSimulationSteps + kDropAfterSteps; });
        driver.Do("note the steps, tell the player", []() {
            if (gSteps != nullptr)
                std::fflush(gSteps);
            Signal("dropping");
        });
        LeaveThroughTheMenu(driver, "End Game");
        // Back in its set-up, the game is listed again for the next one.
        driver.WaitFor("the game listed again", []() { return gCreateGameScreen != nullptr && gCreateGameScreen->IsAnnounced(); });
        driver.Do("note it", []() { TestSupport::WriteFile("relisted.txt", "1"); });
        driver.WaitFor("the player told", []() { return Signalled("told"); });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
        return;
    }
    driver.WaitFor("the player dropped", []() { return Signalled("dropping"); });
    if (gDropHow == "kick")
        driver.Do("kick the player from the console", []() {
            VX::gSystem->ExecuteCommand("net.kick " + TestSupport::ReadFile(gSignals + "/name"));
        });
    if (gDropHow == "menukick")
    {
        // The in-game menu's button for the player, and OK on its question.
        PressEscape(driver);
        driver.WaitFor("the in-game menu", []() { return gInGameLobby.IsVisible(); });
        driver.Click("the player's kick button", []() -> VX::Widget* {
            const std::string name = TestSupport::ReadFile(gSignals + "/name");
            for (MenuButton* button : gInGameLobby.GetKickButtons())
                if (button != nullptr && button->GetText().find(name) != std::string::npos)
                    return button;
            return nullptr;
        });
        driver.WaitFor("the question", []() {
            MessageDialog* box = gInGameLobby.GetOpenQuestion();
            return box != nullptr && box->GetTextLabel()->GetText() ==
                                         "Are you sure you want to KICK " + TestSupport::ReadFile(gSignals + "/name") + "?";
        });
        driver.ClickCaption("OK");
        driver.WaitFor("the question answered", []() { return gInGameLobby.GetOpenQuestion() == nullptr; });
        driver.Click("Resume", []() { return gInGameLobby.GetResumeButton(); });
        driver.WaitFor("the menu closed", []() { return !gInGameLobby.IsVisible(); });
    }
    // The line begins with the player's name, whatever the reason.
    driver.WaitFor("who left on the screen", []() {
        const std::string name = TestSupport::ReadFile(gSignals + "/name");
        return ShowsLine(name + " left the game") || ShowsLine(name + " was kicked");
    });
    driver.Do("note the step and the line", []() {
        shownAt = gGameTime.GetStep();
        TestSupport::WriteFile("dropped.txt", std::to_string(shownAt));
        const std::string name = TestSupport::ReadFile(gSignals + "/name");
        const std::string line = ShownLine(name + " left the game");
        TestSupport::WriteFile("left.txt", line.empty() ? ShownLine(name + " was kicked") : line);
        Signal("seen");
        // Alone, the host waits on no one: its clock may run ahead.
        if (gSpeedAlone > 1.0f)
            gGameTime.SetSpeed(gSpeedAlone);
    });
    // Every line the screen shows meanwhile goes to "shown.txt".
    static std::string shown;
    driver.WaitFor("the game going on", []() {
        const std::deque<OnScreenMessageList::Line>* lines = OnScreenMessageList::GetLines();
        if (lines != nullptr)
            for (const OnScreenMessageList::Line& line : *lines)
                if (shown.find(line.mText + "\n") == std::string::npos)
                    shown += line.mText + "\n";
        return !g_pWorld->IsRunning() || gGameTime.GetStep() >= shownAt + gStepsAfterDrop;
    });
    // Still undecided, the host's boss walks where it is sent.
    static VX::Vec2f from;
    static int sentAt = -1;
    driver.Do("note the result, send the boss a few steps on", []() {
        TestSupport::WriteFile("shown.txt", shown);
        const int slot = g_pWorld->GetLocalSlot();
        Family* family = slot >= 0 && slot < Family::kNumFamilies ? &gFamilies[slot] : nullptr;
        Character* boss = family != nullptr ? family->GetCapo() : nullptr;
        TestSupport::WriteFile("result.txt", std::to_string(family != nullptr ? family->GetResult() : -1) + " " +
                                                 std::to_string(gGameTime.GetStep()) + " " +
                                                 (g_pWorld->IsRunning() ? "running" : "stopped"));
        if (boss == nullptr)
            return;
        from = VX::Vec2f(boss->GetPosX(), boss->GetPosY());
        sentAt = gGameTime.GetStep();
        g_pWorld->GetPlayer(slot)->GetCharacterSender().SendMoveTo(boss->GetID(), VX::Vec2f(from.x + 3.0f, from.y), 0);
    });
    driver.WaitFor("the boss walked", []() {
        const int slot = g_pWorld->GetLocalSlot();
        Character* boss = slot >= 0 && slot < Family::kNumFamilies ? gFamilies[slot].GetCapo() : nullptr;
        if (boss == nullptr || sentAt < 0)
            return false;
        const float dx = boss->GetPosX() - from.x;
        const float dy = boss->GetPosY() - from.y;
        if (dx * dx + dy * dy < 1.0f)
            return false;
        TestSupport::WriteFile("walked.txt", std::to_string(gGameTime.GetStep() - sentAt));
        return true;
    });
    driver.Do("back to the usual clock", []() { gGameTime.SetSpeed(1.0f); });
    LeaveThroughTheMenu(driver, "End Game");
    driver.Do("note the ending, then quit", []() {
        WriteEnding();
        VX::gSystem->ExecuteCommand("sys.quit");
    });
}

void PlayerEnding(MenuDriver& driver, Ending ending)
{
    if (ending == Ending::PLAYED)
    {
        driver.WaitFor("the game decided", GameDecided);
        NoteBanner(driver);
        MeetTheEndMenu(driver);
        LeaveThroughTheMenu(driver, "Leave Game");
        driver.Do("note the ending, tell the host", []() {
            WriteEnding();
            Signal("left");
        });
        // The menus stay while the host ends the game it was left alone in.
        driver.WaitFor("the host has ended its game", []() { return Signalled("ended"); });
        driver.WaitFor("still at the menus", BackAtTheMenus);
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
        return;
    }
    if (gDropHow == "hostkill")
    {
        driver.WaitFor("the host dropped", []() { return Signalled("dropping"); });
        // The link times out first; then the game closes and the menus say why.
        driver.WaitFor("the lost host's box in the menus", []() {
            return BackAtTheMenus() && gPrePlayLoop.mNetworkNotice != nullptr;
        });
        driver.Do("note the box", []() {
            if (gSteps != nullptr)
                std::fflush(gSteps);
            TestSupport::WriteFile("notice.txt", gPrePlayLoop.mNetworkNotice->GetTextLabel()->GetText());
        });
        driver.Click("the box's OK", []() -> VX::Widget* {
            MessageDialog* box = gPrePlayLoop.mNetworkNotice;
            return box != nullptr && !box->GetButtons().empty() ? box->GetButtons()[0] : nullptr;
        });
        driver.WaitFor("the box answered and Join Game open", []() {
            return gPrePlayLoop.mNetworkNotice == nullptr && gJoinGameScreen != nullptr;
        });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
        return;
    }
    if (gDropHow == "hostend")
    {
        // The set-up again, and a box that says why.
        driver.WaitFor("the host's end in the set-up", []() {
            return BackAtTheMenus() && gPrePlayLoop.mGameEndNotice != nullptr && Lobby() != nullptr;
        });
        driver.Do("note the box", []() {
            if (gSteps != nullptr)
                std::fflush(gSteps);
            TestSupport::WriteFile("notice.txt", gPrePlayLoop.mGameEndNotice->GetTextLabel()->GetText());
        });
        driver.Click("the box's OK", []() -> VX::Widget* {
            MessageDialog* box = gPrePlayLoop.mGameEndNotice;
            return box != nullptr && !box->GetButtons().empty() ? box->GetButtons()[0] : nullptr;
        });
        driver.WaitFor("the box answered, still in the set-up", []() {
            return gPrePlayLoop.mGameEndNotice == nullptr && Lobby() != nullptr && gJoinGameScreen == nullptr;
        });
        driver.Do("tell the host, then quit", []() {
            Signal("told");
            VX::gSystem->ExecuteCommand("sys.quit");
        });
        return;
    }
    driver.WaitFor("some steps played", []() { return GameOn() && gGameTime.GetStep() >= gGame->mPreSimulationSteps + kDropAfterSteps; });
    if (gDropHow == "quit" || gDropHow == "kick" || gDropHow == "menukick")
    {
        driver.Do("note the steps, tell the host", []() {
            if (gSteps != nullptr)
                std::fflush(gSteps);
            Signal("dropping");
        });
        if (gDropHow == "quit")
        {
            LeaveThroughTheMenu(driver, "Leave Game");
            // The program stays open, as a person's does: the host must see
            // the player go from its leaving alone.
            StayUntilSeen(driver);
        }
        else
        {
            driver.WaitFor("kicked back to the menus", []() {
                return BackAtTheMenus() && gPrePlayLoop.mNetworkNotice != nullptr;
            });
            driver.Do("note the box", []() {
                TestSupport::WriteFile("notice.txt", gPrePlayLoop.mNetworkNotice->GetTextLabel()->GetText());
            });
        }
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
        return;
    }
    driver.Do("die", []() {
        // What it noted so far goes out first: nothing is flushed after this.
        if (gSteps != nullptr)
            std::fflush(gSteps);
        Signal("dropping");
        std::raise(SIGKILL);
    });
}

void HostScript(MenuDriver& driver, const std::string& password, Ending ending)
{
    if (gWindow)
        driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    OpenMultiplayerItem(driver, "CREATE GAME");
    driver.WaitFor("the create-game panel", []() {
        return gCreateGameScreen != nullptr && gCreateGameScreen->GetLanButton() != nullptr && Lobby() != nullptr;
    });
    if (!password.empty())
    {
        driver.Click("the password box", []() { return gCreateGameScreen->GetPasswordBox(); });
        driver.Type(password);
        driver.WaitFor("the password in its box", [password]() { return gCreateGameScreen->GetPassword() == password; });
    }
    if (ending == Ending::PLAYED)
        ChooseEndingMap(driver);
    driver.ClickCaption(gOnline ? "ONLINE" : "LAN");
    driver.WaitFor("the game announced", []() { return gCreateGameScreen != nullptr && gCreateGameScreen->IsAnnounced(); });
    driver.Do("tell the others", []() {
        // The others pick this game by its query port: other runs on the
        // machine may announce games on the same range.
        TestSupport::WriteFile(gSignals + "/queryport", std::to_string(GetOnlineReportingPort()));
        // What a browser's row must show of this game, as this machine shows it.
        TestSupport::WriteFile(gSignals + "/shownmap", JoinGameScreen::ShownMapName(ReportedServerKey(5)));
        TestSupport::WriteFile(gSignals + "/maxplayers", ReportedServerKey(10));
        Signal("announced");
    });
    driver.WaitFor("the player in the set-up",
                   []() { return LobbyShowsTwoPlayers(ProfileName(), TestSupport::ReadFile(gSignals + "/name")); });
    if (ending == Ending::DROP && (gDropHow == "lobbykill" || gDropHow == "lobbyleave" || gDropHow == "lobbykick"))
    {
        driver.WaitFor("the player dropped", []() { return Signalled("dropping"); });
        if (gDropHow == "lobbykick")
        {
            // The player's kind list holds the one item that kicks it.
            driver.Click("row 1's kind", []() {
                return Lobby() != nullptr && Lobby()->GetRowCount() > 1 ? Lobby()->GetKindButton(1) : nullptr;
            });
            driver.ClickListItem("  KICK PLAYER");
        }
        // The line begins with the player's name and says why; the player's
        // row is gone from the set-up.
        driver.WaitFor("who left in the console's lines", []() {
            const std::string name = TestSupport::ReadFile(gSignals + "/name");
            const std::string log = TestSupport::ReadFile("console.log");
            return log.find(name + " left the game") != std::string::npos ||
                   log.find(name + " was kicked by") != std::string::npos;
        });
        driver.WaitFor("the player's row gone", []() {
            return Lobby() != nullptr && !LobbyShowsTwoPlayers(ProfileName(), TestSupport::ReadFile(gSignals + "/name"));
        });
        driver.Do("note the line, then quit", []() {
            const std::string log = TestSupport::ReadFile("console.log");
            const std::string name = TestSupport::ReadFile(gSignals + "/name");
            const size_t left = log.find(name + " left the game");
            const size_t at = left != std::string::npos ? left : log.find(name + " was kicked by");
            const size_t end = log.find('\n', at);
            TestSupport::WriteFile("left.txt", log.substr(at, end == std::string::npos ? std::string::npos : end - at));
            Signal("seen");
            VX::gSystem->ExecuteCommand("sys.quit");
        });
        return;
    }
    if (gLayout)
    {
        driver.WaitFor("the player's set-up checked", []() { return Signalled("checked"); });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
        return;
    }
    if (ending == Ending::NONE && !gOnline)
        driver.WaitFor("the twin refused", []() { return Signalled("refused"); });
    driver.WaitFor("still two players", []() {
        GameSetupScreen* screen = Lobby();
        return screen != nullptr && LobbyShowsTwoPlayers(ProfileName(), TestSupport::ReadFile(gSignals + "/name")) &&
               screen->GetStartButton() != nullptr && screen->GetStartButton()->IsEnabled();
    });
    if (gOnline)
    {
        driver.Do("tell the others, then go", []() {
            Signal("hostgoes");
            if (gDropHow == "kill")
                std::raise(SIGKILL);
            VX::gSystem->ExecuteCommand("sys.quit");
        });
        return;
    }
    if (ending == Ending::DROP && !gPeopleOnly)
    {
        // A computer opponent keeps the game going once the player is gone.
        driver.Click("row 2's kind", []() {
            return Lobby() != nullptr && Lobby()->GetRowCount() > 2 ? Lobby()->GetKindButton(2) : nullptr;
        });
        driver.ClickListItem("  CPU-normal");
        driver.WaitFor("row 2 reads CPU-normal", []() {
            return Lobby() != nullptr && Lobby()->GetRowCount() > 2 &&
                   Lobby()->GetNameLabel(2)->GetText().compare(0, 5, "CPU-n") == 0 &&
                   Lobby()->GetStartButton() != nullptr && Lobby()->GetStartButton()->IsEnabled();
        });
    }
    if (ending == Ending::PLAYED || !password.empty())
        driver.WaitFor("the player's chat line on the console", []() {
            const std::string line = "<" + TestSupport::ReadFile(gSignals + "/name") + "> " + kChatLine;
            return TestSupport::ReadFile("console.log").find(line) != std::string::npos;
        });
    driver.Click("START", []() { return Lobby() != nullptr ? Lobby()->GetStartButton() : nullptr; });
    driver.WaitFor("the game runs", []() { return g_pWorld != nullptr && g_pWorld->IsInitialized(); });
    if (ending != Ending::NONE)
    {
        HostEnding(driver, ending);
        return;
    }
    // The host plays on until the player has played its steps: a host that
    // left first would leave a slower player short of them.
    driver.WaitFor("the player has played its 300 steps", []() { return Signalled("played"); });
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

// The set-up as this machine shows it at each size the display options
// offer, set as APPLY sets it, checked two frames after the change.
void CheckLobbyLayout(MenuDriver& driver)
{
    struct Size
    {
        int width, height;
    };
    TestSupport::WriteFile("layout.txt", "");
    for (const Size size : {Size{800, 600}, Size{1024, 768}, Size{1280, 720}, Size{1280, 1024}})
    {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        driver.Do("the window at " + name, [size]() {
            gRenderer->SetDisplayMode(1, size.width, size.height, 0);
            gRootContainer->UpdateSize();
        });
        static int frames = 0;
        driver.Do("count frames from here", []() { frames = 0; });
        driver.WaitFor("two frames at " + name, [size]() {
            int w = 0, h = 0;
            VX::WidgetDraw::GetScreenSize(&w, &h);
            return w == size.width && h == size.height && ++frames > 2;
        });
        driver.Do("check the set-up at " + name, [name]() {
            int w = 0, h = 0;
            VX::WidgetDraw::GetScreenSize(&w, &h);
            std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4, 0);
            TestSupport::GlScreenshot::ReadCurrentFrame(w, h, rgba.data());
            TestSupport::GlScreenshot::WriteTga("lobby_" + name + ".tga", w, h, rgba.data());
            TestSupport::Frame frame;
            frame.width = w;
            frame.height = h;
            frame.rgba = rgba.data();
            const std::vector<TestSupport::LayoutFault> faults = TestSupport::CheckLayout(gRootContainer, frame);
            TestSupport::WriteFile("layout.txt", TestSupport::ReadFile("layout.txt") + "at " + name + "\n" +
                                                     TestSupport::DescribeFaults(faults));
        });
    }
}

// The game's name as the host announces it (its user.ini); the player
// finds the host's row by its query port all the same.
std::string gGameName;

// The browser's row of the host's game, found by the query port the host
// noted; -1 while the search runs or the game is not listed.
int HostRow()
{
    if (gJoinGameScreen == nullptr || gJoinGameScreen->IsUpdating())
        return -1;
    const std::string noted = TestSupport::ReadFile(gSignals + "/queryport");
    const int port = std::atoi(noted.c_str());
    const std::vector<Online::ServerSearch::Entry>& entries = gJoinGameScreen->GetSearch().GetEntries();
    if (port <= 0 || entries.size() != gJoinGameScreen->GetRows().size())
        return -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].port == port)
            return static_cast<int>(i);
    return -1;
}

// JOIN GAME, the announced game's row double clicked, the password typed.
// What the online row shows: its labels, and whether it has the key.
void NoteRow()
{
    const JoinGameScreen::Row& row = gJoinGameScreen->GetRows()[static_cast<size_t>(HostRow())];
    std::string text;
    for (Label* label : row.labels)
        text += label->GetText() + "\n";
    text += row.key != nullptr && row.key->IsVisible() ? "key\n" : "no key\n";
    TestSupport::WriteFile("row.txt", text);
}

void FindAndJoin(MenuDriver& driver, const std::string& password)
{
    driver.WaitFor("the game announced", []() { return Signalled("announced"); });
    if (gOnline)
        driver.WaitFor("the master list flooded", []() { return Signalled("flooded"); });
    OpenMultiplayerItem(driver, "JOIN GAME");
    if (gOnline)
    {
        driver.WaitFor("the local search over", []() { return gJoinGameScreen != nullptr && !gJoinGameScreen->IsUpdating(); });
        driver.ClickCaption("REFRESH ONLINE");
        driver.WaitFor("the host's game in the ONLINE list", []() {
            return gJoinGameScreen != nullptr && gJoinGameScreen->IsOnline() && HostRow() >= 0;
        });
        driver.Do("note the row", NoteRow);
    }
    driver.WaitFor("the host's game as a green row", []() {
        const int row = HostRow();
        return row >= 0 && gJoinGameScreen->GetRows()[static_cast<size_t>(row)].green;
    });
    auto row = []() -> VX::Widget* {
        const int row = HostRow();
        return row >= 0 ? gJoinGameScreen->GetRows()[static_cast<size_t>(row)].button : nullptr;
    };
    driver.DoubleClick("the row", row);
    if (!password.empty())
    {
        driver.WaitFor("the password dialog", []() { return gPasswordDialog != nullptr; });
        driver.Type(password);
        driver.Click("OK", []() { return gPasswordDialog != nullptr ? gPasswordDialog->GetOkButton() : nullptr; });
    }
}

void JoinScript(MenuDriver& driver, const std::string& name, const std::string& password, bool window, Ending ending)
{
    if (window)
        driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.Do("name the profile", [name]() {
        gProfile->SetName(name);
        TestSupport::WriteFile(gSignals + "/name", name);
    });
    FindAndJoin(driver, password);
    driver.WaitFor("both players in the set-up", []() {
        return gJoinGameScreen == nullptr && LobbyShowsTwoPlayers(TestSupport::ReadFile(gSignals + "/hostname"), ProfileName());
    });
    if (gOnline)
    {
        driver.Do("tell the host", []() { Signal("joined"); });
        driver.WaitFor("the host gone", []() { return Signalled("hostgoes"); });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
        return;
    }
    // Titled as the host's set-up is, not by the join list it came from.
    driver.WaitFor("the set-up's title", []() {
        return gMainMenu != nullptr && gMainMenu->GetTitle() != nullptr && gMainMenu->GetTitle()->GetText() == "MULTIPLAYER";
    });
    if (gLayout)
    {
        CheckLobbyLayout(driver);
        driver.Do("tell the host, then quit", []() {
            Signal("checked");
            VX::gSystem->ExecuteCommand("sys.quit");
        });
        return;
    }
    if (!password.empty())
    {
        // The password's box gone, the set-up takes the player's clicks and
        // keys: a line typed into the chat line reaches the host.
        driver.Click("the chat line's box", []() { return gGameSetupChatBar.GetEditBox(); });
        TypeKeys(driver, kChatLine);
        driver.WaitFor("the line in its box", []() { return gGameSetupChatBar.GetEditBox()->GetText() == kChatLine; });
        PressKey(driver, "Enter", 0x1C);
        driver.WaitFor("the box emptied by sending", []() { return gGameSetupChatBar.GetEditBox()->GetText().empty(); });
    }
    if (ending == Ending::DROP && gDropHow == "lobbykill")
    {
        driver.Do("die in the set-up", []() {
            Signal("dropping");
            std::raise(SIGKILL);
        });
        return;
    }
    if (ending == Ending::DROP && gDropHow == "lobbyleave")
    {
        // MULTIPLAYER's JOIN GAME from the set-up asks first; OK leaves it.
        driver.Do("tell the host", []() { Signal("dropping"); });
        OpenMultiplayerItem(driver, "JOIN GAME");
        driver.WaitFor("the question", []() {
            MessageDialog* box = gMainMenu != nullptr ? gMainMenu->GetConfirmation() : nullptr;
            return box != nullptr && box->GetTextLabel()->GetText() == "Quit current session?";
        });
        driver.Click("the question's OK", []() -> VX::Widget* {
            MessageDialog* box = gMainMenu != nullptr ? gMainMenu->GetConfirmation() : nullptr;
            return box != nullptr && !box->GetButtons().empty() ? box->GetButtons()[0] : nullptr;
        });
        StayUntilSeen(driver);
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
        return;
    }
    if (ending == Ending::DROP && gDropHow == "lobbykick")
    {
        // Kicked from the set-up, the player is told in a box; its OK opens
        // the join list.
        driver.Do("tell the host", []() { Signal("dropping"); });
        driver.WaitFor("the kick's box", []() { return gPrePlayLoop.mNetworkNotice != nullptr; });
        driver.Do("note the box", []() {
            TestSupport::WriteFile("notice.txt", gPrePlayLoop.mNetworkNotice->GetTextLabel()->GetText());
        });
        driver.Click("the box's OK", []() -> VX::Widget* {
            MessageDialog* box = gPrePlayLoop.mNetworkNotice;
            return box != nullptr && !box->GetButtons().empty() ? box->GetButtons()[0] : nullptr;
        });
        StayUntilSeen(driver);
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
        return;
    }
    if (ending != Ending::NONE)
    {
        // The set-up shows its chat line, open, under the rows.
        driver.WaitFor("the set-up's chat line", []() {
            return gGameSetupChatBar.GetRecipientLabel() != nullptr &&
                   gGameSetupChatBar.GetRecipientLabel()->GetText() == "Server Chat:" &&
                   gGameSetupChatBar.IsOpen() && MenuDriver::IsShown(gGameSetupChatBar.GetEditBox());
        });
        if (ending == Ending::PLAYED)
        {
            // A line typed into it, key by key, reaches the host.
            driver.Click("the chat line's box", []() { return gGameSetupChatBar.GetEditBox(); });
            TypeKeys(driver, kChatLine);
            driver.WaitFor("the line in its box", []() { return gGameSetupChatBar.GetEditBox()->GetText() == kChatLine; });
            PressKey(driver, "Enter", 0x1C);
            driver.WaitFor("the box emptied by sending", []() { return gGameSetupChatBar.GetEditBox()->GetText().empty(); });
            // The host's choice is a map of this machine's own list too.
            driver.WaitFor("the ending map in the player's set-up", []() {
                return gMapSelect != nullptr && gMapSelect->GetCurrentMap() >= 0 &&
                       gMapSelect->GetCurrentMap() == EndingMapIndex();
            });
        }
        // The set-up's ranking, which the host sends, holds both players'
        // highscore files for the map: its names go to "ranking.txt".
        driver.WaitFor("both players in the ranking", []() {
            if (gGame == nullptr || gGame->mHallOfFameResults.empty())
                return false;
            std::string names;
            for (const HallOfFameRow& row : gGame->mHallOfFameResults.front().rows)
                names += row.name + "\n";
            TestSupport::WriteFile("ranking.txt", names);
            return names.find(ProfileName() + "\n") != std::string::npos &&
                   names.find(TestSupport::ReadFile(gSignals + "/hostname") + "\n") != std::string::npos;
        });
        driver.Do("tell the host", []() { Signal("joined"); });
        driver.WaitFor("the game runs", []() { return g_pWorld != nullptr && g_pWorld->IsInitialized(); });
        PlayerEnding(driver, ending);
        return;
    }
    driver.Do("play 300 steps, then quit", []() {
        gGame->mQuitAfterSteps = 300;
        Signal("joined");
    });
    driver.WaitFor("the game runs", []() { return g_pWorld != nullptr && g_pWorld->IsInitialized(); });
}

void TwinScript(MenuDriver& driver, const std::string& password)
{
    driver.WaitFor("the player joined", []() { return Signalled("joined"); });
    FindAndJoin(driver, password);
    driver.WaitFor("the kick notice", []() {
        const std::string log = TestSupport::ReadFile("console.log");
        return log.find("You were kicked from the game") != std::string::npos;
    });
    driver.Do("tell the host, then quit", []() {
        const std::string log = TestSupport::ReadFile("console.log");
        const size_t at = log.find("You were kicked from the game");
        const size_t lineEnd = log.find('\n', log.find('\n', at) + 1);
        TestSupport::WriteFile("refused.txt", log.substr(at, lineEnd == std::string::npos ? std::string::npos : lineEnd - at));
        Signal("refused");
        VX::gSystem->Quit();
    });
}

std::string Option(int argc, char** argv, const std::string& prefix)
{
    for (int i = 3; i < argc; ++i)
    {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
            return argv[i] + prefix.size();
    }
    return std::string();
}

bool Flag(int argc, char** argv, const char* flag)
{
    for (int i = 3; i < argc; ++i)
    {
        if (std::strcmp(argv[i], flag) == 0)
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: lobbypeer host|join|twin <signals> ...\n");
        return 2;
    }
    const std::string role = argv[1];
    gSignals = argv[2];
    const std::string password = Option(argc, argv, "password=");
    const bool window = Flag(argc, argv, "window");
    gWindow = window;
    gPeopleOnly = Flag(argc, argv, "people");
    gLayout = Flag(argc, argv, "layout");
    gGameName = Option(argc, argv, "game=");
    if (!Option(argc, argv, "how=").empty())
        gDropHow = Option(argc, argv, "how=");
    gOnline = Flag(argc, argv, "online");
    if (!Option(argc, argv, "after=").empty())
        gStepsAfterDrop = std::atoi(Option(argc, argv, "after=").c_str());
    if (!Option(argc, argv, "fast=").empty())
        gSpeedAlone = static_cast<float>(std::atof(Option(argc, argv, "fast=").c_str()));
    if (gOnline && Option(argc, argv, "how=").empty())
        gDropHow = "quit";
    // Before the program reads it.
    if (!Option(argc, argv, "query=").empty())
        setenv("TARNWICK_QUERY_PORT", Option(argc, argv, "query=").c_str(), 1);
    const Ending ending = Flag(argc, argv, "end") ? Ending::PLAYED : Flag(argc, argv, "drop") ? Ending::DROP : Ending::NONE;
    std::function<void(MenuDriver&)> script;
    if (role == "host")
        script = [password, ending](MenuDriver& driver) {
            driver.Do("note the host's name", []() { TestSupport::WriteFile(gSignals + "/hostname", ProfileName()); });
            HostScript(driver, password, ending);
        };
    else if (role == "join" && argc >= 4)
    {
        const std::string name = argv[3];
        script = [name, password, window, ending](MenuDriver& driver) {
            JoinScript(driver, name, password, window, ending);
        };
    }
    else if (role == "twin")
        script = [password](MenuDriver& driver) { TwinScript(driver, password); };
    else
    {
        std::fprintf(stderr, "lobbypeer: unknown role %s\n", role.c_str());
        return 2;
    }
    NotingShell shell([script, window](MenuDriver& driver) {
        if (window)
            driver.SetPointer(TestSupport::WindowPointer());
        script(driver);
    });
    if (role != "twin")
        gSteps = std::fopen("steps.txt", "w");
    char program[] = "tarnwick";
    char* args[] = {program, nullptr};
    const int code = GameMain(1, args, [&shell](const MenuPass& menus) { return shell.RunMenus(menus); });
    if (gSteps != nullptr)
        std::fclose(gSteps);
    if (role == "join" && ending == Ending::NONE && !gOnline)
        Signal("played");
    return MenuDriver::Report(shell.mDriver.get(), code);
}
