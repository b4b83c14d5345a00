#include "game/units/family/Dorsio.h"

namespace
{
const int kSecondaryWeapon = 42;
// The tracks of his eighteen steps: C combat, N control, B business.
const char* const kTracks = "BBNCBCCNBCBNNBNNCC";
} // namespace

Dorsio::Dorsio() : NamedBoss(DORSIO, kSecondaryWeapon)
{
    Type = DORSIO;
    InitType();
    AddLevelSteps(kTracks);
}

Dorsio::~Dorsio() = default;
