// The loose byte records the game reads back from outside besides its saved
// slots (fuzz_savegameslot reads those whole): a generator's state, as the
// restarting game takes the building tops' generator back, and the explored
// map, as a savegame's exploration section holds it. Whatever is read is
// stored again.
#include <cstddef>
#include <cstdint>

#include "game/map/logic/Map.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    Archive in(data, static_cast<int>(size));
    Archive out;
    DeterministicRandom random;
    Map map(7, 5);
    try
    {
        if (in.GetBytesLeft() >= 8)
            random.Load(in);
        map.LoadExploration(in);
    }
    catch (const Archive::Error&)
    {
    }
    random.Store(out);
    map.StoreExploration(out);
    return 0;
}
