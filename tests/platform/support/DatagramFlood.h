#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{

// Datagrams from many UDP ports of 127.0.0.1 at once, as a flood from one
// machine comes: each datagram goes out from the next of `sockets` ports.
// Returns how many were sent.
size_t SendFromManyPorts(uint16_t toPort, const std::vector<std::vector<uint8_t>>& datagrams, size_t sockets);

// The resident memory of a process in kB; 0 when it cannot be read.
long ResidentKb(int pid);

} // namespace TestSupport
