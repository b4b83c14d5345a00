/*
 * Records the soldiers of a computer family and lends them to holders by priority. Update finds
 * new soldiers, ages and retires records and turns unfilled requests into recruit needs.
 * RequestUnits and AssignUnits rank the records through FindCandidates and may take units from
 * holders of lower priority, who then hear through OnUnitsChanged. A loan is stored twice, as the
 * record's holder id and in the holder's set, so both must change together. SetOwner has to come
 * before LoadSettings and Update, which use the owner unchecked.
 */
#include "game/players/AIUnitManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "game/characters/Character.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/families/Family.h"
#include "game/map/logic/PathFinder.h"
#include "game/players/AIDebugOverlay.h"
#include "game/players/AIPlayer.h"
#include "game/units/Mafioso.h"

namespace
{
const int kScanInterval = 500;
const int kCollectionInterval = 30000;
const int kNeedInterval = 4567;

// Null for a character that is not a Mafioso of the soldier kind; the class is tested first
// because the static_cast itself checks nothing.
const Mafioso* AsSoldier(const Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    const Mafioso* mafioso = static_cast<const Mafioso*>(character);
    return mafioso->GetMafiosoType() == Mafioso::kSoldier ? mafioso : nullptr;
}
} // namespace

AIUnitManager::~AIUnitManager()
{
    // Only records still in the map are deleted here; retired ones belong to mRetiredRecords, so a
    // record has a single owner at a time.
    for (auto& entry : mRecords)
        delete entry.second;
}

void AIUnitManager::SetOwner(AIPlayer& owner)
{
    mOwner = &owner;
    // The start depends on the family index, which spreads the first collections: index 1 starts
    // from 10 and collects once the time passes 30010.
    mLastCollectionTime = owner.GetFamilyIndex() * 3 + 7;
}

void AIUnitManager::LoadSettings()
{
    const char* section = "UnitManager";
    mGunmanNeed = mOwner->ReadSetting(section, "GunmanNeed");
    mHenchmanNeed = mOwner->ReadSetting(section, "HenchmanNeed");
    mBouncerNeed = mOwner->ReadSetting(section, "BouncerNeed");
    mStreetGirlNeed = mOwner->ReadSetting(section, "StreetGirlNeed");
    mStoreManagerNeed = mOwner->ReadSetting(section, "StoreManagerNeed");
}

void AIUnitManager::Update()
{
    const int now = gGameTime.GetTime();
    if (now > mLastScanTime + kScanInterval)
        SearchNewUnits(now);
    if (now > mLastCollectionTime + kCollectionInterval)
        CollectGarbage(now);
    // Not timed like the other steps: a soldier that died or changed family leaves its holder at
    // the next Update.
    CheckRecords();
    if (now > mLastNeedTime + kNeedInterval)
        UpdateRecruitNeeds(now);
}

// Decides only whether a soldier gets a record. CheckRecords applies a shorter test, so a unit
// that becomes unavailable later keeps the record it has.
bool AIUnitManager::TakesUnit(const Character* character) const
{
    const Mafioso* soldier = AsSoldier(character);
    return soldier != nullptr && soldier->GetFamilyIndex() == mOwner->GetFamilyIndex() &&
           !soldier->IsNPCBossControlled() && soldier->GetHitPoints() >= 1 && soldier->IsAvailableToUnitManager() &&
           !soldier->IsFamilySoldier();
}

void AIUnitManager::SearchNewUnits(int now)
{
    mLastScanTime = now;
    Family* family = mOwner->GetFamily();
    if (family == nullptr)
        return;
    family->BeginCharacterIteration();
    for (Character* character = family->NextCharacter(); character != nullptr; character = family->NextCharacter())
    {
        if (mRecords.count(character->GetID()) != 0 || !TakesUnit(character))
            continue;
        AIUnitRecord* record = new AIUnitRecord();
        record->mCharacterId = character->GetID();
        // Free sets the priority to -1, so even a request of priority 0 can take the new unit.
        Free(*record);
        record->mTime = now;
        mRecords[record->mCharacterId] = record;
    }
}

void AIUnitManager::CollectGarbage(int now)
{
    for (auto& entry : mRecords)
    {
        AIUnitRecord& record = *entry.second;
        // Stale means untouched since before the previous pass. With passes at 30011 and 60012, a
        // unit assigned at 30012 survives the second pass and is caught by the third, unless its
        // holder refreshes it in between.
        if (record.mTime >= mLastCollectionTime)
            continue;
        // The holder keeps the unit for now; priority 0 merely lets a request above 0 take it
        // away.
        record.mPriority = 0.0f;
        record.mTime = now;
        VX::System::CPrintUser("%d: AIUnitManager collecting garbage unit %d (slacker=%s)", mOwner->GetFamilyIndex(),
                               record.mCharacterId, record.mLabel.c_str());
    }
    mLastCollectionTime = now;
}

void AIUnitManager::CheckRecords()
{
    std::set<int> noted;
    for (auto it = mRecords.begin(); it != mRecords.end();)
    {
        AIUnitRecord* record = it->second;
        const Character* character = Character::FromID(record->mCharacterId);
        const Mafioso* soldier = AsSoldier(character);
        if (soldier != nullptr && soldier->GetFamilyIndex() == mOwner->GetFamilyIndex() && soldier->GetHitPoints() >= 1)
        {
            AIDebugOverlay::SetValue(record->mCharacterId, record->mLabel.c_str(), record->mPriority);
            ++it;
            continue;
        }
        // The holder's set stores a bare pointer, so it has to drop the record before the record
        // is retired.
        if (record->mHolderId != -1 && IsRegistered(record->mHolderId))
        {
            mHolders[record->mHolderId]->mUnits.erase(record);
            noted.insert(record->mHolderId);
        }
        // Retired instead of deleted, so that a pointer to the record taken earlier stays valid as
        // long as the manager lives.
        mRetiredRecords.emplace_back(record);
        it = mRecords.erase(it);
    }
    // Told after the walk, so that a callback that releases or requests units cannot disturb the
    // loop.
    TellHolders(noted);
}

void AIUnitManager::UpdateRecruitNeeds(int now)
{
    mLastNeedTime = now;
    const int mapLimit = gMapIniFile != nullptr ? gMapIniFile->GetIntValue("AIPlayers", "RecruitLimit", 10000) : 10000;
    const float factor = mOwner->GetModifiers() != nullptr
                             ? mOwner->GetModifiers()->GetFloatValue("UnitManager", "RecruitLimit", 1.0f)
                             : 1.0f;
    // A map limit of 20 and a factor of 0.5 give 10; a family that already has 10 soldiers then
    // gets all its needs set to 0.
    const int limit = static_cast<int>(static_cast<float>(mapLimit) * factor);
    const Family* family = mOwner->GetFamily();
    if (family == nullptr || family->GetNumSoldiers() >= limit || !family->CanAddMember())
        mRecruitUrge = 0.0f;
    std::fill(std::begin(mRecruitNeed), std::end(mRecruitNeed), 0.0f);
    // A need is the type's weight times the highest priority that fell short since the last run:
    // weight 1.5 at urge 2 gives 3. Types without a weight stay at the 0 of the fill.
    mRecruitNeed[GUNMAN] = mGunmanNeed * mRecruitUrge;
    mRecruitNeed[HENCHMAN] = mHenchmanNeed * mRecruitUrge;
    mRecruitNeed[BOUNCER] = mBouncerNeed * mRecruitUrge;
    mRecruitNeed[STREETGIRL] = mStreetGirlNeed * mRecruitUrge;
    mRecruitNeed[STOREMANAGER] = mStoreManagerNeed * mRecruitUrge;
    // The next period starts empty, so the needs drop to 0 unless AssignUnits falls short again.
    mRecruitUrge = 0.0f;
}

// Lists the units the holder could take at this priority, best first, and changes no record. Units
// lent to others count too when their priority is strictly lower, so equal priorities never take
// units from each other.
void AIUnitManager::FindCandidates(AIUnitHolder* holder, const VX::Vec2f& position, float priority,
                                   float distanceWeight, std::vector<Candidate>& out)
{
    out.clear();
    for (auto& entry : mRecords)
    {
        AIUnitRecord* record = entry.second;
        // A holder without an id yet holds nothing: a free unit's -1 is no
        // sign that it is the holder's already.
        if (!(priority - record->mPriority > 0.0f) ||
            (holder->mHolderId != -1 && record->mHolderId == holder->mHolderId) || !holder->AcceptsUnit(*record))
            continue;
        const Character* character = Character::FromID(record->mCharacterId);
        if (character == nullptr)
            continue;
        // The weight mixes nearness with the gain in priority. With weight 0.5, distance 10,
        // priority 5 and a free unit at -1, the score is 0.05 + 0.3 = 0.35.
        const float d = PathFinder::EstimateDistance(character->GetPos(), position);
        // A unit standing on the spot outranks every other, whatever the
        // weight: 0 / 0 would give no order at all.
        const float score = d > 0.0f ? distanceWeight / d + (1.0f - distanceWeight) * (priority - record->mPriority) * 0.1f
                                     : std::numeric_limits<float>::infinity();
        out.push_back({record, score});
    }
    // Records come in ascending character id; the stable sort keeps that
    // order among equal scores.
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.mScore > b.mScore; });
}

int AIUnitManager::AssignUnits(AIUnitHolder* holder, const VX::Vec2f& position, int minCount, int maxCount,
                               float priority, float distanceWeight, float, const char* label)
{
    if (holder == nullptr)
        return 0;
    std::vector<Candidate> candidates;
    FindCandidates(holder, position, priority, distanceWeight, candidates);
    const int count = static_cast<int>(candidates.size());
    // The urge rises whenever fewer than maxCount candidates exist, even if the minimum is met and
    // units are assigned. Only the highest such priority is kept until UpdateRecruitNeeds uses it.
    if (count < maxCount && mRecruitUrge < priority)
        mRecruitUrge = priority;
    // Leaves before the holder is registered or a record is touched, so a request that fails takes
    // nothing from other holders.
    if (count < minCount)
        return 0;
    if (holder->mHolderId == -1)
        holder->mHolderId = mNextHolderId++;
    // Registered on each call, because ReleaseUnit and ReleaseAll can drop a holder from the map
    // while it still carries its id.
    mHolders[holder->mHolderId] = holder;

    const int now = gGameTime.GetTime();
    std::set<int> noted;
    int taken = 0;
    for (const Candidate& candidate : candidates)
    {
        if (taken >= maxCount)
            break;
        AIUnitRecord* record = candidate.mRecord;
        // The previous holder has to give the unit up first, or the same record would sit in two
        // sets.
        if (record->mHolderId != -1 && IsRegistered(record->mHolderId))
        {
            mHolders[record->mHolderId]->mUnits.erase(record);
            noted.insert(record->mHolderId);
        }
        holder->mUnits.insert(record);
        record->mHolderId = holder->mHolderId;
        record->mPriority = priority;
        record->mTime = now;
        record->mLabel = label != nullptr ? label : "";
        ++taken;
    }
    // Each holder that lost units hears of it once, after all moves are done. The receiving holder
    // gets no callback and has only the returned number to go by.
    TellHolders(noted);
    return taken;
}

int AIUnitManager::RequestUnits(AIUnitHolder* holder, const VX::Vec2f& position, int minCount, int maxCount,
                                float priority, float distanceWeight, float spareWeight, const char* label)
{
    if (holder == nullptr)
        return 0;
    // The old units are freed before the new search, so they are candidates again and may come
    // back to the same holder. The callback runs while the holder is empty.
    if (!holder->mUnits.empty())
    {
        for (AIUnitRecord* record : holder->mUnits)
            Free(*record);
        mHolders.erase(holder->mHolderId);
        holder->mUnits.clear();
        holder->OnUnitsChanged();
    }
    holder->mHolderId = mNextHolderId++;
    return AssignUnits(holder, position, minCount, maxCount, priority, distanceWeight, spareWeight, label);
}

float AIUnitManager::GetAvailableStrength(AIUnitHolder* holder, const VX::Vec2f& position, float priority)
{
    if (holder == nullptr)
        return 0.0f;
    std::vector<Candidate> candidates;
    // A weight of 0 is enough here, since the order of the candidates does not affect the sum.
    FindCandidates(holder, position, priority, 0.0f, candidates);
    float strength = 0.0f;
    for (const Candidate& candidate : candidates)
        strength += GetUnitStrength(*candidate.mRecord);
    return strength;
}

void AIUnitManager::ReleaseAll(AIUnitHolder* holder)
{
    if (holder == nullptr)
        return;
    for (AIUnitRecord* record : holder->mUnits)
        Free(*record);
    mHolders.erase(holder->mHolderId);
    holder->mUnits.clear();
    holder->OnUnitsChanged();
}

// Erases the record from its holder's set, so a caller must not be walking that set with a plain
// loop at the time.
void AIUnitManager::ReleaseUnit(AIUnitRecord& record)
{
    if (record.mHolderId != -1 && IsRegistered(record.mHolderId))
    {
        AIUnitHolder* holder = mHolders[record.mHolderId];
        holder->mUnits.erase(&record);
        // An emptied holder leaves the map before its callback runs; AssignUnits registers it
        // again when it next receives units.
        if (holder->mUnits.empty())
            mHolders.erase(record.mHolderId);
        holder->OnUnitsChanged();
    }
    Free(record);
}

float AIUnitManager::GetRecruitNeed(int characterType) const
{
    return characterType >= 0 && characterType < CHARACTER_TYPE_COUNT ? mRecruitNeed[characterType] : 0.0f;
}

AIUnitRecord* AIUnitManager::FindRecord(int characterId) const
{
    auto found = mRecords.find(characterId);
    return found != mRecords.end() ? found->second : nullptr;
}

void AIUnitManager::Free(AIUnitRecord& record) const
{
    record.mPriority = -1.0f;
    record.mTime = gGameTime.GetTime();
    record.mHolderId = -1;
    record.mLabel.clear();
}

void AIUnitManager::TellHolders(const std::set<int>& holderIds)
{
    for (int id : holderIds)
    {
        // Looked up afresh for each id, because an earlier callback may have removed a holder from
        // the map.
        auto found = mHolders.find(id);
        if (found != mHolders.end())
            found->second->OnUnitsChanged();
    }
}

float AIUnitManager::GetUnitStrength(const AIUnitRecord& record)
{
    Character* character = Character::FromID(record.mCharacterId);
    if (character == nullptr || character->GetCurrentWeapon(nullptr) == 0)
        return 0.0f;
    return GetTypeStrength(character->GetVisualType());
}

float AIUnitManager::GetCharacterStrength(const Character* character)
{
    // Goes by GetType and ignores the weapon, whereas GetUnitStrength goes by the visual type and
    // counts an unarmed unit as 0.
    return character != nullptr ? GetTypeStrength(character->GetType()) : 0.0f;
}

float AIUnitManager::GetTypeStrength(int visualType)
{
    switch (visualType)
    {
    case THIEF:
        return 0.0f;
    case LAWYER:
    case BUSINESSMAN:
    case STREETCOP:
        return 1.0f;
    case STREETGIRL:
    case ASSASSIN:
    case BOMBER:
    case NINJA:
    case HOODLUMLEADER:
    case DISTILLER:
    case CROUPIER:
    case DANCER:
    case LOANSHARK:
    case COLLECTER:
    case PROSTITUTE:
        return 2.0f;
    case HENCHMAN:
    case BLACKBOSS:
    case RUSSIANBOSS:
    case SICILIANBOSS:
    case SNIPER:
    case INFILTRATOR:
    case BAZOOKAUNIT:
    case SUPERNINJA:
    case SECURITYGUARD:
        return 4.0f;
    case PELNO:
    case TEVARO:
    case TUSKY:
    case DORSIO:
    case STOREMANAGER:
    case SUPERBOUNCER:
        return 5.0f;
    case FAMILYHENCHMAN:
    case BODYGUARD:
        return 6.0f;
    case BLACKWIDOW:
        return 8.0f;
    // Types not named above, such as GUNMAN and BOUNCER, count 3, so an armed gunman and an armed
    // henchman together make 7.
    default:
        return 3.0f;
    }
}
