// The settings files a custom map names by keys of its own and the game reads
// with readers of their own: the daylight tables ([Environment]
// DaylightValues), which the tile engine reads at every hour of every day,
// and the computer players' job table ([AIPlayers] ICMSimulatorSettings),
// from which they draw their jobs. Whatever the bytes, the tables hold only
// what their users index safely and every draw finds a job.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/map/tiles/Daylight.h"
#include "game/players/AIJobSimulator.h"
#include "game/sim/TypeNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = FuzzSupport::ScratchFolder("fuzz_mapsettings");
    const std::string path = folder + "/settings.ini";
    if (!FuzzSupport::WriteFile(path, data, size))
        return 0;

    std::vector<Daylight::Table> tables;
    Daylight::LoadTables(path, tables);
    if (tables.empty())
        __builtin_trap();
    const int days = static_cast<int>(tables.size());
    for (int day : {0, 1, days - 1, days, days + 1, -1, -days})
    {
        for (float hour = 0.0f; hour < 24.0f; hour += 0.75f)
        {
            const Daylight::Light light = Daylight::Compute(tables, hour, day);
            if (!std::isfinite(light.mDirection.x) || !std::isfinite(light.mDirection.y) ||
                !std::isfinite(light.mDirection.z))
                __builtin_trap();
        }
    }

    AIJobSimulator simulator;
    simulator.LoadTable(path);
    const std::vector<SimulatedJob>& jobs = simulator.GetJobs();
    for (const SimulatedJob& job : jobs)
    {
        if (job.mCharacterType < -1 || job.mCharacterType >= CHARACTER_TYPE_COUNT)
            __builtin_trap();
    }
    for (float r : {0.0f, 0.25f, 0.5f, 0.999f})
    {
        if (!jobs.empty() && simulator.Pick(r) == nullptr)
            __builtin_trap();
    }
    return 0;
}
