#include "engine/core/LoopBackNetworkImpl.h"

#include <cstring>

#include "engine/core/System.h"

namespace VX
{

namespace
{
const uint32_t kGreen = 0x00FF00FFu;
const uint32_t kRed = 0xFF0000FFu;

// The text a peer sent, never read past the bytes that came with it.
std::string TextOf(const char* data, unsigned int size)
{
    if (!data)
        return std::string();
    return std::string(data, strnlen(data, size));
}
} // namespace

LoopBackNetworkImpl::~LoopBackNetworkImpl()
{
    // The records belong to the transport, which frees what is still listed
    // when it goes; only the inboxes are ours.
    mHostInbox.clear();
    mClientInbox.clear();
}

bool LoopBackNetworkImpl::Initialize()
{
    System::CPrintOpt(RenderColor(kGreen), 0.0f, "Network: Loopback device initiailized");
    ResetSession();
    return true;
}

void LoopBackNetworkImpl::Deinitialize()
{
    ResetSession();
}

void LoopBackNetworkImpl::TerminateSession()
{
    ResetSession();
}

void LoopBackNetworkImpl::ResetSession()
{
    ++mSessionGeneration;
    Network* network = gNetwork;
    // Only a session that stands can be lost: ending one that has ended
    // already (a carrier switch after the host left) must not tell the
    // players that they lost their connection.
    if (network && (mHost || mClient))
        network->NotifyBoth(Network::EV_SESSION_LOST, nullptr, nullptr, 0);

    mHostInbox.clear();
    Network::Player* host = mHost;
    mHost = nullptr;
    if (network)
        network->RemovePlayer(host);
    else
        delete host;

    mClientInbox.clear();
    Network::Player* client = mClient;
    mClient = nullptr;
    if (network)
        network->RemovePlayer(client);
    else
        delete client;
}

Network::Player* LoopBackNetworkImpl::CreateRecord(const char* nick, uint32_t id)
{
    Network::Player* player = new Network::Player();
    player->nick = nick;
    player->id = id;
    player->lastMessageTick = 0xFFFFFFFFu;
    player->lastPingTick = 0xFFFFFFFFu;
    player->valid = true;
    return player;
}

bool LoopBackNetworkImpl::Host(const char*, const char*)
{
    Network* network = gNetwork;
    if (!network)
        return false;
    // A second host record would never be removed again and would shadow the
    // first one in every lookup by id.
    if (mHost)
    {
        System::CPrintOpt(RenderColor(kGreen), 0.0f, "Network: Cannot host while in game, end the current game first");
        return false;
    }
    mHost = CreateRecord("Host", 1);
    Network::Player* host = mHost;
    network->AddPlayer(host);
    network->NotifyBoth(Network::EV_SESSION_JOINED, host, nullptr, 0);
    network->NotifyBoth(Network::EV_PLAYER_JOINED, host, nullptr, 4);
    network->SetPlayerID(1);
    network->SetHostID(1);
    return true;
}

unsigned int LoopBackNetworkImpl::EnumHosts(const char*)
{
    return 0;
}

bool LoopBackNetworkImpl::GetHostData(int, std::string&, std::string&, unsigned long&, unsigned long&)
{
    return false;
}

bool LoopBackNetworkImpl::Connect(unsigned int)
{
    Network* network = gNetwork;
    if (!network)
        return false;
    // Only one client is simulated; a second record would be lost.
    if (mClient)
    {
        System::CPrintOpt(RenderColor(kGreen), 0.0f, "Network: Cannot join while in game, end the current game first");
        return false;
    }
    mClient = CreateRecord("Client", 2);
    Network::Player* client = mClient;
    network->AddPlayer(client);
    network->NotifyBoth(Network::EV_PLAYER_JOINED, client, nullptr, 4);
    return true;
}

Network::Player* LoopBackNetworkImpl::CurrentSender() const
{
    return mClient ? mClient : mHost;
}

void LoopBackNetworkImpl::Append(Inbox& inbox, int type, bool toServer, const char* data, unsigned int size)
{
    Entry entry;
    entry.type = type;
    entry.sender = CurrentSender();
    entry.toServer = toServer;
    if (data && size > 0)
        entry.payload.assign(data, data + size);
    inbox.push_back(std::move(entry));
}

bool LoopBackNetworkImpl::SendTo(Network::Player* player, Network::MessageType type, const char* data,
                                 unsigned int size, bool, unsigned long)
{
    if (type == Network::MT_PING)
        System::CPrintOpt(RenderColor(kRed), 0.0f, "Ping distance : 0 seconds (local game)");
    if (!player)
        return false;
    if (player == mHost)
        Append(mHostInbox, type, false, data, size);
    else if (player == mClient)
        Append(mClientInbox, type, false, data, size);
    else
        return false;
    return true;
}

bool LoopBackNetworkImpl::SendToAll(Network::MessageType type, const char* data, unsigned int size,
                                    bool synchronous, unsigned long timeout)
{
    SendTo(mHost, type, data, size, synchronous, timeout);
    SendTo(mClient, type, data, size, synchronous, timeout);
    return true;
}

bool LoopBackNetworkImpl::SendToServer(Network::MessageType type, const char* data, unsigned int size, bool,
                                       unsigned long)
{
    Append(mHostInbox, type, true, data, size);
    return true;
}

void LoopBackNetworkImpl::SetMaxPlayers(int)
{
}

unsigned long LoopBackNetworkImpl::TimeSinceLastMessage(Network::Player*)
{
    return 0;
}

void LoopBackNetworkImpl::SetDefaultNick()
{
}

bool LoopBackNetworkImpl::ChangeNick(const std::string& nick)
{
    mNick = nick;
    SendToAll(Network::MT_NICK, nick.c_str(), static_cast<unsigned int>(nick.size() + 1), true, 0);
    return true;
}

bool LoopBackNetworkImpl::KickPlayer(Network::Player*, std::string)
{
    return false;
}

const std::string& LoopBackNetworkImpl::GetNick()
{
    return mNick;
}

unsigned long LoopBackNetworkImpl::GetPlayerIP(Network::Player*)
{
    return 0;
}

void LoopBackNetworkImpl::Poll()
{
    if (!DeliverInbox(mHostInbox))
        return;
    DeliverInbox(mClientInbox);
}

bool LoopBackNetworkImpl::DeliverInbox(Inbox& inbox)
{
    // What is sent into this inbox while it is being delivered waits for the
    // next poll.
    Inbox batch;
    batch.swap(inbox);
    const unsigned int generation = mSessionGeneration;
    for (const Entry& entry : batch)
    {
        // A callback ended the session: the rest belongs to it, and its sender
        // records have been freed.
        if (generation != mSessionGeneration)
            return false;
        DeliverEntry(entry);
    }
    return generation == mSessionGeneration;
}

void LoopBackNetworkImpl::DeliverEntry(const Entry& entry)
{
    Network* network = gNetwork;
    if (!network)
        return;
    const unsigned int size = static_cast<unsigned int>(entry.payload.size());
    const char* data = size > 0 ? entry.payload.data() : nullptr;
    Network::Player* sender = entry.sender;
    const unsigned int generation = mSessionGeneration;
    // Client first, then server; a client callback that ends the session
    // leaves the server nothing to hear about (the sender has been freed).
    auto notifyBoth = [&](Network::Message message) {
        network->NotifyClient(message, sender, data, size);
        if (generation == mSessionGeneration)
            network->NotifyServer(message, sender, data, size);
    };

    switch (entry.type)
    {
    case Network::MT_START:
        notifyBoth(Network::EV_START);
        break;
    case Network::MT_SIGNAL1:
        notifyBoth(Network::EV_SIGNAL1);
        break;
    case Network::MT_PAUSE:
        notifyBoth(Network::EV_PAUSE);
        break;
    case Network::MT_NICK:
        if (size >= 2)
        {
            notifyBoth(Network::EV_NICK_CHANGED);
            if (sender && generation == mSessionGeneration)
            {
                std::string newNick = TextOf(data, size);
                System::CPrintOpt(RenderColor(kGreen), 0.0f, "Network: %s changed nick to %s", sender->nick.c_str(),
                                  newNick.c_str());
                sender->nick = newNick;
            }
        }
        break;
    case Network::MT_CHAT:
        if (size >= 2)
        {
            std::string text = TextOf(data, size);
            System::CPrintOpt(RenderColor(kRed), 5.0f, "<%s> %s", sender ? sender->nick.c_str() : "#unknown#",
                              text.c_str());
        }
        break;
    case Network::MT_GAME_DATA:
        if (size >= 1)
        {
            if (entry.toServer)
                network->NotifyServer(Network::EV_GAME_DATA, sender, data, size);
            else
                network->NotifyClient(Network::EV_GAME_DATA, sender, data, size);
        }
        break;
    default:
        // Pings, ping replies and kicks mean nothing inside one machine.
        break;
    }
}

} // namespace VX
