// A client's game messages as the host reads them, one stream: a stranger
// takes an open slot of a hosted lobby and is accepted, and everything it says
// after that comes from the input (each message after its length in two
// little-endian bytes). The first byte is the number of messages the lobby
// hears before the host starts the game; from then on the host's game runs
// between the stranger's messages, and at the end the stranger's link drops.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSession.h"
#include "game/sim/DataPacker.h"
#include "game/core/session/SessionProtocol.h"

namespace
{
void Hear(VX::Network::Message event, VX::Network::Player* stranger, const void* data, size_t size)
{
    FuzzSession::LoggingServerCallback(event, stranger, static_cast<const char*>(data),
                                       static_cast<unsigned int>(size));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        FuzzSession::Prepare("fuzz_hoststream");
        return true;
    }();
    (void)ready;
    if (size < 1 || size > (1u << 18))
        return 0;
    FuzzSession::Machine machine(true);
    machine.mServer->OpenSlot(2);
    VX::Network::Player stranger;
    stranger.nick = "Stranger";
    stranger.id = 0x5157;
    Hear(VX::Network::EV_PLAYER_JOINED, &stranger, nullptr, 0);
    Hear(VX::Network::EV_NICK_CHANGED, &stranger, "Stranger", 9);
    DataPacker request;
    SessionProtocol::WriteJoinRequest(request, "");
    Hear(VX::Network::EV_GAME_DATA, &stranger, request.GetData(), static_cast<size_t>(request.GetSize()));

    const int lobbyMessages = data[0];
    bool started = false;
    size_t at = 1;
    for (int messages = 0; messages < 512 && at + 2 <= size; ++messages)
    {
        if (!started && messages >= lobbyMessages)
        {
            machine.mServer->Go();
            machine.Start(512);
            started = true;
        }
        size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        if (length > size - at)
            length = size - at;
        // An empty record never reaches the session: the transport drops it.
        if (length > 0)
            Hear(VX::Network::EV_GAME_DATA, &stranger, data + at, length);
        at += length;
        if (started)
            machine.Update();
    }
    Hear(VX::Network::EV_PLAYER_LEFT, &stranger, nullptr, 0);
    for (int pass = 0; started && pass < 8; ++pass)
        machine.Update();
    return 0;
}
