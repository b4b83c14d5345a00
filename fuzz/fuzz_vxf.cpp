// Feeds arbitrary bytes to the .vxf font reader.
#include <cstdint>
#include <string>

#include "engine/core/File.h"
#include "engine/ui/VxfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 24)
        return 0;
    VX::File file(data, int(size), false, false);
    VxfFile vxf;
    if (vxf.Read(file) != VxfFile::VXF_OK)
        return 0;
    // Everything the font says it holds must be there.
    volatile uint8_t sum = 0;
    if (!vxf.mAlpha.empty())
        sum = uint8_t(sum + vxf.mAlpha.back());
    for (const auto& entry : vxf.mCharacterMap)
        sum = uint8_t(sum + entry.second);
    return 0;
}
