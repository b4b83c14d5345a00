/*
 * Holds the one transport object behind gNetwork and passes its session and message calls to the
 * current carrier, either the loopback one or the registered network one. A network carrier has to
 * be registered before Initialize to take part, and Initialize has to succeed before the member
 * calls, which use the current carrier unchecked. SetCarrier changes the carrier later on. The
 * participant records sit in one locked list that belongs to the transport, while NotifyClient and
 * NotifyServer hand events to whichever callbacks are set.
 */
#include "engine/core/Network.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "engine/core/LoopBackNetworkImpl.h"
#include "engine/core/NetworkImpl.h"
#include "engine/core/System.h"

namespace VX
{

Network* gNetwork = nullptr;

namespace
{
const uint32_t kGreen = 0x00FF00FFu;

// The network carrier's handler walks the list from its own threads, so every
// list walk holds this lock; it lives as long as the process.
std::mutex gPlayerListLock;

// Both carriers are built before start-up and outlive every transport instance.
LoopBackNetworkImpl gLoopBackCarrier;
// Null until RegisterNetworkCarrier is called. The pointer is borrowed and never deleted here, so
// the same carrier can serve again after a Deinitialize and a new Initialize.
NetworkImpl* gRegisteredNetworkCarrier = nullptr;
} // namespace

// The global is cleared before the delete, so code reached from the destructor finds null instead
// of a half-destroyed object. Calling this with no instance does nothing.
void Network::DestroyInstance()
{
    Network* network = gNetwork;
    gNetwork = nullptr;
    delete network;
}

bool Network::Initialize()
{
    System::CPrintOpt(RenderColor(kGreen), 0.0f, "Network::Initialize()");
    // A second call starts over: the old session, its records and its instance go before new ones
    // are made.
    if (gNetwork)
        Deinitialize();

    gNetwork = new Network();

    gLoopBackCarrier.Initialize();
    gNetwork->mLoopBackCarrier = &gLoopBackCarrier;

    NetworkImpl* networkCarrier = gRegisteredNetworkCarrier;
    // A network carrier that fails to start is treated as absent, and the game goes on with
    // loopback alone.
    if (networkCarrier && !networkCarrier->Initialize())
        networkCarrier = nullptr;
    gNetwork->mNetworkCarrier = networkCarrier;

    if (!gNetwork->mLoopBackCarrier && !gNetwork->mNetworkCarrier)
    {
        System::CPrintOpt(RenderColor(kGreen), 0.0f,
                          "Network: PANIC! No network support found (not even loopback!!!?!)");
        DestroyInstance();
        return false;
    }

    // The network carrier is preferred whenever it started. The choice has to be made before the
    // nick is set, since the nick is kept by the carrier.
    gNetwork->mCurrentCarrier = gNetwork->mNetworkCarrier ? gNetwork->mNetworkCarrier : gNetwork->mLoopBackCarrier;
    gNetwork->mCurrentCarrier->SetDefaultNick();
    return true;
}

void Network::Deinitialize()
{
    if (!gNetwork)
        return;
    if (gNetwork->mNetworkCarrier)
        gNetwork->mNetworkCarrier->Deinitialize();
    if (gNetwork->mLoopBackCarrier)
        gNetwork->mLoopBackCarrier->Deinitialize();

    // The transport owns the records; the carriers have let go of theirs by now,
    // so whatever is still listed would otherwise be lost.
    std::list<Player*> remaining;
    {
        // Swapping the records into a local list keeps the lock short: the deletes below run
        // without it, and carrier threads see an empty list rather than dying records.
        std::lock_guard<std::mutex> lock(gPlayerListLock);
        remaining.swap(gNetwork->mPlayers);
    }
    for (Player* player : remaining)
        delete player;
    DestroyInstance();
}

// Tries USER, then LOGNAME, counting an empty value as unset. The first letter is raised, so
// "anna" gives "Anna"; defaultName comes back unchanged.
std::string Network::GetUserLoginName(std::string defaultName)
{
    const char* name = std::getenv("USER");
    if (!name || !*name)
        name = std::getenv("LOGNAME");
    if (!name || !*name)
        return defaultName;
    // Login names are short; a longer value is not one.
    std::string login(name);
    // A name of 127 characters still passes, one of 128 gives the default.
    if (login.size() > 127)
        return defaultName;
    // The index is valid because empty names were turned away above. The cast matters because
    // toupper is undefined for negative char values, which bytes above 127 can be.
    login[0] = char(std::toupper(static_cast<unsigned char>(login[0])));
    return login;
}

void Network::RegisterNetworkCarrier(NetworkImpl* carrier)
{
    gRegisteredNetworkCarrier = carrier;
}

bool Network::Host(const char* sessionName, const char* password)
{
    return mCurrentCarrier->Host(sessionName, password);
}

unsigned int Network::EnumHosts(const char* address)
{
    return mCurrentCarrier->EnumHosts(address);
}

bool Network::GetHostData(int index, std::string& name, std::string& address, unsigned long& players,
                          unsigned long& maxPlayers)
{
    return mCurrentCarrier->GetHostData(index, name, address, players, maxPlayers);
}

bool Network::Connect(unsigned int index)
{
    return mCurrentCarrier->Connect(index);
}

bool Network::SendTo(Player* player, MessageType type, const char* data, unsigned int size, bool synchronous,
                     unsigned long timeout)
{
    // A kicked participant gets nothing more from us, even before it has gone.
    if (!player || !player->valid)
        return false;
    return mCurrentCarrier->SendTo(player, type, data, size, synchronous, timeout);
}

bool Network::SendToAll(MessageType type, const char* data, unsigned int size, bool synchronous,
                        unsigned long timeout)
{
    return mCurrentCarrier->SendToAll(type, data, size, synchronous, timeout);
}

bool Network::SendToServer(MessageType type, const char* data, unsigned int size, bool synchronous,
                           unsigned long timeout)
{
    return mCurrentCarrier->SendToServer(type, data, size, synchronous, timeout);
}

void Network::TerminateSession()
{
    mCurrentCarrier->TerminateSession();
}

void Network::SetMaxPlayers(int count)
{
    mCurrentCarrier->SetMaxPlayers(count);
}

unsigned long Network::TimeSinceLastMessage(Player* player)
{
    return mCurrentCarrier->TimeSinceLastMessage(player);
}

void Network::SetDefaultNick()
{
    mCurrentCarrier->SetDefaultNick();
}

bool Network::ChangeNick(const std::string& nick)
{
    return mCurrentCarrier->ChangeNick(nick);
}

bool Network::KickPlayer(Player* player, std::string reason)
{
    return mCurrentCarrier->KickPlayer(player, reason);
}

const std::string& Network::GetNick()
{
    return mCurrentCarrier->GetNick();
}

unsigned long Network::GetPlayerIP(Player* player)
{
    return mCurrentCarrier->GetPlayerIP(player);
}

void Network::Poll()
{
    mCurrentCarrier->Poll();
}

// Returns false for a carrier that is not available, and then the running session is left
// untouched. The session is ended on the old carrier before the pointer moves, as afterwards the
// call would reach the new one.
bool Network::SetCarrier(Carrier carrier)
{
    NetworkImpl* requested = nullptr;
    if (carrier == CARRIER_LOOPBACK)
        requested = mLoopBackCarrier;
    else if (carrier == CARRIER_NETWORK)
        requested = mNetworkCarrier;
    if (!requested)
        return false;
    // Switching always ends the session, even onto the carrier already in use:
    // the menus rely on it to start from a clean state.
    mCurrentCarrier->TerminateSession();
    mCurrentCarrier = requested;
    return true;
}

bool Network::IsCarrierAvailable(Carrier carrier) const
{
    if (carrier == CARRIER_LOOPBACK)
        return mLoopBackCarrier != nullptr;
    if (carrier == CARRIER_NETWORK)
        return mNetworkCarrier != nullptr;
    return false;
}

Network::Player* Network::GetLocalPlayer()
{
    return GetPlayer(static_cast<unsigned long>(mLocalPlayerId));
}

Network::Player* Network::GetHostingPlayer()
{
    return GetPlayer(static_cast<unsigned long>(mHostId));
}

// Null when no listed player has the id. The lock is not recursive, so nothing that already holds
// it may call this.
Network::Player* Network::GetPlayer(unsigned long id)
{
    std::lock_guard<std::mutex> lock(gPlayerListLock);
    for (Player* player : mPlayers)
        if (player && player->id == id)
            return player;
    return nullptr;
}

// The comparison is exact, including case. If two players share a nick, the one added first is
// returned.
Network::Player* Network::GetPlayer(const std::string& nick)
{
    std::lock_guard<std::mutex> lock(gPlayerListLock);
    for (Player* player : mPlayers)
        if (player && player->nick == nick)
            return player;
    return nullptr;
}

// Hands out a copy of the pointers, so the caller can loop over them without the lock. The records
// still belong to the transport.
void Network::GetPlayers(std::list<Player*>& out)
{
    out.clear();
    std::lock_guard<std::mutex> lock(gPlayerListLock);
    out.insert(out.end(), mPlayers.begin(), mPlayers.end());
}

int Network::GetNumPlayers()
{
    std::lock_guard<std::mutex> lock(gPlayerListLock);
    return int(mPlayers.size());
}

// Takes ownership: the record must come from new, because RemovePlayer or Deinitialize will delete
// it.
void Network::AddPlayer(Player* player)
{
    std::lock_guard<std::mutex> lock(gPlayerListLock);
    mPlayers.push_back(player);
}

// Unlinks the record before deleting it, so no list walk can meet a freed one. Pointers fetched
// earlier through GetPlayer or GetPlayers are dead after this.
void Network::RemovePlayer(Player* player)
{
    if (!player)
        return;
    {
        std::lock_guard<std::mutex> lock(gPlayerListLock);
        mPlayers.remove(player);
    }
    delete player;
}

// The client callback runs first. Both get the same pointers, so player and data must stay valid
// until the server callback returns.
void Network::NotifyBoth(Message message, Player* player, const char* data, unsigned int size)
{
    NotifyClient(message, player, data, size);
    NotifyServer(message, player, data, size);
}

void Network::NotifyClient(Message message, Player* player, const char* data, unsigned int size)
{
    if (mClientCallback)
        mClientCallback(message, player, data, size);
}

void Network::NotifyServer(Message message, Player* player, const char* data, unsigned int size)
{
    if (mServerCallback)
        mServerCallback(message, player, data, size);
}

} // namespace VX
