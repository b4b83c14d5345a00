#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct irc_session_s;

namespace Online
{

// The lobby chat's connection to an IRC server: a title room (the channel
// "#" + game name), group rooms (channels named by the caller) and private
// messages. Nothing runs on its own: every callback is made from inside
// Think, on the caller's thread, after the connection's input has been read,
// so a callback may destroy the object.
class PeerChat
{
public:
    enum RoomType
    {
        TITLE_ROOM = 0,
        GROUP_ROOM = 1,
        STAGING_ROOM = 2
    };
    enum MessageType
    {
        MESSAGE_NORMAL = 0,
        MESSAGE_ACTION = 1,
        MESSAGE_NOTICE = 2
    };
    enum PlayerFlags
    {
        FLAG_STAGING = 1,
        FLAG_READY = 2,
        FLAG_PLAYING = 4,
        FLAG_AWAY = 8,
        FLAG_HOST = 16,
        FLAG_OP = 32,
        FLAG_VOICE = 64
    };
    // A listing of games reports these.
    enum ListingMessage
    {
        LISTING_ADDED = 0,
        LISTING_COMPLETE = 4
    };

    struct GroupRoom
    {
        int groupId = 0;
        std::string name;
        std::string channel;
    };

    typedef std::map<std::string, std::string> ServerValues;

    // Callbacks for what other players do; any may be empty.
    struct Callbacks
    {
        std::function<void(const std::string& reason)> disconnected;
        std::function<void(int room, const std::string& nick, const std::string& text, int type)> roomMessage;
        std::function<void(const std::string& nick, const std::string& text, int type)> playerMessage;
        std::function<void(const std::string& nick, bool ready)> readyChanged;
        std::function<void(const std::string& host, const std::string& message)> gameStarted;
        std::function<void(int room, const std::string& nick)> playerJoined;
        std::function<void(int room, const std::string& nick, const std::string& reason)> playerLeft;
        std::function<void(int room, const std::string& oldNick, const std::string& newNick)> playerChangedNick;
        std::function<void(int room, const std::string& nick, int oldFlags, int newFlags)> playerFlagsChanged;
    };

    typedef std::function<void(bool success)> ConnectCallback;
    typedef std::function<void(const std::string& nick)> NickErrorCallback;
    typedef std::function<void(bool success, int room)> JoinCallback;
    // Once per player (index from 0), then once with index -1 and no nick.
    typedef std::function<void(bool success, int index, const std::string& nick, int flags)> EnumCallback;
    // Once per group room, then once with group id 0.
    typedef std::function<void(bool success, int groupId, const std::string& name, int waiting, int maxWaiting,
                               int games, int playing)>
        GroupCallback;
    typedef std::function<void(bool success, const std::string& name, const ServerValues* server, int message)>
        GamesCallback;

    // server is "host:port". Null for an empty or malformed address or when
    // no session can be made.
    static std::unique_ptr<PeerChat> Create(const std::string& server, const Callbacks& callbacks);
    ~PeerChat();
    PeerChat(const PeerChat&) = delete;
    PeerChat& operator=(const PeerChat&) = delete;

    // The game name gives the title room; false for a name that cannot be a
    // channel. The key is kept for services that check it; IRC does not.
    bool SetTitle(const std::string& gameName, const std::string& secretKey);
    // The rooms that ListGroupRooms reports and JoinGroupRoom can join.
    void SetGroupRooms(const std::vector<GroupRoom>& rooms);

    // Starts connecting without waiting; the callbacks come from Think. A
    // nick that is taken calls nickError, which answers with RetryWithNick.
    void Connect(const std::string& nick, const NickErrorCallback& nickError, const ConnectCallback& connected);
    void RetryWithNick(const std::string& nick);
    // Reads and writes what the connection has without blocking, then makes
    // the callbacks.
    void Think();

    // An empty reason comes back from away.
    void SetAwayReason(const std::string& reason);
    void SetQuietMode(bool quiet);
    // Not carried by IRC: the playing flag always reads clear.
    void SetPlaying(bool playing);

    void JoinTitleRoom(const JoinCallback& callback);
    void JoinGroupRoom(int groupId, const JoinCallback& callback);
    void LeaveRoom(int room, const std::string& reason);
    bool InRoom(int room) const;
    // The joined group room's id; 0 outside one.
    int GetGroupId() const;
    void EnumPlayers(int room, const EnumCallback& callback);
    // False when the nick is not known in the room.
    bool GetPlayerFlags(const std::string& nick, int room, int& flags) const;

    // The member counts of the group rooms, then the title room's away
    // flags read again.
    void ListGroupRooms(const GroupCallback& callback);
    // There is no list of games on IRC: a listing completes at once, empty.
    void StartListingGames(const GamesCallback& callback);
    void StopListingGames();

    void SendRoomMessage(int room, const std::string& text, int type);
    void SendPlayerMessage(const std::string& nick, const std::string& text, int type);

    // The nick the server knows this connection by.
    const std::string& GetNick() const { return mNick; }

private:
    struct Member
    {
        std::string nick;
        int flags = 0;
    };
    // Members by lower-case nick.
    typedef std::map<std::string, Member> MemberMap;
    struct Room
    {
        std::string channel;
        bool joined = false;
        bool joining = false;
        JoinCallback joinCallback;
        MemberMap members;
        MemberMap namesArriving;
        MemberMap whoArriving;
        std::vector<EnumCallback> enumsWaiting;
    };

    PeerChat(irc_session_s* session, const std::string& host, unsigned short port, const Callbacks& callbacks);

    static void OnEvent(irc_session_s* session, const char* event, const char* origin, const char** params,
                        unsigned int count);
    static void OnNumeric(irc_session_s* session, unsigned int event, const char* origin, const char** params,
                          unsigned int count);
    void HandleEvent(const std::string& event, const std::string& origin, const std::vector<std::string>& params);
    void HandleNumeric(unsigned int event, const std::vector<std::string>& params);
    void HandleMessage(const std::string& origin, const std::string& target, const std::string& text, int type);
    void HandleJoin(const std::string& nick, const std::string& channel);
    void HandleLeave(const std::string& nick, const std::string& channel, const std::string& reason);
    void HandleNick(const std::string& oldNick, const std::string& newNick);
    void HandleQuit(const std::string& nick, const std::string& reason);
    void HandleJoinRefused(const std::string& channel);
    void HandleWhoEnd(const std::string& channel);
    void HandleNamesEnd(const std::string& channel);
    void HandleListEnd();
    // Tells each enumeration waiting on the room its members, then the end.
    void TellEnumsWaiting(Room& room);
    void ConnectionLost(const std::string& reason);
    // The room's state as outside it, without telling the server.
    void ForgetRoom(int room);

    Room* FindRoom(const std::string& channel);
    int RoomTypeOf(const Room* room) const;
    Room* GetRoom(int room);
    const Room* GetRoom(int room) const;
    bool Send(const char* format, const std::string& a);
    bool Send(const char* format, const std::string& a, const std::string& b);
    void Post(std::function<void()> call);
    static std::string Lower(const std::string& nick);

    irc_session_s* mSession;
    std::string mHost;
    unsigned short mPort;
    Callbacks mCallbacks;
    std::shared_ptr<bool> mAlive;
    std::vector<std::function<void()>> mPosted;

    std::string mNick;
    bool mRegistered = false;
    bool mConnecting = false;
    bool mLost = false;
    std::string mErrorText;
    NickErrorCallback mNickError;
    ConnectCallback mConnected;
    bool mQuiet = false;

    Room mTitle;
    Room mGroup;
    int mGroupId = 0;
    std::vector<GroupRoom> mGroupRooms;

    std::map<std::string, int> mListCounts;
    std::vector<GroupCallback> mListsWaiting;
    bool mListingGames = false;
};

} // namespace Online
