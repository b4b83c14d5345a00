/*
 * Serves game files and folder listings out of `.lfm` archives, with the disk as the fallback for
 * listings. A path is split into an archive name and an entry name, the archive is found in a
 * fixed table or opened on first use, and the entry is located by binary search in a directory
 * held in memory. Opening checks the whole directory first, so the lookups rely on sorted names
 * and on data ranges inside the file. Entries come back as VX::File objects that either own a
 * fresh copy or point into a preloaded block. The table and the archive handles are shared between
 * threads, so public entry points take one lock before they reach them.
 */
#include "engine/core/FileManager.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "platform/os/ByteOrder.h"

namespace fs = std::filesystem;

// Slots 0 to numManagers - 1 hold the open archives without gaps, and the table owns them.
// FindOrOpen appends and Cleanup empties; the loops over the table rely on there being no null
// slot below numManagers.
FileManager* FileManager::managers[FileManager::MAX_MANAGERS] = {};
int FileManager::numManagers = 0;

namespace
{

// The sound library may open files from its own thread while the main thread
// does; the archive table, the shared archive handles and the used-name sets are
// only touched under this lock.
std::recursive_mutex gTableLock;

// Atomic because both switches are read and written without gTableLock.
std::atomic<bool> gReportSwitchRead(false);
std::atomic<bool> gReportUnusedFiles(false);

// Archives that did not fit into the full table, reported once each.
std::set<std::string> gRefusedArchives;

// Changes only A to Z, whatever the locale, so bytes of other encodings pass through and archive
// names compare the same on every machine.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return LowerAscii(c); });
    return text;
}

// Folder search patterns as the data's tools write them: '*' any run, '?' one
// character, letters of either case alike, and "*.*" every name.
bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    // "*.*" needs its own case: by the loop below it would demand a dot and miss a name such as
    // "readme".
    if (pattern == "*.*" || pattern == "*")
        return true;
    std::string n = LowerAscii(name);
    std::string p = LowerAscii(pattern);
    // starP remembers the last '*' and starN where its run ends in the name. On a mismatch the run
    // grows by one character and matching resumes behind the '*'. With "*.ini" and "a.b.ini" the
    // first dot matches, 'b' fails against 'i', and the run grows until it covers "a.b". Only the
    // last '*' has to be retried, so no recursion is needed.
    size_t ni = 0, pi = 0, starP = std::string::npos, starN = 0;
    while (ni < n.size())
    {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni]))
        {
            ++ni;
            ++pi;
        }
        else if (pi < p.size() && p[pi] == '*')
        {
            starP = pi++;
            starN = ni;
        }
        else if (starP != std::string::npos)
        {
            pi = starP + 1;
            ni = ++starN;
        }
        else
            return false;
    }
    // The name is used up; only '*' can still match nothing, so any other character left in the
    // pattern means no match.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

// One folder of a disk listing: files are added as prefix plus name, folders are
// queued for a recursive listing.
void SearchFolder(const std::string& prefix, const std::string& pattern, std::vector<std::string>& out,
                  std::deque<std::string>* queue)
{
    // The disk is searched under the resolved spelling, but results keep the caller's prefix, so
    // the names returned follow the request and not the case of the folder on disk.
    std::string folder = prefix;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    folder = VX::ResolveLoosePath(folder);
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
    if (ec)
        return;
    for (; it != fs::directory_iterator(); it.increment(ec))
    {
        if (ec)
            break;
        std::string name = it->path().filename().string();
        // The pattern applies to folders too: a subfolder whose name does not match is not queued,
        // even in a recursive listing.
        if (name == "." || name == ".." || !MatchesPattern(name, pattern))
            continue;
        std::error_code statusError;
        // is_directory follows links, so a link to a folder lands in neither the file list nor the
        // queue.
        if (!it->is_directory(statusError))
            out.push_back(prefix + name);
        else if (queue && !it->is_symlink(statusError))
            queue->push_back(prefix + name + "\\"); // links are not followed: they could loop
    }
}

} // namespace

// Our archive format's scrambling: each byte is XORed with the top byte of a
// xorshift32 stream seeded from the key, so scrambling twice restores the bytes
// and a run can be descrambled in any length that covers what is needed.
void FileManager::XorData(uint32_t key, unsigned char* bytes, size_t count)
{
    // A xorshift state of zero stays zero for good and would leave the bytes unchanged, so the one
    // key that cancels out against the constant gets a non-zero start instead.
    uint32_t state = key ^ 0x6A09E667u;
    if (state == 0)
        state = 0x6A09E667u;
    for (size_t i = 0; i < count; ++i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] ^= static_cast<unsigned char>(state >> 24);
    }
}

// The key depends on the header length alone, which is stored in plain form in the first four
// bytes and is therefore known before the directory is read. The product wraps at 32 bits; reader
// and archive must agree on that.
uint32_t FileManager::DirectoryKey(uint32_t headerLength)
{
    return headerLength * 0x9E3779B1u + 0x7F4A7C15u;
}

// Offset and size both enter the key, so a scrambled entry that is moved or resized within the
// archive has to be scrambled anew. Each entry starts its own stream and can be read without its
// neighbours.
uint32_t FileManager::EntryKey(uint32_t offset, uint32_t size)
{
    return (offset * 0x85EBCA6Bu) ^ (size * 0xC2B2AE35u) ^ 0x27D4EB2Fu;
}

void FileManager::ReadReportSwitch()
{
    // Marked first: reading the ini file opens a file again.
    if (gReportSwitchRead.exchange(true))
        return;
    VX::IniFile* ini = VX::IniFile::Open("config/system.ini", false);
    if (!ini)
        return;
    gReportUnusedFiles = ini->GetIntValue("Inifile", "ReportUnusedFiles", 0) != 0;
    VX::IniFile::Close(ini);
}

// Marks the switch as read as well, so that a later ReadReportSwitch does not replace this choice
// with the ini file's value.
void FileManager::SetReportUnusedFiles(bool on)
{
    gReportSwitchRead = true;
    gReportUnusedFiles = on;
}

bool FileManager::IsReportingUnusedFiles()
{
    return gReportUnusedFiles;
}

// Cuts the path at the first '/', or at the second when it starts with "data". "Data\Maps\One.ini"
// gives archive "data/maps" and entry "one.ini"; "config/system.ini" gives "config" and
// "system.ini"; "data/one.ini" has no second slash and belongs to no archive. Both parts come out
// in lower case, so an entry stored with capitals is not found through them.
bool FileManager::SplitPath(const std::string& path, std::string& archiveName, std::string& entryName)
{
    std::string lower = path;
    std::replace(lower.begin(), lower.end(), '\\', '/');
    lower = LowerAscii(lower);
    size_t cut = lower.find('/');
    if (cut != std::string::npos && lower.compare(0, 4, "data") == 0)
        cut = lower.find('/', cut + 1);
    if (cut == std::string::npos || cut == 0)
        return false;
    archiveName = lower.substr(0, cut);
    entryName = lower.substr(cut + 1);
    return true;
}

// Null covers both a missing archive and an archive without the entry; VX::OpenFile then tries the
// loose file. The lock is held from the table lookup to the end of the read, and GetLocalFile
// takes it again, which is why the mutex is recursive.
VX::File* FileManager::GetFile(const std::string& path)
{
    std::string archiveName, entryName;
    if (!SplitPath(path, archiveName, entryName) || entryName.empty())
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(gTableLock);
    FileManager* archive = FindOrOpen(archiveName);
    return archive ? archive->GetLocalFile(entryName) : nullptr;
}

// The name is compared as given: it needs the lower case and '/' form that SplitPath produces,
// without the extension, to meet an archive that GetFile opened.
FileManager* FileManager::Get(const std::string& archiveName)
{
    std::lock_guard<std::recursive_mutex> lock(gTableLock);
    return FindOrOpen(archiveName);
}

// The caller must hold gTableLock. An archive that fails to open is not remembered, so the next
// request for it tries the disk again.
FileManager* FileManager::FindOrOpen(const std::string& archiveName)
{
    for (int i = 0; i < numManagers; ++i)
        if (managers[i]->mName == archiveName)
            return managers[i];
    if (numManagers == MAX_MANAGERS)
    {
        // The table is full for the rest of the run; the archive's files are read
        // from the loose files instead. The line is named after FileManager::Get,
        // the call that asked, on purpose.
        std::error_code ec;
        if (fs::exists(archiveName + ".lfm", ec) && gRefusedArchives.insert(archiveName).second)
            VX::System::CPrint("FileManager::Get(): %d archives are open already, '%s.lfm' is not used",
                               int(MAX_MANAGERS), archiveName.c_str());
        return nullptr;
    }
    FileManager* archive = new FileManager(archiveName);
    // The constructor reports failure through a null mHandle, so this test decides whether the
    // archive may enter the table.
    if (!archive->mHandle)
    {
        delete archive;
        return nullptr;
    }
    managers[numManagers++] = archive;
    return archive;
}

// The allocations for the directory can throw on a large header length; catching that here turns
// it into an ordinary refusal. Any failure after the file was opened closes the handle again,
// which is the sign FindOrOpen looks for.
FileManager::FileManager(const std::string& archiveName) : mName(archiveName)
{
    bool read = false;
    try
    {
        read = ReadArchive(archiveName + ".lfm");
    }
    catch (const std::bad_alloc&)
    {
        VX::System::CPrint("FileManager::FileManager(): '%s.lfm' does not fit in memory", archiveName.c_str());
    }
    if (!read && mHandle)
    {
        std::fclose(mHandle);
        mHandle = nullptr;
    }
}

FileManager::~FileManager()
{
    if (mHandle)
        std::fclose(mHandle);
}

// Layout: four bytes of big-endian header length H, then a flags byte, a two-byte entry count and
// the entries up to offset H, where the data begins. The checks run in file order because each one
// makes the next read valid.
bool FileManager::ReadArchive(const std::string& fileName)
{
    std::error_code ec;
    if (!fs::is_regular_file(fileName, ec))
        return false;
    mHandle = std::fopen(fileName.c_str(), "rb");
    if (!mHandle)
        return false;
    std::setvbuf(mHandle, nullptr, _IONBF, 0);
    long end = -1;
    if (std::fseek(mHandle, 0, SEEK_END) == 0)
        end = std::ftell(mHandle);
    unsigned char sizeBytes[4];
    // The reading's lines are named after the constructor, which runs it, on
    // purpose.
    if (end < 0 || std::fseek(mHandle, 0, SEEK_SET) != 0 || end < 4 || std::fread(sizeBytes, 1, 4, mHandle) != 4)
    {
        VX::System::CPrint("FileManager::FileManager(): '%s' is too short for an archive", fileName.c_str());
        return false;
    }
    uint64_t fileSize = static_cast<uint64_t>(end);
    mDataStart = OS::ByteOrder::GetBE32(sizeBytes);
    // Seven is the smallest header: four length bytes, one of flags and two of count. It keeps
    // mDataStart - 4 from wrapping in ReadDirectory and leaves room for the fields read there
    // unconditionally.
    if (mDataStart < 7 || mDataStart > fileSize)
    {
        VX::System::CPrint("FileManager::FileManager(): '%s' has a header length of %u outside the file",
                           fileName.c_str(), mDataStart);
        return false;
    }
    // H bytes from offset 4: the directory and the first data bytes; an archive
    // with less than four data bytes simply reads fewer.
    mDirectory.assign(mDataStart, 0);
    // With H = 17 in a file of 20 bytes only 16 bytes follow offset 4, so 16 are read and the last
    // byte of mDirectory stays zero. The subtraction cannot wrap, since files under four bytes
    // were refused above.
    size_t wanted = static_cast<size_t>(std::min<uint64_t>(mDataStart, fileSize - 4));
    if (std::fread(mDirectory.data(), 1, wanted, mHandle) != wanted)
    {
        VX::System::CPrint("FileManager::FileManager(): couldn't read the directory of '%s'", fileName.c_str());
        return false;
    }
    // The flags byte itself is never scrambled, as it tells whether the rest is. Descrambling
    // therefore starts at index 1.
    unsigned char flags = static_cast<unsigned char>(mDirectory[0]);
    mPreloaded = (flags & LFM_PRELOAD) != 0;
    if (flags & LFM_SCRAMBLED_DIRECTORY)
        XorData(DirectoryKey(mDataStart), reinterpret_cast<unsigned char*>(mDirectory.data()) + 1, mDataStart - 1);
    if (!ReadDirectory(fileSize))
    {
        VX::System::CPrint("FileManager::FileManager(): '%s' has a corrupt directory", fileName.c_str());
        return false;
    }
    // Entries lie back to back from mDataStart, so the end of the last one gives the size of the
    // whole data block.
    if (mPreloaded && !Preload(mEntries.empty() ? 0 : mEntries.back().mOffset + uint64_t(mEntries.back().mSize) - mDataStart))
    {
        VX::System::CPrint("FileManager::FileManager(): couldn't preload '%s'", fileName.c_str());
        return false;
    }
    return true;
}

// Every entry must lie inside the header (names 0-terminated there) and its data
// inside the file, in ascending name order, or the archive is refused as a whole.
bool FileManager::ReadDirectory(uint64_t fileSize)
{
    const unsigned char* dir = reinterpret_cast<const unsigned char*>(mDirectory.data());
    // Positions in mDirectory are file offsets minus 4. With H = 17 the header ends at 13, which
    // fits exactly one entry "a.txt" without a flags byte: name at 3 to 7, its zero at 8, size at
    // 9 to 12.
    const size_t headerEnd = mDataStart - 4; // the header's end within mDirectory
    const bool entryFlags = (dir[0] & LFM_ENTRY_FLAGS) != 0;
    const int count = OS::ByteOrder::GetBE16(dir + 1);
    size_t p = 3;
    uint64_t offset = mDataStart;
    mEntries.clear();
    mEntries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        if (p >= headerEnd)
            return false;
        const void* zero = std::memchr(dir + p, 0, headerEnd - p);
        if (!zero)
            return false;
        ArchiveEntry entry;
        // Points into mDirectory instead of copying, so that buffer must not be resized or changed
        // while mEntries is in use.
        entry.mName = mDirectory.data() + p;
        p = static_cast<size_t>(static_cast<const unsigned char*>(zero) - dir) + 1;
        if (p + 4 > headerEnd)
            return false;
        entry.mSize = OS::ByteOrder::GetBE32(dir + p);
        p += 4;
        entry.mFlags = 0;
        if (entryFlags)
        {
            if (p + 1 > headerEnd)
                return false;
            entry.mFlags = dir[p++];
        }
        // VX::File holds sizes as int, hence the INT_MAX limit. The running offset is 64 bits
        // wide, so the sum cannot wrap past the file size check.
        if (entry.mSize > INT_MAX || offset + entry.mSize > fileSize)
            return false;
        // Strictly ascending: equal names are refused too. The order is that of strcmp, the same
        // comparison the binary search in GetLocalFile uses; changing one without the other would
        // make entries unfindable.
        if (!mEntries.empty() && std::strcmp(mEntries.back().mName, entry.mName) >= 0)
            return false;
        // Offsets are not stored in the archive; each is the header length plus the sizes of the
        // entries before it. With H = 17 and sizes 5 and 8 the entries start at 17 and 22.
        entry.mOffset = static_cast<uint32_t>(offset);
        offset += entry.mSize;
        mEntries.push_back(entry);
    }
    mEntryCount = count;
    return true;
}

// Reads the data of all entries in one go and descrambles it in place, once, so GetLocalFile can
// hand out pointers into the block without further work. A false result makes the constructor drop
// the archive.
bool FileManager::Preload(uint64_t dataSize)
{
    try
    {
        mPreloadData.assign(static_cast<size_t>(dataSize), 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (std::fseek(mHandle, static_cast<long>(mDataStart), SEEK_SET) != 0)
        return false;
    if (dataSize > 0 && std::fread(mPreloadData.data(), 1, mPreloadData.size(), mHandle) != mPreloadData.size())
        return false;
    for (const ArchiveEntry& entry : mEntries)
        if (entry.mFlags & ENTRY_SCRAMBLED)
            XorData(EntryKey(entry.mOffset, entry.mSize), mPreloadData.data() + (entry.mOffset - mDataStart),
                    entry.mSize);
    return true;
}

VX::File* FileManager::GetLocalFile(const std::string& entryName)
{
    std::lock_guard<std::recursive_mutex> lock(gTableLock);
    // Noted before the lookup, so names that turn out to be missing are recorded as well; the
    // report walks the archive's entries and ignores them. Files opened while the switch is off
    // are not recorded and will be listed as unused.
    if (gReportUnusedFiles)
        mUsedNames.insert(mName + "/" + entryName);
    auto it = std::lower_bound(mEntries.begin(), mEntries.end(), entryName,
                               [](const ArchiveEntry& e, const std::string& name) {
                                   return std::strcmp(e.mName, name.c_str()) < 0;
                               });
    // A name with a 0 byte inside can never match an entry.
    if (it == mEntries.end() || entryName.find('\0') != std::string::npos || entryName != it->mName)
        return nullptr;
    const ArchiveEntry& entry = *it;
    // This file borrows its bytes from mPreloadData and does not free them, so it must not be used
    // after Cleanup has deleted the archive. Files from the other branch own their copy and
    // outlive the archive.
    if (mPreloaded)
        return new VX::File(mPreloadData.data() + (entry.mOffset - mDataStart), static_cast<int>(entry.mSize), false,
                            false);

    // The buffer comes from new[] because the VX::File built below owns it and releases it with
    // delete[]. An entry of size 0 still gets a non-null pointer and yields an empty file.
    unsigned char* data = new (std::nothrow) unsigned char[entry.mSize];
    if (!data)
    {
        VX::System::CPrint("FileManager::GetLocalFile(): '%s' of '%s.lfm' does not fit in memory", entryName.c_str(),
                           mName.c_str());
        return nullptr;
    }
    // The handle is shared by all reads of this archive, so seek and read must stay together under
    // the lock; another thread in between would move the position.
    if (std::fseek(mHandle, static_cast<long>(entry.mOffset), SEEK_SET) != 0 ||
        std::fread(data, 1, entry.mSize, mHandle) != entry.mSize)
    {
        delete[] data;
        VX::System::CPrint("FileManager::GetLocalFile(): couldn't read '%s' from '%s.lfm'", entryName.c_str(),
                           mName.c_str());
        return nullptr;
    }
    if (entry.mFlags & ENTRY_SCRAMBLED)
        XorData(EntryKey(entry.mOffset, entry.mSize), data, entry.mSize);
    return new VX::File(data, static_cast<int>(entry.mSize), false, true);
}

// Once an archive covers the folder it answers alone: loose files beside it are not added, even
// when the archive has no match. The result tells whether anything was listed.
bool FileManager::GetFileList(const std::string& folder, std::vector<std::string>& out, bool recursive)
{
    out.clear();
    std::string archiveName, subPath;
    if (SplitPath(folder, archiveName, subPath))
    {
        std::lock_guard<std::recursive_mutex> lock(gTableLock);
        FileManager* archive = FindOrOpen(archiveName);
        if (archive)
        {
            GetFileList_LFM(archive, archiveName, subPath, out, recursive);
            return !out.empty();
        }
    }
    GetFileList_OS(folder, out, recursive);
    return !out.empty();
}

// subPath is a plain prefix, not a pattern: '*' has no special meaning here. The names keep the
// directory's ascending order, so no sort is needed.
void FileManager::GetFileList_LFM(FileManager* archive, const std::string& archiveName, const std::string& subPath,
                                  std::vector<std::string>& out, bool recursive)
{
    // Without recursion an entry must have its last slash where subPath has it. For "maps/le" that
    // is index 4: "maps/level.ini" is listed, "maps/left/a.ini" has its last slash at 9 and is
    // not. Without a slash both sides are npos, which selects the top level.
    const size_t folderSlash = subPath.rfind('/');
    for (const ArchiveEntry& entry : archive->mEntries)
    {
        std::string name = entry.mName;
        if (name.compare(0, subPath.size(), subPath) != 0)
            continue;
        if (recursive || name.rfind('/') == folderSlash)
            out.push_back(archiveName + "/" + name);
    }
}

void FileManager::GetFileList_OS(const std::string& folder, std::vector<std::string>& out, bool recursive)
{
    std::string text = folder;
    std::replace(text.begin(), text.end(), '/', '\\');
    // A text without '*' is taken as the start of a name: "data/maps/" becomes "data\maps\*.*",
    // split below into the prefix "data\maps\" and the pattern "*.*".
    if (text.find('*') == std::string::npos)
        text += "*.*";
    size_t lastSlash = text.rfind('\\');
    std::string prefix = lastSlash == std::string::npos ? std::string() : text.substr(0, lastSlash + 1);
    std::string pattern = text.substr(prefix.size());

    // The caller's pattern counts only for the first folder; the subfolders found there are listed
    // in full. The queue replaces recursion, so deep trees do not use up the stack.
    std::deque<std::string> queue;
    SearchFolder(prefix, pattern, out, recursive ? &queue : nullptr);
    while (!queue.empty())
    {
        std::string next = queue.front();
        queue.pop_front();
        SearchFolder(next, "*.*", out, &queue);
    }
    // Sorted before the separators are turned round, which affects the order: "maps1\a" comes
    // before "maps\a" because '1' is below '\', while with '/' it would be the other way round.
    std::sort(out.begin(), out.end());
    for (std::string& name : out)
        std::replace(name.begin(), name.end(), '\\', '/');
}

void FileManager::PrintUnusedFiles()
{
    std::lock_guard<std::recursive_mutex> lock(gTableLock);
    VX::System::CPrint("%s.lfm:", mName.c_str());
    for (const ArchiveEntry& entry : mEntries)
        if (mUsedNames.find(mName + "/" + entry.mName) == mUsedNames.end())
            VX::System::CPrint("  %s", entry.mName);
}

void FileManager::PrintAllUnusedFiles()
{
    std::lock_guard<std::recursive_mutex> lock(gTableLock);
    VX::System::CPrint("Unused files:");
    for (int i = 0; i < numManagers; ++i)
        managers[i]->PrintUnusedFiles();
}

// Closes all archives and invalidates every FileManager pointer handed out by Get. The table is
// usable again afterwards: a later request opens its archive anew, and a refused archive can be
// reported once more.
void FileManager::Cleanup()
{
    std::lock_guard<std::recursive_mutex> lock(gTableLock);
    for (int i = 0; i < numManagers; ++i)
    {
        delete managers[i];
        managers[i] = nullptr;
    }
    numManagers = 0;
    gRefusedArchives.clear();
}
