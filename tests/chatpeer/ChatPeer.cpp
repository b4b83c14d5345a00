// One player of the online lobby chat, as a real program process: the menu
// driver clicks and types through the input layer from the main menu on.
//   chatpeer talk <signals> <name> <other>
//   chatpeer listen <signals> <name> <other>
//   chatpeer alone <signals> <name>
// Both chatters open JOIN GAME and the global chat and meet in "Beginners".
// The talker types a line key by key; the listener sees it under the
// talker's nick, clicks that nick to ignore it and says so; the talker says a
// second line and moves to another channel; once the listener has seen the
// talker leave, it closes the window with Back. "alone" has no chat server
// and waits for the window's error line. Each writes its window's lines to
// "chatlines.txt" (name, a tab, text) and the menu's state after Back to
// "back.txt". The processes meet through marker files in the signals folder.
// Prints "DRIVER done" when the script ran through, else where it stuck.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/System.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "app/GameMain.h"
#include "game/core/Profile.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/frontend/DrivenShell.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/lobby/ChatNickButton.h"
#include "ui/lobby/ChatWindow.h"
#include "ui/lobby/GameSpyChat.h"
#include "ui/lobby/JoinGameScreen.h"

namespace
{
using TestSupport::MenuDriver;

std::string gSignals;

bool Signalled(const std::string& name)
{
    return std::filesystem::exists(gSignals + "/" + name);
}

void Signal(const std::string& name)
{
    TestSupport::WriteFile(gSignals + "/" + name + ".part", "1");
    std::filesystem::rename(gSignals + "/" + name + ".part", gSignals + "/" + name);
}

ChatWindow* Window()
{
    return gMainMenu != nullptr ? gMainMenu->GetChatWindow() : nullptr;
}

bool ShowsLine(const std::string& name, const std::string& text)
{
    ChatWindow* window = Window();
    if (window == nullptr)
        return false;
    for (const ChatWindow::ChatLine& line : window->GetLines())
        if (line.nameLabel->GetText() == name && line.textLabel->GetText() == text)
            return true;
    return false;
}

VX::Widget* NickEntry(const std::string& nick)
{
    ChatWindow* window = Window();
    if (window == nullptr)
        return nullptr;
    for (ChatNickButton* entry : window->GetNickEntries())
        if (entry->GetText() == nick && MenuDriver::IsShown(entry))
            return entry;
    return nullptr;
}

void WriteLines()
{
    std::string out;
    if (ChatWindow* window = Window())
        for (const ChatWindow::ChatLine& line : window->GetLines())
            out += line.nameLabel->GetText() + "\t" + line.textLabel->GetText() + "\n";
    TestSupport::WriteFile("chatlines.txt", out);
}

// Key by key, one frame each, then Enter.
void Say(MenuDriver& driver, const std::string& text)
{
    driver.Click("the input line", []() { return Window() != nullptr ? Window()->GetInputBox() : nullptr; });
    driver.Type(text);
    driver.WaitFor("the line typed", [text]() { return Window()->GetInputBox()->GetText() == text; });
    driver.PressAndRelease("Enter", ChatWindow::KEY_ENTER);
}

void OpenChat(MenuDriver& driver, const std::string& name)
{
    driver.Do("name the profile", [name]() { gProfile->SetName(name); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.Hover("the MULTIPLAYER column", []() { return MenuDriver::FindByCaption("MULTIPLAYER"); });
    driver.ClickCaption("JOIN GAME");
    // The browser's search holds the mouse until it ends.
    driver.WaitFor("the browser idle", []() { return gJoinGameScreen != nullptr && !gJoinGameScreen->IsUpdating(); });
    driver.ClickCaption("Global Chat");
    driver.WaitFor("the chat window", []() { return Window() != nullptr && Window()->IsVisible(); });
}

void Meet(MenuDriver& driver, const std::string& name, const std::string& other)
{
    OpenChat(driver, name);
    driver.WaitFor("in Beginners", []() { return ShowsLine("", "Now talking in Beginners"); });
    driver.WaitFor(other + " in the nick list", [other]() { return NickEntry(other) != nullptr; });
}

void TalkScript(MenuDriver& driver, const std::string& name, const std::string& other)
{
    Meet(driver, name, other);
    Say(driver, "hello there");
    driver.WaitFor("the line under the own nick", [name]() { return ShowsLine(name, "hello there"); });
    driver.WaitFor("ignored by the listener", []() { return Signalled("ignored"); });
    Say(driver, "again");
    driver.WaitFor("the second line under the own nick", [name]() { return ShowsLine(name, "again"); });
    // The window empties when it changes channel.
    driver.Do("note the lines", []() { WriteLines(); });
    // Another channel: the listener sees this player part after the line.
    driver.Click("another channel", []() -> VX::Widget* {
        ChatWindow* window = Window();
        for (int slot = 0; window != nullptr && slot < ChatWindow::GetAssignedChannelCount(); ++slot)
            if (ChatWindow::GetChannelGroupId(slot) != gGameSpyChat.GetCurrentChannel() &&
                window->GetChannelButton(slot)->IsEnabled())
                return window->GetChannelButton(slot);
        return nullptr;
    });
    driver.WaitFor("the listener is done", []() { return Signalled("done"); });
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

void ListenScript(MenuDriver& driver, const std::string& name, const std::string& other)
{
    Meet(driver, name, other);
    driver.WaitFor("the talker's line", [other]() { return ShowsLine(other, "hello there"); });
    driver.Click("the talker's nick", [other]() { return NickEntry(other); });
    driver.WaitFor("the talker ignored", [other]() {
        return ShowsLine("", "You are now ignoring " + other) &&
               (gGameSpyChat.GetPlayerFlags(other) & GameSpyChat::PLAYERFLAG_IGNORED) != 0;
    });
    driver.Do("tell the talker", []() { Signal("ignored"); });
    driver.WaitFor("the talker parts", [other]() { return ShowsLine("", other + " parted"); });
    driver.Do("note the lines", []() { WriteLines(); });
    driver.Click("Back", []() { return gMainMenu->GetGlobalChatButton(); });
    driver.WaitFor("the window closed", []() { return Window() != nullptr && !Window()->IsVisible(); });
    driver.Do("note the menu, tell the talker, quit", []() {
        std::string state;
        state += std::string("caption ") + gMainMenu->GetGlobalChatButton()->GetText() + "\n";
        state += std::string("content ") + (gMainMenu->GetContentArea()->IsVisible() ? "shown" : "hidden") + "\n";
        state += std::string("green ") + (gMainMenu->GetGreenStrip()->IsVisible() ? "shown" : "hidden") + "\n";
        state += std::string("blue ") + (gMainMenu->GetBlueStrip()->IsVisible() ? "shown" : "hidden") + "\n";
        state += std::string("chat ") + (gMainMenu->GetChatStrip()->IsVisible() ? "shown" : "hidden") + "\n";
        TestSupport::WriteFile("back.txt", state);
        Signal("done");
        VX::gSystem->ExecuteCommand("sys.quit");
    });
}

void AloneScript(MenuDriver& driver, const std::string& name)
{
    OpenChat(driver, name);
    driver.WaitFor("the error line", []() { return ShowsLine("**ERROR**", "GameSpyChat: Error creating peer"); });
    driver.Do("note the lines, then quit", []() {
        WriteLines();
        VX::gSystem->ExecuteCommand("sys.quit");
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: chatpeer talk|listen|alone <signals> <name> [<other>]\n");
        return 2;
    }
    const std::string role = argv[1];
    gSignals = argv[2];
    const std::string name = argv[3];
    const std::string other = argc >= 5 ? argv[4] : "";
    std::function<void(MenuDriver&)> script;
    if (role == "talk" && !other.empty())
        script = [name, other](MenuDriver& driver) { TalkScript(driver, name, other); };
    else if (role == "listen" && !other.empty())
        script = [name, other](MenuDriver& driver) { ListenScript(driver, name, other); };
    else if (role == "alone")
        script = [name](MenuDriver& driver) { AloneScript(driver, name); };
    else
    {
        std::fprintf(stderr, "chatpeer: unknown role %s\n", role.c_str());
        return 2;
    }
    TestSupport::DrivenShell shell(script, 150.0);
    char program[] = "tarnwick";
    char* args[] = {program, nullptr};
    const int code = GameMain(1, args, [&shell](const MenuPass& menus) { return shell.RunMenus(menus); });
    return MenuDriver::Report(shell.mDriver.get(), code);
}
