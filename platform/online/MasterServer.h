#pragma once

#include <cstdint>
#include <string>

#include "platform/online/MasterList.h"

namespace Online
{

// The master list on a UDP socket: reads what arrives, lets the list answer
// and forgets the games that went silent. The program tarnwick-master runs
// it on its own.
class MasterServer
{
public:
    MasterServer(const MasterList::Limits& limits, uint64_t secret);
    ~MasterServer();
    MasterServer(const MasterServer&) = delete;
    MasterServer& operator=(const MasterServer&) = delete;

    // Binds the address ("0.0.0.0" for every interface) and port (0: any
    // free one); false, with the reason in error, when it cannot.
    bool Open(const std::string& address, uint16_t port, std::string& error);
    void Close();
    uint16_t GetPort() const { return mPort; }

    // Waits up to timeoutMs for datagrams, handles every one waiting, then
    // expires the silent games. Returns the number of datagrams read.
    int Poll(int timeoutMs);

    const MasterList& GetList() const { return mList; }

private:
    MasterList mList;
    int mSocket = -1;
    uint16_t mPort = 0;
};

// Seconds on the steady clock, the list's clock.
double MasterClock();

} // namespace Online
