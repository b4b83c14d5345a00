// The family unit's savegame record. Reader and writer run from one
// description of its fields (game/saveload/SavedRecords.cpp): the record has
// neither length nor check value, and its conditional rows follow from the
// unit's kind and type, which the reader re-creates from the type stored
// before the record.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/NetworkTrace.h"
#include "engine/core/ReadLimits.h"
#include "engine/core/System.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/LocalSeat.h"
#include "game/sim/Archive.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/GameTime.h"
#include "game/core/GameStatistics.h"
#include "game/core/SaveGameStore.h"
#include "game/core/Player.h"
#include "game/sim/World.h"
#include "game/saveload/SavedRecords.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"
#include "game/units/family/FamilyHenchman.h"
#include "game/units/family/Spouse.h"
#include "game/units/soldiers/Infiltrator.h"

namespace
{
const int kOrderVehicle = 3;
const int kOrderFortify = 7;
const int kOrderCrouch = 24;
const int kOrderSecondaryAttack = 29;
const int kOrderMeetSpouse = 1;
// How far the loader looks for the car a driver sat in (squared).
const float kVehicleSearchRange = 10000.0f;
// The experience is fed in portions so that a soldier rises one level each.
const float kExperiencePortion = 1000.0f;
// No capo's experience cap comes near it; a larger value is no saved game's.
const float kMaxExperience = 4e9f;
// No type's hit points come near it; beyond it the wound percentages of the
// hit points overflow.
const int kMaxDamage = 1000000;
// A wife's boost is a beauty's quality, 0 to 1; far beyond it her children's
// experience would overflow.
const float kMaxXPBoost = 1000.0f;
// The game keeps facings within a turn or two; far beyond that a record is damaged.
const float kMaxFacing = ReadLimits::kAngle;
const float kTileLength = 5.0f;
// Beside the safehouse door, where the hidden wife and the capo come back.
const float kDoorOffset = 0.1f;

const char* const kFlagLabels[] = {
    "IsCapo ",      "IsConsigliere ", "IsCaposotto ",   "IsSitting ",       "IsFortified ", "IsUsingSecondaryAttack ",
    "IsInOffice ",  "IsVehicle ",     "WillAutoAttack ", "IsFavorProspect ", "IsCapoChild ",
};
const int kNumFlagLabels = static_cast<int>(sizeof(kFlagLabels) / sizeof(kFlagLabels[0]));

// What one record holds, read whole before anything is applied, so that a
// refused record leaves the unit and its family as they were.
using SavedUnit = SavedRecords::Unit;

bool IsFamilyIndex(int index)
{
    return index >= -1 && index < Family::kNumFamilies;
}

bool IsFiniteWithin(float value, float limit)
{
    return ReadLimits::Within(value, limit);
}

Family* FamilyAt(int index)
{
    return index >= 0 && index < Family::kNumFamilies ? &gFamilies[index] : nullptr;
}

// The order sender of the player who plays the family; null when no player does.
CharacterMessageSender* OrderSenderOf(int familyIndex)
{
    if (g_pWorld == nullptr)
        return nullptr;
    for (Player* player : g_pWorld->GetPlayers())
    {
        if (player != nullptr && player->GetFamilyIndex() == familyIndex)
            return &player->GetCharacterSender();
    }
    return nullptr;
}

Vehicle* VehicleWithId(int id)
{
    return id >= 0 && id < static_cast<int>(gVehicles.size()) ? gVehicles[static_cast<size_t>(id)] : nullptr;
}

int LieutenantSlotOf(const Family& family, const Character* unit)
{
    for (int slot = 0; slot < Family::kNumCapoSottos; ++slot)
    {
        if (family.GetCapoSotto(slot) == unit)
            return slot;
    }
    return -1;
}

bool IsOnMap(const VX::Vec2f& position)
{
    if (gMap == nullptr)
        return true;
    // A position left of or above the map is outside, although its tile
    // truncates to 0.
    if (position.x < 0.0f || position.y < 0.0f)
        return false;
    const int x = static_cast<int>(position.x / kTileLength);
    const int y = static_cast<int>(position.y / kTileLength);
    return x < gMap->GetWidth() && y < gMap->GetHeight();
}

// The nearest car of the cell that a unit can board, within the loader's range.
DrivableVehicle* NearestDrivable(const MapElement& element, const VX::Vec2f& position)
{
    DrivableVehicle* nearest = nullptr;
    float best = kVehicleSearchRange;
    for (Vehicle* vehicle : element.mVehicles)
    {
        DrivableVehicle* drivable = dynamic_cast<DrivableVehicle*>(vehicle);
        if (drivable == nullptr || vehicle->IsRemoved())
            continue;
        const VX::Vec2f d = vehicle->GetPosition() - position;
        const float distance = d.x * d.x + d.y * d.y;
        if (distance <= best)
        {
            best = distance;
            nearest = drivable;
        }
    }
    return nearest;
}

// The wife's own values: married or only engaged, the experience boost she
// passes on to her children, and whether she is hidden with the capo.
void SpouseValuesOf(const Mafioso& unit, bool& married, float& xpBoost, bool& hidden)
{
    const Spouse* spouse = dynamic_cast<const Spouse*>(&unit);
    married = spouse != nullptr && spouse->IsMarried();
    xpBoost = spouse != nullptr ? spouse->GetXPBoost() : 0.0f;
    hidden = spouse != nullptr && spouse->IsHidden();
}

// She comes back out of hiding: the capo's replayed order brings the two
// together again.
void RestoreSpouseValues(Mafioso& unit, bool married, float xpBoost)
{
    Spouse* spouse = dynamic_cast<Spouse*>(&unit);
    if (spouse == nullptr)
        return;
    spouse->SetMarried(married);
    spouse->SetXPBoost(xpBoost);
}
} // namespace

const char* Mafioso::GetSaveFlagsText(uint32_t flags)
{
    // Every label once plus the end: fits with room to spare.
    static char sText[256];
    sText[0] = '\0';
    size_t length = 0;
    for (int bit = 0; bit < kNumFlagLabels; ++bit)
    {
        if ((flags & (1u << bit)) == 0)
            continue;
        const size_t label = std::strlen(kFlagLabels[bit]);
        std::memcpy(sText + length, kFlagLabels[bit], label + 1);
        length += label;
    }
    return sText;
}

void Mafioso::SaveUnit(Archive& archive, uint32_t version)
{
    Soldier* soldier = dynamic_cast<Soldier*>(this);
    Family* family = mpFamily;
    const int familyIndex = family != nullptr ? mFamilyIndex : -1;
    Vehicle* vehicle = soldier != nullptr && soldier->IsDriving() ? VehicleWithId(soldier->GetVehicleID()) : nullptr;

    // 1-2: the family and the role, with the passing activities as flags.
    uint32_t flags = 0;
    if (family != nullptr)
    {
        const int slot = LieutenantSlotOf(*family, this);
        if (family->GetCapo() == this)
            flags |= kSaveIsCapo;
        else if (family->GetConsigliere() == this)
            flags |= kSaveIsConsigliere;
        else if (slot >= 0)
            flags |= kSaveIsCaposotto | (static_cast<uint32_t>(slot) << kSaveSlotShift);
    }
    if (mSitting)
        flags |= kSaveIsSitting;
    if (mFortified)
        flags |= kSaveIsFortified;
    if (soldier != nullptr && soldier->IsSecondaryAttack())
        flags |= kSaveIsUsingSecondaryAttack;
    if (State == ECharacterState::INOFFICE)
        flags |= kSaveIsInOffice;
    if (vehicle != nullptr)
        flags |= kSaveIsVehicle;
    if (mWillAutoAttack)
        flags |= kSaveWillAutoAttack;
    if (family != nullptr && family->mFavorProspectId == mID)
        flags |= kSaveIsFavorProspect;
    if (family != nullptr && std::find(family->mChildren.begin(), family->mChildren.end(), this) != family->mChildren.end())
        flags |= kSaveIsCapoChild;

    // 3-7: where it stands, facing, control, damage, experience. A unit off
    // the map comes back at home; a driver where his car is.
    VX::Vec2f position = mPos;
    if (vehicle != nullptr)
        position = vehicle->GetPosition();
    else if (family != nullptr && !IsOnMap(position))
        position = family->GetHomePosition();
    SavedUnit saved;
    saved.mIsSoldierKind = mMafiosoType == kSoldier;
    saved.mIsInfiltrator = Type == INFILTRATOR;
    saved.mIsSpouse = Type == SPOUSE;
    saved.mFamily = familyIndex;
    saved.mFlags = flags;
    saved.mX = position.x;
    saved.mY = position.y;
    saved.mAngle = mAngle;
    saved.mNPCBossControlled = mNPCBossControlled;
    saved.mDamage = mDamage;
    saved.mExperience = miCombatXP;

    // 8-10: statistics, the highscore and the weapon.
    const std::pair<int, int> score = gGameStatistics.GetCharacterScore(this);
    saved.mScoreKind = score.first;
    saved.mScoreCount = score.second;
    saved.mHighscoreHolder = gGameStatistics.IsHighscoreHolder(mID, Type) ? 1 : 0;
    saved.mWeapon = mCurrentWeaponIndex;

    // 11-13: the rows of the kind and the type.
    saved.mAvailableToUnitManager = mAvailableToUnitManager;
    if (Type == INFILTRATOR)
    {
        const int bodyId = soldier != nullptr ? soldier->GetDisguiseID() : -1;
        Character* body =
            bodyId >= 0 && bodyId < static_cast<int>(gCharacterTable.size()) ? gCharacterTable[size_t(bodyId)] : nullptr;
        const Mafioso* bodyUnit = body != nullptr && body->GetCharacterClass() == CLASS_MAFIOSO
                                      ? static_cast<const Mafioso*>(body)
                                      : nullptr;
        if (bodyUnit != nullptr)
        {
            saved.mDisguiseType = static_cast<int>(bodyUnit->GetType());
            saved.mDisguiseFamily = bodyUnit->GetFamilyIndex();
            saved.mDisguiseX = bodyUnit->GetPos().x;
            saved.mDisguiseY = bodyUnit->GetPos().y;
        }
    }
    if (Type == SPOUSE)
        SpouseValuesOf(*this, saved.mMarried, saved.mXPBoost, saved.mHidden);

    // 14: the local player's control groups of characters.
    int groups = 0;
    if (LocalSeat::IsTaken())
    {
        std::vector<int> held;
        LocalSeat::GetControlGroups(mID, ControlGroup::CHARACTERS, held);
        for (int group : held)
        {
            if (group >= 0 && group < ControlGroup::kCount)
                groups |= 1 << group;
        }
    }
    saved.mControlGroups = groups;
    // 15: a henchman's motivation, its start from now: a loaded game's clock
    // starts again.
    if (const FamilyHenchman* henchman = dynamic_cast<const FamilyHenchman*>(this))
    {
        saved.mIsHenchman = true;
        saved.mMotivating = henchman->IsMotivating();
        saved.mSinceMotivation = static_cast<int32_t>(std::clamp<int64_t>(
            int64_t(gGameTime.GetTime()) - henchman->GetLastMotivationTime(), 0, -FamilyHenchman::kNeverMotivated));
    }
    SavedRecords::UnitLayout().Write(archive, saved, version);

    NetworkTrace("%d: Saving %s, hitpoints=%d, npcbosscontrolled=%s, pos=(%f,%f), flags=%s, teams=%X", familyIndex,
                 GetProperties()->mUIName.c_str(), GetHitPoints(), mNPCBossControlled ? "yes" : "no",
                 static_cast<double>(position.x), static_cast<double>(position.y), GetSaveFlagsText(flags),
                 static_cast<unsigned>(groups));
}

bool Mafioso::LoadUnit(Archive& archive, int experienceMode, float experienceValue, uint32_t version)
{
    // The whole record first, in stream order; the kind and the type tell
    // which of their rows it holds.
    SavedUnit saved;
    saved.mIsSoldierKind = mMafiosoType == kSoldier;
    saved.mIsInfiltrator = Type == INFILTRATOR;
    saved.mIsSpouse = Type == SPOUSE;
    FamilyHenchman* henchman = dynamic_cast<FamilyHenchman*>(this);
    saved.mIsHenchman = henchman != nullptr;
    const bool isShort = !SavedRecords::UnitLayout().Read(archive, saved, version).IsWhole();

    // Then what would index past the families, the lieutenant posts or the
    // type records, or feed the levels with no number.
    const int slot = static_cast<int>(saved.mFlags >> kSaveSlotShift);
    float experience = saved.mExperience;
    if (experienceMode == 1)
        experience += experienceValue;
    else if (experienceMode == 2)
        experience = experienceValue;
    // Each refusal in the game's one wording, "<file>: <field> <value> is out
    // of range", the file being the savegame that the store reads.
    const float experienceRead = !IsFiniteWithin(saved.mExperience, kMaxExperience) ? saved.mExperience : experience;
    std::string refusal;
    if (isShort)
    {
        const std::string& file = ReadLimits::GetSource();
        refusal = (file.empty() ? std::string() : file + ": ") + "the data ends inside the record";
    }
    else if (!IsFamilyIndex(saved.mFamily))
        refusal = ReadLimits::Refusal("family", saved.mFamily);
    else if (slot >= Family::kNumCapoSottos)
        refusal = ReadLimits::Refusal("lieutenant slot", slot);
    // A place the game cannot hold: off the map being read, or no number.
    else if (!SaveGameStore::IsPlaceHeld(saved.mX, saved.mY, true))
        refusal = ReadLimits::OnGround(saved.mX, 0.0) ? ReadLimits::Refusal("position z", saved.mY)
                                                     : ReadLimits::Refusal("position x", saved.mX);
    else if (!IsFiniteWithin(saved.mAngle, kMaxFacing))
        refusal = ReadLimits::Refusal("facing", saved.mAngle);
    else if (saved.mDamage < -kMaxDamage || saved.mDamage > kMaxDamage)
        refusal = ReadLimits::Refusal("damage", saved.mDamage);
    else if (!IsFiniteWithin(saved.mExperience, kMaxExperience) || !IsFiniteWithin(experience, kMaxExperience))
        refusal = ReadLimits::Refusal("experience", experienceRead);
    else if (saved.mDisguiseType != -1 && (saved.mDisguiseType < 0 || saved.mDisguiseType >= CHARACTER_TYPE_COUNT))
        refusal = ReadLimits::Refusal("disguise type", saved.mDisguiseType);
    else if (saved.mDisguiseType != -1 && !IsFamilyIndex(saved.mDisguiseFamily))
        refusal = ReadLimits::Refusal("disguise family", saved.mDisguiseFamily);
    else if (saved.mDisguiseType != -1 && !std::isfinite(saved.mDisguiseX))
        refusal = ReadLimits::Refusal("disguise x", saved.mDisguiseX);
    else if (saved.mDisguiseType != -1 && !std::isfinite(saved.mDisguiseY))
        refusal = ReadLimits::Refusal("disguise z", saved.mDisguiseY);
    else if (!IsFiniteWithin(saved.mXPBoost, kMaxXPBoost))
        refusal = ReadLimits::Refusal("spouse's experience boost", saved.mXPBoost);
    if (!refusal.empty())
    {
        VX::System::CPrint("Mafioso::LoadUnit(): %s (type %d); the unit is not loaded", refusal.c_str(),
                           static_cast<int>(Type));
        return false;
    }

    // Place, facing, control and damage at once.
    SetPos(saved.mX, saved.mY);
    TurnTo(saved.mAngle, false);
    mNPCBossControlled = saved.mNPCBossControlled;
    mDamage = saved.mDamage;

    // The role, and the activities replayed as the player's orders would
    // rebuild them, executed at once.
    Family* family = FamilyAt(saved.mFamily);
    CharacterMessageSender* sender = family != nullptr ? OrderSenderOf(saved.mFamily) : nullptr;
    if (family != nullptr)
    {
        const uint32_t flags = saved.mFlags;
        const bool holdsRole = (flags & (kSaveIsCapo | kSaveIsConsigliere | kSaveIsCaposotto)) != 0;
        // A role holder takes his post instead of a place among the plain
        // soldiers, as a promotion leaves it.
        if (mMafiosoType == kSoldier && !holdsRole)
            family->AddSoldier(this);
        else if (mMafiosoType == kBloodfamily)
            family->AddAssociate(this);
        if (flags & kSaveIsCapo)
            family->SetCapo(this);
        else if (flags & kSaveIsConsigliere)
            family->SetConsigliere(this);
        else if (flags & kSaveIsCaposotto)
            family->SetCapoSotto(slot, this);
        if ((flags & kSaveIsCapoChild) &&
            std::find(family->mChildren.begin(), family->mChildren.end(), this) == family->mChildren.end())
            family->mChildren.push_back(this);
        if (sender != nullptr)
        {
            if (flags & kSaveIsSitting)
                sender->ExecuteOrder(mID, kOrderCrouch, -1, 0);
            Building* building = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
            if ((flags & kSaveIsFortified) && building != nullptr)
                sender->ExecuteOrderEx(mID, kOrderFortify, building->GetId(), 1, 0);
            if (flags & kSaveIsUsingSecondaryAttack)
                sender->ExecuteOrder(mID, kOrderSecondaryAttack, -1, 0);
            // The order may have moved the unit off its cell's building.
            building = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
            if ((flags & kSaveIsInOffice) && building != nullptr)
                sender->ExecuteOrderEx(mID, kOrderFortify, building->GetId(), 1, 0);
            DrivableVehicle* car = (flags & kSaveIsVehicle) && mCurrentElement != nullptr
                                       ? NearestDrivable(*mCurrentElement, mPos)
                                       : nullptr;
            if (car != nullptr)
            {
                NetworkTrace("mID=%d, sendinging vehicle click to %d", mID, car->GetID());
                sender->ExecuteOrder(mID, kOrderVehicle, car->GetID(), 1);
            }
        }
        if (flags & kSaveIsFavorProspect)
            family->mFavorProspectId = mID;
        mWillAutoAttack = (flags & kSaveWillAutoAttack) != 0;
    }

    // The experience in portions, one level each.
    while (experience > kExperiencePortion)
    {
        AddCombatXP(kExperiencePortion);
        experience -= kExperiencePortion;
    }
    AddCombatXP(experience);

    // Statistics, highscore, weapon and the kind's and type's rows.
    if (saved.mScoreCount >= 0)
        gGameStatistics.SetCharacterScore(mID, saved.mScoreKind, saved.mScoreCount);
    // A byte above 0 (taken as signed), as every saved flag.
    if (static_cast<signed char>(saved.mHighscoreHolder) > 0)
        gGameStatistics.SetHighscoreHolder(this, Type);
    SetCurrentWeapon(saved.mWeapon);
    if (mMafiosoType == kSoldier)
        mAvailableToUnitManager = saved.mAvailableToUnitManager;
    if (saved.mDisguiseType != -1)
    {
        Infiltrator* infiltrator = dynamic_cast<Infiltrator*>(this);
        if (infiltrator != nullptr)
        {
            SetPos(saved.mDisguiseX, saved.mDisguiseY);
            infiltrator->SetImpersonation(saved.mDisguiseType, saved.mDisguiseFamily);
        }
    }
    if (LocalSeat::IsTaken())
    {
        for (int group = 0; group < ControlGroup::kCount; ++group)
        {
            if (saved.mControlGroups & (1 << group))
                LocalSeat::AddToControlGroup(mID, ControlGroup::CHARACTERS, group);
        }
    }

    // The spouse: back with her family, and, when she was with the capo,
    // both beside the safehouse door to meet again.
    if (Type == SPOUSE)
    {
        RestoreSpouseValues(*this, saved.mMarried, saved.mXPBoost);
        if (family != nullptr)
            family->SetSpouse(this);
        Character* capo = family != nullptr ? family->GetCapo() : nullptr;
        if (saved.mHidden && capo != nullptr)
        {
            Building* safehouse = family->GetSafehouse();
            if (safehouse != nullptr)
            {
                VX::Vec2f door;
                safehouse->GetDoorPosition(door);
                SetPos(door.x + kDoorOffset, door.y + kDoorOffset);
                capo->SetPos(door.x + kDoorOffset, door.y + kDoorOffset);
            }
            if (sender != nullptr)
                sender->SendOrder(capo->GetID(), kOrderMeetSpouse, mID, 1);
        }
    }

    // A henchman's motivation runs on as it ran; a file from before it was
    // kept leaves him as new. The span read is bounded by the one of a
    // henchman never motivated.
    if (henchman != nullptr && version >= SaveVersion::kBusinessTimers)
    {
        const int since = std::clamp(saved.mSinceMotivation, 0, -FamilyHenchman::kNeverMotivated);
        henchman->SetMotivation(saved.mMotivating, gGameTime.GetTime() - since);
    }

    // The trace that lets two machines' loads be compared.
    NetworkTrace("%d: Loading %s, hitpoints=%d, npcbosscontrolled=%s, pos=(%f,%f), flags=%s, %d", saved.mFamily,
                 GetProperties()->mUIName.c_str(), GetHitPoints(), mNPCBossControlled ? "yes" : "no",
                 static_cast<double>(saved.mX), static_cast<double>(saved.mY), GetSaveFlagsText(saved.mFlags),
                 saved.mControlGroups);
    return true;
}
