#include "game/play/DynamicResources.h"

#include "game/objects/BlessCurseParticleSystem.h"
#include "game/objects/BloodParticleSystem.h"
#include "game/objects/BuildingExplosion.h"
#include "game/objects/Debris.h"
#include "game/objects/DoorBomb.h"
#include "game/objects/Dynamite.h"
#include "game/objects/GasGrenade.h"
#include "game/objects/MoneyNotification.h"
#include "game/objects/Rocket.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/StunHitEffect.h"
#include "game/objects/WordNotification.h"
#include "game/objects/MoveToMarker.h"

namespace
{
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
        Dynamite::LoadResources,                  // dynamite, grenade explosions and soot
        GasGrenade::LoadResources,                // gas grenades
        SmokeParticleSystem::LoadResources,       // smoke texture
        BloodParticleSystem::LoadResources,       // blood texture
        BlessCurseParticleSystem::LoadResources,  // bless and curse textures
        LoadMoveToMarkerFrames,                   // move-to marker frames
        BuildingExplosion::LoadResources,         // building explosions and time bombs
        Debris::LoadResources,                    // debris models
        StunHitEffect::LoadResources,             // the stun-hit texture
        DoorBomb::LoadResources,                  // door bombs
        Rocket::LoadResources,                    // rocket models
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
        BuildingExplosion::FreeResources,         // building explosions and time bombs
        Dynamite::FreeResources,                  // dynamite, grenade explosions and soot
        GasGrenade::FreeResources,                // gas grenades
        SmokeParticleSystem::FreeResources,
        BloodParticleSystem::FreeResources,
        NothingToFree,                            // money notifications: nothing of their own
        BlessCurseParticleSystem::FreeResources,
        FreeMoveToMarkerFrames,                   // move-to marker frames
        Debris::FreeResources,                    // debris models
        StunHitEffect::FreeResources,             // the stun-hit texture
        DoorBomb::FreeResources,                  // door bombs
        Rocket::FreeResources,                    // rocket models
        FreeNotificationFonts,                    // money notification extras and word notifications
    };
    for (Freer freer : freers)
        freer();
}
