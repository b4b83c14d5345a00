#include "game/units/family/Tevaro.h"

namespace
{
const int kSecondaryWeapon = 42;
// The tracks of his eighteen steps: C combat, N control, B business.
const char* const kTracks = "CNBCNBCNBCNBCNBNBC";
} // namespace

Tevaro::Tevaro() : NamedBoss(TEVARO, kSecondaryWeapon)
{
    Type = TEVARO;
    InitType();
    AddLevelSteps(kTracks);
}

Tevaro::~Tevaro() = default;
