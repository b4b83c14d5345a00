#include "platform/os/InstanceLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/os/OsEnvironment.h"

namespace OS
{

namespace
{
bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // A path that does not fit is not cut: a cut path would name another file.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}
} // namespace

InstanceLock::~InstanceLock()
{
    Release();
}

std::string InstanceLock::DefaultFolder()
{
    std::string folder = GetEnvironment("TARNWICK_LOCK_DIR");
    if (folder.empty())
        folder = GetEnvironment("XDG_RUNTIME_DIR");
    if (folder.empty())
        folder = "/tmp";
    return folder;
}

InstanceLock::EResult InstanceLock::Acquire(const std::string& folder, const std::string& name)
{
    if (IsHeld())
        return LOCK_HELD;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string base = folder + "/" + name;
    int fd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return LOCK_UNAVAILABLE;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        int error = errno;
        close(fd);
        if (error != EWOULDBLOCK)
            return LOCK_UNAVAILABLE;
        KnockOnHolder(base + ".sock");
        return LOCK_REFUSED;
    }
    mLockFd = fd;
    OpenListener(base + ".sock");
    return LOCK_HELD;
}

void InstanceLock::Release()
{
    if (mListenFd >= 0)
    {
        close(mListenFd);
        mListenFd = -1;
        unlink(mSocketPath.c_str());
    }
    if (mLockFd >= 0)
    {
        close(mLockFd);
        mLockFd = -1;
    }
}

void InstanceLock::OpenListener(const std::string& socketPath)
{
    sockaddr_un address;
    if (!FillAddress(socketPath, address))
        return;
    // Holding the lock makes this the only copy, so a socket file left
    // behind by a crashed run can be removed safely.
    unlink(socketPath.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0)
    {
        close(fd);
        return;
    }
    mListenFd = fd;
    mSocketPath = socketPath;
}

void InstanceLock::KnockOnHolder(const std::string& socketPath)
{
    sockaddr_un address;
    if (!FillAddress(socketPath, address))
        return;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The connection itself is the request; nothing needs to be sent.
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
}

bool InstanceLock::PollRaiseRequest()
{
    if (mListenFd < 0)
        return false;
    bool knocked = false;
    for (;;)
    {
        int client = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            break;
        close(client);
        knocked = true;
    }
    return knocked;
}

} // namespace OS
