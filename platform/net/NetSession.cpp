/*
 * Runs a multiplayer session over ENet in which one host links to every client and relays the
 * messages between them. A worker thread services ENet under mLock and gathers what happened as a
 * list of events, which Dispatch passes to the handler once the lock is free, so the handler may
 * call back into the session. Host and Connect create the ENet host and start the worker; Close,
 * or the loss of the host's link, tears it down through TearDownLocked. Clients learn of joins,
 * departures and data only from the host's packets. EnumHosts stands apart and searches for
 * sessions through a socket of its own.
 */
#include "platform/net/NetSession.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/net/NetWire.h"

namespace Net
{

namespace
{
const uint16_t kStandardPort = 2302;
// A peer that stops answering is given up after at most this long, so that a
// killed game is noticed within seconds rather than ENet's half minute, while
// a machine that stalls for a few seconds under load keeps its game.
const enet_uint32 kTimeoutMinimumMs = 1000;
const enet_uint32 kTimeoutMaximumMs = 10000;
// Queries beyond this number in one service pass are dropped; EnumHosts repeats its query, so a
// searcher can still be answered in a later pass.
const size_t kMaxPendingQueries = 16;
// A player who closes its session says so in ENet's disconnect; a link that
// times out ends with 0.
const enet_uint32 kQuitCode = 0x54495551u;
// How long leaving waits for the peers to take the last messages.
const uint64_t kGracefulDisconnectMs = 500;
// The host takes this id and joiners count up from it: 0x00010001 for the host, 0x00010002 for the
// first client. Ids are not reused within a session, and 0 stays free to mean no player.
const uint32_t kFirstPlayerId = 0x00010001u;
// Links that never ask to join would hold the host's slots for ever: each is
// dropped after this long, and one address keeps only a few waiting at a time
// (a newcomer pushes out that address's oldest), so a real player always gets
// a slot, even from the address that fills the others. Eight, as a whole
// game may join from one machine at once.
const uint64_t kJoinRequestWaitMs = 5000;
// The longest one service pass reads datagrams under the lock.
const uint64_t kServiceBudgetMs = 4;

// A wait of 0 ms only looks at the socket. enet_socket_wait also returns 0 when nothing arrived,
// so the condition it writes back has to be checked as well.
bool HasPendingDatagram(ENetHost* host)
{
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(host->socket, &condition, 0) == 0 && (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
}
const size_t kWaitingPerAddress = 8;

// 0 means no override. It is atomic because it is shared by the whole process and no session's
// lock covers it.
std::atomic<uint16_t> gPortOverride{0};

// The intercept hook has no user pointer; it only runs inside
// enet_host_service, which we call on one thread at a time per session.
thread_local NetSession* tServicing = nullptr;

// The steady clock keeps deadlines right when the system time is changed.
uint64_t NowMs()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

NetEvent MakeEvent(NetEvent::Type type, uint32_t playerId)
{
    NetEvent event;
    event.type = type;
    event.playerId = playerId;
    return event;
}

NetEvent MakeLeave(uint32_t playerId, NetWire::LeaveReason reason, const std::string& text)
{
    NetEvent event = MakeEvent(NetEvent::DESTROY_PLAYER, playerId);
    event.leaveReason = int(reason);
    event.leaveText = text;
    return event;
}

NetEvent MakeReceive(uint32_t sender, const uint8_t* data, size_t size)
{
    NetEvent event = MakeEvent(NetEvent::RECEIVE, sender);
    if (data && size)
        event.data.assign(data, data + size);
    return event;
}
} // namespace

NetSession::NetSession(const uint8_t applicationId[16], NetHandler handler, void* context)
    : mHandler(handler), mContext(context)
{
    std::memcpy(mApplicationId, applicationId, sizeof mApplicationId);
}

NetSession::~NetSession()
{
    Close();
}

// The override set by code wins, then the environment variable, then the standard port. The
// variable counts only if the whole text is a number from 1 to 65535: "2400" is taken, "2400x" and
// "70000" are ignored.
uint16_t NetSession::DefaultPort()
{
    uint16_t overridden = gPortOverride.load();
    if (overridden)
        return overridden;
    const char* text = std::getenv("TARNWICK_NET_PORT");
    if (text && *text)
    {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        if (end && *end == '\0' && value > 0 && value < 65536)
            return uint16_t(value);
    }
    return kStandardPort;
}

void NetSession::SetDefaultPort(uint16_t port)
{
    gPortOverride.store(port);
}

// ENet is initialised once per process, whichever session asks first. A failure is remembered too,
// so later calls return false without another attempt.
bool NetSession::Startup()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = enet_initialize() == 0; });
    return started;
}

void NetSession::SetLocalName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mLock);
    mLocalName = NetWire::BoundName(name);
    // Outside a session mLocalId is 0, FindPlayer returns null and the name is just kept for the
    // next Host or Connect.
    if (Player* local = FindPlayer(mLocalId))
        local->name = mLocalName;
    if (mHost && !mHosting && mHostPeer && mLocalId)
    {
        // The host uses the new name in the lists it sends to later joiners. The flush sends it
        // now instead of at the worker's next pass.
        SendPacket(mHostPeer, NetWire::EncodeSetName(mLocalName));
        enet_host_flush(mHost);
    }
}

bool NetSession::Host(const std::string& sessionName, const std::string& password, uint32_t maxPlayers,
                      uint16_t port)
{
    if (!Startup())
        return false;
    // The worker takes mLock in each pass, so it has to be joined before the lock is taken here;
    // joining it under the lock could deadlock.
    StopThread();
    Events events;
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mHost)
            return false;
        ENetAddress address;
        address.host = ENET_HOST_ANY;
        address.port = port;
        mHost = enet_host_create(&address, kMaxPeers, 1, 0, 0);
        if (!mHost)
            return false;
        // Only a hosting session installs the hook, so clients do not answer session queries.
        mHost->intercept = &NetSession::Intercept;
        mHosting = true;
        mPasswordSet = !password.empty();
        mSessionName = NetWire::BoundName(sessionName);
        mMaxPlayers = maxPlayers;
        std::random_device random;
        // Fresh random bytes for each hosted session let searchers tell two sessions apart even
        // when their names are equal.
        for (uint8_t& byte : mInstanceId)
            byte = uint8_t(random());
        mNextId = kFirstPlayerId;
        // Both ids must be set before MakeCreate below, which compares the player with them to set
        // the local and host flags.
        mLocalId = mHostId = mNextId++;
        Player local;
        local.id = mLocalId;
        local.name = mLocalName;
        mPlayers.assign(1, local);
        events.push_back(MakeCreate(local));
    }
    // The worker starts after this, so the handler hears of the local player before any event from
    // the network.
    Dispatch(events);
    StartThread();
    return true;
}

void NetSession::SetMaxPlayers(uint32_t maxPlayers)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (mHost && mHosting)
        mMaxPlayers = maxPlayers;
}

// Sends queries and reports each matching answer to the handler on the calling thread, blocking
// for the whole of timeoutMs. An empty address searches the local network by broadcast. It takes
// no lock and touches no session state but the application id. True means that a query went out,
// not that a session was found.
bool NetSession::EnumHosts(const std::string& address, uint16_t port, uint32_t timeoutMs)
{
    if (!Startup())
        return false;
    ENetAddress target;
    target.port = port;
    bool broadcast = address.empty();
    if (broadcast)
        target.host = ENET_HOST_BROADCAST;
    else if (enet_address_set_host(&target, address.c_str()) != 0)
        return false;

    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL)
        return false;
    // The receive loop below reads until nothing is left, which would hang at the end on a
    // blocking socket.
    enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
    if (broadcast)
        enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);

    // Three queries spread over the wait, as datagrams may be lost.
    const int kQueries = 3;
    NetWire::Bytes query = NetWire::EncodeQuery(mApplicationId);
    uint64_t start = NowMs();
    uint64_t deadline = start + timeoutMs;
    uint64_t nextQuery = start;
    int sent = 0;
    bool anySent = false;
    for (uint64_t now = start; now < deadline; now = NowMs())
    {
        if (sent < kQueries && now >= nextQuery)
        {
            ENetBuffer buffer;
            buffer.data = query.data();
            buffer.dataLength = query.size();
            if (enet_socket_send(socket, &target, &buffer, 1) > 0)
                anySent = true;
            ++sent;
            // With timeoutMs 300 the queries go out at about 0, 100 and 200 ms, leaving the last
            // one 100 ms for its answers. The minimum of 1 keeps them apart when timeoutMs is
            // below 3.
            nextQuery = now + std::max<uint32_t>(1, timeoutMs / kQueries);
        }
        // Sleeps until an answer arrives or the next query is due, and after the last query until
        // the deadline.
        uint64_t until = sent < kQueries ? std::min(deadline, nextQuery) : deadline;
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        enet_socket_wait(socket, &condition, enet_uint32(until > now ? until - now : 0));
        // The cap of 64 datagrams per round returns control to the outer loop, so that steady
        // traffic cannot hold off the next query or the deadline.
        for (int received = 0; received < 64; ++received)
        {
            uint8_t bytes[512];
            ENetBuffer buffer;
            buffer.data = bytes;
            buffer.dataLength = sizeof bytes;
            ENetAddress from;
            int length = enet_socket_receive(socket, &from, &buffer, 1);
            if (length <= 0)
                break;
            NetWire::SessionAnswer answer;
            if (!NetWire::DecodeAnswer(bytes, size_t(length), answer) ||
                std::memcmp(answer.applicationId, mApplicationId, sizeof mApplicationId) != 0)
                continue;
            NetEvent event = MakeEvent(NetEvent::ENUM_RESPONSE, 0);
            event.name = answer.name;
            std::memcpy(event.instanceId, answer.instanceId, sizeof event.instanceId);
            event.players = answer.players;
            event.maxPlayers = answer.maxPlayers;
            // The sender's address and port are what Connect needs to join this session, as the
            // host answers from its game socket.
            event.hostAddress = from.host;
            event.hostPort = from.port;
            mHandler(mContext, event);
        }
    }
    enet_socket_destroy(socket);
    return anySent;
}

// Joins in two steps, first the ENet link and then a join request that the host accepts or
// refuses. It services ENet itself on the calling thread and keeps mLock for up to timeoutMs, so
// other calls that need the lock wait. On failure everything is undone and no event is sent.
bool NetSession::Connect(uint32_t hostAddress, uint16_t port, uint32_t timeoutMs)
{
    if (!Startup())
        return false;
    StopThread();
    Events events;
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mHost)
            return false;
        mHost = enet_host_create(nullptr, 1, 1, 0, 0);
        if (!mHost)
            return false;
        ENetAddress address;
        address.host = hostAddress;
        address.port = port;
        mHostPeer = enet_host_connect(mHost, &address, 1, 0);
        bool joined = false;
        if (mHostPeer)
        {
            // The 0 keeps ENet's default for the retry limit; only the two time bounds are
            // changed.
            enet_peer_timeout(mHostPeer, 0, kTimeoutMinimumMs, kTimeoutMaximumMs);
            uint64_t deadline = NowMs() + timeoutMs;
            bool failed = false;
            while (!joined && !failed && NowMs() < deadline)
            {
                ENetEvent event;
                int result = enet_host_service(mHost, &event, 10);
                if (result < 0)
                    break;
                if (result == 0)
                    continue;
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                {
                    // The request can be sent only once the link is up. mLocalName is what the
                    // other players will see.
                    SendPacket(mHostPeer, NetWire::EncodeJoinRequest(mApplicationId, mLocalName));
                    enet_host_flush(mHost);
                }
                else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                    failed = true;
                else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    NetWire::JoinAccept accept;
                    int reason = 0;
                    const uint8_t* data = event.packet->data;
                    size_t size = event.packet->dataLength;
                    if (NetWire::DecodeJoinAccept(data, size, accept))
                    {
                        mLocalId = accept.yourId;
                        mHostId = accept.hostId;
                        mPlayers.clear();
                        for (const NetWire::PlayerEntry& entry : accept.players)
                        {
                            // Skips the null id, our own id, which is added below, and ids already
                            // listed, so each player has one record.
                            if (entry.id == 0 || entry.id == mLocalId || FindPlayer(entry.id))
                                continue;
                            Player player;
                            player.id = entry.id;
                            // The host does not fill in an address for its own record, so the one
                            // this link was made to is used.
                            player.address = entry.id == mHostId ? mHostPeer->address.host : entry.address;
                            player.name = entry.name;
                            mPlayers.push_back(player);
                        }
                        Player local;
                        local.id = mLocalId;
                        local.address = accept.yourAddress;
                        local.name = mLocalName;
                        // Our own record goes last, so the handler hears of the players already
                        // there before it hears of the local one.
                        mPlayers.push_back(local);
                        for (const Player& player : mPlayers)
                            events.push_back(MakeCreate(player));
                        joined = true;
                    }
                    else if (NetWire::DecodeJoinRefuse(data, size, reason))
                        failed = true;
                    enet_packet_destroy(event.packet);
                }
            }
        }
        if (!joined)
        {
            // Drops the link at once without telling the host. The peer belongs to mHost, so this
            // has to come before the host is destroyed.
            if (mHostPeer)
                enet_peer_reset(mHostPeer);
            enet_host_destroy(mHost);
            mHost = nullptr;
            mHostPeer = nullptr;
            mPlayers.clear();
            mLocalId = mHostId = 0;
            return false;
        }
    }
    Dispatch(events);
    StartThread();
    return true;
}

// The host delivers through Relay; a client passes the message to the host, which relays it. On a
// client true therefore means that the message was handed on, not that the target exists. A
// client's message to itself becomes an event without touching the network.
bool NetSession::Send(uint32_t target, const uint8_t* data, size_t size)
{
    Events events;
    bool sent = false;
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (!mHost || !mLocalId)
            return false;
        if (mHosting)
            sent = Relay(mLocalId, target, data, size, events);
        else if (target == mLocalId)
        {
            events.push_back(MakeReceive(mLocalId, data, size));
            sent = true;
        }
        else
        {
            SendPacket(mHostPeer, NetWire::EncodeAddressed(NetWire::OP_SEND, target, data, size));
            sent = true;
        }
        enet_host_flush(mHost);
    }
    Dispatch(events);
    return sent;
}

// Only the host can drop a player, and only one with a link, so it cannot drop itself.
bool NetSession::DestroyPeer(uint32_t playerId, const std::string& why)
{
    Events events;
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (!mHost || !mHosting)
            return false;
        Player* player = FindPlayer(playerId);
        if (!player || !player->peer)
            return false;
        // After what is already queued for it, a kick notice above all.
        enet_peer_disconnect_later(player->peer, 0);
        // Gone from the list before the broadcast, so the notice reaches only those who stay. The
        // ENet disconnect that follows later then finds no player, and the departure is reported
        // once. `player` is invalid from here on.
        mPlayers.erase(mPlayers.begin() + (player - mPlayers.data()));
        BroadcastToClients(NetWire::EncodePlayerDestroyed(playerId, NetWire::LEAVE_DROPPED, why), 0);
        enet_host_flush(mHost);
        events.push_back(MakeLeave(playerId, NetWire::LEAVE_DROPPED, NetWire::BoundName(why)));
    }
    Dispatch(events);
    return true;
}

// The worker is stopped first, because leaving services the ENet host from this thread. Calling it
// again is harmless, as TearDownLocked does nothing without a host.
void NetSession::Close()
{
    StopThread();
    Events events;
    {
        std::lock_guard<std::mutex> lock(mLock);
        TearDownLocked(events, true);
    }
    Dispatch(events);
}

// mLocalId is set only after hosting or joining has succeeded, so a join still under way does not
// count.
bool NetSession::InSession()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mHost && mLocalId;
}

bool NetSession::IsHosting()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mHost && mHosting;
}

uint32_t NetSession::LocalId()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mLocalId;
}

uint32_t NetSession::HostId()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mHostId;
}

uint32_t NetSession::PlayerAddress(uint32_t playerId)
{
    std::lock_guard<std::mutex> lock(mLock);
    Player* player = FindPlayer(playerId);
    return player ? player->address : 0;
}

uint32_t NetSession::PlayerCount()
{
    std::lock_guard<std::mutex> lock(mLock);
    return uint32_t(mPlayers.size());
}

uint32_t NetSession::MaxPlayers()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mMaxPlayers;
}

// ENet calls this for each incoming datagram before reading it. Returning 0 leaves the datagram to
// ENet and 1 marks it as used up. It runs while ServiceLocked holds mLock, so the handler must not
// be called from here.
int NetSession::Intercept(_ENetHost* host, _ENetEvent*)
{
    NetSession* self = tServicing;
    if (!self || !host->receivedData)
        return 0;
    uint8_t applicationId[NetWire::kIdSize];
    if (!NetWire::DecodeQuery(host->receivedData, host->receivedDataLength, applicationId))
        return 0; // ENet's own traffic
    // Answered after the service call, once the handler has said whether we may.
    if (std::memcmp(applicationId, self->mApplicationId, sizeof applicationId) == 0 &&
        self->mPendingQueries.size() < kMaxPendingQueries)
        self->mPendingQueries.push_back(std::make_pair(host->receivedAddress.host, host->receivedAddress.port));
    // Queries for another application or beyond the limit end here as well, unanswered, since ENet
    // could make nothing of them.
    return 1;
}

// Must be called without mLock, which is not recursive: the handler may call Send or other methods
// that take it.
void NetSession::Dispatch(Events& events)
{
    for (const NetEvent& event : events)
        mHandler(mContext, event);
    events.clear();
}

void NetSession::StartThread()
{
    StopThread();
    // Cleared only after the old worker has been joined, which would otherwise miss its signal and
    // run on.
    mStopThread = false;
    mThread = std::thread(&NetSession::ThreadMain, this);
}

void NetSession::StopThread()
{
    mStopThread = true;
    // A handler running on the worker may call Close. A thread cannot join itself, so then only
    // the flag is set and the loop ends when control returns to it.
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id())
        mThread.join();
}

void NetSession::ThreadMain()
{
    while (!mStopThread)
    {
        Events events;
        std::vector<std::pair<uint32_t, uint16_t>> queries;
        {
            std::lock_guard<std::mutex> lock(mLock);
            // The session ended in an earlier pass, for example because a client lost its host.
            if (!mHost)
                break;
            ServiceLocked(events, queries);
        }
        Dispatch(events);
        for (const std::pair<uint32_t, uint16_t>& query : queries)
        {
            NetEvent event = MakeEvent(NetEvent::ENUM_QUERY, 0);
            // The handler decides whether the session shows itself: 0 allows the answer, anything
            // else keeps silent.
            if (mHandler(mContext, event) == 0)
                AnswerQuery(query.first, query.second);
        }
        // The pause leaves mLock free for other threads between passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void NetSession::ServiceLocked(Events& events, std::vector<std::pair<uint32_t, uint16_t>>& queries)
{
    // Lets Intercept find this session. It is cleared at the end, so ENet calls made elsewhere,
    // such as those while leaving, collect no queries.
    tServicing = this;
    ENetEvent event;
    // ENet stops reading at an empty datagram and gives up a call at an
    // oversize one, whoever sent it: the pass goes on while the socket holds
    // datagrams, so that a flood of either cannot hold back the session's own.
    // Bounded in events and time, so that a flood cannot keep the lock from
    // the main thread either.
    const uint64_t until = NowMs() + kServiceBudgetMs;
    for (int handled = 0; mHost && handled < 256;)
    {
        if (enet_host_service(mHost, &event, 0) <= 0)
        {
            // Nothing was reported, but the socket may still hold datagrams behind the one that
            // stopped ENet. Retries do not count towards `handled`, so the time limit is what ends
            // them.
            if (!mHost || !HasPendingDatagram(mHost) || NowMs() >= until)
                break;
            continue;
        }
        ++handled;
        if (event.type == ENET_EVENT_TYPE_CONNECT)
        {
            if (mHosting)
            {
                enet_peer_timeout(event.peer, 0, kTimeoutMinimumMs, kTimeoutMaximumMs);
                TakeWaiting(event.peer);
            }
        }
        else if (event.type == ENET_EVENT_TYPE_RECEIVE)
        {
            if (mHosting)
                HandleHostPacket(event.peer, event.packet->data, event.packet->dataLength, events);
            else
                HandleClientPacket(event.packet->data, event.packet->dataLength, events);
            enet_packet_destroy(event.packet);
        }
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
        {
            if (mHosting)
            {
                ForgetWaiting(event.peer);
                // DestroyPeer's removals and refused joiners also end up here and are ignored, as
                // they have no player record.
                HandleHostDisconnect(event.peer, event.data == kQuitCode, events);
            }
            else
                TearDownLocked(events, false);
        }
    }
    if (mHost && mHosting)
        DropSilentWaiting();
    tServicing = nullptr;
    // Hands the queries to the caller, to be answered once the lock is released, and leaves the
    // member empty for the next pass.
    queries.swap(mPendingQueries);
}

void NetSession::HandleHostPacket(_ENetPeer* peer, const uint8_t* data, size_t size, Events& events)
{
    // A link without a player record has not joined yet, so all it can do is ask to.
    Player* sender = FindPeer(peer);
    if (!sender)
    {
        HandleJoinRequest(peer, data, size, events);
        return;
    }
    // The sender's id comes from the link, not from the packet, so a client's messages always
    // carry the id the host gave it.
    uint32_t senderId = sender->id;
    uint32_t target = 0;
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
    std::string name;
    if (NetWire::DecodeAddressed(data, size, NetWire::OP_SEND, target, payload, payloadSize))
        Relay(senderId, target, payload, payloadSize, events);
    else if (NetWire::DecodeSetName(data, size, name))
        sender->name = name;
}

void NetSession::TakeWaiting(_ENetPeer* peer)
{
    const uint32_t address = peer->address.host;
    size_t fromAddress = 0;
    for (const Waiting& waiting : mWaiting)
        fromAddress += waiting.address == address ? 1 : 0;
    if (fromAddress >= kWaitingPerAddress)
    {
        // New links are appended, so the first match is this address's oldest. With eight waiting,
        // a ninth link pushes out the first.
        for (size_t i = 0; i < mWaiting.size(); ++i)
            if (mWaiting[i].address == address)
            {
                _ENetPeer* oldest = mWaiting[i].peer;
                mWaiting.erase(mWaiting.begin() + long(i));
                // This raises no disconnect event on our side, so the entry has to be removed
                // here.
                enet_peer_disconnect_now(oldest, 0);
                break;
            }
    }
    Waiting waiting;
    waiting.peer = peer;
    waiting.address = address;
    waiting.since = NowMs();
    mWaiting.push_back(waiting);
}

void NetSession::ForgetWaiting(_ENetPeer* peer)
{
    for (size_t i = 0; i < mWaiting.size(); ++i)
        if (mWaiting[i].peer == peer)
        {
            mWaiting.erase(mWaiting.begin() + long(i));
            return;
        }
}

// The list is in order of arrival, so the check can stop at the first entry that is still within
// its time.
void NetSession::DropSilentWaiting()
{
    const uint64_t now = NowMs();
    while (!mWaiting.empty() && now - mWaiting.front().since >= kJoinRequestWaitMs)
    {
        _ENetPeer* silent = mWaiting.front().peer;
        mWaiting.erase(mWaiting.begin());
        enet_peer_disconnect_now(silent, 0);
    }
}

void NetSession::HandleJoinRequest(_ENetPeer* peer, const uint8_t* data, size_t size, Events& events)
{
    // Asked, well formed or not: from here on the answer ends the wait.
    ForgetWaiting(peer);
    uint8_t applicationId[NetWire::kIdSize];
    std::string name;
    int reason = 0;
    if (!NetWire::DecodeJoinRequest(data, size, applicationId, name))
        reason = NetWire::REFUSE_MALFORMED;
    else if (std::memcmp(applicationId, mApplicationId, sizeof applicationId) != 0)
        reason = NetWire::REFUSE_APPLICATION;
    else if (mPasswordSet)
        reason = NetWire::REFUSE_PASSWORD;
    else if (mMaxPlayers > 0 && mPlayers.size() >= mMaxPlayers)
        reason = NetWire::REFUSE_FULL;
    if (reason)
    {
        SendPacket(peer, NetWire::EncodeJoinRefuse(NetWire::RefuseReason(reason)));
        // Disconnects only after the refusal has been delivered, so that the joiner learns the
        // reason.
        enet_peer_disconnect_later(peer, 0);
        return;
    }

    Player joining;
    joining.id = mNextId++;
    joining.address = peer->address.host;
    joining.name = name;
    joining.peer = peer;

    NetWire::JoinAccept accept;
    accept.yourId = joining.id;
    accept.hostId = mHostId;
    accept.yourAddress = joining.address;
    // The list is built before the newcomer is added, so it holds only the others; the newcomer
    // adds itself in Connect.
    for (const Player& player : mPlayers)
    {
        NetWire::PlayerEntry entry;
        entry.id = player.id;
        entry.address = player.address;
        entry.name = player.name;
        accept.players.push_back(entry);
    }
    SendPacket(peer, NetWire::EncodeJoinAccept(accept));

    NetWire::PlayerEntry created;
    created.id = joining.id;
    created.address = joining.address;
    created.name = joining.name;
    BroadcastToClients(NetWire::EncodePlayerCreated(created), 0);
    // Added after the broadcast, so the newcomer gets no notice of its own arrival. Its accept is
    // already queued, so later broadcasts reach it after that.
    mPlayers.push_back(joining);
    events.push_back(MakeCreate(joining));
}

// Each decoder is tried in turn, and a packet that none of them accepts is ignored. In OP_DATA the
// id names the sender, whereas in OP_SEND it names the target.
void NetSession::HandleClientPacket(const uint8_t* data, size_t size, Events& events)
{
    uint32_t id = 0;
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
    NetWire::PlayerEntry entry;
    NetWire::LeaveReason reason = NetWire::LEAVE_QUIT;
    std::string text;
    if (NetWire::DecodeAddressed(data, size, NetWire::OP_DATA, id, payload, payloadSize))
        events.push_back(MakeReceive(id, payload, payloadSize));
    else if (NetWire::DecodePlayerCreated(data, size, entry))
    {
        // A repeated notice must not add a second record or a second create event.
        if (FindPlayer(entry.id))
            return;
        Player player;
        player.id = entry.id;
        player.address = entry.address;
        player.name = entry.name;
        mPlayers.push_back(player);
        events.push_back(MakeCreate(player));
    }
    else if (NetWire::DecodePlayerDestroyed(data, size, id, reason, text))
    {
        Player* player = FindPlayer(id);
        // Our own and the host's records end with the session, not by a notice.
        if (!player || id == mLocalId || id == mHostId)
            return;
        mPlayers.erase(mPlayers.begin() + (player - mPlayers.data()));
        events.push_back(MakeLeave(id, reason, text));
    }
}

void NetSession::HandleHostDisconnect(_ENetPeer* peer, bool quit, Events& events)
{
    Player* player = FindPeer(peer);
    if (!player)
        return;
    // The id is copied because erasing the record invalidates `player`.
    uint32_t id = player->id;
    const NetWire::LeaveReason reason = quit ? NetWire::LEAVE_QUIT : NetWire::LEAVE_TIMED_OUT;
    mPlayers.erase(mPlayers.begin() + (player - mPlayers.data()));
    BroadcastToClients(NetWire::EncodePlayerDestroyed(id, reason, std::string()), 0);
    events.push_back(MakeLeave(id, reason, std::string()));
}

// Runs on the host for its own messages and for those of clients. It is false only when a single
// target is unknown or has no link.
bool NetSession::Relay(uint32_t sender, uint32_t target, const uint8_t* data, size_t size, Events& events)
{
    if (target == kAllPlayers)
    {
        events.push_back(MakeReceive(sender, data, size));
        // A message to all also returns to the client that sent it: `except` is 0, an id no player
        // has.
        BroadcastToClients(NetWire::EncodeAddressed(NetWire::OP_DATA, sender, data, size), 0);
        return true;
    }
    if (target == mHostId)
    {
        events.push_back(MakeReceive(sender, data, size));
        return true;
    }
    Player* player = FindPlayer(target);
    if (!player || !player->peer)
        return false;
    SendPacket(player->peer, NetWire::EncodeAddressed(NetWire::OP_DATA, sender, data, size));
    return true;
}

void NetSession::SendPacket(_ENetPeer* peer, const std::vector<uint8_t>& bytes)
{
    // ENet copies the bytes, so the caller's buffer may go at once. Reliable packets on the single
    // channel arrive in the order they were sent, which the accept and the notices after it depend
    // on.
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // After a successful send ENet owns the packet; if the send fails it is still ours to destroy.
    if (packet && enet_peer_send(peer, 0, packet) != 0)
        enet_packet_destroy(packet);
}

void NetSession::BroadcastToClients(const std::vector<uint8_t>& bytes, uint32_t except)
{
    for (const Player& player : mPlayers)
        if (player.peer && player.id != except)
            SendPacket(player.peer, bytes);
}

// Needs mLock held, and only adds the events, which the caller dispatches after releasing it.
// notifyPeers is false when the link to the host is already lost, as there is nobody left to tell.
void NetSession::TearDownLocked(Events& events, bool notifyPeers)
{
    if (!mHost)
        return;
    if (notifyPeers)
        DisconnectGracefully();
    // The other players leave first, then the local one, and the end of the session comes last.
    // Without a local id the handler was never told of a session, so it hears nothing.
    if (mLocalId)
    {
        for (const Player& player : mPlayers)
            if (player.id != mLocalId)
                events.push_back(MakeEvent(NetEvent::DESTROY_PLAYER, player.id));
        events.push_back(MakeEvent(NetEvent::DESTROY_PLAYER, mLocalId));
        events.push_back(MakeEvent(NetEvent::TERMINATE_SESSION, 0));
    }
    enet_host_destroy(mHost);
    mHost = nullptr;
    mHostPeer = nullptr;
    mHosting = false;
    mPasswordSet = false;
    // The records and the waiting list point to peers that were freed with the ENet host.
    mPlayers.clear();
    mWaiting.clear();
    mPendingQueries.clear();
    mLocalId = mHostId = 0;
}

void NetSession::DisconnectGracefully()
{
    // The disconnect goes out only once everything sent before it has been
    // acknowledged: a peer that receives data and the disconnect in one batch
    // throws the data away, so the last message before leaving would be lost.
    size_t waiting = 0;
    if (mHosting)
    {
        for (const Player& player : mPlayers)
            if (player.peer)
            {
                // Only peers that are connected now are waited for. One that DestroyPeer is
                // already disconnecting has no record left and is not counted.
                waiting += player.peer->state == ENET_PEER_STATE_CONNECTED ? 1 : 0;
                enet_peer_disconnect_later(player.peer, kQuitCode);
            }
    }
    else if (mHostPeer)
    {
        waiting = mHostPeer->state == ENET_PEER_STATE_CONNECTED ? 1 : 0;
        enet_peer_disconnect_later(mHostPeer, kQuitCode);
    }
    enet_host_flush(mHost);
    const uint64_t deadline = NowMs() + kGracefulDisconnectMs;
    ENetEvent event;
    // Ends when each counted peer has confirmed, or after half a second, so that a peer that no
    // longer answers cannot hold up the exit.
    while (waiting > 0 && NowMs() < deadline)
    {
        const int result = enet_host_service(mHost, &event, 5);
        if (result < 0)
            break;
        if (result == 0)
            continue;
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            --waiting;
    }
}

void NetSession::AnswerQuery(uint32_t address, uint16_t port)
{
    // Takes the lock itself, so the caller must not hold it. The handler ran in between and may
    // have closed the session, hence the test below.
    std::lock_guard<std::mutex> lock(mLock);
    if (!mHost || !mHosting)
        return;
    NetWire::SessionAnswer answer;
    std::memcpy(answer.applicationId, mApplicationId, sizeof answer.applicationId);
    std::memcpy(answer.instanceId, mInstanceId, sizeof answer.instanceId);
    answer.players = uint32_t(mPlayers.size());
    answer.maxPlayers = mMaxPlayers;
    answer.name = mSessionName;
    NetWire::Bytes bytes = NetWire::EncodeAnswer(answer);
    ENetAddress to;
    to.host = address;
    to.port = port;
    ENetBuffer buffer;
    buffer.data = bytes.data();
    buffer.dataLength = bytes.size();
    // Sent from the game's own socket, so the searcher sees the port to connect to as the
    // sender's. It is a bare datagram outside ENet's protocol and may be lost.
    enet_socket_send(mHost->socket, &to, &buffer, 1);
}

// Call with mLock held. The pointer leads into mPlayers and is valid only until a player is added
// or removed.
NetSession::Player* NetSession::FindPlayer(uint32_t id)
{
    if (id == 0)
        return nullptr;
    for (Player& player : mPlayers)
        if (player.id == id)
            return &player;
    return nullptr;
}

NetSession::Player* NetSession::FindPeer(_ENetPeer* peer)
{
    for (Player& player : mPlayers)
        if (player.peer && player.peer == peer)
            return &player;
    return nullptr;
}

NetEvent NetSession::MakeCreate(const Player& player) const
{
    NetEvent event = MakeEvent(NetEvent::CREATE_PLAYER, player.id);
    event.name = player.name;
    if (player.id == mLocalId)
        event.playerFlags |= NetEvent::PLAYER_LOCAL;
    if (player.id == mHostId)
        event.playerFlags |= NetEvent::PLAYER_HOST;
    return event;
}

} // namespace Net
