#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/families/Building.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/families/FamilyTestSupport.h"

using FamilyTestSupport::FamilyFixture;
using PopulationTestSupport::AddBusinessBuilding;
using WorldTestSupport::Bytes;

namespace
{
std::vector<uint8_t> Stored(const Family& family)
{
    Archive out;
    family.StoreSavegameBlock(out);
    return out.GetStoredBytes();
}

std::vector<uint8_t> StoredRecord(Family& family)
{
    Archive out;
    family.Serialize(out);
    return out.GetStoredBytes();
}

void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

class FamilySavegameTest : public FamilyFixture
{
protected:
    // Family 1 as a game leaves it: supplies, money, goods, a boss, two
    // allies, standing, a main safehouse behind a shop.
    void FillFamily()
    {
        StartGame(3);
        mShop = AddBusinessBuilding(EBusinessKind::GENERAL, VX::Vec2i(0, 0), EBusinessType::PAWN_SHOP);
        mHouse = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(4, 0), EBusinessType::SAFEHOUSE_1);
        Family& family = gFamilies[1];
        for (int pool = 0; pool < 6; ++pool)
            family.mAmmoPools.Add(pool, pool + 1);
        family.mAmmoPools.Add(7, 50); // not part of the section
        family.mSavings = 500;
        family.mCash = 40; // not part of the section
        family.mResources.Add(1, 3);
        family.mResources.Add(3, 7);
        family.mBossMode = 2;
        Family::MakeAlliance(1, 2);
        mCapo = Unit(PELNO);
        mCapo->SetName("Vito");
        family.SetCapo(mCapo);
        family.mWantedLevel = 12;
        family.mRespect = 250;
        family.mCapoXPLimit = 1500.0f;
        mShop->SetOwner(&family);
        mHouse->SetOwner(&family);
        family.AddBuilding(mShop);
        family.AddBuilding(mHouse);
        family.mCurrentAmmoPool = 1;
        family.mArmorFactor = 1.5f;
        for (int kill = 0; kill < 3; ++kill)
            family.AddKill();
    }

    // The family as a loaded game has it before its section is read: its
    // units are back, its money and standing are not.
    void ResetFamily(int index)
    {
        Family& family = gFamilies[index];
        family.Init();
        family.mIndex = index;
        family.SetCapo(mCapo);
        family.mOwnedBuildings = {mShop, mHouse};
    }

    Mafioso* mCapo = nullptr;
    Building* mShop = nullptr;
    Building* mHouse = nullptr;
};

TEST_F(FamilySavegameTest, TheSectionHoldsItsFieldsInOrderPaddedTo200Bytes)
{
    FillFamily();
    mHouse->GetId();
    Bytes b;
    for (int pool = 0; pool < 6; ++pool)
        b.I(pool + 1);
    b.I(500);
    b.I(3).I(0).I(7);
    for (int type = 4; type <= 9; ++type)
        b.I(0);
    b.I(2);
    b.I(0).I(1).I(1).I(0).I(0).I(0).I(0).I(0);
    b.I(4).B('V').B('i').B('t').B('o');
    b.I(12).I(250).F(1500.0f);
    b.I(mHouse->GetId());
    b.I(1).F(1.5f);
    b.I(3);
    std::vector<uint8_t> expected = b.Get();
    expected.resize(200, 0);
    EXPECT_EQ(Stored(gFamilies[1]), expected);

    gFamilies[1].mSavings = -30;
    EXPECT_EQ(Stored(gFamilies[1])[24], 0) << "money below 0 is stored as 0";
}

// Money a telephone offer lent the family is not stored with it.
TEST_F(FamilySavegameTest, TheStoredMoneyLeavesOutWhatOffersLent)
{
    FillFamily();
    InternationalConnectionsManager* offers = g_pWorld->GetContractManager();
    ASSERT_NE(offers, nullptr);
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> excluded;
        int stored;
    };
    const Case cases[] = {
        {"nothing lent", {}, 500},
        {"a loan of 200", {{1, 200}}, 300},
        {"the same loan twice counts once", {{1, 200}, {1, 200}}, 300},
        {"two loans", {{1, 200}, {1, 100}}, 200},
        {"more than it has: 0", {{1, 600}}, 0},
        {"another family's loan", {{0, 300}}, 500},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        while (!offers->GetExcludedAmounts().empty())
            offers->RemoveExcludedAmount(offers->GetExcludedAmounts()[0].first, offers->GetExcludedAmounts()[0].second);
        for (const auto& pair : c.excluded)
            offers->ExcludeAmountFromSave(pair.first, pair.second);
        const std::vector<uint8_t> bytes = Stored(gFamilies[1]);
        int32_t stored = 0;
        std::memcpy(&stored, &bytes[24], 4);
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(FamilySavegameTest, LoadingRestoresTheSectionAndPutsTheMainSafehouseFirst)
{
    FillFamily();
    const std::vector<uint8_t> bytes = Stored(gFamilies[1]);
    ResetFamily(1);
    Family& family = gFamilies[1];
    family.mOwnedBuildings = {mShop, mHouse};
    gFamilyFirstUpdateDone = false;
    Archive in(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(family.LoadSavegameBlock(in));
    EXPECT_EQ(in.GetBytesLeft(), 0);
    EXPECT_EQ(family.mAmmoPools.Get(5), 6);
    EXPECT_EQ(family.mSavings, 500);
    EXPECT_EQ(family.mResources.Get(3), 7);
    EXPECT_EQ(family.GetBossMode(), 2);
    EXPECT_TRUE(family.IsAllied(2));
    EXPECT_EQ(std::string(mCapo->GetName()), "Vito");
    EXPECT_EQ(family.mWantedLevel, 12);
    EXPECT_EQ(family.GetRespect(), 250);
    EXPECT_FLOAT_EQ(family.mCapoXPLimit, 1500.0f);
    EXPECT_EQ(family.GetCurrentAmmoPool(), 1);
    EXPECT_FLOAT_EQ(family.mArmorFactor, 1.5f);
    EXPECT_EQ(family.GetKillCount(), 3) << "the kills go on counting after a checkpoint";
    EXPECT_TRUE(gFamilyFirstUpdateDone) << "the first update keeps the loaded armour";
    ASSERT_EQ(family.mOwnedBuildings.size(), 2u);
    EXPECT_EQ(family.mOwnedBuildings.front(), mHouse);
}

TEST_F(FamilySavegameTest, TheFirstFamilysBossTakesTheProfilesName)
{
    FillFamily();
    const std::vector<uint8_t> bytes = Stored(gFamilies[1]);
    ResetFamily(0);
    Archive in(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(gFamilies[0].LoadSavegameBlock(in));
    EXPECT_EQ(std::string(mCapo->GetName()), "NoName") << "no profile is chosen: its default name";
}

// A name longer than the section allows is cut when written; a stored length
// past the section ends the load as bad data, and the family keeps what it had.
TEST_F(FamilySavegameTest, TheBossesNameFitsTheSection)
{
    FillFamily();
    mCapo->SetName(std::string(100, 'n'));
    std::vector<uint8_t> bytes = Stored(gFamilies[1]);
    ASSERT_EQ(bytes.size(), 200u);
    ResetFamily(1);
    {
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(gFamilies[1].LoadSavegameBlock(in));
        EXPECT_EQ(std::string(mCapo->GetName()), std::string(68, 'n'));
        EXPECT_EQ(gFamilies[1].GetRespect(), 250) << "the fields after the name are where they belong";
    }
    struct Case
    {
        const char* name;
        int length;
    };
    for (const Case& c : {Case{"past the section", 150}, Case{"negative", -4}, Case{"leaves no room for the rest", 77}})
    {
        SCOPED_TRACE(c.name);
        ResetFamily(1);
        std::vector<uint8_t> bad = bytes;
        PutInt(bad, 100, c.length);
        bad.push_back(0x5A); // the next section
        testing::internal::CaptureStdout();
        Archive in(bad.data(), static_cast<int>(bad.size()));
        EXPECT_FALSE(gFamilies[1].LoadSavegameBlock(in));
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_NE(lines.find("Family::LoadSavegameBlock(): family 1:"), std::string::npos) << lines;
        EXPECT_EQ(gFamilies[1].mSavings, 0) << "nothing of the section is taken";
        EXPECT_EQ(in.GetBytesLeft(), 1) << "the next section is where it was";
    }
}

TEST_F(FamilySavegameTest, AMainSafehouseOutsideTheTableIsIgnored)
{
    FillFamily();
    std::vector<uint8_t> bytes = Stored(gFamilies[1]);
    PutInt(bytes, 100 + 4 + 4 + 12, 999);
    ResetFamily(1);
    Archive in(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(gFamilies[1].LoadSavegameBlock(in));
    EXPECT_EQ(gFamilies[1].mOwnedBuildings.front(), mShop);
}

TEST_F(FamilySavegameTest, LoadingCountsTheMembersAgainFromTheSoldiers)
{
    FillFamily();
    const std::vector<uint8_t> bytes = Stored(gFamilies[1]);
    ResetFamily(1);
    Family& family = gFamilies[1];
    mCapo->SetMemberCapacity(1);
    Mafioso* first = Unit();
    // The boss's relatives are family soldiers (the factory makes PELNO_1 a gunman).
    Mafioso* relative = Unit(PELNO);
    Mafioso* overlords = Unit();
    overlords->SetNPCBossControlled(true);
    // A super unit as the unit classes will make it: a mafioso.
    Mafioso* special = new Mafioso(ASSASSIN);
    WorldTestSupport::Insert(special);
    Mafioso* prospect = Unit();
    Mafioso* second = Unit();
    for (Mafioso* unit : {first, relative, overlords, special, prospect, second})
        family.AddSoldier(unit);
    family.mFavorProspectId = prospect->GetID();
    const int secondId = second->GetID();
    Archive in(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(family.LoadSavegameBlock(in));
    EXPECT_EQ(family.mMemberIds, std::list<int>{first->GetID()});
    EXPECT_EQ(family.mSuperUnitIds, std::list<int>{special->GetID()});
    EXPECT_EQ(Character::FromID(secondId), second) << "a soldier without room stays in play, as he was saved";
    EXPECT_EQ(family.GetNumSoldiers(), 6);
}

// The full record, written and read back, keeps the order of every list; the
// sets come back in ascending order.
TEST_F(FamilySavegameTest, TheFullRecordComesBackInItsOrder)
{
    FillFamily();
    Family& family = gFamilies[1];
    Building* third = AddBusinessBuilding(EBusinessKind::GENERAL, VX::Vec2i(8, 0));
    family.mOwnedBuildings = {mHouse, third, mShop};
    family.mExtortedBuildings = {third};
    std::vector<Mafioso*> soldiers = {Unit(), Unit(), Unit()};
    family.AddSoldier(soldiers[2]);
    family.AddSoldier(soldiers[0]);
    family.AddSoldier(soldiers[1]);
    family.AddWorker(Unit(DANCER));
    family.SetSpouse(Unit(PELNO_2));
    family.mChildren.push_back(soldiers[1]);
    family.SetCapoSotto(3, soldiers[0]);
    family.mControlledCharacterIds = {40, 7, 12};
    family.mSharedExplorationSlots = {3, 1};
    family.mBusinessTypes = {{22, 0}, {5, -1}};
    family.mVisibleCharacterIds = {{soldiers[1]->GetID(), 3}, {soldiers[2]->GetID(), 9}};
    family.mSuperUnitIds = {9, 3, 5};
    family.mInfiltrationCounts[6] = 2;
    family.mCapoTypeFlags[4] = false;
    family.mInvincible = true;
    family.mKillCount = 17;
    family.mFavorProspectId = 33;
    family.mExtraCounters[1] = 8;
    family.mExtraIds[1] = 44;
    family.mColor = static_cast<int>(0xC20202);
    family.mColorIndex = 1;
    family.mAutoAttack = false;
    gFamilyIterationStamp = 77;
    const std::vector<uint8_t> bytes = StoredRecord(family);

    Family& copy = gFamilies[2];
    copy.Init();
    gFamilyIterationStamp = 0;
    Archive in(bytes.data(), static_cast<int>(bytes.size()));
    copy.DeSerialize(in);
    EXPECT_EQ(in.GetBytesLeft(), 0);
    EXPECT_EQ(copy.mOwnedBuildings, (std::list<Building*>{mHouse, third, mShop}));
    EXPECT_EQ(copy.mExtortedBuildings, std::list<Building*>{third});
    EXPECT_EQ(copy.GetSoldiers(), family.GetSoldiers());
    EXPECT_EQ(copy.GetWorkers(), family.GetWorkers());
    EXPECT_EQ(copy.GetSpouse(), family.GetSpouse());
    EXPECT_EQ(copy.mChildren, family.mChildren);
    EXPECT_EQ(copy.GetCapo(), mCapo);
    EXPECT_EQ(copy.GetCapoSotto(3), soldiers[0]);
    EXPECT_EQ(copy.mControlledCharacterIds, (std::set<int>{7, 12, 40}));
    EXPECT_EQ(copy.mSharedExplorationSlots, (std::set<int>{1, 3}));
    EXPECT_EQ(copy.mBusinessTypes, family.mBusinessTypes);
    EXPECT_EQ(copy.mVisibleCharacterIds.size(), 2u);
    EXPECT_EQ(copy.mSuperUnitIds, (std::list<int>{9, 3, 5}));
    EXPECT_EQ(copy.mResources.Get(3), 7);
    EXPECT_EQ(copy.mAmmoPools.Get(7), 50);
    EXPECT_EQ(copy.mInfiltrationCounts[6], 2);
    EXPECT_FALSE(copy.mCapoTypeFlags[4]);
    EXPECT_TRUE(copy.mInvincible);
    EXPECT_EQ(copy.mKillCount, 17);
    EXPECT_EQ(copy.mFavorProspectId, 33);
    EXPECT_EQ(copy.mExtraCounters[1], 8);
    EXPECT_EQ(copy.mExtraIds[1], 44);
    EXPECT_EQ(copy.mColor, static_cast<int>(0xC20202));
    EXPECT_EQ(copy.mSavings, 500);
    EXPECT_EQ(copy.mCash, 40);
    EXPECT_EQ(copy.mIndex, 1);
    EXPECT_EQ(copy.mRosterCount, family.mRosterCount);
    EXPECT_EQ(copy.mRoster[0], mCapo);
    EXPECT_FALSE(copy.mAutoAttack);
    EXPECT_EQ(gFamilyIterationStamp, 77);
    EXPECT_EQ(StoredRecord(copy), bytes) << "written again, the same bytes";
}

// Counts and ids come from a file: each is checked against the bytes left and
// its table, and a bad one ends the read with a console line; the record is
// left as it was.
TEST_F(FamilySavegameTest, ABadCountOrIdEndsTheRead)
{
    FillFamily();
    const std::vector<uint8_t> good = StoredRecord(gFamilies[1]);
    struct Case
    {
        const char* name;
        size_t at;
        int32_t value;
        const char* line;
    };
    // Offsets: 32 the owned count, 36 and 40 its ids, 44 the extorted count,
    // 48 the controlled count, 52 the spouse.
    const Case cases[] = {
        {"a huge building count", 32, 0x7FFFFFFF, "runs past the end of the record"},
        {"a building outside the table", 36, 77, "no building 77"},
        {"a negative building", 40, -1, "no building -1"},
        {"a huge controlled count", 48, -2, "runs past the end of the record"},
        {"a spouse that is no character", 52, 2500, "no character 2500"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        PutInt(bytes, c.at, c.value);
        Family& family = gFamilies[2];
        family.Init();
        family.mSavings = 11;
        testing::internal::CaptureStdout();
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_THROW(family.DeSerialize(in), Archive::Error);
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_EQ(lines.find("Family::DeSerialize(): "), 0u) << lines;
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
        EXPECT_EQ(family.mSavings, 11);
        EXPECT_TRUE(family.mOwnedBuildings.empty());
    }
    for (size_t cut : {size_t(10), good.size() / 2, good.size() - 1})
    {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(cut));
        testing::internal::CaptureStdout();
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_THROW(gFamilies[2].DeSerialize(in), Archive::Error) << cut;
        testing::internal::GetCapturedStdout();
    }
}

// A loaded full-map vision of mode 1 sees what setting the mode sees: not the
// tiles left out of it.
TEST_F(FamilySavegameTest, ALoadedVisionModeSeesByItsOwnRule)
{
    FillFamily();
    PopulationTestSupport::ScopedMap map(3, 1);
    std::vector<std::unique_ptr<Tile>> tiles;
    for (int x = 0; x < 3; ++x)
    {
        tiles.emplace_back(new Tile());
        tiles.back()->mReserved = x == 1 ? -2 : -1;
        map.Get().GetElementTilePos(VX::Vec2i(x, 0))->mTile = tiles.back().get();
    }
    Family& family = gFamilies[1];
    family.mOwnedBuildings.clear();
    for (int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        family.mVisibilityMode = mode;
        const std::vector<uint8_t> bytes = StoredRecord(family);
        family.Init();
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        family.DeSerialize(in);
        EXPECT_EQ(family.mVisibilityMode, mode);
        EXPECT_TRUE(map.Get().GetElementTilePos(VX::Vec2i(0, 0))->IsVisibleTo(1));
        EXPECT_EQ(map.Get().GetElementTilePos(VX::Vec2i(1, 0))->IsVisibleTo(1), mode == 2);
        EXPECT_TRUE(map.Get().GetElementTilePos(VX::Vec2i(2, 0))->IsVisibleTo(1));
        for (int x = 0; x < 3; ++x)
        {
            MapElement* cell = map.Get().GetElementTilePos(VX::Vec2i(x, 0));
            while (cell->IsVisibleTo(1))
                cell->RemoveViewer(1);
        }
    }
    for (int x = 0; x < 3; ++x)
        map.Get().GetElementTilePos(VX::Vec2i(x, 0))->mTile = nullptr;
}
} // namespace
