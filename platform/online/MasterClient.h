#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/online/MasterDatagram.h"

namespace Online
{

// What the game asks of the master list besides the list itself: where it
// is, and whether it answers.
class MasterClient
{
public:
    // The list's address as "host:port" (a name or a dotted IPv4 address);
    // false when the text names no IPv4 address and port.
    static bool Resolve(const std::string& text, Endpoint& address);

    // Asks for the first page of the list and waits at most timeoutMs for it.
    // The wait is bounded: a list that does not answer is not available.
    static bool Probe(const std::string& text, uint32_t timeoutMs);

    // The whole list, page by page, within timeoutMs; false when it did not
    // arrive whole (hosts keeps what came).
    static bool FetchList(const std::string& text, uint32_t timeoutMs, std::vector<Endpoint>& hosts);

    static constexpr uint32_t kProbeMs = 2000;
    // The most entries a browser takes from a list.
    static constexpr size_t kMaxEntries = 1024;
};

} // namespace Online
