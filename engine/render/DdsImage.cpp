#include "engine/render/DdsImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "platform/os/ByteOrder.h"

namespace
{

const int kHeaderWords = 31; // the 124-byte header after the signature

// Words of the pixel format inside the header, and its flag bits.
const int kPixelFormatFlagsWord = 19;
const int kFourCCWord = 20;
const int kBitCountWord = 21;
const uint32_t kFlagAlphaPixels = 0x1;
const uint32_t kFlagAlpha = 0x2;
const uint32_t kFlagFourCC = 0x4;
const uint32_t kFlagRgb = 0x40;
const uint32_t kFlagLuminance = 0x20000;

const uint32_t kFourCCDxt3 = uint32_t('D') | uint32_t('X') << 8 | uint32_t('T') << 16 | uint32_t('3') << 24;

// The pixel format in words a modder recognises: the four-character code when
// the file has one, otherwise the kind and depth of its uncompressed pixels.
std::string DescribePixelFormat(const uint32_t* header)
{
    uint32_t flags = header[kPixelFormatFlagsWord];
    uint32_t bits = header[kBitCountWord];
    char text[64];
    if (flags & kFlagFourCC)
    {
        uint32_t code = header[kFourCCWord];
        char name[5] = {};
        OS::ByteOrder::SetLE32(name, code);
        bool printable = true;
        for (int i = 0; i < 4; ++i)
            printable = printable && name[i] >= 0x20 && name[i] <= 0x7E;
        if (printable)
            std::snprintf(text, sizeof text, "%s", name);
        else
            std::snprintf(text, sizeof text, "FourCC 0x%08X", unsigned(code));
    }
    else if (flags & kFlagRgb)
        std::snprintf(text, sizeof text, "uncompressed %u-bit %s", unsigned(bits),
                      flags & kFlagAlphaPixels ? "RGBA" : "RGB");
    else if (flags & kFlagLuminance)
        std::snprintf(text, sizeof text, "uncompressed %u-bit luminance", unsigned(bits));
    else if (flags & kFlagAlpha)
        std::snprintf(text, sizeof text, "uncompressed %u-bit alpha", unsigned(bits));
    else
        std::snprintf(text, sizeof text, "no FourCC (pixel format flags 0x%X)", unsigned(flags));
    return text;
}

} // namespace

bool DdsImage::HasSignature(VX::File& file)
{
    char signature[4] = {};
    return file.Read(signature, 4) == 4 && std::memcmp(signature, "DDS", 3) == 0;
}

bool DdsImage::ReadTopLevel(VX::File& file, const char* name, int& width, int& height, void*& data)
{
    data = nullptr;
    if (!name)
        name = "";
    if (file.GetSize() - file.Tell() < kHeaderWords * 4)
    {
        VX::System::CPrintUser("DdsImage::ReadTopLevel(): '%s' ends inside its header", name);
        return false;
    }
    uint32_t header[kHeaderWords];
    for (uint32_t& word : header)
        word = file.ReadInt();

    // DXT3 is the one compressed format the renderers take; any other data
    // read as DXT3 would draw as a wrong picture rather than fail.
    if (!(header[kPixelFormatFlagsWord] & kFlagFourCC) || header[kFourCCWord] != kFourCCDxt3)
    {
        VX::System::CPrintUser("DdsImage::ReadTopLevel(): '%s' holds %s data; only DXT3 textures are read", name,
                               DescribePixelFormat(header).c_str());
        return false;
    }

    // Sizes come from the file: the renderer reads every 4x4 block of the top
    // level, so the stored data must cover them and the file must hold it.
    int64_t fileHeight = int32_t(header[2]);
    int64_t fileWidth = int32_t(header[3]);
    int64_t linearSize = header[4];
    if (fileWidth <= 0 || fileHeight <= 0)
    {
        VX::System::CPrintUser("DdsImage::ReadTopLevel(): '%s' gives the size %lldx%lld", name,
                               (long long)fileWidth, (long long)fileHeight);
        return false;
    }
    int64_t blockBytes = ((fileWidth + 3) / 4) * ((fileHeight + 3) / 4) * 16;
    int64_t available = int64_t(file.GetSize() - file.Tell());
    if (linearSize < blockBytes || linearSize > available)
    {
        VX::System::CPrintUser("DdsImage::ReadTopLevel(): '%s' gives %lld bytes of blocks for %lldx%lld pixels, "
                               "which need %lld, and %lld bytes follow",
                               name, (long long)linearSize, (long long)fileWidth, (long long)fileHeight,
                               (long long)blockBytes, (long long)available);
        return false;
    }

    void* blocks = std::malloc(size_t(linearSize));
    if (!blocks)
        return false;
    if (file.Read(blocks, int(linearSize)) != int(linearSize))
    {
        std::free(blocks);
        VX::System::CPrintUser("DdsImage::ReadTopLevel(): '%s' could not be read", name);
        return false;
    }
    width = int(fileWidth);
    height = int(fileHeight);
    data = blocks;
    return true;
}
