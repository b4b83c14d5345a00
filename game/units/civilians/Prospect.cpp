/*
 * Runs a civilian whom a family can win over as a unit of the type he looks like. Think gives up a
 * slot he no longer waits in, lets a running favour use the turn, and otherwise finds a slot, may
 * start a favour, and goes on to the civilian's day. A favour is tied to one family by
 * mFavorFamily here and mFavorProspectId there, and one that fails must clear both. He joins
 * through JoinFamily or, when the favour is done, through PostUpdate; either way he is deactivated
 * and a new character takes his place.
 */
#include "game/units/civilians/Prospect.h"

#include <sstream>

#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "game/core/SinglePlayerProfile.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathFinder.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"
#include "game/core/UnitNotices.h"

namespace
{
// The constructor picks from this with a remainder by 9, so the size and that number must change
// together.
const ECharacterType kRandomLooks[9] = {BOMBER, BOUNCER, GUNMAN, HENCHMAN, PRIEST,
                                        STOREMANAGER, STREETGIRL, THIEF, COLLECTER};
const int kSpeechWaitingInSlot = 37;
const int kSpeechAskingFavor = 40;
const int kAskingTime = 30000;
const int kWaitingTime = 160000;
const float kFavorTargetReach = 1000.0f;
const int kLocaleMessages = 3;
const int kLocaleUINames = 5;
// Length of the arrays indexed by character type. Types outside 0 to 64 coming from a profile or a
// recruit list are skipped.
const int kTypeCount = 65;
// The contract mode set on a favour's targets. ReleaseTargets undoes only this mode, so a target
// that has come under another one keeps it.
const int kContractFavor = 2;

std::string Text(int value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

Family* FamilyAt(int index)
{
    return index >= 0 && index < Family::kNumFamilies ? &gFamilies[index] : nullptr;
}

Family* FamilyOf(const Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    return static_cast<const Mafioso*>(character)->GetFamily();
}

bool IsAlive(const Character* character)
{
    return character != nullptr && character->GetHitPoints() > 0;
}

bool AsksFavors(ECharacterType look)
{
    return look == GUNMAN || look == HENCHMAN || look == BOUNCER;
}

// The types a prospect may wear here: all of them, but in a single-player
// game only the super units the profile has unlocked.
void AllowedTypes(bool allowed[kTypeCount])
{
    const bool singlePlayer = g_pWorld != nullptr && g_pWorld->IsSinglePlayerHost();
    // With no profile in a single-player game nothing is allowed here, and ChooseVisualType is
    // left with the five looks it always permits.
    for (int i = 0; i < kTypeCount; ++i)
        allowed[i] = !singlePlayer;
    if (!singlePlayer)
        return;
    if (gProfile != nullptr && gProfile->GetSinglePlayerProfile() != nullptr)
    {
        for (ECharacterType type : gProfile->GetSinglePlayerProfile()->GetUnlockedSuperUnits())
        {
            if (type >= 0 && type < kTypeCount)
                allowed[type] = true;
        }
    }
}
} // namespace

Prospect::Prospect(ECharacterType visualType)
    : Civilian(CIVILIAN_MALE), mIsBeingAdRecruited(false), FavorCycle(FS_INACTIVE), mFavorFamily(-1),
      mFavorTimeOut(-1), mFavorKillCount(1), mFavorTargetsChosen(false), mRecruitBuildingID(-1)
{
    ECharacterType look = visualType;
    if (static_cast<int>(look) == -1)
    {
        VX::System::CPrint("random prospect chosen");
        look = kRandomLooks[gRandomCivilians.NextInt() % 9u];
    }
    Type = PROSPECT;
    VisualType = look;
    InitType();
}

Prospect::~Prospect()
{
    Family* family = FavorFamily();
    // The family's mark is removed only if it still names him; after a favour done it names the
    // unit that replaced him.
    if (FavorCycle != FS_INACTIVE && family != nullptr && family->mFavorProspectId == mID)
        family->mFavorProspectId = -1;
    ReleaseSlot();
    ReleaseTargets();
}

// ---------------------------------------------------------------------------
// The record

// ---------------------------------------------------------------------------
// The look

ECharacterType Prospect::ChooseVisualType(const VX::Vec2f& position)
{
    // Gives each type a weight and draws one in proportion. Five looks start at 11, so without
    // buildings the total is 55 and they are about equally likely; businesses in range then add
    // the attraction of the units they can recruit.
    bool allowed[kTypeCount];
    AllowedTypes(allowed);
    int weights[kTypeCount] = {};
    int total = 0;
    for (ECharacterType always : {BOUNCER, GUNMAN, HENCHMAN, STREETGIRL, COLLECTER})
    {
        allowed[always] = true;
        weights[always] = 11;
        total += 11;
    }
    // A negative coordinate means no particular place, and the distance test is skipped. Otherwise
    // the point (5, 20) in a building's own frame must lie within 50 units.
    const bool everywhere = position.x < 0.0f || position.y < 0.0f;
    for (Building* building : gBuildings)
    {
        if (building == nullptr)
            continue;
        if (!everywhere && !(position.Dist(building->LocalToWorld(VX::Vec2f(5.0f, 20.0f))) < 50.0f))
            continue;
        Business* business = building->GetBusiness();
        const BusinessLevelProperties* front =
            business != nullptr ? BusinessProperties::Find(business->GetFrontType(), 0) : nullptr;
        if (front != nullptr && front->mCivilianBaseRevenue > 0)
        {
            ++weights[COLLECTER];
            ++total;
        }
        if (business == nullptr)
            continue;
        for (EBusinessType part : {business->GetFrontType(), business->GetBackType()})
        {
            const std::vector<RecruitEntry>* entries = BusinessProperties::GetRecruitList(part);
            if (entries == nullptr)
                continue;
            for (const RecruitEntry& entry : *entries)
            {
                const int type = static_cast<int>(entry.mType);
                if (type < 0 || type >= kTypeCount || !allowed[type])
                    continue;
                // The front counts as it is, the back only once it is built.
                if (!business->CanRecruit(entry.mType, false) &&
                    !(building->IsBackBuilt() && business->CanRecruit(entry.mType, true)))
                    continue;
                weights[type] += entry.mAttraction;
                total += entry.mAttraction;
            }
        }
    }
    // A draw of 0.5 from a total of 55 gives 27; with the five base weights alone the sums run 11,
    // 22, 33, so the third of them in type order is taken. Types of weight 0 are passed over,
    // which matters for a target of 0.
    const int target = static_cast<int>(gRandomCivilians.NextFloat() * static_cast<float>(total));
    int sum = 0;
    for (int type = 0; type < kTypeCount; ++type)
    {
        sum += weights[type];
        if (sum >= target && weights[type] != 0)
            return static_cast<ECharacterType>(type);
    }
    return GUNMAN;
}

// ---------------------------------------------------------------------------
// The think

void Prospect::Think()
{
    Building* building = StandingBuilding();
    Business* business = building != nullptr ? building->GetBusiness() : nullptr;

    // A slot is held only while he waits idle in it.
    if (mRecruitBuildingID >= 0 && (State != ECharacterState::IDLING || mContractMode != 0))
        ReleaseSlot();
    // A favour under way takes the turn.
    if (UpdateFavor())
        return;
    // A free slot for his look in the part he stands in.
    if (mContractMode == 0 && business != nullptr)
    {
        // Without a separate back he is seated in the front, whatever spot he stands on.
        const bool back = business->HasSeparateBack() && IsInBackPart(building, mPos);
        if (mRecruitBuildingID < 0 && State == ECharacterState::IDLING && business->CanSitAtTable(this, back) &&
            business->SitAtTable(this, back))
        {
            // The building and the side are kept because ReleaseSlot and JoinFamily need both
            // later, when he may stand elsewhere.
            mRecruitBuildingID = building->GetId();
            mBackBuilding = back;
            mIdleProbability = 2.0f;
        }
    }
    // Waiting in a slot he calls the family's capo.
    if (mContractMode == 0 && mRecruitBuildingID >= 0 && State == ECharacterState::IDLING && building != nullptr)
    {
        Family* family = building->GetOwner() != nullptr ? building->GetOwner() : building->GetExtortioner();
        if (family != nullptr && family->GetCapo() != nullptr)
            PlaySpeech(kSpeechWaitingInSlot, family->GetCapo()->GetID());
    }
    // Now and then he asks a favour.
    if (AsksFavors(VisualType) && mContractMode == 0 && gRandomCivilians.NextFloat() < 0.001f)
        TryAskFavor();
    // The rest of his day is a civilian's.
    Civilian::Think();
}

void Prospect::TryAskFavor()
{
    Business* safehouse = FindNearestSafehouse(mPos, false);
    Building* building = safehouse != nullptr ? safehouse->GetBuilding() : nullptr;
    Family* family = building != nullptr ? building->GetOwner() : nullptr;
    // A family hears one prospect at a time: any mFavorProspectId other than -1 turns him away.
    if (family == nullptr || family->mFavorProspectId != -1 || family->GetBossMode() != 0)
        return;
    VX::Vec2f entrance;
    int heading = 0;
    if (!safehouse->GetEntrance(entrance, heading))
        return;
    // The heading counts sixteenths of a turn, so 4 is a quarter turn and puts the target 3 units
    // from the entrance along +y.
    const float a = static_cast<float>(heading) * 3.14159265f / 8.0f;
    const VX::Vec2f target(entrance.x + 3.0f * VX::Cos(a), entrance.y + 3.0f * VX::Sin(a));
    if (!MoveTo(target.x, target.y, false, false, AMS_BUILDING, 1.0f, false))
        return;
    // The mark and the state are set only after the move is accepted, so a refusal leaves nothing
    // to undo.
    family->mFavorProspectId = mID;
    FavorCycle = FS_MOVINGTOSAFEHOUSE;
    mFavorFamily = family->mIndex;
}

bool Prospect::UpdateFavor()
{
    // True means the favour used the turn and Think stops there; false lets the rest of the day go
    // on, also in the step where the favour is cancelled.
    if (FavorCycle == FS_INACTIVE)
        return false;
    if (mContractMode != 0)
    {
        CancelFavor();
        return false;
    }
    const int now = gGameTime.GetTime();
    switch (FavorCycle)
    {
    case FS_MOVINGTOSAFEHOUSE:
        if (!mLocomotion->IsStopped())
        {
            // Idle although the locomotion has not stopped means he is no longer walking to the
            // safehouse, so the favour ends.
            if (State == ECharacterState::IDLING)
            {
                CancelFavor();
                return false;
            }
            return true;
        }
        if (mLocomotion->IsAtTarget() && InFavorBuilding())
        {
            FavorCycle = FS_ASKINGFORFAVOR;
            mFavorTimeOut = now + kAskingTime;
            mFavorTargetsChosen = false;
            // The low bit of the draw makes this 1 or 2 kills. PostUpdate turns the number into
            // the new unit's level.
            mFavorKillCount = 1 + static_cast<int>(gRandomCivilians.NextInt() & 1u);
            return true;
        }
        CancelFavor();
        return false;
    case FS_ASKINGFORFAVOR:
        // InFavorBuilding also fails once the family loses the building. Passing it proves
        // FavorFamily is not null, which the capo lookup below relies on.
        if (now > mFavorTimeOut || !InFavorBuilding())
        {
            CancelFavor();
            return false;
        }
        if (FavorFamily()->GetCapo() != nullptr)
            PlaySpeech(kSpeechAskingFavor, FavorFamily()->GetCapo()->GetID());
        return true;
    case FS_WAITINGFORFAVOR:
    {
        // The targets are chosen in the first turn after AcceptFavor. Fewer than asked for will
        // do, but none at all ends the favour, since PostUpdate would read the empty list as done.
        if (!mFavorTargetsChosen)
        {
            ChooseFavorTargets();
            if (mFavorMissingKills.empty())
            {
                CancelFavor();
                return false;
            }
            mFavorTargetsChosen = true;
        }
        if (now > mFavorTimeOut || !InFavorBuilding())
        {
            CancelFavor();
            return false;
        }
        // Markers are added again on every waiting turn, and only on the machine whose local
        // family holds the contract.
        for (int id : mFavorMissingKills)
        {
            Character* target = FromID(id);
            if (IsAlive(target) && target->GetContractFamily() != nullptr &&
                target->GetContractFamily()->IsLocalFamily())
                UnitNotices::AddMinimapMarker(target->GetPos());
        }
        return true;
    }
    default:
        return true;
    }
}

void Prospect::ChooseFavorTargets()
{
    Family* family = FavorFamily();
    // Each round scans the whole table for the nearest civilian by path estimate, strictly under
    // 1000. A character already under a contract is skipped, so no existing contract is
    // overwritten.
    for (int kill = 0; kill < mFavorKillCount; ++kill)
    {
        Character* nearest = nullptr;
        float best = kFavorTargetReach;
        // In character-id order; the first of equals wins.
        for (Character* character : gCharacterTable)
        {
            if (character == nullptr || character == this || character->GetCharacterClass() != CLASS_CIVILIAN ||
                !IsAlive(character) || character->GetContractMode() != 0)
                continue;
            bool chosen = false;
            for (int id : mFavorMissingKills)
                chosen = chosen || id == character->GetID();
            if (chosen)
                continue;
            const float distance = PathFinder::EstimateDistance(mPos, character->GetPos());
            if (distance < best)
            {
                best = distance;
                nearest = character;
            }
        }
        if (nearest == nullptr)
            break;
        mFavorMissingKills.push_back(nearest->GetID());
        nearest->SetContractMode(kContractFavor);
        nearest->SetContractCost(0);
        nearest->SetContractFamily(family);
    }
}

void Prospect::AcceptFavor()
{
    // Think has to run between this and PostUpdate, which takes an empty target list for a
    // finished favour. The limit of 30 seconds is replaced by one of 160 seconds.
    if (FavorCycle != FS_ASKINGFORFAVOR)
        return;
    FavorCycle = FS_WAITINGFORFAVOR;
    mFavorTimeOut = gGameTime.GetTime() + kWaitingTime;
}

void Prospect::CancelFavor()
{
    // The family must be looked up before mFavorFamily is reset, or its mark could not be removed.
    Family* family = FavorFamily();
    if (family != nullptr && family->mFavorProspectId == mID)
        family->mFavorProspectId = -1;
    mFavorFamily = -1;
    mFavorTimeOut = -1;
    FavorCycle = FS_INACTIVE;
    mFavorTargetsChosen = false;
    ReleaseTargets();
    mIdleProbability = 0.0f;
}

void Prospect::PostUpdate()
{
    if (FavorCycle == FS_WAITINGFORFAVOR)
    {
        // It does not matter who did the killing: a target that is dead, gone or no longer a
        // civilian counts as done.
        mFavorMissingKills.remove_if([](int id) {
            const Character* target = FromID(id);
            return target == nullptr || target->GetCharacterClass() != CLASS_CIVILIAN || !IsAlive(target);
        });
        if (mFavorMissingKills.empty())
        {
            Family* family = FavorFamily();
            if (family == nullptr)
            {
                CancelFavor();
                return;
            }
            // Without a unit to join as, nothing changes: he tries again next step.
            Character* unit = g_pWorld != nullptr ? g_pWorld->ActivateCharacter(VisualType, nullptr, false,
                                                                               static_cast<ECharacterType>(-1),
                                                                               mVariantID)
                                                  : nullptr;
            if (unit == nullptr)
                return;
            unit->SetPos(mPos.x, mPos.y);
            family->AddSoldier(unit);
            // The new unit takes over the mark, and while it is set TryAskFavor finds the family
            // occupied.
            family->mFavorProspectId = unit->GetID();
            // One kill gives level 0 and two give level 1; the clamp keeps other counts within 0
            // to 2.
            int level = mFavorKillCount - 1;
            level = level < 0 ? 0 : (level > 2 ? 2 : level);
            unit->SetLevel(level);
            unit->SetCombatXP(static_cast<float>(unit->GetLevelUpXP(level)));
            if (family->IsLocalFamily())
                UnitNotices::AddMessage(
                    LocaleTable::Get().GetText("You've performed a civilians favor!", kLocaleMessages));
            // Cleared before deactivation, so that his end finds no favour to cancel. The return
            // keeps Civilian::PostUpdate from running on a character taken out of play.
            mFavorFamily = -1;
            FavorCycle = FS_INACTIVE;
            g_pWorld->DeActivateCharacter(mID, false);
            return;
        }
    }
    Civilian::PostUpdate();
}

// ---------------------------------------------------------------------------
// Hits, noise and conversion

bool Prospect::TakeHit(int damage, int attacker)
{
    if (Civilian::TakeHit(damage, attacker))
        return true;
    Character* source = FromID(miAttackerID);
    // He strikes back only when armed and able to shoot at a mafioso, and only then does a blow
    // from the favour's own family end the favour here.
    if (GetCurrentWeapon(nullptr) != 0 && source != nullptr && source->GetCharacterClass() == CLASS_MAFIOSO &&
        CanShootAt(source))
    {
        AttackCharacter(miAttackerID);
        ResetStateChangeTime();
        Family* family = FavorFamily();
        if (family != nullptr && FamilyOf(source) == family)
        {
            if (family->mFavorProspectId == mID)
                family->mFavorProspectId = -1;
            // The favour is ended by hand; unlike CancelFavor this leaves mFavorTimeOut and
            // mIdleProbability as they are.
            FavorCycle = FS_INACTIVE;
            mFavorFamily = -1;
            // The family will not pay for targets it no longer asked for.
            ReleaseTargets();
            mFavorTargetsChosen = false;
        }
    }
    return false;
}

void Prospect::HearNoise(int kind, float x, float y, int source)
{
    // A noise reaches the civilian's reaction only while he has no action of his own, so it cannot
    // break one off.
    if (GetActionKind() == ACTION_NONE)
        Civilian::HearNoise(kind, x, y, source);
}

bool Prospect::TryConvert(int strength, int converter)
{
    // The number is drawn before any test, so each call advances the random stream by one.
    const float r = gRandomCivilians.NextFloat();
    Character* source = FromID(converter);
    Family* family = FamilyOf(source);
    // A strength of 50 wins when the draw is at most 0.35; from 143 on the product exceeds 1.
    if (!(static_cast<float>(strength) * 0.007f >= r) || family == nullptr)
        return false;
    const bool super = IsSuperUnitType(VisualType);
    if (super ? !family->CanAddSuperUnit() : !family->CanAddMember())
        return false;
    // The hit points he has left become the converter's experience, so they are read before
    // JoinFamily takes him out of play.
    const float left = static_cast<float>(GetHitPoints());
    const int converterId = source->GetID();
    // He leaves play as he joins: nothing of his may be read after.
    Character* unit = JoinFamily(family, false);
    if (unit == nullptr)
        return false;
    source->AddCombatXP(left);
    gGameStatistics.AddSkillCount(converterId);
    if (super)
        family->AddSuperUnitMember(unit);
    else
        family->AddMember(unit);
    return true;
}

// ---------------------------------------------------------------------------
// Joining

Character* Prospect::JoinFamily(Family* family, bool pay)
{
    // Returns the new unit, or null with nothing charged and the prospect still in play. On
    // success he has been deactivated, so the caller must not use him again.
    if (family == nullptr || g_pWorld == nullptr)
        return nullptr;
    // The price is checked first and taken only once the unit is there.
    int cost = 0;
    if (pay)
    {
        const CharacterProperties* properties = GetCharacterProperties(VisualType);
        cost = properties != nullptr ? properties->mRecruitCost : 0;
        if (!family->HasMoney(cost, false))
        {
            if (family->IsLocalFamily())
                UnitNotices::AddMessage(LocaleTable::Get().GetText("We're low on cash!", kLocaleMessages));
            return nullptr;
        }
    }
    Character* unit =
        g_pWorld->ActivateCharacter(VisualType, nullptr, false, static_cast<ECharacterType>(-1), mVariantID);
    if (unit == nullptr)
        return nullptr;
    if (pay)
    {
        family->UseMoney(cost, false);
        // The hire, for this machine's family: who joined and what he cost.
        if (family->IsLocalFamily())
        {
            const CharacterProperties* properties = GetCharacterProperties(VisualType);
            LocaleTable& locale = LocaleTable::Get();
            const std::string name =
                properties != nullptr ? locale.GetText(properties->mUIName, kLocaleUINames) : std::string();
            UnitNotices::AddMessage(
                LocaleTable::Format(locale.GetText("%s hired for $%d!", kLocaleMessages), name, cost));
        }
    }
    gGameStatistics.CountRecruit(family->mIndex);
    // The unit takes over his place, angle and damage, so joining does not heal him.
    unit->SetPos(mPos.x, mPos.y);
    unit->TurnTo(mAngle, false);
    unit->SetDamage(mDamage);
    family->AddSoldier(unit);
    // Hired from a table of one of the family's businesses, he joins the
    // others at the rally point the family gave that side of it.
    Building* table = mRecruitBuildingID >= 0 && mRecruitBuildingID < static_cast<int>(gBuildings.size())
                          ? gBuildings[static_cast<size_t>(mRecruitBuildingID)]
                          : nullptr;
    if (table != nullptr && table->GetBusiness() != nullptr &&
        (table->GetOwner() == family || table->GetExtortioner() == family))
    {
        VX::Vec2f rally;
        table->GetBusiness()->GetRallyPoint(rally, mBackBuilding);
        unit->MoveTo(rally.x, rally.y, true, false, 3, 1.0f, false);
    }
    // This comes last, since the steps above still read his members.
    g_pWorld->DeActivateCharacter(mID, true);
    return unit;
}

bool Prospect::IsNearFamilyMember(Family* family, int mode)
{
    // Mode 0 asks whether he stands in a business of the family that can recruit his look, mode 1
    // whether a leader able to recruit him is near. Other modes give true even without a family.
    // mIsBeingAdRecruited overrides them all with false.
    if (mIsBeingAdRecruited)
        return false;
    if (family == nullptr)
        return mode != 0 && mode != 1;
    if (mode == 1)
    {
        Character* leaders[1 + Family::kNumCapoSottos] = {family->GetCapo()};
        for (int i = 0; i < Family::kNumCapoSottos; ++i)
            leaders[i + 1] = family->GetCapoSotto(i);
        for (Character* leader : leaders)
        {
            // The cast turns a missing leader, or one not made as a Soldier, into null, which
            // IsAlive then rejects.
            Soldier* soldier = dynamic_cast<Soldier*>(leader);
            if (!IsAlive(soldier) || !soldier->CanRecruit(this) || soldier->GetFamily() == nullptr ||
                !soldier->GetFamily()->CanAddMember())
                continue;
            // The distance is squared, so the leader must be within 6 units.
            if (soldier->GetPos().DistSquared(mPos) < 36.0f)
                return true;
        }
        return false;
    }
    if (mode == 0)
    {
        Building* building = StandingBuilding();
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        if (business == nullptr || (building->GetOwner() != family && building->GetExtortioner() != family))
            return false;
        const bool back = business->HasSeparateBack() && IsInBackPart(building, mPos);
        return business->CanRecruit(VisualType, back);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Helpers

void Prospect::ReleaseSlot()
{
    if (mRecruitBuildingID < 0)
        return;
    Building* building = mRecruitBuildingID < static_cast<int>(gBuildings.size())
                             ? gBuildings[static_cast<size_t>(mRecruitBuildingID)]
                             : nullptr;
    Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    // When LeaveTable fails for the remembered side, the other is tried; the slot is forgotten
    // either way.
    if (business != nullptr && !business->LeaveTable(this, mBackBuilding))
        business->LeaveTable(this, !mBackBuilding);
    mRecruitBuildingID = -1;
}

void Prospect::ReleaseTargets()
{
    for (int id : mFavorMissingKills)
    {
        Character* target = FromID(id);
        if (target != nullptr && target->GetContractMode() == kContractFavor)
        {
            target->SetContractMode(0);
            target->SetContractFamily(nullptr);
        }
    }
    mFavorMissingKills.clear();
}

bool Prospect::InFavorBuilding() const
{
    const Building* building = StandingBuilding();
    // The null test matters: without it an unowned building would match a prospect who has no
    // favour family.
    return building != nullptr && FavorFamily() != nullptr && building->GetOwner() == FavorFamily();
}

Family* Prospect::FavorFamily() const
{
    return FamilyAt(mFavorFamily);
}

void Prospect::GetDebugProperties(DebugPropertyList& list)
{
    // Indexed by FavorCycle, so the names must stay in the order of its values; a value outside 0
    // to 3 is printed as a number.
    static const char* const kStates[4] = {"FS_INACTIVE", "FS_MOVINGTOSAFEHOUSE", "FS_ASKINGFORFAVOR",
                                           "FS_WAITINGFORFAVOR"};
    Civilian::GetDebugProperties(list);
    list.emplace_back("{", "Prospect");
    list.emplace_back("IsBeingAdRecruited", mIsBeingAdRecruited ? "yes" : "no");
    list.emplace_back("FavorCycle", FavorCycle >= 0 && FavorCycle < 4 ? kStates[FavorCycle] : Text(FavorCycle));
    list.emplace_back("FavorFamily", Text(mFavorFamily));
    list.emplace_back("RecruitBuildingID", Text(mRecruitBuildingID));
    list.emplace_back("FavorTimeOut", Text(mFavorTimeOut));
    list.emplace_back("FavorMissingKills.size()", Text(static_cast<int>(mFavorMissingKills.size())));
    list.emplace_back("}", "Prospect");
}
