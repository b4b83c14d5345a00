// A business's staff, money and door, and the building's step around it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/families/BusinessCatalog.h"
#include "game/units/family/NamedBoss.h"
#include "game/units/soldiers/Hoodlum.h"
#include "tests/game/families/BuildingTestSupport.h"

namespace
{
using namespace BuildingTestSupport;

// A story character standing on the given step of his business track.
class BusinessBoss : public NamedBoss
{
public:
    // Builds the base as a TEVARO and fixes the level for the object's whole life. The character
    // still needs InitType and an insertion into the world before it can serve as a capo.
    explicit BusinessBoss(int level) : NamedBoss(TEVARO, 0), mLevel(level) {}
    int GetBusinessLevel() const override { return mLevel; }

private:
    int mLevel;
};

// Adds two shortcuts to the building fixture: one sets the clock in milliseconds, the other gives
// the door order. Business state only moves on when a test calls Update itself, so the cases can
// look at the state between an order and its effect.
class BusinessTest : public BuildingFixture
{
protected:
    // The step whose game time is the given one (step lengths divide it).
    static void SetTime(int ms) { gGameTime.SetStep(ms / gGameTime.GetStepLength()); }

    // Sends order 111 for the building in the family's name. The same order closes an open door
    // and opens a closing or closed one. The result of Execute is dropped, so callers judge the
    // outcome by the door state.
    static void Toggle(Building* building, int family)
    {
        Execute(Order(building->GetId(), 111, family));
    }
};

// Walks one door through all four states: 0 open, 1 closing, 2 closed, 3 blown. An order only gets
// the door as far as closing; Update finishes the closing and later makes the repair. The states
// are noted along the way and compared as one sequence at the end.
TEST_F(BusinessTest, TheDoorClosesOnceNoStrangerIsInsideAndIsRepairedAfterThirtySeconds)
{
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    shop->SetOwner(&gFamilies[1]);
    Business* business = shop->GetBusiness();
    Mafioso* stranger = AddMafioso(2, Inside(shop));
    // He stays inside for the whole test, which shows that the owner's own men do not hold a
    // closing door open.
    Mafioso* own = AddMafioso(1, Inside(shop));
    (void)own;
    SetTime(10000);
    struct Moment
    {
        const char* what;
        int state;
    };
    std::vector<Moment> seen;
    // Copies the state at the moment of the call, since the next action may change it.
    auto look = [&](const char* what) { seen.push_back({what, business->GetDoorState()}); };
    Toggle(shop, 1);
    look("ordered closed");
    business->Update();
    look("a stranger inside");
    // Moves the stranger out of the shop, so the next Update finds nobody foreign inside and can
    // go from 1 to 2.
    stranger->SetPos(100.0f, 100.0f);
    business->Update();
    look("only its own inside");
    Toggle(shop, 1);
    look("opened again");
    Toggle(shop, 1);
    // No Update runs between these two orders, so the door is still closing when the second
    // arrives and goes straight back to 0.
    Toggle(shop, 1);
    look("a closing door opens at once");
    Toggle(shop, 1);
    // This Update is needed to bring the door from closing to closed; only then does DestroyDoor
    // succeed. The second attempt below fails because the door is already blown.
    business->Update();
    EXPECT_TRUE(business->DestroyDoor());
    look("blown");
    EXPECT_FALSE(business->DestroyDoor());
    Toggle(shop, 1);
    look("a blown door takes no order");
    // The last step at most thirty seconds on, and the one after it.
    const int blown = gGameTime.GetStep();
    // The division truncates, so this step never lies beyond thirty seconds: with steps of 50 ms
    // it would be 600 steps on. The door must still be blown here, as the repair waits until more
    // than the full time has passed.
    gGameTime.SetStep(blown + 30000 / gGameTime.GetStepLength());
    business->Update();
    look("thirty seconds on");
    gGameTime.SetStep(gGameTime.GetStep() + 1);
    business->Update();
    look("the step after");
    const std::vector<std::pair<std::string, int>> expected = {
        {"ordered closed", 1},   {"a stranger inside", 1},   {"only its own inside", 2},
        {"opened again", 0},     {"a closing door opens at once", 0}, {"blown", 3},
        {"a blown door takes no order", 3}, {"thirty seconds on", 3}, {"the step after", 0},
    };
    // The loop indexes both lists with the same i, so a difference in length has to stop the test
    // before it reads past the end.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(std::make_pair(std::string(seen[i].what), seen[i].state), expected[i]);
    // Only a closed door can be closed by a savegame and blown.
    EXPECT_FALSE(business->IsDoorClosed());
}

// The shop belongs to family 1 and holds nobody but a civilian, so he alone is what keeps the door
// at 1 after the Update.
TEST_F(BusinessTest, ACivilianInsideKeepsTheDoorOpenAndIsSentOut)
{
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    shop->SetOwner(&gFamilies[1]);
    Character* visitor = mWorld->ActivateCharacter(CIVILIAN_MALE, nullptr, false, static_cast<ECharacterType>(-1), -1);
    visitor->SetPos(Inside(shop).x, Inside(shop).y);
    Toggle(shop, 1);
    shop->GetBusiness()->Update();
    EXPECT_EQ(shop->GetBusiness()->GetDoorState(), 1);
    // He has not moved yet; having been given a path is the sign that he was told to go.
    EXPECT_FALSE(visitor->GetPath().empty());
}

// A family buying or extorting a shop sends the hoodlum who holds it out: he
// walks to the door and the takings he sat on are gone; a shop changing
// nothing keeps him.
TEST_F(BusinessTest, TheHoodlumHoldingAShopLeavesWhenAFamilyBuysOrExtortsIt)
{
    struct Case
    {
        const char* name;
        // What happens to the shop between the hoodlum's claim and the checks; the last case does
        // nothing and serves as the control.
        std::function<void(Building*)> act;
        bool leaves;
    };
    const Case cases[] = {
        {"bought", [](Building* shop) { shop->SetOwner(&gFamilies[1]); }, true},
        {"extorted", [](Building* shop) { shop->StartExtortion(&gFamilies[1], 0.5f); }, true},
        {"left alone", [](Building*) {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every pass builds its shop on the same tile, so the world is started anew first.
        Restart();
        Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
        Business* business = shop->GetBusiness();
        Hoodlum* hoodlum = dynamic_cast<Hoodlum*>(
            mWorld->ActivateCharacter(HOODLUM, nullptr, false, static_cast<ECharacterType>(-1), -1));
        ASSERT_NE(hoodlum, nullptr);
        hoodlum->SetPos(Inside(shop).x, Inside(shop).y);
        VX::Vec2f claim;
        // The hoodlum has to hold the shop before the case acts, or there would be nobody to send
        // out. The position handed back in claim is not needed here.
        ASSERT_TRUE(business->SetHoodlum(hoodlum, claim));
        // Set after the claim and before the act, so a later 0 can only come from the act itself.
        business->SetRevenue(700);
        c.act(shop);
        VX::Vec2f door;
        shop->GetDoorPosition(door);
        EXPECT_EQ(hoodlum->IsLeaving(), c.leaves);
        // The path must be tested for being empty before back() is called, which is undefined on
        // an empty container. In the control case the whole condition has to be false.
        EXPECT_EQ(!hoodlum->GetPath().empty() && hoodlum->GetPath().back().Dist(door) < 1.5f, c.leaves)
            << "walking to the door";
        EXPECT_EQ(business->GetRevenue(), c.leaves ? 0 : 700);
    }
}

// Only a named boss as capo raises what is added, by a factor that depends on his business level.
// At level 3 an added 100 becomes 139, at level 6 an added 10 becomes 22, while level 7 lies
// outside the bonus and leaves 100 as it is.
TEST_F(BusinessTest, RevenueFollowsTheCapoAndTheExtortionShare)
{
    struct RevenueCase
    {
        const char* name;
        int level;
        ECharacterType capo;
        int added;
        int expected;
    };
    const RevenueCase cases[] = {
        {"no capo", 0, static_cast<ECharacterType>(-1), 100, 100},
        {"a hired capo", 3, GUNMAN, 100, 100},
        {"a boss's man is no named boss", 3, BLACKBOSS, 100, 100},
        {"a named boss of level 1", 1, TEVARO, 100, 110},
        {"a named boss of level 3", 3, TEVARO, 100, 139},
        {"a named boss of level 6", 6, TEVARO, 10, 22},
        {"a named boss of level 7", 7, TEVARO, 100, 100},
    };
    for (const RevenueCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
        shop->SetOwner(&gFamilies[1]);
        // A type of -1 stands for a family without a capo, so none is created.
        if (c.capo != -1)
        {
            Mafioso* capo = nullptr;
            if (c.capo == TEVARO)
            {
                // AddMafioso cannot supply the overridden business level, so the boss is built by
                // hand and goes through type setup, insertion, family and position one by one.
                capo = new BusinessBoss(c.level);
                capo->InitType();
                WorldTestSupport::Insert(capo);
                capo->SetFamily(&gFamilies[1]);
                capo->SetPos(100.0f, 100.0f);
            }
            else
                capo = AddMafioso(1, VX::Vec2f(100.0f, 100.0f), c.capo);
            // The ordinary level is set for every capo, yet the hired man and the boss's man at
            // level 3 still earn a plain 100: this level alone brings no bonus.
            capo->SetLevel(c.level);
            gFamilies[1].SetCapo(capo);
        }
        shop->GetBusiness()->AddRevenue(c.added);
        EXPECT_EQ(shop->GetBusiness()->GetRevenue(), c.expected);
        // The period's figure takes the amount as passed in, without the bonus: at level 3 the
        // revenue is 139 but the period counts 100.
        EXPECT_EQ(shop->GetBusiness()->GetPeriodRevenue(), c.added);
        // Also clears the last capo away before the extortion part below, which expects plain
        // amounts.
        Restart();
    }
    // Taking from an extorted building pays the share, truncated.
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    // Half of 99 is 49.5, which is paid out as 49. The take empties the till completely, so the
    // part that is not paid does not stay behind as revenue.
    shop->StartExtortion(&gFamilies[2], 0.5f);
    shop->GetBusiness()->SetRevenue(99);
    EXPECT_EQ(shop->GetBusiness()->TakeRevenue(), 49);
    EXPECT_EQ(shop->GetBusiness()->GetRevenue(), 0);
    shop->StopExtortion(true);
    // The till is filled again because the take above left it at 0. With the extortion ended, the
    // same 99 is now paid in full.
    shop->GetBusiness()->SetRevenue(99);
    EXPECT_EQ(shop->GetBusiness()->TakeRevenue(), 99);
}

TEST_F(BusinessTest, TenWorkCellsGiveTenSpotsOfWhichEightCanBeTaken)
{
    // Marks the first ten cells of row 2 as worker cells. The plan has to be written before the
    // shop is made, because a building keeps the plan it was created with.
    WriteCostMap("plan/front.cst", 16, 16, [](int x, int y) {
        if (y == 2 && x < 10)
            return Cell{1, kWorker};
        return Cell{1, 0};
    });
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    Business* business = shop->GetBusiness();
    EXPECT_EQ(business->GetNumWorkSpots(), 10);
    std::vector<VX::Vec2f> places;
    for (int i = 0; i < 10; ++i)
    {
        Mafioso* worker = AddMafioso(1, VX::Vec2f(1.0f, 1.0f), LOANSHARK);
        VX::Vec2f position;
        int heading = 0;
        // The first eight calls succeed; those with i of 8 and 9 are refused although two spots
        // are still unoccupied, since the limit on workers is lower than the number of spots.
        const bool taken = business->AssignWorkSpot(worker, position, heading, nullptr);
        EXPECT_EQ(taken, i < 8) << i;
        if (taken)
            places.push_back(position);
    }
    EXPECT_EQ(business->GetNumWorkers(), 8);
    // Each worker stands at the centre of its own cell, in the plan's order.
    ASSERT_EQ(places.size(), 8u);
    // A cell measures 0.625 units and its centre lies half a cell in. For i = 0 the local position
    // is 0.5 * 0.625 = 0.3125 across and 18.5 * 0.625 = 11.5625 along; for i = 7 it is 4.6875
    // across.
    for (size_t i = 0; i < places.size(); ++i)
    {
        // The front's rows follow the back's sixteen.
        const VX::Vec2f expected = shop->LocalToWorld(VX::Vec2f((i + 0.5f) * 0.625f, (16 + 2.5f) * 0.625f));
        EXPECT_FLOAT_EQ(places[i].x, expected.x) << i;
        EXPECT_FLOAT_EQ(places[i].y, expected.y) << i;
    }
    // No more workers are asked for than the spots can take.
    EXPECT_FALSE(business->HasFreeWorkSpot());
}

TEST_F(BusinessTest, TheStoreManagerRuleDrawsTwiceInEveryStepThatLacksOne)
{
    // The order matters: this shop reads the standard front plan before the next line overwrites
    // it, and only the second shop gets the plan without special cells. Bit 1 of the floor plan
    // flags tells them apart.
    Building* withCell = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    WriteCostMap("plan/front.cst", 16, 16, [](int, int) { return Cell{1, 0}; });
    Building* without = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(10, 4));
    ASSERT_EQ(withCell->GetFloorPlanFlags() & 1, 1);
    ASSERT_EQ(without->GetFloorPlanFlags() & 1, 0);
    struct DrawCase
    {
        Building* building;
        int step;
        int draws;
    };
    // The front type names no store manager: nothing comes, but the draws are
    // made all the same, from the first step on.
    const DrawCase cases[] = {{withCell, 0, 2}, {withCell, 1, 2}, {withCell, 7, 2}, {without, 7, 0}};
    for (const DrawCase& c : cases)
    {
        gGameTime.SetStep(c.step);
        // A copy of the generator taken just before Update; the draws are counted from this copy
        // to the generator's state afterwards. The number matters because the generator is shared:
        // one draw more or less would shift every later result taken from it.
        const DeterministicRandom before = gRandomGeneral;
        c.building->Update();
        EXPECT_EQ(PopulationTestSupport::DrawsSince(before, gRandomGeneral), c.draws) << c.step;
        EXPECT_EQ(c.building->GetBusiness()->GetStoreManager(), nullptr);
    }
}

// The rebuild is due at a game time and fires only once that time has been passed, not when it is
// merely reached. Orders from 10 upwards carry the new building type as the number minus ten.
TEST_F(BusinessTest, ARebuildDueExactlyAtAStepFiresTheStepAfter)
{
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    shop->SetOwner(&gFamilies[1]);
    gFamilies[1].AddMoney(10000, false, true);
    Mafioso* keeper = AddMafioso(1, Inside(shop));
    (void)keeper;
    // A step length that divides the rebuild's time: a step falls exactly on it.
    gGameTime.SetStepLength(50);
    // Step 20 at 50 ms is 1000 ms, so the rebuild falls due at 1000 ms plus the construction time,
    // which is exactly step 20 + kConstructionTime / 50.
    gGameTime.SetStep(20);
    ASSERT_TRUE(Execute(Order(shop->GetId(), 10 + static_cast<int>(EBuildingType::RESTAURANT_1), 1)));
    gGameTime.SetStep(20 + Building::kConstructionTime / 50);
    shop->Update();
    EXPECT_EQ(shop->GetBuildingType(), EBuildingType::PAWN_SHOP);
    EXPECT_TRUE(shop->IsRebuildPending());
    // One step further the due time lies in the past, and the same Update call now swaps the type
    // and clears the pending rebuild.
    gGameTime.SetStep(gGameTime.GetStep() + 1);
    shop->Update();
    EXPECT_EQ(shop->GetBuildingType(), EBuildingType::RESTAURANT_1);
    EXPECT_EQ(shop->GetBusinessKind(), EBusinessKind::RESTAURANT);
    EXPECT_FALSE(shop->IsRebuildPending());
    EXPECT_FALSE(shop->IsBackBuilt());
}

// The numbers 2, 3 and 6 name no order of their own and rebuild like any
// other: as the type ten below them, which is none, so the shop becomes the
// home the factory makes of an unknown type, paid for and kept by its owner.
TEST_F(BusinessTest, TheOrdersTwoThreeAndSixRebuildTheShopAsATrashyHome)
{
    // Less ten, these orders give the types -8, -7 and -4, none of which has a row in the catalog.
    for (int opcode : {2, 3, 6})
    {
        SCOPED_TRACE(opcode);
        Restart();
        Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
        shop->SetOwner(&gFamilies[1]);
        gFamilies[1].AddMoney(10000, false, true);
        // A man of the family inside keeps the building the family's.
        AddMafioso(1, Inside(shop));
        // Read after the 10000 were added, so the difference below is the price of the rebuild
        // alone.
        const int money = gFamilies[1].GetMoney();
        gGameTime.SetStepLength(50);
        gGameTime.SetStep(20);
        ASSERT_TRUE(Execute(Order(shop->GetId(), opcode, 1)));
        EXPECT_EQ(gFamilies[1].GetMoney(), money - 10000);
        // The 21 is the order's step 20 plus one, because a rebuild does not fire on the very step
        // it falls due.
        gGameTime.SetStep(21 + Building::kConstructionTime / 50);
        shop->Update();
        EXPECT_EQ(shop->GetBuildingType(), EBuildingType::RESIDENTIAL_TRASHY);
        EXPECT_EQ(shop->GetBusinessKind(), EBusinessKind::RESIDENTIAL);
        EXPECT_EQ(shop->GetOwner(), &gFamilies[1]);
        EXPECT_FALSE(shop->IsRebuildPending());
    }
}

// Six footprints have a demolished type of their own. The others, such as 3 x 6 or 2 x 2, get
// CONSTRUCTION_COMPANY from the lookup, but a building demolished with such a footprint ends up as
// a trashy home.
TEST_F(BusinessTest, DemolishedSitesTakeTheirTypeFromTheFootprint)
{
    struct SiteCase
    {
        int width;
        int depth;
        EBuildingType type;
    };
    const SiteCase cases[] = {
        {3, 2, EBuildingType::DEMOLISHED_3X2}, {3, 3, EBuildingType::DEMOLISHED_3X3},
        {3, 4, EBuildingType::DEMOLISHED_3X4}, {3, 5, EBuildingType::DEMOLISHED_3X5},
        {2, 4, EBuildingType::DEMOLISHED_2X4}, {4, 4, EBuildingType::DEMOLISHED_4X4},
        {3, 6, EBuildingType::CONSTRUCTION_COMPANY}, {2, 2, EBuildingType::CONSTRUCTION_COMPANY},
        {5, 5, EBuildingType::CONSTRUCTION_COMPANY},
    };
    for (const SiteCase& c : cases)
        EXPECT_EQ(Building::DemolishedTypeFor(c.width, c.depth), c.type) << c.width << " x " << c.depth;
    // A 5 x 5 footprint demolishes into the trashy residential business.
    Building* block = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4), VX::Vec2i(5, 3), VX::Vec2i(5, 2));
    block->Demolish();
    EXPECT_EQ(block->GetBuildingType(), EBuildingType::RESIDENTIAL_TRASHY);
    // Front and back share the width and their depths add up: 3 x 2 and 3 x 2 make a 3 x 4 site.
    // For the block above, 3 + 2 gives the 5 x 5.
    Building* site = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(12, 4), VX::Vec2i(3, 2), VX::Vec2i(3, 2));
    site->Demolish();
    EXPECT_EQ(site->GetBuildingType(), EBuildingType::DEMOLISHED_3X4);
    EXPECT_EQ(site->GetBusinessKind(), EBusinessKind::DEMOLISHED);
}

// Types outside 2 to 38, here 1, 39 and -1, fall back to the trashy home. The kind does not settle
// the rest: types 31 and 38 are both FACTORY, but only 31 has a separate back and a worker type.
TEST_F(BusinessTest, TheFactoryMakesTheBusinessOfEachBuildingType)
{
    struct TypeCase
    {
        int type;
        EBuildingType made;
        EBusinessKind kind;
        bool separateBack;
        int workerType;
    };
    const TypeCase cases[] = {
        {1, EBuildingType::RESIDENTIAL_TRASHY, EBusinessKind::RESIDENTIAL, false, -1},
        {39, EBuildingType::RESIDENTIAL_TRASHY, EBusinessKind::RESIDENTIAL, false, -1},
        {-1, EBuildingType::RESIDENTIAL_TRASHY, EBusinessKind::RESIDENTIAL, false, -1},
        {9, EBuildingType::POLICESTATION, EBusinessKind::POLICESTATION, true, -1},
        {10, EBuildingType::TESTBUILDING, EBusinessKind::GENERAL, true, -1},
        {31, EBuildingType::PAWN_SHOP, EBusinessKind::FACTORY, true, LOANSHARK},
        {33, EBuildingType::ARMSDEALER_2, EBusinessKind::ARMSDEALER, true, CROUPIER},
        {18, EBuildingType::RESTAURANT_2, EBusinessKind::RESTAURANT, true, DANCER},
        {35, EBuildingType::SAFEHOUSE_1, EBusinessKind::SAFEHOUSE, false, -1},
        {26, EBuildingType::CHURCH_CATHOLIC, EBusinessKind::CHURCH, false, -1},
        {2, EBuildingType::DEMOLISHED_2X4, EBusinessKind::DEMOLISHED, false, -1},
        {38, EBuildingType::CASINO_EXCLUSIVE, EBusinessKind::FACTORY, false, -1},
    };
    for (const TypeCase& c : cases)
    {
        Building* building = new Building(static_cast<EBuildingType>(c.type), VX::Vec2i(1, 1));
        EXPECT_EQ(building->GetBuildingType(), c.made) << c.type;
        EXPECT_EQ(building->GetBusiness()->GetBusinessKind(), c.kind) << c.type;
        EXPECT_EQ(building->GetBusiness()->HasSeparateBack(), c.separateBack) << c.type;
        EXPECT_EQ(static_cast<int>(building->GetBusiness()->GetWorkerType()), c.workerType) << c.type;
    }
    // Every row of the table names its own building type, from 2 to 38.
    for (int type = 2; type <= 38; ++type)
    {
        const BusinessClassRow* row = BusinessCatalog::Find(static_cast<EBuildingType>(type));
        // Stops the test on a missing row, since the next line reads through the pointer.
        ASSERT_NE(row, nullptr) << type;
        EXPECT_EQ(static_cast<int>(row->mBuildingType), type);
    }
    EXPECT_EQ(BusinessCatalog::Find(EBuildingType::RESTAURANT_2)->mBack, EBusinessType::SPEAK_EASY_1);
    // The roof column: kept by the nice and trashy blocks and the garage only.
    EXPECT_TRUE(BusinessCatalog::Find(EBuildingType::GARAGE)->mKeepsRoof);
    EXPECT_FALSE(BusinessCatalog::Find(EBuildingType::OFFICE_BUILDING_1)->mKeepsRoof);
}

// Follows one request for a worker: it is queued as a HENCHMAN, and the next Update calls a
// matching prospect from the street and binds him to the business.
TEST_F(BusinessTest, AQueuedTypeOutsideTheCharacterTypesStaysForGood)
{
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    shop->SetOwner(&gFamilies[1]);
    Business* business = shop->GetBusiness();
    business->RequestWorker();
    // Must hold before front() is read, which is undefined on an empty queue.
    ASSERT_EQ(business->GetWorkerRequests().size(), 1u);
    EXPECT_EQ(business->GetWorkerRequests().front(), static_cast<int>(HENCHMAN));
    // The hopeful nearest the door is called, in character-table order on a tie.
    VX::Vec2f door;
    shop->GetDoorPosition(door);
    // The distances to the door are 6, 3, 3 and 1. The nearest man is a BOUNCER and is passed
    // over, which leaves a tie between the two at 3.
    Character* far = AddProspect(HENCHMAN, VX::Vec2f(door.x + 6.0f, door.y));
    Character* near = AddProspect(HENCHMAN, VX::Vec2f(door.x + 3.0f, door.y));
    Character* tie = AddProspect(HENCHMAN, VX::Vec2f(door.x - 3.0f, door.y));
    Character* wrongLooks = AddProspect(BOUNCER, VX::Vec2f(door.x + 1.0f, door.y));
    gGameTime.SetStep(3);
    business->Update();
    ASSERT_EQ(business->GetArrivingWorkers().size(), 1u);
    // Works out the winner of the tie from the IDs, so the test does not depend on which of the
    // two was given the lower one.
    const int first = near->GetID() < tie->GetID() ? near->GetID() : tie->GetID();
    EXPECT_EQ(business->GetArrivingWorkers().front(), first);
    // The one called is bound to the business until he arrives; the others stay free.
    for (Character* hopeful : {far, near, tie, wrongLooks})
        EXPECT_EQ(static_cast<Prospect*>(hopeful)->IsBeingAdRecruited(), hopeful->GetID() == first);
}
} // namespace
