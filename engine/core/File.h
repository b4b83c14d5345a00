#pragma once

#include <cstdint>
#include <string>

namespace VX
{

// A read-only data file, either a loose file on disk or bytes in memory (an
// archive entry), with readers of 8-, 16- and 32-bit values in either byte order.
// Reading past the end delivers no bytes; the missing bytes of a value read as zero.
class File
{
public:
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
    int Seek(int distance, int origin);
    int Tell() const;
    int GetSize() const { return mSize; }
    void SetBigEndian(bool bigEndian) { mBigEndian = bigEndian; }
    bool IsBigEndian() const { return mBigEndian; }

private:
    File() = default;

    int mHandle = -1;
    const unsigned char* mData = nullptr;
    int mPosition = 0;
    int mSize = 0;
    bool mBigEndian = false;
    bool mOwnsData = false;
};

// Opens a data file: the archive that covers the path first, then the loose file.
// Null, without a message, when it exists nowhere; the caller owns the result.
File* OpenFile(const std::string& path, bool bigEndian = false);

} // namespace VX

// Creates every folder of a '/'-separated path (the text before each '/').
void CreateDirectoryPath(const std::string& path);
