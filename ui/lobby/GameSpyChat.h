#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderColor.h"
#include "ui/lobby/CaseBlindLess.h"
#include "ui/lobby/ChatGroup.h"

class ChatOutput;
namespace Online
{
class PeerChat;
}

// The online lobby chat: keeps the player in the game's title room, offers the
// service's group rooms as channels, tracks the current channel's members, the
// ignore list and who hosts, and tells the chat window what to show. Every
// callback of the chat service runs inside Think, on the main thread.
class GameSpyChat
{
public:
    enum EState
    {
        STATE_DISCONNECTED = 0,
        STATE_CONNECTING = 1,
        STATE_CONNECTED = 2
    };
    // Message kinds of SendChannelMessage, SendPrivateMessage and the callbacks.
    enum EMessageType
    {
        MESSAGE_NORMAL = 0,
        MESSAGE_ACTION = 1,
        MESSAGE_NOTICE = 2
    };
    // Bits of GetPlayerFlags.
    enum EPlayerFlags
    {
        PLAYERFLAG_PLAYING = 1,
        PLAYERFLAG_HOST = 2,
        PLAYERFLAG_IGNORED = 4
    };
    // The service's room types.
    enum ERoomType
    {
        ROOM_TITLE = 0,
        ROOM_GROUP = 1,
        ROOM_STAGING = 2
    };

    typedef std::set<std::string, CaseBlindLess> NickSet;
    typedef std::map<std::string, std::string> ServerValues;
    // Milliseconds of a steady clock; tests set their own.
    typedef uint32_t (*TickSource)();

    static constexpr uint32_t kGroupRefreshMs = 10000;
    static constexpr uint32_t kFlagQuietMs = 5000;

    GameSpyChat();
    ~GameSpyChat();
    GameSpyChat(const GameSpyChat&) = delete;
    GameSpyChat& operator=(const GameSpyChat&) = delete;

    // At most 14 characters, "NoName" for none; characters a nick may not hold
    // become "_".
    static std::string SanitizeNick(const std::string& nick);

    bool Connect(const char* nick);
    // Connects with the current profile's name unless connected already.
    void ConnectWithProfileName();
    // Forgets everything of the connection but the ignore list.
    void Disconnect();
    void DisconnectIfActive();
    bool IsConnected() const;
    int GetState() const { return mState; }
    void Think();

    void SetIngameMode(bool ingame);
    bool IsIngame() const { return mIngame; }
    void SetHosting(bool hosting);

    void JoinChannel(int groupId);
    void SendChannelMessage(const char* text, int type);
    void SendPrivateMessage(const char* nick, const char* text, int type);

    void SetIgnore(const std::string& nick, bool ignore);
    bool IsIgnored(const std::string& nick) const;

    bool IsChannelMember(const std::string& nick) const;
    // The current channel's members in their case-blind order.
    void GetChannelMembers(std::vector<std::string>& members) const;
    // PLAYERFLAG_* bits; 0 unless connected, inside a group room and the
    // service knows the nick there.
    int GetPlayerFlags(const std::string& nick) const;
    // The hosting players as servers and everyone in the title room as
    // players; -1, -1 and false unless connected and inside the title room.
    bool GetServerCounts(int& servers, int& players) const;

    void UpdateChannelButtons();

    // The nick the service knows this player by ("" while disconnected).
    const std::string& GetNickInUse() const { return mNickInUse; }
    // 0 outside a channel, -1 while a join is under way, else the group id.
    int GetCurrentChannel() const { return mCurrentChannel; }
    // The group rooms in ascending group id.
    const std::vector<ChatGroup>& GetGroups() const { return mGroups; }

    // The chat window installs itself here while it exists (null removes it).
    void SetOutput(ChatOutput* output) { mOutput = output; }
    ChatOutput* GetOutput() const { return mOutput; }

    // The group id the next Think joins; -1 for none.
    static int GetPendingChannel();
    static void SetPendingChannel(int groupId);
    static void SetTickSource(TickSource source);

    // The chat service's callbacks.
    void OnDisconnected(const std::string& reason);
    void OnRoomMessage(int roomType, const std::string& nick, const std::string& text, int type);
    void OnPlayerMessage(const std::string& nick, const std::string& text, int type);
    void OnReadyChanged(const std::string& nick, bool ready);
    void OnGameStarted(const std::string& host, const std::string& message);
    void OnPlayerJoined(int roomType, const std::string& nick);
    void OnPlayerLeft(int roomType, const std::string& nick, const std::string& reason);
    void OnPlayerChangedNick(int roomType, const std::string& oldNick, const std::string& newNick);
    void OnPlayerFlagsChanged(int roomType, const std::string& nick, int oldFlags, int newFlags);
    void OnConnected(bool success);
    void OnNickError(const std::string& nick);
    void OnJoinRoom(bool success, int roomType, int groupId);
    void OnEnumGroupPlayers(bool success, int index, const std::string& nick, int flags);
    void OnEnumTitlePlayers(bool success, int index, const std::string& nick, int flags);
    void OnListGroupRooms(bool success, int groupId, const std::string& name, int waiting, int maxWaiting,
                          int games, int playing);
    void OnListingGames(bool success, const std::string& name, const ServerValues* server, int message);

private:
    struct IgnoreHash
    {
        size_t operator()(const std::string& nick) const;
    };
    struct IgnoreEqual
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    void PrintError(const std::string& text);
    void PrintInfo(const std::string& text);
    void RebuildNickList();
    // A message line: ignored nicks dropped, actions and notices marked.
    void ShowMessage(const std::string& nick, const std::string& text, int type, const VX::RenderColor& colour);
    void ListGroupRooms();
    void StartListingGames();
    uint32_t Now() const;

    std::unique_ptr<Online::PeerChat> mPeer;
    int mState = STATE_DISCONNECTED;
    std::string mRequestedNick;
    std::string mNickInUse;
    int mNickRetry = 1;
    bool mPendingHosting = false;
    uint32_t mGroupListTime = 0;
    int mCurrentChannel = 0;
    bool mIngame = false;
    bool mInitialGameListing = false;
    uint32_t mJoinTime = 0;
    NickSet mChannelMembers;
    std::unordered_map<std::string, bool, IgnoreHash, IgnoreEqual> mIgnored;
    NickSet mHostingPlayers;
    NickSet mOtherPlayers;
    bool mTitleCountsRead = false;
    int mServerCount = 0;
    int mPlayerCount = 0;
    std::vector<ChatGroup> mGroups;
    std::vector<ChatGroup> mCollectingGroups;
    ChatOutput* mOutput = nullptr;
};

// The program's chat, from start to exit.
extern GameSpyChat gGameSpyChat;
