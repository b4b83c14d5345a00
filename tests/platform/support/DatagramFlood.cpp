/*
 * Floods a local UDP port from many sockets and reads a process's resident memory from /proc, so
 * that a test can watch what such a flood costs.
 */
#include "tests/platform/support/DatagramFlood.h"

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport
{

size_t SendFromManyPorts(uint16_t toPort, const std::vector<std::vector<uint8_t>>& datagrams, size_t sockets)
{
    // Sockets that cannot be opened are left out, so fewer ports may be used than asked for; with
    // none, nothing is sent.
    std::vector<int> fds;
    for (size_t i = 0; i < sockets; ++i)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd >= 0)
            fds.push_back(fd);
    }
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(toPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    size_t sent = 0;
    for (size_t i = 0; i < datagrams.size() && !fds.empty(); ++i)
    {
        // The sockets take turns: with 4 open, datagram 9 leaves from index 1. The system gives
        // each its own port on first use.
        const int fd = fds[i % fds.size()];
        if (sendto(fd, datagrams[i].data(), datagrams[i].size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) >= 0)
            ++sent;
        // Now and then a pause, so that the loop-back queue is read and not dropped.
        if (i % 256 == 255)
            usleep(1000);
    }
    for (int fd : fds)
        close(fd);
    return sent;
}

long ResidentKb(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:")
        {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

} // namespace TestSupport
