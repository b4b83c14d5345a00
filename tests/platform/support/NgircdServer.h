#pragma once

#include <string>

namespace TestSupport
{

// Debian's IRC daemon as a child process of a test, on a free port of
// 127.0.0.1, configured in a folder of the test's own: no PAM, ident or DNS
// look-ups, nicks of up to 20 characters, no pid file. Stopping sends
// SIGTERM to that child and waits for it.
class NgircdServer
{
public:
    static constexpr const char* kProgram = "/usr/sbin/ngircd";

    NgircdServer() = default;
    ~NgircdServer();
    NgircdServer(const NgircdServer&) = delete;
    NgircdServer& operator=(const NgircdServer&) = delete;

    static bool IsInstalled();
    // Writes the configuration into the folder, starts the daemon and waits
    // until its port accepts connections; false, with the reason, if not.
    bool Start(const std::string& folder, std::string* failure);
    void Stop();
    int GetPort() const { return mPort; }
    // What the daemon printed.
    std::string GetLog() const;

private:
    int mPid = -1;
    int mPort = 0;
    std::string mLogPath;
};

} // namespace TestSupport
