/*
 * Turns one order into a change of the soldier's state. HandleCommand reads the opcode and the
 * mode, clears what the previous order left behind, and hands the payload to the handler of that
 * order. A handler either acts at once or starts a walk and leaves an id or a state number in the
 * members, where -1 means none. Orders that it does not settle itself go to the base class, which
 * reads the payload again from the start. The query and target functions at the end say which
 * orders apply to a thing under the cursor, and the handlers ask them, through the base class,
 * before they commit to anything.
 */
#include <cmath>

#include "game/characters/CharacterProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Item.h"
#include "game/objects/Vehicle.h"
#include "game/objects/WeaponProperties.h"
#include "game/units/Soldier.h"
#include "game/core/UnitNotices.h"
#include "game/units/civilians/Priest.h"
#include "game/units/workers/NPCStoreManager.h"

namespace
{
const int kSearchPavementAndRoad = 3;
const int kSearchBuilding = 4;
// Used by follow and patrol, whose walks return false when MoveTo finds no way; the other walks
// here use the two modes above.
const int kSearchFollow = 23;
const float kArrival = 1.0f;
const int kSpeechAttack = 33;
const int kSpeechWeapon = 34;
const int kStatusWorking = 1;
const int kStatusAttacking = 2;
const int kStatusFollowing = 5;
const int kStatusPatroling = 6;
const int kCursorFortify = 8;
const int kCursorCharacter = 23;
const int kCursorArmsDealer = 3;
const int kCursorPriest = 27;
const int kCursorItem = 20;
const int kCursorVehicle = 31;

// The building of a work or fortify order: one of the world's buildings.
Building* BuildingAt(int id)
{
    // Zero is a valid id. A free slot holds null, so callers must test the result even for an id
    // within range.
    return id >= 0 && id < static_cast<int>(gBuildings.size()) ? gBuildings[static_cast<size_t>(id)] : nullptr;
}

// The arms dealer's shop whose store manager the character is, when the
// family owns it; null for anybody else.
Building* OwnArmsDealerOf(Character* target, const Family* family)
{
    if (target == nullptr || family == nullptr || target->GetType() != NPCSTOREMANAGER ||
        dynamic_cast<NPCStoreManager*>(target) == nullptr)
        return nullptr;
    // Standing in a shop is not enough: the business there must name this very character as its
    // manager, and the building must belong to the family asking.
    const MapElement* there = target->GetCurrentElement();
    Building* shop = there != nullptr ? there->mBuilding : nullptr;
    const Business* business = shop != nullptr ? shop->GetBusiness() : nullptr;
    if (business == nullptr || business->GetBusinessKind() != EBusinessKind::ARMSDEALER ||
        business->GetStoreManager() != target || shop->GetOwner() != family)
        return nullptr;
    return shop;
}
} // namespace

bool Soldier::FallBack(Command& command)
{
    // The handlers have already read the opcode, the mode and perhaps more; without the rewind the
    // base would take the next value for the opcode.
    command.mPayload.SetReadPos(0);
    return Mafioso::HandleCommand(command);
}

// Bit 1 of the mode means run and bit 2 means forced, so a mode of 3 asks for both. A payload too
// short for opcode and mode changes nothing. Past that point the old order is gone even when the
// new one is refused: an attack on a dead target returns false, yet it has ended a follow or a
// patrol.
bool Soldier::HandleCommand(Command& command)
{
    DataPacker& payload = command.mPayload;
    const int opcode = payload.ReadInt();
    const int mode = payload.ReadInt();
    if (payload.HasFailed())
        return false;
    mAttackingOnOwn = false;
    // Every order ends work, even a crouch. WorkOrder takes a place anew afterwards, so repeating
    // a work order gives up the old place first.
    if (WorkBusiness != nullptr)
        LeaveWorkPlace();
    // An attack order keeps the place because the soldier may fire from it; AttackCharacterOrder
    // gives it up only when the target cannot be shot from here. A new fortify order is not
    // excepted, so the old spot is free again before another is taken.
    if (FortifyBusiness != nullptr && opcode != ORDER_ATTACK_CHARACTER && opcode != ORDER_CROUCH &&
        opcode != ORDER_STAND_UP && opcode != ORDER_MEDIC_KIT)
        StopFortifying();
    // All of these are reset to -1 and not to 0, since 0 is a usable id and also the first
    // boarding state.
    mInformerID = -1;
    mWillAttackCharacterID = -1;
    mWillAttackVehicleID = -1;
    mPatrolState = -1;
    mFollowingCharacterID = -1;
    mPickupItemID = -1;
    mEnterVehicleState = -1;
    mbRunWhileExecutingCommand = (mode & 1) != 0;

    switch (opcode)
    {
    case ORDER_MOVE:
    {
        const float x = payload.ReadFloat();
        const float y = payload.ReadFloat();
        if (payload.HasFailed() || !IsOrderFloat(x) || !IsOrderFloat(y))
            return FallBack(command);
        // A forced move with an explosive weapon becomes an attack on the ground, provided the
        // point lies nearer than the weapon's range. Otherwise the order stays an ordinary move.
        if ((mode & 2) != 0 && HasExplosiveWeapon())
        {
            const WeaponProperties* weapon = WeaponPropertiesOf(GetCurrentWeapon(nullptr));
            // Ammunition is only looked up here, not taken. Units controlled by an NPC boss, units
            // without a family and weapons without properties count as paid for.
            const bool paid = mNPCBossControlled || mpFamily == nullptr || weapon == nullptr ||
                              mpFamily->mAmmoPools.Has(weapon->mAmmoPool, weapon->mAmmoUsage);
            if (paid && mPos.Dist(VX::Vec2f(x, y)) < GetWeaponRange())
            {
                // Map positions have two coordinates; the second becomes the third component of
                // the target, and the height is fixed at 1.
                SetAttackTarget(VX::Vec3f(x, 1.0f, y));
                return true;
            }
        }
        return FallBack(command);
    }
    case ORDER_ATTACK_CHARACTER:
    case ORDER_ATTACK_OWN:
        return AttackCharacterOrder(command, opcode, mode);
    case ORDER_VEHICLE:
        return VehicleOrder(command, mode);
    case ORDER_ITEM:
    {
        const int id = payload.ReadInt();
        Item* item = payload.HasFailed() ? nullptr : ItemAt(id);
        if (item == nullptr)
            return FallBack(command);
        mPickupItemID = id;
        // An item's position has three components, so its z, not its y, is the second map
        // coordinate.
        MoveTo(item->mPosition.x, item->mPosition.z, true, false, kSearchPavementAndRoad, kArrival, false);
        return true;
    }
    case ORDER_WORK:
        return WorkOrder(command);
    case ORDER_FORTIFY:
    case ORDER_FORTIFY_OWN:
        return FortifyOrder(command, opcode);
    case ORDER_FOLLOW:
        return FollowOrder(command);
    case ORDER_STEALTH:
    case ORDER_STEALTH_TOO:
        // The result is false whether or not stealth began, so a caller cannot read success from
        // it. The base sees the order in both cases.
        if (CanEnterStealth())
        {
            mStealthStartTime = gGameTime.GetTime();
            mInStealthMode = true;
            UpdateAnimState(true);
        }
        // The stealth itself is all these orders do; nobody takes them further.
        FallBack(command);
        return false;
    case ORDER_RELOAD:
    {
        // A walk to the spot he stands on, stopped at once, replaces the walk he was on before he
        // reloads.
        MoveTo(mPos.x, mPos.y, false, false, kSearchPavementAndRoad, kArrival, false);
        mLocomotion->Stop();
        const WeaponProperties* weapon = WeaponPropertiesOf(GetCurrentWeapon(nullptr));
        if (weapon != nullptr && weapon->mAmmoUsage > 0)
        {
            // The state is queued first and the queue cleared only if SetState accepts it. When
            // the change is refused, RELOADING stays in NextState as the state still to come.
            NextState = ECharacterState::RELOADING;
            if (SetState(ECharacterState::RELOADING))
                NextState = ECharacterState::NONE;
        }
        return true;
    }
    case ORDER_CROUCH:
    case ORDER_STAND_UP:
    {
        if (opcode == ORDER_CROUCH)
        {
            mLocomotion->Stop();
            // A state still waiting is entered before he sits down; if it is refused, it stays
            // queued.
            if (NextState != ECharacterState::NONE && SetState(NextState))
                NextState = ECharacterState::NONE;
            mSitting = true;
        }
        else
        {
            mSitting = false;
        }
        // The state's clock starts one step ahead of the present time, so it counts from the next
        // step.
        miStateStartTime = gGameTime.GetTime() + gGameTime.GetStepLength();
        mVisual.ResetAnimation();
        UpdateAnimState(true);
        return true;
    }
    case ORDER_PATROL:
    {
        const float x = payload.ReadFloat();
        const float y = payload.ReadFloat();
        if (payload.HasFailed() || !IsOrderFloat(x) || !IsOrderFloat(y))
            return FallBack(command);
        ResetStateChangeTime();
        // The walk is tried before anything of the patrol is recorded; if it fails, mPatrolState
        // is still -1 and no half-set patrol remains.
        if (!MoveTo(x, y, mbRunWhileExecutingCommand, true, kSearchFollow, kArrival, false))
            return FallBack(command);
        mStatus = kStatusPatroling;
        // The patrol runs between the place where the order reached him and the ordered point; the
        // walk just begun leads to the second.
        mPatrolPos1 = mPos;
        mPatrolPos2 = VX::Vec2f(x, y);
        mPatrolState = 1;
        return true;
    }
    case ORDER_CHANGE_WEAPON:
    {
        const int slot = payload.ReadInt();
        if (payload.HasFailed())
            return false;
        return ChangeWeaponOrder(command, slot);
    }
    case ORDER_PRIMARY_ATTACK:
        // Asking for the mode already in use returns false and leaves the weapon alone, so a
        // repeated order cannot restart the attack or force a reload.
        if (!HasSecondaryAttack() || !mSecondaryAttack)
            return false;
        mSecondaryAttack = false;
        SwitchAttackMode();
        return true;
    case ORDER_SECONDARY_ATTACK:
        if (!HasSecondaryAttack() || mSecondaryAttack)
            return false;
        mSecondaryAttack = true;
        SwitchAttackMode();
        return true;
    default:
        return FallBack(command);
    }
}

// A target that may be attacked is fired on or walked to. One that may not is tried as a priest,
// then as the family's arms dealer, and then left to the base.
bool Soldier::AttackCharacterOrder(Command& command, int opcode, int mode)
{
    const int id = command.mPayload.ReadInt();
    Character* target = command.mPayload.HasFailed() ? nullptr : FromID(id);
    if (target == nullptr || target->GetHitPoints() <= 0)
        return false;
    if (CanTargetCharacter(target, opcode, (mode & 2) != 0))
    {
        // Checked before any state is written, so a family without ammunition gets a refusal and
        // no pursuit begins.
        if (!FamilyHoldsAmmo())
            return false;
        Mafioso* unit = AsUnit(target);
        mWillAttackFamilyID = unit != nullptr ? unit->GetFamilyIndex() : -1;
        const bool shoots = CanShootAt(target);
        ResetStateChangeTime();
        mStatus = kStatusAttacking;
        PlaySpeech(kSpeechAttack, -1);
        // A soldier firing from his fortified place gets no pursuit target, which would draw him
        // out of it.
        if (mFortified && shoots)
        {
            AttackCharacter(id);
            return true;
        }
        // Recorded even when he can fire at once, so that the pursuit has a target and a last
        // known place if the target moves out of his shot.
        mAttackTargetLastSeenPos = target->GetPos();
        mWillAttackCharacterID = id;
        if (shoots)
            AttackCharacter(id);
        else
        {
            StopFortifying();
            MoveTo(mAttackTargetLastSeenPos.x, mAttackTargetLastSeenPos.y, true, false, kSearchPavementAndRoad, kArrival,
                   false);
            mAttackMoveTarget = mAttackTargetLastSeenPos;
        }
        return true;
    }
    // A priest free for a blessing takes the unit's payment; the unit kneels
    // before him for the ritual. The order itself goes on to the base.
    Priest* priest = Priest::AsPriest(target);
    // RequestBlessing stands last because it takes the payment: a busy priest, or a unit whose
    // armor modifier is already below 1, ends the test before any money is spent.
    if (priest != nullptr && priest->GetActionKind() == ACTION_NONE && !priest->IsBusy(Priest::kBusyAny) &&
        mArmorModifier >= 1.0f && priest->RequestBlessing(mID))
    {
        mLocomotion->Stop();
        NextState = ECharacterState::NONE;
        mSitting = true;
        UpdateAnimState(true);
        FaceTowards(priest->GetPosX() - mPos.x, priest->GetPosY() - mPos.y, false);
    }
    // The family's own arms dealer sells to its soldiers: the local player
    // chooses in the shop's panel, whose purchases come back as orders.
    if (OwnArmsDealerOf(target, mpFamily) != nullptr)
    {
        // Only the display depends on the machine. The order returns true everywhere, so the
        // lockstep result is the same for the local player and the others.
        if (mpFamily->IsLocalFamily())
            UnitNotices::ShowBuyWeaponsPanel(id);
        return true;
    }
    return FallBack(command);
}

bool Soldier::VehicleOrder(Command& command, int mode)
{
    const int id = command.mPayload.ReadInt();
    Vehicle* vehicle = command.mPayload.HasFailed() ? nullptr : VehicleAt(id);
    if (vehicle == nullptr)
        return false;
    // Attack is tried before boarding. The class's own rule for vehicles wants the forced bit and
    // a ranged weapon, so an unforced order on a family car can go on to the boarding test.
    if (CanTargetVehicle(vehicle, ORDER_VEHICLE, (mode & 2) != 0))
    {
        Family* owner = OwnerOf(vehicle);
        mWillAttackFamilyID = owner != nullptr ? owner->mIndex : -1;
        const bool shoots = CanShootAtPos(vehicle->GetAimPoint(GetFirePos()));
        ResetStateChangeTime();
        mStatus = kStatusAttacking;
        if (mFortified && shoots)
        {
            AttackVehicle(id);
            return true;
        }
        mAttackVehicleLastSeenPos = vehicle->GetPosition();
        mWillAttackVehicleID = id;
        if (shoots)
            AttackVehicle(id);
        else
        {
            StopFortifying();
            MoveTo(mAttackVehicleLastSeenPos.x, mAttackVehicleLastSeenPos.y, true, false, kSearchPavementAndRoad,
                   kArrival, false);
        }
        return true;
    }
    // Boarding needs a drivable vehicle of his own family with a free seat. State 0 only starts
    // it; nobody is seated here. A vehicle that fails these tests is left alone, and the order
    // still returns true.
    if (vehicle->GetKind() == Vehicle::KIND_DRIVABLE && mpFamily != nullptr && OwnerOf(vehicle) == mpFamily &&
        vehicle->HasFreeSeat())
    {
        mVehicleID = id;
        mEnterVehicleState = 0;
    }
    return true;
}

bool Soldier::FollowOrder(Command& command)
{
    const int id = command.mPayload.ReadInt();
    Character* target = command.mPayload.HasFailed() ? nullptr : FromID(id);
    if (target == nullptr || target->GetHitPoints() <= 0 || mpFamily == nullptr)
        return false;
    Mafioso* unit = AsUnit(target);
    // Only civilians and members of his own family can be followed.
    if (!(target->GetCharacterClass() == CLASS_CIVILIAN || (unit != nullptr && unit->GetFamily() == mpFamily)))
        return false;
    const float d = mPos.Dist(target->GetPos());
    if (d > 4.0f)
    {
        // The walk ends 4 units short of the target: at a distance of 10, k is 0.6 and he covers
        // 6. At 4 or less he stays put but still follows. The test above also keeps the division
        // from meeting a zero distance.
        const float k = (d - 4.0f) / d;
        const VX::Vec2f goal(mPos.x + (target->GetPosX() - mPos.x) * k, mPos.y + (target->GetPosY() - mPos.y) * k);
        if (!MoveTo(goal.x, goal.y, mbRunWhileExecutingCommand, true, kSearchFollow, kArrival, false))
            return false;
    }
    mFollowingCharacterID = id;
    mFollowingCharactersLastPosition = target->GetPos();
    mFollowingProspect = false;
    mStatus = kStatusFollowing;
    return true;
}

bool Soldier::WorkOrder(Command& command)
{
    const int id = command.mPayload.ReadInt();
    // An id outside the buildings, or of a free slot, is no order to work.
    Building* building = command.mPayload.HasFailed() ? nullptr : BuildingAt(id);
    Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    int cursor = 0;
    // AssignWorkPlace comes last because it takes a place; an order refused by the query must not
    // occupy one.
    if (business == nullptr || !QueryBusinessCommand(2, business, ORDER_WORK, &cursor) ||
        !AssignWorkPlace(business, WORKPLACE_WORK, nullptr))
        return FallBack(command);
    // Drawn only once the place is his. The generator is shared by the simulation, so an extra
    // draw on a refused order would shift every later one. With r at 0.5 the goal is the point (5,
    // 1) in the building's own coordinates.
    const float r = gRandomCharacters.NextFloat();
    VX::Vec2f goal = building->LocalToWorld(VX::Vec2f(4.0f + 2.0f * r, 1.0f));
    MoveTo(goal.x, goal.y, mbRunWhileExecutingCommand, false, kSearchPavementAndRoad, kArrival, false);
    mStatus = kStatusWorking;
    return true;
}

bool Soldier::FortifyOrder(Command& command, int opcode)
{
    const int id = command.mPayload.ReadInt();
    Building* building = command.mPayload.HasFailed() ? nullptr : BuildingAt(id);
    Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    int cursor = 0;
    // The refusals differ: an unknown building or a failed query goes to the base, while a
    // building without a business, a unit that cannot fortify or a lack of spots ends the order
    // with false.
    if (building == nullptr)
        return FallBack(command);
    if (business == nullptr)
        return false;
    if (!QueryBusinessCommand(1, business, opcode, &cursor))
        return FallBack(command);
    VX::Vec2f spot;
    int direction = 0;
    // AddFortifier hands out a spot and its direction, so mCanFortify is tested first. Once it
    // succeeds, FortifyBusiness must be set, as HandleCommand uses it to tell that there is a
    // place to give up.
    if (!mCanFortify || !business->AddFortifier(this, &spot, &direction))
        return false;
    FortifyBusiness = business;
    mFortifyDir = direction;
    MoveTo(spot.x, spot.y, mbRunWhileExecutingCommand, false, kSearchBuilding, kArrival, true);
    mForceMoveTo = true;
    return true;
}

bool Soldier::ChangeWeaponOrder(Command&, int slot)
{
    const std::vector<int>& weapons = GetProperties()->mAvailableWeapons;
    // The slot comes from a peer or a script: one outside the list buys nothing.
    if (weapons.empty() || mpFamily == nullptr || slot < 0 || static_cast<size_t>(slot) >= weapons.size())
        return false;
    const WeaponProperties* current = WeaponPropertiesOf(GetCurrentWeapon(nullptr));
    const WeaponProperties* next = WeaponPropertiesOf(weapons[static_cast<size_t>(slot)]);
    const int c = current != nullptr ? current->mCost : 0;
    const int n = next != nullptr ? next->mCost : 0;
    // Only the difference in cost changes hands: from a weapon of 300 to one of 500 the family
    // pays 200, and the other way round it gets 200 back. If it cannot pay, the old weapon stays.
    // A weapon without properties counts as costing 0.
    if (c > n)
        mpFamily->AddMoney(c - n, false, false);
    else if (!mpFamily->UseMoney(n - c, false))
        return false;
    SetCurrentWeapon(slot);
    PlaySpeech(kSpeechWeapon, -1);
    UpdateAnimState(true);
    return true;
}

// Expects mSecondaryAttack to hold the new mode already. The same weapon is selected again under
// that mode, and the bullets left before are compared with the count this leaves.
void Soldier::SwitchAttackMode()
{
    const int w = mCurrentWeaponIndex;
    const int b = mRemainingBullets;
    SetCurrentWeapon(w);
    mCurrentWeaponIndex = w;
    // With 10 bullets before and 6 after, the attack starts afresh at once. With 3 before and 6
    // after, or with none before, the count drops to 0 and he must reload, so switching modes
    // gives no free bullets.
    if (b > 0 && b >= mRemainingBullets)
    {
        miStateStartTime = gGameTime.GetTime();
        miLastAttackNum = 0;
        mVisual.ResetAnimation();
        UpdateAnimState(true);
        return;
    }
    mRemainingBullets = 0;
    if (State != ECharacterState::RELOADING)
        SetState(ECharacterState::RELOADING);
}

// ---------------------------------------------------------------------------
// Queries: this machine's answers for the cursor; they change nothing and draw nothing.

bool Soldier::ClassQueryBusinessCommand(int kind, Business* business, int command, int* cursor)
{
    // Kind 1 asks about fortifying, and only for buildings of his own family. The cursor is set
    // even when the answer is then no for want of a spot, so callers must go by the result.
    if (kind != 1 || (command != ORDER_FORTIFY && command != ORDER_FORTIFY_OWN) || business == nullptr ||
        business->GetBuilding() == nullptr || mpFamily == nullptr || business->GetBuilding()->GetOwner() != mpFamily)
        return false;
    if (cursor != nullptr)
        *cursor = kCursorFortify;
    return mCanFortify && business->HasFortifySpot();
}

bool Soldier::ClassQueryVehicleCommand(Vehicle* vehicle, int command, int* cursor)
{
    // These are the conditions under which VehicleOrder starts boarding; change them together, or
    // the cursor will promise what the order does not do.
    if (command != ORDER_VEHICLE || vehicle == nullptr || vehicle->GetKind() != Vehicle::KIND_DRIVABLE ||
        mpFamily == nullptr || OwnerOf(vehicle) != mpFamily || !vehicle->HasFreeSeat())
        return false;
    if (cursor != nullptr)
        *cursor = kCursorVehicle;
    return true;
}

bool Soldier::ClassQueryCharacterCommand(Character* target, int command, int* cursor)
{
    // The general cursor is written first, even for a null target; the arms dealer and priest
    // branches overwrite it.
    if (cursor != nullptr)
        *cursor = kCursorCharacter;
    if (target == nullptr)
        return false;
    if (command == ORDER_FOLLOW)
    {
        Mafioso* unit = AsUnit(target);
        return mpFamily != nullptr &&
               (target->GetCharacterClass() == CLASS_CIVILIAN || (unit != nullptr && unit->GetFamily() == mpFamily));
    }
    // The family's own arms dealer, to a soldier who stands in his shop.
    Building* shop = OwnArmsDealerOf(target, mpFamily);
    // Being in the shop takes two tests: his position must lie inside the building and his current
    // map element must belong to it.
    if (shop != nullptr && !shop->IsPointOutside(mPos))
    {
        if (cursor != nullptr)
            *cursor = kCursorArmsDealer;
        return mCurrentElement != nullptr && mCurrentElement->mBuilding == shop;
    }
    Priest* priest = Priest::AsPriest(target);
    if (priest == nullptr)
        return false;
    const MapElement* there = priest->GetCurrentElement();
    Building* church = there != nullptr ? there->mBuilding : nullptr;
    const Business* business = church != nullptr ? church->GetBusiness() : nullptr;
    // Priest and soldier must be in the same church, and the armor modifier must be at least 1, as
    // AttackCharacterOrder also demands for a blessing.
    if (business == nullptr || business->GetBusinessKind() != EBusinessKind::CHURCH || mCurrentElement == nullptr ||
        mCurrentElement->mBuilding != church || church->IsPointOutside(mPos) || mArmorModifier < 1.0f ||
        priest->IsBusy(Priest::kBusyAny))
        return false;
    if (cursor != nullptr)
        *cursor = kCursorPriest;
    // A named boss whose bride waits for the wedding is sent to the priest
    // by the wedding order, not for a blessing.
    const Mafioso* bride = Mafioso::SpouseOf(mpFamily);
    if (IsFamilySoldier() && IsNamedBoss() && bride != nullptr && !bride->IsWalkingToWedding())
        return false;
    return true;
}

bool Soldier::ClassQueryItemCommand(Item* item, int, int* cursor)
{
    // A null item gets kind -1 and so fails the range test; only kinds 1 to 3 can be picked up.
    const int kind = item != nullptr ? item->mKind : -1;
    if (kind < 1 || kind > 3)
        return false;
    if (cursor != nullptr)
        *cursor = kCursorItem;
    return true;
}

bool Soldier::ClassCanTargetVehicle(Vehicle*, int command, bool forced)
{
    return command == ORDER_VEHICLE && forced && HasRangedWeapon();
}

bool Soldier::ClassCanTargetCharacter(Character* target, int command, bool forced)
{
    // These tests hold even for a forced attack: the order must be an attack, the target alive,
    // and the weapon chosen against it not 0.
    if ((command != ORDER_ATTACK_CHARACTER && command != ORDER_ATTACK_OWN) || target == nullptr ||
        GetCurrentWeapon(target) == 0 || target->GetHitPoints() <= 0)
        return false;
    if (forced)
        return true;
    // Store managers and priests are attacked only by force. That leaves an unforced order on them
    // free to become a purchase or a blessing in AttackCharacterOrder.
    if (target->GetType() == NPCSTOREMANAGER || target->GetType() == PRIEST)
        return false;
    Mafioso* unit = AsUnit(target);
    if (unit != nullptr)
    {
        // Units that are not allies are open to attack. An ally is so only when exactly one of the
        // two is controlled by an NPC boss and the family's boss mode is 0 or 3.
        if (!IsAlly(target))
            return true;
        const bool war = mpFamily != nullptr && (mpFamily->GetBossMode() == 0 || mpFamily->GetBossMode() == 3);
        return unit->IsNPCBossControlled() != mNPCBossControlled && war;
    }
    const int contract = target->GetContractMode();
    // Contract mode 1 opens the target to everyone, mode 2 only to the family named in it. The
    // null test keeps a soldier without a family from matching a contract without one.
    if (contract == 1 || (contract == 2 && target->GetContractFamily() == mpFamily && mpFamily != nullptr))
        return true;
    // Any other character can be attacked unforced only while it is in some action itself.
    return target->GetActionKind() != ACTION_NONE;
}
