#include "game/core/LocalSeat.h"
#include "game/objects/ShootBullet.h"

#include "engine/core/System.h"
#include "engine/render/Vec2f.h"
#include "game/characters/Character.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/BulletTracerManager.h"
#include "game/objects/Vehicle.h"

namespace
{
// A tracer that ends at a character stops this short of the aim point.
const float kTracerShortening = 0.75f;

int LocalSlot()
{
    return LocalSeat::GetBoundFamilyIndex();
}

// Effects are made only where this machine's player sees: what differs
// between machines must stay out of the step.
bool SeenHere(const MapElement* element)
{
    return element != nullptr && element->IsVisibleTo(LocalSlot());
}

const MapElement* ElementAt(const VX::Vec3f& point)
{
    return gMap != nullptr ? gMap->GetElement(VX::Vec2f(point.x, point.z)) : nullptr;
}

Character* Shooter(int shooterIndex)
{
    return shooterIndex >= 0 ? Character::FromID(shooterIndex) : nullptr;
}

// The streak, the sparks and the blood are made by the world's presentation
// after the step; whether the streak's ends are seen is decided here, where
// the shot is.
void Tracer(int shooterIndex, const VX::Vec3f& from, const VX::Vec3f& end)
{
    StepEvent tracer;
    tracer.mKind = StepEvent::SHOT_TRACER_EFFECT;
    tracer.mEffectDirection = end;
    if (shooterIndex >= 0)
    {
        const Character* shooter = Shooter(shooterIndex);
        if (shooter == nullptr || !BulletTracerManager::IsSeenHere(shooter->GetRenderPos()))
            return;
        tracer.mEffectObjectId = shooterIndex;
    }
    else
    {
        if (!BulletTracerManager::IsSeenHere(from))
            return;
        tracer.mEffectPosition = from;
    }
    if (!BulletTracerManager::IsSeenHere(end))
        return;
    PostStepEvent(tracer);
}

void Ricochet(const VX::Vec3f& from, const VX::Vec3f& point)
{
    StepEvent sparks;
    sparks.mKind = StepEvent::SHOT_RICOCHET_EFFECT;
    sparks.mEffectPosition = point;
    sparks.mEffectDirection = from;
    PostStepEvent(sparks);
}

bool IsChildType(ECharacterType type)
{
    return type == BOYLAWYER || type == GIRLSEDUCTRESS || type == BOYENFORCER;
}

// The passenger of a vehicle gun that made a kill gets the credit; which one
// is drawn in lockstep.
void CreditPassenger(Character& victim, int firingVehicleIndex)
{
    if (firingVehicleIndex < 0 || static_cast<size_t>(firingVehicleIndex) >= gVehicles.size())
        return;
    Vehicle* vehicle = gVehicles[static_cast<size_t>(firingVehicleIndex)];
    if (vehicle == nullptr || victim.GetHitPoints() > 0)
        return;
    const int passengers = vehicle->GetNumPassengers();
    if (passengers < 1)
        return;
    const float r = gRandomGeneral.NextFloat();
    const int k = static_cast<int>((r - 0.00001f) * static_cast<float>(passengers));
    vehicle->BeginSeatIteration();
    int occupied = 0;
    for (int seat = vehicle->NextSeat(); seat != -2; seat = vehicle->NextSeat())
    {
        if (seat == -1)
            continue;
        if (occupied == k)
        {
            victim.TakeHit(1, seat);
            return;
        }
        ++occupied;
    }
}

void HitCharacter(Character& hit, int shooterIndex, const VX::Vec3f& from, const VX::Vec3f& to, float damage,
                  int firingVehicleIndex, float tracerLength)
{
    VX::Vec3f top;
    hit.GetTopPos(top);
    const VX::Vec3f d(top.x - from.x, top.y - from.y, top.z - from.z);
    VX::Vec3f v(to.x - from.x, to.y - from.y, to.z - from.z);
    v.Normalize();

    // How far the line passes the character's top on the ground plane.
    const float o = v.x * d.x + v.z * d.z;
    const float miss = VX::Vec2f(d.x, d.z).Dist(VX::Vec2f(o * v.x, o * v.z));
    const float factor = 1.0f - 0.5f * miss;
    if (factor < 0.0f)
        return;

    const float effective = factor * damage;
    if (shooterIndex >= 0)
        hit.TakeHit(static_cast<int>(effective), shooterIndex);
    else
        hit.AddDamage(static_cast<int>(effective));
    CreditPassenger(hit, firingVehicleIndex);

    hit.GetVisual().mHitDir = VX::Vec2f(v.x, v.z);
    hit.GetVisual().mHitTime = gGameTime.GetTime();

    if (!SeenHere(hit.GetCurrentElement()))
        return;
    float growth = 0.2f * effective;
    if (growth < 3.0f)
        growth = 3.0f;
    if (growth > 5.0f)
        growth = 5.0f;
    const float height = d.Len() * v.y + from.y;
    if (!IsChildType(hit.GetType()))
    {
        StepEvent blood;
        blood.mKind = StepEvent::SHOT_BLOOD_EFFECT;
        blood.mEffectPosition = VX::Vec3f(hit.GetPosX(), height, hit.GetPosY());
        blood.mEffectDirection = v;
        blood.mEffectSize = growth;
        PostStepEvent(blood);
    }
    if (shooterIndex >= 0)
        Tracer(shooterIndex, from,
               VX::Vec3f(from.x + tracerLength * v.x, from.y + tracerLength * v.y, from.z + tracerLength * v.z));
    VX::ResetFPU();
}
} // namespace

void ShootBullet(int shooterIndex, const VX::Vec3f& from, const VX::Vec3f& to, float damage, Family* shooterFamily,
                 Character* target, Building* ignoredBuilding, int firingVehicleIndex)
{
    const float tracerLength = from.Dist(to) - kTracerShortening;
    VX::Vec3f hitPoint(-1.0f, -1.0f, -1.0f);
    Character* hitCharacter = nullptr;
    Vehicle* hitVehicle = nullptr;
    const bool hit = gMap != nullptr && gMap->TestLineOfFire(from, to, hitCharacter, hitVehicle, hitPoint,
                                                             shooterFamily, target, ignoredBuilding);
    if (hit)
    {
        if (hitCharacter != nullptr)
        {
            HitCharacter(*hitCharacter, shooterIndex, from, to, damage, firingVehicleIndex, tracerLength);
            return;
        }
        if (hitVehicle == nullptr)
            return;
        if (SeenHere(ElementAt(hitPoint)))
        {
            Tracer(shooterIndex, from, hitPoint);
            Ricochet(from, hitPoint);
            VX::ResetFPU();
        }
        // Armour is the vehicle's; how close the line passed does not matter.
        hitVehicle->TakeDamage(static_cast<int>(damage), false);
        return;
    }

    // A hit point left negative means the bullet flew free; otherwise an
    // obstacle stopped it there.
    const bool flewFree = hitPoint.x < 0.0f || hitPoint.z < 0.0f;
    if (flewFree)
        hitPoint = to;
    if (hitPoint.x <= 0.0f || hitPoint.z <= 0.0f)
        return;
    if (SeenHere(ElementAt(hitPoint)))
    {
        if (!flewFree)
            Ricochet(from, hitPoint);
        Tracer(shooterIndex, from, hitPoint);
        VX::ResetFPU();
    }
}
