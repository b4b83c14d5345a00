/*
 * Runs the lobby chat as a state machine around one peer connection. Connect builds the peer and
 * hands it callbacks; OnConnected then starts the group list, the game list and the title room
 * join. Think drives the rest: it refreshes the group rooms, joins a pending channel, updates the
 * counts and lastly lets the peer deliver its callbacks, which fill the member sets and write to
 * the chat window if one is set. A channel choice travels from the group listing through
 * sPendingChannel to JoinChannel and ends in OnJoinRoom. Disconnect resets the connection's state
 * for the next attempt.
 */
#include "ui/lobby/GameSpyChat.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "platform/online/PeerChat.h"
#include "ui/lobby/ChatOutput.h"

GameSpyChat gGameSpyChat;

namespace
{

const VX::RenderColor kErrorColour(255, 0, 0, 255);
const VX::RenderColor kInfoColour(255, 150, 0, 255);
const VX::RenderColor kChannelColour(230, 235, 200, 255);
const VX::RenderColor kPrivateColour(0, 210, 255, 255);
const VX::RenderColor kNoticeColour(255, 150, 0, 255);

const char* const kGameName = "tarnwick";
// Indexed by room type, so the order has to follow ERoomType: title 0, group 1, staging 2.
const char* const kRoomNames[] = {"TitleRoom", "GroupRoom", "StagingRoom"};
const char* const kGroupsFile = "data/text/chat/groups.ini";
const size_t kMaxNickLength = 14;
// RFC 2812's shortest nick limit: every server takes nicks this long.
const size_t kShortestNickLimit = 9;
// Each information and error text is at most this long.
const size_t kMaxLineLength = 1023;

// Written by the group listing or SetPendingChannel and used up by Think; -1 means no channel is
// waiting, which keeps it apart from real group ids, as those are positive.
int sPendingChannel = -1;
GameSpyChat::TickSource sTickSource = nullptr;

std::string Text(const char* key)
{
    return LocaleTable::Get().GetText(key, 7);
}

bool EqualsCaseBlind(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which plain char can give for bytes above 127.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsNickSpecial(char c)
{
    return c == '`' || c == '-' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '{' || c == '}';
}

// Tests the ranges directly instead of calling std::isalpha, so the result does not change with
// the C locale.
bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string ProfileValue(const char* key, const char* fallback)
{
    VX::IniFile* ini = gProfile ? gProfile->GetIniFile() : nullptr;
    return ini ? ini->GetValue("Profile", key, fallback) : std::string(fallback);
}

// Opens and closes the file on each call; the value is copied into a string before the close. A
// file that does not open reads as an empty string.
std::string ReadRkValue(const char* key)
{
    VX::IniFile* ini = VX::IniFile::Open("config/rk.ini", false);
    std::string value = ini ? ini->GetValue("Online", key, "") : std::string();
    VX::IniFile::Close(ini);
    return value;
}

// A channel name the server takes as one word of a command line.
bool IsUsableChannel(const std::string& channel)
{
    // An IRC channel name starts with '#', so two characters is the shortest that names anything.
    // Spaces and control characters would break the command line into words, and a comma separates
    // channels in a join. Through the unsigned cast, bytes above 127 pass instead of comparing as
    // negative.
    if (channel.size() < 2 || channel.size() > 50 || channel[0] != '#')
        return false;
    for (char c : channel)
        if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == 7)
            return false;
    return true;
}

// The group rooms of our own chat list; malformed entries are left out.
std::vector<Online::PeerChat::GroupRoom> ReadGroupRooms()
{
    std::vector<Online::PeerChat::GroupRoom> rooms;
    VX::IniFile* ini = VX::IniFile::Open(kGroupsFile, false);
    if (!ini)
        return rooms;
    ini->SetupSectionIteration();
    for (std::string section = ini->NextSection(); !section.empty(); section = ini->NextSection())
    {
        Online::PeerChat::GroupRoom room;
        room.groupId = ini->GetIntValue(section, "Id", 0);
        room.name = ini->GetValue(section, "Name", "");
        room.channel = ini->GetValue(section, "Channel", "");
        // A missing Id reads as 0 and is dropped here. Ids must be positive because
        // OnListGroupRooms takes 0 as the end of a listing and ignores negative ones.
        if (room.groupId <= 0 || room.name.empty() || !IsUsableChannel(room.channel))
            continue;
        rooms.push_back(room);
    }
    VX::IniFile::Close(ini);
    return rooms;
}

} // namespace

// Lower-cases each character so that nicks which IgnoreEqual calls equal also hash equal, as
// unordered_map requires. "Ab" and "aB" both give 97 * 5 + 98 = 583. A change to either functor
// must keep the two in step.
size_t GameSpyChat::IgnoreHash::operator()(const std::string& nick) const
{
    size_t h = 0;
    for (char c : nick)
        h = h * 5 + static_cast<size_t>(std::tolower(static_cast<unsigned char>(c)));
    return h;
}

bool GameSpyChat::IgnoreEqual::operator()(const std::string& a, const std::string& b) const
{
    return EqualsCaseBlind(a, b);
}

GameSpyChat::GameSpyChat() = default;

GameSpyChat::~GameSpyChat() = default;

// Cuts first, then replaces character by character, so the length stays the same after the cut. A
// digit is allowed anywhere but in front: "1st Player" becomes "_st_Player". An underscore is not
// in the allowed set but is replaced by itself.
std::string GameSpyChat::SanitizeNick(const std::string& nick)
{
    std::string result = nick.substr(0, kMaxNickLength);
    if (result.empty())
        return "NoName";
    for (size_t i = 0; i < result.size(); ++i)
    {
        const char c = result[i];
        bool allowed = IsAsciiLetter(c) || IsNickSpecial(c);
        if (i > 0)
            allowed = allowed || (c >= '0' && c <= '9');
        if (!allowed)
            result[i] = '_';
    }
    return result;
}

int GameSpyChat::GetPendingChannel()
{
    return sPendingChannel;
}

void GameSpyChat::SetPendingChannel(int groupId)
{
    sPendingChannel = groupId;
}

void GameSpyChat::SetTickSource(TickSource source)
{
    sTickSource = source;
}

// The cast to 32 bits wraps after about 49.7 days. Callers therefore compare unsigned differences
// such as Now() - mJoinTime, which stay right across the wrap, and never two absolute times.
uint32_t GameSpyChat::Now() const
{
    if (sTickSource)
        return sTickSource();
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// True only means that the attempt has begun; its outcome arrives later in OnConnected. On false
// the reason has been printed and the state is disconnected.
bool GameSpyChat::Connect(const char* nick)
{
    Input_UnAcquire();
    // A second connect while the first is still being made would otherwise
    // leave the earlier connection open behind the new one.
    if (mPeer)
        Disconnect();

    Online::PeerChat::Callbacks callbacks;
    // The lambdas hold a bare this pointer. That works because this object owns the peer through
    // mPeer and can be neither copied nor assigned, so the pointer keeps its meaning.
    callbacks.disconnected = [this](const std::string& reason) { OnDisconnected(reason); };
    callbacks.roomMessage = [this](int room, const std::string& from, const std::string& text, int type) {
        OnRoomMessage(room, from, text, type);
    };
    callbacks.playerMessage = [this](const std::string& from, const std::string& text, int type) {
        OnPlayerMessage(from, text, type);
    };
    callbacks.readyChanged = [this](const std::string& from, bool ready) { OnReadyChanged(from, ready); };
    callbacks.gameStarted = [this](const std::string& host, const std::string& message) {
        OnGameStarted(host, message);
    };
    callbacks.playerJoined = [this](int room, const std::string& who) { OnPlayerJoined(room, who); };
    callbacks.playerLeft = [this](int room, const std::string& who, const std::string& reason) {
        OnPlayerLeft(room, who, reason);
    };
    callbacks.playerChangedNick = [this](int room, const std::string& oldNick, const std::string& newNick) {
        OnPlayerChangedNick(room, oldNick, newNick);
    };
    callbacks.playerFlagsChanged = [this](int room, const std::string& who, int oldFlags, int newFlags) {
        OnPlayerFlagsChanged(room, who, oldFlags, newFlags);
    };

    mPeer = Online::PeerChat::Create(ReadRkValue("ChatServer"), callbacks);
    if (!mPeer)
    {
        PrintError("GameSpyChat: Error creating peer");
        return false;
    }
    if (!mPeer->SetTitle(kGameName, ReadRkValue("SecretKey")))
    {
        Disconnect();
        PrintError("GameSpyChat: Failed to set the title");
        return false;
    }
    mPeer->SetGroupRooms(ReadGroupRooms());

    // OnConnected enables the buttons again, whether or not the connection was made.
    if (mOutput)
        mOutput->EnableChannelButtons(false);
    mState = STATE_CONNECTING;

    // The requested nick stays as it is for the whole attempt and is the base of each retry, while
    // mNickInUse follows what was last sent. A null nick ends up as "NoName".
    mRequestedNick = SanitizeNick(nick ? nick : "");
    mNickInUse = mRequestedNick;

    Input_UnAcquire();
    mPeer->Connect(
        mRequestedNick, [this](const std::string& taken) { OnNickError(taken); },
        [this](bool success) { OnConnected(success); });
    return true;
}

// An attempt still under way does not count as connected: Connect drops it and starts afresh.
void GameSpyChat::ConnectWithProfileName()
{
    if (mState == STATE_CONNECTED)
        return;
    Connect(ProfileValue("Name", "NotFound").c_str());
}

// Can be called in any state, with or without a peer. The output window and the ignore list are
// kept; a hosting wish stored by SetHosting is not, so it has to be set again after a disconnect.
void GameSpyChat::Disconnect()
{
    if (mPeer)
    {
        mPeer->StopListingGames();
        mPeer.reset();
    }
    mState = STATE_DISCONNECTED;
    mRequestedNick.clear();
    mNickInUse.clear();
    mNickRetry = 1;
    mCurrentChannel = 0;
    mGroupListTime = 0;
    mIngame = false;
    mInitialGameListing = false;
    mChannelMembers.clear();
    mHostingPlayers.clear();
    mOtherPlayers.clear();
    mGroups.clear();
    mCollectingGroups.clear();
    mTitleCountsRead = false;
    mServerCount = 0;
    mPlayerCount = 0;
    mPendingHosting = false;
    // The next connection's own listing names the channel to join; one left
    // from this connection (another profile's, perhaps) would be joined first.
    sPendingChannel = -1;
}

void GameSpyChat::DisconnectIfActive()
{
    if (mPeer && mState != STATE_DISCONNECTED)
        Disconnect();
}

bool GameSpyChat::IsConnected() const
{
    return mPeer && mState == STATE_CONNECTED;
}

void GameSpyChat::Think()
{
    if (!mPeer)
        return;

    // Due when more than ten seconds have passed or when OnJoinRoom has set the time to 0 to force
    // it. A list asked for at 5000 is asked for again from 15001 on. Nothing is refreshed during a
    // game.
    if (IsConnected() && !mIngame && (mGroupListTime == 0 || Now() - mGroupListTime > kGroupRefreshMs))
    {
        // Drops what an unfinished listing left behind, so that two listings do not mix. mGroups
        // still holds the last complete list, and that is what the buttons show until the new one
        // ends.
        mCollectingGroups.clear();
        ListGroupRooms();
        mGroupListTime = Now();
        UpdateChannelButtons();
    }

    // Waits for exactly 0, since -1 means a join is already under way. Each listing that contains
    // the profile's channel sets the pending id again, so after a failed join that channel is
    // tried anew.
    if (IsConnected() && mCurrentChannel == 0 && sPendingChannel != -1)
    {
        JoinChannel(sPendingChannel);
        sPendingChannel = -1;
    }

    if (IsConnected() && mPendingHosting && !mPeer->InRoom(ROOM_TITLE))
    {
        mPeer->SetAwayReason("hosting");
        mPendingHosting = false;
    }

    // A host is a player too: 3 hosting and 5 others give 3 servers and 8 players. Until the title
    // room has been read to its end both counts stay 0, so no half-read numbers are shown.
    if (mTitleCountsRead)
    {
        mServerCount = static_cast<int>(mHostingPlayers.size());
        mPlayerCount = static_cast<int>(mHostingPlayers.size() + mOtherPlayers.size());
    }

    // Last: its callbacks may disconnect, which ends the connection.
    mPeer->Think();
}

// Does nothing unless connected, so a mode change made while offline is not remembered.
void GameSpyChat::SetIngameMode(bool ingame)
{
    if (!IsConnected())
        return;
    if (ingame)
    {
        mPeer->SetPlaying(true);
        mPeer->SetQuietMode(true);
        mPeer->StopListingGames();
        mIngame = true;
    }
    else
    {
        mPeer->SetPlaying(false);
        mPeer->SetQuietMode(false);
        StartListingGames();
        if (mOutput)
            mOutput->ClearText();
        // Restarts the quiet time of OnPlayerFlagsChanged, so flag changes in the first five
        // seconds after a game do not fill the freshly cleared window.
        mJoinTime = Now();
        mIngame = false;
    }
}

// Hosting is published as an away reason, and the title room code reads FLAG_AWAY as hosting.
// While not connected the wish is only stored, for Think to apply.
void GameSpyChat::SetHosting(bool hosting)
{
    if (IsConnected())
        mPeer->SetAwayReason(hosting ? "hosting" : "");
    else
        mPendingHosting = hosting;
}

void GameSpyChat::JoinChannel(int groupId)
{
    if (mCurrentChannel == -1)
    {
        PrintError(Text("Already joining a channel"));
        return;
    }
    if (!IsConnected())
    {
        PrintError(Text("Not Connected"));
        return;
    }
    // The old room is left before the new one is asked for, so a join that fails leaves the player
    // in no channel.
    if (mPeer->InRoom(ROOM_GROUP))
    {
        mPeer->LeaveRoom(ROOM_GROUP, Text("Leaving for another room"));
        mCurrentChannel = 0;
    }
    if (mOutput)
    {
        mOutput->EnableChannelButtons(false);
        mOutput->ClearNickList();
        mOutput->ClearText();
    }
    // Set before the request so that a second join is refused until OnJoinRoom puts in the group
    // id or 0. The lambda carries the group id along because the service's answer does not include
    // it.
    mCurrentChannel = -1;
    mPeer->JoinGroupRoom(groupId, [this, groupId](bool success, int room) { OnJoinRoom(success, room, groupId); });
}

// A join under way counts as not being in a channel. A null text is sent as an empty one.
void GameSpyChat::SendChannelMessage(const char* text, int type)
{
    if (IsConnected() && mCurrentChannel != 0 && mCurrentChannel != -1)
        mPeer->SendRoomMessage(ROOM_GROUP, text ? text : "", type);
    else if (IsConnected())
        PrintError(Text("Not in a channel"));
    else
        PrintError(Text("Not connected"));
}

void GameSpyChat::SendPrivateMessage(const char* nick, const char* text, int type)
{
    if (IsConnected() && nick)
        mPeer->SendPlayerMessage(nick, text ? text : "", type);
}

void GameSpyChat::SetIgnore(const std::string& nick, bool ignore)
{
    if (ignore)
        mIgnored[nick] = true;
    else
        mIgnored.erase(nick);
}

bool GameSpyChat::IsIgnored(const std::string& nick) const
{
    // Uses find because operator[] would add an entry for each nick asked about and cannot be used
    // in a const method.
    auto it = mIgnored.find(nick);
    return it != mIgnored.end() && it->second;
}

bool GameSpyChat::IsChannelMember(const std::string& nick) const
{
    return mChannelMembers.count(nick) != 0;
}

void GameSpyChat::GetChannelMembers(std::vector<std::string>& members) const
{
    members.assign(mChannelMembers.begin(), mChannelMembers.end());
}

// Translates the service's bits into this class's own and adds the ignore bit, which is known only
// here. An ignored nick still gives 0 when the service does not know it in the group room.
int GameSpyChat::GetPlayerFlags(const std::string& nick) const
{
    int kitFlags = 0;
    if (!IsConnected() || !mPeer->InRoom(ROOM_GROUP) || !mPeer->GetPlayerFlags(nick, ROOM_GROUP, kitFlags))
        return 0;
    int flags = 0;
    if (kitFlags & Online::PeerChat::FLAG_PLAYING)
        flags |= PLAYERFLAG_PLAYING;
    if (kitFlags & Online::PeerChat::FLAG_HOST)
        flags |= PLAYERFLAG_HOST;
    if (IsIgnored(nick))
        flags |= PLAYERFLAG_IGNORED;
    return flags;
}

bool GameSpyChat::GetServerCounts(int& servers, int& players) const
{
    if (IsConnected() && mPeer->InRoom(ROOM_TITLE))
    {
        servers = mServerCount;
        players = mPlayerCount;
        return true;
    }
    servers = -1;
    players = -1;
    return false;
}

void GameSpyChat::UpdateChannelButtons()
{
    if (mOutput)
        mOutput->ResetChannelButtons();
    // Without a peer this is 0, which matches no entry, as stored group ids are positive.
    const int current = mPeer ? mPeer->GetGroupId() : 0;
    // For the joined channel the own member set is more current than the listing, so waiting is
    // worked out from it: 12 members with 4 playing give 8 waiting, and the button shows 12.
    for (ChatGroup& group : mGroups)
        if (group.groupId == current)
            group.waiting = static_cast<int>(mChannelMembers.size()) - group.playing;
    if (mGroups.empty() || !mOutput)
        return;
    for (const ChatGroup& group : mGroups)
        mOutput->SetChannelButton(group.groupId,
                                  group.name + " ( " + std::to_string(group.playing + group.waiting) + " )");
}

void GameSpyChat::ListGroupRooms()
{
    mPeer->ListGroupRooms([this](bool success, int groupId, const std::string& name, int waiting, int maxWaiting,
                                 int games, int playing) {
        OnListGroupRooms(success, groupId, name, waiting, maxWaiting, games, playing);
    });
}

// The flag is raised before the request so that games already running are taken in silently;
// LISTING_COMPLETE lowers it in OnListingGames.
void GameSpyChat::StartListingGames()
{
    mInitialGameListing = true;
    mPeer->StartListingGames([this](bool success, const std::string& name, const ServerValues* server,
                                    int message) { OnListingGames(success, name, server, message); });
}

void GameSpyChat::PrintError(const std::string& text)
{
    if (mOutput)
        mOutput->AddLine(Text("**ERROR**"), text.substr(0, kMaxLineLength), kErrorColour);
}

void GameSpyChat::PrintInfo(const std::string& text)
{
    if (mOutput)
        mOutput->AddLine("", text.substr(0, kMaxLineLength), kInfoColour);
}

// Refills the window's list from the set, which keeps it in the set's order after a join, a
// departure or a rename.
void GameSpyChat::RebuildNickList()
{
    if (!mOutput)
        return;
    mOutput->ClearNickList();
    for (const std::string& nick : mChannelMembers)
        mOutput->AddNick(nick, kChannelColour);
}

void GameSpyChat::OnConnected(bool success)
{
    if (mOutput)
        mOutput->EnableChannelButtons(true);
    if (!success)
    {
        mState = STATE_DISCONNECTED;
        Disconnect();
        return;
    }
    mState = STATE_CONNECTED;
    mCollectingGroups.clear();
    ListGroupRooms();
    // Stamped here because the list has just been requested; a time of 0 would make the next Think
    // request it again.
    mGroupListTime = Now();
    StartListingGames();
    mPeer->JoinTitleRoom([this](bool ok, int room) { OnJoinRoom(ok, room, 0); });
}

void GameSpyChat::OnNickError(const std::string&)
{
    // The server took the requested nick's length when it called it taken,
    // but tells its own limit only after a nick is accepted: a retry longer
    // than both the request and the shortest limit could be refused forever.
    const std::string suffix = std::to_string(mNickRetry);
    // Short nicks may grow to nine characters, longer ones keep their length. "Al" has a limit of
    // 9 and becomes "Al1"; a nick of 14 on its tenth retry keeps 12 characters and gets "10"
    // appended.
    const size_t limit = std::max(mRequestedNick.size(), kShortestNickLimit);
    // Both sizes are unsigned, so the test keeps the subtraction from wrapping to a huge value.
    const size_t keep = limit > suffix.size() ? limit - suffix.size() : 0;
    mNickInUse = mRequestedNick.substr(0, keep) + suffix;
    ++mNickRetry;
    mPeer->RetryWithNick(mNickInUse);
}

void GameSpyChat::OnJoinRoom(bool success, int roomType, int groupId)
{
    if (mOutput)
        mOutput->EnableChannelButtons(true);
    if (!success)
    {
        // Guards the index into kRoomNames; a type outside 0 to 2 is reported as the group room.
        const int type = roomType >= 0 && roomType <= 2 ? roomType : ROOM_GROUP;
        PrintError(LocaleTable::Format(Text("Could not join %s"), kRoomNames[type]));
        if (mOutput)
            mOutput->SelectChannelButton(-1);
        mCurrentChannel = 0;
        return;
    }
    if (roomType == ROOM_GROUP)
    {
        mCurrentChannel = groupId;
        // Makes the next Think outside a game list the groups at once instead of waiting out the
        // ten seconds.
        mGroupListTime = 0;
        mChannelMembers.clear();
        mPeer->EnumPlayers(ROOM_GROUP, [this](bool ok, int index, const std::string& nick, int flags) {
            OnEnumGroupPlayers(ok, index, nick, flags);
        });
        const int current = mPeer->GetGroupId();
        for (const ChatGroup& group : mGroups)
        {
            if (group.groupId != current)
                continue;
            PrintInfo(LocaleTable::Format(Text("Now talking in %s"), group.name));
            // OnListGroupRooms compares this stored name with each listed room, so the next
            // connection returns to the same channel. If the room is not in mGroups, neither the
            // message nor this entry is written.
            if (gProfile && gProfile->GetIniFile())
                gProfile->GetIniFile()->SetValue("Profile", "LastIRCChannel", group.name);
            break;
        }
        if (mOutput)
            mOutput->SelectChannelButton(groupId);
        mJoinTime = Now();
    }
    else if (roomType == ROOM_TITLE)
    {
        // Holds Think off the counts until the enumeration below has reported its end.
        mTitleCountsRead = false;
        mHostingPlayers.clear();
        mOtherPlayers.clear();
        mServerCount = 0;
        mPlayerCount = 0;
        mPeer->EnumPlayers(ROOM_TITLE, [this](bool ok, int index, const std::string& nick, int flags) {
            OnEnumTitlePlayers(ok, index, nick, flags);
        });
    }
}

void GameSpyChat::OnEnumGroupPlayers(bool success, int index, const std::string& nick, int)
{
    if (!success || index < 0 || nick.empty())
        return;
    mChannelMembers.insert(nick);
    RebuildNickList();
}

void GameSpyChat::OnEnumTitlePlayers(bool success, int index, const std::string& nick, int flags)
{
    if (!success)
        return;
    // A negative index marks the end of the enumeration; from here on Think may publish the
    // counts.
    if (index < 0)
    {
        mTitleCountsRead = true;
        return;
    }
    // A nick put in one set is taken out of the other, because Think adds the two sizes and would
    // count it twice.
    if (flags & Online::PeerChat::FLAG_AWAY)
    {
        mHostingPlayers.insert(nick);
        mOtherPlayers.erase(nick);
    }
    else
    {
        mOtherPlayers.insert(nick);
        mHostingPlayers.erase(nick);
    }
}

void GameSpyChat::OnListGroupRooms(bool success, int groupId, const std::string& name, int waiting,
                                   int maxWaiting, int games, int playing)
{
    if (!success || groupId < 0)
        return;
    // Id 0 ends the listing. Only now does the collected list replace mGroups, so readers never
    // see a partial one, and a failed listing leaves the old one standing.
    if (groupId == 0)
    {
        mGroups = mCollectingGroups;
        mCollectingGroups.clear();
        return;
    }
    // Finds the place that keeps the list in ascending id; an id already present is overwritten,
    // not doubled. Rooms arriving as 5, 2, 9, 2 end up as 2, 5, 9.
    auto it = std::lower_bound(mCollectingGroups.begin(), mCollectingGroups.end(), groupId,
                               [](const ChatGroup& group, int id) { return group.groupId < id; });
    if (it == mCollectingGroups.end() || it->groupId != groupId)
        it = mCollectingGroups.insert(it, ChatGroup());
    it->groupId = groupId;
    it->name = name;
    it->waiting = waiting;
    it->maxWaiting = maxWaiting;
    it->games = games;
    it->playing = playing;
    if (EqualsCaseBlind(name, ProfileValue("LastIRCChannel", "Beginners")))
        sPendingChannel = groupId;
}

void GameSpyChat::OnDisconnected(const std::string& reason)
{
    PrintError(LocaleTable::Format(Text("Disconnected by server : %s"), reason));
    mState = STATE_DISCONNECTED;
    Disconnect();
}

void GameSpyChat::OnRoomMessage(int, const std::string& nick, const std::string& text, int type)
{
    ShowMessage(nick, text, type, kChannelColour);
}

void GameSpyChat::OnPlayerMessage(const std::string& nick, const std::string& text, int type)
{
    ShowMessage(nick, text, type, kPrivateColour);
}

// An action leaves the nick column empty and puts the name in the text: "waves" from Bob shows as
// "*** Bob waves". Notices use their own colour whatever the caller passes, and an unknown type is
// shown as a normal message.
void GameSpyChat::ShowMessage(const std::string& nick, const std::string& text, int type,
                              const VX::RenderColor& colour)
{
    if (IsIgnored(nick) || !mOutput)
        return;
    if (type == MESSAGE_ACTION)
        mOutput->AddLine("", "*** " + nick + " " + text, colour);
    else if (type == MESSAGE_NOTICE)
        mOutput->AddLine(nick, "-" + text + "-", kNoticeColour);
    else
        mOutput->AddLine(nick, text, colour);
}

void GameSpyChat::OnReadyChanged(const std::string&, bool) {}

void GameSpyChat::OnGameStarted(const std::string&, const std::string&) {}

void GameSpyChat::OnPlayerJoined(int roomType, const std::string& nick)
{
    if (roomType == ROOM_GROUP)
    {
        PrintInfo(LocaleTable::Format(Text("%s joined"), nick));
        mChannelMembers.insert(nick);
        RebuildNickList();
    }
    else if (roomType == ROOM_TITLE)
    {
        // A newcomer counts as not hosting until OnPlayerFlagsChanged or the enumeration moves the
        // nick over.
        mOtherPlayers.insert(nick);
    }
}

void GameSpyChat::OnPlayerLeft(int roomType, const std::string& nick, const std::string&)
{
    if (roomType == ROOM_GROUP)
    {
        PrintInfo(LocaleTable::Format(Text("%s parted"), nick));
        mChannelMembers.erase(nick);
        RebuildNickList();
    }
    else if (roomType == ROOM_TITLE)
    {
        mHostingPlayers.erase(nick);
        mOtherPlayers.erase(nick);
    }
}

void GameSpyChat::OnPlayerChangedNick(int roomType, const std::string& oldNick, const std::string& newNick)
{
    if (roomType == ROOM_GROUP)
    {
        PrintInfo(LocaleTable::Format(Text("%s changed nick to %s"), oldNick, newNick));
        if (mChannelMembers.erase(oldNick))
            mChannelMembers.insert(newNick);
        RebuildNickList();
        if (IsIgnored(oldNick))
        {
            // Carries the ignore over to the new nick. Erasing has to come first: in a change from
            // "bob" to "Bob" both are the same key, and erasing afterwards would remove the new
            // entry.
            mIgnored.erase(oldNick);
            mIgnored[newNick] = true;
        }
    }
    else if (roomType == ROOM_TITLE)
    {
        if (mHostingPlayers.erase(oldNick))
            mHostingPlayers.insert(newNick);
        if (mOtherPlayers.erase(oldNick))
            mOtherPlayers.insert(newNick);
    }
}

void GameSpyChat::OnPlayerFlagsChanged(int roomType, const std::string& nick, int oldFlags, int newFlags)
{
    // Splits the change into bits newly set and bits just cleared: from binary 01 to 10, gained is
    // 10 and lost is 01. A bit set in both is in neither.
    const int gained = newFlags & ~oldFlags;
    const int lost = oldFlags & ~newFlags;
    if (roomType == ROOM_GROUP && Now() - mJoinTime > kFlagQuietMs)
    {
        if (gained & Online::PeerChat::FLAG_PLAYING)
            PrintInfo(LocaleTable::Format(Text("%s started playing"), nick));
        if (lost & Online::PeerChat::FLAG_PLAYING)
            PrintInfo(LocaleTable::Format(Text("%s stopped playing"), nick));
        if (gained & Online::PeerChat::FLAG_AWAY)
            PrintInfo(LocaleTable::Format(Text("%s started hosting"), nick));
        if (lost & Online::PeerChat::FLAG_AWAY)
            PrintInfo(LocaleTable::Format(Text("%s stopped hosting"), nick));
    }
    // Runs for each room type and during the quiet time too, since the counts must follow even
    // when nothing is printed. The erase test keeps out nicks that the title room sets do not
    // hold.
    if ((gained & Online::PeerChat::FLAG_AWAY) && mOtherPlayers.erase(nick))
        mHostingPlayers.insert(nick);
    if ((lost & Online::PeerChat::FLAG_AWAY) && mHostingPlayers.erase(nick))
        mOtherPlayers.insert(nick);
}

void GameSpyChat::OnListingGames(bool success, const std::string& name, const ServerValues* server, int message)
{
    if (!success)
    {
        PrintError(Text("ListingGames failed"));
        return;
    }
    if (message == Online::PeerChat::LISTING_ADDED && !mInitialGameListing)
    {
        int players = 0;
        if (server)
        {
            auto it = server->find("numplayers");
            if (it != server->end())
                players = std::atoi(it->second.c_str());
        }
        // The count is shown only from 2 to 8. A missing or non-numeric "numplayers" gives 0 and
        // so falls to the line without a count.
        if (players >= 2 && players <= 8)
            PrintInfo(LocaleTable::Format(Text("New game announced : %s, players : %d "), name, players));
        else
            PrintInfo(LocaleTable::Format(Text("New game announced : %s"), name));
    }
    else if (message == Online::PeerChat::LISTING_COMPLETE)
    {
        mInitialGameListing = false;
    }
}
