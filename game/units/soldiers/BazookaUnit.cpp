/*
 * Sets the unit up under its own type and picks its weapon from mSecondaryAttack alone.
 */
#include "game/units/soldiers/BazookaUnit.h"

BazookaUnit::BazookaUnit() : Soldier(BAZOOKAUNIT)
{
    Type = BAZOOKAUNIT;
    InitType();
}

int BazookaUnit::GetCurrentWeapon(Character*)
{
    return mSecondaryAttack ? kSecondaryWeapon : kPrimaryWeapon;
}
