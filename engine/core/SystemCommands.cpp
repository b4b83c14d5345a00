// The console commands every build of the engine offers.
#include <cstdlib>
#include <list>
#include <sstream>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/FileManager.h"
#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/LuaEngine.h"
#include "engine/core/Network.h"
#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"

namespace VX
{

namespace
{
const RenderColor kGreen(0, 255, 0, 255);

// True when the whole text is a decimal number that fits an int.
bool ReadWholeIndex(const std::string& text, int& index)
{
    // At most nine digits are taken, so the largest value is 999999999 and atoi cannot overflow a
    // 32-bit int. A sign is not a digit and fails below, so an accepted index is never negative.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    index = std::atoi(text.c_str());
    return true;
}

// The host's and this machine's records, when there is a session to act on.
bool FindSessionPlayers(Network::Player*& host, Network::Player*& local)
{
    // Returns true only when both records exist; the commands that call this then use gNetwork and
    // the two pointers without further checks.
    if (!gNetwork)
        return false;
    host = gNetwork->GetPlayer(static_cast<unsigned long>(gNetwork->GetHostID()));
    local = gNetwork->GetPlayer(static_cast<unsigned long>(gNetwork->GetPlayerID()));
    return host && local;
}

// Needs a live gNetwork, so callers run FindSessionPlayers first. The match is exact, case
// included, and when two players share a nick the earlier one in the list is taken.
Network::Player* FindPlayerByNick(const std::string& nick)
{
    std::list<Network::Player*> players;
    gNetwork->GetPlayers(players);
    for (Network::Player* player : players)
        if (player && player->nick == nick)
            return player;
    return nullptr;
}
} // namespace

// The handlers share one signature and receive the command's argument text;
// System::RegisterBuiltInCommands ties each to its name. Those that touch gSystem do so unchecked,
// so they may run only while it exists. The renderer, input, network and root container are tested
// before use, since they may be absent.
struct SystemAccess
{
    static void ShowFps(const std::string&) { gSystem->mShowFps = !gSystem->mShowFps; }

    static void ChangeConfig(const std::string&)
    {
        if (gRenderer)
            gRenderer->ReconfigureScreenMode();
        if (gRootContainer)
            gRootContainer->UpdateSize();
    }

    static void Fullscreen(const std::string&)
    {
        if (gRenderer)
            gRenderer->SetFullscreen(!gRenderer->IsFullscreen());
    }

    static void ChangeRenderer(const std::string&)
    {
        // Only the settings file is written and the running renderer stays as it is. If the file
        // does not open the command does nothing; after a successful Open it must reach Close.
        IniFile* ini = IniFile::Open("config/system.ini");
        if (!ini)
            return;
        ini->SetValue("RendererFactory", "UsedRendererDLL", "");
        IniFile::Close(ini);
    }

    static void Quit(const std::string&) { gSystem->Quit(); }

    static void StopMusic(const std::string&) { Sound::StopMusic(); }

    static void PlayMusic(const std::string& text)
    {
        if (text.empty())
            Sound::StopMusic();
        else
            Sound::PlayMusic(text.c_str(), true, true, 0);
    }

    static void Sensitivity(const std::string& text)
    {
        char* end = nullptr;
        double value = std::strtod(text.c_str(), &end);
        // strtod leaves end at the start when it finds no number. Values whose size is 0.05 or
        // less are refused as well, and in both cases the current setting is printed: "2.5" and
        // "-2.5" are stored, "0.01" and "fast" only print.
        bool read = end != text.c_str();
        if (gInput && read && std::abs(value) > 0.05)
        {
            gInput->mMouseSensitivity = float(value);
            return;
        }
        System::CPrint("Mouse sensitivity: %g", gInput ? double(gInput->mMouseSensitivity) : 0.0);
    }

    static void VisibleLines(const std::string& text)
    {
        Console* console = gSystem->mConsole;
        char* end = nullptr;
        long value = std::strtol(text.c_str(), &end, 10);
        bool read = end != text.c_str();
        // A count below 1 would hide the console for good, and a huge one
        // would overflow the drawing; both show the current count instead.
        if (read && value > 0 && value <= 1000)
        {
            // strtol yields its limit value for a number too long to hold, which the range test
            // turns away, so the cast to int is exact. Trailing text is ignored: "20 lines" sets
            // 20.
            console->mVisibleLines = int(value);
            return;
        }
        System::CPrint("Visible lines: %d", console->mVisibleLines);
    }

    static void Hide(const std::string&) { gSystem->mConsoleDown = false; }

    static void Execute(const std::string& text)
    {
        // A sandboxed script's console script must lie in the game folder, as
        // its Lua files must.
        if (gSystem->IsCommandSandboxed() && !LuaEngine::IsInsideGameFolder(text))
        {
            System::CPrint("console.execute: '%s' lies outside the game folder; sandboxed scripts read nothing there",
                           text.c_str());
            return;
        }
        // The file's lines are only queued here, each with the current sandbox flag, so the
        // caller's limits stay attached to them until they run.
        gSystem->ExecuteScript(text);
    }

    // The fixed format keeps a percent sign in the text from being read as a conversion, so "100%"
    // prints unchanged.
    static void Echo(const std::string& text) { System::CPrint("%s", text.c_str()); }

    static void Remark(const std::string&) {}

    static void Dir(const std::string& text)
    {
        std::vector<std::string> names;
        FileManager::GetFileList(text, names, false);
        for (const std::string& name : names)
            System::CPrint("%s", name.c_str());
    }

    static void Send(const std::string& text)
    {
        if (text.empty())
        {
            System::CPrint("nothing to say??");
            return;
        }
        // The terminating zero is sent along, so "hi" travels as 3 bytes and can be read as a C
        // string. Without a network object the text is dropped.
        if (gNetwork)
            gNetwork->SendToAll(Network::MT_CHAT, text.c_str(), unsigned(text.size() + 1), false, 0);
    }

    static void Leave(const std::string&)
    {
        if (gNetwork)
            gNetwork->TerminateSession();
    }

    static void Kick(const std::string& text)
    {
        Network::Player* host = nullptr;
        Network::Player* local = nullptr;
        if (!FindSessionPlayers(host, local))
            return;
        if (host != local)
        {
            System::CPrintOpt(kGreen, 0.0f, "Network: Only the server is allowed to kick players");
            return;
        }
        if (text.empty())
        {
            System::CPrint("usage: kick <player to kick>");
            return;
        }
        // Names are tried before positions, so a player nicknamed "2" is kicked by that nick, and
        // not whoever stands at position 2.
        if (Network::Player* named = FindPlayerByNick(text))
        {
            gNetwork->KickPlayer(named, "goodbye");
            return;
        }
        // Only a text that is wholly a number picks a player by position: a
        // mistyped name must not kick whoever happens to be first in the list.
        int index = -1;
        // Positions count from 0: with three players, "1" steps once and picks the second, while
        // "3" fails the bound and ends at the unknown user message.
        if (ReadWholeIndex(text, index) && index < gNetwork->GetNumPlayers())
        {
            std::list<Network::Player*> players;
            gNetwork->GetPlayers(players);
            auto it = players.begin();
            // The end is tested at each step in case the list fetched here is shorter than the
            // count tested above. A null entry is not kicked and also ends at the unknown user
            // message.
            for (int i = 0; i < index && it != players.end(); ++i)
                ++it;
            if (it != players.end() && *it)
            {
                gNetwork->KickPlayer(*it, "goodbye");
                return;
            }
        }
        System::CPrintUser("unknown user %s", text.c_str());
    }

    static void Ping(const std::string& text)
    {
        Network::Player* host = nullptr;
        Network::Player* local = nullptr;
        if (!FindSessionPlayers(host, local))
            return;
        if (text.empty())
        {
            gNetwork->SendToAll(Network::MT_PING, nullptr, 0, true, 0);
            return;
        }
        if (Network::Player* named = FindPlayerByNick(text))
        {
            gNetwork->SendTo(named, Network::MT_PING, nullptr, 0, true, 0);
            return;
        }
        System::CPrintUser("unknown user %s", text.c_str());
    }

    static void SetConsoleFont(const std::string& text)
    {
        std::istringstream words(text);
        int size = 0;
        std::string name;
        // The size comes first because the font name may hold spaces. For "14 courier new" the
        // size is 14, the name starts as "courier" and the loop below appends " new"; runs of
        // blanks shrink to one.
        if (!(words >> size) || !(words >> name))
        {
            System::CPrint("usage: setconsolefont SIZE FONTNAME");
            System::CPrint("  e.g. setconsolefont 14 courier new");
            return;
        }
        std::string word;
        while (words >> word)
            name += " " + word;
        // When no font comes back, the console keeps the one it has.
        if (Font* font = FontManager::GetFont(name, size, false, false))
            gSystem->mConsole->SetFont(font);
    }
};

// Needs gSystem and its console to exist, because CAddCommand silently registers nothing without a
// console. A command's completer and sandbox opening must follow its CAddCommand: both look the
// name up and ignore an unknown one, and registering a name again clears both.
void System::RegisterBuiltInCommands()
{
    System& s = *gSystem;
    s.CAddCommand("sys.showfps", "toggles the showing of fps", SystemAccess::ShowFps);
    s.CAddCommand("sys.changeconfig", "reconfigures the screenmode", SystemAccess::ChangeConfig);
    s.CAddCommand("sys.fullscreen", "changes between window and fullscreen mode", SystemAccess::Fullscreen);
    s.CAddCommand("sys.changerenderer", "Allows you to select a new renderer next time you start",
                  SystemAccess::ChangeRenderer);
    s.CAddCommand("sys.quit", "exits the program", SystemAccess::Quit);
    s.CAddCommand("sys.stop", "stops the currently playing stream", SystemAccess::StopMusic);
    s.CAddCommand("sys.play", "plays music from a streaming source (no parameters stops)", SystemAccess::PlayMusic);
    s.CSetParamaterAutocompleteFunc("sys.play", Console::CompleteFileName);
    s.CAddCommand("sys.sensitivity", "Adjusts the mouse sensitivity", SystemAccess::Sensitivity);
    s.CAddCommand("console.visiblelines", "changes the number of visible console lines", SystemAccess::VisibleLines);
    s.CAddCommand("console.hide", "hides the console", SystemAccess::Hide);
    s.CAddCommand("console.execute", "executes a script file", SystemAccess::Execute);
    s.CAddCommand("console.echo", "prints some text on the screen", SystemAccess::Echo);
    s.CAddCommand("console.rem", "remark (does nothing)", SystemAccess::Remark);
    s.CAddCommand("console.dir", "listes the content of a directory (sorted)", SystemAccess::Dir);
    s.CAddCommand("net.send", "sends a network message", SystemAccess::Send);
    s.CAddCommand("net.leave", "leaves a network game", SystemAccess::Leave);
    s.CAddCommand("net.kick", "kicks a player", SystemAccess::Kick);
    s.CAddCommand("net.ping", "pings a player", SystemAccess::Ping);
    s.CAddCommand("console.setconsolefont", "sets the console font", SystemAccess::SetConsoleFont);

    // What a custom map's script may do through the console: show things, play
    // music, chat as vx.chatmessage does, and run code and console scripts,
    // which carry its sandbox along. Nothing that writes files or settings,
    // steers the session or ends the program.
    for (const char* open : {"sys.showfps", "sys.stop", "sys.play", "console.hide", "console.execute", "console.echo",
                             "console.rem", "net.send"})
        s.COpenToSandbox(open);
}

} // namespace VX
