// An .lfm archive from outside: its directory is read by the file manager and
// every entry it lists is opened and read to the end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/FileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool entered = [] {
        std::filesystem::path folder = std::filesystem::temp_directory_path() / ("fuzz_lfm_" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        FileManager::SetReportUnusedFiles(true);
        return true;
    }();
    (void)entered;

    FileManager::Cleanup();
    std::FILE* out = std::fopen("fuzzed.lfm", "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    std::vector<std::string> names;
    FileManager::GetFileList("fuzzed/", names, true);
    names.push_back("fuzzed/a");
    names.push_back("FUZZED\\Missing.ini");
    for (const std::string& name : names)
    {
        std::unique_ptr<VX::File> file(VX::OpenFile(name, true));
        if (!file)
            continue;
        unsigned char buffer[256];
        while (file->Read(buffer, sizeof buffer) > 0)
        {
        }
        file->Seek(-4, 2);
        file->ReadInt();
    }
    if (FileManager* archive = FileManager::Get("fuzzed"))
        archive->PrintUnusedFiles();
    return 0;
}
