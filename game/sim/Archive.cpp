#include "game/sim/Archive.h"

#include <cerrno>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "engine/core/UnwritableFiles.h"
#include "engine/render/Matrix.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "game/sim/RuntimeClass.h"
#include "game/sim/Serializable.h"
#include "platform/os/ByteOrder.h"

namespace
{
// Tags at the head of an object record.
const uint16_t kTagNull = 0x0000;
const uint16_t kTagLong = 0x7FFF;
const uint16_t kTagSkip = 0xFFFE;
const uint16_t kTagNewClass = 0xFFFF;
const uint32_t kClassBit = 0x80000000u;
// The largest indexes that fit the two-byte forms. A class tag of 32766 would be
// 0xFFFE, the skip tag, so classes switch to the long form one index earlier.
const uint32_t kMaxShortObject = 32766;
const uint32_t kMaxShortClass = 32765;
// Store buffers are written out in pieces of about this size.
const size_t kFlushSize = 64 * 1024;
// Objects read inside objects recurse; a hostile file must not exhaust the stack.
const int kMaxDepth = 1000;

struct DepthGuard
{
    explicit DepthGuard(int& depth) : mDepth(depth) { ++mDepth; }
    ~DepthGuard() { --mDepth; }
    int& mDepth;
};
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
    if (size > 0 && data)
        mLoadCopy.assign(data, data + size);
    mLoadFile = new VX::File(mLoadCopy.data(), static_cast<int>(mLoadCopy.size()), false, false);
}

Archive::~Archive()
{
    Close();
}

bool Archive::Close()
{
    delete mLoadFile;
    mLoadFile = nullptr;
    if (mOpenMode != MODE_STORE || mToMemory)
        return !mWriteFailed;
    if (mStoreStream)
    {
        Flush();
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
    return static_cast<int>(mFlushed + static_cast<long long>(mBuffer.size()));
}

int Archive::GetBytesLeft() const
{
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
    mFlushed += static_cast<long long>(written);
    mBuffer.clear();
}

int Archive::Read(void* buffer, int count)
{
    if (!mLoadFile || count <= 0)
        return 0;
    return mLoadFile->Read(buffer, count);
}

// --- value writers -------------------------------------------------------------

Archive& Archive::operator<<(const bool& value)
{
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
    Write(value.data(), static_cast<int>(value.size()));
    return *this;
}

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
    return value > 0;
}

int Archive::ReadCount(int elementBytes)
{
    uint32_t count = static_cast<uint32_t>(ReadInt());
    if (elementBytes < 1)
        elementBytes = 1;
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
    mLoadFailed = true;
    VX::System::CPrint("%s(): %s in '%s'", function, detail.c_str(), mFileName.c_str());
    throw Error(detail + " in '" + mFileName + "'");
}

// --- object records ------------------------------------------------------------

void Archive::WriteIndexTag(uint32_t index, bool isClass)
{
    uint32_t shortLimit = isClass ? kMaxShortClass : kMaxShortObject;
    if (index <= shortLimit)
    {
        *this << static_cast<unsigned short>(isClass ? (0x8000u | index) : index);
        return;
    }
    *this << kTagLong << static_cast<unsigned int>(isClass ? (index | kClassBit) : index);
}

void Archive::WriteObject(Serializable* object)
{
    if (!object)
    {
        *this << kTagNull;
        return;
    }
    auto known = mStoreMap.find(object);
    if (known != mStoreMap.end())
    {
        WriteIndexTag(known->second, false);
        return;
    }
    const RuntimeClass* runtimeClass = object->GetRuntimeClass();
    auto knownClass = mStoreMap.find(runtimeClass);
    if (knownClass == mStoreMap.end())
    {
        *this << kTagNewClass;
        runtimeClass->Store(*this);
        mStoreMap.emplace(runtimeClass, mNextIndex++);
    }
    else
    {
        WriteIndexTag(knownClass->second, true);
    }
    // The object takes its index before its data, so a reference to it from
    // inside its own data is already a back-reference.
    mStoreMap.emplace(object, mNextIndex++);
    object->Serialize(*this);
}

uint32_t Archive::ReadTagValue(uint16_t tag)
{
    if (tag == kTagLong)
        return static_cast<uint32_t>(ReadInt());
    uint32_t value = tag & 0x7FFFu;
    if (tag & 0x8000u)
        value |= kClassBit;
    return value;
}

const RuntimeClass* Archive::ReadClass(const RuntimeClass* requestedClass, unsigned int& schema,
                                       uint32_t& index)
{
    index = 0;
    if (mLoadFailed)
        Fail("Archive::ReadClass", "reading on after a failed record");
    if (!mLoadFile)
        return nullptr;
    if (mLoadMap.empty())
        mLoadMap.push_back(LoadEntry{nullptr, false});

    uint16_t tag = mLoadFile->ReadShort();
    while (tag == kTagSkip)
    {
        uint32_t count = static_cast<uint32_t>(ReadInt());
        if (count > static_cast<uint32_t>(GetBytesLeft()))
            Fail("Archive::ReadClass", "a skip record runs past the end of the data");
        mLoadFile->Seek(static_cast<int>(count), 1);
        tag = mLoadFile->ReadShort();
    }

    if (tag == kTagNewClass)
    {
        const RuntimeClass* runtimeClass = RuntimeClass::Load(*this, schema);
        if (!runtimeClass)
            Fail("Archive::ReadClass", "a class record names no registered class");
        mLoadMap.push_back(LoadEntry{runtimeClass, true});
        ++mNextIndex;
        return runtimeClass;
    }

    uint32_t value = ReadTagValue(tag);
    if (!(value & kClassBit))
    {
        index = value;
        return nullptr;
    }
    uint32_t classIndex = value & ~kClassBit;
    if (classIndex == 0 || classIndex >= mLoadMap.size() || !mLoadMap[classIndex].mIsClass)
        Fail("Archive::ReadClass", "a class tag names no class (index " + std::to_string(classIndex) + ")");
    return static_cast<const RuntimeClass*>(mLoadMap[classIndex].mPointer);
}

Serializable* Archive::ReadObject(const RuntimeClass* requestedClass)
{
    return ReadChecked(requestedClass, nullptr, READ_REFERENCE);
}

Serializable* Archive::ReadChecked(const RuntimeClass* requestedClass, TypeCheck check, EReadMode mode)
{
    const char* function = mode == READ_OWNED ? "Archive::ReadObjectAs" : "Archive::ReadObject";
    DepthGuard depth(mDepth);
    if (mDepth > kMaxDepth)
        Fail(function, "objects nested too deeply");

    unsigned int schema = 0;
    uint32_t index = 0;
    const RuntimeClass* runtimeClass = ReadClass(requestedClass, schema, index);
    if (!runtimeClass)
    {
        // An index that was never handed out reads as null, like index 0.
        if (index == 0 || index >= mLoadMap.size())
            return nullptr;
        const LoadEntry& entry = mLoadMap[index];
        if (entry.mIsClass)
            Fail(function, "an object reference names a class");
        Serializable* object = static_cast<Serializable*>(const_cast<void*>(entry.mPointer));
        // Every object read so far went to the owner that read its record: a
        // second owner would free it twice, an object owning itself forever.
        if (mode == READ_OWNED && object)
            Fail(function, "object " + std::to_string(index) + " already has an owner");
        return object;
    }

    // Nobody would free an object whose first record comes through a reference.
    if (mode == READ_REFERENCE)
        Fail(function, std::string("a reference brings a new object of class '") + runtimeClass->mClassName +
                           "' that no owner has read");
    Serializable* object = runtimeClass->mCreateObject ? runtimeClass->mCreateObject() : nullptr;
    if (!object)
        Fail(function, std::string("class '") + runtimeClass->mClassName + "' cannot be created");
    if (check && !check(object))
    {
        delete object;
        Fail(function, std::string("an object of class '") + runtimeClass->mClassName + "' where another kind belongs");
    }
    size_t slot = mLoadMap.size();
    mLoadMap.push_back(LoadEntry{object, false});
    ++mNextIndex;
    try
    {
        object->DeSerialize(*this);
    }
    catch (...)
    {
        // Nobody holds the unfinished object yet: free it here, once. What it had
        // already read in is its own to free.
        mLoadFailed = true;
        mLoadMap[slot].mPointer = nullptr;
        delete object;
        throw;
    }
    return object;
}
