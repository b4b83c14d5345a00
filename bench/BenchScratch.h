#pragma once

// Scratch places of one benchmark run under the temporary folder. Each is
// named after the benchmark and this process, so two runs at once never
// write over each other.

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <unistd.h>

namespace BenchSupport
{

// The scratch folder goes when the program ends.
struct ScratchFolder
{
    std::filesystem::path mPath;
    ~ScratchFolder()
    {
        std::error_code error;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, error);
    }
};

// The benchmark's name and this process's id, under the temporary folder.
inline std::filesystem::path RunScratchPath(const std::string& name)
{
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(static_cast<long>(getpid())));
}

// This run's folder of that name, made empty the first time it is asked for
// and removed, with everything in it, when the program ends. Links in it are
// removed, not followed.
inline const std::filesystem::path& RunScratchFolder(const std::string& name)
{
    static std::map<std::string, ScratchFolder> folders;
    ScratchFolder& folder = folders[name];
    if (folder.mPath.empty())
    {
        folder.mPath = RunScratchPath(name);
        std::error_code error;
        std::filesystem::remove_all(folder.mPath, error);
        std::filesystem::create_directories(folder.mPath, error);
    }
    return folder.mPath;
}

} // namespace BenchSupport
