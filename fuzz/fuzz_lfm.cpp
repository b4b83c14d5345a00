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
    // Archives are found relative to the working folder: the run moves to a
    // scratch folder of its own (the fuzzer is handed absolute paths), and the
    // input is written there and removed again after each run.
    static const std::string archiveName = [] {
        FileManager::SetReportUnusedFiles(true);
        const std::string name = "fuzz_lfm_" + std::to_string(std::random_device()());
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        return name;
    }();

    FileManager::Cleanup();
    const std::string fileName = archiveName + ".lfm";
    std::FILE* out = std::fopen(fileName.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    std::vector<std::string> names;
    FileManager::GetFileList(archiveName + "/", names, true);
    names.push_back(archiveName + "/a");
    names.push_back(archiveName + "\\Missing.ini");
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
    if (FileManager* archive = FileManager::Get(archiveName))
        archive->PrintUnusedFiles();
    FileManager::Cleanup();
    std::remove(fileName.c_str());
    return 0;
}
