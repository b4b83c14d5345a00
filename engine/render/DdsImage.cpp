#include "engine/render/DdsImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/File.h"

namespace
{

const int kHeaderWords = 31; // the 124-byte header after the signature

} // namespace

bool DdsImage::HasSignature(VX::File& file)
{
    char signature[4] = {};
    return file.Read(signature, 4) == 4 && std::memcmp(signature, "DDS", 3) == 0;
}

bool DdsImage::ReadTopLevel(VX::File& file, const char* /*name*/, int& width, int& height, void*& data)
{
    data = nullptr;
    if (file.GetSize() - file.Tell() < kHeaderWords * 4)
        return false;
    uint32_t header[kHeaderWords];
    for (uint32_t& word : header)
        word = file.ReadInt();

    // Sizes come from the file: the renderer reads every 4x4 block of the top
    // level, so the stored data must cover them and the file must hold it.
    int64_t fileHeight = int32_t(header[2]);
    int64_t fileWidth = int32_t(header[3]);
    int64_t linearSize = header[4];
    if (fileWidth <= 0 || fileHeight <= 0)
        return false;
    int64_t blockBytes = ((fileWidth + 3) / 4) * ((fileHeight + 3) / 4) * 16;
    if (linearSize < blockBytes || linearSize > int64_t(file.GetSize() - file.Tell()))
        return false;

    void* blocks = std::malloc(size_t(linearSize));
    if (!blocks)
        return false;
    if (file.Read(blocks, int(linearSize)) != int(linearSize))
    {
        std::free(blocks);
        return false;
    }
    width = int(fileWidth);
    height = int(fileHeight);
    data = blocks;
    return true;
}
