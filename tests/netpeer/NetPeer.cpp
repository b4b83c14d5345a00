// A session peer for the carrier tests: finds the named session on
// 127.0.0.1, joins it and plays one scenario, printing every transport event
// on standard output, a line at a time so that the test can wait on a line.
// Bounded in time whatever the other side does.
//   netpeer <session name> talk   send to the host and to all, chat, ping, wait for the end
//   netpeer <session name> leave  send to the host, then leave
//   netpeer <session name> rejoin send to the host, leave, join again, send "again", wait for the end
//   netpeer <session name> stay   wait for the end
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/DirectPlayNetworkImpl.h"
#include "engine/core/Network.h"
#include "engine/core/Timer.h"

using VX::Network;

namespace
{
bool gSessionLost = false;
bool gJoined = false;

int Report(const char* side, Network::Message message, Network::Player* player, const char* data, unsigned int size)
{
    std::string text;
    if (message != Network::EV_PLAYER_JOINED && message != Network::EV_PLAYER_LEFT && data)
        text = VX::DirectPlayNetworkImpl::BoundText(data, size, size);
    std::printf("EVENT %s %d %s %s\n", side, int(message), player ? player->nick.c_str() : "-", text.c_str());
    std::fflush(stdout);
    if (message == Network::EV_SESSION_LOST)
        gSessionLost = true;
    if (message == Network::EV_SESSION_JOINED)
        gJoined = true;
    return 0;
}

int ClientCallback(Network::Message m, Network::Player* p, const char* d, unsigned int s)
{
    return Report("client", m, p, d, s);
}

int ServerCallback(Network::Message m, Network::Player* p, const char* d, unsigned int s)
{
    return Report("server", m, p, d, s);
}

// Finds the named session on 127.0.0.1 and joins it: 0 joined, 2 not found,
// 3 refused. One enumeration listens for a second only, and the host may be
// slow to answer, so it asks again until the deadline.
int Join(const std::string& session, std::chrono::steady_clock::time_point deadline)
{
    int found = -1;
    while (found < 0 && std::chrono::steady_clock::now() < deadline)
    {
        unsigned count = VX::gNetwork->EnumHosts("127.0.0.1");
        for (unsigned i = 0; i < count && found < 0; ++i)
        {
            std::string name, address;
            unsigned long players = 0, maxPlayers = 0;
            if (VX::gNetwork->GetHostData(int(i), name, address, players, maxPlayers) && name == session)
                found = int(i);
        }
    }
    if (found < 0)
        return 2;
    return VX::gNetwork->Connect(unsigned(found)) ? 0 : 3;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 64;
    const std::string session = argv[1];
    const std::string scenario = argv[2];
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Generous: on a crowded machine the other side may answer late, and a
    // peer that gives up early would fail the test for nothing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    VX::Timer::Initialize();
    Network::RegisterNetworkCarrier(&VX::DirectPlayNetworkImpl::Instance());
    if (!Network::Initialize() || !VX::gNetwork->IsCarrierAvailable(Network::CARRIER_NETWORK))
        return 65;
    VX::gNetwork->SetClientCallback(ClientCallback);
    VX::gNetwork->SetServerCallback(ServerCallback);
    VX::gNetwork->ChangeNick("Capo");

    int result = Join(session, deadline);
    if (result == 0)
    {
        bool sent = false;
        while (!gSessionLost && std::chrono::steady_clock::now() < deadline)
        {
            VX::gNetwork->Poll();
            if (!sent && VX::gNetwork->GetNumPlayers() >= 2)
            {
                sent = true;
                const char toServer[] = "to-server";
                VX::gNetwork->SendToServer(Network::MT_GAME_DATA, toServer, sizeof toServer, false, 0);
                if (scenario == "leave")
                {
                    VX::gNetwork->TerminateSession();
                    break;
                }
                if (scenario == "rejoin")
                {
                    // The carrier that has left a joined session is ready for the next one.
                    VX::gNetwork->TerminateSession();
                    gSessionLost = false;
                    // Leaving restores the default nick; the game names itself before it joins.
                    VX::gNetwork->ChangeNick("Capo");
                    result = Join(session, deadline);
                    if (result != 0)
                        break;
                    const char again[] = "again";
                    VX::gNetwork->SendToServer(Network::MT_GAME_DATA, again, sizeof again, false, 0);
                }
                if (scenario == "talk")
                {
                    const char toAll[] = "to-all";
                    VX::gNetwork->SendToAll(Network::MT_GAME_DATA, toAll, sizeof toAll, false, 0);
                    const char chat[] = "hello boss";
                    VX::gNetwork->SendToAll(Network::MT_CHAT, chat, sizeof chat, false, 0);
                    VX::gNetwork->SendTo(VX::gNetwork->GetHostingPlayer(), Network::MT_PING, nullptr, 0, false, 0);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (result == 0 && scenario != "leave" && !gSessionLost)
            result = 4;
    }
    std::printf("RESULT %d\n", result);
    std::fflush(stdout);
    Network::Deinitialize();
    VX::Timer::Deinitialize();
    return result;
}
