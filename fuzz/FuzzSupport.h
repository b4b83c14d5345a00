#pragma once

// What the fuzz targets share: a scratch folder per process (parallel jobs
// never share files) and the input written out as a file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace FuzzSupport
{

// A new folder in the temporary folder, named after the target and made once
// per process.
inline std::string ScratchFolder(const char* target)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string(target) + "_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    return folder.string();
}

// Moves the run into a scratch folder of its own, for readers that take their
// files relative to the working folder. The fuzzer is handed absolute paths, so
// its corpus and crash files stay where they were.
inline std::string EnterScratchFolder(const char* target)
{
    const std::string folder = ScratchFolder(target);
    std::filesystem::current_path(folder);
    return folder;
}

// False when the file could not be written.
inline bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    // An empty input may come as a null pointer, which fwrite must not see.
    const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

inline bool WriteFile(const std::string& path, const std::string& text)
{
    return WriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

} // namespace FuzzSupport
