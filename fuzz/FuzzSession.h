#pragma once

// A hosted game inside one fuzz process, as single-player and skirmish games
// run it: the loop-back transport, the engine timer on a clock the harness
// moves, a World on a small map ini, the host's Server when wanted and this
// machine's Game.
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "fuzz/FuzzSupport.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"

namespace FuzzSession
{

inline double& Seconds()
{
    static double seconds = 100.0;
    return seconds;
}

inline double Clock()
{
    return Seconds();
}

// Every game message this machine's Game hears, when set.
inline std::vector<std::vector<char>>*& ClientLog()
{
    static std::vector<std::vector<char>>* log = nullptr;
    return log;
}

inline int LoggingClientCallback(VX::Network::Message event, VX::Network::Player* player, const char* data,
                                 unsigned int size)
{
    if (ClientLog() != nullptr && event == VX::Network::EV_GAME_DATA && data != nullptr)
        ClientLog()->push_back(std::vector<char>(data, data + size));
    return Game::ClientNetworkCallback(event, player, data, size);
}

// Every game message the host's Server hears, when set.
inline std::vector<std::vector<char>>*& ServerLog()
{
    static std::vector<std::vector<char>>* log = nullptr;
    return log;
}

inline int LoggingServerCallback(VX::Network::Message event, VX::Network::Player* player, const char* data,
                                 unsigned int size)
{
    if (ServerLog() != nullptr && event == VX::Network::EV_GAME_DATA && data != nullptr)
        ServerLog()->push_back(std::vector<char>(data, data + size));
    return Server::ServerNetworkCallback(event, player, data, size);
}

// Once per process: a scratch folder as the working folder, the clock and the
// map, with no set-up script, contract pool or computer brains.
inline void Prepare(const char* target)
{
    FuzzSupport::EnterScratchFolder(target);
    VX::Timer::SetClockSource(Clock);
    VX::Timer::Initialize();
    FuzzSupport::WriteFile("map.ini", "[Logic]\nSetup=\nInternationalPool=?\nNumPlayers=2\n"
                                      "[AIPlayers]\nDisabled=1\n"
                                      "[Startup]\nSplashDelay=0\nSimulationSteps=16\n");
    gMapIniFile = VX::IniFile::Open("map.ini");
    LocaleTable::Get().SetLanguage("fuzz");
}

// The host's machine with a computer family beside the host's. Without a
// Server nobody answers this machine's contributions: only the steps handed
// to Deliver move its World on, as on a client.
class Machine
{
public:
    explicit Machine(bool withServer)
    {
        VX::Network::Initialize();
        VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK);
        mWorld = new World();
        g_pWorld = mWorld;
        mGame = new Game();
        VX::gNetwork->SetClientCallback(LoggingClientCallback);
        if (withServer)
        {
            mServer = new Server();
            mServer->Host("Boss", false);
            VX::gNetwork->SetServerCallback(LoggingServerCallback);
            VX::gNetwork->ChangeNick("Boss");
            mServer->ComputerSlot(1, "Computer 1");
            mServer->SetTeam(1, 1);
            for (int k = 2; k < Server::kNumSlots; ++k)
                mServer->CloseSlot(k);
            mServer->SetTeam(0, 0);
            VX::gNetwork->Poll();
            mServer->SendLobbyData(true);
        }
        else
        {
            VX::gNetwork->Host("Boss", "");
            VX::gNetwork->ChangeNick("Boss");
        }
        VX::gNetwork->Poll();
    }

    ~Machine()
    {
        delete mGame;
        delete mServer;
        if (mWorld->IsInitialized())
            mWorld->Clear();
        delete mWorld;
        g_pWorld = nullptr;
        VX::Network::Deinitialize();
    }

    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Starts the game as Game::Run does before its loops, with a
    // pre-simulation long enough that every step runs at once.
    void Start(int steps)
    {
        mGame->mSessionSeed = 4242;
        mGame->mPreSimulationSteps = steps + 100;
        mGame->StartGame();
    }

    // A message from the host, as the transport hands it to this machine's Game.
    void Deliver(const char* data, unsigned int size)
    {
        VX::Network::Player* host = VX::gNetwork->GetPlayer(VX::gNetwork->GetHostID());
        Game::ClientNetworkCallback(VX::Network::EV_GAME_DATA, host, data, size);
    }

    void Update()
    {
        Seconds() += 0.05;
        mGame->Update();
    }

    World* mWorld = nullptr;
    Game* mGame = nullptr;
    Server* mServer = nullptr;
};

} // namespace FuzzSession
