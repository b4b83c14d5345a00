// Lobby data over arbitrary bytes, and the other host messages a client reads:
// every length is held against the bytes left, and what is read back writes
// the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/sim/DataPacker.h"
#include "game/core/session/SessionProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 17))
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    int32_t positions[SessionProtocol::kNumSlots];
    SessionProtocol::ReadStartPositions(text, static_cast<unsigned int>(size), positions);
    int32_t slot = 0;
    int32_t position = 0;
    SessionProtocol::ReadStartPositionRequest(text, static_cast<unsigned int>(size), slot, position);
    SessionProtocol::CheckJoinRequest(text, static_cast<unsigned int>(size), "password");

    DataPacker in;
    in.WriteBytes(data, static_cast<int>(size));
    SessionProtocol::LobbyData lobby;
    if (!SessionProtocol::ReadLobbyData(in, lobby))
        return 0;
    // What is taken over can set up a world: every slot within its ranges.
    for (const SessionProtocol::LobbySlot& slot : lobby.slots)
    {
        if (slot.startPosition < 0 || slot.startPosition > SessionProtocol::kMaxStartPosition || slot.team < -1 ||
            slot.team >= SessionProtocol::kNumSlots || slot.hasMap < -1 || slot.hasMap > 1 ||
            slot.computerLevel < 0 || slot.computerLevel > SessionProtocol::kMaxComputerLevel)
            std::abort();
    }
    DataPacker out;
    SessionProtocol::WriteLobbyData(out, lobby);
    DataPacker again;
    again.WriteBytes(out.GetData() + 1, out.GetSize() - 1);
    SessionProtocol::LobbyData reread;
    if (!SessionProtocol::ReadLobbyData(again, reread) || reread.statistics != lobby.statistics ||
        reread.seed != lobby.seed)
        std::abort();
    for (int k = 0; k < SessionProtocol::kNumSlots; ++k)
    {
        if (reread.slots[k].nick != lobby.slots[k].nick)
            std::abort();
    }
    return 0;
}
