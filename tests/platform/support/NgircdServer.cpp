#include "tests/platform/support/NgircdServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/TempFolder.h"

namespace TestSupport
{
namespace
{
sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port the system hands out for 127.0.0.1:0, free again once closed.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

bool Accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address = Loopback(port);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}
} // namespace

NgircdServer::~NgircdServer()
{
    Stop();
}

bool NgircdServer::IsInstalled()
{
    return access(kProgram, X_OK) == 0;
}

bool NgircdServer::Start(const std::string& folder, std::string* failure)
{
    std::filesystem::create_directories(folder);
    const std::string config = std::filesystem::absolute(folder + "/ngircd.conf").string();
    mLogPath = std::filesystem::absolute(folder + "/ngircd.log").string();
    mPort = FreePort();
    if (mPort == 0)
    {
        *failure = "no free port on 127.0.0.1";
        return false;
    }
    // Run as root, the daemon drops to "nobody"; the folder must stay readable.
    chmod(folder.c_str(), 0755);
    WriteFile(config, "[Global]\n"
                      "Name = irc.tarnwick.test\n"
                      "Info = Tarnwick test chat\n"
                      "Listen = 127.0.0.1\n"
                      "Ports = " + std::to_string(mPort) + "\n"
                      "MotdPhrase = \"Welcome to the test chat\"\n"
                      "[Limits]\n"
                      "MaxNickLength = 20\n"
                      "[Options]\n"
                      "PAM = no\n"
                      "Ident = no\n"
                      "DNS = no\n");
    chmod(config.c_str(), 0644);
    mPid = fork();
    if (mPid < 0)
    {
        *failure = "fork failed";
        return false;
    }
    if (mPid == 0)
    {
        const int log = open(mLogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0)
        {
            dup2(log, 1);
            dup2(log, 2);
        }
        execl(kProgram, kProgram, "-n", "-f", config.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Waits for the port, not for a time: the deadline only bounds a daemon
    // that never comes up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Accepts(mPort))
    {
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == mPid)
        {
            mPid = -1;
            *failure = "ngircd ended at once:\n" + GetLog();
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            Stop();
            *failure = "ngircd never accepted on port " + std::to_string(mPort) + ":\n" + GetLog();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void NgircdServer::Stop()
{
    if (mPid <= 0)
        return;
    kill(mPid, SIGTERM);
    int status = 0;
    waitpid(mPid, &status, 0);
    mPid = -1;
}

std::string NgircdServer::GetLog() const
{
    return mLogPath.empty() ? std::string() : ReadFile(mLogPath);
}

} // namespace TestSupport
