#pragma once

#include <cstdint>

class Archive;

// The lockstep generator: two 32-bit words stepped with integer arithmetic only,
// so every machine draws the same numbers from the same state.
class DeterministicRandom
{
public:
    constexpr DeterministicRandom() : mWord0(kReset0), mWord1(kReset1) {}

    void Reset();
    void Seed(uint32_t seed);
    uint32_t NextInt();
    // In [0, 1): the low 24 bits of a draw times 2^-24.
    float NextFloat();
    // The two words, mWord0 first, as 32-bit integers.
    void Load(Archive& archive);
    void Store(Archive& archive) const;

    uint32_t mWord0;
    uint32_t mWord1;

    // A received session seed of 0 is replaced by this one.
    static const uint32_t kZeroSeedReplacement = 321513261u;
    static uint32_t SessionSeed(uint32_t receivedSeed);

    // The six generators whose draws every step packet carries, in packet order.
    struct SyncGenerator
    {
        const char* mName;
        uint32_t mSeedOffset; // added to the session seed at game start
        bool mSeededAtStart;  // the tile engine's own is reset with the tile engine instead
    };
    static const int kSyncCount = 6;
    static const SyncGenerator kSyncGenerators[kSyncCount];
    static DeterministicRandom& GetSyncGenerator(int index);
    // Seeds the five game-wide generators for a new game.
    static void SeedGame(uint32_t sessionSeed);
    // Draws one number of each synchronised generator, in packet order.
    static void DrawSyncValues(uint32_t values[kSyncCount]);

private:
    static const uint32_t kReset0 = 0x2545F491u;
    static const uint32_t kReset1 = 0x9E3779B9u;
};

extern DeterministicRandom& gRandomGeneral;
extern DeterministicRandom& gRandomCharacters;
extern DeterministicRandom& gRandomCivilians;
extern DeterministicRandom& gRandomWeapons;
extern DeterministicRandom& gRandomScript;
// Drawn by what is not simulated in lockstep; may differ between machines.
extern DeterministicRandom gRandomLocal;
// The tile engine's generator (synchronisation value 4). The tile engine owns it
// as its member and points this at it while it exists; otherwise it points at a
// program-wide spare, so the packet always has a value to carry.
extern DeterministicRandom*& gTileEngineRandom;
// Points gTileEngineRandom at the tile engine's own generator; null points it
// back at the spare.
void SetTileEngineRandom(DeterministicRandom* generator);
