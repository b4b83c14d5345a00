// Feeds arbitrary bytes to the vertex-animation reader: the first byte sizes the
// target, the next three give the animation file's length (little-endian), the
// animation file and then the clone file follow.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/RenderObject.h"
#include "engine/render/VertexAnimation.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 1 << 22)
        return 0;
    int targetSize = data[0];
    size_t split = std::min(size - 4, size_t(data[1]) | size_t(data[2]) << 8 | size_t(data[3]) << 16);
    static const std::string base = FuzzSupport::ScratchFolder("fuzz_vxanim") + "/input";
    FuzzSupport::WriteFile(base + ".vta", data + 4, split);
    FuzzSupport::WriteFile(base + ".clone", data + 4 + split, size - 4 - split);
    std::unique_ptr<VertexAnimation> animation(VertexAnimation::Load((base + ".vta").c_str(), (base + ".clone").c_str()));
    if (!animation)
        return 0;
    // Poses go only where the target has vertices, whatever the clone counts say.
    VX::RenderObject target(targetSize);
    for (float time : {-1.0f, 0.0f, 0.37f, 5.0f})
    {
        animation->Apply(&target, time, false);
        animation->Apply(&target, time, true);
        animation->ApplyBlend(&target, time, false, 0.5f, animation.get(), -time, true);
    }
    animation->GetFrameRate();
    return 0;
}
