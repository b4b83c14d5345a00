#include "platform/os/InstanceLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/os/OsEnvironment.h"

namespace OS
{

namespace
{
// The address of the socket file beside the lock. A path longer than an
// address holds is not cut (a cut path would name another file): the folder is
// opened and the file named through its descriptor, /proc/self/fd/N/name,
// which stays short however deep the game folder lies.
class SocketAddress
{
public:
    explicit SocketAddress(const std::string& path)
    {
        std::memset(&mAddress, 0, sizeof mAddress);
        mAddress.sun_family = AF_UNIX;
        std::string name = path;
        if (name.size() >= sizeof mAddress.sun_path)
        {
            const std::string::size_type slash = path.rfind('/');
            if (slash == std::string::npos || slash == 0)
                return;
            mFolderFd = open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (mFolderFd < 0)
                return;
            name = "/proc/self/fd/" + std::to_string(mFolderFd) + path.substr(slash);
            if (name.size() >= sizeof mAddress.sun_path)
                return;
        }
        std::memcpy(mAddress.sun_path, name.c_str(), name.size() + 1);
        mValid = true;
    }

    ~SocketAddress()
    {
        if (mFolderFd >= 0)
            close(mFolderFd);
    }

    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool IsValid() const { return mValid; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&mAddress); }
    socklen_t Size() const { return sizeof mAddress; }

private:
    sockaddr_un mAddress;
    int mFolderFd = -1;
    bool mValid = false;
};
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
    SocketAddress address(socketPath);
    if (!address.IsValid())
        return;
    // Holding the lock makes this the only copy, so a socket file left
    // behind by a crashed run can be removed safely.
    unlink(socketPath.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (bind(fd, address.Get(), address.Size()) != 0 || listen(fd, 4) != 0)
    {
        close(fd);
        return;
    }
    mListenFd = fd;
    mSocketPath = socketPath;
}

void InstanceLock::KnockOnHolder(const std::string& socketPath)
{
    SocketAddress address(socketPath);
    if (!address.IsValid())
        return;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The connection itself is the request; nothing needs to be sent.
    connect(fd, address.Get(), address.Size());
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
