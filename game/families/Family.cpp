/*
 * Holds what one family is and owns and the rules that change it, plus the passes that run over
 * the families. Characters in roles and buildings are kept as plain pointers that are never
 * deleted here, while members, visible characters and vehicles are kept as ids. Setting a role
 * writes the family's slot and then the character's rank and family; RemoveCharacter finds the
 * slot again by that rank, so the two must agree. UpdateAll drives the timed changes from the game
 * clock. Some clocks and marks are shared by the families, so resetting one family resets them for
 * the others too.
 */
#include "game/families/Family.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/Vec2i.h"
#include "game/characters/Character.h"
#include "game/sim/Command.h"
#include "game/core/FamilyAccess.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/sim/orders/OrderReader.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/FamilyRules.h"
#include "game/families/WorldState.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/units/civilians/Prospect.h"
#include "game/objects/Vehicle.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"
#include "game/units/police/ChiefOfPolice.h"


using namespace FamilyRules;

namespace
{
const int kAmmunitionGrades = 3;
const int kSafehouseLossLimit = 300000;
// The times here are compared with the game clock, of which UpdateAll counts 1000 to a second.
// kUnseenSteps counts game steps instead.
const int kSafehouseMessageDelay = 10;
const int kUnderAttackTime = 6000;
const int kContractCooldown = 60000;
const int kAbilityTime = 7000;
const int kKillLeaderPeriod = 60000;
const int kUnseenSteps = 2;
const int kSavegameBlock = 200;
const float kNoCapoXPLimit = 1000000000.0f;
const float kBossModeThreshold = 0.7f;

// These are references into World::sState, so the kill leader and the marks below are shared by
// the families and not kept per family.
int& sKillLeader = World::sState.mKillLeader;
int& sKillLeaderTime = World::sState.mKillLeaderTime;

// Walk stamps and first-seen steps by id: -1 until a walk or a sighting.
std::vector<int>& sCharacterStamps = World::sState.mCharacterWalkStamps;
std::vector<int>& sFirstSeenSteps = World::sState.mFirstSeenSteps;
std::vector<int>& sVehicleStamps = World::sState.mVehicleWalkStamps;

// Grows the vector on demand and fills the new places with -1: id 5 on an empty vector makes six
// places. The id must not be negative, as the cast would turn it into a huge index. The reference
// holds only until the next growth of the same vector.
int& Mark(std::vector<int>& marks, int id)
{
    if (static_cast<size_t>(id) >= marks.size())
        marks.resize(static_cast<size_t>(id) + 1, -1);
    return marks[static_cast<size_t>(id)];
}

// The two overloads let NextWalkId run over the map of visible characters and the set of known
// vehicles with the same code.
int WalkKey(std::map<int, int>::const_iterator it)
{
    return it->first;
}

int WalkKey(std::set<int>::const_iterator it)
{
    return *it;
}

// A character that is no Mafioso gives -1, which RemoveCharacter sends to its default case, so
// nothing is removed.
int MemberKind(const Character* character)
{
    const Mafioso* mafioso = AsMafioso(character);
    return mafioso != nullptr ? mafioso->GetMemberKind() : -1;
}

int Rank(const Character* character)
{
    const Mafioso* mafioso = AsMafioso(character);
    return mafioso != nullptr ? mafioso->GetRank() : 0;
}

template <class T> void RemoveAll(std::list<T>& list, const T& value)
{
    list.remove(value);
}

// Adds without leaving the 32-bit range: a counter stops at its limit. The
// amount is wide so that taking the most negative int away is no overflow.
int ClampedSum(int a, int64_t b)
{
    // For example 2147483600 and 100 make 2147483700 in 64 bits, which comes back as 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}

int CurrentTime()
{
    return gGameTime.GetTime();
}

int MapLogicInt(const char* key, int fallback)
{
    return gMapIniFile != nullptr ? gMapIniFile->GetIntValue("Logic", key, fallback) : fallback;
}

float MapLogicFloat(const char* key, float fallback)
{
    return gMapIniFile != nullptr ? gMapIniFile->GetFloatValue("Logic", key, fallback) : fallback;
}

int ProfileInt(const char* key, int fallback)
{
    VX::IniFile* ini = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    return ini != nullptr ? ini->GetIntValue("Profile", key, fallback) : fallback;
}

// What the city's buildings produce, front and back: the business each
// building's tile objects stand for, by its properties.
std::vector<int> ProducedResources()
{
    std::vector<int> produced;
    if (gTileEngine == nullptr)
        return produced;
    for (const Building* building : gBuildings)
    {
        Tile* tile = building != nullptr ? gTileEngine->GetTile(building->GetRootTile()) : nullptr;
        // The cast to BuildingTile below is unchecked, so the kind has to be tested first.
        if (tile == nullptr || tile->mKind != 1)
            continue;
        const int front = static_cast<BuildingTile*>(tile)->mLevelObjects[0];
        const TileObjectDef* definition = TileObjectCatalog::FindDefinition(front);
        // Without a definition the back is -1 and goes through the same lookup; an object that
        // stands for no business is skipped.
        for (int object : {front, definition != nullptr ? definition->mBackId : -1})
        {
            int level = 0;
            EBusinessType type;
            if (!BusinessProperties::FindByTileID(object, level, type))
                continue;
            const BusinessLevelProperties* properties = BusinessProperties::Find(type, level);
            if (properties != nullptr)
                produced.push_back(properties->mProductionType);
        }
    }
    // A type made by several buildings is in the list once for each of them; repeats are not taken
    // out here.
    return produced;
}

// True for an index that may be used on gFamilies and mAllied. The -1 of a family that has no slot
// yet fails.
bool IsSlot(int index)
{
    return index >= 0 && index < Family::kNumFamilies;
}

void MarkMinimap()
{
    PostStepEvent(StepEvent::MINIMAP_CHANGED);
}
} // namespace

Family::Family() : mIndex(-1)
{
    // The records are built before the game clock is: they start at time 0.
    InitAt(0);
}

Family::~Family() = default;

void Family::Init()
{
    InitAt(CurrentTime());
}

// Puts the record back to its start. It also resets the shared second clock, the contract timer,
// the first-update flag and the kill leader, so running it in the middle of a game touches the
// other families. The index and colour end as -1, so the slot has to be assigned afterwards.
void Family::InitAt(int now)
{
    mAmmoPools.Clear();
    gFamilyLastSecond = 0;
    ForgetWorld();

    for (int& counter : mExtraCounters)
        counter = 0;
    for (bool& flag : mCapoTypeFlags)
        flag = true;
    for (int& count : mInfiltrationCounts)
        count = 0;
    for (bool& allied : mAllied)
        allied = false;
    mAbilityActive = false;

    mControlledCharacterIds.clear();
    mSharedExplorationSlots.clear();
    mRememberedCharacterIds.clear();
    mBusinessTypes.clear();
    mVisibleCharacterIds.clear();
    mKnownVehicleIds.clear();
    mSuperUnitIds.clear();
    mMemberIds.clear();
    mLeavingIds.clear();
    mCharacterNextId = 0;
    mCharacterIterationActive = false;
    mVehicleNextId = 0;
    mVehicleIterationActive = false;
    mIterationPass = 0;
    mIterationStamp = 0;
    mInvincible = false;
    mWantedDamped = false;
    mLeftGame = false;

    mStartPosition = -1;
    mColorIndex = -1;
    mColor = 0;
    mSavings = 0;
    mCash = 0;
    mExtraValue = 0;
    mIndex = -1;
    mExtraIds[0] = -1;
    mExtraIds[1] = -1;
    mVisibilityMode = 0;
    // The first once-a-second pass makes it 0.
    mWantedLevel = -1;
    mBossMode = 0;
    mSafehouseLostTime = -1;
    // Far enough back that IsUnderAttack is false from the start: -1000000 + 6000 = -994000 has
    // passed at time 0.
    mLastAttackTime = -1000000;
    mDissolved = false;
    mResult = 0;
    mResultTime = 0;
    mResultText.clear();
    mKillCount = 0;
    mCurrentAmmoPool = 0;
    mAutoAttack = true;
    mFavorProspectId = -1;

    mAbilityFactor = 1.0f;
    mStealthFactor = 1.0f;
    mRespect = 200;
    mAbilityStartTime = now;

    // The types are read from the buildings and their tiles, so both must be in place by now for
    // the list to be complete. Without a tile engine it is empty.
    mResources.Reset(ProducedResources());

    mCapoXPLimit = kNoCapoXPLimit;
    mArmorFactor = 1.0f;
    gContractStartTime = -1;
    gFamilyFirstUpdateDone = false;
    sKillLeader = -1;
    sKillLeaderTime = 0;
}

// Drops the pointers to characters and buildings without deleting what they point to. The roster
// count returns to 0, so numbers start again. The id lists are not touched; InitAt clears those
// itself.
void Family::ForgetWorld()
{
    for (Character*& entry : mRoster)
        entry = nullptr;
    mRosterCount = 0;
    mCapo = nullptr;
    mConsigliere = nullptr;
    for (Character*& lieutenant : mCapoSottos)
        lieutenant = nullptr;
    mSpouse = nullptr;
    mSoldiers.clear();
    mWorkers.clear();
    mAssociates.clear();
    mChildren.clear();
    mOwnedBuildings.clear();
    mExtortedBuildings.clear();
}

// ---------------------------------------------------------------------------
// Roles and members

Character* Family::GetCapoSotto(int slot) const
{
    return slot >= 0 && slot < kNumCapoSottos ? mCapoSottos[slot] : nullptr;
}

bool Family::CanRecruitType(int, bool) const
{
    return true;
}

// A number is given once and is also the index into mRoster. Who has one keeps it through later
// changes of role, and when kRosterSize numbers are out, newcomers get none. Soldiers do not pass
// here on joining; they get a number when promoted.
void Family::GiveRosterNumber(Character* character)
{
    Mafioso* mafioso = AsMafioso(character);
    if (mafioso == nullptr || mafioso->GetRosterNumber() != -1 || mRosterCount >= kRosterSize)
        return;
    mafioso->SetRosterNumber(mRosterCount);
    mRoster[mRosterCount] = character;
    ++mRosterCount;
}

// Rank 0 means that the character's rank is left as it is, which is how workers and associates
// join. The family is set either way.
void Family::JoinAsRank(Character* character, int rank)
{
    Mafioso* mafioso = AsMafioso(character);
    if (mafioso == nullptr)
        return;
    if (rank != 0)
        mafioso->SetRank(rank);
    mafioso->SetFamily(this);
}

// The slot is overwritten without touching the man who held it: his rank and family stay as they
// were. PromoteToRank therefore comes here only when the slot is empty.
void Family::SetCapo(Character* capo)
{
    GiveRosterNumber(capo);
    mCapo = capo;
    JoinAsRank(capo, kRankCapo);
    // The type serves as an array index, so a type outside the flags is left out.
    if (capo != nullptr && capo->GetType() >= 0 && capo->GetType() < kNumCapoTypeFlags)
        mCapoTypeFlags[capo->GetType()] = true;
}

void Family::SetConsigliere(Character* consigliere)
{
    GiveRosterNumber(consigliere);
    mConsigliere = consigliere;
    JoinAsRank(consigliere, kRankConsigliere);
}

void Family::SetCapoSotto(int slot, Character* lieutenant)
{
    if (slot < 0 || slot >= kNumCapoSottos)
        return;
    GiveRosterNumber(lieutenant);
    mCapoSottos[slot] = lieutenant;
    JoinAsRank(lieutenant, kRankLieutenant);
}

// The list is not searched first, so adding a soldier twice lists him twice. He does not become a
// member by this: AddMember keeps that list and holds it to the capacity.
void Family::AddSoldier(Character* soldier)
{
    if (soldier == nullptr)
        return;
    mSoldiers.push_back(soldier);
    JoinAsRank(soldier, kRankSoldier);
}

void Family::AddWorker(Character* worker)
{
    if (worker == nullptr)
        return;
    mWorkers.push_back(worker);
    JoinAsRank(worker, 0);
}

void Family::AddAssociate(Character* associate)
{
    if (associate == nullptr)
        return;
    mAssociates.push_back(associate);
    JoinAsRank(associate, 0);
}

// Takes the character out of the place that his kind and rank name, and returns who left it, or
// null if no place fits. His own rank and family are not changed; a caller that moves him sets
// them afterwards.
Character* Family::RemoveCharacter(Character* character)
{
    if (character == nullptr)
        return nullptr;
    switch (MemberKind(character))
    {
    case kMemberSoldier:
    {
        // The member entry is erased, not blanked, so CanAddMember sees the free place at once.
        // This happens before the rank is looked at, so the id is gone even when no slot matches
        // below.
        RemoveMember(character, true);
        RemoveAll(mSuperUnitIds, character->GetID());
        if (mFavorProspectId == character->GetID())
            mFavorProspectId = -1;
        switch (Rank(character))
        {
        case kRankCapo:
        {
            Character* former = mCapo;
            mCapo = nullptr;
            return former;
        }
        case kRankConsigliere:
        {
            Character* former = mConsigliere;
            mConsigliere = nullptr;
            return former;
        }
        case kRankLieutenant:
            for (Character*& lieutenant : mCapoSottos)
            {
                if (lieutenant == character)
                {
                    lieutenant = nullptr;
                    return character;
                }
            }
            return nullptr;
        case kRankSoldier:
            RemoveAll(mSoldiers, character);
            return character;
        default:
            return nullptr;
        }
    }
    case kMemberWorker:
        RemoveAll(mWorkers, character);
        return character;
    case kMemberAssociate:
        RemoveAll(mAssociates, character);
        return character;
    default:
        return nullptr;
    }
}

// Goes by the pointer alone and reads nothing from the character, so it does not matter whether
// his kind or rank still fits his slot. It clears pointers only: ids in the member, visible and
// controlled lists stay.
void Family::ForgetLeavingCharacter(const Character* character)
{
    if (character == nullptr)
        return;
    // The slots and lists hold non-const pointers, so the comparison needs one; the character
    // himself is not changed.
    Character* target = const_cast<Character*>(character);
    if (mCapo == target)
        mCapo = nullptr;
    if (mConsigliere == target)
        mConsigliere = nullptr;
    for (Character*& lieutenant : mCapoSottos)
    {
        if (lieutenant == target)
            lieutenant = nullptr;
    }
    if (mSpouse == target)
        mSpouse = nullptr;
    // The number stays used: numbers are never handed out again.
    for (Character*& entry : mRoster)
    {
        if (entry == target)
            entry = nullptr;
    }
    RemoveAll(mSoldiers, target);
    RemoveAll(mWorkers, target);
    RemoveAll(mAssociates, target);
    RemoveAll(mChildren, target);
}

// Moves the character up one step by his present rank. A soldier takes the first empty lieutenant
// slot; a lieutenant or consigliere becomes capo if there is none. A soldier who finds no empty
// slot falls through to the second test, which his rank fails, so the answer is false and nothing
// has changed.
bool Family::PromoteToRank(Character* character)
{
    // Only the family's own soldier: another family's would fill a slot here
    // and stay in its own family's lists.
    Mafioso* mafioso = AsMafioso(character);
    if (mafioso == nullptr || mafioso->GetMemberKind() != kMemberSoldier || !mafioso->IsFamilySoldier() ||
        mafioso->GetFamily() != this)
        return false;
    if (mafioso->GetRank() == kRankSoldier)
    {
        for (Character*& lieutenant : mCapoSottos)
        {
            if (lieutenant != nullptr)
                continue;
            // This has to run while he still has the soldier's rank, because RemoveCharacter picks
            // the list to clean by rank. It drops his member id as well, so he no longer counts
            // against the capacity.
            RemoveCharacter(character);
            GiveRosterNumber(character);
            lieutenant = character;
            JoinAsRank(character, kRankLieutenant);
            return true;
        }
    }
    const int rank = mafioso->GetRank();
    if ((rank == kRankLieutenant || rank == kRankConsigliere) && mCapo == nullptr)
    {
        // The rank alone is not enough: RemoveCharacter empties a slot by rank, so the man must
        // really be in a slot of this family before it is called.
        bool holdsRole = mConsigliere == character;
        for (Character* lieutenant : mCapoSottos)
            holdsRole = holdsRole || lieutenant == character;
        if (holdsRole)
        {
            // Again before the new rank is set. After SetCapo the rank would point at the capo's
            // slot, and his old slot would keep him.
            RemoveCharacter(character);
            SetCapo(character);
            return true;
        }
    }
    return false;
}

// Adds up what the capo and the lieutenants can each lead; the consigliere adds nothing. A leader
// under the NPC boss's control does not count, so the capacity can sink below the number of
// members. Nobody is dropped then, CanAddMember just says no.
int Family::GetMemberCapacity() const
{
    int capacity = 0;
    const Mafioso* capo = AsMafioso(mCapo);
    if (capo != nullptr && !capo->IsNPCBossControlled())
        capacity += capo->GetMemberCapacity();
    for (const Character* character : mCapoSottos)
    {
        const Mafioso* lieutenant = AsMafioso(character);
        if (lieutenant != nullptr && !lieutenant->IsNPCBossControlled())
            capacity += lieutenant->GetMemberCapacity();
    }
    return capacity;
}

bool Family::CanAddMember() const
{
    return static_cast<int>(mMemberIds.size()) < GetMemberCapacity();
}

// A full family ignores the call without telling the caller, and an id already in the list is not
// noticed.
void Family::AddMember(Character* character)
{
    if (character != nullptr && CanAddMember())
        mMemberIds.push_back(character->GetID());
}

// With erase false the entry becomes -1 and keeps its place in the list. It still counts in the
// list's size, so CanAddMember sees no free place.
void Family::RemoveMember(Character* character, bool erase)
{
    if (character == nullptr)
        return;
    auto found = std::find(mMemberIds.begin(), mMemberIds.end(), character->GetID());
    if (found == mMemberIds.end())
        return;
    if (erase)
        mMemberIds.erase(found);
    else
        *found = -1;
}

void Family::AddSuperUnitMember(Character* character)
{
    if (character != nullptr && CanAddSuperUnit())
        mSuperUnitIds.push_back(character->GetID());
}

// The consigliere and the first three lieutenants share three seats: a consigliere and two
// lieutenants fill them. A child, or a boss mode other than 0, rules out a free seat whatever the
// count.
bool Family::HasFreeFamilySeat() const
{
    if (mBossMode != 0 || !mChildren.empty())
        return false;
    int filled = mConsigliere != nullptr ? 1 : 0;
    for (int slot = 0; slot < 3; ++slot)
        filled += mCapoSottos[slot] != nullptr ? 1 : 0;
    return filled < 3;
}

// ---------------------------------------------------------------------------
// Money

int Family::GetMoney() const
{
    // Both counters may stand near the int limit, so they are added in 64 bits and only the result
    // is cut to the int range.
    const int64_t sum = static_cast<int64_t>(mCash) + mSavings;
    return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, sum)));
}

bool Family::HasMoney(int amount, bool firstCounterOnly) const
{
    if (firstCounterOnly)
        return mSavings >= amount;
    return static_cast<int64_t>(mCash) + mSavings >= amount;
}

// Pays all or nothing. Without savingsOnly the cash goes first and the savings cover the rest:
// cash 30, savings 100 and amount 50 leave cash 0 and savings 80. A payment that fails changes
// neither counter, and the local family is told.
bool Family::UseMoney(int amount, bool savingsOnly)
{
    if (savingsOnly)
    {
        if (amount <= mSavings)
        {
            mSavings = ClampedSum(mSavings, -static_cast<int64_t>(amount));
            return true;
        }
    }
    else if (static_cast<int64_t>(amount) <= static_cast<int64_t>(mCash) + mSavings)
    {
        if (amount <= mCash)
            mCash = ClampedSum(mCash, -static_cast<int64_t>(amount));
        else
        {
            // The test above ensures that the savings cover the rest, so the result lies between 0
            // and the old savings and the cast loses nothing.
            mSavings = static_cast<int>(static_cast<int64_t>(mSavings) - (static_cast<int64_t>(amount) - mCash));
            mCash = 0;
        }
        return true;
    }
    if (IsLocalFamily())
        ShowMessage("We're low on cash!");
    return false;
}

void Family::AddMoney(int amount, bool toSavings, bool ignoreBossMode)
{
    if (!ignoreBossMode)
    {
        // Boss modes 1 and 3 swallow the whole amount and nothing is recorded as earned. Mode 2
        // lets half through, rounded toward zero: 75 becomes 37, and 37 is what the statistics
        // get.
        if (mBossMode == 1 || mBossMode == 3)
            return;
        if (mBossMode == 2)
            amount = static_cast<int>(static_cast<int64_t>(amount) * 50 / 100);
    }
    if (toSavings)
        mSavings = ClampedSum(mSavings, amount);
    else
        mCash = ClampedSum(mCash, amount);
    gGameStatistics.AddMoneyEarned(mIndex, amount);
}

// ---------------------------------------------------------------------------
// Buildings

bool Family::AddBuilding(Building* building)
{
    if (building == nullptr)
        return true;
    // A building is owned once, however many callers report it.
    for (const Building* owned : mOwnedBuildings)
    {
        // Leaving here means that OnAcquired, the watch and the statistics run once for a
        // building, even if it is reported again.
        if (owned == building)
            return true;
    }
    MarkMinimap();
    mOwnedBuildings.push_back(building);
    if (building->GetBusinessKind() == EBusinessKind::SAFEHOUSE)
    {
        // Up to time 10 no message appears, so safehouses handed out as the game starts are not
        // announced.
        if (CurrentTime() > kSafehouseMessageDelay && IsLocalFamily())
            ShowMessage("You've taken a safehouse!");
        // A loss time is set only while RemoveBuilding's countdown runs, so the stop goes out only
        // if there is something to stop. The time itself is cleared for families that are not
        // local too.
        if (mSafehouseLostTime != -1 && IsLocalFamily())
            PostStepEvent(StepEvent::COUNTDOWN_STOP);
        mSafehouseLostTime = -1;
    }
    AddBusinessTypes(building->GetBusiness());
    if (building->GetBusiness() != nullptr)
        building->GetBusiness()->OnAcquired();
    WatchBuilding(building);
    gGameStatistics.RecordBuildingsOwned(mIndex, static_cast<int>(mOwnedBuildings.size()));
    return true;
}

bool Family::RemoveBuilding(Building* building)
{
    if (building == nullptr)
        return true;
    MarkMinimap();
    if (building->GetBusiness() != nullptr)
        building->GetBusiness()->OnLost();
    RemoveBusinessTypes(building->GetBusiness());
    // The building must be off the list before GetSafehouse is asked below, or the one just lost
    // would be found and no countdown would start. A family with a second safehouse gets none, nor
    // does one whose result is already set.
    RemoveAll(mOwnedBuildings, building);
    if (building->GetBusinessKind() == EBusinessKind::SAFEHOUSE && mResult == 0 && GetSafehouse() == nullptr)
    {
        mSafehouseLostTime = CurrentTime();
        if (IsLocalFamily())
        {
            if (!mDissolved)
                ShowMessage("You've lost your main safehouse!");
            PostStepEvent(StepEvent::COUNTDOWN_START, std::string(), kSafehouseLossLimit);
        }
    }
    if (!mDissolved)
        gGameStatistics.AddBuildingLost(mIndex);
    UnwatchBuilding(building);
    return true;
}

// An extorted building gives sight as an owned one does, but it adds no business type, no
// OnAcquired call and no statistics.
bool Family::AddExtortedBuilding(Building* building)
{
    if (building == nullptr)
        return true;
    MarkMinimap();
    mExtortedBuildings.push_back(building);
    WatchBuilding(building);
    return true;
}

bool Family::RemoveExtortedBuilding(Building* building)
{
    if (building == nullptr)
        return true;
    MarkMinimap();
    RemoveAll(mExtortedBuildings, building);
    UnwatchBuilding(building);
    return true;
}

Building* Family::GetOwnedBuilding(int index) const
{
    if (index < 0 || index >= static_cast<int>(mOwnedBuildings.size()))
        return nullptr;
    auto it = mOwnedBuildings.begin();
    std::advance(it, index);
    return *it;
}

// Buildings are added at the end of the list, so with several safehouses the one held longest is
// returned.
Building* Family::GetSafehouse() const
{
    for (Building* building : mOwnedBuildings)
    {
        if (building != nullptr && building->GetBusinessKind() == EBusinessKind::SAFEHOUSE)
            return building;
    }
    return nullptr;
}

// Takes the first that applies: a point at the safehouse, the middle of the map if there is no
// capo, the car the capo drives, then the capo's own position. With neither safehouse, capo nor
// map it is the origin.
VX::Vec2f Family::GetHomePosition() const
{
    const Building* safehouse = GetSafehouse();
    if (safehouse != nullptr)
        return safehouse->LocalToWorld(VX::Vec2f(5.0f, 10.0f));
    if (mCapo == nullptr)
    {
        if (gMap == nullptr)
            return VX::Vec2f(0.0f, 0.0f);
        return gMap->TilePos2DonCoords(VX::Vec2i(gMap->GetWidth() / 2, gMap->GetHeight() / 2), false);
    }
    // A capo in a car is off the map: he is where the car is.
    const Soldier* soldier = dynamic_cast<const Soldier*>(mCapo);
    const int car = soldier != nullptr && soldier->IsDriving() ? soldier->GetVehicleID() : -1;
    // The vehicle id is an index into gVehicles, where a place may be null; then the capo's own
    // position is used.
    if (car >= 0 && car < static_cast<int>(gVehicles.size()) && gVehicles[static_cast<size_t>(car)] != nullptr)
        return gVehicles[static_cast<size_t>(car)]->GetPosition();
    return mCapo->GetPos();
}

// Replaces what out held. Recruits of owned buildings come first, then those of extorted ones,
// front before back. A character at several tables is listed once, and ids that find no character
// are left out.
void Family::GetBusinessCharacters(std::vector<Character*>& out) const
{
    out.clear();
    auto add = [&out](const Building* building) {
        const Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        if (business == nullptr)
            return;
        for (bool back : {false, true})
        {
            for (int id : business->GetTableRecruits(back))
            {
                Character* character = Character::FromID(id);
                if (character != nullptr && std::find(out.begin(), out.end(), character) == out.end())
                    out.push_back(character);
            }
        }
    };
    for (const Building* building : mOwnedBuildings)
        add(building);
    for (const Building* building : mExtortedBuildings)
        add(building);
}

// Makes the family a viewer of each cell under the building. UnwatchBuilding takes it off by the
// same footprint, so the footprint and mIndex must be the same at both calls.
void Family::WatchBuilding(Building* building)
{
    if (building == nullptr || !IsSlot(mIndex))
        return;
    int width = 0;
    int depth = 0;
    building->GetTileFootprint(width, depth);
    for (int y = 0; y < depth; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            MapElement* cell = building->GetTileElement(x, y);
            if (cell != nullptr)
                cell->AddViewer(mIndex);
        }
    }
    // The row in front of the footprint is explored, not watched.
    for (int x = 0; x < width; ++x)
    {
        // The rows of the footprint run from 0 to depth - 1, so depth is the row beyond.
        // UnwatchBuilding does not touch it: it stays explored after the building is lost.
        MapElement* cell = building->GetTileElement(x, depth);
        if (cell != nullptr)
            cell->SetExplored(mIndex);
    }
}

void Family::UnwatchBuilding(Building* building)
{
    if (!IsSlot(mIndex))
        return;
    int width = 0;
    int depth = 0;
    building->GetTileFootprint(width, depth);
    for (int y = 0; y < depth; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            MapElement* cell = building->GetTileElement(x, y);
            if (cell != nullptr)
                cell->RemoveViewer(mIndex);
        }
    }
}

void Family::AddBusinessTypes(Business* business)
{
    if (business == nullptr)
        return;
    // The front type is the only key registered, also for a business whose
    // separate back is built.
    const int key = static_cast<int>(business->GetType());
    // A new key starts at 0 and a negative value is lifted to 0; a positive one is left alone.
    // RemoveBusinessTypes does not erase the key, so a type once owned stays in the map.
    auto found = mBusinessTypes.find(key);
    if (found == mBusinessTypes.end())
        mBusinessTypes[key] = 0;
    else if (found->second < 0)
        found->second = 0;
}

void Family::RemoveBusinessTypes(Business* business)
{
    if (business == nullptr)
        return;
    auto found = mBusinessTypes.find(static_cast<int>(business->GetType()));
    if (found != mBusinessTypes.end() && found->second <= 0)
        found->second = 0;
}

// Exactly 300000 after the loss is not yet expired. A loss time of -1 means that no countdown
// runs.
bool Family::IsSafehouseLossExpired() const
{
    return mSafehouseLostTime != -1 && CurrentTime() - mSafehouseLostTime > kSafehouseLossLimit;
}

// ---------------------------------------------------------------------------
// Vision

void Family::AddVisibleCharacter(Character* character)
{
    if (character == nullptr)
        return;
    const int id = character->GetID();
    // An id is visible or remembered, not both: these methods take it out of one set as they put
    // it into the other.
    mRememberedCharacterIds.erase(id);
    // emplace leaves an entry that is already there alone, so the step stays that of the first
    // sighting. KeepVisibleCharacter is the one that renews it.
    const bool inserted = mVisibleCharacterIds.emplace(id, gGameTime.GetStep()).second;
    // The first-seen step is set only after a real gap: last drawn at step 10, a sighting at step
    // 12 keeps the old mark and one at step 13 sets a new one.
    if (inserted && id >= 0 && gGameTime.GetStep() - character->GetLastDrawnStep() > kUnseenSteps)
        Mark(sFirstSeenSteps, id) = gGameTime.GetStep();
}

void Family::RemoveVisibleCharacter(const Character* character)
{
    if (character == nullptr)
        return;
    mVisibleCharacterIds.erase(character->GetID());
    mRememberedCharacterIds.insert(character->GetID());
}

void Family::KeepVisibleCharacter(Character* character)
{
    if (character == nullptr)
        return;
    const int id = character->GetID();
    mRememberedCharacterIds.erase(id);
    // Overwrites the step on each call, and the first-seen test below runs for ids that were
    // already visible too, unlike in AddVisibleCharacter.
    mVisibleCharacterIds[id] = gGameTime.GetStep();
    if (id >= 0 && gGameTime.GetStep() - character->GetLastDrawnStep() > kUnseenSteps)
        Mark(sFirstSeenSteps, id) = gGameTime.GetStep();
}

void Family::AddControlledCharacter(const Character* character)
{
    if (character != nullptr)
        mControlledCharacterIds.insert(character->GetID());
}

void Family::ForgetCharacter(const Character* character)
{
    if (character != nullptr)
        mControlledCharacterIds.erase(character->GetID());
}

void Family::AddVehicle(const Vehicle* vehicle)
{
    if (vehicle != nullptr)
        mKnownVehicleIds.insert(vehicle->GetID());
}

void Family::RemoveVehicle(const Vehicle* vehicle)
{
    if (vehicle != nullptr)
        mKnownVehicleIds.erase(vehicle->GetID());
}

// Starts a walk that NextCharacter continues until it returns null. The walk remembers the next id
// and no iterator, so characters may enter or leave the map meanwhile; one that enters with an id
// already passed is missed.
void Family::BeginCharacterIteration()
{
    BeginWalk(mCharacterNextId, mCharacterIterationActive, mVisibleCharacterIds.empty());
}

Character* Family::NextCharacter()
{
    int id = 0;
    while (NextWalkId(mVisibleCharacterIds, mCharacterNextId, mCharacterIterationActive, id))
    {
        // An id whose character is gone is passed over, not removed from the map.
        Character* character = Character::FromID(id);
        if (character != nullptr && TakeStamp(sCharacterStamps, id))
            return character;
    }
    return nullptr;
}

void Family::BeginVehicleIteration()
{
    BeginWalk(mVehicleNextId, mVehicleIterationActive, mKnownVehicleIds.empty());
}

Vehicle* Family::NextVehicle()
{
    int id = 0;
    while (NextWalkId(mKnownVehicleIds, mVehicleNextId, mVehicleIterationActive, id))
    {
        Vehicle* vehicle = id >= 0 && static_cast<size_t>(id) < gVehicles.size() ? gVehicles[static_cast<size_t>(id)]
                                                                                  : nullptr;
        if (vehicle != nullptr && TakeStamp(sVehicleStamps, id))
            return vehicle;
    }
    return nullptr;
}

// Takes a fresh stamp from a counter that the families share, so marks left by earlier walks do
// not match. A family has one stamp for both kinds of walk: starting a vehicle walk changes it for
// a character walk still under way.
void Family::BeginWalk(int& nextId, bool& active, bool empty)
{
    mIterationPass = -1;
    active = true;
    // No id is smaller than INT_MIN, so the first search finds the lowest id.
    nextId = INT_MIN;
    mIterationStamp = gFamilyIterationStamp;
    ++gFamilyIterationStamp;
    if (empty)
    {
        active = false;
        ++mIterationPass;
    }
}

// Finds the lowest id not below nextId and moves nextId one past it. With ids 3 and 8 the walk
// gives 3, then searches from 4 and gives 8, then searches from 9, finds nothing and ends.
template <class Ids> bool Family::NextWalkId(const Ids& ids, int& nextId, bool& active, int& id)
{
    if (!active)
        return false;
    auto it = ids.lower_bound(nextId);
    if (it == ids.end())
    {
        active = false;
        ++mIterationPass;
        return false;
    }
    id = WalkKey(it);
    // One more than INT_MAX would overflow. No higher id can follow, so the walk ends here but
    // still hands out this last one.
    if (id == INT_MAX)
    {
        active = false;
        ++mIterationPass;
    }
    else
        nextId = id + 1;
    return true;
}

// True the first time an id comes up in the current walk, false for a repeat. The id must not be
// negative, since Mark uses it as an index.
bool Family::TakeStamp(std::vector<int>& stamps, int id) const
{
    int& stamp = Mark(stamps, id);
    if (stamp == mIterationStamp)
        return false;
    stamp = mIterationStamp;
    return true;
}

// Emptying is enough: Mark fills missing places with -1, and GetFirstSeenStep answers -1 for an id
// beyond the end.
void Family::ResetIterationMarks()
{
    sCharacterStamps.clear();
    sFirstSeenSteps.clear();
    sVehicleStamps.clear();
}

// Makes the id look as if it had not been walked or seen. If an id is used again, the newcomer
// would otherwise inherit the first-seen step of the one before.
void Family::ResetCharacterMark(int characterId)
{
    if (characterId < 0)
        return;
    Mark(sCharacterStamps, characterId) = -1;
    Mark(sFirstSeenSteps, characterId) = -1;
}

void Family::ResetVehicleMark(int vehicleId)
{
    if (vehicleId >= 0)
        Mark(sVehicleStamps, vehicleId) = -1;
}

// Reads the vector directly and not through Mark, so asking about an unknown id does not make it
// grow.
int Family::GetFirstSeenStep(int characterId)
{
    if (characterId < 0 || static_cast<size_t>(characterId) >= sFirstSeenSteps.size())
        return -1;
    return sFirstSeenSteps[static_cast<size_t>(characterId)];
}

// ---------------------------------------------------------------------------
// Alliances and other state

void Family::MakeAlliance(int a, int b)
{
    // The alliance is written into both records so that IsAllied gives the same answer from either
    // side. Both indices are checked first, so it is not left half made.
    if (!IsSlot(a) || !IsSlot(b))
        return;
    gFamilies[a].mAllied[b] = true;
    gFamilies[b].mAllied[a] = true;
}

void Family::BreakAlliance(int a, int b)
{
    if (!IsSlot(a) || !IsSlot(b))
        return;
    gFamilies[a].mAllied[b] = false;
    gFamilies[b].mAllied[a] = false;
}

bool Family::IsAllied(int familyIndex) const
{
    return IsSlot(familyIndex) && mAllied[familyIndex];
}

void Family::GetAllies(std::vector<int>& out) const
{
    out.clear();
    for (int i = 0; i < kNumFamilies; ++i)
    {
        // A family's own slot may be marked as allied to itself, so it is left out here.
        if (mAllied[i] && i != mIndex)
            out.push_back(i);
    }
}

bool Family::IsAIControlled() const
{
    return IsComputerSlot(mIndex);
}

// The test for 0 or more keeps a family without a slot from passing as local if the player number
// were also -1.
bool Family::IsLocalFamily() const
{
    return g_pWorld != nullptr && mIndex >= 0 && g_pWorld->GetLocalPlayerNumber() == mIndex;
}

void Family::SetUnderAttack()
{
    mLastAttackTime = CurrentTime();
}

// An attack at time 10000 counts until just before 16000. The sum is clamped so that a late attack
// time cannot overflow.
bool Family::IsUnderAttack() const
{
    return CurrentTime() < ClampedSum(mLastAttackTime, kUnderAttackTime);
}

// Does not ask whose family this is: the callers test IsLocalFamily first.
void Family::ShowMessage(const char* key) const
{
    PostStepEvent(StepEvent::MESSAGE, Text(key));
}

// ---------------------------------------------------------------------------
// Standing

void Family::UpdateAll()
{
    const int now = CurrentTime();
    // The number of setups is cut to the number of records, because it bounds the loops over
    // gFamilies.
    const int players = std::min(NumPlayerSetups(), static_cast<int>(kNumFamilies));

    // The difficulty's armour and the capo's experience limit, once a game.
    if (!gFamilyFirstUpdateDone)
    {
        gFamilyFirstUpdateDone = true;
        float armor = 1.0f;
        if (g_pWorld != nullptr && g_pWorld->IsSinglePlayerHost())
        {
            const int difficulty = ProfileInt("SinglePlayerDifficulty", 2);
            if (difficulty == 1)
                armor = MapLogicFloat("ArmorEasy", 0.3f);
            else if (difficulty == 2)
                armor = MapLogicFloat("ArmorNormal", 1.0f);
            else if (difficulty == 3)
                armor = MapLogicFloat("ArmorHard", 1.5f);
        }
        for (int i = 0; i < players; ++i)
        {
            Family& family = gFamilies[i];
            // Computer families and those without a capo keep InitAt's values. The flag is already
            // set, so a capo who arrives later does not get this armour or limit.
            if (family.IsAIControlled() || family.mCapo == nullptr)
                continue;
            const Mafioso* capo = AsMafioso(family.mCapo);
            const float experience = capo != nullptr ? capo->GetCombatXP() : 0.0f;
            family.mArmorFactor = armor;
            // The limit is what the capo may gain on top of what he brings: with the fallback, a
            // start at 500 gives 1000500.
            family.mCapoXPLimit = static_cast<float>(MapLogicInt("MaxCapoXP", 1000000)) + experience;
        }
    }

    // Once a second; a late pass catches up one second per step.
    if (static_cast<int64_t>(now) - gFamilyLastSecond > 1000)
    {
        // Moving on by 1000 keeps the remainder. If the clock is at 0 and now is 3500, this pass
        // and the next two each count one second, and then 500 is left over.
        gFamilyLastSecond += 1000;
        for (int i = 0; i < players; ++i)
        {
            Family& family = gFamilies[i];
            // Falls by 4 a second and stops at 0, so 3 becomes 0, as does the starting -1.
            family.mWantedLevel = family.mWantedLevel - 4 <= 0 ? 0 : family.mWantedLevel - 4;
            const int cap = family.GetRespectCap();
            // Respect grows by 1 up to the cap. When the cap has sunk because people were lost,
            // respect falls to it at once: 300 under a cap of 232 becomes 232.
            family.mRespect = family.mRespect + 1 < cap ? family.mRespect + 1 : cap;
            // Looked at only in the once-a-second pass, so an ability can last somewhat longer
            // than 7000. Without a capo the flag stays on.
            if (family.mCapo != nullptr && family.mAbilityActive && now - family.mAbilityStartTime > kAbilityTime)
            {
                family.mAbilityActive = false;
                if (family.mCapo->GetType() == THIEF)
                    family.mAbilityFactor = 1.0f;
            }
        }
    }

    // The bosses that leave their family.
    for (Family& family : gFamilies)
    {
        std::list<int> leaving;
        // The ids are moved out first, so the loop runs over its own list and not over one that
        // TurnIntoProspect might cause to change.
        leaving.swap(family.mLeavingIds);
        for (int id : leaving)
        {
            Character* character = id >= 0 ? Character::FromID(id) : nullptr;
            // Time has passed since the id was put on the list, so the character is looked up
            // again and his class checked before he is replaced.
            if (character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO)
                TurnIntoProspect(character);
        }
    }

    // The contract cooldown.
    if (gContractStartTime != -1 && static_cast<int64_t>(now) - gContractStartTime > kContractCooldown)
    {
        PostStepEvent(StepEvent::CONTRACT_TIMER, std::string(), 0);
        gContractStartTime = -1;
    }
}

int Family::GetWantedLevel() const
{
    // A computer family always reads as 0, though its stored level still goes up and down.
    return IsComputerSlot(mIndex) ? 0 : mWantedLevel;
}

void Family::SetWantedLevel(int value)
{
    mWantedLevel = std::max(0, std::min(value, kMaxWantedLevel));
}

void Family::AddWantedLevel(int amount)
{
    // A damped family takes a quarter, rounded down: 10 adds 2. Only the upper limit is applied
    // here; a level pushed below 0 is brought back by the once-a-second pass.
    const int added = mWantedDamped ? amount >> 2 : amount;
    mWantedLevel = std::min(ClampedSum(mWantedLevel, added), kMaxWantedLevel);
}

int Family::GetRespectTier() const
{
    if (mRespect < 100)
        return 0;
    if (mRespect < 600)
        return 1;
    if (mRespect < 900)
        return 2;
    return 3;
}

// Each soldier, worker and associate adds 16 to a base of 200: ten give 360, and fifty give 1000
// before the upper limit is applied. Capo, consigliere and lieutenants do not count.
int Family::GetRespectCap() const
{
    const int64_t count =
        static_cast<int64_t>(mSoldiers.size()) + static_cast<int64_t>(mWorkers.size()) + mAssociates.size();
    return static_cast<int>(std::min<int64_t>(200 + count * 800 / 50, kMaxRespect));
}

void Family::ReduceRespect(int amount)
{
    mRespect = std::max(ClampedSum(mRespect, -static_cast<int64_t>(amount)), 0);
}

void Family::RaiseRespect(int amount)
{
    // The cap applies to the whole result, so if respect already stands above it, even a raise
    // brings it down.
    mRespect = std::min(ClampedSum(mRespect, amount), GetRespectCap());
}

// A mode other than 0 is only stored. The return to 0 first settles the units under the NPC boss's
// control. It uses the family's own character walk, so it must not be called from inside another
// one.
void Family::SetBossMode(int mode)
{
    if (mode == mBossMode)
        return;
    if (mode != 0)
    {
        mBossMode = mode;
        return;
    }

    // The overlord is gone: his units may join the family, or leave it.
    BeginCharacterIteration();
    // The walk covers visible characters only, so a controlled unit that the family does not see
    // at this moment is left as it is.
    for (Character* character = NextCharacter(); character != nullptr; character = NextCharacter())
    {
        Mafioso* mafioso = AsMafioso(character);
        if (mafioso == nullptr || mafioso->GetMemberKind() != kMemberSoldier || mafioso->GetFamily() != this ||
            !mafioso->IsNPCBossControlled())
            continue;
        const float threshold = character->GetType() == NPCBOSS ? -1.0f : kBossModeThreshold;
        // The number is drawn for the NPCBOSS unit too, so the shared random sequence moves on
        // once for each unit that gets here. With numbers from 0 up, that unit fails its threshold
        // of -1 and stays as it is.
        const float r = gRandomGeneral.NextFloat();
        if (!(r < threshold))
            continue;
        // A unit that finds a place is freed and joins. Without a place or a capo, a plain soldier
        // is put on mLeavingIds and one of higher rank stays. UpdateAll empties that list later,
        // so this code deactivates nobody during the walk.
        const int capacity = GetMemberCapacity();
        if (mCapo != nullptr && static_cast<int>(mMemberIds.size()) < capacity)
        {
            mafioso->SetNPCBossControlled(false);
            mafioso->CancelOrders(true);
            // Asked again because the freed unit may itself be a lieutenant, whose own capacity
            // counts only now that he is not controlled.
            if (static_cast<int>(mMemberIds.size()) < GetMemberCapacity())
                mMemberIds.push_back(character->GetID());
        }
        else if (mafioso->GetRank() == kRankSoldier)
            mLeavingIds.push_back(character->GetID());
    }

    if (IsLocalFamily() && !(g_pWorld != nullptr && g_pWorld->IsSinglePlayerHost()) && mCapo != nullptr &&
        mCapo->GetHitPoints() > 0)
        ShowMessage("Lorvanzo is dead! You are the Boss now!");
    mBossMode = 0;
}

// Settles the contract on a character. Mode 1 pays any killer, mode 2 only the family that placed
// it, and other modes pay nobody. Modes 1 and 2, when met, end as 3 even if there is no killer.
// Whatever the mode, the contract's family and cost are cleared.
void Family::PayBounty(Family* placer, Family* killer, Character* character)
{
    if (character == nullptr)
        return;
    const int mode = character->GetContractMode();
    if (mode == 1 || (mode == 2 && killer == placer))
    {
        if (killer != nullptr)
        {
            gGameStatistics.AddBountyCollected(killer->mIndex);
            const int cost = character->GetContractCost();
            int payment = cost;
            // The boss mode cuts the payment as in AddMoney, so a cost of 75 pays 37 in mode 2.
            // The cash is then written directly, and the cut is not applied twice.
            if (killer->mBossMode == 1 || killer->mBossMode == 3)
                payment = 0;
            else if (killer->mBossMode == 2)
                payment = static_cast<int>(static_cast<int64_t>(cost) * 50 / 100);
            if (payment != 0)
            {
                killer->mCash = ClampedSum(killer->mCash, payment);
                gGameStatistics.AddMoneyEarned(killer->mIndex, payment);
            }
            if (killer->IsLocalFamily() && mode == 1 && cost > 0)
            {
                char line[128];
                std::snprintf(line, sizeof line, Text("Bounty paid: $%d!").c_str(), cost);
                PostStepEvent(StepEvent::MESSAGE, line);
            }
        }
        character->SetContractMode(3);
    }
    character->SetContractFamily(nullptr);
    character->SetContractCost(0);
}

// A living character is replaced by a prospect with his type, variant and position; a dead one is
// only taken out. The old one goes last, because the new one is made from his values, and he goes
// even if no prospect could be made.
void Family::TurnIntoProspect(Character* character)
{
    if (character == nullptr || g_pWorld == nullptr)
        return;
    if (character->GetHitPoints() > 0)
    {
        Character* prospect = g_pWorld->ActivateCharacter(PROSPECT, nullptr, false, character->GetType(),
                                                          character->GetVariantID());
        // The prospect stands where the boss's man stood; it has no move
        // orders of its own yet, so it stays there.
        if (prospect != nullptr)
            prospect->SetPos(character->GetPosX(), character->GetPosY());
    }
    g_pWorld->DeActivateCharacter(character->GetID(), false);
}

void Family::UpdateKillLeader()
{
    const int now = CurrentTime();
    if (static_cast<int64_t>(now) - sKillLeaderTime < kKillLeaderPeriod)
        return;
    // Moves on by the period and not to now, so a late call is followed by further counts until
    // the clock has caught up.
    sKillLeaderTime += kKillLeaderPeriod;
    int leader = -1;
    int best = 0;
    bool unique = false;
    // Finds the highest count and whether one family alone has it. Kills of 3, 5 and 5 give no
    // leader, while 5, 5 and 6 do, since a new best makes the lead unique again. With no kills at
    // all the leader is -1.
    for (int i = 0; i < kNumFamilies; ++i)
    {
        const int kills = gFamilies[i].mKillCount;
        if (kills > best)
        {
            best = kills;
            leader = i;
            unique = true;
        }
        else if (kills == best && best > 0)
            unique = false;
    }
    sKillLeader = unique ? leader : -1;
}

int Family::GetKillLeader()
{
    return sKillLeader;
}

// Multiplies by 13 and adds each character: "ab" gives 97 * 13 + 98 = 1359. The sum is unsigned so
// that it may wrap, and the cast to signed char gives bytes above 127 the same negative value on
// each platform. Null gives 0, as an empty text does.
int StringHash(const char* text)
{
    uint32_t h = 0;
    if (text == nullptr)
        return 0;
    for (const char* c = text; *c != 0; ++c)
        h = h * 13u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
    return static_cast<int>(h);
}

namespace
{
// What the code below the families asks of a family and does to it.
class FamiliesFamilyAccess : public FamilyAccess
{
public:
    // The one place here where the index is checked. The calls below use the family without
    // testing it, so a caller has to rule out null first.
    Family* GetFamily(int index) const override
    {
        return index >= 0 && index < Family::kNumFamilies ? &gFamilies[index] : nullptr;
    }
    int GetIndex(const Family* family) const override { return family->mIndex; }
    int GetColorIndex(const Family* family) const override { return family->mColorIndex; }
    AmmoPools& GetAmmoPools(Family* family) const override { return family->mAmmoPools; }
    ResourceManager& GetResources(Family* family) const override { return family->mResources; }
    int GetCurrentAmmoPool(const Family* family) const override { return family->GetCurrentAmmoPool(); }
    float GetArmorFactor(const Family* family) const override { return family->GetArmorFactor(); }
    bool IsAllied(const Family* family, int familyIndex) const override { return family->IsAllied(familyIndex); }
    void AddMoney(Family* family, int amount, bool toSavings, bool ignoreBossMode) const override
    {
        family->AddMoney(amount, toSavings, ignoreBossMode);
    }
    void AddVehicle(Family* family, const Vehicle* vehicle) const override { family->AddVehicle(vehicle); }
    Character* GetCapo(const Family* family) const override { return family->GetCapo(); }
    bool IsInvincible(const Family* family) const override { return family->IsInvincible(); }
    void AddKill(Family* family) const override { family->AddKill(); }
    void SetUnderAttack(Family* family) const override { family->SetUnderAttack(); }
    void PayBounty(Family* placer, Family* killer, Character* character) const override
    {
        Family::PayBounty(placer, killer, character);
    }
    int GetFavorProspectId(const Family* family) const override { return family->mFavorProspectId; }
    int GetBossMode(const Family* family) const override { return family->mBossMode; }
    int GetColor(const Family* family) const override { return family->mColor; }

    void AddVisibleCharacter(Family* family, Character* character) const override
    {
        family->AddVisibleCharacter(character);
    }
    void RemoveVisibleCharacter(Family* family, const Character* character) const override
    {
        family->RemoveVisibleCharacter(character);
    }
    void KeepVisibleCharacter(Family* family, Character* character) const override
    {
        family->KeepVisibleCharacter(character);
    }
    void RemoveVehicle(Family* family, const Vehicle* vehicle) const override { family->RemoveVehicle(vehicle); }
};
// GetFamily goes by Family's count while its users see FamilyAccess's, so the two must not drift
// apart.
static_assert(FamilyAccess::kNumFamilies == Family::kNumFamilies, "a saved player names one of the families");

// Install gets this object's address, so it has to last as long as the program. It also has to
// stand above the flag below, since objects in one source file are set up in order.
const FamiliesFamilyAccess kFamilyAccess;
// Installed as the program starts, before any family is set up.
const bool kFamilyAccessInstalled = (FamilyAccess::Install(&kFamilyAccess), true);
} // namespace
