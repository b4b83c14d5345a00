#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/NetworkImpl.h"

namespace VX
{

// The carrier for games that never leave the machine: a simulated session of
// the local host ("Host", id 1) and at most one simulated client ("Client",
// id 2), each with an inbox. Sending copies the message into the addressed
// inbox; Poll hands the inboxes to the transport's callbacks. No sockets, no
// threads: main thread only.
class LoopBackNetworkImpl : public NetworkImpl
{
public:
    LoopBackNetworkImpl() = default;
    ~LoopBackNetworkImpl() override;

    bool Initialize() override;
    void Deinitialize() override;
    bool Host(const char* sessionName, const char* password) override;
    unsigned int EnumHosts(const char* address) override;
    bool GetHostData(int index, std::string& name, std::string& address, unsigned long& players,
                     unsigned long& maxPlayers) override;
    bool Connect(unsigned int index) override;
    bool SendTo(Network::Player* player, Network::MessageType type, const char* data, unsigned int size,
                bool synchronous, unsigned long timeout) override;
    bool SendToAll(Network::MessageType type, const char* data, unsigned int size, bool synchronous,
                   unsigned long timeout) override;
    bool SendToServer(Network::MessageType type, const char* data, unsigned int size, bool synchronous,
                      unsigned long timeout) override;
    void TerminateSession() override;
    void SetMaxPlayers(int count) override;
    unsigned long TimeSinceLastMessage(Network::Player* player) override;
    void SetDefaultNick() override;
    bool ChangeNick(const std::string& nick) override;
    bool KickPlayer(Network::Player* player, std::string reason) override;
    const std::string& GetNick() override;
    unsigned long GetPlayerIP(Network::Player* player) override;
    void Poll() override;

private:
    struct Entry
    {
        int type = 0;
        Network::Player* sender = nullptr;
        bool toServer = false;
        std::vector<char> payload;
    };
    typedef std::deque<Entry> Inbox;

    void ResetSession();
    Network::Player* CreateRecord(const char* nick, uint32_t id);
    Network::Player* CurrentSender() const;
    void Append(Inbox& inbox, int type, bool toServer, const char* data, unsigned int size);
    bool DeliverInbox(Inbox& inbox);
    void DeliverEntry(const Entry& entry);

    std::string mNick;
    Inbox mHostInbox;
    Network::Player* mHost = nullptr;
    Inbox mClientInbox;
    Network::Player* mClient = nullptr;
    // Counts resets, so that a delivery in progress notices that its session
    // (and the sender records of what it still holds) has gone.
    unsigned int mSessionGeneration = 0;
};

} // namespace VX
