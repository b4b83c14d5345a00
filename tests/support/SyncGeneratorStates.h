#pragma once

#include <cstdint>
#include <vector>

#include "game/sim/DeterministicRandom.h"

// Both words of every synchronised generator in their order, but for the one
// left out (none by default). Two of these taken around a call show that it
// drew from none of the generators, or from the one left out alone.
inline std::vector<uint32_t> SyncGeneratorStates(const DeterministicRandom* left = nullptr)
{
    std::vector<uint32_t> states;
    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
    {
        const DeterministicRandom& generator = DeterministicRandom::GetSyncGenerator(i);
        if (&generator == left)
            continue;
        states.push_back(generator.mWord0);
        states.push_back(generator.mWord1);
    }
    return states;
}
