// Step packets over arbitrary bytes: the host's reader of client contributions
// and the rebuilt host packet. Nothing may be read outside the bytes given, and
// whatever the reader accepts must travel again whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>

#include "game/sim/DataPacker.h"
#include "game/sim/Message.h"
#include "game/core/session/SessionProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 17))
        return 0;
    DataPacker in;
    in.WriteBytes(data, static_cast<int>(size));
    SessionProtocol::ClientStep step;
    if (!SessionProtocol::ReadClientStep(in, step))
        return 0;
    if (in.GetReadPos() > in.GetSize())
        std::abort();
    std::list<Message*> messages;
    for (const SessionProtocol::MessageRecord& record : step.records)
    {
        if (record.payload.empty() || record.payload.size() > 255)
            std::abort();
        messages.push_back(SessionProtocol::MakeMessage(record));
    }
    DataPacker out;
    SessionProtocol::WriteHostStep(out, step.step, 2, 0, messages);
    if (out.GetSize() < SessionProtocol::kHostStepHeaderBytes)
        std::abort();
    for (Message* message : messages)
        delete message;
    return 0;
}
