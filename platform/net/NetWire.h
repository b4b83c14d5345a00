#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Net
{

// The session layer's own messages between host and clients, and the
// discovery datagrams that find a host. Everything is little-endian and read
// field by field: the bytes come from peers and are never trusted.
class NetWire
{
public:
    enum Opcode
    {
        OP_JOIN_REQUEST = 1,     // client -> host: application id, name
        OP_JOIN_ACCEPT = 2,      // host -> client: ids, address, the players already there
        OP_JOIN_REFUSE = 3,      // host -> client: reason
        OP_PLAYER_CREATED = 4,   // host -> clients
        OP_PLAYER_DESTROYED = 5, // host -> clients
        OP_SEND = 6,             // client -> host: target id (0 all), payload
        OP_DATA = 7,             // host -> client: true sender id, payload
        OP_SET_NAME = 8          // client -> host
    };

    // Why a player left the session, as the host saw it go.
    enum LeaveReason
    {
        LEAVE_QUIT = 0,      // it closed its session
        LEAVE_TIMED_OUT = 1, // its link stopped answering
        LEAVE_DROPPED = 2    // the host dropped it, with a text that says why
    };

    enum RefuseReason
    {
        REFUSE_FULL = 1,
        REFUSE_PASSWORD = 2,
        REFUSE_APPLICATION = 3,
        REFUSE_MALFORMED = 4
    };

    static const size_t kIdSize = 16;
    // Names are cut to this many bytes wherever they are written or read.
    static const size_t kMaxName = 127;
    static const size_t kQuerySize = 8 + kIdSize;

    struct PlayerEntry
    {
        uint32_t id = 0;
        uint32_t address = 0; // IPv4, network byte order
        std::string name;
    };

    struct JoinAccept
    {
        uint32_t yourId = 0;
        uint32_t hostId = 0;
        uint32_t yourAddress = 0;
        std::vector<PlayerEntry> players; // in the host's order, the host first
    };

    struct SessionAnswer
    {
        uint8_t applicationId[kIdSize] = {};
        uint8_t instanceId[kIdSize] = {};
        uint32_t players = 0;
        uint32_t maxPlayers = 0;
        std::string name;
    };

    typedef std::vector<uint8_t> Bytes;

    static Bytes EncodeJoinRequest(const uint8_t applicationId[kIdSize], const std::string& name);
    static bool DecodeJoinRequest(const uint8_t* data, size_t size, uint8_t applicationId[kIdSize], std::string& name);

    static Bytes EncodeJoinAccept(const JoinAccept& accept);
    static bool DecodeJoinAccept(const uint8_t* data, size_t size, JoinAccept& accept);

    static Bytes EncodeJoinRefuse(RefuseReason reason);
    static bool DecodeJoinRefuse(const uint8_t* data, size_t size, int& reason);

    static Bytes EncodePlayerCreated(const PlayerEntry& player);
    static bool DecodePlayerCreated(const uint8_t* data, size_t size, PlayerEntry& player);

    // The id, the reason and its text (cut like a name). A notice of the id
    // alone reads as a player who quit.
    static Bytes EncodePlayerDestroyed(uint32_t id, LeaveReason reason, const std::string& text);
    static bool DecodePlayerDestroyed(const uint8_t* data, size_t size, uint32_t& id, LeaveReason& reason,
                                      std::string& text);

    // OP_SEND and OP_DATA: an opcode, one id, then the payload as it stands.
    static Bytes EncodeAddressed(Opcode opcode, uint32_t id, const uint8_t* payload, size_t size);
    static bool DecodeAddressed(const uint8_t* data, size_t size, Opcode opcode, uint32_t& id,
                                const uint8_t*& payload, size_t& payloadSize);

    static Bytes EncodeSetName(const std::string& name);
    static bool DecodeSetName(const uint8_t* data, size_t size, std::string& name);

    // Discovery: a query names the application; only a host of the same
    // application answers it.
    static Bytes EncodeQuery(const uint8_t applicationId[kIdSize]);
    static bool DecodeQuery(const uint8_t* data, size_t size, uint8_t applicationId[kIdSize]);
    static Bytes EncodeAnswer(const SessionAnswer& answer);
    static bool DecodeAnswer(const uint8_t* data, size_t size, SessionAnswer& answer);

    // A name as it may travel: at most kMaxName bytes, cut at a zero byte.
    static std::string BoundName(const std::string& name);
};

} // namespace Net
