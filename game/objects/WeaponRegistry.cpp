/*
 * Connects the weapon table to the character code, translating names to ids and ids to models or
 * flash objects. Initialize installs GetWeaponModel as a callback in CharacterEngineObject, and
 * Deinitialize removes it.
 */
#include "game/objects/WeaponRegistry.h"

#include "engine/core/System.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/characters/SprayEmitter.h"
#include "game/objects/WeaponAttackModelObject.h"

void WeaponRegistry::Initialize()
{
    CharacterEngineObject::sWeaponModel = &WeaponRegistry::GetWeaponModel;
}

void WeaponRegistry::Deinitialize()
{
    CharacterEngineObject::sWeaponModel = nullptr;
}

// The comparison is case-sensitive, unlike GetWeaponType. "NONE" and an unknown name both return
// WEAPON_NONE, but only the latter is reported.
EWeapon WeaponRegistry::GetWeapon(const std::string& name)
{
    for (int weapon = 0; weapon < WEAPON_COUNT; ++weapon)
    {
        if (name == GetWeaponName(weapon))
            return static_cast<EWeapon>(weapon);
    }
    VX::System::CPrint("Unknown weapon '%s'?", name.c_str());
    return WEAPON_NONE;
}

VX::RenderObject* WeaponRegistry::GetWeaponModel(int weapon)
{
    if (weapon < 0 || weapon >= WEAPON_COUNT)
        return nullptr;
    return gWeaponProperties[weapon].mWeaponModel;
}

WeaponAttackModelObject* WeaponRegistry::CreateAttackModelObject(int weapon)
{
    if (weapon < 0 || weapon >= WEAPON_COUNT)
        return nullptr;
    VX::RenderObject* model = gWeaponProperties[weapon].mAttackModel;
    // An attack model takes precedence, even for the sprays; they get an emitter only without one.
    // The caller owns the new object.
    if (model != nullptr)
        return new WeaponAttackModelObject(model);
    if (weapon == WEAPON_PEPPERSPRAY || weapon == WEAPON_ACIDSPRAY)
        return new SprayEmitter();
    return nullptr;
}
