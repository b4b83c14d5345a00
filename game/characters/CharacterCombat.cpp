// A character's fighting that needs nothing of its family: targets, weapons,
// the magazine, where it fires from, knock-back and paralysis (what asks the
// family is in CharacterAttack.cpp).
#include "game/characters/Character.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/AnimationStates.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterProperties.h"
#include "game/objects/ShootBullet.h"
#include "game/objects/WeaponProperties.h"
#include "game/core/AmmoPools.h"
#include "game/sim/GameTime.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/objects/Vehicle.h"
#include "game/characters/CharacterCombatRules.h"

using CharacterCombatRules::IsExplosive;
using CharacterCombatRules::kUnlimitedShots;
using CharacterCombatRules::VehicleByID;

namespace
{
// Height GetFirePos and GetTopPos fall back to while the character has no animation record or
// stands on no map element; it is used as it is, with no ground height added.
const float kFallbackHeight = 1.0f;
} // namespace

// The result can be null, so each caller here tests it before reading; callers that have no
// particular target pass null.
const WeaponProperties* Character::GetWeaponProperties(Character* target)
{
    return WeaponPropertiesOf(GetCurrentWeapon(target));
}

// The position is flat: mPos.y is the world's z, so it goes into the third component of the
// vector. Without an element or a tile the ground counts as 0.
float Character::GroundHeight() const
{
    const MapElement* element = mCurrentElement;
    if (element == nullptr || element->mTile == nullptr)
        return 0.0f;
    return element->mTile->GetHeightAt(VX::Vec3f(mPos.x, 0.0f, mPos.y));
}

void Character::NoticeShot(int, const VX::Vec2f&, int) {}

// An index that names no vehicle leaves the current order untouched. Otherwise the other target
// ids are set to -1, and the attack is only requested through NextState; State itself is not
// changed here.
void Character::AttackVehicle(int index)
{
    if (VehicleByID(index) == nullptr)
        return;
    mVehicleActionID = index;
    mCharacterActionID = -1;
    mActionFamilyID = -1;
    mActionKind = ACTION_VEHICLE;
    NextState = ECharacterState::ATTACKING;
}

// Aims at a point, so all three target ids become -1 and mActionKind tells that mActionPosition
// holds the target.
void Character::SetAttackTarget(const VX::Vec3f& point)
{
    mCharacterActionID = -1;
    mVehicleActionID = -1;
    mActionFamilyID = -1;
    mActionPosition = point;
    mActionKind = ACTION_POSITION;
    NextState = ECharacterState::ATTACKING;
}

// An index outside the list of available weapons, negative ones included, gives 0 rather than
// reading past the vector.
int Character::GetTypeWeapon() const
{
    const std::vector<int>& weapons = GetProperties()->mAvailableWeapons;
    if (mCurrentWeaponIndex < 0 || static_cast<size_t>(mCurrentWeaponIndex) >= weapons.size())
        return 0;
    return weapons[static_cast<size_t>(mCurrentWeaponIndex)];
}

void Character::SetCurrentWeapon(int index)
{
    mCurrentWeaponIndex = index;
    const WeaponProperties* weapon = GetWeaponProperties(nullptr);
    const int magazine = weapon != nullptr && weapon->mAmmoUsage >= 1 ? weapon->mCycles : kUnlimitedShots;
    // Rounds are refilled only when the magazine size changes. Setting a weapon with 6 rounds
    // again while 2 remain keeps the 2; changing to one with 30 gives 30.
    if (magazine != mNumBullets)
    {
        mNumBullets = magazine;
        mRemainingBullets = magazine;
    }
}

// mRange is stored in tenths: 45 gives a range of 4.5. No weapon gives 0.
float Character::GetWeaponRange()
{
    const WeaponProperties* weapon = GetWeaponProperties(nullptr);
    return weapon != nullptr ? weapon->mRange * 0.1f : 0.0f;
}

bool Character::HasRangedWeapon()
{
    const WeaponProperties* weapon = GetWeaponProperties(nullptr);
    return weapon != nullptr && (weapon->mWeaponType == WEAPONTYPE_BULLET || weapon->mWeaponType == WEAPONTYPE_BAZOOKA ||
                                 weapon->mWeaponType == WEAPONTYPE_DYNAMITE || weapon->mWeaponType == WEAPONTYPE_CLUSTERBOMB ||
                                 weapon->mWeaponType == WEAPONTYPE_GRENADE);
}

bool Character::HasExplosiveWeapon()
{
    const WeaponProperties* weapon = GetWeaponProperties(nullptr);
    return weapon != nullptr && IsExplosive(weapon->mWeaponType);
}

// Each pointer may be null when the caller does not want that value. Negative counts are reported
// as 0, and spare is always set to -1.
void Character::GetMagazine(int* size, int* left, int* spare) const
{
    if (size != nullptr)
        *size = mNumBullets > 0 ? mNumBullets : 0;
    if (left != nullptr)
        *left = mRemainingBullets > 0 ? mRemainingBullets : 0;
    if (spare != nullptr)
        *spare = -1;
}

VX::Vec3f Character::GetFirePos()
{
    if (mAnimStateRecord == nullptr || mCurrentElement == nullptr)
        return VX::Vec3f(mPos.x, kFallbackHeight, mPos.y);
    const CharacterAnim* set = GetAnimSet();
    const int attack = QueryAnimState(ECharacterState::ATTACKING);
    const CharacterAnimState* state = set != nullptr && set->HasState(attack) ? set->GetState(attack) : nullptr;
    // A socket height of 0 counts as not given, and nine tenths of the bounds' height is used
    // instead: bounds 2.0 high give 1.8 above the ground.
    const float height = state != nullptr && state->mSocketHeight != 0.0f ? state->mSocketHeight
                                                                          : 0.9f * mAnimStateRecord->mBoundsMax.y;
    return VX::Vec3f(mPos.x, GroundHeight() + height, mPos.y);
}

// Lies 0.3 below the top of the bounds: on ground at 1.0 with bounds 2.0 high it gives 2.7.
// CanShootAt aims at this point of its target.
VX::Vec3f Character::GetTopPos() const
{
    if (mAnimStateRecord == nullptr || mCurrentElement == nullptr)
        return VX::Vec3f(mPos.x, kFallbackHeight, mPos.y);
    return VX::Vec3f(mPos.x, GroundHeight() + mAnimStateRecord->mBoundsMax.y - 0.3f, mPos.y);
}

bool Character::CanShootAtPos(const VX::Vec3f& point)
{
    return GetWeaponProperties(nullptr) != nullptr && CanFireAt(point, nullptr);
}

bool Character::CanShootAt(Character* target)
{
    // The null test has to come first, since the later ones read the target; the dead are refused
    // before the line of fire is tried.
    return target != nullptr && target->GetHitPoints() > 0 && GetWeaponProperties(target) != nullptr &&
           CanFireAt(target->GetTopPos(), target);
}

// Pushes straight away from the given point at a fixed speed of 3, however near it is. At (4, 5),
// pushed from (1, 1), the offset (3, 4) has length 5 and the velocity becomes (1.8, 2.4).
void Character::KnockBack(float x, float z)
{
    if (GetHitPoints() <= 0)
        return;
    const float dx = mPos.x - x;
    const float dz = mPos.y - z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Standing exactly on the point leaves no direction to push in and would divide by zero;
    // written this way the test turns away NaN too.
    if (!(length > 0.0f))
        return;
    mPushVelocity = VX::Vec2f(dx / length * 3.0f, dz / length * 3.0f);
    mPushStartTime = gGameTime.GetTime();
}

void Character::Paralyze(int duration)
{
    const int now = gGameTime.GetTime();
    // Has to be tested before the new end time is set, or it would always find the character
    // paralysed. A second hit during paralysis keeps the time first saved: a state begun at 1000
    // and stopped at 1400 stays at 400.
    if (!IsParalyzed())
        miParalyzeStateTime = now - miStateStartTime;
    miParalyzeUntilTime = now + duration;
    mSpeed = VX::Vec2f(0.0f, 0.0f);
    mVisual.mStepVel = VX::Vec2f(0.0f, 0.0f);
    mVisual.mTurnRate = 0.0f;
}

// The end time itself no longer counts: paralysed until 3400 means free at 3400.
bool Character::IsParalyzed() const
{
    return miParalyzeUntilTime > gGameTime.GetTime();
}

bool Character::IsPoisoned() const
{
    return miPoisonUntilTime > gGameTime.GetTime();
}
