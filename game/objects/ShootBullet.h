#pragma once

#include "engine/render/Vec3f.h"

class Building;
class Character;
class Family;

// Settles one bullet inside the world step: what the line of fire from `from`
// to `to` meets takes the damage (a character by how close the line passes its
// top, a vehicle in full), a vehicle gun's kill is credited to one of its
// passengers, and where the local player sees it the shot leaves blood,
// tracer and ricochet. shooterIndex and firingVehicleIndex are -1 when no
// character or vehicle fired. Only the kill credit draws a lockstep number
// (gRandomGeneral); the effects draw none.
void ShootBullet(int shooterIndex, const VX::Vec3f& from, const VX::Vec3f& to, float damage, Family* shooterFamily,
                 Character* target, Building* ignoredBuilding, int firingVehicleIndex);
