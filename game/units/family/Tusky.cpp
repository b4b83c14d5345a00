#include "game/units/family/Tusky.h"

namespace
{
const int kSecondaryWeapon = 1;
// The tracks of his eighteen steps: C combat, N control, B business.
const char* const kTracks = "CCBNCBBNCBCNNNNBBC";
} // namespace

Tusky::Tusky() : NamedBoss(TUSKY, kSecondaryWeapon)
{
    Type = TUSKY;
    InitType();
    AddLevelSteps(kTracks);
}

Tusky::~Tusky() = default;
