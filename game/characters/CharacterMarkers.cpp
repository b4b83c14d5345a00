/*
 * Works out the bobbing height of floating signs and detaches a character from its bless or curse
 * particles.
 */
#include "game/characters/CharacterMarkers.h"

#include "engine/core/VXMath.h"
#include "game/characters/Character.h"
#include "game/objects/BlessCurseParticleSystem.h"

// The sine moves the sign by at most a sixth either way: base 2 and n 1 give about 2.83 to 3.17.
float CharacterMarkers::SignHeight(float base, int n, float t)
{
    return VX::Sin(t) / 6.0f + float(n) + base;
}

void CharacterMarkers::EndBlessCurse(Character& character)
{
    // A reference, so the null below lands in the character's own field and a second call does
    // nothing.
    BlessCurseParticleSystem*& system = character.mVisual.mBlessCurse;
    if (!system)
        return;
    system->mRemoveWhenEmpty = true;
    system = nullptr;
}
