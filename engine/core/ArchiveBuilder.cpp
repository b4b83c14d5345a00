/*
 * Collects named byte strings and turns them into one archive image, in memory or on disk. Build
 * checks the entries in name order, lays out the directory and then appends the data, while Write
 * runs Build and puts the result in place through a temporary file. Both are const: scrambling is
 * applied to the output, so the stored entries stay plain and the archive can be built again.
 */
#include "engine/core/ArchiveBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "platform/os/ByteOrder.h"

namespace VX
{

namespace
{

} // namespace

// ASCII letters alone change case, whatever the locale: "Maps\Dust.TXT" becomes "maps/dust.txt".
// Build compares these names, so two spellings that differ in case or slash count as one entry.
std::string ArchiveBuilder::NormaliseName(const std::string& name)
{
    std::string result = name;
    for (char& c : result)
    {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

void ArchiveBuilder::Add(const std::string& name, const std::string& bytes, bool scramble)
{
    mEntries.push_back({NormaliseName(name), bytes, scramble});
}

bool ArchiveBuilder::Build(std::string& archive, std::string& error) const
{
    std::vector<const Entry*> sorted;
    for (const Entry& entry : mEntries)
        sorted.push_back(&entry);
    // Sorting puts equal names next to each other, which is why the duplicate test below compares
    // just the neighbour.
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->mName < b->mName; });

    if (sorted.size() > 0xFFFF)
    {
        error = "more than 65535 entries";
        return false;
    }
    // Must be settled before the header is written, since one scrambled entry adds a byte to each
    // directory record.
    bool entryFlags = false;
    uint64_t dataSize = 0;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        const Entry& entry = *sorted[i];
        if (entry.mName.empty() || entry.mName.find('\0') != std::string::npos)
        {
            error = "an entry name is empty or holds a 0 byte";
            return false;
        }
        if (i > 0 && sorted[i - 1]->mName == entry.mName)
        {
            error = "two entries are named '" + entry.mName + "'";
            return false;
        }
        if (entry.mBytes.size() > 0x7FFFFFFFu)
        {
            error = "'" + entry.mName + "' is larger than 2 GB";
            return false;
        }
        entryFlags = entryFlags || entry.mScramble;
        dataSize += entry.mBytes.size();
    }

    // Four bytes are held open for the header length, known once the directory is complete. An
    // entry "a.txt" takes 5 + 1 + 4 = 10 bytes, so alone it gives a header of 7 + 10 = 17, or 18
    // with the flag byte.
    std::string header(4, '\0');
    unsigned char flags = 0;
    if (mPreload)
        flags |= FileManager::LFM_PRELOAD;
    if (entryFlags)
        flags |= FileManager::LFM_ENTRY_FLAGS;
    if (mScrambleDirectory)
        flags |= FileManager::LFM_SCRAMBLED_DIRECTORY;
    header.push_back(static_cast<char>(flags));
    OS::ByteOrder::PutBE16(header, static_cast<uint16_t>(sorted.size()));
    for (const Entry* entry : sorted)
    {
        header += entry->mName;
        header.push_back('\0');
        OS::ByteOrder::PutBE32(header, static_cast<uint32_t>(entry->mBytes.size()));
        if (entryFlags)
            header.push_back(static_cast<char>(entry->mScramble ? FileManager::ENTRY_SCRAMBLED : 0));
    }
    // Offsets are 32-bit running totals from the header's end.
    if (header.size() + dataSize > 0xFFFFFFFFu)
    {
        error = "the archive would be larger than 4 GB";
        return false;
    }
    const uint32_t headerLength = static_cast<uint32_t>(header.size());
    OS::ByteOrder::SetBE32(&header[0], headerLength);
    if (mScrambleDirectory)
    {
        // The reader descrambles H - 1 bytes from offset 5, running four bytes
        // into the data area; the stream is positional, so only the header needs it.
        FileManager::XorData(FileManager::DirectoryKey(headerLength),
                             reinterpret_cast<unsigned char*>(&header[5]), header.size() - 5);
    }

    // The caller's string is assigned after the last check, so a failed Build leaves it as it was.
    archive = header;
    archive.reserve(header.size() + static_cast<size_t>(dataSize));
    uint32_t offset = headerLength;
    for (const Entry* entry : sorted)
    {
        size_t at = archive.size();
        archive += entry->mBytes;
        uint32_t size = static_cast<uint32_t>(entry->mBytes.size());
        // The key depends on the entry's offset and size, so offset must advance in step with the
        // appended data.
        if (entry->mScramble && size > 0)
            FileManager::XorData(FileManager::EntryKey(offset, size), reinterpret_cast<unsigned char*>(&archive[at]),
                                 size);
        offset += size;
    }
    return true;
}

bool ArchiveBuilder::Write(const std::string& path, std::string& error) const
{
    std::string bytes;
    if (!Build(bytes, error))
        return false;
    CreateDirectoryPath(path);
    std::string temporary = path + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
    {
        error = "cannot create '" + temporary + "'";
        return false;
    }
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose runs even after a short write, and its result counts because buffered bytes may first
    // fail to reach the disk there.
    written = (std::fclose(out) == 0) && written;
    std::error_code ec;
    if (written)
        std::filesystem::rename(temporary, path, ec);
    if (!written || ec)
    {
        std::filesystem::remove(temporary, ec);
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

} // namespace VX
