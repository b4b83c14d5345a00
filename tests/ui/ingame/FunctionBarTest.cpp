/*
 * Drives the function bar through its static interface: a test selects units or a vehicle, calls
 * FunctionBar::Update, and reads back mode, icons and tooltips. Other tests then press a function
 * key or click a slot and look at the messages this adds to the queue. Update has to run after
 * each change of selection or unit state, since it is what carries that state into the slots.
 * Orders are checked as queued and not by their effect, so the units keep the state the test gave
 * them. Characters, vehicles, families and both bars are globals shared with the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/objects/DrivableVehicle.h"
#include "tests/support/TempFolder.h"
#include "game/characters/CharacterFactory.h"
#include "game/units/Soldier.h"
#include "tests/game/core/OrderSupport.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/FunctionBarButton.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/InGamePanels.h"
#include "game/sim/UnshownMessages.h"

using InGameUiTesting::InGameUiTest;
using WorldTestSupport::Bytes;
using WorldTestSupport::PayloadOf;

namespace
{
// F1 to F10 have consecutive key codes, so KEY_F1 + n is the key of slot n: F5 is 59 + 4 = 63 and
// runs slot 4. F12 is 88, outside that run, and needs its own mapping.
const int KEY_F1 = 59;

// Adds the help bar, the function bar and the in-game panels to the base fixture's world, and
// takes them down in the opposite order.
class FunctionBarTest : public InGameUiTest
{
protected:
    void SetUp() override
    {
        InGameUiTest::SetUp();
        ASSERT_TRUE(HelpBar::Init(5, -18));
        ASSERT_TRUE(FunctionBar::Init(5, -73));
        InGamePanels::Install();
    }
    void TearDown() override
    {
        InGamePanels::Uninstall();
        // The tests create vehicles with new and hand them to gVehicles, so they are deleted here.
        // Clearing the list afterwards keeps dangling pointers from reaching the next test.
        for (Vehicle* vehicle : gVehicles)
            delete vehicle;
        gVehicles.clear();
        FunctionBar::Destroy();
        HelpBar::Destroy();
        InGameUiTest::TearDown();
    }

    // The icon of each slot, "" for a hidden one.
    std::vector<std::string> Layout() const
    {
        // One entry per slot, hidden ones included, so comparing the whole vector also proves that
        // no extra button shows at the end of the row.
        std::vector<std::string> icons;
        for (int i = 0; i < FunctionBar::kSlotCount; ++i)
            icons.push_back(FunctionBar::GetIconName(i));
        return icons;
    }

    // Reads the text stored on the button itself, without going through the help line; the slot
    // must be a valid index because the button is dereferenced unchecked.
    std::string Tooltip(int slot) const { return FunctionBar::GetButton(slot)->mTooltip; }
};

// Builds the expected layout from its leading slots. The resize pads with empty strings, which
// stand for hidden slots: five names become twelve entries, the last seven of them empty.
std::vector<std::string> Slots(std::initializer_list<std::string> first)
{
    std::vector<std::string> icons(first);
    icons.resize(FunctionBar::kSlotCount);
    return icons;
}
} // namespace

TEST_F(FunctionBarTest, SlotsStandInGroupsOfFourWithAGap)
{
    Container* root = FunctionBar::GetRoot();
    ASSERT_NE(root, nullptr);
    int width = 0, height = 0;
    root->GetSize(&width, &height);
    EXPECT_EQ(width, 460);
    EXPECT_EQ(height, 52);
    // Slots are 33 apart within a group and 66 apart across a gap, as from 99 to 165. The last one
    // starts at 429, which leaves 31 of the root's 460 for it.
    const int expected[FunctionBar::kSlotCount] = {0, 33, 66, 99, 165, 198, 231, 264, 330, 363, 396, 429};
    for (int i = 0; i < FunctionBar::kSlotCount; ++i)
    {
        SCOPED_TRACE(i);
        // Starting at -1, a value no slot has, makes a lookup that writes nothing fail the checks.
        int x = -1, y = -1;
        root->GetChildPosition(FunctionBar::GetButton(i), &x, &y);
        EXPECT_EQ(x, expected[i]);
        EXPECT_EQ(y, 20);
    }
    // Init alone leaves the bar hidden; it takes an Update with a usable selection to show it.
    EXPECT_FALSE(FunctionBar::IsVisible());
}

TEST_F(FunctionBarTest, SoldierLayoutsFollowTheirStances)
{
    Mafioso* a = AddSoldier(0, 10.0f, 10.0f);
    Mafioso* b = AddSoldier(0, 12.0f, 10.0f);
    a->GetVisual().SetSelected(true);
    b->GetVisual().SetSelected(true);
    struct Case
    {
        const char* name;
        bool aSits, bSits;
        const char* stance;
        const char* tooltip;
    };
    // With only some sitting, the button gets the mixed icon and offers crouching to all. Standing
    // up is offered only once every selected soldier sits.
    const Case cases[] = {
        {"all stand", false, false, "stand", "[F3] Change to Crouch"},
        {"some sit", true, false, "sit_slash_stand", "[F3] Change All to Crouch"},
        {"all sit", true, true, "sit", "[F3] Change to Stand up"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        a->SetSitting(c.aSits);
        b->SetSitting(c.bSits);
        FunctionBar::Update();
        EXPECT_EQ(FunctionBar::GetMode(), FunctionBar::MODE_SOLDIERS);
        EXPECT_TRUE(FunctionBar::IsVisible());
        // No secondary attacks: slot 3 is a frame that keeps the row whole.
        EXPECT_EQ(Layout(), Slots({"med_kit", "reload", c.stance, "frame", "attack"}));
        EXPECT_EQ(Tooltip(2), c.tooltip);
        // The gap says that it holds no order.
        EXPECT_EQ(Tooltip(3), "Empty - No order of the selection here");
        EXPECT_EQ(Tooltip(4), "[F5] Change to hold-fire");
    }
}

TEST_F(FunctionBarTest, AVehicleShowsLeaveAllFramesAndOneButtonPerSeat)
{
    Mafioso* driver = AddSoldier(0, 10.0f, 10.0f);
    Vehicle* vehicle = new DrivableVehicle(TOWNCAR, 0);
    gVehicles.push_back(vehicle);
    // Seats hold character ids, and -1 marks an empty one. Two entries therefore give one occupied
    // and one free seat button.
    vehicle->SetSeats({driver->GetID(), -1});
    SelectVehicle(vehicle);
    FunctionBar::Update();
    EXPECT_EQ(FunctionBar::GetMode(), FunctionBar::MODE_VEHICLE);
    // Seat buttons begin at slot 4, the second group, so frames fill slots 1 to 3. An occupied
    // seat shows its occupant's type as the icon.
    EXPECT_EQ(Layout(), Slots({"vehicle_leave_all", "frame", "frame", "frame", "GUNMAN", "frame"}));
    EXPECT_EQ(Tooltip(0), "[F1] All leave vehicle");
    EXPECT_EQ(Tooltip(4), "Exit Vehicle");
    EXPECT_EQ(Tooltip(5), "Empty Seat");
}

TEST_F(FunctionBarTest, NoModeKeepsTheBarAsItWasAndALeftClickHidesIt)
{
    Mafioso* soldier = AddSoldier(0, 10.0f, 10.0f);
    soldier->GetVisual().SetSelected(true);
    FunctionBar::Update();
    ASSERT_TRUE(FunctionBar::IsVisible());

    DeselectAllCharacters();
    // Losing the selection empties the slots and resets the mode, but does not hide the bar.
    FunctionBar::Update();
    EXPECT_EQ(FunctionBar::GetMode(), FunctionBar::MODE_NONE);
    EXPECT_TRUE(FunctionBar::IsVisible());
    EXPECT_EQ(Layout(), Slots({}));

    // Two store managers give no bar either.
    Mafioso* first = AddSoldier(0, 10.0f, 12.0f, NPCSTOREMANAGER);
    Mafioso* second = AddSoldier(0, 12.0f, 12.0f, NPCSTOREMANAGER);
    first->GetVisual().SetSelected(true);
    second->GetVisual().SetSelected(true);
    FunctionBar::Update();
    EXPECT_EQ(FunctionBar::GetMode(), FunctionBar::MODE_NONE);
    DeselectAllCharacters();

    gHumanPlayer->OnLeftClick(0, 0, false, 0);
    EXPECT_FALSE(FunctionBar::IsVisible());
    // A further Update without a mode must not bring the bar back after the click has hidden it.
    FunctionBar::Update();
    EXPECT_FALSE(FunctionBar::IsVisible());
}

TEST_F(FunctionBarTest, AHiddenInterfaceKeepsTheBarHidden)
{
    Mafioso* soldier = AddSoldier(0, 10.0f, 10.0f);
    soldier->GetVisual().SetSelected(true);
    gHumanPlayer->ToggleInterface();
    // The mode is still worked out while the interface is hidden; only the visibility is held
    // back.
    FunctionBar::Update();
    EXPECT_EQ(FunctionBar::GetMode(), FunctionBar::MODE_SOLDIERS);
    EXPECT_FALSE(FunctionBar::IsVisible());
    gHumanPlayer->ToggleInterface();
    FunctionBar::Update();
    EXPECT_TRUE(FunctionBar::IsVisible());
}

TEST_F(FunctionBarTest, KeysAndButtonsSendTheOrdersOfTheMode)
{
    Mafioso* a = AddSoldier(0, 10.0f, 10.0f);
    Mafioso* b = AddSoldier(0, 12.0f, 10.0f);
    Vehicle* vehicle = new DrivableVehicle(TOWNCAR, 0);
    gVehicles.push_back(vehicle);
    // The soldiers are the first two characters, ids 0 and 1, and the vehicle is the first in its
    // list. That is where the targets {0, 1} and {0} in the cases come from.
    vehicle->SetSeats({a->GetID(), b->GetID()});
    struct Case
    {
        const char* name;
        bool vehicle;
        bool aSits;
        int key;
        bool click;  // through the slot's button instead of the key
        int kind;
        std::vector<int> targets;
        std::vector<uint8_t> payload;
    };
    // Soldier orders go out once per selected unit with kind 0, vehicle orders once with kind 1.
    // The seat in order 52 is the slot minus 4: F6 is slot 5 and gives seat 1, F12 is slot 11 and
    // gives seat 7. F4 sends order 29 even though these soldiers have no second attack.
    const Case cases[] = {
        {"medkit", false, false, KEY_F1, false, 0, {0, 1}, Bytes().I(20).I(0).I(-1).Get()},
        {"reload by click", false, false, KEY_F1 + 1, true, 0, {0, 1}, Bytes().I(21).I(0).I(-1).Get()},
        {"sit while one stands", false, true, KEY_F1 + 2, false, 0, {0, 1}, Bytes().I(24).I(0).I(-1).Get()},
        {"secondary attack", false, false, KEY_F1 + 3, false, 0, {0, 1}, Bytes().I(29).I(0).I(-1).Get()},
        {"hold fire", false, false, KEY_F1 + 4, false, 0, {0, 1}, Bytes().I(32).I(0).I(-1).Get()},
        {"unbound key", false, false, KEY_F1 + 6, false, 0, {}, {}},
        {"all leave", true, false, KEY_F1, false, 1, {0}, Bytes().I(51).B(1).Get()},
        {"second seat leaves", true, false, KEY_F1 + 5, false, 1, {0}, Bytes().I(52).B(1).Get()},
        {"eighth seat by F12", true, false, 88, false, 1, {0}, Bytes().I(52).B(7).Get()},
        {"eighth seat by click", true, false, 88, true, 1, {0}, Bytes().I(52).B(7).Get()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both kinds of selection are dropped first, so that a vehicle case does not inherit
        // soldiers from the case before it, or the other way round.
        DeselectAllCharacters();
        ClearSelectedVehicle();
        if (c.vehicle)
            SelectVehicle(vehicle);
        else
        {
            a->GetVisual().SetSelected(true);
            b->GetVisual().SetSelected(true);
        }
        a->SetSitting(c.aSits);
        FunctionBar::Update();
        // The queue is not emptied between cases, so the count taken here marks where this case's
        // messages start.
        const size_t before = Queue().size();
        // F12 is mapped by hand to the last slot; for the others the distance from F1 is the slot,
        // as in 64 - 59 = 5 for F6.
        const int slot = c.key == 88 ? 11 : c.key - KEY_F1;
        if (c.click)
        {
            FunctionBarButton* button = FunctionBar::GetButton(slot);
            // A click is a press and a release, both at the same point of the button.
            button->OnMouseDown(0, 1, 1);
            button->OnMouseUp(0, 1, 1);
        }
        else
            FunctionBar::OnFunctionKey(c.key);
        const std::vector<Message*> queue = Queue();
        // Asserted and not just expected, because the loop below indexes the queue by these
        // counts.
        ASSERT_EQ(queue.size(), before + c.targets.size());
        for (size_t i = 0; i < c.targets.size(); ++i)
        {
            const Message* message = queue[before + i];
            EXPECT_EQ(message->mKind, c.kind);
            EXPECT_EQ(message->mTargetId, c.targets[i]);
            EXPECT_EQ(message->mFamily, 0);
            EXPECT_EQ(PayloadOf(message->mCommand), c.payload);
        }
    }
}

TEST_F(FunctionBarTest, NothingRunsWhileTheBarIsHiddenOrWithoutMode)
{
    Mafioso* soldier = AddSoldier(0, 10.0f, 10.0f);
    soldier->GetVisual().SetSelected(true);
    FunctionBar::Update();
    FunctionBar::Hide();
    FunctionBar::OnFunctionKey(KEY_F1);
    EXPECT_TRUE(Queue().empty());
    // The soldier is still selected, so this Update shows the bar again. The single order at the
    // end proves that the earlier key press was dropped and not held back.
    FunctionBar::Update();
    FunctionBar::OnFunctionKey(KEY_F1);
    EXPECT_EQ(Queue().size(), 1u);
}

TEST_F(FunctionBarTest, HoveringAButtonWritesItsTooltipIntoTheHelpLine)
{
    Mafioso* soldier = AddSoldier(0, 10.0f, 10.0f);
    soldier->GetVisual().SetSelected(true);
    FunctionBar::Update();
    FunctionBarButton* reload = FunctionBar::GetButton(1);
    // Hovering fills the help line and shows it; leaving the button empties the text and hides the
    // line again.
    reload->OnMouseHover();
    EXPECT_EQ(HelpBar::GetText(), "[F2] Reload");
    EXPECT_TRUE(HelpBar::IsVisible());
    reload->OnMouseLeave();
    EXPECT_EQ(HelpBar::GetText(), "");
    EXPECT_FALSE(HelpBar::IsVisible());
}

// The store manager's bar of an owned shop shows a button for every type the
// business hires, and its keys switch that type's recruitment off and on
// again through the building's orders; F12 only shows.
TEST_F(FunctionBarTest, TheStoreManagersBarShowsTheRecruitsAndSwitchesThem)
{
    // The recruits take slots 4 and 5 in the order given here, which is why F5 switches gunmen and
    // F6 thieves below.
    TestSupport::WriteFile("props/shop.ini", "[FRONT]\nBusinessType=PAWN_SHOP\nRecruit1=(Type=GUNMAN, Attraction=2)\n"
                                             "Recruit2=(Type=THIEF, Attraction=1)\n");
    ASSERT_TRUE(BusinessProperties::LoadFolder("props/"));
    Building* building = new Building(EBuildingType(0), VX::Vec2i(2, 2));
    Business* business = new Business(EBusinessType::PAWN_SHOP, EBusinessType::LOAN_SHARK);
    // The link is made from both sides, business to building and building to business. The owner
    // must be family 0, the player's own, for the shop to count as owned.
    business->AttachToBuilding(building);
    building->SetBusiness(business);
    building->SetOwner(&gFamilies[0]);
    Mafioso* manager = AddSoldier(0, 12.0f, 12.0f, NPCSTOREMANAGER, Mafioso::kWorker);
    ASSERT_TRUE(manager->GoToWorkPlace(business, VX::Vec2f(12.0f, 12.0f), 0));
    manager->GetVisual().SetSelected(true);

    struct Case
    {
        const char* name;
        bool gunmenOff;
        int key;
        std::vector<uint8_t> payload; // empty: no order
    };
    // Order 8 switches a type off and order 9 switches it on, with the type as the last value. The
    // key sends the opposite of the current state, so the third case starts with gunmen blocked.
    const Case cases[] = {
        {"F5 switches gunmen off", false, KEY_F1 + 4, Bytes().I(8).B(0).I(0).I(GUNMAN).Get()},
        {"F6 switches thieves off", false, KEY_F1 + 5, Bytes().I(8).B(0).I(0).I(THIEF).Get()},
        {"F5 switches gunmen on again", true, KEY_F1 + 4, Bytes().I(9).B(0).I(0).I(GUNMAN).Get()},
        {"F7 has no entry", false, KEY_F1 + 6, {}},
        {"F4 without a speak-easy", false, KEY_F1 + 3, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The block is set directly for each case, since a key press only queues an order and
        // leaves the business as it was.
        if (c.gunmenOff)
            business->BlockRecruitType(GUNMAN, false);
        else
            business->UnblockRecruitType(GUNMAN, false);
        FunctionBar::Update();
        ASSERT_EQ(FunctionBar::GetMode(), FunctionBar::MODE_STORE_MANAGER);
        EXPECT_EQ(Layout(), Slots({"lock_door", "frame", "frame", "frame", "GUNMAN", "THIEF"}));
        // rfind with position 0 matches only at the start of the text, so this checks the prefix
        // and leaves the rest of the tooltip open.
        EXPECT_EQ(Tooltip(4).rfind(c.gunmenOff ? "Enable recruitment of" : "Disable recruitment of", 0), 0u)
            << Tooltip(4);
        // The "disabled" mark is drawn in white over a switched-off type.
        EXPECT_EQ(FunctionBar::GetOverlay(4)->GetColor().a == 255, c.gunmenOff);
        // Thieves stay unmarked even after the case that queued their switch-off, because that
        // order is not carried out here.
        EXPECT_EQ(FunctionBar::GetOverlay(5)->GetColor().a, 0);
        const size_t before = Queue().size();
        FunctionBar::OnFunctionKey(c.key);
        const std::vector<Message*> queue = Queue();
        ASSERT_EQ(queue.size(), before + (c.payload.empty() ? 0u : 1u));
        // Without this, the checks below would compare an older case's message, or call back() on
        // an empty queue.
        if (c.payload.empty())
            continue;
        EXPECT_EQ(queue.back()->mTargetId, building->GetId());
        EXPECT_EQ(PayloadOf(queue.back()->mCommand), c.payload);
    }
    // Buildings and business properties are global and this fixture's TearDown frees only the
    // vehicles, so the test clears them itself.
    DeselectAllCharacters();
    Building::DeleteAll();
    BusinessProperties::Clear();
}

// F4 offers the second attack when a selected unit's class has one and shows
// which attack the selection uses; F5 reads each unit's own hold-fire state.
TEST_F(FunctionBarTest, TheAttackButtonsReadTheSelectedUnitsClassesAndStates)
{
    // Makes the unit through the factory and enters it in the world's table by hand. The id is the
    // next free index in mCharacters, so the push_back must follow or the next unit would get the
    // same id. The casts are unchecked and hold only for types the factory builds as a Soldier.
    auto adopt = [this](ECharacterType type, float x) {
        Character* unit = CreateCharacter(type, -1, static_cast<ECharacterType>(-1));
        Mafioso* soldier = static_cast<Mafioso*>(unit);
        soldier->SetFamily(&gFamilies[0]);
        soldier->SetPos(x, 10.0f);
        const int id = static_cast<int>(mCharacters.size());
        if (gCharacterTable.size() <= static_cast<size_t>(id))
            gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
        gCharacterTable[static_cast<size_t>(id)] = soldier;
        soldier->SetID(id);
        mCharacters.push_back(soldier);
        soldier->GetVisual().SetSelected(true);
        return static_cast<Soldier*>(soldier);
    };
    Soldier* bazooka = adopt(BAZOOKAUNIT, 10.0f);
    Soldier* gunman = adopt(GUNMAN, 12.0f);
    // The cases rest on one unit having a second attack and the other having none, so both are
    // confirmed first.
    ASSERT_TRUE(bazooka->HasSecondaryAttack());
    ASSERT_FALSE(gunman->HasSecondaryAttack());

    struct Case
    {
        const char* name;
        bool secondary;                   // the bazooka uses his second attack
        bool bazookaFires, gunmanFires;   // auto-attack
        const char* attackIcon, *attackTip, *fireIcon;
        int f5Order;
    };
    // F5 sends order 32, hold fire, as long as at least one unit still fires. Only when both hold
    // fire does it send 31.
    const Case cases[] = {
        {"first attack, both fire", false, true, true, "primaryattack", "[F4] Change to secondary attack", "attack",
         32},
        {"second attack, one holds fire", true, true, false, "primary_slash_secondaryattack",
         "[F4] Change all to primary attack", "attack_hold", 32},
        {"both hold fire", true, false, false, "primary_slash_secondaryattack", "[F4] Change all to primary attack",
         "hold_fire", 31},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The units live on between cases, so the order is given only when the state differs. It
        // is dispatched straight to the unit, 29 for the second attack and 28 for the first, and
        // so never enters the queue counted below.
        if (bazooka->IsSecondaryAttack() != c.secondary)
        {
            Command order = OrderSupport::Order({c.secondary ? 29 : 28, 0});
            ASSERT_TRUE(bazooka->DispatchCommand(order));
        }
        bazooka->SetWillAutoAttack(c.bazookaFires);
        gunman->SetWillAutoAttack(c.gunmanFires);
        FunctionBar::Update();
        ASSERT_EQ(FunctionBar::GetMode(), FunctionBar::MODE_SOLDIERS);
        EXPECT_EQ(FunctionBar::GetIconName(3), c.attackIcon);
        EXPECT_EQ(Tooltip(3), c.attackTip);
        EXPECT_EQ(FunctionBar::GetIconName(4), c.fireIcon);
        const size_t before = Queue().size();
        FunctionBar::OnFunctionKey(KEY_F1 + 4);
        const std::vector<Message*> queue = Queue();
        // Both units get the same order, including one that is already holding its fire.
        ASSERT_EQ(queue.size(), before + 2);
        EXPECT_EQ(PayloadOf(queue.back()->mCommand), Bytes().I(c.f5Order).I(0).I(-1).Get());
    }
}

// The medkit key still sends its order to every selected soldier, and a press
// that can heal none of them says why on the screen's list (kept for it here,
// as no list is built).
TEST_F(FunctionBarTest, AMedkitPressThatHealsNobodySaysWhy)
{
    Mafioso* a = AddSoldier(0, 10.0f, 10.0f);
    Mafioso* b = AddSoldier(0, 12.0f, 10.0f);
    struct Case
    {
        const char* name;
        int damageA;
        int damageB;
        int medkits;
        std::vector<std::string> shown;
    };
    // The lack of a wound is reported before the lack of medkits: with neither, only the first
    // message shows. One hurt soldier and a stocked pool give no message.
    const Case cases[] = {
        {"nobody hurt", 0, 0, 5, {"Nobody you selected is hurt."}},
        {"one hurt, medkits", 0, 40, 5, {}},
        {"one hurt, no medkit", 40, 0, 0, {"No medkits! Buy them at an arms dealer you own."}},
        {"nobody hurt, no medkit", 0, 0, 0, {"Nobody you selected is hurt."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UnshownMessages::Clear();
        DeselectAllCharacters();
        a->GetVisual().SetSelected(true);
        b->GetVisual().SetSelected(true);
        a->SetDamage(c.damageA);
        b->SetDamage(c.damageB);
        AmmoPools& pools = gFamilies[0].mAmmoPools;
        // Taking out all that is in the pool before adding sets an exact count. Otherwise the 5 of
        // the first case could still be there when the second adds its own 5.
        pools.Take(3, pools.Get(3));
        pools.Add(3, c.medkits);
        FunctionBar::Update();
        const size_t before = Queue().size();
        FunctionBar::OnFunctionKey(KEY_F1);
        // The message is only an addition: both soldiers are sent the order in each case, even
        // when nobody is hurt.
        EXPECT_EQ(Queue().size(), before + 2);
        EXPECT_EQ(UnshownMessages::Get(), c.shown);
    }
    // The kept messages are global, so the last case's text is removed before another test reads
    // them.
    UnshownMessages::Clear();
}
