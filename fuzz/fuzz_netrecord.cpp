// Bytes from a peer: the transport record header, the texts read out of it,
// and every message of the session layer and its discovery.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/DirectPlayNetworkImpl.h"
#include "platform/net/NetWire.h"

// Hands the same bytes to each decoder in turn, whatever the earlier ones returned, so an input
// need not name its target. Results are dropped except the bounded text, the leave text and the
// addressed payload, which trap if they exceed what was given.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VX::DirectPlayNetworkImpl::RecordHeader header;
    if (VX::DirectPlayNetworkImpl::ParseRecord(data, size, header))
    {
        const char* text = reinterpret_cast<const char*>(header.payload);
        // The payload has a length but no promised terminator, so its size goes along with the
        // limit: 5 bytes may give at most 5 characters, 300 bytes at most 127.
        std::string bounded = VX::DirectPlayNetworkImpl::BoundText(text, header.payloadSize, 127);
        if (bounded.size() > 127 || bounded.size() > header.payloadSize)
            __builtin_trap();
    }

    uint8_t applicationId[Net::NetWire::kIdSize];
    std::string name;
    int reason = 0;
    uint32_t id = 0;
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
    Net::NetWire::JoinAccept accept;
    Net::NetWire::PlayerEntry entry;
    Net::NetWire::SessionAnswer answer;
    Net::NetWire::DecodeJoinRequest(data, size, applicationId, name);
    Net::NetWire::DecodeJoinAccept(data, size, accept);
    Net::NetWire::DecodeJoinRefuse(data, size, reason);
    Net::NetWire::DecodePlayerCreated(data, size, entry);
    Net::NetWire::LeaveReason leaveReason;
    std::string leaveText;
    if (Net::NetWire::DecodePlayerDestroyed(data, size, id, leaveReason, leaveText) && leaveText.size() > size)
        __builtin_trap();
    Net::NetWire::DecodeSetName(data, size, name);
    Net::NetWire::DecodeQuery(data, size, applicationId);
    Net::NetWire::DecodeAnswer(data, size, answer);
    // A payload must be the tail of the input: with size 20 and payloadSize 12 it starts at data +
    // 8. An empty one may carry any pointer.
    for (Net::NetWire::Opcode opcode : {Net::NetWire::OP_SEND, Net::NetWire::OP_DATA})
        if (Net::NetWire::DecodeAddressed(data, size, opcode, id, payload, payloadSize) &&
            (payloadSize > size || (payloadSize && payload + payloadSize != data + size)))
            __builtin_trap();
    return 0;
}
