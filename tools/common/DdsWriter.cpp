/*
 * Compresses the picture to DXT3 blocks, builds the whole DDS file in memory as header then
 * blocks, and writes it in one go. The header fields are appended in the order the format fixes,
 * so none can be moved or dropped without shifting those behind it.
 */
#include "DdsWriter.h"

#include <squish.h>

#include <cstdio>
#include <vector>

#include "platform/os/ByteOrder.h"

using OS::ByteOrder;

bool DdsWriter::Write(const std::string& path, int width, int height, const uint8_t* rgba, const char* toolName)
{
    // DXT3 takes 16 bytes for each block of 4 by 4 pixels, with partial blocks counted whole: 128
    // by 32 pixels are 32 * 8 blocks, 4096 bytes.
    int blockBytes = squish::GetStorageRequirements(width, height, squish::kDxt3);
    std::vector<uint8_t> blocks(static_cast<size_t>(blockBytes));
    squish::CompressImage(rgba, width, height, width * 4, blocks.data(),
                          squish::kDxt3 | squish::kColourIterativeClusterFit);

    // The mark and the 124-byte header make 128 bytes before the first block.
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    ByteOrder::PutLE32(out, 124);            // header size
    ByteOrder::PutLE32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000); // caps, height, width, pixel format, linear size
    // Height comes before width in this header.
    ByteOrder::PutLE32(out, uint32_t(height));
    ByteOrder::PutLE32(out, uint32_t(width));
    ByteOrder::PutLE32(out, uint32_t(blockBytes)); // linear size of the top level
    ByteOrder::PutLE32(out, 0);              // depth
    ByteOrder::PutLE32(out, 0);              // mip levels
    for (int i = 0; i < 11; ++i)
        ByteOrder::PutLE32(out, 0);          // reserved
    ByteOrder::PutLE32(out, 32);             // pixel format size
    ByteOrder::PutLE32(out, 0x4);            // four-character code follows
    out.insert(out.end(), {'D', 'X', 'T', '3'});
    for (int i = 0; i < 5; ++i)
        ByteOrder::PutLE32(out, 0);          // bit counts and masks
    ByteOrder::PutLE32(out, 0x1000);         // a plain texture
    for (int i = 0; i < 4; ++i)
        ByteOrder::PutLE32(out, 0);
    out.insert(out.end(), blocks.begin(), blocks.end());

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        std::fprintf(stderr, "%s: cannot write %s\n", toolName, path.c_str());
        return false;
    }
    bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose stands first so the file is closed even after a short write, and its result counts
    // because buffered bytes may only fail to reach the disk here.
    written = std::fclose(file) == 0 && written;
    if (!written)
        std::fprintf(stderr, "%s: failed writing %s\n", toolName, path.c_str());
    return written;
}
