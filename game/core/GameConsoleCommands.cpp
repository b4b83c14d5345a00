#include "game/core/GameConsoleCommands.h"

#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "game/core/Archive.h"
#include "game/core/LauncherInterface.h"
#include "game/core/Player.h"
#include "game/core/World.h"
#include "game/core/session/Game.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/tiles/TileEngine.h"
#include "game/players/LocalPlayer.h"

bool gFollowCamera = false;
bool gTopsStayUp = false;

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
    return gLocalPlayer && g_pWorld && g_pWorld->IsInitialized();
}

// The player record of the local player's family: it holds the family's
// message sender.
Player* LocalPlayerRecord()
{
    if (!gLocalPlayer || !g_pWorld || gLocalPlayer->GetFamilyIndex() < 0)
        return nullptr;
    for (Player* player : g_pWorld->GetPlayers())
        if (player && player->GetFamilyIndex() == gLocalPlayer->GetFamilyIndex())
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
        gLocalPlayer->ToggleInterface();
}

void FollowCamCommand(const std::string&)
{
    gFollowCamera = !gFollowCamera;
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
    // 1.
    if (!gLauncherInterface || !gLauncherInterface->IsJoinGameScreenOpen())
    {
        VX::System::CPrint("Can only connect to a server ip from the join game dialog");
        return;
    }
    // 2.
    if (VX::gSystem)
        VX::gSystem->ExecuteCommand("console.hide");
    // 3. 4.
    std::string address, password;
    SplitJoinArgument(argument, address, password);
    if (gGame)
        gGame->mPassword = password;
    // 5.
    gLauncherInterface->ConnectToServer(address);
}

void CheatCommand(const std::string& argument)
{
    // 1.
    Player* player = LocalPlayerRecord();
    if (!player)
        return;
    // 2.
    if (VX::gNetwork && VX::gNetwork->GetNumPlayers() > 1)
    {
        VX::System::CPrint("Cheats only available in single player mode");
        return;
    }
    // 3.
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
    // 4.
    for (int i = 0; i < code->mTimes; ++i)
        player->GetFamilySender().SendCheat(code->mCheat, code->mValue);
}
} // namespace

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
    VX::gSystem->CAddCommand("ui.followcam", "toggles the followcam on/off", FollowCamCommand);
    VX::gSystem->CAddCommand("net.status", "shows latency and ping times to other players", NetStatusCommand);
    VX::gSystem->CAddCommand("net.join", "join a server directly by entering it's IP address and possible password",
                             NetJoinCommand);
    // The password after the address never shows on screen or in the log.
    VX::gSystem->CSetSecretArguments("net.join", 1);
    VX::gSystem->CAddCommand("render.bigcity", "toggles if tops should stay up", BigCityCommand);
    VX::gSystem->CAddCommand("cheat", "cheat <cheat code>", CheatCommand);
}
