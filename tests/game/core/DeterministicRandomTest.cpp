/*
 * Pins the generators' number sequences, their seeding at game start and the two words they store,
 * then checks how ammunition is taken from pools. A generator's whole state is two 32-bit words,
 * so equal words mean equal sequences from there on. Seeding a game sets the synchronised
 * generators marked for it and the computer players' generator, and leaves the local one alone.
 * The generators used here are partly globals, so a test that expects fixed values must first put
 * them in a known state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/AmmoPools.h"
#include "game/sim/Archive.h"
#include "game/sim/ComputerPlayerRandom.h"
#include "game/sim/DeterministicRandom.h"

// These numbers are what every machine and every saved game depends on: a
// change to the constants or the step shows here first.
TEST(DeterministicRandom, FixedSequences)
{
    // From a state of zeros one step leaves just the two addends in the words, and the result is
    // their exclusive or, 0x43248F67.
    DeterministicRandom zero;
    zero.Seed(0);
    EXPECT_EQ(zero.mWord0, 0u);
    EXPECT_EQ(zero.mWord1, 0u);
    // r = 0 doubles 0 and adds the addends.
    EXPECT_EQ(zero.NextInt(), 0x7F4A7C15u ^ 0x3C6EF372u);
    EXPECT_EQ(zero.mWord0, 0x7F4A7C15u);
    EXPECT_EQ(zero.mWord1, 0x3C6EF372u);

    DeterministicRandom seeded;
    seeded.Seed(12345);
    const uint32_t expected[] = {0x51c36aa4u, 0x77f83c89u, 0xd0c0d686u, 0xbe9375edu, 0x1f994531u};
    for (uint32_t value : expected)
        EXPECT_EQ(seeded.NextInt(), value);

    DeterministicRandom reset;
    // The seed of 99 must leave no trace: Reset leads to one fixed sequence whatever came before.
    reset.Seed(99);
    reset.Reset();
    EXPECT_EQ(reset.NextInt(), 0x21b8def6u);
    EXPECT_EQ(reset.NextInt(), 0x4de3309au);
}

TEST(DeterministicRandom, LoadedWordsContinueTheOtherSequence)
{
    DeterministicRandom a, b;
    a.Seed(777);
    for (int i = 0; i < 5; ++i)
        a.NextInt();
    // Moves b to a state of its own, so that the match below can only come from the loaded words.
    for (int i = 0; i < 9; ++i)
        b.NextInt();
    Archive out;
    a.Store(out);
    // Two 32-bit words and nothing else, with no header or count.
    ASSERT_EQ(out.GetStoredBytes().size(), 8u);
    Archive in(out.GetStoredBytes().data(), 8);
    b.Load(in);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(a.NextInt(), b.NextInt());
}

TEST(DeterministicRandom, FloatsStayBelowOne)
{
    DeterministicRandom g;
    g.Seed(4242);
    for (int i = 0; i < 100000; ++i)
    {
        // The copy makes the same draw as an integer, to show which bits the float comes from.
        DeterministicRandom copy = g;
        float f = g.NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        // Only the low 24 bits count, as many as a float holds exactly. The largest result is
        // 16777215 / 16777216; a full 32-bit value could round up to 1.0.
        EXPECT_EQ(f, static_cast<float>(copy.NextInt() & 0xFFFFFF) / 16777216.0f);
    }
    EXPECT_LT(static_cast<float>(0xFFFFFF) * (1.0f / 16777216.0f), 1.0f);
}

TEST(DeterministicRandom, SessionSeedAndTheSynchronisationTable)
{
    // Seed 0 is replaced by a fixed number, while 5 passes through unchanged.
    EXPECT_EQ(DeterministicRandom::SessionSeed(0), 321513261u);
    EXPECT_EQ(DeterministicRandom::SessionSeed(5), 5u);

    // The order of this table is the order of the values drawn at each synchronisation, so offsets
    // and generators are checked index by index. Index 4, the tile engine's, is the one not seeded
    // at game start.
    const uint32_t offsets[] = {54351, 12312, 123421, 124124, 0, 4919};
    DeterministicRandom* generators[] = {&gRandomGeneral, &gRandomCharacters, &gRandomCivilians,
                                         &gRandomWeapons, gTileEngineRandom, &gRandomScript};
    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
    {
        EXPECT_EQ(DeterministicRandom::kSyncGenerators[i].mSeedOffset, offsets[i]) << i;
        EXPECT_EQ(&DeterministicRandom::GetSyncGenerator(i), generators[i]) << i;
        EXPECT_EQ(DeterministicRandom::kSyncGenerators[i].mSeededAtStart, i != 4) << i;
    }

    // The first step packet of a game whose host sent seed 0, with a freshly built tile engine.
    DeterministicRandom local = gRandomLocal;
    // SeedGame does not seed this generator, so without the reset its value would depend on what
    // had drawn from it before.
    gTileEngineRandom->Reset();
    DeterministicRandom::SeedGame(DeterministicRandom::SessionSeed(0));
    uint32_t values[DeterministicRandom::kSyncCount];
    DeterministicRandom::DrawSyncValues(values);
    // The fifth value, 0x21b8def6, is the first draw after a reset, as in FixedSequences; the
    // others follow from the session seed and their offsets.
    const uint32_t expected[] = {0x4721d261u, 0x04c7725du, 0x3aab6984u, 0x72e8218fu, 0x21b8def6u, 0x69998e73u};
    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;
    EXPECT_EQ(gRandomLocal.mWord0, local.mWord0); // never part of the lockstep

    // The computer players' generator starts from the game's seed wherever
    // it stood, and apart from every synchronised one.
    gRandomAI.NextInt();
    DeterministicRandom::SeedGame(77u);
    const DeterministicRandom ai = gRandomAI;
    // Moves the generator on, so that the second seeding with 77 has something to undo.
    for (int i = 0; i < 5; ++i)
        gRandomAI.NextInt();
    DeterministicRandom::SeedGame(77u);
    EXPECT_EQ(gRandomAI.mWord0, ai.mWord0);
    EXPECT_EQ(gRandomAI.mWord1, ai.mWord1);
    // A difference in the first word is enough to tell two states apart.
    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
        EXPECT_FALSE(DeterministicRandom::GetSyncGenerator(i).mWord0 == ai.mWord0) << i;
    DeterministicRandom::SeedGame(78u);
    EXPECT_FALSE(gRandomAI.mWord0 == ai.mWord0 && gRandomAI.mWord1 == ai.mWord1) << "another game, other choices";
}

namespace
{
// Fills the pools from index 0 upwards; those beyond the list stay at zero.
AmmoPools Pools(std::initializer_list<int> counts)
{
    AmmoPools pools;
    int i = 0;
    for (int c : counts)
        pools.Add(i++, c);
    return pools;
}
} // namespace

TEST(AmmoPools, TakeAndHasAcrossTheThreeGrades)
{
    struct Case
    {
        const char* mName;
        std::vector<int> mBefore;
        int mIndex, mAmount;
        bool mOk;
        std::vector<int> mAfter;
    };
    // Indices 0 to 2 are grades that lend to one another: the wanted grade first, then the lower
    // ones, then the higher. Taking 5 at index 1 from {2, 2, 2} uses 2 of grade 1, 2 of grade 0
    // and 1 of grade 2, leaving {0, 0, 1}. Index 4 stands alone.
    const Case cases[] = {
        {"from its own grade", {5, 0, 0, 0, 0}, 0, 3, true, {2, 0, 0, 0, 0}},
        {"down then up", {2, 2, 2, 0, 0}, 1, 5, true, {0, 0, 1, 0, 0}},
        {"from grade 2 down", {3, 0, 1, 0, 0}, 2, 3, true, {1, 0, 0, 0, 0}},
        {"grades together too few", {2, 2, 2, 0, 0}, 0, 7, false, {2, 2, 2, 0, 0}},
        {"separate supply never borrows", {50, 50, 50, 0, 0}, 4, 1, false, {50, 50, 50, 0, 0}},
        {"separate supply", {0, 0, 0, 0, 9}, 4, 9, true, {0, 0, 0, 0, 0}},
        {"index out of range", {1, 1, 1, 1, 1}, 9, 1, false, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        AmmoPools pools;
        for (size_t i = 0; i < c.mBefore.size(); ++i)
            pools.Add(static_cast<int>(i), c.mBefore[i]);
        // Has must agree with Take and change nothing, as the counts are compared only after both.
        // A refused Take leaves every pool as it was, with no partial payment.
        EXPECT_EQ(pools.Has(c.mIndex, c.mAmount), c.mOk);
        EXPECT_EQ(pools.Take(c.mIndex, c.mAmount), c.mOk);
        for (size_t i = 0; i < c.mAfter.size(); ++i)
            EXPECT_EQ(pools.Get(static_cast<int>(i)), c.mAfter[i]) << i;
    }
    AmmoPools three = Pools({2, 2, 2});
    EXPECT_TRUE(three.Has(0, 6));
    EXPECT_FALSE(three.Has(0, 7));
}

TEST(AmmoPools, HoldsNineCountsApartAndNeverWraps)
{
    AmmoPools read = Pools({1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (int i = 0; i < AmmoPools::kPoolCount; ++i)
        EXPECT_EQ(read.Get(i), i + 1);

    // The pool already holds 4, so a plain sum would overflow; the count stops at the largest int
    // instead.
    read.Add(3, 0x7FFFFFFF);
    EXPECT_EQ(read.Get(3), 0x7FFFFFFF);
    read.Clear();
    EXPECT_EQ(read.Get(8), 0);
}
