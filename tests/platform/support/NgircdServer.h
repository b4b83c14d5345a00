#pragma once

#include <string>
#include <sys/types.h>

namespace TestSupport
{

// Debian's ngircd as a child of the test: a configuration of its own in the
// given folder, a free port on 127.0.0.1, and no daemon of the system used.
class NgircdServer
{
public:
    static constexpr const char* kProgram = "/usr/sbin/ngircd";

    // False when the program is not installed (tools/install-deps.sh brings it).
    static bool IsInstalled();

    NgircdServer() = default;
    // Ends the child.
    ~NgircdServer();
    NgircdServer(const NgircdServer&) = delete;
    NgircdServer& operator=(const NgircdServer&) = delete;

    // Writes the configuration into folder (made absolute), starts the
    // server and waits until its port takes connections or the timeout ends.
    bool Start(const std::string& folder, int timeoutMs = 20000);
    // SIGTERM to the child and a wait for it.
    void Stop();

    int Port() const { return mPort; }
    // "127.0.0.1:port", as the chat's server setting takes it.
    std::string Address() const;

private:
    pid_t mPid = -1;
    int mPort = 0;
};

} // namespace TestSupport
