/*
 * Connects a MasterList to a UDP socket. Open binds the socket; each Poll then waits, passes the
 * waiting datagrams to the list, sends its replies and finally expires silent games. The replies
 * leave through the socket that received the request, so they carry the address and port that
 * clients check. Poll must be called again and again, since expiry runs only there.
 */
#include "platform/online/MasterServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Online
{

// The start of this clock is arbitrary, so its values only make sense compared with each other
// within one run.
double MasterClock()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

MasterServer::MasterServer(const MasterList::Limits& limits, uint64_t secret) : mList(limits, secret) {}

MasterServer::~MasterServer()
{
    Close();
}

bool MasterServer::Open(const std::string& address, uint16_t port, std::string& error)
{
    // An earlier socket is released first, so after a failed Open the server is closed, whatever
    // it was before.
    Close();
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
    {
        error = "not an IPv4 address: " + address;
        return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
    {
        error = std::strerror(errno);
        return false;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
    {
        // The reason is taken before close, which may change errno.
        error = std::strerror(errno);
        close(fd);
        return false;
    }
    // The read loop in Poll ends when nothing is waiting; a blocking socket would hang there
    // instead.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    socklen_t size = sizeof local;
    // With port 0 the system picks the port, and only the bound socket knows which.
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
    mSocket = fd;
    mPort = ntohs(local.sin_port);
    return true;
}

void MasterServer::Close()
{
    if (mSocket >= 0)
        close(mSocket);
    mSocket = -1;
    mPort = 0;
}

int MasterServer::Poll(int timeoutMs)
{
    if (mSocket < 0)
        return 0;
    pollfd waiting = {mSocket, POLLIN, 0};
    // The result is not needed: after a timeout the first recvfrom fails, the loop ends and expiry
    // still runs.
    poll(&waiting, 1, timeoutMs);
    int read = 0;
    // One datagram larger than any of ours is cut and then refused by size.
    uint8_t buffer[2048];
    std::vector<MasterList::Outgoing> out;
    // A bounded batch, so that a flood cannot keep the expiry from running.
    for (int batch = 0; batch < 4096; ++batch)
    {
        sockaddr_in from = {};
        socklen_t fromSize = sizeof from;
        // With MSG_TRUNC the full length is returned even when the buffer was too small: a
        // 3000-byte datagram gives 3000, is counted in read and then skipped.
        const ssize_t size =
            recvfrom(mSocket, buffer, sizeof buffer, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        ++read;
        if (fromSize != sizeof from || from.sin_family != AF_INET || static_cast<size_t>(size) > sizeof buffer)
            continue;
        Endpoint sender;
        sender.ip = ntohl(from.sin_addr.s_addr);
        sender.port = ntohs(from.sin_port);
        // Receive only appends, so without this the replies to earlier senders would go out again.
        out.clear();
        mList.Receive(sender, buffer, static_cast<size_t>(size), MasterClock(), out);
        for (const MasterList::Outgoing& note : out)
        {
            sockaddr_in to = {};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(note.to.ip);
            to.sin_port = htons(note.to.port);
            sendto(mSocket, note.bytes.data(), note.bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
    }
    mList.Expire(MasterClock());
    return read;
}

} // namespace Online
