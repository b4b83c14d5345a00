#include "platform/os/Folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>

#include "platform/os/OsEnvironment.h"
#include "platform/os/UserFolders.h"

namespace OS
{

namespace
{
bool GetExecutableFolder(std::string& folder)
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    std::string full(path, size_t(length));
    size_t slash = full.rfind('/');
    if (slash == std::string::npos)
        return false;
    folder = slash == 0 ? std::string("/") : full.substr(0, slash);
    return true;
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The game folder is found once: an installed game's is prepared at the
// first ask and the same one is used for the rest of the run.
struct GameFolderChoice
{
    bool mChosen = false;
    bool mFound = false;
    std::string mFolder;
    std::string mInstallation;
    std::string mProblem;
};
GameFolderChoice gChoice;
} // namespace

bool GetProgramFolder(std::string& folder)
{
    std::string overridden = GetEnvironment("TARNWICK_PROGRAM_DIR");
    if (!overridden.empty())
    {
        folder = overridden;
        return true;
    }
    if (!gChoice.mChosen)
    {
        gChoice.mChosen = true;
        std::string executable;
        gChoice.mFound = GetExecutableFolder(executable);
        gChoice.mFolder = executable;
        InstalledGame installed;
        // A folder with its own data beside the program is portable.
        if (gChoice.mFound && !IsFolder(executable + "/data") && FindInstalledGame(executable, installed))
        {
            gChoice.mInstallation = installed.mShared;
            UserFolders user;
            if (!GetUserFolders(user))
                gChoice.mProblem = "there is no home folder ($HOME) to keep settings and profiles in";
            else if (PrepareUserGameFolder(installed, user, gChoice.mProblem))
                gChoice.mFolder = user.mData;
            // Without the user's folders the game still plays from the
            // installation; what it cannot write it says.
            if (gChoice.mFolder == executable)
                gChoice.mFolder = installed.mShared;
        }
    }
    folder = gChoice.mFolder;
    return gChoice.mFound;
}

const std::string& GetInstalledFolder()
{
    return gChoice.mInstallation;
}

const std::string& GetGameFolderProblem()
{
    return gChoice.mProblem;
}

bool SetCurrentFolder(const std::string& folder)
{
    return chdir(folder.c_str()) == 0;
}

std::string GetCurrentFolder()
{
    char path[4096];
    if (!getcwd(path, sizeof path))
        return std::string();
    return std::string(path);
}

bool GetFreeDiscBytes(const std::string& path, uint64_t& freeBytes)
{
    struct statvfs info;
    if (statvfs(path.c_str(), &info) != 0)
        return false;
    // Blocks free to an ordinary user: the root reserve is of no use to the game.
    freeBytes = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    return true;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& folders)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    while (struct dirent* entry = readdir(dir))
    {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string full = (folder.empty() ? std::string(".") : folder) + "/" + name;
        struct stat info;
        if (stat(full.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            folders.push_back(name);
        else if (S_ISREG(info.st_mode))
            files.push_back(name);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    return true;
}

} // namespace OS
