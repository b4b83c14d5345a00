// Feeds arbitrary bytes to the DDS reader the texture manager uses.
#include <cstdint>
#include <cstdlib>

#include "engine/core/File.h"
#include "engine/render/DdsImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 24)
        return 0;
    VX::File file(data, int(size), false, false);
    if (!DdsImage::HasSignature(file))
        return 0;
    int width = 0;
    int height = 0;
    void* blocks = nullptr;
    if (DdsImage::ReadTopLevel(file, "fuzz.dds", width, height, blocks))
    {
        // What the renderer will read from the blocks must be there.
        size_t needed = size_t((width + 3) / 4) * size_t((height + 3) / 4) * 16;
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < needed; i += 16)
            sum = uint8_t(sum + static_cast<uint8_t*>(blocks)[i]);
        std::free(blocks);
    }
    return 0;
}
