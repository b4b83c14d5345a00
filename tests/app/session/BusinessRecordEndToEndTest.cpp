// A single-player play of the sample city saved at a checkpoint while its
// businesses wait (the arms dealer's next delivery, a factory's production)
// and a bar's back pours liquor, with a building the scripts marked and a
// money bag and a crate on the ground: both games loaded from the slot
// through the restart wait as the save left them, show the mark again, find
// the bag and the crate where they lay, and step alike.
#include <gtest/gtest.h>

#include "app/GameLoop.h"
#include "game/families/ArmsDealerBusiness.h"
#include "game/families/Building.h"
#include "game/families/BusinessProperties.h"
#include "game/families/FactoryBusiness.h"
#include "game/families/RestaurantBusiness.h"
#include "game/missions/BuildingScriptLibrary.h"
#include "game/objects/AmmoCrate.h"
#include "game/objects/MoneyBag.h"
#include "game/play/BuildingMarkerViews.h"
#include "tests/game/core/SaveGameRunSupport.h"

using namespace SaveGameRunSupport;

namespace
{
// The launcher's loading reads the businesses' properties, without which the
// city's buildings hold no business.
class BusinessRecordEndToEndTest : public SaveGameEndToEndTest
{
protected:
    void SetUp() override
    {
        SaveGameEndToEndTest::SetUp();
        ASSERT_TRUE(BusinessProperties::Load(nullptr));
    }
    void TearDown() override
    {
        SaveGameEndToEndTest::TearDown();
        BusinessProperties::Clear();
    }
};

template <class B>
Building* FirstOf()
{
    for (Building* building : gBuildings)
        if (building != nullptr && dynamic_cast<B*>(building->GetBusiness()) != nullptr)
            return building;
    return nullptr;
}

template <class B>
B* BusinessOf(Building* building)
{
    return building != nullptr ? dynamic_cast<B*>(building->GetBusiness()) : nullptr;
}

struct Looked
{
    bool seen = false;
    int deliveryIn = 0;
    int sinceProduction = 0;
    bool liquor = false;
    bool marked = false;
    bool markDrawn = false;
    // The bag's money and age, the crate's time left and first supply; -1
    // for one not found where it lay.
    int bagAmount = -1;
    int bagAge = -1;
    int crateLeft = -1;
    int crateBullets = -1;
};

// The corner of the city's ground farthest from every family's start.
const VX::Vec2f kBagPlace(12.5f, 12.5f);
const VX::Vec2f kCratePlace(17.5f, 12.5f);

TEST_F(BusinessRecordEndToEndTest, TheBusinessesWaitAsSavedAndTheMarkedBuildingIsMarkedAgain)
{
    Play play;
    int dealerId = -1;
    int factoryId = -1;
    int barId = -1;
    play.beforeSave = [&] {
        Building* dealer = FirstOf<ArmsDealerBusiness>();
        Building* factory = FirstOf<FactoryBusiness>();
        Building* bar = FirstOf<RestaurantBusiness>();
        std::string kinds;
        for (Building* building : gBuildings)
            if (building != nullptr && building->GetBusiness() != nullptr)
                kinds += std::to_string(int(building->GetBusiness()->GetBusinessKind())) + " ";
        ASSERT_NE(dealer, nullptr) << "the sample city has an arms dealer; its businesses are of the kinds " << kinds;
        ASSERT_NE(factory, nullptr) << "the sample city has a factory";
        ASSERT_NE(bar, nullptr) << "the sample city has a restaurant";
        dealerId = dealer->GetId();
        factoryId = factory->GetId();
        barId = bar->GetId();
        const int now = gGameTime.GetTime();
        BusinessOf<ArmsDealerBusiness>(dealer)->SetNextDelivery(now + 20000);
        BusinessOf<FactoryBusiness>(factory)->SetLastProduction(now - 2000);
        BusinessOf<RestaurantBusiness>(bar)->SetLiquorEnabled(true);
        // As the scripts' addbuildingmarker marks it for the player's family.
        MarkedBuilding mark;
        mark.mFamily = 0;
        gBuildingMarkers.emplace_back(dealerId, mark);
        PostBuildingMark(StepEvent::BUILDING_MARKER_SHOWN, kScriptMarksOwner, dealerId, 0);
        // A bag dropped 5 s ago, a fallen soldier's crate with 10 s to lie.
        MoneyBag* bag = new MoneyBag(4321, kBagPlace);
        bag->SetCreationTime(now - 5000);
        g_pWorld->AddItem(bag);
        AmmoCrate* crate = new AmmoCrate(kCratePlace, 10000);
        crate->SetContents(77, 0, 0, 1, 0, 0);
        g_pWorld->AddItem(crate);
    };
    Looked looked[4];
    play.afterLoad = [&](int game) {
        Looked& l = looked[game];
        l.seen = true;
        const int now = gGameTime.GetTime();
        if (ArmsDealerBusiness* dealer = BusinessOf<ArmsDealerBusiness>(gBuildings[size_t(dealerId)]))
            l.deliveryIn = dealer->GetNextDelivery() - now;
        if (FactoryBusiness* factory = BusinessOf<FactoryBusiness>(gBuildings[size_t(factoryId)]))
            l.sinceProduction = now - factory->GetLastProduction();
        if (RestaurantBusiness* bar = BusinessOf<RestaurantBusiness>(gBuildings[size_t(barId)]))
            l.liquor = bar->IsLiquorEnabled();
        for (const auto& entry : gBuildingMarkers)
            l.marked = l.marked || (entry.first == dealerId && entry.second.mFamily == 0);
        l.markDrawn = BuildingMarkerViewOf(*g_pWorld, kScriptMarksOwner, dealerId) != nullptr;
        for (const Item* item : g_pWorld->GetItems())
        {
            if (const MoneyBag* bag = dynamic_cast<const MoneyBag*>(item))
            {
                if (bag->mPosition.x == kBagPlace.x && bag->mPosition.z == kBagPlace.y)
                {
                    l.bagAmount = bag->GetAmount();
                    l.bagAge = now - bag->GetCreationTime();
                }
            }
            else if (const AmmoCrate* crate = dynamic_cast<const AmmoCrate*>(item))
            {
                if (crate->mPosition.x == kCratePlace.x && crate->mPosition.z == kCratePlace.y)
                {
                    l.crateLeft = crate->GetExpiryTime() - now;
                    l.crateBullets = crate->GetContents()[0];
                }
            }
        }
    };
    gPlay = &play;
    GameLoop(*mGame).Run();

    ASSERT_TRUE(play.savedOk);
    ASSERT_EQ(play.game, 3) << "the save restarted the game twice";
    for (int game : {2, 3})
    {
        SCOPED_TRACE("loaded game " + std::to_string(game - 1));
        const Looked& l = looked[game];
        ASSERT_TRUE(l.seen);
        // The first step of a loaded game comes a few steps after the load.
        EXPECT_LE(l.deliveryIn, 20000) << "the dealer's delivery was due 20 s after the save";
        EXPECT_GT(l.deliveryIn, 20000 - 3000) << "the dealer's delivery was due 20 s after the save";
        EXPECT_GE(l.sinceProduction, 2000) << "the factory produced 2 s before the save";
        EXPECT_LT(l.sinceProduction, 2000 + 3000) << "the factory produced 2 s before the save";
        EXPECT_TRUE(l.liquor) << "the bar's back poured liquor";
        EXPECT_TRUE(l.marked) << "the scripts' mark on the dealer";
        EXPECT_TRUE(l.markDrawn) << "the dealer's marker is drawn";
        EXPECT_EQ(l.bagAmount, 4321) << "the money bag where it lay";
        EXPECT_GE(l.bagAge, 5000) << "the bag was dropped 5 s before the save";
        EXPECT_LT(l.bagAge, 5000 + 3000) << "the bag was dropped 5 s before the save";
        EXPECT_EQ(l.crateBullets, 77) << "the crate where it lay";
        EXPECT_LE(l.crateLeft, 10000) << "the crate had 10 s to lie";
        EXPECT_GT(l.crateLeft, 10000 - 3000) << "the crate had 10 s to lie";
    }
    ASSERT_GE(play.steps[2].size(), 20u);
    ASSERT_EQ(play.steps[3].size(), play.steps[2].size());
    for (size_t i = 0; i < play.steps[2].size(); ++i)
        ASSERT_TRUE(play.steps[3][i] == play.steps[2][i]) << "step " << play.steps[2][i].step;
}

} // namespace
