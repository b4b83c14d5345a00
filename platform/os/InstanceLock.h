#pragma once

#include <string>

namespace OS
{

// Keeps a program to one running copy: an exclusive flock on
// "<folder>/<name>.lock", held for as long as the object lives. A refused
// copy knocks on "<folder>/<name>.sock", a Unix-domain socket that the holder
// listens on, so that the running copy can bring its window to the front.
class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // The lock folder: TARNWICK_LOCK_DIR, else XDG_RUNTIME_DIR, else /tmp.
    static std::string DefaultFolder();

    enum EResult
    {
        LOCK_HELD,       // this object holds the lock (also when it already did)
        LOCK_REFUSED,    // another holder has it; it was asked to raise its window
        LOCK_UNAVAILABLE // the lock file cannot be made: nothing can be enforced
    };

    // Creates the folder when it is missing.
    EResult Acquire(const std::string& folder, const std::string& name);
    void Release();
    bool IsHeld() const { return mLockFd >= 0; }

    // True when a refused copy knocked since the last call. Never blocks.
    bool PollRaiseRequest();

private:
    void OpenListener(const std::string& socketPath);
    static void KnockOnHolder(const std::string& socketPath);

    int mLockFd = -1;
    int mListenFd = -1;
    std::string mSocketPath;
};

} // namespace OS
