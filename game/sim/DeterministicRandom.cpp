#include "game/sim/DeterministicRandom.h"

#include "engine/core/File.h"
#include "game/sim/Archive.h"
#include "game/sim/ComputerPlayerRandom.h"

namespace
{
// Fixed for all time: every machine and every saved tile engine depends on them.
const uint32_t kMultiplier0 = 0x6C078965u; // odd
const uint32_t kMultiplier1 = 0x41C64E6Du; // odd
const uint32_t kAddend0 = 0x7F4A7C15u;
const uint32_t kAddend1 = 0x3C6EF372u;

// The computer players' generator is seeded apart from the five synchronised
// ones, so that it never starts where one of theirs does.
const uint32_t kComputerPlayersSeedOffset = 771023u;

// Rotation right by r plus the addend; for r = 0 both shifts are 0, which
// doubles the word. (32 - r) & 31 keeps the shift count below 32.
inline uint32_t StepWord(uint32_t w, uint32_t addend)
{
    uint32_t r = w & 31u;
    return (w << ((32u - r) & 31u)) + (w >> r) + addend;
}
} // namespace

DeterministicRandom gRandomLocal;

const DeterministicRandom::SyncGenerator DeterministicRandom::kSyncGenerators[kSyncCount] = {
    {"gRandomGeneral", 54351u, true},
    {"gRandomCharacters", 12312u, true},
    {"gRandomCivilians", 123421u, true},
    {"gRandomWeapons", 124124u, true},
    {"tile engine", 0u, false},
    {"gRandomScript", 4919u, true},
};

void DeterministicRandom::Reset()
{
    mWord0 = kReset0;
    mWord1 = kReset1;
}

void DeterministicRandom::Seed(uint32_t seed)
{
    mWord0 = seed * kMultiplier0;
    mWord1 = seed * kMultiplier1;
}

uint32_t DeterministicRandom::NextInt()
{
    mWord0 = StepWord(mWord0, kAddend0);
    mWord1 = StepWord(mWord1, kAddend1);
    return mWord0 ^ mWord1;
}

float DeterministicRandom::NextFloat()
{
    // 24 bits fit a float's mantissa exactly, so the result is below 1.0.
    return static_cast<float>(NextInt() & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

void DeterministicRandom::Load(Archive& archive)
{
    mWord0 = static_cast<uint32_t>(archive.ReadInt());
    mWord1 = static_cast<uint32_t>(archive.ReadInt());
}

void DeterministicRandom::Store(Archive& archive) const
{
    archive << mWord0 << mWord1;
}

uint32_t DeterministicRandom::SessionSeed(uint32_t receivedSeed)
{
    return receivedSeed == 0 ? kZeroSeedReplacement : receivedSeed;
}

DeterministicRandom& DeterministicRandom::GetSyncGenerator(int index)
{
    switch (index)
    {
    case 0: return gRandomGeneral;
    case 1: return gRandomCharacters;
    case 2: return gRandomCivilians;
    case 3: return gRandomWeapons;
    case 4: return *gTileEngineRandom;
    default: return gRandomScript;
    }
}

void DeterministicRandom::SeedGame(uint32_t sessionSeed)
{
    for (int i = 0; i < kSyncCount; ++i)
    {
        if (kSyncGenerators[i].mSeededAtStart)
            GetSyncGenerator(i).Seed(sessionSeed + kSyncGenerators[i].mSeedOffset);
    }
    gRandomAI.Seed(sessionSeed + kComputerPlayersSeedOffset);
}

void DeterministicRandom::DrawSyncValues(uint32_t values[kSyncCount])
{
    for (int i = 0; i < kSyncCount; ++i)
        values[i] = GetSyncGenerator(i).NextInt();
}
