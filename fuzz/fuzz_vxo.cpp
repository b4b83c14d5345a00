// Feeds arbitrary bytes to the .vxo model reader: the first three bytes give the
// model file's length (little-endian), the model file and then its clone file follow.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/RenderObject.h"
#include "engine/render/VXO.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 1 << 22)
        return 0;
    size_t split = std::min(size - 3, size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16);
    static const std::string base = FuzzSupport::ScratchFolder("fuzz_vxo") + "/input";
    FuzzSupport::WriteFile(base + ".vxo", data + 3, split);
    FuzzSupport::WriteFile(base + ".clone", data + 3 + split, size - 3 - split);
    std::unique_ptr<VX::VXO> model(VX::VXO::Load((base + ".vxo").c_str(), (base + ".clone").c_str()));
    if (!model)
        return 0;
    // Everything the model says it holds must build without reading outside it.
    for (int layer = -1; layer <= model->GetNumLayers(); ++layer)
    {
        std::unique_ptr<VX::RenderObject> object(model->MakeRenderObject(layer, nullptr));
        VX::Vec3f min, max;
        if (object)
            object->CalcAABB(min, max);
    }
    std::unique_ptr<VX::RenderObject> all(model->MakeRenderObject("<all>", nullptr));
    float t = 0;
    if (all)
        all->HitTriangles(VX::Vec3f(0, 10, 0), VX::Vec3f(0, -1, 0), &t, 0, 100);
    return 0;
}
