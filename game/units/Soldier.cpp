/*
 * Drives a soldier's behaviour step by step: boarding cars, holding a work place, fortifying,
 * hiding, patrolling, following and fighting. Order methods such as EnterVehicle and
 * AssignWorkPlace only record what he is to do, as ids, pointers and small state numbers, and
 * Think later carries it out through the Update methods. Those methods share the locomotion, State
 * and mStatus, so their order within a step matters. Targets are held by id and looked up again at
 * each step, since a character, car or item may be gone by then. Experience, promotion checks and
 * the crate left at death follow at the end.
 */
#include "game/units/Soldier.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "engine/core/IniFile.h"
#include "engine/core/VXMath.h"
#include "game/characters/CharacterFunction.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/AmmoCrate.h"
#include "game/objects/Item.h"
#include "game/objects/Vehicle.h"
#include "game/objects/WeaponProperties.h"
#include "game/core/UnitNotices.h"

namespace
{

// Headings in this code are whole numbers in steps of kPi / 8, so 16 of them make a full turn:
// heading 4 is kPi / 2.
const float kPi = 3.14159265358979f;
const int kSearchPavementAndRoad = 3;
const int kSearchBuilding = 4;
const int kSearchAny = 16;
const int kSearchFollow = 23;
const float kArrival = 1.0f;
// Where a passenger is kept while he rides: off every map cell.
const float kAwayFromTheMap = -10.0f;
const int kSpeechAttack = 33;
const int kSpeechWeapon = 34;
const int kStatusWorking = 1;
const int kStatusAttacking = 2;
const int kStatusFollowing = 5;
const int kStatusPatroling = 6;
const int kStatusFortifying = 7;
const int kStatusDriving = 8;
const int kLocaleMessages = 3;
const int kLocaleUINames = 5;
// The half-width of the arc a fortified soldier is covered in: 36 degrees to either side of his
// heading, 72 in all.
const float kFortifyArc = kPi / 5.0f;

// The pointer is used unchecked, so callers test it for null first.
bool IsWrecked(const Vehicle* vehicle)
{
    return vehicle->GetDamage() >= vehicle->GetDamageLimit();
}

// Stays squared to spare the root, so limits compared with it must be squared too: 16 stands for a
// distance of 4.
float DistSquared(const VX::Vec2f& a, const VX::Vec2f& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// A missing profile, ini file or entry gives 2, which GetCrateChance treats as its default case.
int ProfileDifficulty()
{
    VX::IniFile* ini = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    return ini != nullptr ? ini->GetIntValue("Profile", "SinglePlayerDifficulty", 2) : 2;
}

bool NoCratesOnDeath()
{
    return gMapIniFile != nullptr && gMapIniFile->GetIntValue("Logic", "NoCratesOnDeath", 0) != 0;
}
} // namespace

// A vehicle's id is its index in gVehicles. An id out of range, -1 included, gives null, and a
// slot may itself hold null, so callers must test the result.
Vehicle* Soldier::VehicleAt(int id)
{
    return id >= 0 && id < static_cast<int>(gVehicles.size()) ? gVehicles[static_cast<size_t>(id)] : nullptr;
}

// Ids index the world's item list in the same way. The sign is tested before the cast to size_t,
// which would turn -1 into a huge index.
Item* Soldier::ItemAt(int id)
{
    if (g_pWorld == nullptr || id < 0 || id >= static_cast<int>(g_pWorld->GetItems().size()))
        return nullptr;
    return g_pWorld->GetItems()[static_cast<size_t>(id)];
}

// The kind is tested before the cast because only a drivable vehicle has a family. Null can
// therefore mean no vehicle, another kind of vehicle, or a car nobody owns.
Family* Soldier::OwnerOf(Vehicle* vehicle)
{
    if (vehicle == nullptr || vehicle->GetKind() != Vehicle::KIND_DRIVABLE)
        return nullptr;
    return static_cast<DrivableVehicle*>(vehicle)->GetFamily();
}

// Gives null for civilians and other classes, so one test of the result covers both a missing
// character and one that is no family unit.
Mafioso* Soldier::AsUnit(Character* character)
{
    return character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO
               ? static_cast<Mafioso*>(character)
               : nullptr;
}

// The ids and states start at -1, which means none: the Update methods test for it and return
// early. Heading 4 for fortifying is kPi / 2.
Soldier::Soldier(ECharacterType type)
    : Mafioso(type, kSoldier), mWillAttackCharacterID(-1), mWillAttackFamilyID(-1), mWillAttackVehicleID(-1),
      mLeaderID(-1), mStealthStartTime(-100000), mInStealthMode(false), SpawnBuilding(nullptr), mCanFortify(false),
      FortifyBusiness(nullptr), mFortifyDir(4), mImpersonatedNonMafioso(false), mImpersonatedProspect(false),
      mFollowingCharacterID(-1), mFollowingCharactersLastPosition(0.0f, 0.0f), mFollowingProspect(false),
      mSecondaryAttack(false), mEnterVehicleState(-1), mVehicleID(-1), mVehicleEntryPos(0.0f, 0.0f),
      mAttackVehicleLastSeenPos(0.0f, 0.0f), mPickupItemID(-1)
{
    mRank = 5;
    InitType();
}

// The business was handed a pointer to this soldier when he took a fortify spot or a job there, so
// he must be taken off its lists before his memory goes.
Soldier::~Soldier()
{
    if (FortifyBusiness != nullptr)
    {
        mStatus = kStatusIdling;
        mFortified = false;
        FortifyBusiness->RemoveFortifier(this);
        FortifyBusiness = nullptr;
    }
    if (WorkBusiness != nullptr)
        LeaveWorkPlace();
}

// The level indexes the property table, so a level outside it counts as no ability at all.
int Soldier::GetRevealStealth() const
{
    if (mLevel < 0 || mLevel >= CharacterProperties::kNumLevels)
        return 0;
    return GetProperties()->GetRevealStealth(mLevel);
}

// The family's factor scales the table value and the cast drops the fraction: 25 with a factor of
// 1.5 is 37.5 and gives 37. A soldier without a family uses a factor of 1.
int Soldier::GetStealth() const
{
    if (mLevel < 0 || mLevel >= CharacterProperties::kNumLevels)
        return 0;
    const float factor = mpFamily != nullptr ? mpFamily->GetStealthFactor() : 1.0f;
    return static_cast<int>(static_cast<float>(GetProperties()->GetStealth(mLevel)) * factor);
}

// Promotion depends on a free post above him. From rank 4 the capo's post must be empty; from rank
// 5 one empty capo sotto slot is enough, or else the consigliere's post. Any other rank gives
// false.
bool Soldier::CanBePromoted() const
{
    if (mpFamily == nullptr)
        return false;
    if (mRank == 4)
        return mpFamily->GetCapo() == nullptr;
    if (mRank == 5)
    {
        for (int slot = 0; slot < Family::kNumCapoSottos; ++slot)
            if (mpFamily->GetCapoSotto(slot) == nullptr)
                return true;
        return mpFamily->GetConsigliere() == nullptr;
    }
    return false;
}

// Every function he carries must agree before his own state is asked; one that is not available
// settles it.
bool Soldier::IsAvailable() const
{
    for (CharacterFunction* function : mFunctions)
        if (!function->IsAvailable())
            return false;
    return IsUnoccupied();
}

// Ammo is drawn from the family's pools and not carried by the soldier. Units run by an NPC boss,
// units without a family and weapons that use no ammo never run short here. Both pursuits end as
// soon as this turns false.
bool Soldier::FamilyHoldsAmmo() const
{
    if (mNPCBossControlled || mpFamily == nullptr)
        return true;
    const WeaponProperties* weapon = WeaponPropertiesOf(const_cast<Soldier*>(this)->GetCurrentWeapon(nullptr));
    if (weapon == nullptr || weapon->mAmmoUsage <= 0)
        return true;
    return mpFamily->mAmmoPools.Has(weapon->mAmmoPool, weapon->mAmmoUsage);
}

bool Soldier::HasAmmo() const
{
    return FamilyHoldsAmmo();
}

// He can hide only where no other family slot sees his map element. Allies are not excepted: any
// slot but his own counts as a watcher.
bool Soldier::CanEnterStealth() const
{
    if (mpFamily == nullptr || GetStealth() < 1 || mCurrentElement == nullptr)
        return false;
    for (int slot = 0; slot < Family::kNumFamilies; ++slot)
        if (slot != mFamilyIndex && mCurrentElement->IsVisibleTo(slot))
            return false;
    return true;
}

// Called by the soldier who uncovers him, in ScanCharacter. UpdateStealth can hide him again at a
// later step, but only once no other family sees his element.
void Soldier::LeaveStealth()
{
    if (!mInStealthMode)
        return;
    mInStealthMode = false;
    UpdateAnimState(true);
}

// Returns whether he held a spot at all. The business is told before the pointer is cleared, as
// the pointer is the only way back to it.
bool Soldier::StopFortifying()
{
    if (FortifyBusiness == nullptr)
        return false;
    mStatus = kStatusIdling;
    mFortified = false;
    FortifyBusiness->RemoveFortifier(this);
    FortifyBusiness = nullptr;
    return true;
}

void Soldier::ReleaseFortifySpot()
{
    StopFortifying();
}

// Only checks and records the order; UpdateBoarding does the walking and takes the seat. The car
// must be drivable, have a free seat and belong to his own family. The test for a null family is
// needed as well, because a soldier without one would otherwise match a car without an owner. The
// seat is not reserved.
bool Soldier::EnterVehicle(int vehicleIndex)
{
    Vehicle* vehicle = VehicleAt(vehicleIndex);
    if (vehicle == nullptr || vehicle->GetKind() != Vehicle::KIND_DRIVABLE || OwnerOf(vehicle) != mpFamily ||
        mpFamily == nullptr || !vehicle->HasFreeSeat())
        return false;
    mVehicleID = vehicleIndex;
    mEnterVehicleState = 0;
    return true;
}

// Puts him at the given point and sends him a short way off it, by the draw less 0.5 on each axis.
// The draws go into named variables because C++ leaves the order of evaluating arguments open, and
// the order decides which draw serves x and which y.
void Soldier::LeaveVehicle(const VX::Vec2f& position)
{
    SetPos(position.x, position.y);
    const float r1 = gRandomCharacters.NextFloat();
    const float r2 = gRandomCharacters.NextFloat();
    MoveTo(position.x + r2 - 0.5f, position.y + r1 - 0.5f, false, true, kSearchPavementAndRoad, kArrival, false);
    mStatus = kStatusIdling;
    mEnterVehicleState = -1;
}

bool Soldier::IsDriving() const
{
    return mStatus == kStatusDriving;
}

// Returns the building that covers him against this target, or null when he is not fortified or
// the target stands outside his arc. With heading 4, facing 90 degrees, a target at 120 degrees is
// 30 off and he is covered; one at 130 is 40 off and he is not.
Building* Soldier::GetFortifiedBuilding(Character* target)
{
    if (!mFortified || mCurrentElement == nullptr || target == nullptr)
        return nullptr;
    const float toTarget = VX::ATan2(target->GetPosY() - mPos.y, target->GetPosX() - mPos.x);
    const float facing = static_cast<float>(mFortifyDir) * kPi / 8.0f;
    // Taken round to (-pi, pi] through a positive value, so the modulo never sees a negative one.
    float difference = VX::Fmod(toTarget - facing + 100.0f * kPi, 2.0f * kPi);
    // Folds the upper half of the circle down to negative angles. Facing 337.5 degrees with a
    // target at -10, the raw difference of -347.5 comes out of the modulo as 12.5; a result of 350
    // would become -10 here.
    if (difference > kPi)
        difference -= 2.0f * kPi;
    if (difference < -kFortifyArc || difference > kFortifyArc)
        return nullptr;
    return mCurrentElement->mBuilding;
}

// ---------------------------------------------------------------------------
// Work places

bool Soldier::AssignWorkPlace(Business* business, int kind, VX::Vec2f* outPosition)
{
    if (business == nullptr)
        return false;
    if (kind == WORKPLACE_GOON)
    {
        VX::Vec2f door;
        int heading = 0;
        if (!business->AssignStoreManager(this, door, heading))
            return false;
        // Written for a goon only: for WORKPLACE_WORK the caller's position is left as it was.
        if (outPosition != nullptr)
            *outPosition = door;
        WorkBusiness = business;
        SpawnBuilding = business->GetBuilding();
        WorkPlaceType = WORKPLACE_GOON;
        // Kept until he arrives, when UpdateWorkPlace turns him to this heading.
        mWorkDir = heading;
        return true;
    }
    if (kind == WORKPLACE_WORK)
    {
        if (!business->AddWorkingUnit(this))
            return false;
        WorkBusiness = business;
        SpawnBuilding = business->GetBuilding();
        WorkPlaceType = WORKPLACE_WORK;
        return true;
    }
    return false;
}

// Returns true only if he was taken off a job. SpawnBuilding is cleared along with WorkBusiness,
// since AssignWorkPlace set the two together.
bool Soldier::LeaveWorkPlace()
{
    if (WorkBusiness == nullptr)
        return false;
    mbWorking = false;
    if (WorkPlaceType == WORKPLACE_GOON)
    {
        // If the business will not let him go, WorkBusiness stays set and he still belongs to the
        // place, though mbWorking is already false.
        if (!WorkBusiness->RemoveStoreManager(this))
            return false;
        SpawnBuilding = nullptr;
        WorkBusiness = nullptr;
        return true;
    }
    if (WorkPlaceType == WORKPLACE_WORK)
    {
        WorkBusiness->RemoveWorkingUnit(this);
        SpawnBuilding = nullptr;
        WorkBusiness = nullptr;
        return true;
    }
    return false;
}

void Soldier::LeaveBusiness(bool)
{
    LeaveWorkPlace();
}

// ---------------------------------------------------------------------------
// Per step

void Soldier::Think()
{
    // A hoodlum or hoodlum leader without a family, or a unit running away from work, does nothing
    // at all in this step: Mafioso::Think is skipped as well.
    if (((Type == HOODLUM || Type == HOODLUMLEADER) && mpFamily == nullptr) || mbWorkRunAway)
        return;
    UpdateRecruitArrival();
    UpdateBoarding();
    if (WorkBusiness != nullptr && WorkPlaceType == WORKPLACE_WORK && mLocomotion->IsStopped() &&
        State == ECharacterState::IDLING)
        WorkBusiness = nullptr;
    UpdateWorkPlace();
    UpdatePursuit();
    UpdateVehiclePursuit();
    // Scanning comes after both pursuits, so a shot they have begun in this step is already in
    // place when he looks for targets of his own.
    if (GetCurrentWeapon(nullptr) != 0 && IsRegularSoldier())
        ScanForTargets();
    UpdateFortifying();
    UpdateStealth();
    UpdatePickup();
    UpdatePatrol();
    UpdateFollow();
    // The base class runs last, after the orders and the NextState chosen above have been set.
    Mafioso::Think();
}

// A recruit joins the family only when his first walk has ended. Clearing SpawnFamily makes this
// happen once; afterwards he walks on to the rally point as an ordinary member.
void Soldier::UpdateRecruitArrival()
{
    if (SpawnFamily == nullptr || !mLocomotion->IsStopped())
        return;
    SpawnFamily->AddSoldier(this);
    SpawnFamily = nullptr;
    mForceMoveTo = false;
    MoveTo(mSpawnRallyPoint.x, mSpawnRallyPoint.y, true, false, kSearchPavementAndRoad, kArrival, false);
}

// Carries boarding through its states: 0 is ordered, 1 is walking to the door, 2 is standing at
// it, and -1 is none. The car and its door are looked up again at each step, so a car that is
// wrecked, gone or without a usable door ends the attempt.
void Soldier::UpdateBoarding()
{
    if (mEnterVehicleState == -1)
        return;
    Vehicle* vehicle = VehicleAt(mVehicleID);
    if (vehicle == nullptr || IsWrecked(vehicle))
    {
        mEnterVehicleState = -1;
        return;
    }
    VX::Vec2f door;
    if (!vehicle->GetExitPosition(mPos, door))
    {
        mEnterVehicleState = -1;
        return;
    }
    if (mEnterVehicleState == 0)
    {
        mVehicleEntryPos = door;
        // A door nobody can walk to ends the boarding.
        mEnterVehicleState =
            MoveTo(door.x, door.y, mbRunWhileExecutingCommand, false, kSearchAny, kArrival, false) ? 1 : -1;
        return;
    }
    if (mEnterVehicleState == 1)
    {
        // The door is compared with the spot he was sent to. A car that shifts by no more than 1
        // unit does not cause a new path; one that drives off does, and he follows it.
        const bool doorMoved = door.DistSquared(mVehicleEntryPos) > 1.0f;
        const bool stopped = mLocomotion->IsStopped();
        if (doorMoved || (stopped && mPos.DistSquared(door) > 1.0f))
        {
            // Shut in behind a closed door, he waits for it to open.
            Building* building = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
            Business* business = building != nullptr ? building->GetBusiness() : nullptr;
            // Returns with the state still 1, so the same test is made at the next step until the
            // door is open.
            if (business != nullptr && business->IsDoorClosed() && !building->IsPointOutside(mPos))
                return;
            mVehicleEntryPos = door;
            // He runs when the door is more than 3 units away, since 9 is the square of 3.
            if (!MoveTo(door.x, door.y, mPos.DistSquared(door) > 9.0f, false, kSearchAny, kArrival, false))
                mEnterVehicleState = -1;
            return;
        }
        if (stopped)
            mEnterVehicleState = 2;
        return;
    }
    // Reached in state 2. The state is cleared before the seat is asked for, so if others have
    // filled the car meanwhile, the boarding ends and is not tried again at each step.
    mEnterVehicleState = -1;
    if (!vehicle->AddPassenger(mID))
        return;
    // Done before SetPos, while his position is still the place where he stood on the map.
    UpdateFamilySight(VX::Vec2i(-1, -1), GetDirectionIndex(), false, false);
    SetPos(kAwayFromTheMap, kAwayFromTheMap);
    mLocomotion->Stop();
    GetVisual().Show(false);
    mStatus = kStatusDriving;
}

// Handles both ends of a job: he gives it up once his state shows he is no longer at it, and takes
// it up when he has come to a stop and stands idle.
void Soldier::UpdateWorkPlace()
{
    // mbWorking is set on arrival, so a soldier still on his way is not dismissed merely because
    // he is walking.
    if (WorkBusiness != nullptr && mbWorking && State != ECharacterState::WORKING && State != ECharacterState::INOFFICE)
        LeaveWorkPlace();
    if (WorkBusiness == nullptr || !mLocomotion->IsStopped() || State != ECharacterState::IDLING)
        return;
    Building* building = WorkBusiness->GetBuilding();
    const bool safehouse = building != nullptr && building->GetBusinessKind() == EBusinessKind::SAFEHOUSE;
    // A goon or worker arriving at another family's safehouse takes it over. It is removed from
    // the old owner before the new one is set, so that two families do not both list it.
    if (safehouse && building->GetOwner() != nullptr && building->GetOwner() != mpFamily && mpFamily != nullptr)
    {
        building->GetOwner()->RemoveBuilding(building);
        building->SetOwner(mpFamily);
        mpFamily->AddBuilding(building);
    }
    SetDirectionIndex(mWorkDir, false);
    NextState = ECharacterState::WORKING;
    WorkBusiness->SetGoonArrived(this, WorkPlaceType);
    if (safehouse)
    {
        // Replaces the WORKING set above: in a safehouse he stands in the office. If GetEntrance
        // gives no place, he stays where he stopped.
        NextState = ECharacterState::INOFFICE;
        VX::Vec2f p;
        int k = 0;
        if (WorkBusiness->GetEntrance(p, k))
        {
            const float a = static_cast<float>(k) * kPi / 8.0f;
            const float ax = VX::Cos(a);
            // With heading 0 the offset is (0.4, 0.2); with heading 4, a quarter turn on, it is
            // (-0.2, 0.4).
            const float ay = VX::Sin(a);
            // 0.4 along the heading and 0.2 to its left.
            SetPos(p.x + 0.4f * ax - 0.2f * ay, p.y + 0.4f * ay + 0.2f * ax);
        }
    }
    // From here on State must be WORKING or INOFFICE at the next Think, or the test at the top
    // makes him leave the job.
    mbWorking = true;
    mLastRevenueTime = gGameTime.GetTime();
}

// FortifyBusiness is set from the order on, mFortified only once he stands in place. Healing,
// shooting and reloading keep the spot; any other state but idling, such as walking, gives it up.
void Soldier::UpdateFortifying()
{
    if (!mCanFortify || FortifyBusiness == nullptr)
        return;
    if (mFortified && State != ECharacterState::IDLING && State != ECharacterState::HEALING &&
        State != ECharacterState::ATTACKING && State != ECharacterState::RELOADING)
    {
        ReleaseFortifySpot();
        return;
    }
    if (!mFortified && mLocomotion->IsStopped() && State == ECharacterState::IDLING)
    {
        Building* building = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
        // He has stopped, so this is the end of his walk. If he is not inside a building by now,
        // the spot is released for others.
        if (building != nullptr && !building->IsPointOutside(mPos))
        {
            mFortified = true;
            mStatus = kStatusFortifying;
            SetDirectionIndex(mFortifyDir, false);
        }
        if (!mFortified)
            ReleaseFortifySpot();
    }
}

// Hiding needs no order: he slips into stealth at the first step at which CanEnterStealth allows
// it.
void Soldier::UpdateStealth()
{
    if (mInStealthMode || !CanEnterStealth())
        return;
    mStealthStartTime = gGameTime.GetTime();
    mInStealthMode = true;
    UpdateAnimState(true);
}

void Soldier::UpdatePickup()
{
    if (mPickupItemID == -1)
        return;
    Item* item = ItemAt(mPickupItemID);
    if (item == nullptr)
    {
        mLocomotion->Stop();
        mPickupItemID = -1;
        return;
    }
    // The ground plane is x and z for an item but x and y for a character, hence the z here.
    const VX::Vec2f at(item->mPosition.x, item->mPosition.z);
    if (DistSquared(at, mPos) >= 1.0f)
        return;
    // A time bomb's dynamite is not taken: it stays where it lies.
    if (item->mKind != TIMEBOMB)
    {
        // The soldier gets the item's effect before RemoveItem takes it out of the world.
        item->OnPickUp(this);
        if (g_pWorld != nullptr)
            g_pWorld->RemoveItem(item);
    }
    mPickupItemID = -1;
}

// mPatrolState is the number of the post to walk to next, 0 for mPatrolPos1 and 1 for mPatrolPos2,
// and -1 for no patrol. It is switched as he sets off, so at the next stop he turns back to the
// other post.
void Soldier::UpdatePatrol()
{
    if (mPatrolState == -1 || !mLocomotion->IsStopped() || State != ECharacterState::IDLING ||
        NextState != ECharacterState::NONE)
        return;
    // Naming the class calls Character's own version, whatever a derived class overrides.
    Character::CancelOrders(true);
    const VX::Vec2f goal = mPatrolState == 0 ? mPatrolPos1 : mPatrolPos2;
    mPatrolState = mPatrolState == 0 ? 1 : 0;
    // An unreachable post ends the patrol; otherwise he would look for the same path again at
    // every step.
    if (!MoveTo(goal.x, goal.y, mbRunWhileExecutingCommand, true, kSearchFollow, kArrival, false))
    {
        mPatrolState = -1;
        mStatus = kStatusIdling;
    }
}

void Soldier::UpdateFollow()
{
    if (mFollowingCharacterID == -1)
        return;
    Character* target = FromID(mFollowingCharacterID);
    bool valid = target != nullptr && target->GetHitPoints() > 0;
    if (valid)
    {
        const Mafioso* unit = AsUnit(target);
        // He may follow civilians and living members of his own family; a unit that changes family
        // is no longer valid.
        valid = target->GetCharacterClass() == CLASS_CIVILIAN || (unit != nullptr && unit->GetFamily() == mpFamily &&
                                                                  mpFamily != nullptr);
    }
    if (!valid)
    {
        if (!(mFollowingProspect && target != nullptr && target->GetType() != PROSPECT))
            mFollowingCharacterID = -1;
        return;
    }
    const float d2 = DistSquared(mPos, target->GetPos());
    const float m2 = DistSquared(target->GetPos(), mFollowingCharactersLastPosition);
    // Three tests keep him from seeking a new path too often: he must be more than 4 units away,
    // and the target must have moved more than 2 since the last path and more than a fifth of the
    // distance. At 20 units, d2 is 400, so m2 must exceed 16: a move of over 4.
    if (!(d2 > 16.0f && m2 > 4.0f && m2 / d2 > 0.04f))
        return;
    // A square root is exact in IEEE arithmetic: every machine gets the same one.
    const float d = std::sqrt(d2);
    // Makes him stop 3 units short of the target. At a distance of 5, k is 2 / 5, so he walks 2
    // units of the way. As d is above 4 here, k is positive and the division is sound.
    const float k = (d - 3.0f) / d;
    const VX::Vec2f goal(mPos.x + (target->GetPosX() - mPos.x) * k, mPos.y + (target->GetPosY() - mPos.y) * k);
    if (MoveTo(goal.x, goal.y, mbRunWhileExecutingCommand, true, kSearchFollow, kArrival, false))
        mFollowingCharactersLastPosition = target->GetPos();
    else
    {
        mFollowingCharacterID = -1;
        mStatus = kStatusIdling;
    }
}

// ---------------------------------------------------------------------------
// Pursuit

void Soldier::UpdatePursuit()
{
    if (mWillAttackCharacterID < 0)
        return;
    auto giveUp = [this]() {
        mWillAttackCharacterID = -1;
        mLocomotion->Stop();
    };
    Character* target = FromID(mWillAttackCharacterID);
    // A target that has joined another family since the order is let go, as is one the family has
    // no ammo left for.
    if (target == nullptr || target->GetHitPoints() <= 0 ||
        (AsUnit(target) != nullptr && AsUnit(target)->GetFamilyIndex() != mWillAttackFamilyID) || !FamilyHoldsAmmo())
    {
        giveUp();
        return;
    }
    // Measured before the position is refreshed below, so D is the distance to the previous
    // sighting.
    const float D = mAttackTargetLastSeenPos.Dist(mPos);
    bool inSight = false;
    if (gVisibilityMap != nullptr && gMap != nullptr)
        inSight = gVisibilityMap->IsVisible(gMap->GetTilePos(mPos), gMap->GetTilePos(target->GetPos()));
    if (inSight)
    {
        mAttackTargetLastSeenPos = target->GetPos();
        if (State == ECharacterState::ATTACKING || State == ECharacterState::RELOADING)
            return;
        if (CanShootAt(target))
        {
            // He closes to three quarters of his range, and nearer still for a moving target,
            // which could otherwise step out of it. With a range of 10 that is 7.5, or 6 if the
            // target moves; with a range of 2 it would be 0, so 0.4 is the least.
            float r = 0.75f * GetWeaponRange();
            if (target->IsMoving())
                r -= 1.5f;
            r = std::max(r, 0.4f);
            if (D < r)
            {
                AttackCharacter(mWillAttackCharacterID);
                return;
            }
        }
    }
    else if (mAttackTargetLastSeenPos.Dist(mPos) <= 0.4f && !IsMoving())
    {
        // Once more along the target's last heading, then no longer.
        mWillAttackCharacterID = -1;
        mLocomotion->Stop();
    }
    // While he is walking, a new path is sought only if the target has shifted by more than a
    // tenth of the distance: 2 units at 20, but 0.5 at 5. The nearer he is, the more closely he
    // follows.
    if (mAttackTargetLastSeenPos.Dist(mAttackMoveTarget) <= 0.1f * D && IsMoving())
        return;
    // Looks at the building on either side: if its door is closed and one of the two is inside
    // while the other is outside, the hunt ends.
    for (MapElement* element : {mCurrentElement, target->GetCurrentElement()})
    {
        Building* building = element != nullptr ? element->mBuilding : nullptr;
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        if (business == nullptr || !business->IsDoorClosed())
            continue;
        if (building->IsPointOutside(mPos) != building->IsPointOutside(target->GetPos()))
        {
            mWillAttackCharacterID = -1;
            return;
        }
    }
    // Aims ahead of the target along its heading, by 200 times its speed. For a target standing
    // still this is simply the last seen position.
    const VX::Vec2f goal(mAttackTargetLastSeenPos.x + 200.0f * target->GetSpeed().x,
                         mAttackTargetLastSeenPos.y + 200.0f * target->GetSpeed().y);
    MoveTo(goal.x, goal.y, true, false, kSearchPavementAndRoad, kArrival, false);
    // Stores the sighting and not the goal ahead of it, because the test above compares it with
    // the next sighting.
    mAttackMoveTarget = mAttackTargetLastSeenPos;
}

void Soldier::UpdateVehiclePursuit()
{
    if (mWillAttackVehicleID < 0)
        return;
    Vehicle* vehicle = VehicleAt(mWillAttackVehicleID);
    Family* owner = OwnerOf(vehicle);
    // An unowned car has the index -1, so an order against one must carry -1 as its family to stay
    // valid.
    if (vehicle == nullptr || IsWrecked(vehicle) ||
        (vehicle->GetKind() == Vehicle::KIND_DRIVABLE && (owner != nullptr ? owner->mIndex : -1) != mWillAttackFamilyID) ||
        !FamilyHoldsAmmo())
    {
        mWillAttackVehicleID = -1;
        mLocomotion->Stop();
        return;
    }
    const VX::Vec2f p = vehicle->GetPosition();
    // Kept from before the refresh, to tell below how far the car has moved between sightings.
    // While it is out of sight the two are equal, and he walks on undisturbed.
    const VX::Vec2f old = mAttackVehicleLastSeenPos;
    if (gVisibilityMap != nullptr && gMap != nullptr &&
        gVisibilityMap->IsVisible(gMap->GetTilePos(mPos), gMap->GetTilePos(p)))
    {
        mAttackVehicleLastSeenPos = p;
        if (CanShootAtPos(vehicle->GetAimPoint(GetFirePos())))
        {
            if (State == ECharacterState::ATTACKING || State == ECharacterState::RELOADING)
                return;
            if (0.75f * GetWeaponRange() > mAttackVehicleLastSeenPos.Dist(mPos))
                AttackVehicle(mWillAttackVehicleID);
        }
    }
    if (mAttackVehicleLastSeenPos.Dist(mPos) <= 0.5f)
        return;
    if (mAttackVehicleLastSeenPos.Dist(old) <= 0.5f && IsMoving())
        return;
    MoveTo(mAttackVehicleLastSeenPos.x, mAttackVehicleLastSeenPos.y, true, false, kSearchPavementAndRoad, kArrival,
           false);
}

// Looks for someone to shoot without an order. It runs only when he has no action and is idle, on
// patrol or in the office, and when both he and his family are set to attack on their own.
void Soldier::ScanForTargets()
{
    const int step = gGameTime.GetStep();
    if (step < 2 || NextState != ECharacterState::NONE)
        return;
    if (!(mNPCBossControlled || mpFamily == nullptr || mpFamily->mAutoAttack) || !mWillAutoAttack)
        return;
    if (mActionKind != ACTION_NONE ||
        !(State == ECharacterState::IDLING || mPatrolState != -1 || State == ECharacterState::INOFFICE))
        return;
    if (mpFamily == nullptr && mTaskForceIndex < 0)
        return;
    if (step <= mNextEnemyWatchStep)
        return;
    // The next scan comes 6 to 9 steps later: the draw adds 0 to 3, and the test above needs a
    // step beyond the stored one. The random part spreads the scans of many soldiers over
    // different steps.
    mNextEnemyWatchStep = step + 5 + static_cast<int>(gRandomCharacters.NextInt() % 4u);
    if (gMap == nullptr || gVisibilityMap == nullptr)
        return;

    const int range = static_cast<int>(GetWeaponRange());
    const float reveal = 0.2f * static_cast<float>(GetRevealStealth());
    int radius = range;
    // Someone able to uncover hidden units searches as far as he can see, even beyond his weapon's
    // range; CanShootAt still decides whether he fires.
    if (reveal > 0.0f && GetVisualRange() > radius)
        radius = GetVisualRange();
    const bool war = mpFamily != nullptr && (mpFamily->GetBossMode() == 0 || mpFamily->GetBossMode() == 3);
    const bool ranged = HasRangedWeapon();

    // Walks the tiles of the query begun last and stops at the first attack. The query lives in
    // gVisibilityMap, so BeginQuery must come before each use, and nothing called from here may
    // begin another.
    auto scanQuery = [&]() {
        while (gVisibilityMap->HasNext())
        {
            const VX::Vec2i tile = gVisibilityMap->Next();
            MapElement* element = gMap->GetElementTilePos(tile);
            if (element == nullptr)
                continue;
            // The lists may change under an attack; a copy keeps the walk whole.
            const std::vector<Character*> characters = element->mCharacters;
            for (Character* c : characters)
                if (ScanCharacter(c, war, reveal))
                    return true;
            if (!ranged)
                continue;
            const std::list<Vehicle*> vehicles = element->mVehicles;
            for (Vehicle* v : vehicles)
                if (ScanVehicle(v))
                    return true;
        }
        return false;
    };

    const VX::Vec2i tile = gMap->GetTilePos(mPos);
    const bool inBuilding = mCurrentElement != nullptr && mCurrentElement->mBuilding != nullptr;
    gVisibilityMap->BeginQuery(tile.x, tile.y, GetDirectionIndex(), radius, inBuilding, false);
    bool found = scanQuery();
    // A fortified soldier who found nobody gets a second, smaller search around a point 4 units
    // ahead of him. Its radius is a fifth of his range, rounded up: 10 gives 2 and 11 gives 3.
    if (!found && mFortified)
    {
        const float a = static_cast<float>(mFortifyDir) * kPi / 8.0f;
        const VX::Vec2f ahead(mPos.x + 4.0f * VX::Cos(a), mPos.y + 4.0f * VX::Sin(a));
        const VX::Vec2i aheadTile = gMap->GetTilePos(ahead);
        const MapElement* aheadElement = gMap->GetElementTilePos(aheadTile);
        gVisibilityMap->BeginQuery(aheadTile.x, aheadTile.y, GetDirectionIndex(), (range + 4) / 5,
                                   aheadElement != nullptr && aheadElement->mBuilding != nullptr, false);
        found = scanQuery();
    }
    if (found)
    {
        // Without this, UpdateWorkPlace would take the attacking state as a sign that he had left
        // his job. With it cleared he keeps WorkBusiness and takes up work again once he is idle.
        mbWorking = false;
        mAttackingOnOwn = true;
    }
}

// Decides whether to fire on one character, first as an enemy and then as someone attacking the
// family. Returns true once an attack has begun, which ends the scan.
bool Soldier::ScanCharacter(Character* c, bool war, float reveal)
{
    if (c == nullptr || c == this)
        return false;
    Mafioso* unit = AsUnit(c);
    const bool candidate = unit != nullptr && unit->CanBeAttackedBy(this) &&
                           (unit->GetFamilyIndex() >= 0 || unit->GetTaskForceIndex() >= 0) && c->GetHitPoints() > 0;
    if (candidate)
    {
        bool hostile;
        // The order of these cases matters. In a war within the family, units on the other side of
        // the NPC boss's control are hostile although they share the family; only then are units
        // with the same order family spared, and the rest judged by alliance.
        if (war && mpFamily != nullptr && unit->GetFamily() == mpFamily &&
            unit->IsNPCBossControlled() != mNPCBossControlled)
            hostile = c->GetType() != NPCSTOREMANAGER;
        else if (mpFamily != nullptr && unit->GetFamily() != nullptr && unit->GetOrderFamily() == mOrderFamily)
            hostile = false;
        else
            hostile = !IsAlly(c);
        if (hostile)
        {
            // A worker needs only a clear shot. The stealth test below is for soldiers.
            if (unit->GetMafiosoType() == kWorker)
            {
                if (CanShootAt(c))
                {
                    AttackCharacter(c->GetID());
                    return true;
                }
            }
            else if (unit->GetMafiosoType() == kSoldier && unit->IsRegularSoldier())
            {
                Soldier* soldier = static_cast<Soldier*>(unit);
                bool seen = true;
                if (soldier->GetFamily() != nullptr && soldier->IsInStealth())
                {
                    seen = false;
                    // The chance is his reveal value against the sum of both. A GetRevealStealth
                    // of 50 gives a reveal of 10; against a stealth of 30 that is 10 / 40, or one
                    // in four per scan. With a reveal of 0 no number is drawn.
                    if (reveal > 0.0f &&
                        gRandomCharacters.NextFloat() < reveal / (static_cast<float>(soldier->GetStealth()) + reveal))
                    {
                        seen = true;
                        soldier->LeaveStealth();
                        switch (soldier->GetType())
                        {
                        case BOMBER:
                            PlaySpeech(43, -1);
                            break;
                        case THIEF:
                            PlaySpeech(44, -1);
                            break;
                        case INFILTRATOR:
                            PlaySpeech(41, -1);
                            break;
                        case NINJA:
                            PlaySpeech(42, -1);
                            break;
                        default:
                            break;
                        }
                    }
                }
                if (seen && CanShootAt(c))
                {
                    AttackCharacter(c->GetID());
                    return true;
                }
            }
        }
    }
    // Whoever fires on the family is answered, seen through stealth or not.
    if (mpFamily == nullptr)
        return false;
    // Set when the character is shooting at a unit or a car of this soldier's own family.
    bool defend = false;
    bool victimMatches = false;
    if (c->GetActionKind() == ACTION_CHARACTER && c->GetType() != ASSASSIN)
    {
        Mafioso* victim = AsUnit(FromID(c->GetCharacterActionID()));
        if (victim != nullptr && victim->GetFamily() == mpFamily)
        {
            defend = true;
            victimMatches = victim->GetMafiosoType() == kSoldier && victim->IsFamilySoldier() &&
                            victim->IsNPCBossControlled() == mNPCBossControlled;
        }
    }
    else if (c->GetActionKind() == ACTION_VEHICLE)
    {
        Vehicle* attacked = VehicleAt(c->GetVehicleActionID());
        defend = attacked != nullptr && attacked->GetKind() == Vehicle::KIND_DRIVABLE && OwnerOf(attacked) == mpFamily;
    }
    if (!defend)
        return false;
    // Attackers that are no family units are always answered, and allies normally are not. An ally
    // is answered too when his victim is a family soldier under the same control as this one.
    if (unit == nullptr || victimMatches || (unit->CanBeAttackedBy(this) && !IsAlly(c)))
    {
        if (CanShootAt(c))
        {
            AttackCharacter(c->GetID());
            return true;
        }
    }
    return false;
}

// Fires on a car that belongs to a family neither his own nor allied. Unowned and wrecked cars are
// passed over.
bool Soldier::ScanVehicle(Vehicle* v)
{
    if (v == nullptr || v->GetKind() != Vehicle::KIND_DRIVABLE || IsWrecked(v))
        return false;
    Family* owner = OwnerOf(v);
    if (owner == nullptr)
        return false;
    if (mpFamily != nullptr && (owner == mpFamily || mpFamily->IsAllied(owner->mIndex)))
        return false;
    if (!CanShootAtPos(v->GetAimPoint(GetFirePos())))
        return false;
    AttackVehicle(v->GetID());
    return true;
}

// ---------------------------------------------------------------------------
// Experience

void Soldier::AddCombatXP(float xp)
{
    const bool capo = mpFamily != nullptr && mpFamily->GetCapo() == this;
    // The family's capo cannot pass its limit: with a limit of 100, a gain of 10 at 95 is cut to
    // 5. At the limit the gain is 0, so the message is not repeated with each further hit.
    if (capo && miCombatXP + xp >= mpFamily->mCapoXPLimit)
    {
        xp = mpFamily->mCapoXPLimit - miCombatXP;
        if (xp > 0.0f && Type == PELNO && mpFamily->IsLocalFamily())
        {
            const std::string& uiName = gCharacterProperties[Type].mUIName;
            UnitNotices::AddMessage(
                LocaleTable::Get().GetText(uiName + " has reached maximum XP for this level!", kLocaleMessages));
        }
    }
    // A named boss's business and leadership levels follow his experience.
    const bool namedBoss = IsNamedBoss();
    // Both ranks are read before the experience is added, so that TellBossLevels can see which of
    // them rose.
    const int businessBefore = namedBoss ? GetXPRank() : 0;
    const int leadershipBefore = namedBoss ? GetLeadershipRank() : 0;
    const int maxLevel = namedBoss ? 6 : 3;
    miCombatXP += xp;
    if (mpFamily == nullptr)
        return;
    RaiseCombatLevel(maxLevel);
    if (namedBoss)
        TellBossLevels(businessBefore, leadershipBefore);
}

// Raises at most one level per call, however large the gain. The family is used without a test, so
// it must be set, as AddCombatXP makes sure.
void Soldier::RaiseCombatLevel(int maxLevel)
{
    const int need = GetLevelUpXP(mLevel);
    if (need <= 0 || miCombatXP < static_cast<float>(need) || mLevel >= maxLevel)
        return;
    // The highest level reached is maxLevel - 1, as levels count from 0: with 3, a soldier stops
    // at level 2. His experience is then held at the amount needed and does not pile up.
    if (mLevel == maxLevel - 1)
    {
        miCombatXP = static_cast<float>(need);
        return;
    }
    ++mLevel;
    // The level has already risen for everyone; only the message and sound are kept to the local
    // player's family and to steps after the first two.
    if (!mpFamily->IsLocalFamily() || gGameTime.GetStep() < 2)
        return;
    LocaleTable& locale = LocaleTable::Get();
    if (IsNamedBoss())
        UnitNotices::AddMessage(LocaleTable::Format(locale.GetText("%s has reached Combat level %d!", kLocaleMessages),
                                                    LocalName().c_str(), mLevel + 1));
    else
        UnitNotices::AddMessage(
            LocaleTable::Format(locale.GetText("%s gained a level", kLocaleMessages), LocalName().c_str()));
    UnitNotices::PlaySample("data/sound/fx/reward.wav");
}

void Soldier::TellBossLevels(int businessBefore, int leadershipBefore)
{
    if (!mpFamily->IsLocalFamily() || gGameTime.GetStep() < 2)
        return;
    LocaleTable& locale = LocaleTable::Get();
    const int business = GetXPRank();
    // A rank of 0 is never announced. Ranks count from 0 and are shown from 1, so rank 1 reads as
    // level 2.
    if (business > 0 && business > businessBefore)
    {
        UnitNotices::AddMessage(LocaleTable::Format(locale.GetText("%s has reached Business level %d!", kLocaleMessages),
                                                    LocalName().c_str(), business + 1));
        UnitNotices::PlaySample("data/sound/fx/reward.wav");
    }
    const int leadership = GetLeadershipRank();
    if (leadership > 0 && leadership > leadershipBefore)
    {
        UnitNotices::AddMessage(LocaleTable::Format(
            locale.GetText("%s has reached Leadership level %d!", kLocaleMessages), LocalName().c_str(), leadership + 1));
        UnitNotices::PlaySample("data/sound/fx/reward.wav");
    }
}

// The type is checked against the table's bounds before it is used as an index.
std::string Soldier::LocalName() const
{
    return LocaleTable::Get().GetText(
        Type >= 0 && Type < CHARACTER_TYPE_COUNT ? gCharacterProperties[Type].mUIName : "", kLocaleUINames);
}

// ---------------------------------------------------------------------------
// Death

float Soldier::GetCrateChance()
{
    if (g_pWorld == nullptr || !g_pWorld->IsSinglePlayerHost())
        return 0.3f;
    switch (ProfileDifficulty())
    {
    case 1:
        return 0.4f;
    case 3:
        return 0.1f;
    default:
        return 0.2f;
    }
}

void Soldier::DropCrate()
{
    const float chance = GetCrateChance();
    // The chance is drawn whatever the map says, so that every machine draws alike.
    const float draw = gRandomGeneral.NextFloat();
    if (draw > chance || NoCratesOnDeath())
        return;
    static const int kBases[5] = {40, 35, 25, 20, 7};
    // Just one of the first five entries is filled and the sixth stays 0. If k is 1, the base is
    // 35, and a draw of 0.5 gives 17.5 + 5, cut to 22.
    int contents[6] = {};
    const unsigned k = gRandomGeneral.NextInt() % 5u;
    contents[k] = static_cast<int>(gRandomGeneral.NextFloat() * static_cast<float>(kBases[k]) + 5.0f);
    if (g_pWorld == nullptr)
        return;
    AmmoCrate* crate = new AmmoCrate(mPos, kCrateLifetime);
    crate->SetContents(contents[0], contents[1], contents[2], contents[3], contents[4], contents[5]);
    g_pWorld->AddItem(crate);
}

// The crate comes first, while he is still a family member. Removing his id from mSuperUnitIds
// does nothing if it is not in the list. The base class finishes the death last.
void Soldier::OnDeath()
{
    DropCrate();
    if (mpFamily != nullptr)
    {
        mpFamily->RemoveMember(this, true);
        mpFamily->mSuperUnitIds.remove(mID);
    }
    Mafioso::OnDeath();
}

// Puts the soldier's values after those of the base class, between a pair of braces entries that
// mark the group.
void Soldier::GetDebugProperties(DebugPropertyList& list)
{
    Mafioso::GetDebugProperties(list);
    auto yesNo = [](bool value) { return std::string(value ? "yes" : "no"); };
    auto point = [](const VX::Vec2f& p) { return std::to_string(p.x) + ", " + std::to_string(p.y); };
    list.emplace_back("{", "Soldier");
    list.emplace_back("WillAttackCharacterID", std::to_string(mWillAttackCharacterID));
    list.emplace_back("WillAttackVehicleID", std::to_string(mWillAttackVehicleID));
    list.emplace_back("WillAttackFamilyID", std::to_string(mWillAttackFamilyID));
    list.emplace_back("LeaderID", std::to_string(mLeaderID));
    list.emplace_back("Rank", std::to_string(mRank));
    list.emplace_back("StealthStartTime", std::to_string(mStealthStartTime));
    list.emplace_back("InStealthMode", yesNo(mInStealthMode));
    // A missing building is shown as -1, like the unset ids above.
    list.emplace_back("SpawnBuilding", std::to_string(SpawnBuilding != nullptr ? SpawnBuilding->GetId() : -1));
    list.emplace_back("CanFortify", yesNo(mCanFortify));
    list.emplace_back("FortifyBusiness", std::to_string(FortifyBusiness != nullptr && FortifyBusiness->GetBuilding()
                                                            ? FortifyBusiness->GetBuilding()->GetId()
                                                            : -1));
    list.emplace_back("FortifyDir", std::to_string(mFortifyDir));
    list.emplace_back("ImpersonatedNonMafioso", yesNo(mImpersonatedNonMafioso));
    list.emplace_back("ImpersonatedProspect", yesNo(mImpersonatedProspect));
    list.emplace_back("FollowingCharacterID", std::to_string(mFollowingCharacterID));
    list.emplace_back("FollowingCharactersLastPosition", point(mFollowingCharactersLastPosition));
    list.emplace_back("FollowingProspect", yesNo(mFollowingProspect));
    list.emplace_back("PatrolState", std::to_string(mPatrolState));
    list.emplace_back("PatrolPos1", point(mPatrolPos1));
    list.emplace_back("PatrolPos2", point(mPatrolPos2));
    list.emplace_back("}", "Soldier");
}
