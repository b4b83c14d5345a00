// An .lfm archive from outside: its directory is read by the file manager and
// every entry it lists is opened and read to the end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Archives are found relative to the working folder: the run moves to a
    // scratch folder of its own (the fuzzer is handed absolute paths), and the
    // input is written there and removed again after each run.
    static const std::string archiveName = [] {
        FileManager::SetReportUnusedFiles(true);
        FuzzSupport::EnterScratchFolder("fuzz_lfm");
        return std::string("input");
    }();

    FileManager::Cleanup();
    const std::string fileName = archiveName + ".lfm";
    if (!FuzzSupport::WriteFile(fileName, data, size))
        return 0;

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
