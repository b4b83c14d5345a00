/*
 * Ties the ninja's hiding, weapon and pace to mSecondaryAttack.
 */
#include "game/units/soldiers/Ninja.h"

Ninja::Ninja() : Ninja(NINJA) {}

Ninja::Ninja(ECharacterType type) : Soldier(type)
{
    Type = type;
    InitType();
}

void Ninja::Think()
{
    Soldier::Think();
    if (mSecondaryAttack)
    {
        mRunOrdered = false;
        // Comes after the soldier's step, so that a run it started, or one under way, becomes a
        // walk.
        if (NextState == ECharacterState::RUNNING ||
            (State == ECharacterState::RUNNING && NextState == ECharacterState::NONE))
            NextState = ECharacterState::WALKING;
    }
    else if (mInStealthMode)
    {
        LeaveStealth();
    }
}

int Ninja::GetCurrentWeapon(Character* target)
{
    return mSecondaryAttack ? kSecondaryWeapon : Character::GetCurrentWeapon(target);
}

int Ninja::GetStealth() const
{
    // Outside the secondary attack he has no stealth.
    return mSecondaryAttack ? Soldier::GetStealth() : 0;
}
