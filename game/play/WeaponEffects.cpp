/*
 * Turns the effect events that a step posts into things to see: ShowWeaponEffect picks a helper by
 * the event's kind, and the helper feeds a tracer, spark or particle system or adds a new visual
 * to the world. Rocket trails and ruin smoke outlive a single event, so two maps remember their
 * particle systems by world and object id. A start or first puff makes the entry, later events
 * look it up, and an end event drops it. The maps hold plain pointers into the world's visual
 * list, so ForgetWeaponEffects has to run whenever that list is emptied.
 */
#include "game/play/WeaponEffects.h"

#include <cstdint>
#include <map>
#include <utility>

#include "engine/render/RenderColor.h"
#include "game/characters/Character.h"
#include "game/objects/BloodParticleSystem.h"
#include "game/objects/BulletTracerManager.h"
#include "game/objects/Explosion.h"
#include "game/objects/RicochetEffectManager.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"

namespace
{
const float kTwoPi = 6.2831855f;

// The particle systems that follow a step object, by the world and the
// object's id; each is held by the world's visual list.
using Followers = std::map<std::pair<const World*, int>, SmokeParticleSystem*>;
Followers sTrails;
Followers sRuinSmoke;

SmokeParticleSystem* Find(const Followers& followers, const World& world, int id)
{
    const auto found = followers.find({&world, id});
    return found != followers.end() ? found->second : nullptr;
}

// Compares world addresses only and doesn't touch the particle systems, because World::Clear has
// already deleted them when it gets here. Entries of other worlds stay.
void Forget(Followers& followers, const World& world)
{
    for (auto it = followers.begin(); it != followers.end();)
        it = it->first.first == &world ? followers.erase(it) : std::next(it);
}

// Once the object is gone its particles fade out and the system goes.
void Release(Followers& followers, const World& world, int id)
{
    const auto found = followers.find({&world, id});
    if (found == followers.end())
        return;
    // The flag is set while the pointer is still at hand. The entry goes at once, since the
    // emptied system may be removed later and would leave it dangling. A second end for the same
    // id finds nothing and does nothing.
    found->second->mRemoveWhenEmpty = true;
    followers.erase(found);
}

// Clamps to a colour byte. Ruin smoke can ask for 0 - 7 + 3 = -4, which a bare cast would wrap to
// a bright 252.
uint8_t Channel(int value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

void ShowTracer(const StepEvent& event)
{
    if (gBulletTracers != nullptr)
        gBulletTracers->AddSeenTracer(event.mEffectObjectId, event.mEffectPosition, event.mEffectDirection);
}

void ShowRicochet(const StepEvent& event)
{
    // For this kind mEffectDirection holds a second point, not a direction. With the hit at x 10
    // and the other point at x 4, the spark gets -6 on x, pointing from the hit back to that
    // point; the length is not normalised.
    const VX::Vec3f& point = event.mEffectPosition;
    const VX::Vec3f& from = event.mEffectDirection;
    if (gRicochetEffects != nullptr)
        gRicochetEffects->AddRicochet(point, VX::Vec3f(from.x - point.x, from.y - point.y, from.z - point.z));
}

void ShowBlood(World& world, const StepEvent& event)
{
    BloodParticleSystem* blood = world.GetBloodParticleSystem();
    if (blood == nullptr)
        return;
    const VX::Vec3f& at = event.mEffectPosition;
    const VX::Vec3f& v = event.mEffectDirection;
    // Four drops stacked 0.03 apart: the lowest gets no vertical part and the highest, at 0.09,
    // gets -1.2. The event's own vertical direction is not used.
    for (int i = 0; i < 4; ++i)
        blood->Emit(VX::Vec3f(at.x, at.y + 0.03f * float(i), at.z), VX::Vec3f(4.0f * v.x, -0.4f * float(i), 4.0f * v.z),
                    event.mEffectSize, 0);
}

void PuffRocketTrail(World& world, const StepEvent& event)
{
    SmokeParticleSystem* trail = Find(sTrails, world, event.mEffectObjectId);
    if (trail == nullptr)
    {
        trail = new SmokeParticleSystem();
        // The particles are short-lived, so the trail can run empty between two puffs. It must
        // stay in the list then, because sTrails still points to it until the end event.
        trail->mRemoveWhenEmpty = false;
        trail->mGravity = 0.0f;
        trail->mFadeRate = 1.0f;
        trail->mSpread = 6.0f;
        trail->mParticleLifetime = 0.1f;
        trail->mParticleColor = VX::RenderColor(0, 0, 0, 30);
        world.AddVisualDynamic(trail);
        sTrails[{&world, event.mEffectObjectId}] = trail;
    }
    const VX::Vec3f& position = event.mEffectPosition;
    trail->Emit(position, VX::Vec3f(0.0f, 0.0f, 0.0f), 5.0f, 0);
    for (int i = 0; i < 16; ++i)
    {
        // Drawn into locals because C++ leaves the evaluation order of call arguments open; this
        // way x, y and z take their draws in a fixed order. A draw of 0.75 shifts the particle by
        // 0.25.
        const float x = gRandomLocal.NextFloat() - 0.5f;
        const float y = gRandomLocal.NextFloat() - 0.5f;
        const float z = gRandomLocal.NextFloat() - 0.5f;
        trail->Emit(VX::Vec3f(position.x + x, position.y + y, position.z + z), VX::Vec3f(0.0f, 0.0f, 0.0f), 5.0f, 0);
    }
}

void StartRuinSmoke(World& world, const StepEvent& event)
{
    SmokeParticleSystem* smoke = new SmokeParticleSystem();
    smoke->mRemoveWhenEmpty = false;
    smoke->mFadeRate = 0.04f;
    smoke->mParticleLifetime = 1.3f;
    smoke->mSpread = 9.5f;
    smoke->mGravity = -0.7f;
    smoke->mFadeAlpha = 1;
    world.AddVisualDynamic(smoke);
    // A smoke the building still had lets go of it, as if it had ended.
    Release(sRuinSmoke, world, event.mEffectObjectId);
    // Stored only after the release above. Overwriting the entry first would lose the old smoke
    // with its removal flag still false, and releasing afterwards would let go of the new one.
    sRuinSmoke[{&world, event.mEffectObjectId}] = smoke;
}

// A single blast that no later event refers to, so it gets no map entry. Each draw has its own
// statement, which fixes the order of the local generator.
void ShowBuildingBlast(World& world, const StepEvent& event)
{
    Explosion* blast = new Explosion();
    blast->mPosition = event.mEffectPosition;
    blast->mFrames = (gRandomLocal.NextInt() & 1u) != 0 ? Explosion::sShortFrames : Explosion::sLongFrames;
    blast->mSize = 3.0f;
    blast->mFrameRate = 27.5f + 2.5f * gRandomLocal.NextFloat();
    // Two of the eight values of the low bits, 6 and 7, slow the blast: a draw of 0.4 gives 28.5
    // frames, or 23.5 when slowed.
    if ((gRandomLocal.NextInt() & 7u) >= 6u)
        blast->mFrameRate -= 5.0f;
    blast->mAdditive = 1;
    blast->mFramePosition = 8.0f * gRandomLocal.NextFloat();
    blast->mRotation = kTwoPi * gRandomLocal.NextFloat();
    blast->mSpinSpeed = 0.1f * gRandomLocal.NextFloat() - 0.05f;
    blast->mDrift = event.mEffectDirection;
    blast->mWobble = 7.5f;
    blast->mRise = -0.7f;
    blast->SetColor(VX::RenderColor(255, 255, 255, 192));
    world.AddVisualDynamic(blast);
}

// Two puffs near the world point; the local generator is drawn for both
// even when the ruin has no smoke to take them.
void PuffRuinSmoke(const World& world, const StepEvent& event)
{
    SmokeParticleSystem* smoke = Find(sRuinSmoke, world, event.mEffectObjectId);
    const float x = event.mEffectPosition.x;
    const float z = event.mEffectPosition.z;
    const VX::Vec3f& velocity = event.mEffectDirection;
    for (int i = 0; i < 2; ++i)
    {
        const int g = static_cast<int>(gRandomLocal.NextInt() & 127u);
        const int k1 = static_cast<int>(gRandomLocal.NextInt() & 7u);
        const int k2 = static_cast<int>(gRandomLocal.NextInt() & 7u);
        const float rx = gRandomLocal.NextFloat();
        const float rz = gRandomLocal.NextFloat();
        if (smoke == nullptr)
            continue;
        // The offset is added to the point, not centred on it, and the height is always 1. The
        // colour is a near-grey: g 100, k1 7 and k2 0 give 100, 96, 103.
        smoke->AddParticle(VX::Vec3f(x + 5.0f * rx, 1.0f, z + 5.0f * rz),
                           VX::Vec3f(2.0f * velocity.x, 2.0f * velocity.y, 2.0f * velocity.z), 1.2f, 3.0f, 0.3f,
                           VX::RenderColor(Channel(g), Channel(g - k1 + 3), Channel(g - k2 + 3), 35), 0, 0.0f, 0.0f,
                           1.0f, 1.0f);
    }
}

void SpreadRuinSmoke(const World& world, const StepEvent& event)
{
    if (SmokeParticleSystem* smoke = Find(sRuinSmoke, world, event.mEffectObjectId))
        smoke->mSpread = event.mEffectSize;
}
} // namespace

// Lists the same ten kinds as the switch in ShowWeaponEffect; a new kind has to be added to both.
bool IsWeaponEffect(const StepEvent& event)
{
    switch (event.mKind)
    {
    case StepEvent::SHOT_TRACER_EFFECT:
    case StepEvent::SHOT_RICOCHET_EFFECT:
    case StepEvent::SHOT_BLOOD_EFFECT:
    case StepEvent::ROCKET_TRAIL_PUFF:
    case StepEvent::ROCKET_TRAIL_END:
    case StepEvent::BUILDING_SMOKE_START:
    case StepEvent::BUILDING_BLAST_EFFECT:
    case StepEvent::BUILDING_SMOKE_PUFF:
    case StepEvent::BUILDING_SMOKE_SPREAD:
    case StepEvent::BUILDING_SMOKE_END:
        return true;
    default:
        return false;
    }
}

void ShowWeaponEffect(const StepEvent& event)
{
    // Without a world even tracers and ricochets are skipped, though they don't use it, and
    // nothing is drawn from the local generator.
    if (g_pWorld == nullptr)
        return;
    World& world = *g_pWorld;
    switch (event.mKind)
    {
    case StepEvent::SHOT_TRACER_EFFECT:
        ShowTracer(event);
        break;
    case StepEvent::SHOT_RICOCHET_EFFECT:
        ShowRicochet(event);
        break;
    case StepEvent::SHOT_BLOOD_EFFECT:
        ShowBlood(world, event);
        break;
    case StepEvent::ROCKET_TRAIL_PUFF:
        PuffRocketTrail(world, event);
        break;
    case StepEvent::ROCKET_TRAIL_END:
        Release(sTrails, world, event.mEffectObjectId);
        break;
    case StepEvent::BUILDING_SMOKE_START:
        StartRuinSmoke(world, event);
        break;
    case StepEvent::BUILDING_BLAST_EFFECT:
        ShowBuildingBlast(world, event);
        break;
    case StepEvent::BUILDING_SMOKE_PUFF:
        PuffRuinSmoke(world, event);
        break;
    case StepEvent::BUILDING_SMOKE_SPREAD:
        SpreadRuinSmoke(world, event);
        break;
    case StepEvent::BUILDING_SMOKE_END:
        Release(sRuinSmoke, world, event.mEffectObjectId);
        break;
    default:
        break;
    }
}

// Also needed when a world is destroyed: the maps are keyed by address, so a later world at the
// same address would otherwise find the old pointers.
void ForgetWeaponEffects(const World& world)
{
    Forget(sTrails, world);
    Forget(sRuinSmoke, world);
}

// The slot is the object id the puff events carry. The result is good only for a short look, since
// the system may go once its trail has ended.
SmokeParticleSystem* RocketTrailOf(const World& world, int slot)
{
    return Find(sTrails, world, slot);
}

SmokeParticleSystem* BuildingSmokeOf(const World& world, int building)
{
    return Find(sRuinSmoke, world, building);
}
