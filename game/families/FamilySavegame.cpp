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

std::string ProfileName()
{
    VX::IniFile* ini = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    return ini != nullptr ? ini->GetValue("Profile", "Name", "NoName") : std::string("NoName");
}
} // namespace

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
