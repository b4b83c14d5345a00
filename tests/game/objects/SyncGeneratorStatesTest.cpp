// The record of the synchronised generators that the effects' and shots'
// tests compare to see that nothing was drawn from them: a generator it left
// out would be drawn unseen.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/sim/DeterministicRandom.h"
#include "tests/support/SyncGeneratorStates.h"

namespace
{
TEST(SyncGeneratorStates, ADrawFromAnyGeneratorShowsAndOnlyTheOneLeftOutGoesUnseen)
{
    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
    {
        DeterministicRandom& generator = DeterministicRandom::GetSyncGenerator(i);
        SCOPED_TRACE(DeterministicRandom::kSyncGenerators[i].mName);
        const DeterministicRandom kept = generator;
        const std::vector<uint32_t> all = SyncGeneratorStates();
        const std::vector<uint32_t> others = SyncGeneratorStates(&generator);

        generator.NextInt();
        EXPECT_NE(SyncGeneratorStates(), all);
        EXPECT_EQ(SyncGeneratorStates(&generator), others);
        generator = kept;
    }
}
} // namespace
