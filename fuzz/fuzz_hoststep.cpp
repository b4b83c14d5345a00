// The client side of a session: messages from the host (step packets, lobby
// data, start positions, stop and ready signals) handed to this machine's game
// as the transport hands them, with the world run between them. The input is a
// series of messages, each after its length in two little-endian bytes; the
// world starts at the first step packet.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSession.h"
#include "game/core/session/SessionProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        FuzzSession::Prepare("fuzz_hoststep");
        return true;
    }();
    (void)ready;
    if (size > (1u << 18))
        return 0;
    FuzzSession::Machine machine(false);
    bool started = false;
    size_t at = 0;
    for (int messages = 0; messages < 512 && at + 2 <= size; ++messages)
    {
        size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        if (length > size - at)
            length = size - at;
        const char* message = reinterpret_cast<const char*>(data + at);
        at += length;
        if (!started && length > 0 && uint8_t(message[0]) == SessionProtocol::MSG_STEP)
        {
            machine.Start(512);
            started = true;
        }
        machine.Deliver(message, static_cast<unsigned int>(length));
        if (started)
            machine.Update();
    }
    return 0;
}
