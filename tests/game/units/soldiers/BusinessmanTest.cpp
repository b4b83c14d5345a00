/*
 * Checks the businessman on a small live map: the settings he reads from an ini section, the bribe
 * he carries to a civilian, and the boost he lends to businesses. Units are driven by hand, with
 * Step or with Tick followed by Think, so each test decides how many refreshes take place. Shop
 * writes a building's pointer into the map elements, and a businessman can hold boosts on its
 * business, so the teardown has to undo these ties in order. Settings reach a unit through its
 * character type, so a test sets them before making the unit that should have them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/IniFile.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/map/logic/MapElement.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/soldiers/Businessman.h"
#include "tests/game/units/soldiers/SoldierClassSupport.h"
#include "tests/support/TempFolder.h"

using UnitGridSupport::Order;

namespace
{
class BusinessmanTest : public SoldierClassSupport::SoldierClassTest
{
protected:
    // The order matters. The map's raw building pointers are cleared first, while the buildings
    // still exist to compare against. The base fixture goes next, and the buildings are deleted
    // after it, because destroying a businessman changes the business he was boosting.
    void TearDown() override
    {
        for (Building* building : gBuildings)
            for (int x = 0; x < mMap->GetWidth(); ++x)
                for (int y = 0; y < mMap->GetHeight(); ++y)
                    if (mMap->GetElementTilePos(VX::Vec2i(x, y))->mBuilding == building)
                        mMap->GetElementTilePos(VX::Vec2i(x, y))->mBuilding = nullptr;
        SoldierClassTest::TearDown();
        Building::DeleteAll();
        // The file is open only in tests that called Specials.
        if (mIni != nullptr)
            VX::IniFile::Close(mIni);
    }

    // The businessman's Specials as the file sets them.
    void Specials(const std::string& lines)
    {
        // The section header is added here, so callers pass plain key=value lines, each ended by a
        // newline. Call this once in a test: a second call would replace mIni, and TearDown closes
        // just the one it finds there.
        TestSupport::WriteFile("BUSINESSMAN.ini", "[Specials]\n" + lines);
        mIni = VX::IniFile::Open("BUSINESSMAN.ini");
        gCharacterProperties[BUSINESSMAN].mIniFile = mIni;
    }

    // A shop of 2 by 2 tiles at the tile, its cells marked on the map.
    Building* Shop(const VX::Vec2i& tile)
    {
        // Not kept by the fixture; TearDown reaches it through gBuildings.
        Building* building = new Building(EBuildingType::PAWN_SHOP, tile);
        building->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(0, 0));
        building->GetBusiness()->Setup();
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y)
            {
                VX::Vec2i world;
                building->LocalTileToWorldTile(world, VX::Vec2i(x, y));
                // Cells beyond the edge of the map have no element and are skipped.
                MapElement* element = mMap->GetElementTilePos(world);
                if (element != nullptr)
                    element->mBuilding = building;
            }
        return building;
    }

    // Null until Specials opens the file.
    VX::IniFile* mIni = nullptr;
};
} // namespace

TEST_F(BusinessmanTest, SpecialsAreReadInOrderWithTheirDefaults)
{
    // Made before the ini is set, so the type's defaults show; the second unit is made after it
    // and gets the file's values.
    Businessman* plain = Made<Businessman>(BUSINESSMAN, 2.0f, 2.0f, 0);
    EXPECT_FLOAT_EQ(plain->GetBoostRange(), 100.0f);
    EXPECT_FLOAT_EQ(plain->GetInOfficeBoost(), 0.1f);
    EXPECT_FLOAT_EQ(plain->GetInShopBoost(), 0.5f);
    EXPECT_EQ(plain->GetBribeCost(), 0);
    Specials("BoostRange=20\nInOfficeBoost=0.25\nInShopBoost=0.75\nBribeCost=300\n");
    Businessman* tuned = Made<Businessman>(BUSINESSMAN, 2.0f, 2.0f, 0);
    EXPECT_FLOAT_EQ(tuned->GetBoostRange(), 20.0f);
    EXPECT_FLOAT_EQ(tuned->GetInOfficeBoost(), 0.25f);
    EXPECT_FLOAT_EQ(tuned->GetInShopBoost(), 0.75f);
    EXPECT_EQ(tuned->GetBribeCost(), 300);
}

// He walks to 4 units short of the civilian, follows him until within 5 and
// pays; without the money the civilian stays unbribed and nothing is said.
TEST_F(BusinessmanTest, WalksUpFollowsAndPaysTheBribe)
{
    Specials("BribeCost=300\n");
    struct Case
    {
        int money;
        bool bribed;
    };
    for (const Case& c : {Case{1000, true}, Case{100, false}})
    {
        SCOPED_TRACE(c.money);
        gFamilies[0].Init();
        gFamilies[0].mIndex = 0;
        gFamilies[0].AddMoney(c.money, false, true);
        // Read back after the payment, so whatever the family held besides c.money is part of the
        // starting sum.
        const int money = gFamilies[0].GetMoney();
        Businessman* businessman = Made<Businessman>(BUSINESSMAN, 5.0f, 12.5f, 0);
        Civilian* civilian = Made<Civilian>(CIVILIAN_MALE, 15.0f, 12.5f, -1);
        int command = -1;
        EXPECT_TRUE(businessman->QueryCharacterCommand(civilian, 1, &command));
        EXPECT_EQ(command, Businessman::kBribeCommand);
        Command bribe = Order({Businessman::ORDER_BRIBE, 0, civilian->GetID()});
        ASSERT_TRUE(businessman->DispatchCommand(bribe));
        EXPECT_EQ(businessman->GetBribeTarget(), civilian->GetID());
        EXPECT_EQ(businessman->GetFollowingCharacterID(), civilian->GetID());
        EXPECT_EQ(businessman->GetStatus(), Businessman::kStatusFollowing);
        ASSERT_FALSE(businessman->GetPath().empty());
        // He starts 10 units away, at x 5 with the civilian at x 15, so the path should end near x
        // 11. The tolerance accepts an end between 3.25 and 4.75 units from the civilian.
        EXPECT_NEAR(businessman->GetPath().back().Dist(civilian->GetPos()), 4.0f, 0.75f) << "4 units short";
        int steps = 0;
        // The target drops to -1 whether the bribe was paid or refused, so one loop serves both
        // cases. The cap keeps a unit that never arrives from hanging the test.
        while (businessman->GetBribeTarget() != -1 && steps < 300)
        {
            Step(businessman);
            ++steps;
        }
        ASSERT_EQ(businessman->GetBribeTarget(), -1);
        // Squared distance: 25 is the 5 units within which he pays.
        EXPECT_LT(businessman->GetPos().DistSquared(civilian->GetPos()), 25.0f);
        EXPECT_EQ(businessman->GetFollowingCharacterID(), -1) << "he stops following";
        EXPECT_EQ(civilian->GetBribeFamily() == &gFamilies[0], c.bribed);
        // With 1000 the 300 is taken; with 100 the cost can't be met and the money stays whole.
        EXPECT_EQ(gFamilies[0].GetMoney(), c.bribed ? money - 300 : money);
    }
}

// A civilian already in the family's pay is no bribe: the soldier's order.
TEST_F(BusinessmanTest, OwnFamilysCivilianIsNoBribe)
{
    Businessman* businessman = Made<Businessman>(BUSINESSMAN, 5.0f, 12.5f, 0);
    Civilian* civilian = Made<Civilian>(CIVILIAN_MALE, 15.0f, 12.5f, -1);
    civilian->SetBribeFamily(&gFamilies[0]);
    int command = -1;
    // The return value is left open, since the soldier may offer another command; it just must not
    // be the bribe.
    businessman->QueryCharacterCommand(civilian, 1, &command);
    EXPECT_NE(command, Businessman::kBribeCommand);
    // Opcode 1 is handled as the bribe, as the second half of the test shows with a civilian
    // nobody has paid.
    Command bribe = Order({1, 0, civilian->GetID()});
    businessman->DispatchCommand(bribe);
    EXPECT_EQ(businessman->GetBribeTarget(), -1);
    // With BribeCost 0, the default, a bribe always succeeds.
    Civilian* other = Made<Civilian>(CIVILIAN_MALE, 8.0f, 12.5f, -1);
    Command free = Order({1, 0, other->GetID()});
    ASSERT_TRUE(businessman->DispatchCommand(free));
    for (int i = 0; i < 100 && businessman->GetBribeTarget() != -1; ++i)
        Step(businessman);
    EXPECT_EQ(other->GetBribeFamily(), &gFamilies[0]);
}

// Two in office lift the family's building by 0.2; one destroyed, it is back
// to 1.1 at once. Standing in a shop lifts it by 0.5 at every refresh.
TEST_F(BusinessmanTest, BoostsAreTakenBackAndAddedAgainAtEveryRefresh)
{
    Building* office = Shop(VX::Vec2i(6, 1));
    office->SetOwner(&gFamilies[0]);
    gFamilies[0].AddBuilding(office);
    Business* business = office->GetBusiness();
    ASSERT_FLOAT_EQ(business->GetBoost(), 1.0f);
    Businessman* first = Made<Businessman>(BUSINESSMAN, 5.0f, 12.5f, 0);
    Businessman* second = Made<Businessman>(BUSINESSMAN, 6.0f, 12.5f, 0);
    for (Businessman* businessman : {first, second})
        ASSERT_TRUE(businessman->SetState(ECharacterState::INOFFICE));
    // Each refresh has to replace the last one. Two men at 0.1 give 1.2 every time; without the
    // taking back the boost would climb to 1.4 and then 1.6.
    for (int i = 0; i < 3; ++i)
    {
        Tick();
        first->Think();
        second->Think();
        EXPECT_NEAR(business->GetBoost(), 1.2f, 1e-5f) << "refresh " << i;
    }
    EXPECT_EQ(first->GetBoosts().size(), 1u);
    for (std::unique_ptr<Character>& unit : mUnits)
        if (unit.get() == second)
        {
            // The table slot is emptied before the unit is deleted, so no lookup by ID can find a
            // dead pointer. No Think follows, so the drop to 1.1 comes from the destruction
            // itself.
            gCharacterTable[static_cast<size_t>(second->GetID())] = nullptr;
            unit.reset();
        }
    EXPECT_NEAR(business->GetBoost(), 1.1f, 1e-5f);

    // Out of office and inside the shop, whoever owns it.
    Building* shop = Shop(VX::Vec2i(1, 1));
    // The shop was given no owner, so the boost it gets below can't come from the family's
    // buildings.
    ASSERT_TRUE(first->SetState(ECharacterState::IDLING));
    VX::Vec2f inside = shop->LocalToWorld(VX::Vec2f(5.0f, 5.0f));
    first->SetPos(inside.x, inside.y);
    Tick();
    first->Think();
    EXPECT_NEAR(shop->GetBusiness()->GetBoost(), 1.5f, 1e-5f);
    EXPECT_NEAR(business->GetBoost(), 1.0f, 1e-5f) << "the office boost went with the office";
    // A second refresh on the same spot must stay at 1.5, not reach 2.0.
    Tick();
    first->Think();
    EXPECT_NEAR(shop->GetBusiness()->GetBoost(), 1.5f, 1e-5f) << "taken back and added again";
    // A spot off the shop; the refresh takes the old boost back and finds nothing to add.
    first->SetPos(45.0f, 22.5f);
    Tick();
    first->Think();
    EXPECT_NEAR(shop->GetBusiness()->GetBoost(), 1.0f, 1e-5f) << "walked out";
}
