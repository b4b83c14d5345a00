/*
 * Decides whether a file named by a map's ini may be read or written, and lists the files such an
 * ini names. Each name is first turned to forward slashes and judged by its text, then by the
 * folder it lies in, and only then by the links on disk. Reading also allows the game's data
 * folder and links that stay inside the game or its installation; writing allows only the map's
 * own folder and no link at all. A refusal puts its reason into problem, which is left alone on
 * success.
 */
#include "game/core/MapFilePlace.h"

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "platform/os/Folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The later checks look only for '/', so a backslash left in place would hide a ".." or a folder
// from them.
std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// An absolute name, a drive letter, or a ".." anywhere is refused by its text
// alone: no resolution of the game folder can make those safe.
bool SaysWhyNotRelative(const std::string& path, std::string& problem)
{
    if (path.empty())
    {
        problem = "the name is empty";
        return true;
    }
    // The colon test also catches "C:file", which has no slash yet still names a drive.
    if (path[0] == '/' || (path.size() >= 2 && path[1] == ':'))
    {
        problem = "it is an absolute path";
        return true;
    }
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        // Whole parts are compared, so "maps/../x" is refused while "maps/a..b" passes.
        if (path.compare(start, end - start, "..") == 0)
        {
            problem = "it climbs out of its folder with \"..\"";
            return true;
        }
        start = end + 1;
    }
    return false;
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The loose file reader finds names in any case, so the folders are compared
// so too.
bool StartsWithFolder(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.size() <= folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
    {
        if (Lower(path[i]) != Lower(folder[i]))
            return false;
    }
    return true;
}

// The name as the loose file reader opens it, in the case it finds on disk.
std::string OnDisk(const std::string& path)
{
    return Slashed(VX::ResolveLoosePath(path));
}

// Both paths must be resolved already, since this compares only their text. From "/game",
// "/game/maps/a" gives "maps/a" and is inside, while "/other/a" gives "../other/a" and is not.
bool Contains(const fs::path& folder, const fs::path& resolved)
{
    const fs::path relative = resolved.lexically_relative(folder);
    return !relative.empty() && !relative.is_absolute() && *relative.begin() != "..";
}

// Inside the game folder once every link is followed, or inside the
// installation, whose files an installed game's folder links to.
bool InsideGameFolder(const std::string& path)
{
    std::error_code ec;
    const fs::path game = fs::canonical(fs::current_path(ec), ec);
    if (ec)
        return false;
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so a file
    // that is not there yet can be judged too. Should the path be absolute, the join drops the
    // game folder and the path is judged as it is.
    const fs::path resolved = fs::weakly_canonical(game / fs::path(path), ec);
    if (ec)
        return false;
    if (Contains(game, resolved))
        return true;
    const std::string& installation = OS::GetInstalledFolder();
    if (installation.empty())
        return false;
    const fs::path shared = fs::canonical(installation, ec);
    return !ec && Contains(shared, resolved);
}

// True when any part of the name that exists, the file included, is a link.
bool HasLink(const std::string& path)
{
    // The path grows by one part per turn: "maps", "maps/city", "maps/city/a.ini". The first part
    // that does not exist ends the walk, because nothing below it can exist either.
    fs::path part;
    for (const fs::path& piece : fs::path(path))
    {
        part /= piece;
        std::error_code ec;
        // symlink_status looks at the link itself, not its target, so a link whose target is gone
        // is still found.
        const fs::file_status status = fs::symlink_status(part, ec);
        if (ec || !fs::exists(status))
            return false;
        if (fs::is_symlink(status))
            return true;
    }
    return false;
}
} // namespace

namespace MapFilePlace
{
// For "maps/city/city.ini" the folder is "maps/city/", and files in its subfolders count as well.
// An ini without a folder owns only names without a folder. The ini's own name must pass the same
// text check, otherwise no file belongs to it.
bool InOwnFolder(const std::string& file, const std::string& mapIni)
{
    const std::string ini = Slashed(mapIni), path = Slashed(file);
    std::string problem;
    if (SaysWhyNotRelative(ini, problem) || SaysWhyNotRelative(path, problem))
        return false;
    const size_t slash = ini.rfind('/');
    if (slash == std::string::npos)
        return path.find('/') == std::string::npos;
    return StartsWithFolder(path, ini.substr(0, slash + 1));
}

bool Readable(const std::string& file, const std::string& mapIni, std::string& problem)
{
    const std::string path = Slashed(file);
    if (SaysWhyNotRelative(path, problem))
        return false;
    // This comes before the test of the map's folder because any map may use the game's data,
    // wherever its ini lies.
    if (StartsWithFolder(path, "data/"))
        return true;
    if (!InOwnFolder(path, mapIni))
    {
        problem = "it lies outside the game's data and the map's own folder";
        return false;
    }
    // The name is checked in its on-disk spelling; on a case-sensitive disk, the ini's spelling
    // could miss the link that the reader would follow.
    if (!InsideGameFolder(OnDisk(path)))
    {
        problem = "a link leads it out of the game folder";
        return false;
    }
    return true;
}

// Stricter than Readable: a name under "data/" passes only if the map's own folder is there, and
// even a link that stays inside the game folder is refused.
bool Writable(const std::string& file, const std::string& mapIni, std::string& problem)
{
    const std::string path = Slashed(file);
    if (SaysWhyNotRelative(path, problem))
        return false;
    if (!InOwnFolder(path, mapIni))
    {
        problem = "it lies outside the map's own folder";
        return false;
    }
    if (HasLink(OnDisk(path)))
    {
        problem = "a link lies on its way";
        return false;
    }
    return true;
}

// The entries keep their section and key, so a caller can tell where each name stands. A file
// named under two keys is listed twice, and the names are not checked here.
std::vector<NamedFile> OtherNamedFiles(VX::IniFile& ini)
{
    // Each key some reader of the map ini opens as a file.
    static const char* const kKeys[][2] = {{"TileObjects", "StreetAccessoriesArea"},
                                           {"TileObjects", "StreetAccessoriesMap"},
                                           {"TileObjects", "GroundArea"},
                                           {"TileObjects", "GroundMap"},
                                           {"Logic", "Setup"},
                                           {"Logic", "WorldScript"},
                                           {"Logic", "InternationalPool"},
                                           {"Logic", "BossGraph"},
                                           {"Lobby", "Image"},
                                           {"Startup", "SplashImage"},
                                           {"Startup", "SplashMusic"},
                                           {"Hints", "File"},
                                           {"Environment", "DaylightValues"},
                                           {"Sound", "DayMusic"},
                                           {"Sound", "NightMusic"},
                                           {"Sound", "BattleMusic"},
                                           {"AIPlayers", "DefaultSettings"},
                                           {"AIPlayers", "Modifiers"},
                                           {"AIPlayers", "ICMSimulatorSettings"}};
    // The computer players' files may also be named per slot.
    static const char* const kSlotSuffixes[] = {"", "_Modifiers", "_ICMSimulatorSettings"};
    const int kSlots = 16;

    std::vector<NamedFile> named;
    auto add = [&](const std::string& section, const std::string& key) {
        std::string file = ini.GetValue(section, key);
        // An empty value and "?" both count as naming no file.
        if (!file.empty() && file != "?")
            named.push_back({section, key, std::move(file)});
    };
    for (const auto& entry : kKeys)
        add(entry[0], entry[1]);
    // Each slot from 0 to 15 is asked for three keys; slot 2 gives "Player2", "Player2_Modifiers"
    // and "Player2_ICMSimulatorSettings".
    for (int slot = 0; slot < kSlots; ++slot)
        for (const char* suffix : kSlotSuffixes)
            add("AIPlayers", "Player" + std::to_string(slot) + suffix);
    return named;
}
} // namespace MapFilePlace
