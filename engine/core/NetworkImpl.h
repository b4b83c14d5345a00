#pragma once

#include <string>

#include "engine/core/Network.h"

namespace VX
{

// A carrier of the session transport. VX::Network forwards every session
// operation to exactly one of these. The slot order is fixed: carriers are
// written against it.
class NetworkImpl
{
public:
    virtual ~NetworkImpl() {}

    // Prepares the carrier; false when it cannot work.
    virtual bool Initialize() = 0;
    // Leaves any session and releases the carrier's resources.
    virtual void Deinitialize() = 0;
    virtual bool Host(const char* sessionName, const char* password) = 0;
    // Number of sessions found.
    virtual unsigned int EnumHosts(const char* address) = 0;
    virtual bool GetHostData(int index, std::string& name, std::string& address, unsigned long& players,
                             unsigned long& maxPlayers) = 0;
    virtual bool Connect(unsigned int index) = 0;
    virtual bool SendTo(Network::Player* player, Network::MessageType type, const char* data, unsigned int size,
                        bool synchronous, unsigned long timeout) = 0;
    virtual bool SendToAll(Network::MessageType type, const char* data, unsigned int size, bool synchronous,
                           unsigned long timeout) = 0;
    virtual bool SendToServer(Network::MessageType type, const char* data, unsigned int size, bool synchronous,
                              unsigned long timeout) = 0;
    virtual void TerminateSession() = 0;
    virtual void SetMaxPlayers(int count) = 0;
    // Milliseconds since the participant was last heard from.
    virtual unsigned long TimeSinceLastMessage(Network::Player* player) = 0;
    virtual void SetDefaultNick() = 0;
    virtual bool ChangeNick(const std::string& nick) = 0;
    virtual bool KickPlayer(Network::Player* player, std::string reason) = 0;
    // The local nick.
    virtual const std::string& GetNick() = 0;
    // IPv4 address in network byte order, 0 when not known.
    virtual unsigned long GetPlayerIP(Network::Player* player) = 0;
    // Delivers what arrived since the last poll (main thread only).
    virtual void Poll() = 0;
};

} // namespace VX
