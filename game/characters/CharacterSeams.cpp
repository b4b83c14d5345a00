/*
 * Carries requests from characters over to families, vehicles, buildings, the shot code and the
 * minimap. Where a family or vehicle may be missing, or an index may be out of range, the
 * functions check first and fall back to a neutral answer or do nothing. The functions that return
 * a vehicle's nearer end, aim point or velocity use the pointer directly and need a real vehicle.
 * The only state kept here is the bullet count and the last aim, both written by FireBullet.
 */
#include "game/characters/CharacterSeams.h"

#include <cmath>
#include <cstddef>

#include "engine/core/VXMath.h"
#include "game/core/GameTime.h"
#include "game/families/Family.h"
#include "game/map/sight/SightSeams.h"
#include "game/objects/ShootBullet.h"
#include "game/objects/WeaponProperties.h"
#include "game/objects/Vehicle.h"
#include "game/units/UnitNotices.h"

int CharacterSeams::sBullets = 0;
VX::Vec3f CharacterSeams::sLastAim(0.0f, 0.0f, 0.0f);

namespace
{

bool IsFamilyIndex(int index)
{
    return index >= 0 && index < Family::kNumFamilies;
}

} // namespace

const WeaponProperties* CharacterSeams::GetWeapon(int id)
{
    return id > 0 && id < WEAPON_COUNT ? &gWeaponProperties[id] : nullptr;
}

void CharacterSeams::FireBullet(int shooterId, const VX::Vec3f& from, const VX::Vec3f& aim, float damage,
                                Family* shooterFamily, Character* target, Building* building, int vehicle)
{
    // Count and aim are noted before the shot is resolved, so code that runs during the resolution
    // already sees this bullet in them.
    ++sBullets;
    sLastAim = aim;
    ShootBullet(shooterId, from, aim, damage, shooterFamily, target, building, vehicle);
}

void CharacterSeams::SetInvincible(int familyIndex, bool invincible)
{
    if (IsFamilyIndex(familyIndex))
        gFamilies[familyIndex].mInvincible = invincible;
}

bool CharacterSeams::IsInvincible(const Family* family)
{
    return family != nullptr && family->IsInvincible();
}

float CharacterSeams::GetArmorFactor(const Family* family)
{
    // Without a family the factor is 1, which leaves a value multiplied by it unchanged.
    return family != nullptr ? family->GetArmorFactor() : 1.0f;
}

void CharacterSeams::AddKill(Family* family)
{
    if (family != nullptr)
        family->AddKill();
}

int CharacterSeams::GetKills(int familyIndex)
{
    return IsFamilyIndex(familyIndex) ? gFamilies[familyIndex].GetKillCount() : 0;
}

void CharacterSeams::PayBounty(Family* contract, Family* to, const Character* victim)
{
    if (contract != nullptr && to != nullptr)
        Family::PayBounty(contract, to, const_cast<Character*>(victim));
}

void CharacterSeams::SetUnderAttack(Family* family)
{
    if (family != nullptr)
        family->SetUnderAttack();
}

int CharacterSeams::GetUnderAttackTime(int familyIndex)
{
    // A bad index gives -1 and not 0, since 0 could be a game time.
    return IsFamilyIndex(familyIndex) ? gFamilies[familyIndex].mLastAttackTime : -1;
}

bool CharacterSeams::VehicleContainsPoint(const Vehicle* vehicle, const VX::Vec2f& point, bool widened)
{
    if (vehicle == nullptr)
        return false;
    return widened ? vehicle->ContainsPoint(point.x, point.y) : vehicle->IsInBody(point.x, point.y);
}

VX::Vec2f CharacterSeams::VehicleNearerEnd(const Vehicle* vehicle, const VX::Vec2f& point)
{
    return vehicle->GetNearerEnd(point);
}

bool CharacterSeams::IsVehicleWrecked(const Vehicle* vehicle)
{
    // No vehicle counts as wrecked. Damage equal to the limit is enough: with a limit of 100, 99
    // still drives and 100 is a wreck.
    return vehicle == nullptr || vehicle->GetDamage() >= vehicle->GetDamageLimit();
}

VX::Vec3f CharacterSeams::GetVehicleAimPoint(const Vehicle* vehicle, const VX::Vec3f& from)
{
    VX::Vec3f point;
    vehicle->GetAimPoint(point, from);
    return point;
}

VX::Vec2f CharacterSeams::GetVehicleVelocity(const Vehicle* vehicle)
{
    VX::Vec3f velocity;
    vehicle->GetVelocity(velocity);
    return VX::Vec2f(velocity.x, velocity.y);
}

bool CharacterSeams::IsOutsideDoor(const Building* building, const VX::Vec2f& point)
{
    // Map points are flat, while world vectors hold the height in y, so the point's y goes into z.
    return SightSeams::IsPointOutside(building, VX::Vec3f(point.x, 0.0f, point.y));
}

void CharacterSeams::AddMinimapMarker(const VX::Vec2f& point)
{
    UnitNotices::AddMinimapMarker(point);
}

void CharacterSeams::Reset()
{
    sBullets = 0;
}
