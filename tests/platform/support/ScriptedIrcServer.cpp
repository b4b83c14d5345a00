/*
 * Plays the server side of a TCP conversation inside the test's own loop, with non-blocking
 * accepts and reads. Received bytes gather in mPending until a newline completes a line, which is
 * then stored and handed to the responder. RunUntil alternates the client's step with Pump, so
 * neither side needs a thread.
 */
#include "tests/platform/support/ScriptedIrcServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport
{

ScriptedIrcServer::ScriptedIrcServer()
{
    mListener = socket(AF_INET, SOCK_STREAM, 0);
    if (mListener < 0)
        return;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads it back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(mListener, 4) != 0 ||
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(mListener);
        mListener = -1;
        return;
    }
    fcntl(mListener, F_SETFL, O_NONBLOCK);
    mPort = ntohs(address.sin_port);
}

ScriptedIrcServer::~ScriptedIrcServer()
{
    Drop();
    if (mListener >= 0)
        close(mListener);
}

std::string ScriptedIrcServer::Address() const
{
    return "127.0.0.1:" + std::to_string(mPort);
}

void ScriptedIrcServer::Pump()
{
    if (mClient < 0 && mListener >= 0)
    {
        mClient = accept(mListener, nullptr, nullptr);
        // On Linux an accepted socket does not inherit the listener's O_NONBLOCK, and the read
        // loop below would block without it.
        if (mClient >= 0)
            fcntl(mClient, F_SETFL, O_NONBLOCK);
    }
    if (mClient < 0)
        return;
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = recv(mClient, buffer, sizeof buffer, 0);
        if (got <= 0)
        {
            if (got == 0)
                Drop();
            break;
        }
        mPending.append(buffer, static_cast<size_t>(got));
    }
    size_t end;
    while ((end = mPending.find('\n')) != std::string::npos)
    {
        std::string line = mPending.substr(0, end);
        // The line leaves mPending before the responder runs, so a responder may call Drop, which
        // clears the buffer. "NICK a\r\nUS" yields "NICK a" and keeps "US" for a later Pump.
        mPending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        mLines.push_back(line);
        if (mResponder)
            mResponder(line);
    }
}

void ScriptedIrcServer::Send(const std::string& line)
{
    if (mClient < 0)
        return;
    const std::string bytes = line + "\r\n";
    size_t sent = 0;
    while (sent < bytes.size())
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test.
        const ssize_t put = send(mClient, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (put <= 0)
            return;
        sent += static_cast<size_t>(put);
    }
}

void ScriptedIrcServer::Drop()
{
    if (mClient >= 0)
        close(mClient);
    // The next Pump can accept a new client, whose first line must not join an old fragment.
    // mLines stays.
    mClient = -1;
    mPending.clear();
}

bool ScriptedIrcServer::RunUntil(const std::function<void()>& client, const std::function<bool()>& done, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        client();
        Pump();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

int ScriptedIrcServer::CountStartingWith(const std::string& start) const
{
    int count = 0;
    for (const std::string& line : mLines)
        if (line.compare(0, start.size(), start) == 0)
            ++count;
    return count;
}

} // namespace TestSupport
