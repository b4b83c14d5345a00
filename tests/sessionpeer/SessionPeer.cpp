// A machine of a lockstep session for the multi-process test: it hosts or
// joins the session "tarnwick-lockstep" on 127.0.0.1 over the network carrier,
// plays the given number of steps with orders for its own family and prints
// what the others must agree on. Bounded in time whatever the others do.
//   sessionpeer host <steps> <clients>
//   sessionpeer join <steps> <nick>
// Output: "FINAL <step> <digest of the six synchronised generators> <ammo pools>"
// and "RESULT <code>" (0 when the machine reached the step).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/DirectPlayNetworkImpl.h"
#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "game/core/DeterministicRandom.h"
#include "game/core/FamilyMessageSender.h"
#include "game/core/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/core/Player.h"
#include "game/core/World.h"
#include "game/core/session/Game.h"
#include "game/core/session/Server.h"
#include "game/families/Family.h"

using Clock = std::chrono::steady_clock;

namespace
{
const char* const kSession = "tarnwick-lockstep";

bool Before(Clock::time_point deadline)
{
    return Clock::now() < deadline;
}

void Pump()
{
    VX::gNetwork->Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

uint32_t Digest()
{
    uint32_t digest = 2166136261u;
    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
    {
        const DeterministicRandom& generator = DeterministicRandom::GetSyncGenerator(i);
        digest = (digest ^ generator.mWord0) * 16777619u;
        digest = (digest ^ generator.mWord1) * 16777619u;
    }
    return digest;
}

bool JoinSession(const std::string& nick, Clock::time_point deadline)
{
    VX::gNetwork->ChangeNick(nick);
    while (Before(deadline))
    {
        unsigned count = VX::gNetwork->EnumHosts("127.0.0.1");
        for (unsigned i = 0; i < count; ++i)
        {
            std::string name, address;
            unsigned long players = 0, maxPlayers = 0;
            if (VX::gNetwork->GetHostData(int(i), name, address, players, maxPlayers) && name == kSession)
            {
                if (!VX::gNetwork->Connect(i))
                    return false;
                // The session learns the nick once this machine is in it.
                VX::gNetwork->ChangeNick(nick);
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool ClientsAccepted(Server& server, int clients)
{
    for (int k = 1; k <= clients; ++k)
    {
        if (!server.GetPlayerInfo(k)->mAccepted)
            return false;
    }
    return true;
}

// Plays to the step with an order for this machine's family every ten steps;
// the last steps one at a time, so that every machine stops at the same one.
bool PlayTo(Game& game, int steps, Clock::time_point deadline)
{
    int lastOrder = -1;
    while (Before(deadline) && gGameTime.GetStep() < steps && !game.mQuit && !game.mLeave)
    {
        int step = gGameTime.GetStep();
        Player* own = g_pWorld->GetPlayer(game.mLocalSlot);
        if (own != nullptr && step / 10 != lastOrder && step < steps - 20)
        {
            lastOrder = step / 10;
            own->GetFamilySender().SendSetAmmoPool((lastOrder + 1) % 3);
        }
        if (step < steps - 60)
            game.Update();
        else
        {
            g_pWorld->Update();
            VX::gNetwork->Poll();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return gGameTime.GetStep() == steps;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 64;
    const std::string role = argv[1];
    const int steps = std::atoi(argv[2]);
    // Every wait below is for an event; the deadline only ends a run that has
    // already failed, so it is generous for a crowded machine.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(150);

    VX::Timer::Initialize();
    VX::Network::RegisterNetworkCarrier(&VX::DirectPlayNetworkImpl::Instance());
    if (!VX::Network::Initialize() || !VX::gNetwork->SetCarrier(VX::Network::CARRIER_NETWORK))
        return 65;
    {
        std::ofstream map("sessionpeer_map.ini");
        map << "[Logic]\nSetup=\nInternationalPool=?\nNumPlayers=4\n[AIPlayers]\nDisabled=1\n";
    }
    gMapIniFile = VX::IniFile::Open("sessionpeer_map.ini");
    World* world = new World();
    g_pWorld = world;
    Game* game = new Game();
    Server* server = nullptr;

    int result = 0;
    if (role == "host")
    {
        const int clients = std::atoi(argv[3]);
        server = new Server();
        if (!server->Host(kSession, false))
            result = 2;
        VX::gNetwork->ChangeNick("Boss");
        for (int k = 1; k <= clients; ++k)
            server->OpenSlot(k);
        server->ComputerSlot(clients + 1, "Computer");
        for (int k = clients + 2; k < Server::kNumSlots; ++k)
            server->CloseSlot(k);
        server->BlockClientJoin(false);
        while (result == 0 && Before(deadline) && !ClientsAccepted(*server, clients))
            Pump();
        if (!ClientsAccepted(*server, clients))
            result = 3;
        if (result == 0)
        {
            server->BlockClientJoin(true);
            server->SendLobbyData(true);
            server->Go();
            // The start signal goes to everyone, the host included: once it
            // is back here it has gone out to the clients too.
            while (Before(deadline) && !game->mStartSignal)
                Pump();
        }
    }
    else
    {
        if (!JoinSession(argv[3], deadline))
            result = 2;
        while (result == 0 && Before(deadline) && !game->mStartSignal && !game->mQuit)
            Pump();
        if (!game->mStartSignal)
            result = 3;
    }

    if (result == 0)
    {
        // Every step runs as soon as its orders are in: the lockstep alone paces it.
        game->mPreSimulationSteps = steps + 100;
        game->StartGame();
        if (!PlayTo(*game, steps, deadline))
            result = 4;
        std::printf("FINAL %d %08x %d %d %d\n", gGameTime.GetStep(), Digest(), gFamilies[0].mCurrentAmmoPool,
                    gFamilies[1].mCurrentAmmoPool, gFamilies[2].mCurrentAmmoPool);
        std::fflush(stdout);
        // A machine at the last step has had every step before it, so every
        // contribution to them is in and the host has sent them all: a client
        // may leave now. The host stays until every client has, so that
        // nothing it sent is lost with its session.
        if (role == "host")
        {
            while (Before(deadline) && VX::gNetwork->GetNumPlayers() > 1)
                Pump();
        }
        else
            VX::gNetwork->TerminateSession();
    }
    std::printf("RESULT %d\n", result);
    std::fflush(stdout);
    delete server;
    if (world->IsInitialized())
        world->Clear();
    delete game;
    delete world;
    g_pWorld = nullptr;
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = nullptr;
    VX::Network::Deinitialize();
    VX::Timer::Deinitialize();
    return result;
}
