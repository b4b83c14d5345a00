/*
 * Turns typed values into a stream of bytes and back, on disk or in memory, with each archive
 * working in the one direction set at construction. When storing, the << operators break values
 * down for Write, which gathers them in mBuffer until Flush passes them to the file. A failure
 * sets mWriteFailed, which silences later writes and comes out as false from Close. When loading,
 * values must be read in the order they were written, because the stream carries no names or
 * types.
 */
#include "game/sim/Archive.h"

#include <cerrno>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "engine/core/UnwritableFiles.h"
#include "engine/render/Matrix.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "platform/os/ByteOrder.h"

namespace
{
// Store buffers are written out in pieces of about this size.
const size_t kFlushSize = 64 * 1024;
} // namespace

Archive::Error::Error(const std::string& detail) : std::runtime_error("gudaw: " + detail) {}

Archive::Archive(const std::string& fileName, int mode) : mFileName(fileName), mOpenMode(mode)
{
    if (mode == MODE_LOAD)
    {
        mLoadFile = VX::OpenFile(fileName, false);
    }
    else if (mode == MODE_STORE)
    {
        mStoreStream = std::fopen(VX::ResolveLoosePath(fileName).c_str(), "wb");
        // Without a file every later write is lost; the failure shows at Close.
        mWriteFailed = mStoreStream == nullptr;
        if (mWriteFailed)
            VX::ReportUnwritableFile(fileName, errno);
    }
}

Archive::Archive() : mFileName("(memory)"), mOpenMode(MODE_STORE), mToMemory(true) {}

Archive::Archive(const uint8_t* data, int size) : mFileName("(memory)"), mOpenMode(MODE_LOAD)
{
    // The bytes are copied, so the caller's data need not outlive the call. Null data or a size of
    // 0 gives an open archive with nothing in it.
    if (size > 0 && data)
        mLoadCopy.assign(data, data + size);
    mLoadFile = new VX::File(mLoadCopy.data(), static_cast<int>(mLoadCopy.size()), false, false);
}

Archive::~Archive()
{
    // The result is lost here, so a writer that must know whether its file is complete calls Close
    // itself first.
    Close();
}

bool Archive::Close()
{
    delete mLoadFile;
    mLoadFile = nullptr;
    // A memory archive keeps its buffer, so the stored bytes outlast Close.
    if (mOpenMode != MODE_STORE || mToMemory)
        return !mWriteFailed;
    if (mStoreStream)
    {
        Flush();
        // The C library may hold back bytes until fclose, so a full disk can show up only here.
        if (std::fclose(mStoreStream) != 0)
            mWriteFailed = true;
        mStoreStream = nullptr;
        if (mWriteFailed)
            VX::System::CPrint("Archive::Close(): could not write '%s'", mFileName.c_str());
        // A second Close reports nothing new.
        mToMemory = true;
        mBuffer.clear();
        return !mWriteFailed;
    }
    if (mWriteFailed && !mBuffer.empty())
        mBuffer.clear();
    return !mWriteFailed;
}

bool Archive::IsOpen() const
{
    if (mOpenMode == MODE_LOAD)
        return mLoadFile != nullptr;
    if (mOpenMode == MODE_STORE)
        return mToMemory || mStoreStream != nullptr;
    return false;
}

bool Archive::IsAtEnd() const
{
    // Stays false for a load without a file, so a loop that runs to the end has to check IsOpen
    // first.
    if (mOpenMode == MODE_LOAD && mLoadFile)
        return mLoadFile->Tell() >= mLoadFile->GetSize();
    return false;
}

int Archive::GetPosition() const
{
    if (mOpenMode == MODE_LOAD)
        return mLoadFile ? mLoadFile->Tell() : 0;
    if (mOpenMode != MODE_STORE || mWriteFailed)
        return -1;
    // Counts the bytes still waiting in the buffer too: 65540 flushed and 100 buffered give 65640.
    return static_cast<int>(mFlushed + static_cast<long long>(mBuffer.size()));
}

int Archive::GetBytesLeft() const
{
    // With no file this is 0, which makes RecordLayout::Read stop as SHORT at its first required
    // field instead of filling the record with zeros.
    if (mOpenMode != MODE_LOAD || !mLoadFile)
        return 0;
    int left = mLoadFile->GetSize() - mLoadFile->Tell();
    return left > 0 ? left : 0;
}

void Archive::Write(const void* data, int count)
{
    if (mOpenMode != MODE_STORE || mWriteFailed || count <= 0 || !data)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    mBuffer.insert(mBuffer.end(), bytes, bytes + count);
    // The whole buffer goes out at once, so a piece can exceed kFlushSize: 65530 bytes waiting and
    // 10 more are written as 65540.
    if (!mToMemory && mBuffer.size() >= kFlushSize)
        Flush();
}

void Archive::Flush()
{
    if (!mStoreStream || mBuffer.empty())
        return;
    size_t written = std::fwrite(mBuffer.data(), 1, mBuffer.size(), mStoreStream);
    if (written != mBuffer.size())
        mWriteFailed = true;
    // Only what reached the stream is counted, but the buffer is dropped even after a short write;
    // mWriteFailed then marks the file as incomplete.
    mFlushed += static_cast<long long>(written);
    mBuffer.clear();
}

int Archive::Read(void* buffer, int count)
{
    if (!mLoadFile || count <= 0)
        return 0;
    // The count can be smaller than asked for, and it is up to the caller to compare it.
    return mLoadFile->Read(buffer, count);
}

// --- value writers -------------------------------------------------------------

Archive& Archive::operator<<(const bool& value)
{
    // Written as an explicit 1 or 0, so the file does not depend on how the compiler stores a
    // bool.
    uint8_t b = value ? 1 : 0;
    Write(&b, 1);
    return *this;
}

Archive& Archive::operator<<(const char& value)
{
    Write(&value, 1);
    return *this;
}

Archive& Archive::operator<<(const unsigned short& value)
{
    uint8_t b[2];
    OS::ByteOrder::SetLE16(b, value);
    Write(b, 2);
    return *this;
}

Archive& Archive::operator<<(const short& value)
{
    return *this << static_cast<unsigned short>(value);
}

Archive& Archive::operator<<(const unsigned int& value)
{
    uint8_t b[4];
    OS::ByteOrder::SetLE32(b, value);
    Write(b, 4);
    return *this;
}

Archive& Archive::operator<<(const int& value)
{
    // The cast keeps the bit pattern, so -1 is stored as four FF bytes and ReadInt casts it back.
    return *this << static_cast<unsigned int>(value);
}

Archive& Archive::operator<<(const float& value)
{
    return *this << static_cast<unsigned int>(OS::ByteOrder::BitsOf(value));
}

Archive& Archive::operator<<(const VX::Vec2i& value)
{
    return *this << static_cast<int>(value.x) << static_cast<int>(value.y);
}

Archive& Archive::operator<<(const VX::Vec2f& value)
{
    return *this << value.x << value.y;
}

Archive& Archive::operator<<(const VX::Vec3f& value)
{
    return *this << value.x << value.y << value.z;
}

Archive& Archive::operator<<(const VX::Matrix& value)
{
    for (int i = 0; i < 16; ++i)
        *this << value.m[i];
    return *this;
}

Archive& Archive::operator<<(const std::string& value)
{
    *this << static_cast<unsigned int>(value.size());
    // No terminator is stored, and zero bytes inside the text survive: "abc" takes 7 bytes.
    Write(value.data(), static_cast<int>(value.size()));
    return *this;
}

// Without this overload a string literal would convert to bool and be stored as a single byte.
// Null is stored like an empty text.
Archive& Archive::operator<<(const char* value)
{
    if (!value)
        return *this << 0u;
    return *this << std::string(value);
}

// --- load helpers --------------------------------------------------------------

int Archive::ReadInt()
{
    return mLoadFile ? static_cast<int>(mLoadFile->ReadInt()) : 0;
}

float Archive::ReadFloat()
{
    return mLoadFile ? mLoadFile->ReadFloat() : 0.0f;
}

bool Archive::ReadFlag()
{
    int8_t value = 0;
    if (Read(&value, 1) != 1)
        Fail("Archive::ReadFlag", "the record ends early");
    // The byte is signed here, so 1 to 127 read as true, while 0 and 128 to 255 read as false.
    return value > 0;
}

int Archive::ReadCount(int elementBytes)
{
    uint32_t count = static_cast<uint32_t>(ReadInt());
    if (elementBytes < 1)
        elementBytes = 1;
    // Dividing the bytes left avoids the overflow that multiplying the count could cause. With 100
    // bytes left and elements of 12, a count of 8 passes and 9 fails; a stored -1 becomes
    // 4294967295 and fails as well. Checking here keeps a damaged count from causing a huge
    // allocation, as in ReadString.
    if (count > static_cast<uint32_t>(GetBytesLeft() / elementBytes))
        Fail("Archive::ReadCount", "a count of " + std::to_string(count) + " runs past the end of the data");
    return static_cast<int>(count);
}

std::string Archive::ReadString()
{
    int count = ReadCount(1);
    std::string text(static_cast<size_t>(count), '\0');
    if (count > 0)
        Read(&text[0], count);
    return text;
}

void Archive::Fail(const char* function, const std::string& detail)
{
    VX::System::CPrint("%s(): %s in '%s'", function, detail.c_str(), mFileName.c_str());
    // Never returns, so callers need no error path after it; the load has to be caught further up.
    throw Error(detail + " in '" + mFileName + "'");
}
