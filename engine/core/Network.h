#pragma once

#include <cstdint>
#include <list>
#include <string>

namespace VX
{
class NetworkImpl;

// The engine's session transport. It keeps the participants of the session,
// knows which one is this machine and which one hosts, and forwards every
// session operation to the current carrier (the loop-back carrier for local
// games, the network carrier for real sessions). Events reach the game through
// two callbacks, always on the main thread.
class Network
{
public:
    // One participant of the session. Carriers allocate the records and hand
    // them over with AddPlayer; the transport frees them in RemovePlayer.
    struct Player
    {
        std::string nick;
        uint32_t id = 0;
        uint32_t lastMessageTick = 0;          // millisecond tick of the last message from it
        uint32_t lastPingTick = 0xFFFFFFFFu;   // millisecond tick of our last keep-alive ping
        bool valid = true;                     // cleared once this machine has kicked it
        // Set just before its EV_PLAYER_LEFT: why it went and, when the host
        // dropped it, the host's text.
        int leaveReason = 0;                   // a LeaveReason
        std::string leaveText;
    };

    enum LeaveReason
    {
        LEFT_QUIT = 0,      // it closed its session
        LEFT_TIMED_OUT = 1, // its link stopped answering
        LEFT_DROPPED = 2    // the host dropped it (leaveText says why)
    };

    enum Carrier
    {
        CARRIER_LOOPBACK = 0,
        CARRIER_NETWORK = 1
    };

    // The kind of a transport message; the carrier writes it into every record it sends.
    enum MessageType
    {
        MT_START = 0,
        MT_SIGNAL1 = 1,
        MT_PAUSE = 2,
        MT_NICK = 3,
        MT_CHAT = 4,
        MT_GAME_DATA = 5,
        MT_PING = 6,
        MT_PONG = 7,
        MT_KICK_REQUEST = 8,
        MT_KICK_NOTICE = 9
    };

    // The event handed to the callbacks. 8 is not used.
    enum Message
    {
        EV_SESSION_JOINED = 0,
        EV_SESSION_LOST = 1,
        EV_PLAYER_JOINED = 2,
        EV_PLAYER_LEFT = 3,
        EV_NICK_CHANGED = 4,
        EV_START = 5,
        EV_SIGNAL1 = 6,
        EV_PAUSE = 7,
        EV_GAME_DATA = 9,
        EV_KICKED = 10
    };

    // The transport ignores the result.
    typedef int (*Callback)(Message message, Player* player, const char* data, unsigned int size);

    static bool Initialize();
    static void Deinitialize();
    static std::string GetUserLoginName(std::string defaultName);

    // The long-lived network carrier that Initialize prepares and prefers over
    // the loop-back carrier; null (the default) when the build has none.
    static void RegisterNetworkCarrier(NetworkImpl* carrier);

    // Forwarded to the current carrier.
    bool Host(const char* sessionName, const char* password);
    unsigned int EnumHosts(const char* address);
    bool GetHostData(int index, std::string& name, std::string& address, unsigned long& players,
                     unsigned long& maxPlayers);
    bool Connect(unsigned int index);
    bool SendTo(Player* player, MessageType type, const char* data, unsigned int size, bool synchronous,
                unsigned long timeout);
    bool SendToAll(MessageType type, const char* data, unsigned int size, bool synchronous,
                   unsigned long timeout);
    bool SendToServer(MessageType type, const char* data, unsigned int size, bool synchronous,
                      unsigned long timeout);
    void TerminateSession();
    void SetMaxPlayers(int count);
    unsigned long TimeSinceLastMessage(Player* player);
    void SetDefaultNick();
    bool ChangeNick(const std::string& nick);
    bool KickPlayer(Player* player, std::string reason);
    const std::string& GetNick();
    unsigned long GetPlayerIP(Player* player);
    void Poll();

    bool SetCarrier(Carrier carrier);
    bool IsCarrierAvailable(Carrier carrier) const;

    void SetClientCallback(Callback callback) { mClientCallback = callback; }
    void SetServerCallback(Callback callback) { mServerCallback = callback; }

    void SetOkToEnum(bool ok) { mOkToEnum = ok; }
    bool OkToEnum() const { return mOkToEnum; }

    void SetPlayerID(int id) { mLocalPlayerId = uint32_t(id); }
    void SetHostID(int id) { mHostId = uint32_t(id); }
    uint32_t GetPlayerID() const { return mLocalPlayerId; }
    uint32_t GetHostID() const { return mHostId; }

    Player* GetLocalPlayer();
    Player* GetHostingPlayer();
    Player* GetPlayer(unsigned long id);
    Player* GetPlayer(const std::string& nick);
    void GetPlayers(std::list<Player*>& out);
    int GetNumPlayers();

    // Used by the carriers.
    void AddPlayer(Player* player);
    void RemovePlayer(Player* player);

    // Used by the carriers to hand an event to the game. Both: the client
    // callback, then the server callback, each only when set.
    void NotifyBoth(Message message, Player* player, const char* data, unsigned int size);
    void NotifyClient(Message message, Player* player, const char* data, unsigned int size);
    void NotifyServer(Message message, Player* player, const char* data, unsigned int size);

private:
    Network() = default;
    ~Network() = default;
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    static void DestroyInstance();

    std::list<Player*> mPlayers;
    bool mOkToEnum = false;
    uint32_t mLocalPlayerId = 0;
    uint32_t mHostId = 0;
    Callback mClientCallback = nullptr;
    Callback mServerCallback = nullptr;
    NetworkImpl* mCurrentCarrier = nullptr;
    NetworkImpl* mLoopBackCarrier = nullptr;
    NetworkImpl* mNetworkCarrier = nullptr;
};

extern Network* gNetwork;

} // namespace VX
