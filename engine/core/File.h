#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace VX
{

// A read-only data file, either a loose file on disk or bytes in memory (an
// archive entry), with readers of 8-, 16- and 32-bit values in either byte order.
// Reading past the end delivers no bytes; the missing bytes of a value read as zero.
class File
{
public:
    // A file over bytes in memory, position 0. Owned data must come from new[].
    File(const unsigned char* data, int size, bool bigEndian, bool ownsData);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens a loose file for reading; null when it does not exist.
    static File* OpenLoose(const std::string& path, bool bigEndian);

    int Read(void* buffer, int count);
    uint8_t ReadByte();
    uint16_t ReadShort();
    uint32_t ReadInt();
    float ReadFloat();
    // origin 0 start, 1 current position, 2 end; the position stays within 0..size.
    int Seek(int distance, int origin);
    int Tell() const;
    int GetSize() const { return mSize; }
    void SetBigEndian(bool bigEndian) { mBigEndian = bigEndian; }
    bool IsBigEndian() const { return mBigEndian; }

private:
    File() = default;

    std::FILE* mHandle = nullptr;
    const unsigned char* mData = nullptr;
    int mPosition = 0;
    int mSize = 0;
    bool mBigEndian = false;
    bool mOwnsData = false;
};

// Opens a data file: the archive that covers the path first, then the loose file.
// Null, without a message, when it exists nowhere; the caller owns the result.
File* OpenFile(const std::string& path, bool bigEndian = false);

// The spelling on disk of a loose path. Data and code spell names in mixed case
// and with '\' or '/', so each component that does not exist as written is matched
// case-insensitively; components that exist nowhere are kept as given, with '/'
// separators. Writers use it so that they replace the file that readers find.
std::string ResolveLoosePath(const std::string& path);

} // namespace VX

// Creates every folder of a '/'-separated path (the text before each '/').
void CreateDirectoryPath(const std::string& path);
