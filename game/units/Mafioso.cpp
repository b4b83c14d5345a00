/*
 * Carries what the units of CLASS_MAFIOSO share: belonging to a family, taking orders, healing,
 * being hit, being converted and being guarded. SetFamily changes only the unit's own fields,
 * while ChangeFamily also moves it between the families' lists. Think runs the healing, and
 * PostUpdate refreshes what the unit's family and its controller's family see. That sight is
 * booked under the family the unit has at the moment, so it must be withdrawn before mpFamily
 * changes. HandleCommand deals with the medic kit and the fire orders itself and leaves the rest
 * to Character.
 */
#include "game/units/Mafioso.h"

#include <algorithm>
#include <map>

#include "engine/core/VXMath.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/core/UnitNotices.h"

namespace
{

const float kPi = 3.14159265358979f;
const int kMedicKitPool = 3;
const int kHealingTick = 1000;
const int kHealingPerTick = 30;
const int kOrderMedicKit = 20;
const int kOrderToggleAutoAttack = 30;
const int kOrderAutoAttack = 31;
const int kOrderHoldFire = 32;
const int kSearchPavementAndRoad = 3;
const int kFirstNoticeStep = 10;
const int kLocaleMessages = 3;
const int kLocaleUINames = 5;
const float kRingRadius = 1.4f;
// A boss under fire is told at most once in this many ms of game time.
const int kBossAttackNoticeInterval = 10000;
const char* const kBossAttackSample = "data/sound/fx/alarm.wav";

// When each boss of the local family was last reported under attack: what
// the player was told, kept apart from the world, which never reads it.
std::map<int, int>& BossAttackNotices()
{
    static std::map<int, int> notices;
    return notices;
}

// The names a unit gets when nothing names it. Our own, like the city's.
const char* const kDefaultNames[10] = {
    "V. Castellane", "R. Morrow",  "T. Brigante", "L. Marchetti", "A. Vantorre",
    "D. Sorrel",     "G. Falcone", "E. Ravenna",  "M. Quillon",   "S. Dunmore",
};

Family* FamilyAt(int index)
{
    // An index out of range gives null, which SetFamily takes as having no family, so
    // SetFamilyIndex(-1) takes the unit out of its family.
    return index >= 0 && index < Family::kNumFamilies ? &gFamilies[index] : nullptr;
}

// The tiles of the building's own grid: width, front and back depth.
VX::Vec2i FootprintOf(const Building* building)
{
    // Stays (0, 0) without a building, so the loops over the footprint do not run and never touch
    // the null pointer.
    VX::Vec2i footprint(0, 0);
    if (building != nullptr)
        building->GetFootprint(footprint);
    return footprint;
}

bool IsLegalTile(const VX::Vec2i& tile)
{
    return gMap != nullptr && gMap->IsLegal(tile);
}
} // namespace

// In these fields -1 stands for none: mLastHealingTime for not healing, mControlledIdleSince for
// not idle under a controller, mMemberCapacity for letting the rank decide.
Mafioso::Mafioso(ECharacterType type, int mafiosoType)
    : Character(type), mTaskForceIndex(-1), mFamilyIndex(-1), mNPCBossControlled(false), mWillAutoAttack(true),
      mLastHealingTime(-1), WorkBusiness(nullptr), WorkPlaceType(WORKPLACE_NONE), mWorkDir(12), mbWorking(false),
      mbRunWhileExecutingCommand(false), mMafiosoType(mafiosoType), mpFamily(nullptr), ControllingCharacter(nullptr),
      mControllerMarkedBuilding(nullptr), mControllerMarkedSlot(-1), SpawnFamily(nullptr),
      mSpawnRallyPoint(0.0f, 0.0f), mInformerID(-1), mAttackTargetLastSeenPos(0.0f, 0.0f),
      mAttackMoveTarget(0.0f, 0.0f), mNextEnemyWatchStep(0), mLastRevenueTime(0), mPatrolState(-1),
      mPatrolPos1(0.0f, 0.0f), mPatrolPos2(0.0f, 0.0f), mbWorkRunAway(false), mControlledIdleSince(-1), mRank(0),
      mRosterNumber(-1), mMemberCapacity(-1), mProtectedCharacterID(-1), mWorkPlace(-1.0f, -1.0f), mWorkValue(0)
{
    InitType();
}

Mafioso::Mafioso(ECharacterType type, EMafiosoType mafiosoType) : Mafioso(type, static_cast<int>(mafiosoType)) {}

Mafioso::~Mafioso()
{
    // Comes first because UpdateFamilySight needs mpFamily, and because the family should not go
    // on seeing through a unit that is gone.
    UpdateFamilySight(VX::Vec2i(-1, -1), 0, false, false);
    if (mpFamily != nullptr)
    {
        // IsRegularSoldier goes by this id; left in place, it would mark a later unit that got the
        // same number.
        if (mpFamily->mFavorProspectId == mID && mID >= 0)
            mpFamily->mFavorProspectId = -1;
        mpFamily->RemoveCharacter(this);
    }
    if (WorkBusiness != nullptr)
        LeaveWorkPlace();
    for (int id : mBodyguards)
    {
        // Guards are held by id, so one that no longer exists comes back as null and is passed
        // over. The others must stop naming this unit as the one they protect.
        Mafioso* guard = AsMafiosoOf(FromID(id));
        if (guard != nullptr)
        {
            guard->SetProtectedCharacterID(-1);
            guard->mStatus = kStatusIdling;
        }
    }
}

bool Mafioso::IsLivingMafioso(const Character* character)
{
    return character != nullptr && character->GetCharacterClass() == CLASS_MAFIOSO && character->GetHitPoints() > 0;
}

// The static_cast rests on the class number alone: a class that answers CLASS_MAFIOSO must derive
// from Mafioso.
Mafioso* Mafioso::AsMafiosoOf(Character* character)
{
    return character != nullptr && character->GetCharacterClass() == CLASS_MAFIOSO ? static_cast<Mafioso*>(character)
                                                                                   : nullptr;
}

int Mafioso::FamilyIndexOf(const Character* character)
{
    return character != nullptr && character->GetCharacterClass() == CLASS_MAFIOSO
               ? static_cast<const Mafioso*>(character)->GetFamilyIndex()
               : -1;
}

Family* Mafioso::FamilyOf(const Character* character)
{
    return character != nullptr && character->GetCharacterClass() == CLASS_MAFIOSO
               ? static_cast<const Mafioso*>(character)->GetFamily()
               : nullptr;
}

Mafioso* Mafioso::SpouseOf(const Family* family)
{
    Character* spouse = family != nullptr ? family->GetSpouse() : nullptr;
    return spouse != nullptr && spouse->GetType() == SPOUSE ? dynamic_cast<Mafioso*>(spouse) : nullptr;
}

void Mafioso::SetFamilyIndex(int familyIndex)
{
    // A placement only: who commanded the unit last stays as it was.
    const int orderFamily = mOrderFamily;
    SetFamily(FamilyAt(familyIndex));
    mOrderFamily = orderFamily;
}

void Mafioso::SetFamily(Family* family)
{
    mpFamily = family;
    if (family == nullptr)
    {
        mFamilyIndex = -1;
        return;
    }
    // For a family inside gFamilies the place in the array counts and mIndex is not read: the
    // third element gives 2. A family object outside the array has to bring its own index.
    if (family >= gFamilies && family < gFamilies + Family::kNumFamilies)
        mFamilyIndex = static_cast<int>(family - gFamilies);
    else
        mFamilyIndex = family->mIndex;
    // Joining a family also makes it the last to have commanded the unit, which AcceptsOrderFrom
    // lets through.
    mOrderFamily = mFamilyIndex;
}

int Mafioso::GetMemberCapacity() const
{
    // A capacity that was set wins over the rank, and 0 counts as set.
    if (mMemberCapacity >= 0)
        return mMemberCapacity;
    // A boss commands more than a lieutenant; other ranks command nobody.
    if (mRank == 2)
        return 12;
    if (mRank == 4)
        return 4;
    return 0;
}

void Mafioso::SetControllingCharacter(Mafioso* controller)
{
    // Takes back the viewers that were added for the former controller's family, which would
    // otherwise go on seeing the building.
    UnmarkControllerBuilding();
    ControllingCharacter = controller;
    // The new controller gets the full idle delay before the unit's own family may order it again.
    mControlledIdleSince = -1;
}

bool Mafioso::AcceptsOrderFrom(int familyIndex) const
{
    if (ControllingCharacter == nullptr)
        return true;
    if (familyIndex == ControllingCharacter->GetFamilyIndex())
        return true;
    if (familyIndex == mOrderFamily)
        return true;
    // The unit's own family gets a controlled unit back only after it has stood idle for
    // kControlledIdleDelay without a break; PostUpdate keeps that time.
    return familyIndex == mFamilyIndex && mControlledIdleSince != -1 &&
           gGameTime.GetTime() - mControlledIdleSince >= kControlledIdleDelay;
}

bool Mafioso::AcceptsOrderFrom(int familyIndex, bool fromSteps) const
{
    // A peer's order for another family's unit would steer that family's
    // soldiers; the plain rule lets any family through while nobody controls
    // the unit.
    if (fromSteps && mFamilyIndex >= 0 && ControllingCharacter == nullptr)
        return familyIndex == mFamilyIndex;
    return AcceptsOrderFrom(familyIndex);
}

bool Mafioso::IsAlly(Character* other) const
{
    const Mafioso* mafioso = AsMafiosoOf(other);
    if (mafioso == nullptr)
        return false;
    // A family's own units count as its allies.
    if (mpFamily != nullptr)
        return mafioso->GetFamily() == mpFamily || mpFamily->IsAllied(mafioso->GetFamilyIndex());
    // Without a family only the task force counts. The test for 0 or more keeps two units that
    // both have -1 from passing as allies.
    return mTaskForceIndex >= 0 && mTaskForceIndex == mafioso->mTaskForceIndex;
}

bool Mafioso::IsRegularSoldier() const
{
    if (mMafiosoType != kSoldier)
        return false;
    // The soldier whose id the family holds in mFavorProspectId is not a regular one. A unit
    // without an id cannot be that one, so it counts as regular.
    return mpFamily == nullptr || mID < 0 || mpFamily->mFavorProspectId != mID;
}

int Mafioso::GetLoyalty() const
{
    // A level outside the table gives loyalty 0, and against that TryConvert reaches a chance of 1
    // with any positive strength.
    if (mLevel < 0 || mLevel >= CharacterProperties::kNumLevels)
        return 0;
    return GetProperties()->GetLoyalty(mLevel);
}

bool Mafioso::AssignWorkPlace(Business*, int, VX::Vec2f*)
{
    return false;
}

bool Mafioso::LeaveWorkPlace()
{
    return false;
}

void Mafioso::LeaveBusiness(bool)
{
    LeaveWorkPlace();
    // The base version starts no walk. The flag alone makes PostUpdate take the unit out of the
    // world at its next idle step.
    mbWorkRunAway = true;
}

bool Mafioso::CanBeAttackedBy(Character*)
{
    return true;
}

// Only records the place and the value; the walk there has to be started elsewhere.
bool Mafioso::GoToWorkPlace(Business* business, const VX::Vec2f& position, int value)
{
    if (business == nullptr)
        return false;
    WorkBusiness = business;
    WorkPlaceType = WORKPLACE_WORK;
    mWorkPlace = position;
    mWorkValue = value;
    return true;
}

// ---------------------------------------------------------------------------
// Orders

bool Mafioso::HandleCommand(Command& command)
{
    DataPacker& payload = command.mPayload;
    const int opcode = payload.ReadInt();
    payload.ReadInt();
    switch (opcode)
    {
    case kOrderMedicKit:
    {
        // Take stands last so that a kit is spent only on a unit that is hurt, not yet healing and
        // in a family. An empty pool refuses the order.
        if (mDamage <= 0 || mLastHealingTime != -1 || mpFamily == nullptr ||
            !mpFamily->mAmmoPools.Take(kMedicKitPool, 1))
            return false;
        // Starts the clock for Think: the order itself heals nothing, the first points come with
        // the first tick.
        mLastHealingTime = gGameTime.GetTime();
        NextState = ECharacterState::HEALING;
        UpdateAnimState(true);
        return true;
    }
    case kOrderToggleAutoAttack:
        mWillAutoAttack = !mWillAutoAttack;
        return true;
    case kOrderAutoAttack:
        mWillAutoAttack = true;
        return true;
    case kOrderHoldFire:
        mWillAutoAttack = false;
        return true;
    default:
        // Two words have been read by now; without the rewind Character would take the third for
        // the opcode.
        payload.SetReadPos(0);
        return Character::HandleCommand(command);
    }
}

// ---------------------------------------------------------------------------
// Per step

void Mafioso::Think()
{
    if (GetHitPoints() <= 0)
        return;
    if (State != ECharacterState::HEALING && NextState != ECharacterState::HEALING)
    {
        // A unit that was pulled out of healing forgets the clock, or HandleCommand would refuse
        // it the next medic kit.
        mLastHealingTime = -1;
        return;
    }
    const int now = gGameTime.GetTime();
    if (mLastHealingTime == -1 || now - mLastHealingTime <= kHealingTick)
        return;
    mLastHealingTime = now;
    // Each further tick costs another kit. With a damage of 70 the order takes the first kit, the
    // ticks leave 40 and 10 and take one each, and the third tick reaches 0 and takes none: three
    // kits in all.
    mDamage = std::max(0, mDamage - kHealingPerTick);
    if (mDamage > 0 && mpFamily != nullptr && mpFamily->mAmmoPools.Take(kMedicKitPool, 1))
        return;
    // A unit that has lost its family during the healing goes on without paying.
    if (mDamage > 0 && mpFamily == nullptr)
        return;
    // Reached when the unit is whole or the pool is empty; in the second case the remaining damage
    // stays.
    NextState = ECharacterState::IDLING;
    mLastHealingTime = -1;
}

void Mafioso::PostUpdate()
{
    if (mbWorkRunAway && State == ECharacterState::IDLING)
    {
        // The unit may leave play in this call, so the sight and the idle clock are not touched
        // after it.
        if (g_pWorld != nullptr)
            g_pWorld->DeActivateCharacter(mID, true);
        return;
    }
    if (GetHitPoints() > 0 && gMap != nullptr)
    {
        const VX::Vec2i tile = gMap->GetTilePos(mPos);
        if (gMap->IsLegal(tile))
        {
            bool altList = mFortified;
            Building* building = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
            // A map kept from the game before still names that game's
            // buildings: only a building of this game has a door to stand at.
            if (!altList && building != nullptr &&
                std::find(gBuildings.begin(), gBuildings.end(), building) != gBuildings.end())
                altList = building->IsPointOutside(mPos);
            UpdateFamilySight(tile, GetDirectionIndex(), false, altList);
        }
    }
    if (ControllingCharacter != nullptr)
    {
        // Only the first idle step stores the time, so the clock measures one unbroken stretch;
        // any other state starts it over.
        if (State != ECharacterState::IDLING)
            mControlledIdleSince = -1;
        else if (mControlledIdleSince == -1)
            mControlledIdleSince = gGameTime.GetTime();
    }
}

// Adds one viewer to each map element under the building. The building and the slot are remembered
// because UnmarkControllerBuilding has to remove exactly these viewers, even if the controller has
// changed its family by then.
void Mafioso::MarkControllerBuilding(Building* building, int slot)
{
    VX::Vec2i size = FootprintOf(building);
    for (int row = 0; row < size.y; ++row)
        for (int column = 0; column < size.x; ++column)
        {
            VX::Vec2i tile;
            building->LocalTileToWorldTile(tile, VX::Vec2i(column, row));
            MapElement* element = gMap != nullptr ? gMap->GetElementTilePos(tile) : nullptr;
            if (element != nullptr)
                element->AddViewer(slot);
        }
    mControllerMarkedBuilding = building;
    mControllerMarkedSlot = slot;
}

void Mafioso::UnmarkControllerBuilding()
{
    Building* building = mControllerMarkedBuilding;
    // Cleared before the work, so a second call finds nothing to do and cannot remove viewers
    // twice.
    mControllerMarkedBuilding = nullptr;
    if (building == nullptr || mControllerMarkedSlot < 0)
        return;
    VX::Vec2i size = FootprintOf(building);
    for (int row = 0; row < size.y; ++row)
        for (int column = 0; column < size.x; ++column)
        {
            VX::Vec2i tile;
            building->LocalTileToWorldTile(tile, VX::Vec2i(column, row));
            MapElement* element = gMap != nullptr ? gMap->GetElementTilePos(tile) : nullptr;
            if (element != nullptr)
                element->RemoveViewer(mControllerMarkedSlot);
        }
    mControllerMarkedSlot = -1;
}

void Mafioso::UpdateFamilySight(VX::Vec2i tile, int sector, bool force, bool altList)
{
    // Without a family nothing is updated, so a caller that wants the sight withdrawn has to call
    // while the unit still has one.
    if (mpFamily == nullptr)
        return;
    const bool legal = IsLegalTile(tile);
    if (ControllingCharacter != nullptr && legal)
    {
        const int slot = ControllingCharacter->GetFamilyIndex();
        // The building stays marked once while the unit holds it: marking
        // it again every step would leave viewers nobody ever removes.
        Building* building = nullptr;
        MapElement* element = gMap->GetElementTilePos(tile);
        // The controller's family sees the whole building only while the unit is fortified in it.
        if (element != nullptr && element->mBuilding != nullptr && mFortified && slot >= 0)
            building = element->mBuilding;
        // For a unit that holds no building this is true each step, as the marked slot is -1 and
        // the controller's is not; the unmarking then returns at once and nothing is marked.
        if (building != mControllerMarkedBuilding || slot != mControllerMarkedSlot)
        {
            UnmarkControllerBuilding();
            if (building != nullptr)
                MarkControllerBuilding(building, slot);
        }
        if (slot >= 0)
            ControllingCharacter->UpdateVisibleArea(tile.x, tile.y, sector, force, slot, altList);
    }
    else
    {
        UnmarkControllerBuilding();
    }
    // Any tile off the map is passed on as (-1, -1), whatever its numbers were.
    if (legal)
        UpdateVisibleArea(tile.x, tile.y, sector, force, mFamilyIndex, altList);
    else
        UpdateVisibleArea(-1, -1, sector, force, mFamilyIndex, altList);
}

// ---------------------------------------------------------------------------
// Fighting

bool Mafioso::TakeHit(int damage, int attacker)
{
    // The family and the boss are told before the test for running away, so a hit on a worker who
    // is leaving still counts as an attack.
    if (mpFamily != nullptr)
        mpFamily->SetUnderAttack();
    // Guards get calls with a damage of 0, and those must not raise the alarm.
    if (damage > 0)
        TellBossUnderAttack();
    if (mbWorkRunAway)
        return false;
    for (int id : mBodyguards)
    {
        Character* guard = FromID(id);
        // The call with no damage is there to make the guard react: it runs through the same
        // method and may attack the shooter. A unit in its own list would call itself without end,
        // hence the second test.
        if (guard != nullptr && guard != this)
            guard->TakeHit(0, attacker);
    }
    miAttackerID = attacker;
    Character* source = attacker >= 0 ? FromID(attacker) : nullptr;
    if (source != nullptr)
    {
        // Read before AddDamage changes mDamage. Experience is limited to the points that were
        // left: a hit of 50 on a unit with 20 left earns 20.
        const int left = GetMaxHitPoints() - mDamage;
        const int xp = damage > left ? left : damage;
        Mafioso* attackerUnit = AsMafiosoOf(source);
        Family* attackerFamily = attackerUnit != nullptr ? attackerUnit->GetFamily() : nullptr;
        // Shooting one's own family earns nothing.
        if (attackerFamily != mpFamily)
            source->AddCombatXP(static_cast<float>(xp));
        // Applies when a unit under an NPC boss is hit by one of its own family that is not under
        // him. The modes 0 and 3 stay as they are.
        if (mNPCBossControlled && mpFamily != nullptr && mpFamily->GetBossMode() != 0 &&
            mpFamily->GetBossMode() != 3 && attackerUnit != nullptr && attackerFamily == mpFamily &&
            !attackerUnit->IsNPCBossControlled())
            mpFamily->SetBossMode(3);
    }
    const bool killed = AddDamage(damage);
    if (!killed)
    {
        const bool fights = mMafiosoType == kWorker || mMafiosoType == kSoldier;
        const bool calm = mPatrolState != -1 || State == ECharacterState::WORKING ||
                          State == ECharacterState::IDLING || State == ECharacterState::INOFFICE;
        // A unit strikes back only when it has nothing else going on, so that being hit does not
        // overwrite an action or a state change already under way.
        if (fights && mActionKind == ACTION_NONE && calm && NextState == ECharacterState::NONE && source != nullptr)
        {
            if (CanShootAt(source))
            {
                AttackCharacter(attacker);
                mbWorking = false;
                ResetStateChangeTime();
            }
            else if (State == ECharacterState::IDLING)
            {
                // An idle fighter that cannot shoot at the attacker sits down instead; the
                // animation is reset so that the new pose shows at once.
                mSitting = true;
                miStateStartTime = gGameTime.GetTime() + gGameTime.GetStepLength();
                mVisual.ResetAnimation();
                UpdateAnimState(true);
            }
        }
        return false;
    }
    Mafioso* killer = AsMafiosoOf(source);
    if (killer != nullptr && killer->GetFamily() != nullptr)
    {
        // The kill goes to the family of whoever controls the killer, and to the killer's own
        // family only without such a controller. Killing an ally adds nothing in either case.
        Mafioso* controller = killer->GetControllingCharacter();
        if (controller != nullptr && controller->GetFamily() != nullptr)
        {
            if (!IsAlly(controller))
                controller->GetFamily()->AddKill();
        }
        else if (!IsAlly(killer))
        {
            killer->GetFamily()->AddKill();
        }
        // The bounty goes to the killer's own family, even when a controller's family was given
        // the kill.
        if (mContractMode != 0 && ContractFamily != nullptr)
            Family::PayBounty(ContractFamily, killer->GetFamily(), this);
    }
    // Stands outside the test for a killer, so deaths without a known attacker are reported too.
    gGameStatistics.ReportKill(mID, attacker);
    return true;
}

// Lets an idle unit come to the aid of its side. The noise counts only if its source is attacking
// a character, and the one attacked belongs to the same family or an allied one. Both the family's
// auto attack and the unit's own must be on, and units under an NPC boss do not react.
void Mafioso::HearNoise(int, float, float, int source)
{
    if (mpFamily == nullptr || source < 0 || State != ECharacterState::IDLING ||
        NextState != ECharacterState::NONE || mActionKind != ACTION_NONE || !mpFamily->mAutoAttack ||
        !mWillAutoAttack || mNPCBossControlled)
        return;
    Mafioso* noisy = AsMafiosoOf(FromID(source));
    if (noisy == nullptr || IsAlly(noisy))
        return;
    if (noisy->GetActionKind() != ACTION_CHARACTER)
        return;
    Mafioso* victim = AsMafiosoOf(FromID(noisy->GetCharacterActionID()));
    if (victim == nullptr || (victim->GetFamily() != mpFamily && !mpFamily->IsAllied(victim->GetFamilyIndex())))
        return;
    if (CanShootAt(noisy))
        AttackCharacter(source);
}

bool Mafioso::TryConvert(int strength, int converter)
{
    Character* source = FromID(converter);
    Mafioso* convertor = AsMafiosoOf(source);
    Family* converterFamily = convertor != nullptr ? convertor->GetFamily() : nullptr;
    // Between allied families the attempt counts as a success, but the unit stays where it is.
    if (mpFamily != nullptr && converterFamily != nullptr && mpFamily->IsAllied(converterFamily->mIndex))
        return true;
    if ((mMafiosoType == kSoldier && IsFamilySoldier()) || mMafiosoType == kBloodfamily)
        return false;
    const int loyalty = GetLoyalty();
    // A strength of 30 against a loyalty of 10 gives a chance of 0.75: a draw of 0.6 converts, 0.8
    // does not. The number is drawn even when the result is already certain.
    const float r = gRandomCharacters.NextFloat();
    const float chance = static_cast<float>(strength) / static_cast<float>(strength + loyalty);
    // With both at 0 the chance is 0 / 0, which is not a number and compares false with
    // everything; without the test of the sum the conversion would go through.
    if (strength + loyalty == 0 || chance < r)
        return false;
    if (mMafiosoType == kWorker)
    {
        // The worker leaves its place for good and walks off the map once idle.
        LeaveBusiness(true);
        if (source != nullptr)
            source->AddCombatXP(static_cast<float>(GetHitPoints()));
        return true;
    }
    if (source != nullptr)
        source->AddCombatXP(static_cast<float>(GetHitPoints()));
    gGameStatistics.AddSkillCount(converter);
    if (convertor != nullptr && convertor->GetMafiosoType() == kSoldier && convertor->IsFamilySoldier() &&
        converterFamily != nullptr)
    {
        // Super units and ordinary members have separate room, so a family can be full for one and
        // still take the other.
        const bool full = IsSuperUnitType(VisualType) ? !converterFamily->CanAddSuperUnit()
                                                      : !converterFamily->CanAddMember();
        if (full)
        {
            if (g_pWorld == nullptr)
                return false;
            // With no room left the unit does not change family. A prospect with the same looks
            // takes its place, position and angle, and the unit itself leaves play.
            Character* prospect = g_pWorld->ActivateCharacter(PROSPECT, nullptr, false, VisualType, mVariantID);
            // Without a free id the unit stays what it was: a conversion that
            // took nobody away did not happen.
            if (prospect == nullptr)
                return false;
            prospect->SetPos(mPos.x, mPos.y);
            prospect->TurnTo(mAngle, false);
            prospect->MoveTo(mPos.x, mPos.y, false, false, kSearchPavementAndRoad, 1.0f, false);
            g_pWorld->DeActivateCharacter(mID, false);
            return true;
        }
    }
    // True only for a family that is not null, so converterFamily can be used below without
    // another test.
    const bool changed = ChangeFamily(converterFamily);
    if (changed && convertor != nullptr && convertor->GetMafiosoType() == kSoldier && convertor->IsFamilySoldier() &&
        mMafiosoType == kSoldier)
    {
        // ChangeFamily has put the unit among the family's soldiers; the membership is a list of
        // its own and needs this second step.
        if (IsSuperUnitType(VisualType))
            converterFamily->AddSuperUnitMember(this);
        else
            converterFamily->AddMember(this);
    }
    return changed;
}

bool Mafioso::ChangeFamily(Family* family)
{
    if (family == nullptr || mpFamily == nullptr)
        return false;
    // Comes before the family changes, while the unit still stands in the business as its old
    // family's worker.
    if (WorkBusiness != nullptr)
        LeaveWorkPlace();
    if (mMafiosoType == kSoldier)
        StopFortifying();
    Character::CancelOrders(true);
    mVisual.SetVisible(false);
    // A change to the same family returns false, but the work place, the fortifying and the
    // running orders have been given up by then.
    if (family == mpFamily)
        return false;
    mpFamily->RemoveCharacter(this);
    // Kept because the unit is moved off the map for a moment and has to come back to the same
    // spot.
    const VX::Vec2f position = mPos;
    // Off the map the old family's sight goes with the unit.
    SetPos(-10.0f, -10.0f);
    // Has to run before SetFamily: mpFamily and mFamilyIndex still name the old family here, and
    // the sight is taken from that one.
    UpdateFamilySight(VX::Vec2i(-1, -1), GetDirectionIndex(), true, false);
    switch (mMafiosoType)
    {
    case kSoldier:
        family->AddSoldier(this);
        break;
    case kWorker:
        family->AddWorker(this);
        break;
    default:
        family->AddAssociate(this);
        break;
    }
    SetPos(position.x, position.y);
    SetFamily(family);
    // Being led by an NPC boss does not carry over into the new family.
    mNPCBossControlled = false;
    if (gMap != nullptr)
        UpdateFamilySight(gMap->GetTilePos(mPos), GetDirectionIndex(), true, false);
    return true;
}

void Mafioso::SetRecruitedBy(Family* family, const VX::Vec2f& rallyPoint)
{
    SpawnFamily = family;
    mSpawnRallyPoint = rallyPoint;
    mVisual.SetVisible(false);
    if (family == nullptr)
        return;
    const int tier = family->GetRespectTier();
    // The level and the experience are set together: tier 2 gives level 1 with the points that
    // level 0 needs to rise, tier 3 gives level 2 with those of level 1. Other tiers leave the
    // recruit as it was made.
    if (tier == 2)
    {
        mLevel = 1;
        miCombatXP = static_cast<float>(GetLevelUpXP(0));
    }
    else if (tier == 3)
    {
        mLevel = 2;
        miCombatXP = static_cast<float>(GetLevelUpXP(1));
    }
}

// ---------------------------------------------------------------------------
// Bodyguards

bool Mafioso::AddBodyguard(Character* bodyguard)
{
    if (bodyguard == nullptr || static_cast<int>(mBodyguards.size()) >= kMaxBodyguards)
        return false;
    // The id is stored instead of a pointer, so a guard that is destroyed leaves only a number
    // that the lookups pass over.
    mBodyguards.push_back(bodyguard->GetID());
    Mafioso* guard = AsMafiosoOf(bodyguard);
    if (guard != nullptr)
        guard->SetProtectedCharacterID(mID);
    return true;
}

void Mafioso::RemoveBodyguard(Character* bodyguard)
{
    if (bodyguard == nullptr)
        return;
    mBodyguards.erase(std::remove(mBodyguards.begin(), mBodyguards.end(), bodyguard->GetID()), mBodyguards.end());
    Mafioso* guard = AsMafiosoOf(bodyguard);
    if (guard != nullptr)
    {
        // The link runs both ways, so the guard must be released as well, or it would still name
        // this unit as its charge.
        guard->SetProtectedCharacterID(-1);
        guard->mStatus = kStatusIdling;
    }
}

int Mafioso::GetNumFreeBodyguards() const
{
    return kMaxBodyguards - static_cast<int>(mBodyguards.size());
}

VX::Vec2f Mafioso::GetBodyguardPosition(Character* bodyguard) const
{
    if (bodyguard == nullptr)
        return mPos;
    const int n = static_cast<int>(mBodyguards.size());
    for (int k = 0; k < n; ++k)
    {
        if (mBodyguards[static_cast<size_t>(k)] != bodyguard->GetID())
            continue;
        // Spreads the guards evenly on a circle by their place in the list. With four guards the
        // one at index 1 gets a quarter turn and stands at (x, y + 1.4). When a guard is added or
        // removed, the places of the others shift.
        const float a = static_cast<float>(k) / static_cast<float>(n) * 2.0f * kPi;
        return VX::Vec2f(mPos.x + kRingRadius * VX::Cos(a), mPos.y + kRingRadius * VX::Sin(a));
    }
    // A character that is not among the guards is given the unit's own position.
    return mPos;
}

float Mafioso::GetEvasionFactor()
{
    float factor = 1.0f;
    for (int id : mBodyguards)
    {
        const Character* guard = FromID(id);
        if (guard == nullptr)
            continue;
        float d = guard->GetPos().Dist(mPos);
        // The distance is held between 1 and 6, so a guard never lowers the factor: at 1 or nearer
        // it adds 0.125, at 4 it adds 0.05, and from 6 on nothing.
        d = std::min(6.0f, std::max(1.0f, d));
        factor += 0.025f * (6.0f - d);
    }
    return factor;
}

// ---------------------------------------------------------------------------
// Names, death, debugging

const char* Mafioso::GetDefaultName()
{
    // Each call moves the shared generator on by one number, so asking for a name needlessly
    // changes later draws.
    return kDefaultNames[gRandomCharacters.NextInt() % 10u];
}

void Mafioso::TellBossUnderAttack()
{
    // The player learns his boss is being shot while there is time to act:
    // a line, the alarm and a mark on the minimap where he stands.
    if (gGameTime.GetStep() <= kFirstNoticeStep || mpFamily == nullptr || !mpFamily->IsLocalFamily() ||
        mNPCBossControlled || mpFamily->GetCapo() != this || GetHitPoints() <= 0)
        return;
    const int now = gGameTime.GetTime();
    std::map<int, int>& notices = BossAttackNotices();
    auto last = notices.find(mID);
    // A later game starts its clock again.
    if (last != notices.end() && now >= last->second && now < last->second + kBossAttackNoticeInterval)
        return;
    // Stored only when a notice goes out, so further hits do not lengthen the silence. After a
    // notice at 5000 a hit at 14999 is still silent, and one at 15000 is reported.
    notices[mID] = now;
    const std::string text =
        LocaleTable::Format(LocaleTable::Get().GetText("%s is under attack!", kLocaleMessages), mName.c_str());
    UnitNotices::AddMessage(text);
    UnitNotices::PlaySample(kBossAttackSample);
    UnitNotices::AddMinimapMarker(mPos);
}

void Mafioso::OnDeath()
{
    UpdateFamilySight(VX::Vec2i(-1, -1), GetDirectionIndex(), false, false);
    // For a BusinessWorker this frees its place in the business; the base version does nothing, so
    // the call needs no test.
    LeaveWorkPlace();
    if (mMafiosoType == kSoldier)
        StopFortifying();
    // Only losses of the local player's family are announced, not within the first ten steps, and
    // not the boss's own death.
    if (gGameTime.GetStep() <= kFirstNoticeStep || mpFamily == nullptr || !mpFamily->IsLocalFamily() ||
        mNPCBossControlled || mpFamily->GetCapo() == this)
        return;
    LocaleTable& locale = LocaleTable::Get();
    // Type is used as an index into the properties, so it is checked against both ends first.
    const std::string& uiName =
        Type >= 0 && Type < CHARACTER_TYPE_COUNT ? gCharacterProperties[Type].mUIName : std::string();
    const std::string name = locale.GetText(uiName, kLocaleUINames);
    UnitNotices::AddMessage(LocaleTable::Format(locale.GetText("You've lost a %s!", kLocaleMessages), name.c_str()));
}

void Mafioso::GetDebugProperties(DebugPropertyList& list)
{
    Character::GetDebugProperties(list);
    auto yesNo = [](bool value) { return std::string(value ? "yes" : "no"); };
    auto point = [](const VX::Vec2f& p) { return std::to_string(p.x) + ", " + std::to_string(p.y); };
    auto capoName = [](const Family* family) {
        return family != nullptr && family->GetCapo() != nullptr ? std::string(family->GetCapo()->GetName())
                                                                 : std::string("None");
    };
    static const char* const kPlaceNames[] = {"None", "Goon", "Work", "Sniper"};
    static const char* const kTypeNames[] = {"Bloodfamily", "Soldier", "Worker", "Storemanager"};
    list.emplace_back("{", "Mafioso");
    list.emplace_back("FamilyIndex", std::to_string(mFamilyIndex));
    list.emplace_back("NPCBossControlled", yesNo(mNPCBossControlled));
    list.emplace_back("WorkBusiness", std::to_string(WorkBusiness != nullptr && WorkBusiness->GetBuilding() != nullptr
                                                         ? WorkBusiness->GetBuilding()->GetId()
                                                         : -1));
    // The clamp keeps the index inside the four names: -1 shows "None", 7 shows "Sniper".
    list.emplace_back("WorkPlaceType", kPlaceNames[std::min(3, std::max(0, WorkPlaceType))]);
    list.emplace_back("WorkDir", std::to_string(mWorkDir));
    list.emplace_back("bWorking", yesNo(mbWorking));
    list.emplace_back("bRunWhileExecutingCommand", yesNo(mbRunWhileExecutingCommand));
    // Any type outside 0 to 2 is shown under the last name, so the index stays within the array.
    list.emplace_back("MafiosoType", kTypeNames[mMafiosoType >= 0 && mMafiosoType <= 2 ? mMafiosoType : 3]);
    list.emplace_back("Family", capoName(mpFamily));
    list.emplace_back("ControllingCharacter",
                      std::to_string(ControllingCharacter != nullptr ? ControllingCharacter->GetID() : -1));
    list.emplace_back("SpawnFamily", capoName(SpawnFamily));
    list.emplace_back("SpawnRallyPoint", point(mSpawnRallyPoint));
    list.emplace_back("InformerID", std::to_string(mInformerID));
    list.emplace_back("AttackTargetLastSeenPos", point(mAttackTargetLastSeenPos));
    list.emplace_back("NextEnemyWatchStep", std::to_string(mNextEnemyWatchStep));
    list.emplace_back("LastHealingTime", std::to_string(mLastHealingTime));
    list.emplace_back("LastRevenueTime", std::to_string(mLastRevenueTime));
    list.emplace_back("bWorkRunAway", yesNo(mbWorkRunAway));
    list.emplace_back("}", "Mafioso");
}
