#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport
{
// Gives the current folder the game's data as links to the shipped files,
// leaving out the named files (paths beneath data/), so that a start finds
// everything but them. Folders that are there already are filled in beside
// what they hold; only folders on the way to a left-out file are made, the
// rest are links, so a removal here never reaches the shipped data.
inline void LinkGameData(const std::vector<std::string>& leftOut = {}, const std::string& sub = "data")
{
    namespace fs = std::filesystem;
    const fs::path from = fs::path(TARNWICK_GAME_DIR) / sub;
    fs::create_directories(sub);
    for (const fs::directory_entry& entry : fs::directory_iterator(from))
    {
        const std::string name = sub + "/" + entry.path().filename().string();
        bool skip = false, onTheWay = false;
        for (const std::string& file : leftOut)
        {
            const std::string path = "data/" + file;
            skip = skip || path == name;
            onTheWay = onTheWay || path.compare(0, name.size() + 1, name + "/") == 0;
        }
        if (skip)
            continue;
        const bool real = fs::is_directory(fs::symlink_status(name));
        if (entry.is_directory() && (onTheWay || real))
            LinkGameData(leftOut, name);
        else if (!fs::exists(fs::symlink_status(name)))
            fs::create_symlink(entry.path(), name);
    }
}
} // namespace TestSupport
