// The character's fighting that asks its family (through the calls the
// families install) and its unit kind (through the character's own
// questions): its family and ammunition, hits and damage with their credit,
// the attack step, shots by weapon kind and the noise they make.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/VXMath.h"
#include "game/characters/AnimationStates.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterProperties.h"
#include "game/objects/ShootBullet.h"
#include "game/objects/WeaponProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/core/AmmoPools.h"
#include "game/core/CameraShake.h"
#include "game/core/FamilyAccess.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/Tile.h"
#include "game/objects/Dynamite.h"
#include "game/objects/GasGrenade.h"
#include "game/objects/Grenade.h"
#include "game/objects/Rocket.h"
#include "game/objects/Vehicle.h"
#include "game/core/UnitNotices.h"
#include "game/characters/CharacterCombatRules.h"

using CharacterCombatRules::IsExplosive;
using CharacterCombatRules::kUnlimitedShots;
using CharacterCombatRules::VehicleByID;

namespace
{
// The cells and listeners of a noise, kept from one noise to the next: a
// volley makes hundreds a step. A listener may answer with a noise of its own
// before the first has reached everyone, so each depth has its own buffers,
// and they stay where they are while deeper ones are added.
struct NoiseBuffers
{
    std::vector<VX::Vec2i> mTiles;
    std::vector<Character*> mListeners;
};
thread_local std::vector<std::unique_ptr<NoiseBuffers>> tNoiseBuffers;
thread_local size_t tNoiseDepth = 0;

class NoiseDepth
{
public:
    // Takes the buffers of the current depth, creating them the first time that depth is reached,
    // and then steps one deeper so that a nested noise gets its own set.
    NoiseDepth()
    {
        if (tNoiseBuffers.size() <= tNoiseDepth)
            tNoiseBuffers.emplace_back(new NoiseBuffers());
        mBuffers = tNoiseBuffers[tNoiseDepth++].get();
    }
    // Gives the depth back on every way out of the scope. These objects must be scoped locals, so
    // that they end in the reverse order of their creation.
    ~NoiseDepth() { --tNoiseDepth; }
    NoiseDepth(const NoiseDepth&) = delete;
    NoiseDepth& operator=(const NoiseDepth&) = delete;
    NoiseBuffers& Buffers() { return *mBuffers; }

private:
    NoiseBuffers* mBuffers;
};
const int kSpeechAttack = 5;
const int kSpeechHit = 6;
const int kBulletGrades = 3;
// UpdateAttack compares the next attack's time with this. CharacterAnimState returns the largest
// int past the last attack, so a greater time means the cycle has no further shot.
const int kNoNextAttack = 1000000;
// The same length that a non-looping state reports as its cycle time, used when there is no state
// record.
const int kNoCycle = 10000000;
const float kThrowTestLength = 4.0f;
const int kLocaleMessages = 3;
const int kLocaleUINames = 5;

// Into the world's lockstep objects; a launch without a world flies nowhere.
void AddProjectile(Dynamic* projectile)
{
    if (g_pWorld != nullptr)
        g_pWorld->AddDeterministicDynamic(projectile);
    else
        delete projectile;
}

float Distance(const VX::Vec3f& a, const VX::Vec3f& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// An attempt that can miss lands when a draw beats the inaccuracy.
bool Lands(float inaccuracy)
{
    // At inaccuracy 30 a draw of 0.25 gives 25 and misses, while 0.31 gives 31 and lands. Callers
    // test this before the target, so the draw is used up even when there is nobody to hit.
    return gRandomCharacters.NextFloat() * 100.0f > inaccuracy;
}

// The point moved by velocity x lead, at a height; the target itself when
// that lies too near the launch point.
VX::Vec3f LeadAim(const VX::Vec3f& target, const VX::Vec2f& velocity, float lead, float height,
                  const VX::Vec3f& launch, float nearest, float near)
{
    // The velocity is two-dimensional on the ground, so its y moves the world z. With lead 400 a
    // speed of 0.002 along x puts the aim 0.8 ahead.
    VX::Vec3f aim(target.x + lead * velocity.x, height, target.z + lead * velocity.y);
    const VX::Vec3f plain(target.x, height, target.z);
    // With limits 3 and 4, an aim at distance 3.5 is given up for a target standing at 3.8, but
    // kept for one at 3.2. An aim nearer than 3 is given up in both cases.
    const float toAim = Distance(launch, aim);
    if (toAim < nearest || (toAim < near && toAim < Distance(launch, plain)))
        aim = plain;
    return aim;
}
} // namespace

// Null for every class but CLASS_MAFIOSO, so callers can use the result as the test for having a
// family at all.
Family* Character::GetMafiosoFamily() const
{
    if (GetCharacterClass() != CLASS_MAFIOSO)
        return nullptr;
    return FamilyAccess::Get().GetFamily(GetFamilyIndex());
}

bool Character::IsUnderNPCBoss() const
{
    return GetCharacterClass() == CLASS_MAFIOSO && IsNPCBossControlled();
}

bool Character::FamilyHasAmmo(const WeaponProperties& weapon, int pool) const
{
    Family* family = GetMafiosoFamily();
    // A character without a family, or a weapon that uses no ammunition, needs no stock and
    // passes.
    if (family == nullptr || weapon.mAmmoUsage <= 0)
        return true;
    const AmmoPools& pools = FamilyAccess::Get().GetAmmoPools(family);
    // With a usage of 5, grades holding 2, 2 and 1 pass together although none of them would
    // alone.
    if (pool >= 0 && pool < kBulletGrades)
    {
        // The three bullet grades count together.
        int total = 0;
        for (int grade = 0; grade < kBulletGrades; ++grade)
            total += pools.Get(grade);
        return total >= weapon.mAmmoUsage;
    }
    return pools.Has(pool, weapon.mAmmoUsage);
}

// Applies a hit and settles what follows from it: experience for the attacker, then either
// retaliation by the survivor or kill credit and bounty. Returns true when the hit killed.
bool Character::TakeHit(int damage, int attacker)
{
    miAttackerID = attacker;
    Character* source = FromID(attacker);
    if (attacker > -1 && source != nullptr)
    {
        // Read before AddDamage changes it. The experience is the damage before armour, capped by
        // the hit points left: a hit of 50 on a character with 20 left earns 20.
        const int left = GetHitPoints();
        source->AddCombatXP(static_cast<float>(damage < left ? damage : (left > 0 ? left : 0)));
    }
    const bool killed = AddDamage(damage);
    if (!killed)
    {
        // A survivor drops its current order and turns on a mafioso attacker. The attacker's
        // family is recorded too, because UpdateAttack calls the attack off when the target's
        // family no longer matches.
        if (source != nullptr && source->GetCharacterClass() == CLASS_MAFIOSO)
        {
            mVehicleActionID = -1;
            mCharacterActionID = attacker;
            mActionFamilyID = source->GetFamilyIndex();
            mActionKind = ACTION_CHARACTER;
            NextState = ECharacterState::ATTACKING;
            ResetStateChangeTime();
        }
        return false;
    }
    if (attacker > -1)
        gGameStatistics.ReportKill(mID, attacker);
    if (source != nullptr && source->GetMafiosoFamily() != nullptr)
    {
        const FamilyAccess& families = FamilyAccess::Get();
        // A unit under another's control kills for its controller.
        Character* credited = source;
        Character* controller = source->GetControllingCharacter();
        if (controller != nullptr && controller->GetMafiosoFamily() != nullptr)
            credited = controller;
        // The kill counts for the controller's family if there is one, and a victim of that family
        // or of an ally of it does not count. A victim without a family does.
        Family* family = credited->GetMafiosoFamily();
        const Family* victimFamily = GetMafiosoFamily();
        const bool allied =
            victimFamily != nullptr &&
            (victimFamily == family || families.IsAllied(family, families.GetIndex(victimFamily)));
        if (!allied && family != nullptr)
            families.AddKill(family);
        // The bounty goes to the shooter's own family, not the controller's, and does not depend
        // on the alliance test above.
        Family* paid = source->GetMafiosoFamily();
        if (mContractMode != 0 && ContractFamily != nullptr && paid != nullptr)
            families.PayBounty(ContractFamily, paid, this);
    }
    return true;
}

namespace
{
// A script's damage may reach the int's ends, and the armour scales it in
// float: the scaled damage is cut towards zero and held inside the int.
int ClampedDamage(float scaled)
{
    // NaN is the one value that differs from itself; casting it to int would be undefined.
    if (!(scaled == scaled))
        return 0;
    // As a float this limit is rounded up to 2147483648, so the test has to include equality: the
    // next smaller float still fits an int.
    if (scaled >= 2147483647.0f)
        return INT32_MAX;
    if (scaled <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int>(scaled);
}
} // namespace

// Adds damage, or heals when the amount is negative, and returns true once the damage reaches the
// maximum hit points. Armour applies to mafiosi alone; other classes take the amount as given.
bool Character::AddDamage(int amount)
{
    // Zero leaves no trace here, neither speech nor damage time. TakeHit still makes the survivor
    // retaliate, which a failed seduction relies on.
    if (amount == 0)
        return false;
    PlaySpeech(kSpeechHit, -1);
    int damage = amount;
    if (GetCharacterClass() == CLASS_MAFIOSO)
    {
        // Armour is the percentage of damage let through, so a lower value protects better. A hit
        // of 40 at armour 50 with neutral modifiers does 20, and a fortifying multiplier of 50
        // halves that to 10.
        const float armor = GetProperties()->GetArmor(mLevel);
        const Family* family = GetMafiosoFamily();
        if (family != nullptr)
        {
            // In the written order, in float, truncated once.
            const float posture =
                static_cast<float>(mSitting ? gSittingArmorMultiplier : gStandingArmorMultiplier);
            const float fortified = mFortified ? static_cast<float>(gFortifyingArmorMultiplier) / 100.0f : 1.0f;
            damage = ClampedDamage(static_cast<float>(amount) * armor * mArmorModifier / 100.0f *
                                   FamilyAccess::Get().GetArmorFactor(family) * posture / 100.0f * fortified);
        }
        else
        {
            damage = ClampedDamage(armor * mArmorModifier / 100.0f * static_cast<float>(amount));
        }
    }
    miLastDamageTime = gGameTime.GetTime();
    const int hitPoints = GetMaxHitPoints();
    // Summed in 64 bits, because two ints near their limits would overflow. Damage 30 with a heal
    // of 50 gives -20, which is raised to 0 below; damage that is already negative stays where it
    // is instead of sinking further.
    const int64_t total = static_cast<int64_t>(mDamage) + damage;
    if (total >= hitPoints)
    {
        mDamage = hitPoints;
        return true;
    }
    // A script's heal (a negative damage) stops at full health: hit points
    // far past the most feed the health bar's sums, which are ints.
    mDamage = static_cast<int>(std::max<int64_t>(total, std::min(mDamage, 0)));
    return false;
}

// Sets the order and asks for the attacking state; the shots come from UpdateAttack. A family
// index of -1 means that none is recorded, and UpdateAttack then takes it from the target if it
// has one.
void Character::AttackCharacter(int index)
{
    mCharacterActionID = index;
    mVehicleActionID = -1;
    mActionFamilyID = -1;
    const Character* target = FromID(index);
    if (target != nullptr && target->GetCharacterClass() == CLASS_MAFIOSO)
        mActionFamilyID = target->GetFamilyIndex();
    mActionKind = ACTION_CHARACTER;
    NextState = ECharacterState::ATTACKING;
}

// Clears the order first, so that UpdateAttack sees ACTION_NONE even if the character goes on
// moving. The flag also drops planned targets; it is set where attacking again would be pointless,
// such as when ammunition has run out.
void Character::CancelOrders(bool clearPlannedAttack)
{
    mActionKind = ACTION_NONE;
    mCharacterActionID = -1;
    mVehicleActionID = -1;
    mActionFamilyID = -1;
    bool moving = false;
    if (GetCharacterClass() == CLASS_MAFIOSO)
    {
        if (GetWorkPlaceBusiness() == nullptr)
            moving = mLocomotion->MoveToFreePoint();
        // A soldier's pursuit would start the attack again at once.
        if (clearPlannedAttack)
            ForgetAttackTargets();
    }
    // A character that found a free point to walk to is not put into the idle state, which would
    // replace its movement.
    if (!moving)
    {
        NextState = ECharacterState::IDLING;
        ResetStateChangeTime();
    }
}

// Tests hit points, range, ammunition, buildings and line of sight in that order, so that the line
// is traced only for a shot that passed the rest. It changes no order itself; UpdateAttack cancels
// on false.
bool Character::CanFireAt(const VX::Vec3f& point, Character* target)
{
    if (GetHitPoints() <= 0 || gMap == nullptr)
        return false;
    const WeaponProperties* weapon = GetWeaponProperties(target);
    // Weapon ranges are stored in tenths: a range of 80 reaches 8 units on the ground. Without a
    // weapon the reach is 0.
    const float range = weapon != nullptr ? weapon->mRange * 0.1f : 0.0f;
    if (mPos.Dist(VX::Vec2f(point.x, point.z)) > range)
        return false;
    // Units under an NPC boss fire without drawing on the family's stock, so it is not checked for
    // them.
    if (weapon != nullptr && !IsUnderNPCBoss() && !FamilyHasAmmo(*weapon, weapon->mAmmoPool))
        return false;
    const VX::Vec3f fire = GetFirePos();
    const MapElement* fromCell = gMap->GetElement(VX::Vec2f(fire.x, fire.z));
    const MapElement* toCell = gMap->GetElement(VX::Vec2f(point.x, point.z));
    if (fromCell == nullptr || toCell == nullptr)
        return false;
    Building* own = GetFortifiedBuilding(target);
    const Building* a = fromCell->mBuilding;
    const Building* b = toCell->mBuilding;
    if (a != nullptr && b != nullptr)
    {
        // With both ends in building cells, the shot has to stay within one building.
        if (a != b)
            return false;
    }
    else if (a != nullptr || b != nullptr)
    {
        // Just one end lies in a building's cell, but that point may still be outside the
        // building. The shot is refused when one end is outside and the other is not, unless the
        // building is the one returned for the fortified shooter.
        const Building* one = a != nullptr ? a : b;
        const BuildingAccess& buildings = BuildingAccess::Get();
        if (one != own && buildings.IsPointOutside(one, VX::Vec2f(fire.x, fire.z)) !=
                              buildings.IsPointOutside(one, VX::Vec2f(point.x, point.z)))
            return false;
    }
    VX::Vec3f aim = point;
    const EWeaponType kind = weapon != nullptr ? weapon->mWeaponType : WEAPONTYPE_NONE;
    // Raising the aim by its own distance tests a climbing line. For a target 6 away at equal
    // height the aim rises by 6, which is 45 degrees.
    if (kind == WEAPONTYPE_DYNAMITE || kind == WEAPONTYPE_GRENADE || kind == WEAPONTYPE_GASGRENADE)
        aim.y += Distance(fire, aim);
    if (kind == WEAPONTYPE_DYNAMITE || kind == WEAPONTYPE_GRENADE || kind == WEAPONTYPE_GASGRENADE || kind == WEAPONTYPE_BAZOOKA)
    {
        // A throw's arc only meets what stands near the thrower.
        const float length = Distance(fire, aim);
        if (length > kThrowTestLength)
        {
            // For that target the raised line is about 8.49 long, so the share is 0.47 and the
            // test ends about 2.83 ahead and 2.83 up.
            const float share = kThrowTestLength / length;
            aim = VX::Vec3f(fire.x + (aim.x - fire.x) * share, fire.y + (aim.y - fire.y) * share,
                            fire.z + (aim.z - fire.z) * share);
        }
    }
    return gMap->HasLineOfSight(fire, aim, own);
}

// Checks the order anew each step, since the target, family, stock or line of fire may have
// changed, then fires the shots that have come due and wraps the animation cycle. A failed check
// cancels the order and returns before any shot.
void Character::UpdateAttack()
{
    const int now = gGameTime.GetTime();
    Character* target = nullptr;
    Vehicle* vehicle = nullptr;
    switch (mActionKind)
    {
    case ACTION_CHARACTER:
        // An order against oneself becomes a missing target and is cancelled below.
        target = FromID(mCharacterActionID);
        if (target == this)
            target = nullptr;
        break;
    case ACTION_VEHICLE:
        vehicle = VehicleByID(mVehicleActionID);
        break;
    case ACTION_POSITION:
        break;
    default:
        CancelOrders(false);
        return;
    }
    const WeaponProperties* weapon = GetWeaponProperties(target);
    const int weaponId = GetCurrentWeapon(target);
    // This has to come before the checks below, which read the weapon without testing it for null.
    if (weapon == nullptr || (mActionKind == ACTION_CHARACTER && target == nullptr))
    {
        CancelOrders(false);
        return;
    }
    // The comparison leans on the order of the weapon kinds: those listed after WEAPONTYPE_GRENADE
    // are not used against vehicles.
    if (mActionKind == ACTION_VEHICLE &&
        (vehicle == nullptr || weapon->mWeaponType > WEAPONTYPE_GRENADE || vehicle->IsWrecked()))
    {
        CancelOrders(false);
        return;
    }
    if (mActionKind == ACTION_POSITION && (!IsExplosive(weapon->mWeaponType)))
    {
        CancelOrders(false);
        return;
    }
    if (target != nullptr && target->GetMafiosoFamily() != nullptr)
    {
        const int family = target->GetFamilyIndex();
        // The family is noted the first time it is seen. If the target later belongs to another
        // one, as after a conversion, the attack ends and the planned targets are forgotten too.
        if (mActionFamilyID == -1)
            mActionFamilyID = family;
        else if (mActionFamilyID != family)
        {
            CancelOrders(true);
            return;
        }
    }
    int pool = weapon->mAmmoPool;
    const int usage = weapon->mAmmoUsage;
    Family* family = GetMafiosoFamily();
    const bool npcControlled = IsUnderNPCBoss();
    const FamilyAccess& families = FamilyAccess::Get();
    if (family != nullptr)
    {
        families.SetUnderAttack(family);
        // For bullets the family's current grade replaces the weapon's pool. This comes before the
        // stock check so that the check, the payment and the damage bonus below refer to the same
        // pool.
        if (pool < kBulletGrades && usage > 0 && !npcControlled)
            pool = families.GetCurrentAmmoPool(family);
        if (!families.GetAmmoPools(family).Has(pool, usage))
        {
            CancelOrders(true);
            return;
        }
    }
    VX::Vec3f aimPoint = mActionPosition;
    if (target != nullptr)
    {
        // From here on the target's top is the aim, both for the line of fire and for turning
        // towards it.
        aimPoint = target->GetTopPos();
        if (target->GetHitPoints() <= 0 || !CanFireAt(aimPoint, target))
        {
            CancelOrders(false);
            return;
        }
    }
    else if (vehicle != nullptr)
    {
        aimPoint = vehicle->GetAimPoint(GetFirePos());
        if (!CanFireAt(aimPoint, nullptr))
        {
            CancelOrders(false);
            return;
        }
    }
    // The character's position is two-dimensional, and its y is the world z.
    FaceTowards(aimPoint.x - mPos.x, aimPoint.z - mPos.y, false);

    const int magazine = usage > 0 ? weapon->mCycles : kUnlimitedShots;
    // A different magazine size, as after a change of weapon, starts with a full magazine.
    // Otherwise the remaining count carries on from step to step.
    if (magazine != mNumBullets)
    {
        mNumBullets = magazine;
        mRemainingBullets = magazine;
    }
    const int elapsed = now - miStateStartTime;
    PlaySpeech(kSpeechAttack, -1);

    const CharacterAnimState* state = mAnimStateRecord;
    // Catches up on shots that fell between two steps. With attack times 200, 400 and 600 and 450
    // ms elapsed, the first two are fired and the third waits. Past the last attack the time is
    // the largest int, which stops the loop.
    while (state != nullptr && elapsed >= state->GetAttackTime(miLastAttackNum))
    {
        ++miLastAttackNum;
        // Grades 0, 1 and 2 multiply the damage by 1, 1.5 and 2; other pools leave it unchanged.
        const float grade = pool >= 0 && pool < kBulletGrades ? 1.0f + 0.5f * static_cast<float>(pool) : 1.0f;
        const float damage = weapon->mDamage * grade * mAmmoModifier;
        // Weapon and character combine as percentages, and a lower result is better: 40 with a
        // character value of 50 gives 20, and a sitting multiplier of 50 makes it 10.
        float inaccuracy = weapon->mAccuracy * GetProperties()->GetAccuracy(mLevel) / 100.0f;
        if (mSitting)
            inaccuracy = inaccuracy * static_cast<float>(gSittingAccuracyMultiplier) / 100.0f;
        if (mFortified)
            inaccuracy = inaccuracy * static_cast<float>(gFortifyingAccuracyMultiplier) / 100.0f;
        if (target != nullptr)
            inaccuracy *= target->GetEvasionFactor();
        // With an empty magazine the attack number still advances, so the cycle runs to its end
        // before reloading.
        if (mRemainingBullets > 0)
        {
            // No shot leaves a family that could not pay for it.
            if (family != nullptr && !npcControlled && !families.GetAmmoPools(family).Take(pool, usage))
            {
                CancelOrders(true);
                return;
            }
            Shoot(weaponId, damage, inaccuracy);
            // The attack number has already moved on, so this asks whether another shot follows.
            // The magazine is charged once per cycle, after its last shot: 6 with a usage of 2
            // lasts three cycles. The family's stock is charged for each shot above.
            if (state->GetAttackTime(miLastAttackNum) > kNoNextAttack)
                mRemainingBullets -= usage;
        }
        // A shot that ended the attack (a poisoning) fires no more.
        if (mActionKind == ACTION_NONE)
            return;
    }
    const int cycle = state != nullptr ? state->GetCycleTime() : kNoCycle;
    if (elapsed > cycle)
    {
        // The start moves on by one whole cycle instead of to the present, which keeps the rhythm:
        // 850 ms into a cycle of 800 leaves 50 ms of the next one.
        miStateStartTime += cycle;
        miLastAttackNum = 0;
        mVisual.mAttackCount = 0;
        if (usage > 0 && mRemainingBullets <= 0)
            NextState = ECharacterState::RELOADING;
    }
}

// Fires one shot of the weapon at the current order's target, vehicle or position. Projectiles
// carry the damage with them, while the hitting kinds settle it at once through TakeHit.
void Character::Shoot(int weaponId, float damage, float inaccuracy)
{
    const WeaponProperties* weapon = WeaponPropertiesOf(weaponId);
    if (weapon == nullptr)
        return;
    // Looked up again for each shot, since an earlier one in the same step may have changed the
    // order or the target.
    Character* target = mActionKind == ACTION_CHARACTER ? FromID(mCharacterActionID) : nullptr;
    const Vehicle* vehicle = mActionKind == ACTION_VEHICLE ? VehicleByID(mVehicleActionID) : nullptr;
    const VX::Vec3f from = GetFirePos();
    VX::Vec3f point = mActionPosition;
    VX::Vec2f velocity(0.0f, 0.0f);
    if (target != nullptr)
    {
        point = target->GetTopPos();
        velocity = target->mSpeed;
    }
    else if (vehicle != nullptr)
    {
        point = VX::Vec3f(vehicle->GetPosition().x, 0.8f, vehicle->GetPosition().y);
        VX::Vec3f moving;
        vehicle->GetVelocity(moving);
        velocity = VX::Vec2f(moving.x, moving.y);
    }
    // The spread grows with distance: at 10 units an inaccuracy of 20 gives a scatter of 2.
    const float scatter = Distance(point, from) * inaccuracy * 0.01f;
    const float pi = 3.14159265358979f;

    switch (weapon->mWeaponType)
    {
    case WEAPONTYPE_BULLET:
    {
        MakeNoise(0, 25);
        // Separate statements fix the order of the draws; as constructor arguments their order
        // would be unspecified, and lockstep machines could drift apart. With scatter 2, a draw of
        // 0.75 moves the aim 1 sideways, which is half as much at the target, midway along the
        // line.
        const float r1 = gRandomCharacters.NextFloat();
        const float r2 = gRandomCharacters.NextFloat();
        const float r3 = gRandomCharacters.NextFloat();
        // Aimed past the target, scattering low more often than high.
        const VX::Vec3f aim(from.x + 2.0f * (point.x - from.x) + 2.0f * (r3 - 0.5f) * scatter,
                            from.y + 2.0f * (point.y - from.y) + 0.5f * (r2 - 0.8f) * scatter,
                            from.z + 2.0f * (point.z - from.z) + 2.0f * (r1 - 0.5f) * scatter);
        ShootBullet(mID, from, aim, damage, GetMafiosoFamily(), target,
                    target != nullptr ? GetFortifiedBuilding(target) : nullptr, -1);
        break;
    }
    case WEAPONTYPE_BAZOOKA:
    {
        VX::Vec3f aim = LeadAim(point, velocity, 400.0f, 0.1f, from, 3.0f, 4.0f);
        // The rocket starts one unit along the line to its aim. A zero length has no direction, so
        // it then starts at the firing point itself.
        const float length = Distance(from, aim);
        const VX::Vec3f launch = length > 0.0f ? VX::Vec3f(from.x + (aim.x - from.x) / length,
                                                           from.y + (aim.y - from.y) / length,
                                                           from.z + (aim.z - from.z) / length)
                                               : from;
        MakeNoise(2, 20);
        // The weapon's damage spreads the shot; the blast's own strength is the rocket's.
        Rocket* rocket = new Rocket(this);
        rocket->Launch(launch, aim, damage);
        // Launch comes first: without a world, AddProjectile deletes the rocket, and the pointer
        // must not be used afterwards.
        AddProjectile(rocket);
        break;
    }
    case WEAPONTYPE_DYNAMITE:
    {
        // The stick leaves 36 degrees off the facing direction, 0.7 out and one unit above the
        // firing point. LeadAim measures from this point, not from the firing point.
        const float a = mAngle + pi / 5.0f;
        const VX::Vec3f launch(from.x + 0.7f * VX::Cos(a), from.y + 1.0f, from.z + 0.7f * VX::Sin(a));
        Dynamite* stick = new Dynamite();
        stick->mOwnerID = mID;
        stick->Throw(launch, LeadAim(point, velocity, 1500.0f, 0.0f, launch, 3.0f, 5.0f), damage);
        AddProjectile(stick);
        break;
    }
    case WEAPONTYPE_CLUSTERBOMB:
    case WEAPONTYPE_GRENADE:
    {
        const float a = mAngle + pi / 5.0f;
        // Measured from the character's ground position, unlike the other launches, which start
        // from the firing point. The aim below keeps its full lead however near the target is.
        const VX::Vec3f launch(mPos.x + 0.3f * VX::Cos(a), GroundHeight() + 2.3f, mPos.y + 0.3f * VX::Sin(a));
        const VX::Vec3f aim(point.x + 1500.0f * velocity.x, 0.0f, point.z + 1500.0f * velocity.y);
        Grenade* grenade = new Grenade();
        grenade->mOwnerID = mID;
        grenade->mSplitCount = weapon->mWeaponType == WEAPONTYPE_CLUSTERBOMB ? 1 : 0;
        // From a fortified window it may fly out of its own building.
        grenade->mMayLeaveBuilding = mFortified;
        grenade->Throw(launch, aim, damage);
        AddProjectile(grenade);
        break;
    }
    case WEAPONTYPE_GASGRENADE:
    {
        const float a = mAngle + pi / 10.0f;
        const VX::Vec3f launch(from.x + VX::Cos(a), from.y, from.z + VX::Sin(a));
        const VX::Vec3f aim(point.x + 1500.0f * velocity.x, 0.0f, point.z + 1500.0f * velocity.y);
        GasGrenade* gas = new GasGrenade(this, 0);
        gas->mMayLeaveBuilding = mFortified;
        gas->Throw(launch, aim, damage);
        AddProjectile(gas);
        break;
    }
    case WEAPONTYPE_HIT:
        MakeNoise(1, 10);
        if (Lands(inaccuracy) && target != nullptr)
            target->TakeHit(static_cast<int>(damage), mID);
        break;
    case WEAPONTYPE_HIT_PARALYZE:
        MakeNoise(1, 10);
        // The blow's damage needs no draw; the draw that follows decides only about the stun.
        if (target != nullptr)
            target->TakeHit(static_cast<int>(damage), mID);
        if (Lands(inaccuracy) && target != nullptr)
        {
            target->Paralyze(1000);
            // The shake and the stars are this machine's own.
            const int slot = g_pWorld != nullptr ? g_pWorld->GetLocalSlot() : -1;
            if (mCurrentElement != nullptr && mCurrentElement->IsVisibleTo(slot))
            {
                PostCameraShake(0.05f, 50);
                StepEvent stars;
                stars.mKind = StepEvent::STUN_HIT_EFFECT;
                stars.mEffectObjectId = target->GetID();
                stars.mValue = gGameTime.GetTime();
                PostStepEvent(std::move(stars));
            }
        }
        break;
    case WEAPONTYPE_HIT_POISON:
        if (Lands(inaccuracy) && target != nullptr)
        {
            // The poison's strength, source and end are set before the hit itself. The victim is
            // paralysed for the same 15000 that the poison lasts.
            target->mPoisonDamage = damage;
            target->miPoisonerID = mID;
            target->miPoisonUntilTime = gGameTime.GetTime() + 15000;
            target->Paralyze(15000);
            target->TakeHit(static_cast<int>(damage), mID);
            // Leaves the action kind at ACTION_NONE, which makes UpdateAttack stop firing the
            // remaining shots of the step.
            CancelOrders(true);
        }
        break;
    case WEAPONTYPE_ACIDSPRAY:
    case WEAPONTYPE_PEPPERSPRAY:
        MakeNoise(1, 10);
        if (Lands(inaccuracy) && target != nullptr)
        {
            // Acid hurts and paralyses, pepper only paralyses.
            if (weapon->mWeaponType == WEAPONTYPE_ACIDSPRAY)
                target->TakeHit(static_cast<int>(damage), mID);
            target->Paralyze(5000);
        }
        mVisual.mAcidSpray = weapon->mWeaponType == WEAPONTYPE_ACIDSPRAY;
        break;
    case WEAPONTYPE_SEDUCE:
        if (Lands(inaccuracy) && target != nullptr)
        {
            // Inaccuracy weakens the attempt as well as its chance to land: damage 60 at
            // inaccuracy 50 gives 60 / 2 = 30.
            const float strength = damage / (1.0f + 0.02f * inaccuracy);
            // Family and control are read before TryConvert, because a successful conversion can
            // change both and the notice is about the former owner.
            const Family* before = target->GetMafiosoFamily();
            const bool npcControlled = target->IsUnderNPCBoss();
            if (!target->TryConvert(static_cast<int>(strength), mID))
            {
                // A hit of zero does no damage but gives the attacker to the target, which then
                // turns on a mafioso seducer.
                target->TakeHit(0, mID);
            }
            else if (before != nullptr && g_pWorld != nullptr &&
                     FamilyAccess::Get().GetIndex(before) == g_pWorld->GetLocalSlot() &&
                     !npcControlled)
            {
                // Reached only on the machine of the player who lost the unit, and not for one
                // that an NPC boss controlled.
                const CharacterProperties* properties = GetCharacterProperties(target->GetType());
                LocaleTable& locale = LocaleTable::Get();
                const std::string name =
                    properties != nullptr ? locale.GetText(properties->mUIName, kLocaleUINames) : std::string();
                UnitNotices::AddMessage(
                    LocaleTable::Format(locale.GetText("Your %s has been seduced!", kLocaleMessages), name.c_str()));
            }
        }
        break;
    default:
        break;
    }
}

// Lets living characters in range hear the noise and puts at most one marker on the local player's
// minimap. Without a map, a visibility map or a positive tile size nothing happens.
void Character::MakeNoise(int kind, int radius)
{
    if (gMap == nullptr || gVisibilityMap == nullptr || gMap->GetTileSize() <= 0.0f)
        return;
    const VX::Vec2i tile = gMap->GetTilePos(mPos);
    // Radius to whole tiles, rounded down: 25 with tiles of 2 gives 12.
    const int range = static_cast<int>(static_cast<float>(radius) / gMap->GetTileSize());
    // Null when the noise is made outdoors. Cells are compared with it below, so a noise stays
    // within its building, or outdoors if it began there.
    const Building* own = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
    NoiseDepth depth;
    // The cells first: a listener may ask the map in turn.
    std::vector<VX::Vec2i>& tiles = depth.Buffers().mTiles;
    tiles.clear();
    gVisibilityMap->BeginQuery(tile.x, tile.y, 0, range, true, false);
    // Drains the query completely before a listener is told, since an answering noise would begin
    // a query on the same map.
    while (gVisibilityMap->HasNext())
        tiles.push_back(gVisibilityMap->Next());
    const int localSlot = g_pWorld != nullptr ? g_pWorld->GetLocalSlot() : -1;
    const Family* ownFamily = GetMafiosoFamily();
    const FamilyAccess& families = FamilyAccess::Get();
    // A noise of the local player's own family is marked whoever hears it; one from others needs a
    // local listener.
    bool marker = ownFamily != nullptr && families.GetIndex(ownFamily) == localSlot;
    std::vector<Character*>& listeners = depth.Buffers().mListeners;
    for (const VX::Vec2i& cell : tiles)
    {
        const MapElement* element = gMap->GetElementTilePos(cell);
        if (element == nullptr || element->mBuilding != own)
            continue;
        // A copy: a listener's answer may change who stands in the cell.
        listeners.assign(element->mCharacters.begin(), element->mCharacters.end());
        for (Character* listener : listeners)
        {
            if (listener == this || listener->GetHitPoints() <= 0)
                continue;
            // Comes before the marker test, so that listeners still hear the noise once the marker
            // is settled.
            listener->HearNoise(kind, mPos.x, mPos.y, mID);
            if (marker)
                continue;
            const Family* family = listener->GetMafiosoFamily();
            if (family != nullptr && families.GetIndex(family) == localSlot)
                marker = true;
        }
    }
    if (marker)
        UnitNotices::AddMinimapMarker(mPos);
}
