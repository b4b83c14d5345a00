/*
 * Checks the block of 200 bytes in which a savegame keeps one family: what is written where, what
 * is left out, and what a load makes of it. The tests fill family 1, store it into bytes and
 * compare them, or reset a family to the state a load would find and read the bytes back,
 * sometimes after damaging a field. Field positions are worked out by hand from the order in the
 * first test, so a change to the layout must be carried into the offsets used further down.
 */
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

// Overwrites four bytes with the lowest byte first, so -4 becomes FC FF FF FF. Going through
// uint32_t keeps the shift of a negative value well defined. The vector must already reach to at +
// 4.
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
        // The shop goes in first, so that a load has work to do in moving the main safehouse ahead
        // of it.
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
        // Init() comes first because it resets the family; index, capo and buildings are put back
        // afterwards for the load to work on.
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
    // Six pools take bytes 0 to 23, which puts the savings at byte 24. Nine resources, the boss
    // mode and eight alliance flags follow, so the length of the name stands at byte 100.
    for (int pool = 0; pool < 6; ++pool)
        b.I(pool + 1);
    b.I(500);
    b.I(3).I(0).I(7);
    for (int type = 4; type <= 9; ++type)
        b.I(0);
    b.I(2);
    // One flag per family slot; family 1's own is set as well as that of its ally 2.
    b.I(0).I(1).I(1).I(0).I(0).I(0).I(0).I(0);
    // The length comes first and no terminating zero is stored, so the fields after the name move
    // with its length.
    b.I(4).B('V').B('i').B('t').B('o');
    b.I(12).I(250).F(1500.0f);
    b.I(mHouse->GetId());
    b.I(1).F(1.5f);
    b.I(3);
    std::vector<uint8_t> expected = b.Get();
    expected.resize(200, 0);
    EXPECT_EQ(Stored(gFamilies[1]), expected);

    // Looking at the lowest byte is enough here: for -30 it would be 226.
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
        // Family index and amount. Family 1 has 500, so a loan of 200 stores 300, and 600 stores 0
        // rather than -100.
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
        // The savings follow the six pools, at 6 * 4 = 24. Copying the bytes avoids reading an int
        // through a pointer that may not be aligned.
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
    // The padding must be read as well, or the next section would be read from the wrong place.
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
    // Family 1's bytes go into family 0, so the stored Vito must give way to the profile's name.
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
    // The name starts at byte 104 and seven fields of 4 bytes follow it, so 200 - 104 - 28 = 68
    // letters fit.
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
    // A length of 150 would end at byte 254. With 77 the name itself ends at 181, but the 28 bytes
    // after it would run to 209, past the 200.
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
        // The byte added after the section must be what remains: a failed load still moves on by
        // the full 200.
        EXPECT_EQ(in.GetBytesLeft(), 1) << "the next section is where it was";
    }
}

TEST_F(FamilySavegameTest, AMainSafehouseOutsideTheTableIsIgnored)
{
    FillFamily();
    std::vector<uint8_t> bytes = Stored(gFamilies[1]);
    // Byte 120 holds the safehouse id: 100 up to the length, 4 for it, 4 for Vito and 12 for
    // wanted level, respect and XP limit.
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
    // Room for one member, so first fills it and second, added last, finds none.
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
    // Kept apart from the pointer, so the check after the load does not touch him if he was taken
    // out of play.
    const int secondId = second->GetID();
    Archive in(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(family.LoadSavegameBlock(in));
    // Relative, boss-controlled soldier, super unit and prospect take no member place, so the
    // single place goes to first.
    EXPECT_EQ(family.mMemberIds, std::list<int>{first->GetID()});
    EXPECT_EQ(family.mSuperUnitIds, std::list<int>{special->GetID()});
    EXPECT_EQ(Character::FromID(secondId), second) << "a soldier without room stays in play, as he was saved";
    EXPECT_EQ(family.GetNumSoldiers(), 6);
}

} // namespace
