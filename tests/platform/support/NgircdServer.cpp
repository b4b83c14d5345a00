/*
 * Runs a real ngircd as a child process on a local port for as long as a test needs it. Start
 * picks a free port, writes a configuration for it, forks and then polls until the server accepts
 * connections. Stop, which the destructor also calls, ends and reaps the child. mPid ties them
 * together: a positive value means there is a child still to be reaped.
 */
#include "tests/platform/support/NgircdServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace TestSupport
{

namespace
{

// A port that was free a moment ago: bound on 127.0.0.1:0 and let go.
int FreePort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return 0;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // Binding to port 0 lets the system choose, and getsockname then tells which port it was. On
    // failure the result stays 0, which Start takes as an error.
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

// A successful connect shows that the server is listening; the connection is closed at once
// without a word sent.
bool Accepts(int port)
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return connected;
}

} // namespace

bool NgircdServer::IsInstalled()
{
    return access(kProgram, X_OK) == 0;
}

NgircdServer::~NgircdServer()
{
    Stop();
}

std::string NgircdServer::Address() const
{
    return "127.0.0.1:" + std::to_string(mPort);
}

bool NgircdServer::Start(const std::string& folder, int timeoutMs)
{
    // Ends a server from an earlier Start, whose mPid would otherwise be overwritten and its
    // process lost.
    Stop();
    mPort = FreePort();
    if (mPort == 0)
        return false;
    const std::filesystem::path dir = std::filesystem::absolute(folder);
    std::filesystem::create_directories(dir);
    const std::string config = (dir / "ngircd.conf").string();
    {
        // The inner block closes the stream, so the configuration is on disk before the child
        // reads it.
        std::ofstream out(config);
        // No PidFile: run as root, the server drops to "nobody", who could
        // not write one into the test's folder.
        out << "[Global]\n"
            << "Name = chat.tarnwick.test\n"
            << "Info = Tarnwick test server\n"
            << "Listen = 127.0.0.1\n"
            << "Ports = " << mPort << "\n"
            << "MotdPhrase = Test server\n"
            << "[Limits]\n"
            << "MaxNickLength = 20\n"
            << "[Options]\n"
            << "PAM = no\n"
            << "Ident = no\n"
            << "DNS = no\n";
        if (!out)
            return false;
    }

    mPid = fork();
    if (mPid < 0)
        return false;
    if (mPid == 0)
    {
        // Its log goes beside its configuration, not into the test's output.
        const int log = open((dir / "ngircd.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0)
        {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        // With -n the server stays in the foreground, so the forked process is the server itself
        // and mPid is the one to signal.
        execl(kProgram, kProgram, "-n", "-f", config.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stream buffers
        // inherited from the test program, which would otherwise run or be written twice.
        _exit(127);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (Accepts(mPort))
            return true;
        int status = 0;
        // A child that ended early, for instance over a bad configuration, is noticed here without
        // waiting for the deadline. It has been reaped by this call, so mPid is cleared to keep
        // Stop from signalling it.
        if (waitpid(mPid, &status, WNOHANG) == mPid)
        {
            mPid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop();
    return false;
}

void NgircdServer::Stop()
{
    // The guard matters beyond saving work: kill with 0 or -1 addresses a whole group of
    // processes, not one child.
    if (mPid <= 0)
        return;
    kill(mPid, SIGTERM);
    int status = 0;
    // Blocks until the server has gone, so no zombie remains and a following Start begins afresh.
    waitpid(mPid, &status, 0);
    mPid = -1;
}

} // namespace TestSupport
