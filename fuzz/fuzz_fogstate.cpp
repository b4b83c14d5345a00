// Stored fog-of-war states from outside: loaded into fogs of several sizes and
// then revealed and refreshed, which reads every state back.
#include <cstddef>
#include <cstdint>

#include "game/sim/Archive.h"
#include "game/map/fog/FogOfWarRenderObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const int sides[3][2] = {{1, 1}, {7, 3}, {40, 20}};
    for (const auto& side : sides)
    {
        FogOfWarRenderObject fog;
        if (fog.Init(side[0], side[1]) != 0)
            return 0;
        fog.ResetBuildingMask();
        Archive in(data, int(size));
        if (!fog.Load(in))
            continue;
        fog.SetTileState(VX::Vec2i(0, 0), 1);
        FogOfWarRenderObject::ResetRefreshPhase();
        fog.Update(VX::Vec2i(-3, -3), VX::Vec2i(side[0] + 3, side[1] + 3));
        Archive out;
        fog.Store(out);
    }
    FogOfWarRenderObject::ResetRefreshPhase();
    return 0;
}
