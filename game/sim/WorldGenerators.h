#pragma once

#include "game/sim/DeterministicRandom.h"

// The generators the world's step draws from (gRandomGeneral and the rest are
// references into the World's one set), with the spare that stands in for the
// tile engine's own while no tile engine exists.
struct WorldGenerators
{
    DeterministicRandom mRandomGeneral;
    DeterministicRandom mRandomCharacters;
    DeterministicRandom mRandomCivilians;
    DeterministicRandom mRandomWeapons;
    DeterministicRandom mRandomScript;
    DeterministicRandom mRandomAI;
    DeterministicRandom mTileEngineSpare;
    DeterministicRandom* mTileEngineRandom = &mTileEngineSpare;
};
