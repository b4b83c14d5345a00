/*
 * Runs an IRC session on libircclient for two rooms, a title room and a group room. Think polls
 * the socket; the library then calls OnEvent and OnNumeric, whose handlers update the room state
 * and queue the caller's callbacks with Post, and Think runs that queue last. Joining takes two
 * steps: a request marks the room as joining, and only the server's echo of our own JOIN marks it
 * joined. Member lists are gathered aside and swapped in when the server ends them. SetTitle must
 * come before JoinTitleRoom, and SetGroupRooms before JoinGroupRoom.
 */
#include "platform/online/PeerChat.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/select.h>

#include <libircclient.h>
#include <libirc_rfcnumeric.h>

namespace Online
{

namespace
{

// Servers end a connection whose line is longer than 512 bytes; what the
// server puts in front of a relayed text makes the line longer still.
const size_t kMaxTextLength = 400;
const size_t kMaxNickLength = 30;

// A text on one command line: line breaks would start commands of their own.
std::string OneLine(const std::string& text)
{
    // The limit counts bytes. A zero byte is replaced too, because the line is later passed on by
    // c_str() and would end there.
    std::string line = text.substr(0, kMaxTextLength);
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    return line;
}

bool IsChannelName(const std::string& target)
{
    return !target.empty() && (target[0] == '#' || target[0] == '&');
}

// A nick that is one word of a command line and no channel.
bool IsPlainNick(const std::string& nick)
{
    // A leading colon would make the server take the rest of the line as one last parameter.
    if (nick.empty() || nick.size() > kMaxNickLength || IsChannelName(nick) || nick[0] == ':')
        return false;
    // A space would split the line, a comma would name several targets, and '!' and '@' belong to
    // user masks. The cast keeps bytes above 127 from comparing as negative, so they pass.
    for (char c : nick)
        if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '!' || c == '@')
            return false;
    return true;
}

// NAMES marks operators and voiced members in front of the nick.
std::string WithoutPrefix(const std::string& nick)
{
    // Takes off every leading mark, as a server may send more than one: "@+ann" gives "ann".
    size_t start = 0;
    while (start < nick.size() && std::strchr("@+%~&!", nick[start]))
        ++start;
    return nick.substr(start);
}

bool SplitServer(const std::string& server, std::string& host, unsigned short& port)
{
    // Splits at the last colon; one at the very start or end leaves no host or no port and is
    // refused.
    const size_t colon = server.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= server.size())
        return false;
    host = server.substr(0, colon);
    const std::string digits = server.substr(colon + 1);
    // Five digits at most keep strtol far from overflow. "70000" still passes here and fails the
    // range test below, as does "0".
    if (digits.size() > 5)
        return false;
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    const long value = std::strtol(digits.c_str(), nullptr, 10);
    if (value <= 0 || value > 65535)
        return false;
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ')
            return false;
    port = static_cast<unsigned short>(value);
    return true;
}

std::vector<std::string> Params(const char** params, unsigned int count)
{
    std::vector<std::string> list;
    // A null array gives an empty list and a null entry an empty string, so the handlers need to
    // check only the size.
    for (unsigned int i = 0; params && i < count; ++i)
        list.push_back(params[i] ? params[i] : "");
    return list;
}

// Join refusals name the channel second.
bool IsJoinRefusal(unsigned int code)
{
    switch (code)
    {
    case LIBIRC_RFC_ERR_NOSUCHCHANNEL:
    case LIBIRC_RFC_ERR_TOOMANYCHANNELS:
    case LIBIRC_RFC_ERR_CHANNELISFULL:
    case LIBIRC_RFC_ERR_INVITEONLYCHAN:
    case LIBIRC_RFC_ERR_BANNEDFROMCHAN:
    case LIBIRC_RFC_ERR_BADCHANNELKEY:
    case LIBIRC_RFC_ERR_BADCHANMASK:
    case LIBIRC_RFC_ERR_UNAVAILRESOURCE:
    case 477: // channel needs a registered nick
        return true;
    default:
        return false;
    }
}

} // namespace

std::unique_ptr<PeerChat> PeerChat::Create(const std::string& server, const Callbacks& callbacks)
{
    std::string host;
    unsigned short port = 0;
    if (!SplitServer(server, host, port))
        return nullptr;

    irc_callbacks_t table;
    // Events left null in the table are skipped by the library. Those set share one function,
    // which tells them apart by the event's name; numerics have their own, as their code comes as
    // a number.
    std::memset(&table, 0, sizeof table);
    table.event_connect = &PeerChat::OnEvent;
    table.event_nick = &PeerChat::OnEvent;
    table.event_quit = &PeerChat::OnEvent;
    table.event_join = &PeerChat::OnEvent;
    table.event_part = &PeerChat::OnEvent;
    table.event_kick = &PeerChat::OnEvent;
    table.event_channel = &PeerChat::OnEvent;
    table.event_privmsg = &PeerChat::OnEvent;
    table.event_notice = &PeerChat::OnEvent;
    table.event_channel_notice = &PeerChat::OnEvent;
    table.event_ctcp_action = &PeerChat::OnEvent;
    table.event_unknown = &PeerChat::OnEvent;
    table.event_numeric = &PeerChat::OnNumeric;

    irc_session_t* session = irc_create_session(&table);
    if (!session)
        return nullptr;
    // Origins as plain nicks rather than "nick!user@host".
    irc_option_set(session, LIBIRC_OPTION_STRIPNICKS);
    std::unique_ptr<PeerChat> chat(new PeerChat(session, host, port, callbacks));
    // The static callbacks find the object through this pointer, so it must be set before Connect.
    // Moving the unique_ptr is fine, since the object itself stays where it is.
    irc_set_ctx(session, chat.get());
    return chat;
}

// Takes over the session, which the destructor destroys. mAlive is shared so that a running Think
// can outlive the object.
PeerChat::PeerChat(irc_session_s* session, const std::string& host, unsigned short port, const Callbacks& callbacks)
    : mSession(session), mHost(host), mPort(port), mCallbacks(callbacks), mAlive(std::make_shared<bool>(true))
{
}

// Clearing the shared flag tells a Think further up the stack that the object is gone. Queued
// calls that have not run yet are dropped.
PeerChat::~PeerChat()
{
    *mAlive = false;
    irc_destroy_session(mSession);
}

bool PeerChat::SetTitle(const std::string& gameName, const std::string&)
{
    if (gameName.empty() || gameName.size() > 40)
        return false;
    // The name becomes one word of a JOIN line: a space or control character would break it, and a
    // comma would make two channels of it.
    for (char c : gameName)
        if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == 7)
            return false;
    // Only names the channel; nothing is sent until JoinTitleRoom.
    mTitle.channel = "#" + gameName;
    return true;
}

void PeerChat::SetGroupRooms(const std::vector<GroupRoom>& rooms)
{
    // A joined group room is not affected, since its Room holds its own copy of the channel.
    mGroupRooms = rooms;
}

void PeerChat::Connect(const std::string& nick, const NickErrorCallback& nickError, const ConnectCallback& connected)
{
    // All of this is stored before irc_connect, because a failure there goes straight to
    // ConnectionLost, which posts the stored callback with false. The caller hears of it at the
    // next Think, not from inside Connect.
    mNick = nick;
    mNickError = nickError;
    mConnected = connected;
    mConnecting = true;
    if (irc_connect(mSession, mHost.c_str(), mPort, nullptr, nick.c_str(), "tarnwick", "Tarnwick player") != 0)
        ConnectionLost(irc_strerror(irc_errno(mSession)));
}

void PeerChat::RetryWithNick(const std::string& nick)
{
    // Taken on before the server agrees, so that if this nick is refused too, nickError is told
    // this one. mConnecting is still set from Connect, which lets the attempt go on.
    mNick = nick;
    Send("NICK %s", nick);
}

void PeerChat::Think()
{
    // A lost connection skips the socket but still runs the queue below; otherwise the news of the
    // loss would never reach the caller.
    if (!mLost)
    {
        fd_set in;
        fd_set out;
        FD_ZERO(&in);
        FD_ZERO(&out);
        int maxfd = 0;
        int failed = irc_add_select_descriptors(mSession, &in, &out, &maxfd);
        if (!failed)
        {
            // A zero timeout makes select a poll that returns at once.
            timeval none = {0, 0};
            const int ready = select(maxfd + 1, &in, &out, nullptr, &none);
            // A select broken off by a signal is no failure, but its sets say nothing, so they are
            // not processed; the next Think polls again.
            if (ready < 0 && errno != EINTR)
                failed = 1;
            else if (ready >= 0)
                failed = irc_process_select_descriptors(mSession, &in, &out);
        }
        // An ERROR handled during processing has already set mLost and told the server's own
        // reason, which a plain socket error must not replace.
        if (failed && !mLost)
            ConnectionLost(mErrorText.empty() ? irc_strerror(irc_errno(mSession)) : mErrorText);
    }

    // The callbacks may end this connection: nothing of it is touched once
    // one has.
    std::shared_ptr<bool> alive = mAlive;
    std::vector<std::function<void()>> calls;
    // Taken out of the object first: a callback may post more calls, which then wait for the next
    // Think, or destroy the object, which this local list survives.
    calls.swap(mPosted);
    for (std::function<void()>& call : calls)
    {
        // Asked before each call, since the one before may have ended the object. Queued calls
        // that hold this depend on it.
        if (!*alive)
            return;
        call();
    }
}

void PeerChat::SetAwayReason(const std::string& reason)
{
    // AWAY without a text clears the away state. It goes to the library directly because both
    // forms of Send need an argument.
    if (reason.empty())
        irc_send_raw(mSession, "AWAY");
    else
        Send("AWAY :%s", OneLine(reason));
}

void PeerChat::SetQuietMode(bool quiet)
{
    // Read in HandleMessage as lines arrive, so it silences incoming messages only; joins, leaves
    // and our own sent lines are still told.
    mQuiet = quiet;
}

void PeerChat::SetPlaying(bool) {}

void PeerChat::JoinTitleRoom(const JoinCallback& callback)
{
    // HandleJoin ignores our own JOIN unless this is set, so it is set before the line goes out.
    mTitle.joining = true;
    mTitle.joinCallback = callback;
    Send("JOIN %s", mTitle.channel);
}

void PeerChat::JoinGroupRoom(int groupId, const JoinCallback& callback)
{
    // The search runs to the end, so of two entries with the same id the last one counts.
    const GroupRoom* found = nullptr;
    for (const GroupRoom& room : mGroupRooms)
        if (room.groupId == groupId)
            found = &room;
    // A second join while one is pending would overwrite the callback still waiting for its
    // answer. The refusal is posted, so that it too comes from Think.
    if (!found || mGroup.joining)
    {
        Post([callback] { callback(false, GROUP_ROOM); });
        return;
    }
    // There is one group room at a time, so the old one is left before its state is replaced.
    if (mGroup.joined)
        LeaveRoom(GROUP_ROOM, "");
    // A fresh Room drops the members and half-gathered lists of the old channel, which must not
    // mix with the new one's.
    mGroup = Room();
    mGroup.channel = found->channel;
    mGroup.joining = true;
    mGroup.joinCallback = callback;
    mGroupId = groupId;
    Send("JOIN %s", mGroup.channel);
}

void PeerChat::LeaveRoom(int room, const std::string& reason)
{
    Room* left = GetRoom(room);
    // GetRoom gives null for STAGING_ROOM and unknown numbers, and these are ignored, as is a room
    // that is not joined.
    if (!left || !left->joined)
        return;
    if (reason.empty())
        Send("PART %s", left->channel);
    else
        Send("PART %s :%s", left->channel, OneLine(reason));
    // Done at once, without waiting for the server. When our own PART comes back, HandleLeave
    // finds the room not joined and does nothing.
    ForgetRoom(room);
}

void PeerChat::ForgetRoom(int room)
{
    // Callers pass only a room they have found, so this is not null. The channel name is kept, so
    // the title room can be joined again without another SetTitle.
    Room* left = GetRoom(room);
    const std::string channel = left->channel;
    *left = Room();
    left->channel = channel;
    if (room == GROUP_ROOM)
        mGroupId = 0;
}

bool PeerChat::InRoom(int room) const
{
    const Room* found = GetRoom(room);
    return found && found->joined;
}

int PeerChat::GetGroupId() const
{
    // mGroupId is set when the join is asked for, so the joined flag decides whether it counts
    // yet.
    return mGroup.joined ? mGroupId : 0;
}

void PeerChat::EnumPlayers(int room, const EnumCallback& callback)
{
    Room* found = GetRoom(room);
    if (!found || !found->joined)
    {
        Post([callback] { callback(false, -1, "", 0); });
        return;
    }
    // Waits for the end of the server's list. The first list to end answers every request waiting
    // by then.
    found->enumsWaiting.push_back(callback);
    // The title room's players are read with their away state; a group
    // room's as a list of names.
    if (room == TITLE_ROOM)
        Send("WHO %s", found->channel);
    else
        Send("NAMES %s", found->channel);
}

bool PeerChat::GetPlayerFlags(const std::string& nick, int room, int& flags) const
{
    const Room* found = GetRoom(room);
    if (!found || !found->joined)
        return false;
    // flags is written only on success. It holds the state of the last WHO, or 0 for someone who
    // joined since.
    auto it = found->members.find(Lower(nick));
    if (it == found->members.end())
        return false;
    flags = it->second.flags;
    return true;
}

void PeerChat::ListGroupRooms(const GroupCallback& callback)
{
    mListsWaiting.push_back(callback);
    // Only the first of several overlapping requests sends LIST; the others wait in the same queue
    // and share its result.
    if (mListsWaiting.size() == 1)
    {
        mListCounts.clear();
        std::string channels;
        // One LIST asks for all rooms: "#a" and "#b" go out as "LIST #a,#b".
        for (const GroupRoom& room : mGroupRooms)
            channels += (channels.empty() ? "" : ",") + room.channel;
        // A LIST without names would ask for every channel on the server, so with no rooms the
        // request ends here.
        if (channels.empty())
            HandleListEnd();
        else
            Send("LIST %s", channels);
    }
    // Away is how hosting shows, and the server tells it only when asked.
    if (mTitle.joined)
        Send("WHO %s", mTitle.channel);
    // The group room is read again too. Changes are told by HandleWhoEnd through
    // playerFlagsChanged, not through this callback.
    if (mGroup.joined)
        Send("WHO %s", mGroup.channel);
}

void PeerChat::StartListingGames(const GamesCallback& callback)
{
    mListingGames = true;
    // The flag is looked at when the call runs, so StopListingGames before the next Think silences
    // it.
    Post([this, callback] {
        if (mListingGames)
            callback(true, "", nullptr, LISTING_COMPLETE);
    });
}

void PeerChat::StopListingGames()
{
    mListingGames = false;
}

void PeerChat::SendRoomMessage(int room, const std::string& text, int type)
{
    Room* found = GetRoom(room);
    if (!found || !found->joined)
        return;
    // Cleaned once and used for both, so the line told to the caller is exactly the line sent, cut
    // included.
    const std::string line = OneLine(text);
    bool sent = false;
    // The byte 1 at both ends marks a CTCP action, the "/me" line of IRC clients. A type not known
    // here goes out as a normal message.
    if (type == MESSAGE_ACTION)
        sent = Send("PRIVMSG %s :\001ACTION %s\001", found->channel, line);
    else if (type == MESSAGE_NOTICE)
        sent = Send("NOTICE %s :%s", found->channel, line);
    else
        sent = Send("PRIVMSG %s :%s", found->channel, line);
    // The server sends no line back to its sender: the own line is told
    // from here, once, at the next Think, unless the room was left by then.
    if (sent && mCallbacks.roomMessage)
    {
        // The nick is copied now, so a rename before the next Think does not change who said the
        // line.
        auto callback = mCallbacks.roomMessage;
        const int roomType = room;
        const std::string channel = found->channel;
        const std::string nick = mNick;
        Post([this, callback, roomType, channel, nick, line, type] {
            // The channel is compared as well, because by now the group room may be joined to
            // another one.
            const Room* still = GetRoom(roomType);
            if (still && still->joined && still->channel == channel)
                callback(roomType, nick, line, type);
        });
    }
}

void PeerChat::SendPlayerMessage(const std::string& nick, const std::string& text, int type)
{
    // The nick goes into the line as it is, so one that fails the check sends nothing. Unlike a
    // room message, the line is not told back to the caller.
    if (!IsPlainNick(nick))
        return;
    const std::string line = OneLine(text);
    if (type == MESSAGE_ACTION)
        Send("PRIVMSG %s :\001ACTION %s\001", nick, line);
    else if (type == MESSAGE_NOTICE)
        Send("NOTICE %s :%s", nick, line);
    else
        Send("PRIVMSG %s :%s", nick, line);
}

void PeerChat::OnEvent(irc_session_s* session, const char* event, const char* origin, const char** params,
                       unsigned int count)
{
    // Runs inside Think, while the library processes its input. This is why the handlers only
    // queue callbacks: one that destroyed the session here would pull it from under the library.
    PeerChat* chat = static_cast<PeerChat*>(irc_get_ctx(session));
    if (chat && event)
        chat->HandleEvent(event, origin ? origin : "", Params(params, count));
}

void PeerChat::OnNumeric(irc_session_s* session, unsigned int event, const char*, const char** params,
                         unsigned int count)
{
    PeerChat* chat = static_cast<PeerChat*>(irc_get_ctx(session));
    if (chat)
        chat->HandleNumeric(event, Params(params, count));
}

void PeerChat::HandleEvent(const std::string& event, const std::string& origin,
                           const std::vector<std::string>& params)
{
    // Missing parameters read as empty strings. For a KICK the origin is the operator, and the one
    // removed is the second parameter.
    const std::string first = params.empty() ? std::string() : params[0];
    const std::string second = params.size() > 1 ? params[1] : std::string();
    if (event == "CONNECT")
    {
        // From here on HandleNumeric reads numerics as room replies, no longer as verdicts on the
        // nick.
        mRegistered = true;
        mConnecting = false;
        // The server's form of the nick wins, because our own joins, leaves and renames are
        // recognised by comparing with mNick.
        if (!first.empty())
            mNick = first;
        ConnectCallback connected = mConnected;
        Post([connected] {
            if (connected)
                connected(true);
        });
    }
    else if (event == "NICK")
        HandleNick(origin, first);
    else if (event == "QUIT")
        HandleQuit(origin, first);
    else if (event == "JOIN")
        HandleJoin(origin, first);
    else if (event == "PART")
        HandleLeave(origin, first, second);
    else if (event == "KICK")
        HandleLeave(second, first, params.size() > 2 ? params[2] : std::string());
    else if (event == "PRIVMSG" || event == "CHANNEL")
        HandleMessage(origin, first, second, MESSAGE_NORMAL);
    else if (event == "ACTION")
        HandleMessage(origin, first, second, MESSAGE_ACTION);
    else if (event == "NOTICE")
        HandleMessage(origin, first, second, MESSAGE_NOTICE);
    else if (event == "ERROR")
    {
        // The server's last word before it closes the connection.
        mErrorText = first;
        ConnectionLost(first);
    }
}

void PeerChat::HandleNumeric(unsigned int event, const std::vector<std::string>& params)
{
    // A numeric's first parameter is our own nick, so what it is about starts at the second.
    const std::string channel = params.size() > 1 ? params[1] : std::string();
    if (!mRegistered)
    {
        if (!mConnecting)
            return;
        // A taken nick does not end the attempt: mConnecting stays set and RetryWithNick may offer
        // another.
        if (event == LIBIRC_RFC_ERR_NICKNAMEINUSE)
        {
            NickErrorCallback nickError = mNickError;
            const std::string nick = mNick;
            Post([nickError, nick] {
                if (nickError)
                    nickError(nick);
            });
        }
        else if (event >= 400 && event < 600)
        {
            // Any other refusal of the registration (a nick the server
            // does not accept, a ban) ends the attempt.
            mConnecting = false;
            // Before registration this posts connected(false), and the reason is not used.
            ConnectionLost("");
        }
        return;
    }

    if (IsJoinRefusal(event))
        HandleJoinRefused(channel);
    else if (event == LIBIRC_RFC_RPL_WHOREPLY && params.size() > 6)
    {
        Room* room = FindRoom(channel);
        if (room)
        {
            // A WHO reply has the nick sixth and the state seventh, where G means gone and H here:
            // "G@" gives FLAG_AWAY, "H" gives 0.
            Member member;
            member.nick = params[5];
            member.flags = params[6].find('G') != std::string::npos ? FLAG_AWAY : 0;
            // Gathered aside, so that members stays a whole list until the end of WHO.
            room->whoArriving[Lower(member.nick)] = member;
        }
    }
    else if (event == LIBIRC_RFC_RPL_ENDOFWHO)
        HandleWhoEnd(channel);
    else if (event == LIBIRC_RFC_RPL_NAMREPLY && params.size() > 3)
    {
        // NAMES puts a channel type mark before the channel, so the name is third here.
        Room* room = FindRoom(params[2]);
        if (room)
        {
            const std::string& names = params[3];
            size_t start = 0;
            // For "@ann bob" the first pass takes 0 to 4 and gives "ann"; the second finds no
            // space, takes 5 to 8 and gives "bob"; start is then 9 and the loop ends. Double or
            // trailing spaces give empty pieces, which are skipped.
            while (start < names.size())
            {
                size_t end = names.find(' ', start);
                if (end == std::string::npos)
                    end = names.size();
                const std::string nick = WithoutPrefix(names.substr(start, end - start));
                if (!nick.empty())
                {
                    Member member;
                    member.nick = nick;
                    // NAMES does not tell who is away, so known flags are carried over; without
                    // this each list would clear them.
                    auto known = room->members.find(Lower(nick));
                    if (known != room->members.end())
                        member.flags = known->second.flags;
                    room->namesArriving[Lower(nick)] = member;
                }
                start = end + 1;
            }
        }
    }
    else if (event == LIBIRC_RFC_RPL_ENDOFNAMES)
        HandleNamesEnd(channel);
    else if (event == LIBIRC_RFC_RPL_LIST && params.size() > 2)
        mListCounts[Lower(channel)] = std::atoi(params[2].c_str());
    else if (event == LIBIRC_RFC_RPL_LISTEND)
        HandleListEnd();
}

void PeerChat::HandleMessage(const std::string& origin, const std::string& target, const std::string& text,
                             int type)
{
    // Checked on arrival: a line that comes in during quiet mode is dropped, not kept for later.
    if (mQuiet || origin.empty())
        return;
    // The target, not the event's name, decides between a room line and a private one.
    if (IsChannelName(target))
    {
        Room* room = FindRoom(target);
        if (!room || !room->joined || !mCallbacks.roomMessage)
            return;
        const int roomType = RoomTypeOf(room);
        auto callback = mCallbacks.roomMessage;
        Post([callback, roomType, origin, text, type] { callback(roomType, origin, text, type); });
    }
    else if (mCallbacks.playerMessage)
    {
        auto callback = mCallbacks.playerMessage;
        Post([callback, origin, text, type] { callback(origin, text, type); });
    }
}

void PeerChat::HandleJoin(const std::string& nick, const std::string& channel)
{
    Room* room = FindRoom(channel);
    if (!room)
        return;
    const int roomType = RoomTypeOf(room);
    if (Lower(nick) == Lower(mNick))
    {
        // Our own JOIN counts only as the answer to a request; any other would find no callback to
        // answer.
        if (!room->joining)
            return;
        room->joining = false;
        room->joined = true;
        // The server follows a join with the channel's NAMES, and HandleNamesEnd fills the map
        // from it.
        room->members.clear();
        // Moved out of the room, so that one join is answered once.
        JoinCallback callback = room->joinCallback;
        room->joinCallback = nullptr;
        Post([callback, roomType] {
            if (callback)
                callback(true, roomType);
        });
        return;
    }
    if (!room->joined)
        return;
    // Flags start at 0; the away state is known only after the next WHO.
    Member member;
    member.nick = nick;
    room->members[Lower(nick)] = member;
    auto callback = mCallbacks.playerJoined;
    if (callback)
        Post([callback, roomType, nick] { callback(roomType, nick); });
}

void PeerChat::HandleLeave(const std::string& nick, const std::string& channel, const std::string& reason)
{
    Room* room = FindRoom(channel);
    if (!room || !room->joined)
        return;
    if (Lower(nick) == Lower(mNick))
    {
        // Sent away by an operator: the server has let go of us already.
        ForgetRoom(RoomTypeOf(room));
        return;
    }
    // HandleQuit tries both rooms, so this test keeps playerLeft to the rooms that really held the
    // nick.
    if (room->members.erase(Lower(nick)) == 0)
        return;
    const int roomType = RoomTypeOf(room);
    auto callback = mCallbacks.playerLeft;
    if (callback)
        Post([callback, roomType, nick, reason] { callback(roomType, nick, reason); });
}

void PeerChat::HandleNick(const std::string& oldNick, const std::string& newNick)
{
    if (newNick.empty())
        return;
    if (Lower(oldNick) == Lower(mNick))
        mNick = newNick;
    for (Room* room : {&mTitle, &mGroup})
    {
        if (!room->joined)
            continue;
        auto it = room->members.find(Lower(oldNick));
        if (it == room->members.end())
            continue;
        // Copied before the erase, which would leave the iterator dangling. The entry moves
        // because its key is the lower-case nick, and its flags go with it.
        Member member = it->second;
        room->members.erase(it);
        member.nick = newNick;
        room->members[Lower(newNick)] = member;
        const int roomType = RoomTypeOf(room);
        auto callback = mCallbacks.playerChangedNick;
        if (callback)
            Post([callback, roomType, oldNick, newNick] { callback(roomType, oldNick, newNick); });
    }
}

void PeerChat::HandleQuit(const std::string& nick, const std::string& reason)
{
    // A QUIT names no channel, so each joined room is treated as if the player had left it.
    for (Room* room : {&mTitle, &mGroup})
        if (room->joined)
            HandleLeave(nick, room->channel, reason);
}

void PeerChat::HandleJoinRefused(const std::string& channel)
{
    Room* room = FindRoom(channel);
    // Some of these codes also answer other commands, so one counts only while a join of that room
    // is pending.
    if (!room || !room->joining)
        return;
    const int roomType = RoomTypeOf(room);
    room->joining = false;
    JoinCallback callback = room->joinCallback;
    room->joinCallback = nullptr;
    if (roomType == GROUP_ROOM)
        mGroupId = 0;
    Post([callback, roomType] {
        if (callback)
            callback(false, roomType);
    });
}

void PeerChat::HandleWhoEnd(const std::string& channel)
{
    Room* room = FindRoom(channel);
    if (!room)
        return;
    // Emptied even when the room is no longer joined, so that stale replies cannot mix into a
    // later list.
    MemberMap arrived;
    arrived.swap(room->whoArriving);
    if (!room->joined)
        return;
    const int roomType = RoomTypeOf(room);
    for (const auto& entry : arrived)
    {
        auto known = room->members.find(entry.first);
        // Only members already known and now different are told: someone going away is reported
        // with old flags 0 and new flags 8.
        if (known == room->members.end() || known->second.flags == entry.second.flags)
            continue;
        auto callback = mCallbacks.playerFlagsChanged;
        const std::string nick = entry.second.nick;
        const int oldFlags = known->second.flags;
        const int newFlags = entry.second.flags;
        if (callback)
            Post([callback, roomType, nick, oldFlags, newFlags] { callback(roomType, nick, oldFlags, newFlags); });
    }
    // Replaces the whole map, so nicks missing from the reply are gone. This comes before
    // TellEnumsWaiting, which reads the map.
    room->members = arrived;
    TellEnumsWaiting(*room);
}

void PeerChat::HandleNamesEnd(const std::string& channel)
{
    Room* room = FindRoom(channel);
    if (!room)
        return;
    MemberMap arrived;
    arrived.swap(room->namesArriving);
    if (!room->joined)
        return;
    room->members = arrived;
    // Only a group room is enumerated by its names; the title room waits for
    // its WHO.
    if (RoomTypeOf(room) != GROUP_ROOM)
        return;
    TellEnumsWaiting(*room);
}

void PeerChat::TellEnumsWaiting(Room& room)
{
    // Swapped out first, so each request is answered once.
    std::vector<EnumCallback> waiting;
    waiting.swap(room.enumsWaiting);
    for (const EnumCallback& callback : waiting)
    {
        // The index starts again for each request: two members give 0, 1 and then the closing -1,
        // and an empty room only the -1. Members are copied into the calls, since the map may
        // change before they run.
        int index = 0;
        for (const auto& entry : room.members)
        {
            const Member member = entry.second;
            Post([callback, index, member] { callback(true, index, member.nick, member.flags); });
            ++index;
        }
        Post([callback] { callback(true, -1, "", 0); });
    }
}

void PeerChat::HandleListEnd()
{
    std::vector<GroupCallback> waiting;
    // Emptying the queue is also what lets the next ListGroupRooms send a new LIST.
    waiting.swap(mListsWaiting);
    for (const GroupCallback& callback : waiting)
    {
        // Every configured room is told, in the order given to SetGroupRooms; one the server did
        // not list counts 0 members.
        for (const GroupRoom& room : mGroupRooms)
        {
            auto it = mListCounts.find(Lower(room.channel));
            const int members = it == mListCounts.end() ? 0 : it->second;
            Post([callback, room, members] { callback(true, room.groupId, room.name, members, 0, 0, 0); });
        }
        Post([callback] { callback(true, 0, "", 0, 0, 0, 0); });
    }
    mListCounts.clear();
}

void PeerChat::ConnectionLost(const std::string& reason)
{
    // The first loss wins and later ones are ignored. mLost is never cleared, so one object serves
    // one connection.
    if (mLost)
        return;
    mLost = true;
    // The loss is told once: as a failed connect before registration, as disconnected after it.
    if (!mRegistered)
    {
        mConnecting = false;
        ConnectCallback connected = mConnected;
        Post([connected] {
            if (connected)
                connected(false);
        });
        return;
    }
    auto callback = mCallbacks.disconnected;
    if (callback)
        Post([callback, reason] { callback(reason); });
}

PeerChat::Room* PeerChat::FindRoom(const std::string& channel)
{
    // A room without a channel is passed over, or an empty name from a short reply would match it.
    const std::string key = Lower(channel);
    if (!mTitle.channel.empty() && key == Lower(mTitle.channel))
        return &mTitle;
    if (!mGroup.channel.empty() && key == Lower(mGroup.channel))
        return &mGroup;
    return nullptr;
}

int PeerChat::RoomTypeOf(const Room* room) const
{
    // Anything but the title room counts as the group room, so pass only what FindRoom returned,
    // and not null.
    return room == &mTitle ? TITLE_ROOM : GROUP_ROOM;
}

PeerChat::Room* PeerChat::GetRoom(int room)
{
    return room == TITLE_ROOM ? &mTitle : room == GROUP_ROOM ? &mGroup : nullptr;
}

const PeerChat::Room* PeerChat::GetRoom(int room) const
{
    return room == TITLE_ROOM ? &mTitle : room == GROUP_ROOM ? &mGroup : nullptr;
}

bool PeerChat::Send(const char* format, const std::string& a)
{
    // True means that the library took the line, not that the server accepted the command; a
    // refusal comes back later as a numeric.
    return !mLost && irc_send_raw(mSession, format, a.c_str()) == 0;
}

bool PeerChat::Send(const char* format, const std::string& a, const std::string& b)
{
    return !mLost && irc_send_raw(mSession, format, a.c_str(), b.c_str()) == 0;
}

void PeerChat::Post(std::function<void()> call)
{
    mPosted.push_back(std::move(call));
}

std::string PeerChat::Lower(const std::string& nick)
{
    // Makes "Ann" and "ANN" one key. The cast is needed because tolower is undefined for negative
    // values, which bytes above 127 may be as plain char.
    std::string lower = nick;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace Online
