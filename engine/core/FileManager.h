#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace VX
{
class File;
}

// One open .lfm archive: a big-endian header with a sorted directory of lower-case
// names, then the entries' data back to back. The static side keeps the table of
// open archives, finds the archive that covers a path and lists folders.
class FileManager
{
public:
    enum { MAX_MANAGERS = 20 };
    enum EArchiveFlags
    {
        LFM_PRELOAD = 1,
        LFM_ENTRY_FLAGS = 2,
        LFM_SCRAMBLED_DIRECTORY = 4,
    };
    enum { ENTRY_SCRAMBLED = 1 };

    // The file from the archive that covers the path; null when there is no such
    // archive or no such entry.
    static VX::File* GetFile(const std::string& path);
    // The open archive of that exact name, else opens '<name>.lfm' and keeps it.
    static FileManager* Get(const std::string& archiveName);
    // The files of a folder (ending in '/'): from its archive when there is one,
    // else from the disk. True when the list is not empty.
    static bool GetFileList(const std::string& folder, std::vector<std::string>& out, bool recursive);
    static void PrintAllUnusedFiles();
    void PrintUnusedFiles();
    static void Cleanup();

    // ReportUnusedFiles of section "Inifile" in "config/system.ini", read once by
    // the first VX::OpenFile of the run; SetReportUnusedFiles replaces that read.
    static void ReadReportSwitch();
    static void SetReportUnusedFiles(bool on);
    static bool IsReportingUnusedFiles();

    // Splits a path into the name of the archive that covers it (lower case, '/')
    // and the rest after it, which may be empty; false when no archive covers it.
    static bool SplitPath(const std::string& path, std::string& archiveName, std::string& entryName);

    // The scrambling transform of directories and entries; applying it twice with
    // the same key restores the bytes. The archive writer uses the same keys.
    static void XorData(uint32_t key, unsigned char* bytes, size_t count);
    static uint32_t DirectoryKey(uint32_t headerLength);
    static uint32_t EntryKey(uint32_t offset, uint32_t size);

    const std::string& GetName() const { return mName; }
    int GetEntryCount() const { return mEntryCount; }

private:
    struct ArchiveEntry
    {
        const char* mName;
        uint32_t mSize;
        uint32_t mOffset;
        uint8_t mFlags;
    };

    explicit FileManager(const std::string& archiveName);
    ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    bool ReadArchive(const std::string& fileName);
    bool ReadDirectory(uint64_t fileSize);
    bool Preload(uint64_t dataSize);
    VX::File* GetLocalFile(const std::string& entryName);
    static FileManager* FindOrOpen(const std::string& archiveName);
    static void GetFileList_LFM(FileManager* archive, const std::string& archiveName, const std::string& subPath,
                                std::vector<std::string>& out, bool recursive);
    static void GetFileList_OS(const std::string& folder, std::vector<std::string>& out, bool recursive);

    std::string mName;
    std::FILE* mHandle = nullptr;
    std::vector<ArchiveEntry> mEntries;
    int mEntryCount = 0;
    uint32_t mDataStart = 0;
    std::vector<char> mDirectory;
    bool mPreloaded = false;
    std::vector<unsigned char> mPreloadData;
    std::set<std::string> mUsedNames;

    static FileManager* managers[MAX_MANAGERS];
    static int numManagers;
};
