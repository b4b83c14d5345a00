// A map's helpers from outside, as the tile map reader hands a layer its
// stored block: the first byte picks the layer (newspaper-boy posts, start
// positions, the chief of police, blocked tiles, the vehicle graph), the rest
// is the block. The layer joins a hosted game that has just started, in the
// morning, and the world is then stepped on every machine's path.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSession.h"
#include "game/sim/Archive.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"

namespace
{
const char* const kLayers[] = {"NewspaperboyPositions", "StartingPosition", "ChiefOfPolice", "TilesBlocked",
                               "VehicleGraph"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        FuzzSession::Prepare("fuzz_worldhelpers");
        return true;
    }();
    (void)ready;
    if (size < 1 || size > (1u << 16))
        return 0;
    FuzzSession::Machine machine(true);
    machine.Start(64);
    if (gHelperManager != nullptr)
    {
        const char* name = kLayers[data[0] % (sizeof(kLayers) / sizeof(kLayers[0]))];
        HelperLayer* layer = gHelperManager->FindLayer(name);
        if (layer == nullptr)
            layer = gHelperManager->AddLayerDefinition(name, {0});
        Archive in(data + 1, static_cast<int>(size - 1));
        try
        {
            layer->Load(in);
        }
        catch (const Archive::Error&)
        {
        }
    }
    // The newspaper boys come out between eight and eight.
    gGameTime.SetHourOfDay(9.0f);
    for (int pass = 0; pass < 64; ++pass)
        machine.Update();
    return 0;
}
