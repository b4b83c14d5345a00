/*
 * Turns a vehicle's explosion or crash into its effects on the world, and holds the textures and
 * sounds these use. The resources sit in file-level variables that are filled by the load
 * function, emptied by the free function and handed out by the getters, which give null or an
 * empty list outside that span. An explosion throws debris, posts its visual, shake and sound, and
 * deals damage that falls off with distance; a crash throws debris and, where the local player can
 * see it, shake and dust. Debris draws from the synchronised generator, so the number and order of
 * draws must be the same on every machine.
 */
#include "game/core/LocalSeat.h"
#include "game/objects/VehicleExplosion.h"

#include <cmath>
#include <set>

#include "engine/core/Sound.h"
#include "engine/core/VXMath.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/characters/Character.h"
#include "game/core/CameraShake.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/objects/Debris.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VisualEffect.h"

namespace
{
const float kTwoPi = 6.2831855f;
const float kTileSize = 5.0f;

std::vector<VX::Texture*> sExplosionFrames;
// Loaded with the others and never shown: the longer car explosion.
std::vector<VX::Texture*> sLongExplosionFrames;
VX::Texture* sShockwaveGroundTexture = nullptr;
SoundSample* sExplosionSound = nullptr;
// Loaded with the others and never played: the crash stays silent.
SoundSample* sCrashSound = nullptr;

// Hands the object over to the world. With no world it is deleted here, so the caller must not
// touch the pointer afterwards in either case.
void AddDeterministic(Dynamic* dynamic)
{
    if (g_pWorld != nullptr)
        g_pWorld->AddDeterministicDynamic(dynamic);
    else
        delete dynamic;
}

bool SeenHere(const MapElement* element)
{
    // The order matters: the family index is asked for only once a local seat is known to be
    // taken.
    return element != nullptr && LocalSeat::IsTaken() && element->IsVisibleTo(LocalSeat::GetFamilyIndex());
}

void FreeFrames(std::vector<VX::Texture*>& frames)
{
    for (VX::Texture* frame : frames)
        if (frame != nullptr && VX::gTextureManager != nullptr)
            VX::gTextureManager->DestroyTexture(frame);
    // Emptying the list drops the pointers just destroyed, so a second call finds nothing to
    // destroy again.
    frames.clear();
}

// The cells a blast at the tile reaches; without the map's visibility data,
// every cell of the square in range.
std::vector<VX::Vec2i> CellsInRange(const VX::Vec2i& centre, int range)
{
    std::vector<VX::Vec2i> cells;
    if (gVisibilityMap != nullptr)
    {
        // The query keeps its progress inside the shared visibility map, so it is drained into a
        // list here, before the caller starts dealing damage.
        gVisibilityMap->BeginQuery(centre.x, centre.y, 0, range, true, false);
        while (gVisibilityMap->HasNext())
            cells.push_back(gVisibilityMap->Next());
        return cells;
    }
    // Both ends are included: range 2 gives 5 by 5, 25 cells. Cells beyond the map's edge are not
    // filtered out here; the caller skips those without an element.
    for (int y = centre.y - range; y <= centre.y + range; ++y)
        for (int x = centre.x - range; x <= centre.x + range; ++x)
            cells.push_back(VX::Vec2i(x, y));
    return cells;
}

float Distance(const VX::Vec3f& a, const VX::Vec3f& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

bool LoadVehicleEffectResources()
{
    // Loading again first releases the earlier set, which the assignments below would otherwise
    // leak.
    FreeVehicleEffectResources();
    if (VX::gTextureManager != nullptr)
        sShockwaveGroundTexture =
            VX::gTextureManager->LoadTexture("data/effect_textures/car_explosion/shockwave_ground.dds");
    // The pattern pads the frame number to two digits, so 7 becomes 07.
    sExplosionFrames = LoadTextureSequence("data/effect_textures/Car_Explosion/shockwave/%2.2d.tga", 25);
    sLongExplosionFrames =
        LoadTextureSequence("data/effect_textures/Car_Explosion/explosion/car_explosion_%2.2d.tga", 37);
    sExplosionSound = Sound::LoadSound("data/sound/vehicle/explosion.wav", true);
    sCrashSound = Sound::LoadSound("data/sound/vehicle/car_crash3.wav", true);
    return true;
}

void FreeVehicleEffectResources()
{
    FreeFrames(sExplosionFrames);
    FreeFrames(sLongExplosionFrames);
    if (sShockwaveGroundTexture != nullptr && VX::gTextureManager != nullptr)
        VX::gTextureManager->DestroyTexture(sShockwaveGroundTexture);
    // Cleared so that the getter returns null and a repeated free does not destroy the texture
    // twice.
    sShockwaveGroundTexture = nullptr;
    Sound::FreeSound(sExplosionSound);
    sExplosionSound = nullptr;
    Sound::FreeSound(sCrashSound);
    sCrashSound = nullptr;
}

const std::vector<VX::Texture*>& GetVehicleExplosionFrames()
{
    return sExplosionFrames;
}

VX::Texture* GetVehicleShockwaveTexture()
{
    return sShockwaveGroundTexture;
}

SoundSample* GetVehicleExplosionSound()
{
    return sExplosionSound;
}

void PlayVehicleExplosion(VX::Vec3f p)
{
    // What shows of it, made after the step.
    PostVisualEffect(StepEvent::VEHICLE_EXPLOSION_EFFECT, p);

    // Debris, from the synchronised generator: it flies in the lockstep.
    for (int i = 0; i < 40; ++i)
    {
        // Each draw has its own statement because C++ leaves the order of evaluating function
        // arguments open; inside the constructor calls, machines could use the draws differently.
        // Every piece takes five draws, 200 for the whole explosion.
        const float alpha = kTwoPi * gRandomWeapons.NextFloat();
        const float r2 = gRandomWeapons.NextFloat();
        const float r3 = gRandomWeapons.NextFloat();
        const float r4 = gRandomWeapons.NextFloat();
        const float r5 = gRandomWeapons.NextFloat();
        const VX::Vec3f velocity(3.0f * VX::Cos(alpha), 8.0f * r2, 3.0f * VX::Sin(alpha));
        // The sideways offset is centred on the blast: a draw of 0.5 gives p.x itself, 0.75 gives
        // p.x + 0.5. The height starts from the ground and ignores p.y.
        const VX::Vec3f position(p.x + 2.0f * (r3 - 0.5f), 4.0f * r4, p.z + 2.0f * (r5 - 0.5f));
        AddDeterministic(new Debris(nullptr, Debris::HANDGRENADE, position, velocity));
    }

    // The shake; a driver's camera rides with the car instead.
    PostCameraShakeUnlessCarSelected(0.15f, 500);

    // The blast hurts what stands near, and it is heard.
    ApplyBlastDamage(p, 10.0f, 1000.0f);
    if (sExplosionSound != nullptr)
        PostSoundCue(sExplosionSound, CUE_VEHICLE_IMPACT, p, false, true);
}

void PlayVehicleCrash(VX::Vec3f p)
{
    // Debris on every machine.
    for (int i = 0; i < 20; ++i)
    {
        // Three draws per piece, 60 per crash; upward speed and starting height are fixed.
        const float alpha = kTwoPi * gRandomWeapons.NextFloat();
        const float r2 = gRandomWeapons.NextFloat();
        const float r3 = gRandomWeapons.NextFloat();
        const VX::Vec3f velocity(6.0f * VX::Cos(alpha), 2.0f, 6.0f * VX::Sin(alpha));
        const VX::Vec3f position(p.x + 4.0f * (r2 - 0.5f), 1.0f, p.z + 4.0f * (r3 - 0.5f));
        AddDeterministic(new Debris(nullptr, Debris::HANDGRENADE, position, velocity));
    }

    // Dust only where this machine's player sees it.
    const MapElement* element = gMap != nullptr ? gMap->GetElement(VX::Vec2f(p.x, p.z)) : nullptr;
    // This answer differs between machines, so the return comes after the debris, and nothing
    // below may draw synchronised numbers or change the simulation.
    if (!SeenHere(element))
        return;
    PostCameraShakeUnlessCarSelected(0.2f, 100);
    PostVisualEffect(StepEvent::VEHICLE_CRASH_DUST, p);
}

void ApplyBlastDamage(VX::Vec3f c, float radius, float maxDamage)
{
    // Written as a negation so that a NaN radius is refused too; the radius is a divisor below.
    if (gMap == nullptr || !(radius > 0.0f))
        return;
    const VX::Vec2i tile = gMap->GetTilePos(VX::Vec2f(c.x, c.z));
    // The cast rounds down: radius 10 over tiles of 5 gives range 2, and a radius under 5 leaves
    // range 0.
    const std::vector<VX::Vec2i> cells = CellsInRange(tile, static_cast<int>(radius / kTileSize));

    // A car over several cells is listed in each; it is hurt once.
    std::set<int> damaged;
    for (const VX::Vec2i& cell : cells)
    {
        MapElement* element = gMap->GetElementTilePos(cell);
        if (element == nullptr)
            continue;
        // A hit can wreck a car or kill a character and so change the lists:
        // walk copies.
        const std::vector<Vehicle*> vehicles(element->mVehicles.begin(), element->mVehicles.end());
        for (Vehicle* vehicle : vehicles)
        {
            // The insert reports false for an id already in the set, which skips the car in its
            // further cells.
            if (vehicle == nullptr || !damaged.insert(vehicle->GetID()).second)
                continue;
            const VX::Vec2f& at = vehicle->GetPosition();
            const float d = Distance(c, VX::Vec3f(at.x, 1.0f, at.y));
            // Linear falloff: with radius 10 and maximum 1000, a distance of 4 gives 600 and 10
            // gives 0. Beyond the radius it turns negative, which happens because the cells form a
            // coarser area than the circle, and the check below drops it.
            const float damage = (radius - d) * maxDamage / radius;
            if (damage > 0.0f)
                vehicle->TakeDamage(static_cast<int>(damage), false);
        }
        const std::vector<Character*> characters(element->mCharacters.begin(), element->mCharacters.end());
        for (Character* character : characters)
        {
            if (character == nullptr)
                continue;
            // The distance is measured in three dimensions to a point 1 above the ground, so the
            // height of the blast weakens it as well.
            const float d = Distance(c, VX::Vec3f(character->GetPosX(), 1.0f, character->GetPosY()));
            const float damage = (radius - d) * maxDamage / radius;
            // Characters with no hit points left are neither damaged nor pushed.
            if (!(damage > 0.0f) || character->GetHitPoints() <= 0)
                continue;
            character->AddDamage(static_cast<int>(damage));
            character->KnockBack(c.x, c.z);
        }
    }
}
