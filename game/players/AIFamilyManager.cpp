/*
 * Keeps a task record for each of a computer family's leaders and decides on every update who goes
 * after a business or a recruit. Wanted businesses are handed out first, then recruits; both weigh
 * the worth of the work against the priority stored in the record, and GiveTask changes task,
 * priority and money reservation together. The living leaders' records then run one step each
 * through RunMemberTask, and the spouse's guard is seen to last. Init has to come before
 * LoadSettings and Update, since both work through mOwner.
 */
#include "game/players/AIFamilyManager.h"

#include <algorithm>

#include "engine/core/IniFile.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/families/FamilyRules.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathFinder.h"
#include "game/players/AIDebugOverlay.h"
#include "game/players/AIOperation.h"
#include "game/players/AIPlayer.h"
#include "game/units/Mafioso.h"
#include "game/units/family/FamilySoldier.h"

namespace
{
// Both intervals are game milliseconds and are tested with a strict greater-than, so a job comes
// round again after 1001 or 1235 ms at the earliest.
const int kExperienceInterval = 1000;
const int kMemberInterval = 1234;
// The recruit types in the order their needs are weighed on ties.
const int kRecruitTypes[] = {HENCHMAN, GUNMAN, STREETGIRL, BOUNCER};

struct RecruitNeed
{
    // Compared with a prospect's visual type and also used as the index into gCharacterProperties
    // for his price.
    int mType;
    // Already multiplied by the RecruitScale setting, so that it can be weighed directly against a
    // record's mPriority.
    float mNeed;
};
} // namespace

// Indexed by ESetting: LoadSettings fills mSettings by position, so a key moved here without its
// enumerator would load its value into another setting.
const char* const AIFamilyManager::kSettingKeys[kNumSettings] = {
    "MatePriority",   "LawyerInSafehousePriority", "SafehousePriority", "IdleInSafehousePriority", "IdlePriority",
    "MateMinSeconds", "TakeBizScale",              "RecruitScale",      "CapoXPPerSecond",
};

// Indexed by ETask, so the order here has to follow that enumeration.
const char* const AIFamilyManager::kTaskLabels[4] = {"Idling", "TakingBiz", "Recruiting", "Mating"};

// Defaulted here and not in the header, because destroying mOperation needs the complete
// AIOperation and the header only declares that class. The noexcept moves let the member vector
// grow without copies, which a unique_ptr would not allow.
FamilyMemberTask::FamilyMemberTask() = default;
FamilyMemberTask::~FamilyMemberTask() = default;
FamilyMemberTask::FamilyMemberTask(FamilyMemberTask&&) noexcept = default;
FamilyMemberTask& FamilyMemberTask::operator=(FamilyMemberTask&&) noexcept = default;

AIFamilyManager::AIFamilyManager() = default;
AIFamilyManager::~AIFamilyManager() = default;

void AIFamilyManager::Init(AIPlayer& owner)
{
    mOwner = &owner;
    // Without a map ini file the capo is not passive.
    mCapoPassive = gMapIniFile != nullptr && gMapIniFile->GetIntValue("AIPlayers", "CapoPassive", 0) > 0;
    mOfficeCandidate = -1;
    mExperienceTimer = 0;
}

void AIFamilyManager::LoadSettings()
{
    for (int i = 0; i < kNumSettings; ++i)
        mSettings[i] = mOwner->ReadSetting("FamilyManager", kSettingKeys[i]);
}

Mafioso* AIFamilyManager::MemberOf(int character)
{
    // A record holds an id and not a pointer, so the character is looked up and checked again on
    // each use. Callers may rely on a result that is a family soldier with hit points left.
    Mafioso* member = FamilyRules::AsMafioso(Character::FromID(character));
    if (member == nullptr || member->GetMemberKind() != FamilyRules::kMemberSoldier || !member->IsFamilySoldier() ||
        member->GetHitPoints() <= 0)
        return nullptr;
    return member;
}

FamilyMemberTask* AIFamilyManager::FindMember(int character)
{
    for (FamilyMemberTask& record : mMembers)
    {
        if (record.mCharacter == character)
            return &record;
    }
    return nullptr;
}

float AIFamilyManager::Strength(const VX::Vec2f& at, float radius) const
{
    return mOwner->GetIntelligenceManager().EstimateStrength(at, radius);
}

void AIFamilyManager::Update()
{
    const int now = gGameTime.GetTime();
    if (now > mExperienceTimer + kExperienceInterval)
        GiveExperience(now);
    // mMemberTimer starts at -10000, so the first update already records the leaders and the
    // assignments below have someone to choose from. Recording can grow mMembers, so it has to
    // stay outside the loop that holds references into it.
    if (now > mMemberTimer + kMemberInterval)
        RecordMembers(now);
    Family* family = mOwner->GetFamily();
    // The assignments and the member steps use the family without a check of their own and depend
    // on this return.
    if (family == nullptr)
        return;
    AssignBusinesses();
    AssignRecruits();
    // Runs after both assignments, so a task given above gets its first step in the same update.
    for (FamilyMemberTask& record : mMembers)
    {
        Mafioso* member = MemberOf(record.mCharacter);
        if (member == nullptr)
        {
            // The reservation stays with the dead, as everything else does.
            record.mOperation.reset();
            mOwner->GetDefenceManager().StopDefendingCharacter(record.mCharacter);
            continue;
        }
        if (AIDebugOverlay::IsEnabled())
        {
            const char* label = kTaskLabels[record.mTask];
            if (record.mTask == FamilyMemberTask::IDLING && InSafehouse(*member))
                label = member->GetState() == ECharacterState::INOFFICE ? "InOffice" : "IdlingInSafehouse";
            AIDebugOverlay::SetValue(record.mCharacter, label, record.mPriority);
        }
        RunMemberTask(record);
    }
    SpouseGuard();
}

void AIFamilyManager::GiveExperience(int now)
{
    // Restarts from the current time, so a long gap between updates earns one payment and not
    // several.
    mExperienceTimer = now;
    mOwner->GetFamilySender().SendAIOrder(0, 0, -1, 0, 0, 0, mSettings[CAPO_XP_PER_SECOND]);
}

void AIFamilyManager::RecordMembers(int now)
{
    mMemberTimer = now;
    const Family* family = mOwner->GetFamily();
    if (family == nullptr)
        return;
    std::vector<Character*> leaders = {family->GetCapo()};
    for (int slot = 0; slot < 5; ++slot)
        leaders.push_back(family->GetCapoSotto(slot));
    for (Character* leader : leaders)
    {
        // The record check keeps a leader from being entered twice, as this list is walked again
        // at every interval. Empty slots come back as null.
        if (leader == nullptr || leader->GetHitPoints() == 0 || FindMember(leader->GetID()) != nullptr)
            continue;
        FamilyMemberTask record;
        record.mCharacter = leader->GetID();
        // Starts at the priority of idling, so that work worth more than that can be given at
        // once.
        record.mPriority = mSettings[IDLE_PRIORITY];
        mMembers.push_back(std::move(record));
    }
}

void AIFamilyManager::GiveTask(FamilyMemberTask& record, int task, int target, float priority, int phase,
                               int reservation)
{
    const int old = record.mReservation;
    record.mTask = task;
    record.mTarget = target;
    record.mPriority = priority;
    // Makes the new task send its first order even when the member is not resting.
    record.mRestart = true;
    record.mPhase = phase;
    record.mReservation = reservation;
    // A take-over keeps its operation here; AssignBusinesses drops the old one itself when the
    // target changes.
    if (task != FamilyMemberTask::TAKING_BIZ)
        record.mOperation.reset();
    // The old task's money is not needed any more; released only now, so
    // that the new task's own reservation was weighed with it still held.
    if (old != -1 && old != reservation)
        mOwner->GetMoneyManager().Release(old);
}

void AIFamilyManager::GiveUp(FamilyMemberTask& record)
{
    const Mafioso* member = MemberOf(record.mCharacter);
    // The capo idles at half his bonus above the others, 0.1, so work must be worth that much more
    // to move him. The reservation of -1 passed below makes GiveTask release the money of the
    // abandoned task.
    const float bonus = member != nullptr && member->GetRank() == 2 ? 0.2f : 0.0f;
    GiveTask(record, FamilyMemberTask::IDLING, -1, bonus * 0.5f + mSettings[IDLE_PRIORITY], 0, -1);
}

int AIFamilyManager::CountLivingSoldiers() const
{
    int living = 0;
    for (const FamilyMemberTask& record : mMembers)
        living += MemberOf(record.mCharacter) != nullptr ? 1 : 0;
    return living;
}

bool AIFamilyManager::MayTakeWork(const Mafioso& member, int livingSoldiers) const
{
    if (member.GetRank() != 2)
        return true;
    // The capo goes out himself only as the last of the family's soldiers.
    return !mCapoPassive && livingSoldiers <= 1;
}

// Goes through the wanted businesses in the manager's order and gives each to the nearest free
// member. A member chosen for one entry takes on its value as his priority, so a later entry in
// the same pass can take him away only if it is worth more.
void AIFamilyManager::AssignBusinesses()
{
    AIMoneyManager& money = mOwner->GetMoneyManager();
    const int living = CountLivingSoldiers();
    for (const AIBusinessManager::WantedBusiness& entry : mOwner->GetBusinessManager().GetWanted())
    {
        const Building* building = entry.mBuilding >= 0 && static_cast<size_t>(entry.mBuilding) < gBuildings.size()
                                       ? gBuildings[static_cast<size_t>(entry.mBuilding)]
                                       : nullptr;
        if (building == nullptr)
            continue;
        const float value = entry.mValue * mSettings[TAKE_BIZ_SCALE];
        VX::Vec2f a;
        VX::Vec2f door;
        building->GetDoorSegment(a, door);
        const Business* business = building->GetBusiness();
        const int cost = business != nullptr ? business->GetCost() : 0;
        // Asked before anyone is chosen, so no member is sent to a purchase the family cannot pay.
        if (entry.mNeedsMoney && !money.CanAfford(cost, value))
            continue;
        bool taken = false;
        for (const FamilyMemberTask& record : mMembers)
        {
            // Only living members count: the record of a dead one keeps its task and target and
            // would otherwise block the business for good.
            if (MemberOf(record.mCharacter) != nullptr && record.mTask == FamilyMemberTask::TAKING_BIZ &&
                record.mTarget == entry.mBuilding)
                taken = true;
        }
        if (taken)
            continue;
        FamilyMemberTask* chosen = nullptr;
        float best = 100000.0f;
        for (FamilyMemberTask& record : mMembers)
        {
            const Mafioso* member = MemberOf(record.mCharacter);
            // The comparison is strict, so work of equal value does not interrupt: a member at 0.5
            // stays with his task when the business is worth 0.5. One with enemy strength above 3
            // around him is passed over.
            if (member == nullptr || Strength(member->GetPos(), 20.0f) > 3.0f || !(record.mPriority < value) ||
                !MayTakeWork(*member, living))
                continue;
            const float d = PathFinder::EstimateDistance(member->GetPos(), door);
            if (d < best)
            {
                best = d;
                chosen = &record;
            }
        }
        if (chosen == nullptr)
            continue;
        // Phase 50 starts the purchase steps and phase 0 the free ones.
        if (entry.mNeedsMoney)
            GiveTask(*chosen, FamilyMemberTask::TAKING_BIZ, entry.mBuilding, value, 50, money.Reserve(cost, value));
        else
            GiveTask(*chosen, FamilyMemberTask::TAKING_BIZ, entry.mBuilding, value, 0, -1);
        // GiveTask leaves the operation alone for a take-over, so a fight over the previous target
        // has to be dropped here.
        chosen->mOperation.reset();
    }
}

// Offers the strongest need first to each member in turn and strikes it off once he is sent, so
// two members do not go out for the same need in one pass.
void AIFamilyManager::AssignRecruits()
{
    std::vector<RecruitNeed> needs;
    const AIUnitManager& units = mOwner->GetUnitManager();
    for (int type : kRecruitTypes)
    {
        const float need = units.GetRecruitNeed(type);
        if (need > 0.0f)
            needs.push_back({type, need * mSettings[RECRUIT_SCALE]});
    }
    if (needs.empty())
        return;
    // The sort is stable, so equal needs keep the order of kRecruitTypes.
    std::stable_sort(needs.begin(), needs.end(),
                     [](const RecruitNeed& a, const RecruitNeed& b) { return a.mNeed > b.mNeed; });
    Family* family = mOwner->GetFamily();
    std::vector<Character*> candidates;
    family->GetBusinessCharacters(candidates);
    AIMoneyManager& money = mOwner->GetMoneyManager();
    const int living = CountLivingSoldiers();
    for (FamilyMemberTask& record : mMembers)
    {
        if (needs.empty())
            break;
        Mafioso* member = MemberOf(record.mCharacter);
        if (member == nullptr || !MayTakeWork(*member, living) || !family->CanAddMember())
            continue;
        // The front need is the largest one left. With needs of 0.6 and 0.3, a member at 0.7 stays
        // with his task and gets only the search below.
        if (record.mPriority > needs.front().mNeed)
        {
            // Busy with more: only a prospect in the very building he stands
            // in is taken on the spot.
            const MapElement* cell = member->GetCurrentElement();
            const Building* here = cell != nullptr ? cell->mBuilding : nullptr;
            if (here == nullptr || here->GetOwner() != family)
                continue;
            VX::Vec2i size;
            here->GetFootprint(size);
            // Ends both tile loops, since the break further down leaves only the list of
            // characters on one tile.
            bool recruited = false;
            for (int y = 0; y < size.y && !recruited; ++y)
            {
                for (int x = 0; x < size.x && !recruited; ++x)
                {
                    VX::Vec2i tile;
                    here->LocalTileToWorldTile(tile, VX::Vec2i(x, y));
                    const MapElement* element = gMap != nullptr ? gMap->GetElementTilePos(tile) : nullptr;
                    if (element == nullptr)
                        continue;
                    for (Character* prospect : element->mCharacters)
                    {
                        if (prospect == nullptr || prospect->GetHitPoints() <= 0 ||
                            prospect->GetCharacterClass() != Character::CLASS_CIVILIAN ||
                            prospect->GetType() != PROSPECT || prospect->GetActionKind() != ACTION_NONE)
                            continue;
                        auto need = std::find_if(needs.begin(), needs.end(), [prospect](const RecruitNeed& n) {
                            return n.mType == static_cast<int>(prospect->GetVisualType());
                        });
                        if (need == needs.end())
                            continue;
                        const int cost = gCharacterProperties[need->mType].mRecruitCost;
                        // The cast relies on MemberOf, which returns family soldiers only. Room in
                        // the family is asked again right before the order.
                        if (static_cast<FamilySoldier*>(member)->CanRecruit(prospect) && family->CanAddMember() &&
                            money.CanAfford(cost, need->mNeed))
                        {
                            mOwner->GetCharacterSender().SendCharacterClick(member->GetID(), prospect->GetID(), 0);
                            // The click interrupts what he was doing, so his task has to send its
                            // own order again.
                            record.mRestart = true;
                            recruited = true;
                            break;
                        }
                    }
                }
            }
            continue;
        }
        if (Strength(member->GetPos(), 20.0f) > 3.0f)
            continue;
        for (auto need = needs.begin(); need != needs.end(); ++need)
        {
            // Looked up before any money is reserved, so that a type nobody offers holds nothing
            // back.
            const bool offered = std::any_of(candidates.begin(), candidates.end(), [&need](const Character* c) {
                return static_cast<int>(c->GetVisualType()) == need->mType;
            });
            if (!offered)
                continue;
            // A result of -1 means the money was refused; the next, weaker need may still be
            // affordable.
            const int reservation = money.Reserve(gCharacterProperties[need->mType].mRecruitCost, need->mNeed);
            if (reservation == -1)
                continue;
            const Character* nearest = nullptr;
            float best = 10000.0f;
            for (const Character* candidate : candidates)
            {
                if (static_cast<int>(candidate->GetVisualType()) != need->mType)
                    continue;
                const float d = PathFinder::EstimateDistance(member->GetPos(), candidate->GetPos());
                if (d < best)
                {
                    best = d;
                    nearest = candidate;
                }
            }
            // Happens when every candidate of the type is 10000 or more away. No record owns the
            // reservation yet, so it is released here.
            if (nearest == nullptr)
            {
                money.Release(reservation);
                continue;
            }
            GiveTask(record, FamilyMemberTask::RECRUITING, nearest->GetID(), need->mNeed, 0, reservation);
            // Erasing invalidates the loop's iterator, so the loop has to end right after it.
            needs.erase(need);
            break;
        }
    }
}

void AIFamilyManager::SpouseGuard()
{
    const Family* family = mOwner->GetFamily();
    const Character* spouse = family != nullptr ? family->GetSpouse() : nullptr;
    if (spouse == nullptr)
        return;
    // A spouse matters three times as much once there are children, 0.15 against 0.05. Without a
    // map cell almost nothing is asked for, whatever the children.
    float importance = family->mChildren.empty() ? 0.05f : 0.15f;
    if (spouse->GetCurrentElement() == nullptr)
        importance = 0.001f;
    mOwner->GetDefenceManager().DefendCharacter(spouse->GetID(), importance, true);
}
