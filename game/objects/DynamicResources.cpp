#include "game/objects/DynamicResources.h"

#include "game/objects/BlessCurseParticleSystem.h"
#include "game/objects/BloodParticleSystem.h"
#include "game/objects/Debris.h"
#include "game/objects/MoneyNotification.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/StunHitEffect.h"
#include "game/objects/WordNotification.h"
#include "game/players/MoveToMarker.h"

namespace
{
// A kind whose objects the game does not make yet has nothing to load.
bool NothingToLoad()
{
    return true;
}

void NothingToFree()
{
}

void FreeNotificationFonts()
{
    MoneyNotification::FreeResources();
    WordNotification::FreeResources();
}
} // namespace

bool LoadDynamicResources()
{
    typedef bool (*Loader)();
    // The order the kinds have always loaded in; a failure stops the rest.
    static const Loader loaders[] = {
        MoneyNotification::ClearTexture,          // money notifications
        NothingToLoad,                            // dynamite, grenade explosions and soot
        NothingToLoad,                            // gas grenades
        SmokeParticleSystem::LoadResources,       // smoke texture
        BloodParticleSystem::LoadResources,       // blood texture
        BlessCurseParticleSystem::LoadResources,  // bless and curse textures
        LoadMoveToMarkerFrames,                   // move-to marker frames
        NothingToLoad,                            // building explosions and time bombs
        Debris::LoadResources,                    // debris models
        StunHitEffect::LoadResources,             // the stun-hit texture
        NothingToLoad,                            // door bombs
        NothingToLoad,                            // rocket models
    };
    for (Loader loader : loaders)
    {
        if (!loader())
            return false;
    }
    // The money notification extras and the word notifications load last;
    // what they report does not matter.
    MoneyNotification::LoadResources();
    WordNotification::LoadResources();
    return true;
}

void FreeDynamicResources()
{
    typedef void (*Freer)();
    static const Freer freers[] = {
        NothingToFree,                            // building explosions and time bombs
        NothingToFree,                            // dynamite, grenade explosions and soot
        NothingToFree,                            // gas grenades
        SmokeParticleSystem::FreeResources,
        BloodParticleSystem::FreeResources,
        NothingToFree,                            // money notifications
        BlessCurseParticleSystem::FreeResources,
        FreeMoveToMarkerFrames,                   // move-to marker frames
        Debris::FreeResources,                    // debris models
        StunHitEffect::FreeResources,             // the stun-hit texture
        NothingToFree,                            // door bombs
        NothingToFree,                            // rocket models
        FreeNotificationFonts,                    // money notification extras and word notifications
    };
    for (Freer freer : freers)
        freer();
}
