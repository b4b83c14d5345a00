#pragma once

#include <string>

#include "game/objects/WeaponProperties.h"

class WeaponAttackModelObject;

namespace VX
{
class RenderObject;
}

// Turns the weapon names of the characters' files into weapons and hands out
// what a character draws of its weapon. It keeps no state of its own.
class WeaponRegistry
{
public:
    // Hands the characters' engine objects the weapon models to draw in
    // their hands, and takes them back.
    static void Initialize();
    static void Deinitialize();

    // Exactly as written (case matters); an unknown name prints a line and is NONE.
    static EWeapon GetWeapon(const std::string& name);
    // The hand-held model, shared with the weapon's record; null when none.
    static VX::RenderObject* GetWeaponModel(int weapon);
    // What shows when the weapon fires, owned by the caller, who tells it of
    // each shot and asks it every frame: a muzzle flash on the weapon's attack
    // model, the spray's cloud for the two sprays without one, else null.
    static WeaponAttackModelObject* CreateAttackModelObject(int weapon);
};
