#include "platform/os/UserFolders.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/os/OsEnvironment.h"

namespace fs = std::filesystem;

namespace OS
{
namespace
{
// Where an installed program finds its shared files and its modules, as the
// build's install layout placed them relative to its bin/ folder.
#ifndef TARNWICK_SHARED_FROM_BIN
#define TARNWICK_SHARED_FROM_BIN "../share/tarnwick"
#endif
#ifndef TARNWICK_MODULES_FROM_BIN
#define TARNWICK_MODULES_FROM_BIN "../lib/tarnwick"
#endif

std::string XdgFolder(const char* variable, const std::string& home, const char* fallback)
{
    std::string value = GetEnvironment(variable);
    // The base directory rules say a relative value is to be ignored.
    if (value.empty() || value[0] != '/')
        value = home + "/" + fallback;
    return value + "/tarnwick";
}

bool SameLink(const fs::path& link, const fs::path& target)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(link, ec)) && fs::read_symlink(link, ec) == target && !ec;
}

// A link at `link` to `target`, unless a real file or folder of the user's
// stands there: that one is kept and shadows the installed file.
bool LinkTo(const fs::path& target, const fs::path& link, std::string& problem)
{
    std::error_code ec;
    fs::file_status status = fs::symlink_status(link, ec);
    if (fs::exists(status) || fs::is_symlink(status))
    {
        if (!fs::is_symlink(status) || SameLink(link, target))
            return true;
        fs::remove(link, ec);
    }
    fs::create_symlink(target, link, ec);
    if (ec)
    {
        problem = "cannot link " + link.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Every file under `from` linked at the same place under `to`, the folders
// made; links under `to` whose file left the installation are taken away.
bool MirrorByLinks(const fs::path& from, const fs::path& to, std::string& problem)
{
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec)
    {
        problem = "cannot make " + to.string() + ": " + ec.message();
        return false;
    }
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
    {
        const fs::path place = to / fs::relative(it->path(), from);
        if (it->is_directory(ec))
        {
            fs::create_directories(place, ec);
            if (ec)
            {
                problem = "cannot make " + place.string() + ": " + ec.message();
                return false;
            }
        }
        else if (!LinkTo(it->path(), place, problem))
            return false;
    }
    if (ec)
    {
        problem = "cannot read " + from.string() + ": " + ec.message();
        return false;
    }
    std::vector<fs::path> dangling;
    for (fs::recursive_directory_iterator it(to, ec), end; !ec && it != end; it.increment(ec))
    {
        std::error_code missing;
        if (it->is_symlink(missing) && !fs::exists(it->path(), missing))
            dangling.push_back(it->path());
    }
    for (const fs::path& link : dangling)
        fs::remove(link, ec);
    return true;
}

// The installed defaults copied where the user has none: these files are
// rewritten by the game, so they cannot be links into the installation.
bool CopyMissing(const fs::path& from, const fs::path& to, std::string& problem)
{
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec)
    {
        problem = "cannot make " + to.string() + ": " + ec.message();
        return false;
    }
    if (!fs::is_directory(from, ec))
        return true;
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
    {
        const fs::path place = to / fs::relative(it->path(), from);
        std::error_code local;
        if (it->is_directory(local))
            fs::create_directories(place, local);
        else if (!fs::exists(fs::symlink_status(place, local)))
            fs::copy_file(it->path(), place, local);
        if (local)
        {
            problem = "cannot copy " + it->path().string() + " to " + place.string() + ": " + local.message();
            return false;
        }
    }
    return true;
}
} // namespace

bool FindInstalledGame(const std::string& programFolder, InstalledGame& installed)
{
    std::error_code ec;
    const fs::path bin(programFolder);
    const fs::path shared = fs::weakly_canonical(bin / TARNWICK_SHARED_FROM_BIN, ec);
    if (ec || !fs::is_directory(shared / "data", ec))
        return false;
    installed.mShared = shared.string();
    installed.mModules = fs::weakly_canonical(bin / TARNWICK_MODULES_FROM_BIN, ec).string();
    return true;
}

bool GetUserFolders(UserFolders& folders)
{
    std::string home = GetEnvironment("HOME");
    if (home.empty() || home[0] != '/')
        return false;
    folders.mConfig = XdgFolder("XDG_CONFIG_HOME", home, ".config");
    folders.mData = XdgFolder("XDG_DATA_HOME", home, ".local/share");
    folders.mState = XdgFolder("XDG_STATE_HOME", home, ".local/state");
    return true;
}

bool PrepareUserGameFolder(const InstalledGame& installed, const UserFolders& folders, std::string& problem)
{
    const fs::path shared(installed.mShared), game(folders.mData);
    std::error_code ec;
    for (const std::string& folder : {folders.mConfig, folders.mData, folders.mState})
    {
        fs::create_directories(folder, ec);
        if (ec)
        {
            problem = "cannot make " + folder + ": " + ec.message();
            return false;
        }
    }
    if (!CopyMissing(shared / "config", folders.mConfig, problem) || !LinkTo(folders.mConfig, game / "config", problem) ||
        !LinkTo(fs::path(folders.mState) / "console.log", game / "console.log", problem) ||
        !MirrorByLinks(shared / "data", game / "data", problem) ||
        !MirrorByLinks(installed.mModules, game / "Renderers", problem) ||
        !CopyMissing(shared / "profiles", game / "profiles", problem))
        return false;
    // Maps that came with the installation sit beside the user's own.
    if (fs::is_directory(shared / "Custom", ec) && !MirrorByLinks(shared / "Custom", game / "Custom", problem))
        return false;
    fs::create_directories(game / "Custom", ec);
    if (!fs::exists(game / "startup.vxscript", ec) && fs::exists(shared / "startup.vxscript", ec))
        fs::copy_file(shared / "startup.vxscript", game / "startup.vxscript", ec);
    return true;
}

} // namespace OS
