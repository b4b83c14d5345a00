// Feeds arbitrary bytes to the PNG decoder behind the texture manager.
#include <cstdint>
#include <cstdlib>

#include "engine/core/File.h"
#include "engine/render/BaseImage.h"

// Decodes the input from memory and touches the last pixel of the image reported.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 24)
        return 0;
    VX::File file(data, int(size), false, false);
    int width = 0;
    int height = 0;
    int* pixels = nullptr;
    if (BaseImage::LoadImage(file, "fuzz.png", &width, &height, &pixels))
    {
        // Volatile keeps this read from being optimised away; a 4 by 3 image reads index 11.
        volatile uint32_t last = uint32_t(pixels[size_t(width) * size_t(height) - 1]);
        (void)last;
    }
    std::free(pixels);
    return 0;
}
