#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/sim/DeterministicRandom.h"

// One step of a city run as two machines, or a run and its replay, must agree
// on it: the step, both words of every synchronised generator and the world's
// digest.
struct StepRecord
{
    int step = 0;
    std::array<uint32_t, 2 * DeterministicRandom::kSyncCount> generators{};
    uint32_t digest = 0;

    // The generators as they stand now; a test's own record that adds its
    // values derives from this one and fills these first.
    static StepRecord Take(int step, uint32_t digest)
    {
        StepRecord record;
        record.Fill(step, digest);
        return record;
    }
    void Fill(int stepNow, uint32_t digestNow)
    {
        step = stepNow;
        digest = digestNow;
        for (int g = 0; g < DeterministicRandom::kSyncCount; ++g)
        {
            generators[static_cast<size_t>(2 * g)] = DeterministicRandom::GetSyncGenerator(g).mWord0;
            generators[static_cast<size_t>(2 * g + 1)] = DeterministicRandom::GetSyncGenerator(g).mWord1;
        }
    }

    bool operator==(const StepRecord& o) const
    {
        return step == o.step && generators == o.generators && digest == o.digest;
    }
};
