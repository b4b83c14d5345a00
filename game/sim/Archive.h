#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace VX
{
class File;
class Vec2i;
class Vec2f;
class Vec3f;
class Matrix;
} // namespace VX

// A binary stream over one file (or a memory buffer), used in one direction:
// storing writes values, loading reads them back in the same order. Every number
// is little-endian. The owners of the records (the savegame's sections, the
// editor's map files) write and read their own fields through it.
class Archive
{
public:
    enum EMode
    {
        MODE_LOAD = 0,
        MODE_STORE = 1,
    };

    // The failure that ends a load: a record that makes no sense, such as a
    // count that runs past the end of the data. what() carries "gudaw". The
    // loading code catches it and ends the load in an orderly way.
    class Error : public std::runtime_error
    {
    public:
        explicit Error(const std::string& detail);
    };

    // Mode 0 opens the file for loading through VX::OpenFile (data archives first,
    // then the loose file); mode 1 creates (truncates) it for storing.
    Archive(const std::string& fileName, int mode);
    // Storing into memory; the bytes are read with GetStoredBytes.
    Archive();
    // Loading from a copy of the given bytes.
    Archive(const uint8_t* data, int size);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Closes the file; in store mode writes out what is buffered. False (with a
    // console line) when a store could not be written completely.
    bool Close();
    // Load: the file was found. Store: the output file could be created.
    bool IsOpen() const;
    // Load: the read position has reached the end. Store: false.
    bool IsAtEnd() const;
    // Store mode: false once any write has failed.
    bool IsGood() const { return !mWriteFailed; }
    int GetMode() const { return mOpenMode; }

    // Store: bytes written so far (-1 once a write failed). Load: the read position.
    int GetPosition() const;
    // Load: bytes between the read position and the end (0 in store mode).
    int GetBytesLeft() const;
    // The file being loaded (null in store mode); owners read their fields through it.
    VX::File* GetLoadFile() const { return mLoadFile; }
    // Store into memory: everything written so far.
    const std::vector<uint8_t>& GetStoredBytes() const { return mBuffer; }

    // Value writers; encodings: bool 1 byte (0/1), char 1, short 2, int 4, float 4,
    // vectors and matrices as their floats/ints in order, strings as u32 count + bytes.
    Archive& operator<<(const bool& value);
    Archive& operator<<(const char& value);
    Archive& operator<<(const short& value);
    Archive& operator<<(const unsigned short& value);
    Archive& operator<<(const int& value);
    Archive& operator<<(const unsigned int& value);
    Archive& operator<<(const float& value);
    Archive& operator<<(const VX::Vec2i& value);
    Archive& operator<<(const VX::Vec2f& value);
    Archive& operator<<(const VX::Vec3f& value);
    Archive& operator<<(const VX::Matrix& value);
    Archive& operator<<(const std::string& value);
    Archive& operator<<(const char* value);

    void Write(const void* data, int count);
    // Reads up to count bytes; returns how many were read.
    int Read(void* buffer, int count);

    // Load-side helpers for owners: a string is a u32 count and that many bytes.
    // A count larger than what is left of the file ends the load (Archive::Error).
    std::string ReadString();
    int ReadInt();
    float ReadFloat();
    // A flag is the one byte operator<<(bool) writes; a byte above 0 (taken as
    // signed) reads as true. A record that ends before its flag ends the load
    // (Archive::Error), the same for every owner.
    bool ReadFlag();
    // Reads a u32 element count and refuses it (Archive::Error) when even
    // elementBytes per element could not fit into what is left of the file.
    int ReadCount(int elementBytes);
    // Ends the load: one console line from the reporting function, then Error.
    // Owners call it for a record of theirs that makes no sense.
    [[noreturn]] void Fail(const char* function, const std::string& detail);

private:
    void Flush();

    std::FILE* mStoreStream = nullptr;
    VX::File* mLoadFile = nullptr;
    std::vector<uint8_t> mLoadCopy;
    std::vector<uint8_t> mBuffer;
    std::string mFileName;
    int mOpenMode = -1;
    long long mFlushed = 0;
    bool mToMemory = false;
    bool mWriteFailed = false;
};
