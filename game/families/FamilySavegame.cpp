// The family record's two stored forms: the full record and the savegame's
// fixed section (block 200).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/sim/ArchiveBlock.h"
#include "game/core/Profile.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/saveload/SavedRecords.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/families/FamilyMissionAccess.h"
#include "game/units/Mafioso.h"

namespace
{
const int kSavegameBlockSize = SavedRecords::kFamilySection;
const int kSavedPools = SavedRecords::kAmmoPools;
const int kFirstResource = 1;
const int kLastResource = kFirstResource + SavedRecords::kResources - 1;
static_assert(SavedRecords::kFamilies == Family::kNumFamilies, "the saved families are the game's");

int IdOf(const Character* character)
{
    return character != nullptr ? character->GetID() : -1;
}

// Reads the full record's values with every count and id checked against the
// bytes left and the world's tables; the first bad value ends the read.
class RecordReader
{
public:
    explicit RecordReader(Archive& archive) : mArchive(archive) {}

    [[noreturn]] void Fail(const std::string& what)
    {
        VX::System::CPrint("Family::DeSerialize(): %s", what.c_str());
        throw Archive::Error("Family::DeSerialize(): " + what);
    }

    void Need(int bytes, const char* what)
    {
        if (mArchive.GetBytesLeft() < bytes)
            Fail(std::string("the record ends inside ") + what);
    }

    int Int(const char* what)
    {
        Need(4, what);
        return mArchive.ReadInt();
    }

    float Float(const char* what)
    {
        Need(4, what);
        return mArchive.ReadFloat();
    }

    bool Bool(const char* what)
    {
        Need(1, what);
        return mArchive.ReadFlag();
    }

    // A count whose elements must still fit into what is left.
    int Count(int elementBytes, const char* what)
    {
        const int64_t count = static_cast<uint32_t>(Int(what));
        if (count > mArchive.GetBytesLeft() / elementBytes)
            Fail("a count of " + std::to_string(count) + " " + what + " runs past the end of the record");
        return static_cast<int>(count);
    }

    Character* CharacterOf(int id, const char* what)
    {
        if (id == -1)
            return nullptr;
        Character* character = Character::FromID(id);
        if (character == nullptr)
            Fail(std::string("no character ") + std::to_string(id) + " for " + what);
        return character;
    }

    Character* ReadCharacter(const char* what) { return CharacterOf(Int(what), what); }

    std::list<Character*> ReadCharacters(const char* what)
    {
        std::list<Character*> list;
        const int count = Count(4, what);
        for (int i = 0; i < count; ++i)
        {
            Character* character = ReadCharacter(what);
            if (character == nullptr)
                Fail(std::string("an empty entry among the ") + what);
            list.push_back(character);
        }
        return list;
    }

    std::list<Building*> ReadBuildings(const char* what)
    {
        std::list<Building*> list;
        const int count = Count(4, what);
        for (int i = 0; i < count; ++i)
        {
            const int id = Int(what);
            if (id < 0 || static_cast<size_t>(id) >= gBuildings.size() || gBuildings[static_cast<size_t>(id)] == nullptr)
                Fail("no building " + std::to_string(id) + " for the " + what);
            list.push_back(gBuildings[static_cast<size_t>(id)]);
        }
        return list;
    }

    template <class Ids> Ids ReadIds(const char* what)
    {
        Ids ids;
        const int count = Count(4, what);
        for (int i = 0; i < count; ++i)
            ids.insert(ids.end(), Int(what));
        return ids;
    }

private:
    Archive& mArchive;
};

void WriteBuildings(Archive& archive, const std::list<Building*>& buildings)
{
    archive << static_cast<int>(buildings.size());
    for (const Building* building : buildings)
        archive << (building != nullptr ? building->GetId() : -1);
}

void WriteCharacters(Archive& archive, const std::list<Character*>& characters)
{
    archive << static_cast<int>(characters.size());
    for (const Character* character : characters)
        archive << IdOf(character);
}

template <class Container> void WriteIds(Archive& archive, const Container& ids)
{
    archive << static_cast<int>(ids.size());
    for (int id : ids)
        archive << id;
}

std::string ProfileName()
{
    VX::IniFile* ini = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    return ini != nullptr ? ini->GetValue("Profile", "Name", "NoName") : std::string("NoName");
}
} // namespace

void Family::Serialize(Archive& archive)
{
    for (int count : mInfiltrationCounts)
        archive << count;
    WriteBuildings(archive, mOwnedBuildings);
    WriteBuildings(archive, mExtortedBuildings);
    WriteIds(archive, mControlledCharacterIds);
    archive << IdOf(mSpouse);
    archive << static_cast<unsigned int>(mSharedExplorationSlots.size());
    for (int slot : mSharedExplorationSlots)
        archive << slot;
    archive << static_cast<int>(mBusinessTypes.size());
    for (const auto& pair : mBusinessTypes)
        archive << pair.first << pair.second;
    archive << static_cast<Serializable*>(&mResources);
    WriteCharacters(archive, mChildren);
    archive << IdOf(mCapo) << IdOf(mConsigliere);
    for (const Character* lieutenant : mCapoSottos)
        archive << IdOf(lieutenant);
    WriteCharacters(archive, mSoldiers);
    WriteCharacters(archive, mWorkers);
    WriteCharacters(archive, mAssociates);
    for (bool flag : mCapoTypeFlags)
        archive << flag;
    archive << mInvincible << mWantedDamped << mAbilityActive;
    archive << static_cast<unsigned int>(mColor) << mColorIndex << mSavings << mCash << mAbilityStartTime;
    for (int counter : mExtraCounters)
        archive << counter;
    archive << mAbilityFactor;
    archive << mIndex << mExtraIds[0] << mExtraIds[1] << gFamilyIterationStamp << mIterationPass << mIterationStamp;
    archive << mWantedLevel << mRespect << mRosterCount << mExtraValue << mBossMode << mSafehouseLostTime;
    for (const Character* entry : mRoster)
        archive << IdOf(entry);
    archive << static_cast<int>(mVisibleCharacterIds.size());
    for (const auto& seen : mVisibleCharacterIds)
        archive << seen.first;
    archive << mVisibilityMode;
    archive << mKillCount << mCurrentAmmoPool;
    archive << mAutoAttack;
    archive << mFavorProspectId;
    WriteIds(archive, mSuperUnitIds);
    mAmmoPools.Store(archive);
}

void Family::DeSerialize(Archive& archive)
{
    RecordReader in(archive);
    int infiltration[kNumFamilies];
    for (int& count : infiltration)
        count = in.Int("the infiltration counts");
    std::list<Building*> owned = in.ReadBuildings("owned buildings");
    std::list<Building*> extorted = in.ReadBuildings("extorted buildings");
    std::set<int> controlled = in.ReadIds<std::set<int>>("controlled characters");
    Character* spouse = in.ReadCharacter("the spouse");
    std::set<int> shared;
    const int sharedCount = in.Count(4, "shared exploration slots");
    for (int i = 0; i < sharedCount; ++i)
    {
        const int slot = in.Int("shared exploration slots");
        if (slot < 0 || slot >= kNumFamilies)
            in.Fail("a shared exploration slot " + std::to_string(slot) + " outside 0 to 7");
        shared.insert(slot);
    }
    std::map<int, int> businessTypes;
    const int typeCount = in.Count(8, "business types");
    for (int i = 0; i < typeCount; ++i)
    {
        const int key = in.Int("business types");
        businessTypes[key] = in.Int("business types");
    }
    ResourceManager* resources = archive.ReadObjectAs<ResourceManager>(&ResourceManager::classResourceManager);
    ResourceManager readResources = resources != nullptr ? *resources : ResourceManager();
    delete resources;
    std::list<Character*> children = in.ReadCharacters("children");
    Character* capo = in.ReadCharacter("the capo");
    Character* consigliere = in.ReadCharacter("the consigliere");
    Character* lieutenants[kNumCapoSottos];
    for (Character*& lieutenant : lieutenants)
        lieutenant = in.ReadCharacter("a lieutenant");
    std::list<Character*> soldiers = in.ReadCharacters("soldiers");
    std::list<Character*> workers = in.ReadCharacters("workers");
    std::list<Character*> associates = in.ReadCharacters("associates");
    bool capoTypeFlags[kNumCapoTypeFlags];
    for (bool& flag : capoTypeFlags)
        flag = in.Bool("the capo type flags");
    const bool invincible = in.Bool("the invincibility");
    const bool wantedDamped = in.Bool("the damped wanted level");
    const bool abilityActive = in.Bool("the capo ability");
    const int color = in.Int("the colour");
    const int colorIndex = in.Int("the colour index");
    const int savings = in.Int("the savings");
    const int cash = in.Int("the cash");
    const int abilityStartTime = in.Int("the ability time");
    int extraCounters[3];
    for (int& counter : extraCounters)
        counter = in.Int("the extra counters");
    const float abilityFactor = in.Float("the ability factor");
    const int index = in.Int("the slot");
    if (index < -1 || index >= kNumFamilies)
        in.Fail("a slot " + std::to_string(index) + " outside -1 to 7");
    const int extraId0 = in.Int("the extra ids");
    const int extraId1 = in.Int("the extra ids");
    const int sharedStamp = in.Int("the walk stamps");
    const int iterationPass = in.Int("the walk stamps");
    const int iterationStamp = in.Int("the walk stamps");
    const int wantedLevel = in.Int("the wanted level");
    const int respect = in.Int("the respect");
    const int rosterCount = in.Int("the roster count");
    if (rosterCount < 0 || rosterCount > kRosterSize)
        in.Fail("a roster count of " + std::to_string(rosterCount));
    const int extraValue = in.Int("the extra value");
    const int bossMode = in.Int("the boss mode");
    const int safehouseLostTime = in.Int("the safehouse time");
    Character* roster[kRosterSize];
    for (Character*& entry : roster)
        entry = in.ReadCharacter("the roster");
    std::set<int> visible = in.ReadIds<std::set<int>>("visible characters");
    const int visibilityMode = in.Int("the visibility mode");
    if (visibilityMode < 0 || visibilityMode > 2)
        in.Fail("a visibility mode of " + std::to_string(visibilityMode));
    const int killCount = in.Int("the kill count");
    const int ammoPool = in.Int("the ammunition grade");
    if (ammoPool < 0 || ammoPool > 2)
        in.Fail("an ammunition grade of " + std::to_string(ammoPool));
    const bool autoAttack = in.Bool("the auto attack");
    const int favorProspect = in.Int("the favour prospect");
    std::list<int> superUnits = in.ReadIds<std::list<int>>("super units");
    if (superUnits.size() > static_cast<size_t>(kMaxSuperUnits))
        in.Fail("more than 8 super units");
    in.Need(AmmoPools::kPoolCount * 4, "the supplies");
    AmmoPools pools;
    pools.Load(archive);

    // Everything was read: the record takes it.
    for (int i = 0; i < kNumFamilies; ++i)
        mInfiltrationCounts[i] = infiltration[i];
    mIndex = index;
    mOwnedBuildings.clear();
    mExtortedBuildings.clear();
    mControlledCharacterIds = controlled;
    mSpouse = spouse;
    mSharedExplorationSlots = shared;
    mBusinessTypes = businessTypes;
    mResources = readResources;
    mChildren = children;
    mCapo = capo;
    mConsigliere = consigliere;
    for (int i = 0; i < kNumCapoSottos; ++i)
        mCapoSottos[i] = lieutenants[i];
    mSoldiers = soldiers;
    mWorkers = workers;
    mAssociates = associates;
    for (int i = 0; i < kNumCapoTypeFlags; ++i)
        mCapoTypeFlags[i] = capoTypeFlags[i];
    mInvincible = invincible;
    mWantedDamped = wantedDamped;
    mAbilityActive = abilityActive;
    mColor = color;
    mColorIndex = colorIndex;
    mSavings = savings;
    mCash = cash;
    mAbilityStartTime = abilityStartTime;
    for (int i = 0; i < 3; ++i)
        mExtraCounters[i] = extraCounters[i];
    mAbilityFactor = abilityFactor;
    mExtraIds[0] = extraId0;
    mExtraIds[1] = extraId1;
    gFamilyIterationStamp = sharedStamp;
    mIterationPass = iterationPass;
    mIterationStamp = iterationStamp;
    mWantedLevel = wantedLevel;
    mRespect = respect;
    mRosterCount = rosterCount;
    mExtraValue = extraValue;
    mBossMode = bossMode;
    mSafehouseLostTime = safehouseLostTime;
    for (int i = 0; i < kRosterSize; ++i)
        mRoster[i] = roster[i];
    mVisibleCharacterIds.clear();
    for (int id : visible)
        mVisibleCharacterIds.emplace(id, 0);
    mKillCount = killCount;
    mCurrentAmmoPool = ammoPool;
    mAutoAttack = autoAttack;
    mFavorProspectId = favorProspect;
    mSuperUnitIds = superUnits;
    mAmmoPools = pools;
    for (Building* building : owned)
    {
        mOwnedBuildings.push_back(building);
        WatchBuilding(building);
    }
    for (Building* building : extorted)
    {
        mExtortedBuildings.push_back(building);
        WatchBuilding(building);
    }
    ApplyVisibilityMode(visibilityMode);
}

void Family::StoreSavegameBlock(Archive& archive) const
{
    ArchiveBlock block(archive, kSavegameBlockSize);
    SavedRecords::Family saved;
    for (int pool = 0; pool < kSavedPools; ++pool)
        saved.mAmmo[pool] = mAmmoPools.Get(pool);
    // Money a telephone offer lent stays out of the save: a loaded game
    // starts without the offer that would take it back.
    long long money = mSavings;
    money -= FamilyMissionAccess::Get().GetMoneyLentByOffers(*this);
    saved.mMoney = static_cast<int>(money > 0 ? std::min<long long>(money, INT32_MAX) : 0);
    for (int type = kFirstResource; type <= kLastResource; ++type)
        saved.mResources[type - kFirstResource] = mResources.Get(type);
    saved.mBossMode = mBossMode;
    for (int i = 0; i < kNumFamilies; ++i)
        saved.mAllied[i] = mAllied[i] ? 1 : 0;
    saved.mHasCapo = mCapo != nullptr;
    if (mCapo != nullptr)
    {
        // Cut to what the section holds: a longer name would push the rest of
        // the record past the section's end, where the reader never looks.
        saved.mCapoName = mCapo->GetName();
        if (saved.mCapoName.size() > static_cast<size_t>(kMaxSavedNameLength))
            saved.mCapoName.resize(static_cast<size_t>(kMaxSavedNameLength));
    }
    saved.mWantedLevel = mWantedLevel;
    saved.mRespect = mRespect;
    saved.mCapoXPLimit = mCapoXPLimit;
    const Building* safehouse = GetSafehouse();
    saved.mSafehouse = safehouse != nullptr ? safehouse->GetId() : -1;
    saved.mAmmoGrade = mCurrentAmmoPool;
    saved.mArmorFactor = mArmorFactor;
    // The family's kills ride in the section's padding, so that a loaded
    // checkpoint goes on counting them for the profile.
    saved.mKills = mKillCount;
    SavedRecords::FamilyLayout().Write(archive, saved);
    block.SkipToEnd();
}

bool Family::LoadSavegameBlock(Archive& archive, uint32_t version)
{
    if (archive.GetBytesLeft() < kSavegameBlockSize)
    {
        VX::System::CPrint("Family::LoadSavegameBlock(): the data ends inside family %d's section", mIndex);
        return false;
    }
    ArchiveBlock block(archive, kSavegameBlockSize);
    auto fail = [&](const char* what) {
        VX::System::CPrint("Family::LoadSavegameBlock(): family %d: %s", mIndex, what);
        block.SkipToEnd();
        return false;
    };

    SavedRecords::Family saved;
    saved.mHasCapo = mCapo != nullptr;
    const RecordLayout<SavedRecords::Family>::ReadResult read =
        SavedRecords::FamilyLayout().Read(archive, saved, version, kSavegameBlockSize);
    if (read.kind == RecordLayout<SavedRecords::Family>::ReadResult::BAD_LENGTH)
        return fail("the capo's name runs past the section");
    if (!read.IsWhole())
        return fail("the section ends inside its record");
    if (saved.mBossMode < 0 || saved.mBossMode > 3)
        return fail("a boss mode outside 0 to 3");
    if (saved.mAmmoGrade < 0 || saved.mAmmoGrade > 2)
        return fail("an ammunition grade outside 0 to 2");
    block.SkipToEnd();

    const int* pools = saved.mAmmo;
    const int money = saved.mMoney;
    const int bossMode = saved.mBossMode;
    const bool hasName = saved.mHasCapo;
    const std::string& name = saved.mCapoName;
    const int wantedLevel = saved.mWantedLevel;
    const int respect = saved.mRespect;
    const float capoXPLimit = saved.mCapoXPLimit;
    const int safehouseId = saved.mSafehouse;
    const int ammoPool = saved.mAmmoGrade;
    const float armorFactor = saved.mArmorFactor;
    const int kills = saved.mKills < 0 ? 0 : saved.mKills;

    // Supplies, money, goods, boss mode, alliances.
    for (int pool = 0; pool < kSavedPools; ++pool)
        mAmmoPools.Add(pool, pools[pool]);
    mSavings = money;
    for (int type = kFirstResource; type <= kLastResource; ++type)
        mResources.Add(type, saved.mResources[type - kFirstResource]);
    SetBossMode(bossMode);
    for (int i = 0; i < kNumFamilies; ++i)
        mAllied[i] = saved.mAllied[i] != 0;

    // The first family's boss carries the player's name.
    if (hasName && mCapo != nullptr)
        mCapo->SetName(mIndex == 0 ? ProfileName() : name);

    // The members are counted again from the soldiers, in their order, as
    // far as the leaders have room. A soldier past the room stays in play:
    // the running game had him (the start crew, the recruits of a fallen
    // lieutenant, a grown child), and a load must not take him away.
    for (Character* soldier : mSoldiers)
    {
        const Mafioso* mafioso = soldier != nullptr && soldier->GetCharacterClass() == Character::CLASS_MAFIOSO
                                     ? static_cast<const Mafioso*>(soldier)
                                     : nullptr;
        if (mafioso == nullptr || mafioso->IsFamilySoldier() || mafioso->IsNPCBossControlled())
            continue;
        if (IsSuperUnitType(soldier->GetType()))
        {
            if (CanAddSuperUnit())
                mSuperUnitIds.push_back(soldier->GetID());
            continue;
        }
        if (soldier->GetID() == mFavorProspectId)
            continue;
        if (CanAddMember())
            mMemberIds.push_back(soldier->GetID());
    }

    // Standing.
    mWantedLevel = wantedLevel;
    mRespect = respect;
    mCapoXPLimit = capoXPLimit;

    // The saved main safehouse heads the list again; an id outside the
    // building table names nothing.
    if (safehouseId >= 0 && static_cast<size_t>(safehouseId) < gBuildings.size())
    {
        Building* safehouse = gBuildings[static_cast<size_t>(safehouseId)];
        if (safehouse != nullptr && safehouse->GetOwner() == this &&
            std::find(mOwnedBuildings.begin(), mOwnedBuildings.end(), safehouse) != mOwnedBuildings.end())
        {
            mOwnedBuildings.remove(safehouse);
            mOwnedBuildings.push_front(safehouse);
        }
    }

    // The loaded armour and limit stand: the first update must not replace them.
    mCurrentAmmoPool = ammoPool;
    mArmorFactor = armorFactor;
    mKillCount = kills;
    gFamilyFirstUpdateDone = true;
    return true;
}
