#include "game/characters/CharacterInspector.h"
#include "game/core/GameConsoleCommands.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "game/sim/Archive.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/SaveGameStore.h"
#include "game/core/Profile.h"
#include "game/core/Player.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/play/WorldRecord.h"
#include "game/core/session/HostStart.h"
#include "game/core/session/Server.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/tiles/TileEngine.h"
#include "game/players/AIDebugOverlay.h"
#include "game/players/LocalPlayer.h"

namespace
{
// The editor's saved tile section, in the working folder.
const char* const kSavedTileEngineFile = "savedTileEngine.rkp";

// The access codes are built in: each is matched whole and byte for byte.
const CheatCode kCheatCodes[] = {
    {"kilmandurost", 1, 100000, 1},
    {"bastrofilque", 10, -1, 1},
    {"palmurdenvakistroqueba", 2, -1, 1},
    {"malbrostunequavop", 4, 1, 1},
    {"dormbelquinfaspotruwak", 7, 24, 1},
    {"keldrupomistvanquerbolitezan", 7, 25, 1},
    {"gambolquendrasivpek", 7, 29, 1},
    {"dormavelspintuqe", 7, 23, 1},
    {"kambrisotelunquavemdrapo", 7, 31, 1},
    {"mulbraskedorvitang", 7, 28, 1},
    {"tremdakolbusin", 7, 26, 1},
    {"parsulemvank", 7, 33, 1},
    {"brondusvalkemirtag", 7, 27, 1},
    {"karpendolimatsqu", 7, 22, 1},
    {"quintasmorbelfigandrup", 7, 30, 1},
    {"varmindelbustroqez", 7, 34, 1},
    {"frandesmokuparveli", 7, 13, 1},
    {"betsunkadrozeltiqua", 7, 11, 1},
    {"gorvandilpasketrunomex", 7, 12, 1},
    {"quistorbelman", 7, 35, 5},
    {"tommelyp", 0, -1, 0},
    {"brasket", 7, 9, 1},
};

bool LocalPlayerInGame()
{
    return gHumanPlayer && g_pWorld && g_pWorld->IsInitialized();
}

// The player record of the local player's family: it holds the family's
// message sender.
Player* LocalPlayerRecord()
{
    if (!gHumanPlayer || !g_pWorld || !gHumanPlayer->IsBound())
        return nullptr;
    for (Player* player : g_pWorld->GetPlayers())
        if (player && player->GetFamilyIndex() == gHumanPlayer->GetFamilyIndex())
            return player;
    return nullptr;
}

void PathMapCommand(const std::string&)
{
    gPathGrid.ToggleDebugFlags(2);
}

void ToggleUICommand(const std::string&)
{
    if (LocalPlayerInGame())
        gHumanPlayer->ToggleInterface();
}

// A developer's view of the first selected unit's members.
void InspectorCommand(const std::string&)
{
    gCharacterInspector.SetVisible(!gCharacterInspector.IsVisible());
}

void FollowCamCommand(const std::string&)
{
    gFollowCamera = !gFollowCamera;
}

// The computer players' notes over their units: "ai.debug" switches them,
// "ai.debug 0" and "ai.debug 1" set them.
void AIDebugCommand(const std::string& argument)
{
    const bool on = argument.empty() ? !AIDebugOverlay::IsEnabled() : std::atoi(argument.c_str()) != 0;
    AIDebugOverlay::SetEnabled(on);
    VX::System::CPrint("AI debug overlay %s", on ? "on" : "off");
}

void NetStatusCommand(const std::string&)
{
    if (LocalPlayerInGame())
        VX::System::CPrint("Current command latency: %3.1f seconds", double(g_pWorld->GetCommandDelay()) * 0.0625);
    // The transport prints the answers as they come.
    if (VX::gNetwork)
        VX::gNetwork->SendToAll(VX::Network::MT_PING, nullptr, 0, true, 0);
}

void NetJoinCommand(const std::string& argument)
{
    // Joining belongs to the join-game screen, which must be open.
    if (!gGame || !gGame->mJoinScreenOpen)
    {
        VX::System::CPrint("Can only connect to a server ip from the join game dialog");
        return;
    }
    if (VX::gSystem)
        VX::gSystem->ExecuteCommand("console.hide");
    // The address, and the password that goes with the join request.
    std::string address, password;
    SplitJoinArgument(argument, address, password);
    gGame->mPassword = password;
    gGame->mJoinAddress = address;
}

void CheatCommand(const std::string& argument)
{
    // Cheats need a family of the local player, in a game of one.
    Player* player = LocalPlayerRecord();
    if (!player)
        return;
    if (VX::gNetwork && VX::gNetwork->GetNumPlayers() > 1)
    {
        VX::System::CPrint("Cheats only available in single player mode");
        return;
    }
    // A code that counts no times only answers.
    const CheatCode* code = FindCheatCode(argument);
    if (!code)
    {
        VX::System::CPrint("Unknown code");
        return;
    }
    if (code->mTimes == 0)
    {
        VX::System::CPrint("Yeah!");
        return;
    }
    // The family's order sender sends the cheat once for every time the code counts.
    for (int i = 0; i < code->mTimes; ++i)
        player->GetFamilySender().SendCheat(code->mCheat, code->mValue);
}

const int kSkirmishComputerLevel = 3;

// The host's nick as the front end's hosting takes it: the profile's name.
std::string HostNick()
{
    VX::IniFile* profile = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    std::string nick =
        PROFILE::CutName(profile != nullptr ? profile->GetValue("Profile", "Name", "NotFound") : "NotFound");
    return nick.empty() ? "_" : nick;
}

// The world as it stands, written as a desync writes it; with a step to
// come, the world of that step once this machine has played it (asked before
// a game starts, in the game that starts next).
void DumpWorldCommand(const std::string& arguments)
{
    const size_t first = arguments.find_first_not_of(' ');
    if (first != std::string::npos)
    {
        const std::string count = arguments.substr(first, arguments.find_last_not_of(' ') + 1 - first);
        char* end = nullptr;
        const long step = std::strtol(count.c_str(), &end, 10);
        if (end == count.c_str() || *end != '\0' || step < 0 || step > 100000000)
        {
            VX::System::CPrint("game.dumpworld [step]");
            return;
        }
        const bool running =
            g_pWorld != nullptr && g_pWorld->IsInitialized() && gGame != nullptr && !gGame->mStopped;
        if (running && step <= gGameTime.GetStep())
        {
            if (WorldRecord::Get().Holds(static_cast<int>(step)))
                Game::WriteWorldDump(static_cast<int>(step));
            else
                VX::System::CPrint("game.dumpworld: step %ld has been played", step);
            return;
        }
        WorldRecord::Get().DemandDump(static_cast<int>(step), [](int taken) { Game::WriteWorldDump(taken); });
        VX::System::CPrint("game.dumpworld: the world at step %ld will be written", step);
        return;
    }
    if (g_pWorld == nullptr || !g_pWorld->IsInitialized())
    {
        VX::System::CPrint("game.dumpworld: no game runs");
        return;
    }
    WorldRecord::Get().Take();
    Game::WriteWorldDump(WorldRecord::Get().GetLastStep());
}

void SkirmishCommand(const std::string& arguments)
{
    std::string mapIni;
    int steps = 0;
    if (!ParseSkirmishArguments(arguments, mapIni, steps))
    {
        VX::System::CPrint("game.skirmish <map ini> [steps]");
        return;
    }
    if (!StartSkirmish(mapIni, steps) && steps > 0)
        Game::EndRefusedRun();
}
} // namespace

bool ParseSkirmishArguments(const std::string& arguments, std::string& mapIni, int& steps)
{
    const size_t first = arguments.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const size_t blank = arguments.find(' ', first);
    mapIni = arguments.substr(first, blank == std::string::npos ? std::string::npos : blank - first);
    steps = 0;
    const size_t second = blank == std::string::npos ? std::string::npos : arguments.find_first_not_of(' ', blank);
    if (second == std::string::npos)
        return true;
    const std::string count = arguments.substr(second, arguments.find_last_not_of(' ') + 1 - second);
    char* end = nullptr;
    const long value = std::strtol(count.c_str(), &end, 10);
    if (end == count.c_str() || *end != '\0' || value < 1 || value > 1000000)
        return false;
    steps = static_cast<int>(value);
    return true;
}

bool StartSkirmish(const std::string& mapIni, int steps)
{
    if (VX::gNetwork == nullptr || g_pWorld == nullptr || gGame == nullptr)
    {
        VX::System::CPrint("StartSkirmish(): no game to start");
        return false;
    }
    // Its session would be ended under the running game.
    if (!gGame->mStopped)
    {
        VX::System::CPrint("StartSkirmish(): a game is running");
        return false;
    }
    VX::File* file = VX::OpenFile(mapIni.c_str(), 0);
    if (file == nullptr)
    {
        VX::System::CPrint("StartSkirmish(): could not open %s", mapIni.c_str());
        return false;
    }
    delete file;

    // The map ini becomes the current one, as the map selection makes it.
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = VX::IniFile::Open(mapIni);
    // A map named here is not one of the map selection's levels: it saves
    // into a folder named by its map ini.
    gSaveGameStore.SetLevelID(-1);
    gSaveGameStore.SetMapPath(mapIni);

    // A session left from an earlier start ends first.
    if (gServer != nullptr)
    {
        delete gServer;
        gServer = nullptr;
        VX::gNetwork->TerminateSession();
    }

    // The skirmish entry: a loop-back host with one client.
    VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK);
    const std::string nick = HostNick();
    Server* server = new Server();
    if (!server->Host(nick.c_str(), false))
    {
        delete server;
        gServer = nullptr;
        VX::System::CPrint("StartSkirmish(): Hosting failed.");
        return false;
    }
    // As the skirmish screen opens them: every slot open, a normal computer
    // chosen for each, before the host's own player takes slot 0.
    for (int k = 0; k < Server::kNumSlots; ++k)
    {
        server->OpenSlot(k);
        server->SetComputer(k, kSkirmishComputerLevel);
    }
    server->SetMaxNumClients(1);
    VX::gNetwork->ChangeNick(nick);
    VX::gNetwork->Poll();

    // The start button's work.
    HostStart::Run(*server, nullptr);
    gGame->mQuitAfterSteps = steps;
    return true;
}

void SplitJoinArgument(const std::string& argument, std::string& address, std::string& password)
{
    size_t blank = argument.find(' ');
    if (blank == std::string::npos)
    {
        address = argument;
        password.clear();
        return;
    }
    address = argument.substr(0, blank);
    password = argument.substr(blank + 1);
}

const CheatCode* FindCheatCode(const std::string& code)
{
    for (const CheatCode& entry : kCheatCodes)
        if (code == entry.mCode)
            return &entry;
    return nullptr;
}

void SaveTileMapCommand(const std::string&)
{
    // Without a city there is nothing to write, and an empty file would only
    // replace the last good one.
    if (gTileEngine == nullptr)
        return;
    Archive ar(kSavedTileEngineFile, Archive::MODE_STORE);
    gTileEngine->Save(ar);
    ar.Close();
}

void LoadTileMapCommand(const std::string&)
{
    if (gTileEngine == nullptr)
        return;
    // A missing or broken file is reported by the archive and the tile engine.
    Archive ar(kSavedTileEngineFile, Archive::MODE_LOAD);
    gTileEngine->Load(ar);
    ar.Close();
}

void BigCityCommand(const std::string&)
{
    gTopsStayUp = !gTopsStayUp;
}

void RegisterGameCommands()
{
    if (!VX::gSystem)
        return;
    VX::gSystem->CAddCommand("map.pathmap", "show the pathmap visually", PathMapCommand);
    VX::gSystem->CAddCommand("ui.toggleui", "turn the user interface on/off", ToggleUICommand);
    VX::gSystem->CAddCommand("ui.inspector", "shows or hides the character inspector", InspectorCommand);
    VX::gSystem->CAddCommand("ui.followcam", "toggles the followcam on/off", FollowCamCommand);
    VX::gSystem->CAddCommand("ai.debug", "ai.debug [0|1]: shows the computer players' notes over their units",
                             AIDebugCommand);
    VX::gSystem->CAddCommand("net.status", "shows latency and ping times to other players", NetStatusCommand);
    VX::gSystem->CAddCommand("net.join", "join a server directly by entering it's IP address and possible password",
                             NetJoinCommand);
    // The password after the address never shows on screen or in the log.
    VX::gSystem->CSetSecretArguments("net.join", 1);
    VX::gSystem->CAddCommand("render.bigcity", "toggles if tops should stay up", BigCityCommand);
    VX::gSystem->CAddCommand("cheat", "cheat <cheat code>", CheatCommand);
    VX::gSystem->CAddCommand("game.skirmish", "game.skirmish <map ini> [steps]: starts a skirmish on the map",
                             SkirmishCommand);
    VX::gSystem->CAddCommand(
        "game.dumpworld",
        "game.dumpworld [step]: writes the world as it stands, or at a step to come, into the desync folder",
        DumpWorldCommand);
    Server::RegisterConsoleCommands();
}
