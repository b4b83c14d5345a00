// One lockstep step of a full session over the loop-back carrier: the host
// takes eight contributions of 50 orders each (seven of them made up for the
// remote players), checks their synchronisation values, assembles and sends
// the step; then each of the eight machines takes the host packet apart and
// executes its orders, as World::ReceiveMessages and World::ExecuteMessages do.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/Message.h"
#include "game/sim/World.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/sim/orders/OrderWriter.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"

namespace
{
// Slot 0 is the host and slots 1 to 7 are the remote players; the same number also serves as the
// family count and as the number of machines that execute the step. One step therefore carries up
// to 8 x 50 = 400 orders.
const int kPlayers = 8;
const int kOrdersPerPlayer = 50;

std::vector<char> gHostPacket;

// Keeps the last non-empty packet whose first byte is 0 and drops other events. The size is tested
// before data[0] is read, and assign replaces the old bytes, so gHostPacket holds one packet at a
// time.
int BenchClientCallback(VX::Network::Message event, VX::Network::Player*, const char* data, unsigned int size)
{
    if (event == VX::Network::EV_GAME_DATA && size > 0 && data[0] == 0)
        gHostPacket.assign(data, data + size);
    return 0;
}

std::vector<char> Contribution(int step, int family)
{
    SessionProtocol::ClientStep contribution;
    contribution.step = step;
    contribution.lag = 1;
    // The values depend on the step and not on the family, so all eight contributions of a step
    // agree when the server compares them: step 2 gives 14 to 19 for everyone.
    for (int i = 0; i < 6; ++i)
        contribution.sync[i] = step * 7 + i;
    for (int i = 0; i < kOrdersPerPlayer; ++i)
    {
        SessionProtocol::MessageRecord record;
        record.family = family;
        record.kind = Message::KIND_FAMILY;
        record.targetId = family;
        // Take passes the order to this loop, which copies its payload into the record and then
        // deletes it. The argument cycles through 0, 1 and 2.
        Command* order = OrderWriter(FamilyOrders::Table(), FamilyOrders::SET_AMMO_POOL).Int(i % 3).Take();
        const DataPacker& payload = order->mPayload;
        record.payload.assign(payload.GetData(), payload.GetData() + payload.GetSize());
        delete order;
        contribution.records.push_back(record);
    }
    DataPacker packet;
    SessionProtocol::WriteClientStep(packet, contribution);
    const char* bytes = reinterpret_cast<const char*>(packet.GetData());
    return std::vector<char>(bytes, bytes + packet.GetSize());
}

// What every machine does with the host packet of one step.
void ExecuteHostPacket(World& world, const std::vector<char>& bytes)
{
    DataPacker in;
    // The first byte is the tag that BenchClientCallback tested, not part of the step, so reading
    // starts one byte later.
    in.WriteBytes(bytes.data() + 1, static_cast<int>(bytes.size() - 1));
    SessionProtocol::HostStep step;
    if (!SessionProtocol::ReadHostStep(in, step))
        return;
    for (const SessionProtocol::MessageRecord& record : step.records)
        world.ExecuteMessage(SessionProtocol::MakeMessage(record), false);
}
} // namespace

static void BM_LockstepStepEightPlayers(benchmark::State& state)
{
    VX::Timer::Initialize();
    VX::Network::Initialize();
    VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK);
    World world;
    Server* server = new Server();
    server->Host("Boss", false);
    VX::gNetwork->SetClientCallback(BenchClientCallback);
    VX::gNetwork->ChangeNick("Boss");
    VX::gNetwork->Poll();
    // Seven remote players as records, each taking a slot.
    std::vector<VX::Network::Player*> remote;
    for (int k = 1; k < kPlayers; ++k)
    {
        server->OpenSlot(k);
        VX::Network::Player* player = new VX::Network::Player();
        // Gives ids 101 to 107, one for each remote player.
        player->id = static_cast<uint32_t>(100 + k);
        player->nick = "Player" + std::to_string(k);
        VX::gNetwork->AddPlayer(player);
        // Join and nick events go straight to the server's callback, as no real connection stands
        // behind these players. The nick's size counts its closing zero, hence the + 1.
        Server::ServerNetworkCallback(VX::Network::EV_PLAYER_JOINED, player, nullptr, 0);
        Server::ServerNetworkCallback(VX::Network::EV_NICK_CHANGED, player, player->nick.c_str(),
                                      static_cast<unsigned int>(player->nick.size() + 1));
        remote.push_back(player);
    }
    VX::Network::Player* host = VX::gNetwork->GetPlayer(VX::gNetwork->GetHostID());

    int step = 0;
    size_t packetBytes = 0;
    for (auto _ : state)
    {
        // All eight contributions are handed over before the poll; k = 0 speaks for the host and k
        // = 1 for remote[0].
        for (int k = 0; k < kPlayers; ++k)
        {
            std::vector<char> bytes = Contribution(step, k);
            Server::ServerNetworkCallback(VX::Network::EV_GAME_DATA, k == 0 ? host : remote[size_t(k - 1)],
                                          bytes.data(), static_cast<unsigned int>(bytes.size()));
        }
        // gHostPacket is written only by the client callback, so the poll has to come before its
        // size and bytes are read.
        VX::gNetwork->Poll();
        packetBytes = gHostPacket.size();
        // The eight machines share one World here, so the same orders are applied to it eight
        // times per step.
        for (int k = 0; k < kPlayers; ++k)
            ExecuteHostPacket(world, gHostPacket);
        ++step;
    }
    state.counters["host_packet_bytes"] = static_cast<double>(packetBytes);
    delete server;
    VX::Network::Deinitialize();
    VX::Timer::Deinitialize();
}
BENCHMARK(BM_LockstepStepEightPlayers)->Unit(benchmark::kMicrosecond);
