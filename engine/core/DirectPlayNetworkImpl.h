#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/NetworkImpl.h"

namespace Net
{
class NetSession;
struct NetEvent;
} // namespace Net

namespace VX
{

// The network carrier of the session transport: real sessions between
// machines over the platform's session layer. The layer calls HandleEvent on
// its own thread; everything that arrives is queued there and handed to the
// transport's callbacks by Poll on the main thread.
class DirectPlayNetworkImpl : public NetworkImpl
{
public:
    // The header every transport record starts with.
    struct RecordHeader
    {
        uint32_t headerLength = 0;
        uint32_t type = 0;
        uint8_t sendTime[8] = {}; // the sender's clock, an IEEE double, little-endian
        bool toServer = false;
        const uint8_t* payload = nullptr;
        size_t payloadSize = 0;
    };
    static const size_t kHeaderSize = 24;

    // The one carrier of the program, built before start-up.
    static DirectPlayNetworkImpl& Instance();

    DirectPlayNetworkImpl() = default;
    ~DirectPlayNetworkImpl() override;

    bool Initialize() override;
    void Deinitialize() override;
    bool Host(const char* sessionName, const char* password) override;
    unsigned int EnumHosts(const char* address) override;
    bool GetHostData(int index, std::string& name, std::string& address, unsigned long& players,
                     unsigned long& maxPlayers) override;
    bool Connect(unsigned int index) override;
    bool SendTo(Network::Player* player, Network::MessageType type, const char* data, unsigned int size,
                bool synchronous, unsigned long timeout) override;
    bool SendToAll(Network::MessageType type, const char* data, unsigned int size, bool synchronous,
                   unsigned long timeout) override;
    bool SendToServer(Network::MessageType type, const char* data, unsigned int size, bool synchronous,
                      unsigned long timeout) override;
    void TerminateSession() override;
    void SetMaxPlayers(int count) override;
    unsigned long TimeSinceLastMessage(Network::Player* player) override;
    void SetDefaultNick() override;
    bool ChangeNick(const std::string& nick) override;
    bool KickPlayer(Network::Player* player, std::string reason) override;
    const std::string& GetNick() override;
    unsigned long GetPlayerIP(Network::Player* player) override;
    void Poll() override;

    // Reads a received record; false when it is shorter than its header, its
    // header is not 24 bytes long or its type is unknown.
    static bool ParseRecord(const uint8_t* data, size_t size, RecordHeader& header);
    static std::vector<uint8_t> BuildRecord(Network::MessageType type, double sendTime, bool toServer,
                                            const char* data, unsigned int size);
    // Text from a peer: up to its first zero inside the received bytes, at
    // most maxLength bytes.
    static std::string BoundText(const char* data, size_t size, size_t maxLength);
    // The millisecond tick count the keep-alive and TimeSinceLastMessage use.
    static uint32_t TickCount();

private:
    enum EState
    {
        STATE_NONE = 0,
        STATE_HOSTING = 1,
        STATE_JOINED = 2
    };
    enum EEventKind
    {
        EVENT_SESSION_LOST = 1,
        EVENT_PLAYER_CREATED = 2,
        EVENT_PLAYER_DESTROYED = 3
    };

    struct QueueRecord
    {
        bool isMessage = false;
        int payloadOffset = 0;
        int payloadLength = 0;
        int kind = 0;
        uint32_t senderId = 0; // looked up again in Poll: a record may have left meanwhile
        bool toServer = false;
    };

    struct HostRecord
    {
        uint8_t instanceId[16] = {};
        std::string name;
        uint32_t address = 0; // IPv4, network byte order
        uint16_t port = 0;
        unsigned long players = 0;
        unsigned long maxPlayers = 0;
    };

    static int Handler(void* context, const Net::NetEvent& event);
    int HandleEvent(const Net::NetEvent& event);
    void HandleReceive(const Net::NetEvent& event);
    void Queue(bool isMessage, int kind, uint32_t senderId, bool toServer, const uint8_t* data, size_t size,
               const uint8_t* extra = nullptr, size_t extraSize = 0);
    void Deliver(const QueueRecord& record, const char* data, unsigned int size);
    void DeliverMessage(const QueueRecord& record, Network::Player* sender, const char* data, unsigned int size);
    void SendKeepAlives();
    bool SendRecord(uint32_t target, Network::MessageType type, const char* data, unsigned int size, bool toServer);
    static std::string AddressText(uint32_t address);

    Net::NetSession* mSession = nullptr;
    int mState = STATE_NONE;
    std::string mNick;
    std::mutex mQueueLock;
    std::vector<QueueRecord> mQueue;
    std::vector<char> mPayload;
    std::vector<HostRecord> mFoundHosts;
    // The host's own kicks: the reason each dropped player's end carries.
    std::map<uint32_t, std::string> mKickReasons;
    // Players that joined under the carrier's default nick: their join line
    // waits for the name they send next.
    std::set<uint32_t> mUnnamedJoiners;
};

} // namespace VX
