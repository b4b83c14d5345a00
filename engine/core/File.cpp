#include "engine/core/File.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/FileManager.h"
#include "engine/core/System.h"
#include "platform/os/ByteOrder.h"

namespace fs = std::filesystem;

namespace VX
{

File::File(const unsigned char* data, int size, bool bigEndian, bool ownsData)
    : mData(data), mPosition(0), mSize(size < 0 ? 0 : size), mBigEndian(bigEndian), mOwnsData(ownsData)
{
}

File::~File()
{
    if (mHandle)
        std::fclose(mHandle);
    if (mOwnsData)
        delete[] mData;
}

File* File::OpenLoose(const std::string& path, bool bigEndian)
{
    std::error_code ec;
    // Only a regular file: opening a FIFO waits for a writer that may never
    // come, and a device or socket is no game file.
    if (path.empty() || !fs::is_regular_file(path, ec))
        return nullptr;
    std::FILE* handle = std::fopen(path.c_str(), "rb");
    if (!handle)
        return nullptr;
    // Every reader call is one system read, as with the archive's own handle;
    // a stdio buffer would only copy the bytes twice.
    std::setvbuf(handle, nullptr, _IONBF, 0);
    long size = -1;
    if (std::fseek(handle, 0, SEEK_END) == 0)
        size = std::ftell(handle);
    if (size < 0 || size > INT_MAX || std::fseek(handle, 0, SEEK_SET) != 0)
    {
        // Sizes and positions are 32-bit signed throughout the readers.
        std::fclose(handle);
        // Named after VX::OpenFile on purpose: that is the call readers make.
        System::CPrint("VX::OpenFile(): '%s' cannot be read (larger than 2 GB or not seekable)", path.c_str());
        return nullptr;
    }
    File* file = new File();
    file->mHandle = handle;
    file->mSize = static_cast<int>(size);
    file->mBigEndian = bigEndian;
    return file;
}

int File::Read(void* buffer, int count)
{
    if (count <= 0 || !buffer)
        return 0;
    if (mHandle)
        return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), mHandle));
    int left = mSize - mPosition;
    int n = std::max(0, std::min(count, left));
    if (n > 0)
        std::memcpy(buffer, mData + mPosition, static_cast<size_t>(n));
    mPosition += n;
    return n;
}

uint8_t File::ReadByte()
{
    unsigned char b = 0;
    Read(&b, 1);
    return b;
}

uint16_t File::ReadShort()
{
    unsigned char b[2] = {0, 0};
    Read(b, 2);
    return mBigEndian ? OS::ByteOrder::GetBE16(b) : OS::ByteOrder::GetLE16(b);
}

uint32_t File::ReadInt()
{
    unsigned char b[4] = {0, 0, 0, 0};
    Read(b, 4);
    return mBigEndian ? OS::ByteOrder::GetBE32(b) : OS::ByteOrder::GetLE32(b);
}

float File::ReadFloat()
{
    return OS::ByteOrder::FloatOf(ReadInt());
}

int File::Seek(int distance, int origin)
{
    // Both kinds of file keep the position within 0..size, so that a seek to the
    // end reports the size whether the bytes come from an archive or the disk.
    int64_t base;
    if (origin == 0)
        base = 0;
    else if (origin == 1)
        base = Tell();
    else if (origin == 2)
        base = mSize;
    else
        return Tell();
    int64_t target = std::clamp<int64_t>(base + distance, 0, mSize);
    if (mHandle)
    {
        if (std::fseek(mHandle, static_cast<long>(target), SEEK_SET) != 0)
            return Tell();
        return static_cast<int>(target);
    }
    mPosition = static_cast<int>(target);
    return mPosition;
}

int File::Tell() const
{
    if (mHandle)
    {
        long position = std::ftell(mHandle);
        return position < 0 ? 0 : static_cast<int>(std::min<long>(position, INT_MAX));
    }
    return mPosition;
}

File* OpenFile(const std::string& path, bool bigEndian)
{
    if (path.empty())
        return nullptr;
    FileManager::ReadReportSwitch();
    File* file = FileManager::GetFile(path);
    if (!file)
    {
        file = File::OpenLoose(path, bigEndian);
        if (!file)
        {
            std::string spelling = ResolveLoosePath(path);
            if (spelling != path)
                file = File::OpenLoose(spelling, bigEndian);
        }
        if (!file)
            return nullptr;
    }
    file->SetBigEndian(bigEndian);
    return file;
}

namespace
{

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The entry of a folder whose name matches ignoring case; when several do, the
// smallest in byte order, so that the choice does not depend on the listing order.
bool FindIgnoringCase(const std::string& folder, const std::string& name, std::string& found)
{
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
    if (ec)
        return false;
    bool any = false;
    for (; it != fs::directory_iterator(); it.increment(ec))
    {
        if (ec)
            break;
        std::string candidate = it->path().filename().string();
        if (SameIgnoringCase(candidate, name) && (!any || candidate < found))
        {
            found = candidate;
            any = true;
        }
    }
    return any;
}

} // namespace

std::string ResolveLoosePath(const std::string& path)
{
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::error_code ec;
    if (slashed.empty() || fs::exists(slashed, ec))
        return slashed;

    std::string result;
    size_t start = 0;
    if (slashed[0] == '/')
    {
        result = "/";
        start = 1;
    }
    bool resolving = true;
    while (start <= slashed.size())
    {
        size_t end = slashed.find('/', start);
        if (end == std::string::npos)
            end = slashed.size();
        std::string component = slashed.substr(start, end - start);
        bool last = end == slashed.size();
        if (!component.empty())
        {
            std::string next = result + component;
            if (resolving && component != "." && component != ".." && !fs::exists(next, ec))
            {
                std::string found;
                if (FindIgnoringCase(result, component, found))
                    next = result + found;
                else
                    resolving = false;
            }
            result = next;
        }
        if (!last)
            result += '/';
        start = end + 1;
    }
    return result;
}

} // namespace VX

void CreateDirectoryPath(const std::string& path)
{
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    {
        if (slash == 0)
            continue;
        std::error_code ec;
        fs::create_directory(path.substr(0, slash), ec);
    }
}
