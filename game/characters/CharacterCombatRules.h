#pragma once

#include <vector>

#include "game/objects/Vehicle.h"
#include "game/objects/WeaponProperties.h"

// The weapon rules both sources of a character's fighting use: the shot count
// of a weapon without a magazine, the vehicle an id names and the weapon
// kinds that blow up.
namespace CharacterCombatRules
{
inline constexpr int kUnlimitedShots = 10000;

inline Vehicle* VehicleByID(int id)
{
    return id >= 0 && id < static_cast<int>(gVehicles.size()) ? gVehicles[static_cast<size_t>(id)] : nullptr;
}

inline bool IsExplosive(EWeaponType type)
{
    return type == WEAPONTYPE_BAZOOKA || type == WEAPONTYPE_DYNAMITE || type == WEAPONTYPE_CLUSTERBOMB || type == WEAPONTYPE_GRENADE ||
           type == WEAPONTYPE_GASGRENADE;
}
} // namespace CharacterCombatRules
