#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace Net
{

// What the session layer tells its user. Delivered to the handler outside the
// layer's lock, from the layer's own thread or from the call that caused it.
struct NetEvent
{
    enum Type
    {
        CREATE_PLAYER,
        DESTROY_PLAYER,
        RECEIVE,
        ENUM_QUERY,        // the handler returns 0 to answer it, anything else to stay silent
        ENUM_RESPONSE,
        TERMINATE_SESSION
    };
    enum PlayerFlags
    {
        PLAYER_LOCAL = 1,
        PLAYER_HOST = 2
    };

    Type type = RECEIVE;
    uint32_t playerId = 0;      // the player created or destroyed, the true sender of a record
    uint32_t playerFlags = 0;
    std::string name;           // the player's name; the session's name for ENUM_RESPONSE
    std::vector<uint8_t> data;  // the record of RECEIVE
    // DESTROY_PLAYER only: why it left (NetWire::LeaveReason) and, when the
    // host dropped it, the host's text.
    int leaveReason = 0;
    std::string leaveText;
    // ENUM_RESPONSE only.
    uint8_t instanceId[16] = {};
    uint32_t players = 0;
    uint32_t maxPlayers = 0;
    uint32_t hostAddress = 0;   // IPv4, network byte order
    uint16_t hostPort = 0;
};

typedef int (*NetHandler)(void* context, const NetEvent& event);

// A session of up to 32 players over ENet, shaped as a star: the host relays
// joins, leaves and every client's records, stamping each with the id of the
// peer it really came from, so ids are the same on every machine. One object
// hosts or joins one session at a time. ENet is not thread-safe: the layer's
// thread owns it under one lock and never holds that lock while calling the
// handler.
class NetSession
{
public:
    static const uint32_t kAllPlayers = 0;
    static const size_t kMaxPeers = 32;

    NetSession(const uint8_t applicationId[16], NetHandler handler, void* context);
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // The port sessions are hosted and looked for on: TARNWICK_NET_PORT when
    // set, else 2302; SetDefaultPort overrides both (0 restores them).
    static uint16_t DefaultPort();
    static void SetDefaultPort(uint16_t port);
    // Starts the library once per process; false when it cannot work.
    static bool Startup();

    // The name this machine's player is shown under; sent to the host when in
    // a session.
    void SetLocalName(const std::string& name);

    // Binds the port and creates the local player (CREATE_PLAYER with both
    // flags reaches the handler before this returns). A password makes every
    // join fail.
    bool Host(const std::string& sessionName, const std::string& password, uint32_t maxPlayers, uint16_t port);
    void SetMaxPlayers(uint32_t maxPlayers);

    // Blocks for about timeoutMs, sending queries to the address (a host name,
    // a dotted address, or empty for the local broadcast address); every
    // answer reaches the handler as ENUM_RESPONSE, duplicates included.
    // False when the query could not be sent at all.
    bool EnumHosts(const std::string& address, uint16_t port, uint32_t timeoutMs);

    // Joins the session at that address; the players already there and the
    // local one reach the handler before this returns true. False when the
    // host refuses or does not answer within timeoutMs.
    bool Connect(uint32_t hostAddress, uint16_t port, uint32_t timeoutMs);

    // Guaranteed, ordered. The target is a player id or kAllPlayers, which
    // includes this machine.
    bool Send(uint32_t target, const uint8_t* data, size_t size);
    // Host only: drops the player after what was already sent to it; every
    // machine learns the text with the player's end.
    bool DestroyPeer(uint32_t playerId, const std::string& why = std::string());
    // Leaves or ends the session; DESTROY_PLAYER for everyone (the local
    // player last) and TERMINATE_SESSION reach the handler before it returns.
    void Close();

    bool InSession();
    bool IsHosting();
    uint32_t LocalId();
    uint32_t HostId();
    // IPv4 address in network byte order as this machine knows it; 0 when not known.
    uint32_t PlayerAddress(uint32_t playerId);
    uint32_t PlayerCount();
    uint32_t MaxPlayers();

private:
    struct Player
    {
        uint32_t id = 0;
        uint32_t address = 0;
        std::string name;
        _ENetPeer* peer = nullptr; // the host's link to a client; null for the local player
    };
    // A link the host took that has not asked to join yet.
    struct Waiting
    {
        _ENetPeer* peer = nullptr;
        uint32_t address = 0;
        uint64_t since = 0;
    };
    typedef std::vector<NetEvent> Events;

    static int Intercept(_ENetHost* host, _ENetEvent* event);

    void Dispatch(Events& events);
    void StartThread();
    void StopThread();
    void ThreadMain();
    void ServiceLocked(Events& events, std::vector<std::pair<uint32_t, uint16_t>>& queries);
    void HandleHostPacket(_ENetPeer* peer, const uint8_t* data, size_t size, Events& events);
    void HandleJoinRequest(_ENetPeer* peer, const uint8_t* data, size_t size, Events& events);
    void HandleClientPacket(const uint8_t* data, size_t size, Events& events);
    void HandleHostDisconnect(_ENetPeer* peer, bool quit, Events& events);
    void TakeWaiting(_ENetPeer* peer);
    void ForgetWaiting(_ENetPeer* peer);
    void DropSilentWaiting();
    bool Relay(uint32_t sender, uint32_t target, const uint8_t* data, size_t size, Events& events);
    void SendPacket(_ENetPeer* peer, const std::vector<uint8_t>& bytes);
    void BroadcastToClients(const std::vector<uint8_t>& bytes, uint32_t except);
    void TearDownLocked(Events& events, bool notifyPeers);
    void DisconnectGracefully();
    void AnswerQuery(uint32_t address, uint16_t port);
    Player* FindPlayer(uint32_t id);
    Player* FindPeer(_ENetPeer* peer);
    NetEvent MakeCreate(const Player& player) const;

    uint8_t mApplicationId[16];
    NetHandler mHandler;
    void* mContext;

    std::mutex mLock;          // guards ENet and everything below
    _ENetHost* mHost = nullptr;
    _ENetPeer* mHostPeer = nullptr; // a client's link to its host
    bool mHosting = false;
    bool mPasswordSet = false;
    std::string mSessionName;
    std::string mLocalName;
    uint8_t mInstanceId[16] = {};
    uint32_t mMaxPlayers = 8;
    uint32_t mLocalId = 0;
    uint32_t mHostId = 0;
    uint32_t mNextId = 0;
    std::vector<Player> mPlayers; // in order of arrival
    std::vector<Waiting> mWaiting; // oldest first
    std::vector<std::pair<uint32_t, uint16_t>> mPendingQueries;

    std::atomic<bool> mStopThread{false};
    std::thread mThread;
};

} // namespace Net
