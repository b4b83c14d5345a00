/*
 * Checks the weapon shop's buying panel without drawing a frame or playing a mission. The fixture
 * builds a small map with one shop and a dealer, overwrites the global weapon table and two
 * character types' weapon lists with known goods, and puts all of it back afterwards. Each test
 * places units, opens the panel on the dealer's id, calls the panel's static click handlers
 * directly, and reads the result from its widgets or from the orders added to the message queue.
 * Expected prices follow from the fixture's costs and from the weapon each unit already holds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/Command.h"
#include "game/sim/GameTime.h"
#include "game/sim/Message.h"
#include "game/families/Building.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/WeaponProperties.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/ui/ingame/ShopTestSupport.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/BuyWeaponsPanel.h"
#include "ui/ingame/CharacterModelWidget.h"
#include "ui/ingame/CharacterPortrait.h"
#include "ui/ingame/InGamePanels.h"

using InGameUiTesting::InGameUiTest;
using WorldTestSupport::Bytes;
using WorldTestSupport::PayloadOf;

namespace
{
// The shop's goods, by weapon id: 1 a pistol ($100), 2 a knife that is no
// ware ($50), 3 a shotgun ($400), 4 a rifle ($900), 5 a tommy gun ($1500).
// Gunmen may carry none (0), the pistol, the knife, the shotgun, the rifle
// and the tommy gun, in that order; henchmen the pistol and the shotgun.
const int kPistol = 1, kKnife = 2, kShotgun = 3, kRifle = 4, kTommy = 5;

// A shop of 2 x 4 tiles at tile (4, 4) with its dealer inside, the local
// family's units placed by the test, the HUD's panels installed.
class BuyWeaponsPanelTest : public InGameUiTest
{
protected:
    void SetUp() override
    {
        InGameUiTest::SetUp();
        // The map has to exist before the shop and the units are placed on it.
        mMap.reset(new PopulationTestSupport::ScopedMap(24, 24));
        mShop = ShopTesting::MakeShop(VX::Vec2i(4, 4));
        mInside = ShopTesting::InsideOf(*mShop);
        mDealer = AddSoldier(1, mInside.x, mInside.y, NPCSTOREMANAGER);

        // Every weapon's properties are saved whole, then cost and category are zeroed, so that
        // only the goods set up below carry a price.
        for (int id = 0; id < WEAPON_COUNT; ++id)
        {
            mSavedWeapons.push_back(gWeaponProperties[id]);
            gWeaponProperties[id].mCost = 0;
            gWeaponProperties[id].mCategory = 0;
        }
        // Indexed by weapon id; entry 0 only fills the place of "no weapon", as the loop starts at
        // 1.
        const int costs[] = {0, 100, 50, 400, 900, 1500};
        for (int id = 1; id <= kTommy; ++id)
        {
            gWeaponProperties[id].mCost = costs[id];
            gWeaponProperties[id].mName = "weapon" + std::to_string(id);
        }
        // The knife costs $50 like a real ware, so it is this category that the expected offers
        // rely on to leave it out.
        gWeaponProperties[kKnife].mCategory = 4;
        SetWeapons(GUNMAN, {0, kPistol, kKnife, kShotgun, kRifle, kTommy});
        SetWeapons(HENCHMAN, {kPistol, kShotgun});
        gFamilies[0].AddMoney(10000, false, true);
        InGamePanels::Install();
        // With steps of 64 ms a test can move time on by raising the step number, without running
        // the simulation.
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(10);
    }
    void TearDown() override
    {
        // The panel goes before the HUD panels are uninstalled, and the map goes after the units
        // are deselected and the buildings deleted. The weapon tables are global, so leaving them
        // changed would leak into later tests.
        BuyWeaponsPanel::Destroy();
        InGamePanels::Uninstall();
        SetWeapons(GUNMAN, mSavedGunman);
        SetWeapons(HENCHMAN, mSavedHenchman);
        for (int id = 0; id < WEAPON_COUNT; ++id)
            gWeaponProperties[id] = mSavedWeapons[size_t(id)];
        DeselectAllCharacters();
        Building::DeleteAll();
        mMap.reset();
        InGameUiTest::TearDown();
    }

    // Replaces the weapon list of a character type for all units of that type. The first call for
    // a type keeps the original list, and later calls, including the one in TearDown, leave that
    // copy alone; an empty copy counts as not saved yet. A failed assertion here leaves only this
    // helper, not the calling test.
    void SetWeapons(ECharacterType type, const std::vector<int>& weapons)
    {
        CharacterProperties* properties = const_cast<CharacterProperties*>(GetCharacterProperties(type));
        ASSERT_NE(properties, nullptr);
        if (type == GUNMAN && mSavedGunman.empty())
            mSavedGunman = properties->mAvailableWeapons;
        if (type == HENCHMAN && mSavedHenchman.empty())
            mSavedHenchman = properties->mAvailableWeapons;
        properties->mAvailableWeapons = weapons;
    }

    // A selected unit of the local family holding its list's weapon index.
    Mafioso* Customer(ECharacterType type, int weaponIndex, bool inside = true)
    {
        Mafioso* unit = AddSoldier(0, inside ? mInside.x : 1.0f, inside ? mInside.y : 1.0f, type);
        // This is a position in the type's list, not a weapon id. The two agree for gunmen, but a
        // henchman's index 1 is the shotgun, id 3.
        unit->SetCurrentWeaponIndex(weaponIndex);
        unit->GetVisual().SetSelected(true);
        return unit;
    }

    // Turns the visible offers into text such as "4 Price: $900 red": weapon id, label, colour,
    // and "clickable" if the offer's button shows. Hidden offers are skipped, so a position in the
    // result matches an offer slot only when no earlier slot is hidden.
    std::vector<std::string> Prices() const
    {
        BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
        std::vector<std::string> prices;
        for (int k = 0; k < BuyWeaponsPanel::kOffers; ++k)
        {
            if (!panel->GetPriceLabel(k)->IsVisible())
                continue;
            const VX::RenderColor colour = panel->GetPriceLabel(k)->GetTextColor();
            const bool blue = int(colour) == int(VX::RenderColor(0, 210, 255, 255));
            const bool red = int(colour) == int(VX::RenderColor(255, 0, 0, 255));
            prices.push_back(std::to_string(panel->GetWeaponModel(k)->mWeaponType) + " " +
                             panel->GetPriceLabel(k)->GetText() + (blue ? " blue" : red ? " red" : " ?") +
                             (panel->GetOfferButton(k)->IsVisible() ? " clickable" : ""));
        }
        return prices;
    }

    // Works on a copy of the pointer list, so the real queue keeps its messages. The queue must
    // not have become shorter than the count taken before.
    std::vector<Message*> NewMessages(size_t before) const
    {
        std::vector<Message*> queue = Queue();
        queue.erase(queue.begin(), queue.begin() + long(before));
        return queue;
    }

    std::unique_ptr<PopulationTestSupport::ScopedMap> mMap;
    // Not owned here: Building::DeleteAll in TearDown removes it.
    Building* mShop = nullptr;
    VX::Vec2f mInside;
    Mafioso* mDealer = nullptr;
    // Position equals weapon id, which TearDown relies on when copying back.
    std::vector<WeaponProperties> mSavedWeapons;
    std::vector<int> mSavedGunman;
    std::vector<int> mSavedHenchman;
};
} // namespace

// Prices add up what each gaining unit still has to pay. With a shotgun ($400) and a pistol ($100)
// in the party, the rifle costs (900 - 400) + (900 - 100) = $1300 and the shotgun only 400 - 100 =
// $300, while nobody gains from a pistol.
TEST_F(BuyWeaponsPanelTest, OffersSkipTheUnsoldAndPriceTheDifferenceForUnitsThatWouldGainOrSayBought)
{
    struct Case
    {
        const char* name;
        std::vector<int> gunmanWeapons; // index in the gunman's list
        int money;
        std::vector<std::string> prices;
    };
    const std::vector<Case> cases = {
        // No weapon 0, no knife: the pistol, the shotgun and the rifle show.
        {"two unarmed gunmen", {0, 0}, 10000,
         {"1 Price: $200 blue clickable", "3 Price: $800 blue clickable", "4 Price: $1800 blue clickable"}},
        // The one with the shotgun pays nothing for a pistol and the rest.
        {"a shotgun and a pistol", {3, 1}, 10000,
         {"1 Bought red", "3 Price: $300 blue clickable", "4 Price: $1300 blue clickable"}},
        {"too little money", {0}, 500,
         {"1 Price: $100 blue clickable", "3 Price: $400 blue clickable", "4 Price: $900 red"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The balance is emptied first, because SetUp and the previous case have left money that
        // would add to this case's sum.
        gFamilies[0].UseMoney(gFamilies[0].GetMoney(), false);
        gFamilies[0].AddMoney(c.money, false, true);
        for (int index : c.gunmanWeapons)
            Customer(GUNMAN, index);
        BuyWeaponsPanel::Show(mDealer->GetID());
        BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetChosenType(), int(GUNMAN));
        EXPECT_EQ(Prices(), c.prices);
        BuyWeaponsPanel::Hide();
        // Units of this case stay in the shop, so they must lose their selection or the next case
        // would count them as customers.
        DeselectAllCharacters();
    }
}

// Five units are placed, but one stands outside and one belongs to another family, which leaves
// three customers. The party is fixed when the panel opens.
TEST_F(BuyWeaponsPanelTest, CustomersAreTheSelectedUnitsInsideGatheredOnceAndShownByTypeWithCounts)
{
    Customer(HENCHMAN, 0);
    Customer(GUNMAN, 0);
    Customer(GUNMAN, 0);
    Customer(GUNMAN, 0, false); // outside the shop
    Mafioso* rival = AddSoldier(1, mInside.x, mInside.y, GUNMAN);
    rival->GetVisual().SetSelected(true);
    BuyWeaponsPanel::Show(mDealer->GetID());
    BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
    EXPECT_EQ(panel->GetUnitIds().size(), 3u);
    // Types in ascending order: gunmen before henchmen.
    ASSERT_LT(int(GUNMAN), int(HENCHMAN));
    EXPECT_EQ(panel->GetSlotType(0), int(GUNMAN));
    EXPECT_EQ(panel->GetSlotType(1), int(HENCHMAN));
    EXPECT_EQ(panel->GetSlotType(2), -1);
    EXPECT_TRUE(panel->GetCountLabel(0)->IsVisible());
    EXPECT_EQ(panel->GetCountLabel(0)->GetText(), "2");
    // A single unit of a type gets no number.
    EXPECT_FALSE(panel->GetCountLabel(1)->IsVisible());
    EXPECT_TRUE(panel->GetTypeButton(1)->IsVisible());
    EXPECT_FALSE(panel->GetTypeButton(2)->IsVisible());
    // The deliveries of an extorted-or-owned dealer, halved without owner.
    EXPECT_EQ(panel->GetDeliveryLabel(0)->GetText(), "Deliver: 57 / minute");
    EXPECT_TRUE(panel->GetPortrait()->IsVisible());
    EXPECT_EQ(panel->GetPortrait()->mState.mCharacterId, mDealer->GetID());

    // Open, it takes no second opening, and a unit walking in later is no customer.
    Customer(GUNMAN, 0);
    BuyWeaponsPanel::Show(mDealer->GetID());
    EXPECT_EQ(panel->GetUnitIds().size(), 3u);
    EXPECT_EQ(gHudLayer->GetCapture(), panel->GetRoot());

    // The henchmen's goods.
    BuyWeaponsPanel::OnTypeClicked(panel->GetTypeButton(1), reinterpret_cast<void*>(intptr_t(HENCHMAN)));
    EXPECT_EQ(Prices(), std::vector<std::string>({"1 Bought red", "3 Price: $300 blue clickable"}));
    int fx = 0, fy = 0, bx = 0, by = 0;
    panel->GetRoot()->GetChildPosition(panel->GetTypeFrame(), &fx, &fy);
    panel->GetRoot()->GetChildPosition(panel->GetTypeButton(1), &bx, &by);
    // The frame sits one pixel up and left of the button it surrounds.
    EXPECT_EQ(fx, bx - 1);
    EXPECT_EQ(fy, by - 1);

    BuyWeaponsPanel::Hide();
    EXPECT_FALSE(gHudLayer->HasCapture());
    EXPECT_FALSE(panel->GetRoot()->IsVisible());
}

// With no customers there is no chosen type, yet the frame still shows at the first slot's place
// while that slot's button stays hidden.
TEST_F(BuyWeaponsPanelTest, NobodyInsideFramesTheFirstSlotAndOffersNothing)
{
    Customer(GUNMAN, 0, false);
    BuyWeaponsPanel::Show(mDealer->GetID());
    BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
    EXPECT_TRUE(panel->GetUnitIds().empty());
    EXPECT_EQ(panel->GetChosenType(), -1);
    EXPECT_TRUE(panel->GetTypeFrame()->IsVisible());
    int fx = 0, fy = 0;
    panel->GetRoot()->GetChildPosition(panel->GetTypeFrame(), &fx, &fy);
    EXPECT_EQ(fx, 222);
    EXPECT_EQ(fy, 184);
    EXPECT_FALSE(panel->GetTypeButton(0)->IsVisible());
    EXPECT_TRUE(Prices().empty());
}

// The family gets exactly the missing $400, so this also checks that money equal to the price is
// enough.
TEST_F(BuyWeaponsPanelTest, ThePriceTurnsBlueWithinTwoHundredMillisecondsOfTheMoneyArriving)
{
    gFamilies[0].UseMoney(gFamilies[0].GetMoney(), false);
    gFamilies[0].AddMoney(500, false, true);
    Customer(GUNMAN, 0);
    BuyWeaponsPanel::Show(mDealer->GetID());
    EXPECT_EQ(Prices()[2], "4 Price: $900 red");
    gFamilies[0].AddMoney(400, false, true);
    // Each step is 64 ms: the refresh waits for more than 200 ms since the last.
    int steps = 0;
    // Three steps make 192 ms, still too short, and the fourth makes 256 ms, so four steps pass
    // the bound of 264 and five (320) would not. The limit of 10 ends the loop if the price never
    // changes.
    while (Prices()[2] != "4 Price: $900 blue clickable" && steps < 10)
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        BuyWeaponsPanel::Tick();
        ++steps;
    }
    EXPECT_EQ(Prices()[2], "4 Price: $900 blue clickable");
    EXPECT_LE(steps * 64, 200 + 64);
}

// Orders are read from the queue and checked by target and payload. A unit gets one only if the
// weapon stands later in its list than the one it holds.
TEST_F(BuyWeaponsPanelTest, BuyingPostsOneOrderPerUnitThatGainsAtTheFirstLaterIndexThenClearsTheChoice)
{
    // An unarmed gunman (index 0), one with the rifle (4) and one with the
    // tommy gun (5): the shotgun (index 3) only reaches the first.
    Mafioso* unarmed = Customer(GUNMAN, 0);
    Customer(GUNMAN, 4);
    Customer(GUNMAN, 5);
    BuyWeaponsPanel::Show(mDealer->GetID());
    BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
    EXPECT_FALSE(panel->GetBuy()->IsEnabled());
    // Offer slots count only the goods shown: the pistol is 0, the shotgun 1 and the rifle 2.
    BuyWeaponsPanel::OnOfferClicked(panel->GetOfferButton(1), reinterpret_cast<void*>(intptr_t(1)));
    EXPECT_EQ(panel->GetChosenWeapon(), kShotgun);
    EXPECT_TRUE(panel->GetBuy()->IsEnabled());
    EXPECT_TRUE(panel->GetWeaponMarker()->IsVisible());

    // Orders are told apart from earlier messages by the queue's length before the click.
    const size_t before = Queue().size();
    BuyWeaponsPanel::OnBuy(panel->GetBuy(), nullptr);
    std::vector<Message*> orders = NewMessages(before);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]->mTargetId, unarmed->GetID());
    // The last number is the shotgun's index in the gunman's list, which the unit is to switch to.
    EXPECT_EQ(PayloadOf(orders[0]->mCommand), Bytes().I(27).I(0).I(3).Get());
    EXPECT_FALSE(panel->GetBuy()->IsEnabled());
    EXPECT_FALSE(panel->GetWeaponMarker()->IsVisible());
    EXPECT_EQ(panel->GetChosenWeapon(), 0);
    EXPECT_TRUE(panel->GetRoot()->IsVisible());

    // Buy & Exit with the rifle: the unarmed one and nobody else; then it closes.
    BuyWeaponsPanel::OnOfferClicked(panel->GetOfferButton(2), reinterpret_cast<void*>(intptr_t(2)));
    const size_t again = Queue().size();
    BuyWeaponsPanel::OnBuyAndExit(panel->GetBuyAndExit(), nullptr);
    orders = NewMessages(again);
    ASSERT_EQ(orders.size(), 1u);
    // The rifle's index is 4, so the holders of indices 4 and 5 again get no order.
    EXPECT_EQ(PayloadOf(orders[0]->mCommand), Bytes().I(27).I(0).I(4).Get());
    EXPECT_FALSE(panel->GetRoot()->IsVisible());
    EXPECT_FALSE(BuyWeaponsPanel::IsOpenFlagSet());

    // Without a chosen weapon, Buy posts nothing.
    BuyWeaponsPanel::Show(mDealer->GetID());
    const size_t none = Queue().size();
    BuyWeaponsPanel::OnBuy(panel->GetBuy(), nullptr);
    EXPECT_EQ(Queue().size(), none);
}
