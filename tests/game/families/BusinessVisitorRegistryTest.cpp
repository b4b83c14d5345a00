// Which civilians visit which business: room per side, and who walks out
// when a building leaves the registry.
#include <gtest/gtest.h>

#include "tests/game/families/BuildingTestSupport.h"

namespace
{
using namespace BuildingTestSupport;

class BusinessVisitorRegistryTest : public BuildingFixture
{
};

TEST_F(BusinessVisitorRegistryTest, ASideAdmitsAnEighthVisitorButNotANinth)
{
    BusinessVisitorRegistry registry;
    registry.Register(5);
    for (int id = 0; id < 7; ++id)
        registry.AddVisitor(5, false, id);
    EXPECT_TRUE(registry.HasRoom(5, false));
    registry.AddVisitor(5, false, 7);
    EXPECT_FALSE(registry.HasRoom(5, false));
    // The other side counts for itself.
    EXPECT_TRUE(registry.HasRoom(5, true));
    registry.RemoveVisitor(5, 3);
    EXPECT_TRUE(registry.HasRoom(5, false));
    // Without an entry there is no room and nothing is added.
    EXPECT_FALSE(registry.HasRoom(6, false));
    registry.AddVisitor(6, false, 1);
    EXPECT_EQ(registry.GetVisitors(6, false), nullptr);
    // Registering again keeps the lists.
    registry.Register(5);
    EXPECT_EQ(registry.GetVisitors(5, false)->size(), 7u);
}

TEST_F(BusinessVisitorRegistryTest, UnregisteringSendsOnlyCiviliansOutAndDropsTheEntry)
{
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    ASSERT_TRUE(gBusinessVisitors.IsRegistered(shop->GetId()));
    Character* civilian = mWorld->ActivateCharacter(CIVILIAN_FEMALE, nullptr, false, static_cast<ECharacterType>(-1), -1);
    civilian->SetPos(Inside(shop).x, Inside(shop).y);
    Mafioso* gunman = AddMafioso(1, Inside(shop));
    gBusinessVisitors.AddVisitor(shop->GetId(), false, civilian->GetID());
    gBusinessVisitors.AddVisitor(shop->GetId(), true, gunman->GetID());
    gBusinessVisitors.Unregister(shop->GetId());
    EXPECT_FALSE(gBusinessVisitors.IsRegistered(shop->GetId()));
    EXPECT_FALSE(civilian->GetPath().empty());
    EXPECT_TRUE(gunman->GetPath().empty());
    // Nothing happens for a building without an entry.
    gBusinessVisitors.Unregister(shop->GetId());
    gBusinessVisitors.Unregister(999);
}

TEST_F(BusinessVisitorRegistryTest, TheDoorTakesTheBuildingOutAndBackIn)
{
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    shop->SetOwner(&gFamilies[1]);
    gBusinessVisitors.AddVisitor(shop->GetId(), false, 42);
    Execute(Order(shop->GetId(), 111, 1));
    EXPECT_FALSE(gBusinessVisitors.IsRegistered(shop->GetId()));
    Execute(Order(shop->GetId(), 111, 1));
    ASSERT_TRUE(gBusinessVisitors.IsRegistered(shop->GetId()));
    EXPECT_TRUE(gBusinessVisitors.GetVisitors(shop->GetId(), false)->empty());
    // A reset sends the visitors away and registers afresh.
    gBusinessVisitors.AddVisitor(shop->GetId(), true, 43);
    shop->GetBusiness()->Reset(false);
    EXPECT_TRUE(gBusinessVisitors.GetVisitors(shop->GetId(), true)->empty());
}
} // namespace
