#pragma once

#include "engine/render/Vec2f.h"
#include "engine/render/Vec3f.h"

class Building;
class Character;
class Family;
class Vehicle;
struct WeaponProperties;

// What walking and fighting ask of the objects, families and interface, in
// one place: families answer for their invincibility, armour, kills, bounties
// and fights; vehicles answer for their own shape, a building's door line is
// the edge of its footprint. Bullets go to the shot resolution, counted on the
// way.
class CharacterSeams
{
public:
    // The record of a weapon id; null for 0 (no weapon) and ids outside the table.
    static const WeaponProperties* GetWeapon(int id);

    // A bullet from the shooter, settled by the shot resolution.
    static void FireBullet(int shooterId, const VX::Vec3f& from, const VX::Vec3f& aim, float damage,
                           Family* shooterFamily, Character* target, Building* building, int vehicle);
    static int GetBulletCount() { return sBullets; }
    static const VX::Vec3f& GetLastBulletAim() { return sLastAim; }

    // Families (by the records in gFamilies): invincibility, armour factor,
    // kills, bounties and the time of the last fight.
    static void SetInvincible(int familyIndex, bool invincible);
    static bool IsInvincible(const Family* family);
    static float GetArmorFactor(const Family* family);
    static void AddKill(Family* family);
    static int GetKills(int familyIndex);
    static void PayBounty(Family* contract, Family* to, const Character* victim);
    static void SetUnderAttack(Family* family);
    static int GetUnderAttackTime(int familyIndex);

    // Vehicles: the collision box (widened by 0.5) or the body, and the nearer end.
    static bool VehicleContainsPoint(const Vehicle* vehicle, const VX::Vec2f& point, bool widened);
    static VX::Vec2f VehicleNearerEnd(const Vehicle* vehicle, const VX::Vec2f& point);
    static bool IsVehicleWrecked(const Vehicle* vehicle);
    static VX::Vec3f GetVehicleAimPoint(const Vehicle* vehicle, const VX::Vec3f& from);
    static VX::Vec2f GetVehicleVelocity(const Vehicle* vehicle);

    // The outer side of a building's door line.
    static bool IsOutsideDoor(const Building* building, const VX::Vec2f& point);

    // This machine's minimap marker.
    static void AddMinimapMarker(const VX::Vec2f& point);

    // Everything back as for a new game.
    static void Reset();

private:
    static int sBullets;
    static VX::Vec3f sLastAim;
};
