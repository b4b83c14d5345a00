/*
 * Carries the game's messages between machines over a Net::NetSession and keeps gNetwork's player
 * list in step with the session. Outgoing calls wrap their data in a record with a fixed header
 * and hand it to the session. Incoming events reach HandleEvent, which notes new players and found
 * hosts at once and puts what listeners must hear into mQueue and mPayload under mQueueLock. Poll
 * takes that queue and delivers it, so the queued events reach game callbacks from Poll and not
 * from the session's handler. mState decides which calls are allowed: hosting, searching and
 * joining need STATE_NONE, sending needs a running session.
 */
#include "engine/core/DirectPlayNetworkImpl.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>
#include <thread>

#include "engine/core/ReadLimits.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "platform/net/NetSession.h"
#include "platform/os/ByteOrder.h"

namespace VX
{

using OS::ByteOrder;

namespace
{
const uint32_t kGreen = 0x00FF00FFu;
const uint32_t kOrange = 0xFF9600FFu;
const uint32_t kRed = 0xFF0000FFu;
// The nick of a machine that has not named itself.
const char* const kDefaultNick = "x-tarnwick:/provider=enet";

// Names the game to the session layer: every host, query and join carries it.
const uint8_t kApplicationId[16] = {0xEF, 0xB3, 0xFE, 0x3E, 0x34, 0x12, 0x22, 0x22,
                                    'T',  'A',  'R',  'N',  'W',  'I',  'C',  0};

const int kHostAttempts = 5;
// Slept after each failed attempt, the last included, so a Host that fails holds its caller for at
// least 5 seconds.
const unsigned kHostRetryDelayMs = 1000;
const uint32_t kEnumTimeoutMs = 1000;
const uint32_t kConnectTimeoutMs = 5000;
const uint32_t kKeepAliveMs = 1000;
const size_t kMaxNameBytes = 127;
// The longest chat line a peer's is taken to: more than the chat bar lets
// anybody type.
const size_t kMaxChatBytes = 512;
const size_t kQueueReserve = 1000;
const size_t kPayloadReserve = 100000;

void Print(const char* text)
{
    System::CPrintOpt(RenderColor(kGreen), 0.0f, "%s", text);
}

double Now()
{
    return gTimer ? gTimer->GetTime() : 0.0;
}

} // namespace

DirectPlayNetworkImpl& DirectPlayNetworkImpl::Instance()
{
    static DirectPlayNetworkImpl carrier;
    return carrier;
}

DirectPlayNetworkImpl::~DirectPlayNetworkImpl()
{
    delete mSession;
}

// Accepts a record that holds at least the header, states the same header length and has a type
// within range. The payload pointer leads into data, so it is valid just as long as the caller's
// buffer, and it is null for an empty payload.
bool DirectPlayNetworkImpl::ParseRecord(const uint8_t* data, size_t size, RecordHeader& header)
{
    if (!data || size < kHeaderSize)
        return false;
    header.headerLength = ByteOrder::GetLE32(data);
    header.type = ByteOrder::GetLE32(data + 4);
    if (header.headerLength != kHeaderSize || header.type > Network::MT_KICK_NOTICE)
        return false;
    std::memcpy(header.sendTime, data + 8, sizeof header.sendTime);
    header.toServer = data[16] != 0;
    header.payloadSize = size - kHeaderSize;
    header.payload = header.payloadSize ? data + kHeaderSize : nullptr;
    return true;
}

// The header length lies in bytes 0 to 3, the type in 4 to 7, the send time in 8 to 15 and
// toServer in 16, then zeros up to kHeaderSize and the payload. ParseRecord reads the same
// offsets, so the two have to change together.
std::vector<uint8_t> DirectPlayNetworkImpl::BuildRecord(Network::MessageType type, double sendTime, bool toServer,
                                                        const char* data, unsigned int size)
{
    std::vector<uint8_t> record;
    record.reserve(kHeaderSize + size);
    ByteOrder::PutLE32(record, uint32_t(kHeaderSize));
    ByteOrder::PutLE32(record, uint32_t(type));
    ByteOrder::PutLEDouble(record, sendTime);
    record.push_back(toServer ? 1 : 0);
    record.resize(kHeaderSize, 0);
    if (data && size)
        record.insert(record.end(), data, data + size);
    return record;
}

// Takes the text up to its first zero, or all size bytes if there is none, then cuts it to
// maxLength. "abc", a zero and "de" with size 6 give "abc". Peer data may arrive without a zero,
// so the search stays within size.
std::string DirectPlayNetworkImpl::BoundText(const char* data, size_t size, size_t maxLength)
{
    if (!data)
        return std::string();
    const void* zero = std::memchr(data, 0, size);
    size_t length = zero ? size_t(static_cast<const char*>(zero) - data) : size;
    if (length > maxLength)
        length = maxLength;
    return std::string(data, length);
}

// The value wraps about every 49.7 days. Callers subtract two ticks as uint32_t, which stays right
// across the wrap: 0x10 minus 0xFFFFFFF0 is 0x20, or 32 ms.
uint32_t DirectPlayNetworkImpl::TickCount()
{
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

std::string DirectPlayNetworkImpl::AddressText(uint32_t address)
{
    // The bytes are printed in memory order, so the address has to be in network byte order. The
    // longest text, 15 characters and the zero, just fits.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&address);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

// An existing session is torn down first, so a second call starts afresh. The session's handler
// gets this object as its context, so the object must outlive the session.
bool DirectPlayNetworkImpl::Initialize()
{
    if (mSession)
        Deinitialize();
    if (!Net::NetSession::Startup())
    {
        Print("Network: TCP/IP not available");
        return false;
    }
    Print("Network: TCP/IP support found");
    mSession = new Net::NetSession(kApplicationId, &DirectPlayNetworkImpl::Handler, this);
    mQueue.reserve(kQueueReserve);
    mPayload.reserve(kPayloadReserve);
    return true;
}

void DirectPlayNetworkImpl::Deinitialize()
{
    if (!mSession)
        return;
    // Must come while mSession still exists, since it closes the session and delivers what is
    // queued. The default nick it sets is cleared again below.
    if (mState != STATE_NONE)
        TerminateSession();
    delete mSession;
    mSession = nullptr;
    {
        std::lock_guard<std::mutex> lock(mQueueLock);
        mQueue.clear();
        mPayload.clear();
    }
    mFoundHosts.clear();
    mState = STATE_NONE;
    mNick.clear();
}

bool DirectPlayNetworkImpl::Host(const char* sessionName, const char* password)
{
    if (mState != STATE_NONE || !mSession)
    {
        Print("Network: Cannot host while in game, end the current game first");
        return false;
    }
    // Set before hosting begins, so that HandleEvent can answer searches as soon as the session is
    // up.
    if (gNetwork)
        gNetwork->SetOkToEnum(true);
    std::string name = BoundText(sessionName, sessionName ? std::strlen(sessionName) : 0, kMaxNameBytes);
    std::string secret = password ? password : "";

    bool hosted = false;
    for (int attempt = 0; attempt < kHostAttempts && !hosted; ++attempt)
    {
        hosted = mSession->Host(name, secret, 8, Net::NetSession::DefaultPort());
        if (!hosted)
        {
            Print("Network: Could not host game, retrying...");
            std::this_thread::sleep_for(std::chrono::milliseconds(kHostRetryDelayMs));
        }
    }
    if (!hosted)
    {
        Print("Network: Failed to host game!");
        return false;
    }
    // Changed before the notification, because a listener may send from its callback and the send
    // methods refuse in STATE_NONE.
    mState = STATE_HOSTING;
    mFoundHosts.clear();
    System::CPrintOpt(RenderColor(kGreen), 0.0f, "Network: Hosting game '%s'...", name.c_str());
    if (gNetwork)
        gNetwork->NotifyBoth(Network::EV_SESSION_JOINED, gNetwork->GetLocalPlayer(), nullptr, 0);
    return true;
}

// Answers come in through HandleEvent as ENUM_RESPONSE and fill mFoundHosts while the session's
// EnumHosts runs. The position in that list is the number printed here and the index that Connect
// and GetHostData take, until another search or a successful Host or Connect clears it.
unsigned int DirectPlayNetworkImpl::EnumHosts(const char* address)
{
    if (mState != STATE_NONE || !mSession)
    {
        Print("Network: Cannot enum hosts while in game, end the current game first");
        return 0;
    }
    std::string text = BoundText(address, address ? std::strlen(address) : 0, kMaxNameBytes);
    mFoundHosts.clear();
    if (!mSession->EnumHosts(text, Net::NetSession::DefaultPort(), kEnumTimeoutMs))
    {
        System::CPrintOpt(RenderColor(kGreen), 0.0f, "Error enumerating hosts: %8.8X", 0x80004005u);
        return 0;
    }
    for (size_t i = 0; i < mFoundHosts.size(); ++i)
        System::CPrintOpt(RenderColor(kGreen), 0.0f, "%-3d: found a game called %s at %s", int(i),
                          mFoundHosts[i].name.c_str(), AddressText(mFoundHosts[i].address).c_str());
    return unsigned(mFoundHosts.size());
}

bool DirectPlayNetworkImpl::GetHostData(int index, std::string& name, std::string& address, unsigned long& players,
                                        unsigned long& maxPlayers)
{
    if (index < 0 || size_t(index) >= mFoundHosts.size())
        return false;
    const HostRecord& host = mFoundHosts[size_t(index)];
    name = host.name;
    address = AddressText(host.address);
    players = host.players;
    maxPlayers = host.maxPlayers;
    return true;
}

bool DirectPlayNetworkImpl::Connect(unsigned int index)
{
    if (mState != STATE_NONE || !mSession)
    {
        Print("Network: Cannot join while in game, end the current game first");
        return false;
    }
    if (index >= mFoundHosts.size() || mFoundHosts[index].address == 0)
    {
        Print("Network: Invalid index - unable to join game");
        return false;
    }
    // This refers into mFoundHosts, so the list is cleared after the last use of host.
    const HostRecord& host = mFoundHosts[index];
    if (!mSession->Connect(host.address, host.port, kConnectTimeoutMs))
    {
        Print("Network: Connect() failed - unable to join game");
        return false;
    }
    Print("Network: Connected to host");
    mState = STATE_JOINED;
    mFoundHosts.clear();
    if (gNetwork)
        gNetwork->NotifyBoth(Network::EV_SESSION_JOINED, gNetwork->GetLocalPlayer(), nullptr, 0);
    return true;
}

bool DirectPlayNetworkImpl::SendRecord(uint32_t target, Network::MessageType type, const char* data,
                                       unsigned int size, bool toServer)
{
    std::vector<uint8_t> record = BuildRecord(type, Now(), toServer, data, size);
    return mSession->Send(target, record.data(), record.size());
}

// The two unnamed parameters have no effect here. A player id of 0 stands for nobody and is
// refused.
bool DirectPlayNetworkImpl::SendTo(Network::Player* player, Network::MessageType type, const char* data,
                                   unsigned int size, bool, unsigned long)
{
    if (mState == STATE_NONE || !mSession)
    {
        Print("Network: Unable to send data: not connected");
        return false;
    }
    if (!player || player->id == 0)
    {
        Print("Network: Unable to send data: Invalid reciever");
        return false;
    }
    return SendRecord(player->id, type, data, size, false);
}

bool DirectPlayNetworkImpl::SendToAll(Network::MessageType type, const char* data, unsigned int size, bool,
                                      unsigned long)
{
    if (mState == STATE_NONE || !mSession)
    {
        Print("Network: Unable to send data: not connected");
        return false;
    }
    return SendRecord(Net::NetSession::kAllPlayers, type, data, size, false);
}

// Marks the record toServer, by which DeliverMessage on the receiving side picks NotifyServer over
// NotifyClient for game data. The host is looked up on each call, so none is remembered here.
bool DirectPlayNetworkImpl::SendToServer(Network::MessageType type, const char* data, unsigned int size, bool,
                                         unsigned long)
{
    Network::Player* host = gNetwork ? gNetwork->GetHostingPlayer() : nullptr;
    if (mState == STATE_NONE || !mSession || !host || host->id == 0)
    {
        Print("Network: Unable to send data: not connected");
        return false;
    }
    return SendRecord(host->id, type, data, size, true);
}

void DirectPlayNetworkImpl::TerminateSession()
{
    // Hands out what has already arrived before the session is closed; the Poll after Close
    // delivers what closing has queued, before the ids are reset.
    Poll();
    // Closing leaves the session object ready, with its handler, for the next
    // Host or Connect: nothing is made anew after a joined session, so there
    // is no start-up here that could fail. A socket the next session cannot
    // get is reported by that Host or Connect.
    if (mSession && mState != STATE_NONE)
        mSession->Close();
    Poll();
    if (gNetwork)
    {
        gNetwork->SetPlayerID(0);
        gNetwork->SetHostID(0);
    }
    mNick.clear();
    SetDefaultNick();
    mState = STATE_NONE;
}

void DirectPlayNetworkImpl::SetMaxPlayers(int count)
{
    if (mState != STATE_HOSTING || !mSession)
        return;
    if (!mSession->IsHosting())
    {
        System::CPrintOpt(RenderColor(kGreen), 0.0f, "Error setting max players: %8.8X", 0x80004005u);
        return;
    }
    mSession->SetMaxPlayers(count > 0 ? uint32_t(count) : 0u);
}

unsigned long DirectPlayNetworkImpl::TimeSinceLastMessage(Network::Player* player)
{
    if (!player || (gNetwork && player->id == gNetwork->GetPlayerID()))
        return 0;
    return static_cast<unsigned long>(uint32_t(TickCount() - player->lastMessageTick));
}

void DirectPlayNetworkImpl::SetDefaultNick()
{
    // Deliver compares a joiner's nick with this text to tell that it has not named itself yet.
    mNick = kDefaultNick;
    if (mSession)
        mSession->SetLocalName(mNick);
}

// A name in use gets underscores until it is free: "Max" becomes "Max_", then "Max__". The zero
// byte is sent along, so an empty nick makes a payload of 1 byte, which receivers skip. Outside a
// session the name is still kept, and SendToAll prints that there is no connection.
bool DirectPlayNetworkImpl::ChangeNick(const std::string& nick)
{
    std::string chosen = nick;
    while (gNetwork && gNetwork->GetPlayer(chosen))
        chosen += "_";
    mNick = chosen;
    if (mSession)
        mSession->SetLocalName(BoundText(chosen.c_str(), chosen.size(), kMaxNameBytes));
    SendToAll(Network::MT_NICK, chosen.c_str(), unsigned(chosen.size() + 1), true, 0);
    return true;
}

// The pointer must be the one registered under its id. The player is not cut off here: the host
// gets a request, the player a notice and everyone a chat line. A hosting machine drops the peer
// when a later Poll delivers its own request, so the notice and the chat line are sent first.
bool DirectPlayNetworkImpl::KickPlayer(Network::Player* player, std::string reason)
{
    if (!player || !gNetwork || gNetwork->GetPlayer(static_cast<unsigned long>(player->id)) != player)
    {
        Print("Network: Player not found");
        return false;
    }
    if (player->id == gNetwork->GetPlayerID())
    {
        Print("Network: Can't kick yourself");
        return false;
    }
    if (player->id == gNetwork->GetHostID())
    {
        Print("Network: Can't kick host");
        return false;
    }
    uint8_t id[4];
    ByteOrder::SetLE32(id, player->id);
    // Kept here because the request carries just the four id bytes; DeliverMessage looks the
    // reason up when the request comes round.
    if (mState == STATE_HOSTING)
        mKickReasons[player->id] = BoundText(reason.c_str(), reason.size(), kMaxNameBytes);
    SendTo(gNetwork->GetHostingPlayer(), Network::MT_KICK_REQUEST, reinterpret_cast<const char*>(id), 4, true, 0);
    SendTo(player, Network::MT_KICK_NOTICE, reason.c_str(), unsigned(reason.size() + 1), false, 0);
    // A kick without a reason is said without the colon that would lead to one.
    std::string announcement = player->nick + " was kicked by " + mNick + (reason.empty() ? "" : " : " + reason);
    SendToAll(Network::MT_CHAT, announcement.c_str(), unsigned(announcement.size() + 1), false, 0);
    // Keeps SendKeepAlives from pinging a player who is on the way out.
    player->valid = false;
    return true;
}

const std::string& DirectPlayNetworkImpl::GetNick()
{
    return mNick;
}

unsigned long DirectPlayNetworkImpl::GetPlayerIP(Network::Player* player)
{
    if (!player || !mSession)
        return 0;
    return static_cast<unsigned long>(mSession->PlayerAddress(player->id));
}

int DirectPlayNetworkImpl::Handler(void* context, const Net::NetEvent& event)
{
    return static_cast<DirectPlayNetworkImpl*>(context)->HandleEvent(event);
}

// For ENUM_QUERY the result is the answer: 0 when gNetwork allows searches, otherwise 1. The other
// events give 0 as long as gNetwork exists, and without it nothing is handled and the result is 1.
int DirectPlayNetworkImpl::HandleEvent(const Net::NetEvent& event)
{
    if (!gNetwork)
        return 1;
    switch (event.type)
    {
    case Net::NetEvent::CREATE_PLAYER:
    {
        char fallback[16];
        std::snprintf(fallback, sizeof fallback, "%X", event.playerId);
        if (event.playerFlags & Net::NetEvent::PLAYER_LOCAL)
            gNetwork->SetPlayerID(int(event.playerId));
        if (event.playerFlags & Net::NetEvent::PLAYER_HOST)
            gNetwork->SetHostID(int(event.playerId));
        // Added at once and not in Poll, so that a record arriving next already finds its sender;
        // just the announcement waits in the queue.
        Network::Player* player = new Network::Player();
        std::string name = BoundText(event.name.data(), event.name.size(), kMaxNameBytes);
        player->nick = name.empty() ? fallback : name;
        player->id = event.playerId;
        player->lastMessageTick = TickCount();
        // In 32 bits, now minus 0xFFFFFFFF is now + 1, so the last ping seems long past for nearly
        // any clock value and the first keep-alive is not held back.
        player->lastPingTick = 0xFFFFFFFFu;
        player->valid = true;
        gNetwork->AddPlayer(player);
        uint8_t id[4];
        ByteOrder::SetLE32(id, event.playerId);
        Queue(false, EVENT_PLAYER_CREATED, event.playerId, false, id, 4);
        return 0;
    }
    case Net::NetEvent::DESTROY_PLAYER:
        // The player stays listed until Deliver removes it, so messages queued earlier still find
        // their sender. If the event is queued twice, the second is dropped there, since the
        // lookup then fails.
        if (gNetwork->GetPlayer(static_cast<unsigned long>(event.playerId)))
        {
            // The id the event hands on, then why the player went.
            uint8_t id[5];
            ByteOrder::SetLE32(id, event.playerId);
            id[4] = uint8_t(event.leaveReason);
            const std::string text = BoundText(event.leaveText.data(), event.leaveText.size(), kMaxNameBytes);
            Queue(false, EVENT_PLAYER_DESTROYED, event.playerId, false, id, sizeof id,
                  reinterpret_cast<const uint8_t*>(text.data()), text.size());
        }
        return 0;
    case Net::NetEvent::ENUM_QUERY:
        return gNetwork->OkToEnum() ? 0 : 1;
    case Net::NetEvent::ENUM_RESPONSE:
    {
        // A host may answer more than once; instanceId tells it apart from others, and its first
        // answer is kept.
        for (const HostRecord& known : mFoundHosts)
            if (std::memcmp(known.instanceId, event.instanceId, sizeof known.instanceId) == 0)
                return 0;
        HostRecord host;
        std::memcpy(host.instanceId, event.instanceId, sizeof host.instanceId);
        host.name = BoundText(event.name.data(), event.name.size(), kMaxNameBytes);
        host.address = event.hostAddress;
        host.port = event.hostPort;
        host.players = event.players;
        host.maxPlayers = event.maxPlayers;
        mFoundHosts.push_back(host);
        return 0;
    }
    case Net::NetEvent::RECEIVE:
        HandleReceive(event);
        return 0;
    case Net::NetEvent::TERMINATE_SESSION:
        Queue(false, EVENT_SESSION_LOST, 0, false, nullptr, 0);
        return 0;
    }
    return 0;
}

void DirectPlayNetworkImpl::HandleReceive(const Net::NetEvent& event)
{
    Network::Player* sender = gNetwork->GetPlayer(static_cast<unsigned long>(event.playerId));
    // Done before parsing, so even a record that is then dropped shows that the peer is alive.
    if (sender)
        sender->lastMessageTick = TickCount();
    // Malformed records are dropped without a word: a line each would let a
    // peer flood the console.
    RecordHeader header;
    if (!ParseRecord(event.data.data(), event.data.size(), header))
        return;
    if (header.type == Network::MT_PING)
    {
        if (!sender || header.payloadSize > 1)
            return;
        // The sender's time goes first and the payload after it, and DeliverMessage returns this
        // as the pong's body. A ping without payload yields 8 bytes, a keep-alive ping with its 1
        // byte yields 9.
        Queue(true, Network::MT_PING, event.playerId, false, header.sendTime, sizeof header.sendTime, header.payload,
              header.payloadSize);
        return;
    }
    if (header.type == Network::MT_PONG)
    {
        // An 8-byte pong is passed on to be printed. The 9-byte answer to a keep-alive ends here,
        // having already refreshed lastMessageTick above.
        if (!sender || header.payloadSize != 8)
            return;
        Queue(true, Network::MT_PONG, event.playerId, false, header.payload, header.payloadSize);
        return;
    }
    // An unknown sender is queued as id 0, which Deliver turns into a null sender.
    Queue(true, int(header.type), sender ? event.playerId : 0, header.toServer, header.payload, header.payloadSize);
}

// Both parts land back to back in mPayload, and the record keeps an offset instead of a pointer
// because the vector may move as it grows. With 20 bytes present, a ping of 8 + 1 bytes gets
// offset 20 and length 9.
void DirectPlayNetworkImpl::Queue(bool isMessage, int kind, uint32_t senderId, bool toServer, const uint8_t* data,
                                  size_t size, const uint8_t* extra, size_t extraSize)
{
    std::lock_guard<std::mutex> lock(mQueueLock);
    QueueRecord record;
    record.isMessage = isMessage;
    record.payloadOffset = int(mPayload.size());
    record.payloadLength = int(size + extraSize);
    record.kind = kind;
    record.senderId = senderId;
    record.toServer = toServer;
    if (data && size)
        mPayload.insert(mPayload.end(), data, data + size);
    if (extra && extraSize)
        mPayload.insert(mPayload.end(), extra, extra + extraSize);
    mQueue.push_back(record);
}

void DirectPlayNetworkImpl::Poll()
{
    if (!gNetwork)
        return;
    std::vector<QueueRecord> records;
    std::vector<char> payload;
    {
        std::lock_guard<std::mutex> lock(mQueueLock);
        // Swapping under the lock lets the callbacks run without it, so they may cause new events
        // or call Poll again without a deadlock. What is queued meanwhile waits for the next Poll.
        records.swap(mQueue);
        payload.swap(mPayload);
        mQueue.reserve(kQueueReserve);
        mPayload.reserve(kPayloadReserve);
    }
    for (const QueueRecord& record : records)
    {
        if (!gNetwork)
            return; // a callback has taken the transport down
        const char* data = record.payloadLength ? payload.data() + record.payloadOffset : nullptr;
        Deliver(record, data, unsigned(record.payloadLength));
    }
    if (gNetwork)
        SendKeepAlives();
}

// The sender is looked up now, by id, since an earlier record or callback may have removed the
// player after this one was queued.
void DirectPlayNetworkImpl::Deliver(const QueueRecord& record, const char* data, unsigned int size)
{
    Network::Player* sender =
        record.senderId ? gNetwork->GetPlayer(static_cast<unsigned long>(record.senderId)) : nullptr;
    if (record.isMessage)
    {
        DeliverMessage(record, sender, data, size);
        return;
    }
    if (record.kind == EVENT_PLAYER_CREATED)
    {
        if (!sender)
            return; // gone again before we got to it
        // A joiner that has not named itself yet is said by the name it sends.
        if (sender->nick == kDefaultNick)
            mUnnamedJoiners.insert(static_cast<uint32_t>(sender->id));
        else
            System::CPrintOpt(RenderColor(kGreen), 0.0f, "Network: %s joined", sender->nick.c_str());
        // Listeners hear of the joiner now, even when its console line is put off until its first
        // MT_NICK.
        gNetwork->NotifyBoth(Network::EV_PLAYER_JOINED, sender, data, size);
    }
    else if (record.kind == EVENT_PLAYER_DESTROYED)
    {
        if (!sender || size < 5)
            return;
        // Bytes 0 to 3 hold the id, byte 4 the reason, and the text follows: a text of 6 bytes
        // makes size 11. A reason beyond LEFT_DROPPED counts as LEFT_QUIT.
        const int reason = static_cast<uint8_t>(data[4]);
        sender->leaveReason = reason <= Network::LEFT_DROPPED ? reason : Network::LEFT_QUIT;
        sender->leaveText.assign(data + 5, size - 5);
        // Listeners get the player with its leave reason already filled in, but of the data just
        // the 4 id bytes. RemovePlayer comes last because this call and the printed line still
        // need sender.
        gNetwork->NotifyBoth(Network::EV_PLAYER_LEFT, sender, data, 4);
        mUnnamedJoiners.erase(static_cast<uint32_t>(sender->id));
        System::CPrintOpt(RenderColor(kGreen), 10.0f, "Network: %s left", sender->nick.c_str());
        gNetwork->RemovePlayer(sender);
    }
    else if (record.kind == EVENT_SESSION_LOST)
    {
        // State and ids are cleared afterwards, so listeners still see those of the lost session.
        // A callback may take gNetwork away, hence the test below.
        gNetwork->NotifyBoth(Network::EV_SESSION_LOST, nullptr, nullptr, 0);
        mState = STATE_NONE;
        mKickReasons.clear();
        mUnnamedJoiners.clear();
        if (gNetwork)
        {
            gNetwork->SetPlayerID(0);
            gNetwork->SetHostID(0);
        }
        mNick.clear();
    }
}

void DirectPlayNetworkImpl::DeliverMessage(const QueueRecord& record, Network::Player* sender, const char* data,
                                           unsigned int size)
{
    switch (record.kind)
    {
    case Network::MT_START:
    case Network::MT_SIGNAL1:
    case Network::MT_PAUSE:
        // The event is EV_START plus the message type, so the two enumerations have to stay in
        // step for these three.
        gNetwork->NotifyBoth(Network::Message(Network::EV_START + record.kind), sender, data, size);
        break;
    case Network::MT_NICK:
        if (size >= 2)
        {
            // The nick is read only up to its zero inside the record, and cut
            // where every machine cuts names.
            std::string nick = BoundText(data, size, kMaxNameBytes);
            // Sent before sender->nick changes, so a listener can still see the old name beside
            // the new one.
            gNetwork->NotifyBoth(Network::EV_NICK_CHANGED, sender, nick.c_str(), unsigned(nick.size() + 1));
            if (sender && gNetwork)
            {
                if (mUnnamedJoiners.erase(static_cast<uint32_t>(sender->id)) != 0)
                    System::CPrintOpt(RenderColor(kGreen), 0.0f, "Network: %s joined",
                                      ReadLimits::Printable(nick).c_str());
                else
                    System::CPrintOpt(RenderColor(kGreen), 0.0f, "Network: %s changed nick to %s",
                                      ReadLimits::Printable(sender->nick).c_str(), ReadLimits::Printable(nick).c_str());
                sender->nick = nick;
            }
        }
        break;
    case Network::MT_CHAT:
        if (size >= 2)
        {
            // A peer's line is cut where no player's typing reaches and
            // written with its control bytes escaped: a flood of long lines
            // must neither fill every machine's log nor write lines of its own.
            const std::string text = ReadLimits::Printable(BoundText(data, size, kMaxChatBytes), kMaxChatBytes);
            const std::string from = sender ? ReadLimits::Printable(sender->nick) : std::string("#unknown#");
            System::CPrintOpt(RenderColor(kOrange), 7.0f, "<%s> %s", from.c_str(), text.c_str());
        }
        break;
    case Network::MT_GAME_DATA:
        if (size >= 1)
        {
            if (record.toServer)
                gNetwork->NotifyServer(Network::EV_GAME_DATA, sender, data, size);
            else
                gNetwork->NotifyClient(Network::EV_GAME_DATA, sender, data, size);
        }
        break;
    case Network::MT_PING:
        if (sender)
            SendTo(sender, Network::MT_PONG, data, size, false, 0);
        break;
    case Network::MT_PONG:
        // The 8 bytes are this machine's own send time handed back, so the difference is a round
        // trip on one clock, including the wait for Poll. Sent at 12.00 and delivered at 12.05, it
        // prints 0.05.
        if (size == 8)
            System::CPrintOpt(RenderColor(kRed), 0.0f, "%s: Ping reply, distance: %g seconds",
                              sender ? sender->nick.c_str() : "<unknown>", Now() - ByteOrder::GetLEDouble(data));
        break;
    case Network::MT_KICK_REQUEST:
        if (size != 4)
            Print("Network: Invalid kick request recieved");
        else if (mState == STATE_HOSTING && sender && sender->id == gNetwork->GetPlayerID() && mSession)
        {
            const uint32_t id = ByteOrder::GetLE32(data);
            auto kick = mKickReasons.find(id);
            std::string why;
            if (kick != mKickReasons.end())
            {
                why = kick->second;
                // Erased so that a later kick of the same id cannot inherit this reason.
                mKickReasons.erase(kick);
            }
            mSession->DestroyPeer(id, why);
        }
        break;
    case Network::MT_KICK_NOTICE:
        // The host's notice counts; one from another peer is ignored.
        if (sender && sender->id == gNetwork->GetHostID())
        {
            std::string reason = BoundText(data, size, size);
            System::CPrintOpt(RenderColor(kRed), 8.0f, "You were kicked by %s: %s", sender->nick.c_str(),
                              reason.c_str());
            gNetwork->NotifyClient(Network::EV_KICKED, sender, reason.c_str(), unsigned(reason.size() + 1));
        }
        break;
    default:
        break;
    }
}

// A player is pinged when for more than 1000 ms nothing has come from it and no ping has gone to
// it. Last heard at tick 5000, it is pinged at 6001 at the earliest and, if pinged then and still
// silent, again from 7002. Invalid players and this machine's own are left out.
void DirectPlayNetworkImpl::SendKeepAlives()
{
    if (mState == STATE_NONE)
        return;
    std::list<Network::Player*> players;
    gNetwork->GetPlayers(players);
    uint32_t now = TickCount();
    uint32_t localId = gNetwork->GetPlayerID();
    // This one payload byte makes the answer 9 bytes long, which keeps it from being printed as a
    // ping reply.
    const char keepAlive = 1;
    for (Network::Player* player : players)
    {
        if (!player->valid || player->id == localId)
            continue;
        if (uint32_t(now - player->lastMessageTick) > kKeepAliveMs && uint32_t(now - player->lastPingTick) > kKeepAliveMs)
        {
            player->lastPingTick = now;
            SendTo(player, Network::MT_PING, &keepAlive, 1, false, 0);
        }
    }
}

} // namespace VX
