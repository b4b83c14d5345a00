#include <memory>
#include <vector>

#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/map/logic/PathFinder.h"
#include "game/objects/DrivableVehicle.h"
#include "tests/game/players/AIOperationTestSupport.h"

namespace
{
using AITestSupport::AIOperationFixture;

class AIAttackManagerTest : public AIOperationFixture
{
protected:
    std::string Settings() const override
    {
        return "SeeCharacterChance=1\n[AttackManager]\nFamilySoldierPriority=2\n";
    }

    AIAttackManager& Attack() { return mAI->GetAttackManager(); }

    // An enemy soldier in sight, noticed by the intelligence manager.
    Mafioso* Enemy(const VX::Vec2f& at, ECharacterType type = GUNMAN)
    {
        Mafioso* enemy = Soldier(0, at, type);
        gFamilies[1].AddVisibleCharacter(enemy);
        return enemy;
    }

    void Notice()
    {
        gGameTime.SetStep(gGameTime.GetStep() + 16);
        mAI->GetIntelligenceManager().Update();
    }

    void UpdateAt(int step)
    {
        gGameTime.SetStep(step);
        Attack().Update();
    }
};

TEST_F(AIAttackManagerTest, SearchTimersAreStaggeredBySlot)
{
    for (int slot : {1, 2, 3})
    {
        const AIAttackManager& attack = Computer(slot)->GetAttackManager();
        EXPECT_EQ(3 * slot + 123, attack.GetFamilySoldierTimer()) << slot;
        EXPECT_EQ(2 * (398 - slot), attack.GetBuildingTimer()) << slot;
        EXPECT_EQ(3 * slot + 666, attack.GetPersonTimer()) << slot;
        EXPECT_EQ(7 * slot + 1337, attack.GetVehicleTimer()) << slot;
        EXPECT_EQ(11 * slot + 313, attack.GetMoleTimer()) << slot;
    }
}

// A rival soldier within 10 of one already targeted is not attacked apart.
TEST_F(AIAttackManagerTest, PersonsTenApartAreOneTarget)
{
    Squad({GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
    Mafioso* first = Enemy(VX::Vec2f(150, 150));
    Mafioso* near = Enemy(VX::Vec2f(159.9f, 150));
    Mafioso* apart = Enemy(VX::Vec2f(150, 160.5f));
    Notice();
    EXPECT_TRUE(Attack().AttackPerson(first->GetID(), false));
    EXPECT_FALSE(Attack().AttackPerson(first->GetID(), false)) << "one operation a target";
    EXPECT_FALSE(Attack().AttackPerson(near->GetID(), false));
    EXPECT_TRUE(Attack().AttackPerson(apart->GetID(), true));
    EXPECT_FALSE(Attack().AttackPerson(4000, false)) << "no such character";
    ASSERT_EQ(2u, Attack().GetPersonOperations().size());
    EXPECT_FLOAT_EQ(1000.0f, Attack().GetPersonOperations().at(first->GetID()).mOperation->GetMaxDistance())
        << "the settings' reach";
    EXPECT_FLOAT_EQ(10000.0f, Attack().GetPersonOperations().at(apart->GetID()).mOperation->GetMaxDistance())
        << "urgent: any distance";
}

// The search runs 3742 ms after the last one; an operation that ends moves
// the timer 4000 ms back, so the next search comes at once.
TEST_F(AIAttackManagerTest, AnEndedPersonOperationBringsTheNextSearchForward)
{
    Squad({GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
    Mafioso* enemy = Enemy(VX::Vec2f(150, 150));
    Notice();
    int step = gGameTime.GetStep() + 1;
    UpdateAt(step);
    ASSERT_EQ(1u, Attack().GetPersonOperations().size()) << "the search found the soldier";
    const int searched = Attack().GetPersonTimer();
    EXPECT_EQ(gGameTime.GetTime(), searched);
    UpdateAt(step += 4);
    EXPECT_EQ(searched, Attack().GetPersonTimer()) << "no search yet";
    enemy->SetDamage(enemy->GetMaxHitPoints());
    UpdateAt(step += 4);
    EXPECT_TRUE(Attack().GetPersonOperations().empty());
    EXPECT_EQ(gGameTime.GetTime(), Attack().GetPersonTimer()) << "searched again at once";
}

TEST_F(AIAttackManagerTest, ARivalCapoGetsOnePointThreeTimesTheFamilyPriority)
{
    Squad({GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
    // Within the 80 that family-soldier operations reach.
    Mafioso* capo = Enemy(VX::Vec2f(100, 50), PELNO);
    capo->SetRank(2);
    // A relative of the boss's household (the factory makes PELNO_1 a gunman).
    Mafioso* relative = Enemy(VX::Vec2f(50, 110), PELNO);
    relative->SetRank(3);
    Notice();
    ASSERT_EQ(2u, mAI->GetIntelligenceManager().GetSeenFamilySoldiers(0).size());
    UpdateAt(gGameTime.GetStep() + 40);
    const auto& operations = Attack().GetFamilySoldierOperations();
    ASSERT_EQ(2u, operations.size());
    EXPECT_FLOAT_EQ(2.6f, operations.at(capo->GetID()).mOperation->GetPriority());
    EXPECT_FLOAT_EQ(2.0f, operations.at(relative->GetID()).mOperation->GetPriority());
    EXPECT_EQ(2, Attack().GetOperationsFormed());
}

// Way points running along x from the start, whatever the goal: the first
// search gives a long way, every later one a short one.
int gSearches = 0;
bool LongThenShortPath(PathFinderUser&, std::vector<VX::Vec2f>& out, const VX::Vec2f& from, const VX::Vec2f&)
{
    const int points = gSearches++ == 0 ? 200 : 2;
    out.clear();
    for (int i = points; i >= 1; --i)
        out.push_back(VX::Vec2f(from.x + 25.0f * i, from.y));
    return true;
}

// Threats along a building operation's route free its units and let it
// think again while the route is walked; that think plans a new, shorter
// route, and the walk goes on over the route as it was.
TEST_F(AIAttackManagerTest, ABuildingOperationReplannedDuringTheWalkOfItsRoute)
{
    std::vector<Mafioso*> units = Squad({GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(20, 20));
    Building* target = new Building(EBuildingType::NONE, VX::Vec2i(40, 50));
    target->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(0, 0));
    gFamilies[0].AddBuilding(target);
    ASSERT_TRUE(Attack().AttackBuilding(target->GetId()));
    // Enemies by the first three way points: the leader's place, then 70
    // and 95 (45 is the way point nearest the leader, never kept).
    for (float x : {20.0f, 70.0f, 95.0f})
    {
        Enemy(VX::Vec2f(x, 21.0f));
        Enemy(VX::Vec2f(x, 19.0f));
    }
    Notice();
    gSearches = 0;
    AIOperation::sPathSearch = &LongThenShortPath;
    UpdateAt(gGameTime.GetStep() + 1);
    ASSERT_EQ(1u, Attack().GetBuildingOperations().size());
    const AIOperation& operation = *Attack().GetBuildingOperations().begin()->second;
    EXPECT_GE(gSearches, 2) << "planned, then planned again on the way";
    EXPECT_LT(operation.GetRoute().size(), 10u);
    EXPECT_FALSE(Attack().GetPersonOperations().empty()) << "the nearest threat is attacked";
    for (const auto& squad : operation.GetSquads())
    {
        for (const AIUnitRecord* record : squad->mUnits)
            EXPECT_FLOAT_EQ(0.0f, record->mPriority) << "freed";
    }
}

// Unlike the person and building searches, one vehicle search may send
// squads after every rival car it knows of.
TEST_F(AIAttackManagerTest, OneVehicleSearchGoesAfterEveryRivalCar)
{
    Squad({GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
    std::vector<DrivableVehicle*> cars;
    for (int i = 0; i < 2; ++i)
    {
        Mafioso* driver = Soldier(0, VX::Vec2f(100.0f + 50.0f * i, 50));
        DrivableVehicle* car = new DrivableVehicle(TOWNCAR, static_cast<int>(gVehicles.size()));
        gVehicles.push_back(car);
        car->SetPosition(VX::Vec2f(100.0f + 50.0f * i, 52.5f));
        car->SetFamily(&gFamilies[0]);
        car->SetSeats({driver->GetID()});
        gFamilies[1].AddVehicle(car);
        cars.push_back(car);
    }
    Notice();
    UpdateAt(gGameTime.GetStep() + 4);
    EXPECT_EQ(2u, Attack().GetVehicleOperations().size());
    UpdateAt(gGameTime.GetStep() + 4);
    EXPECT_EQ(2u, Attack().GetVehicleOperations().size()) << "one operation a car";
    for (DrivableVehicle* car : cars)
    {
        gFamilies[1].RemoveVehicle(car);
        gVehicles[static_cast<size_t>(car->GetID())] = nullptr;
    }
    // The operations find their cars gone at their next think.
    UpdateAt(gGameTime.GetStep() + 4);
    EXPECT_TRUE(Attack().GetVehicleOperations().empty());
    for (DrivableVehicle* car : cars)
        delete car;
}

// Seen buildings of a rival are searched in index order; one operation is
// made a search, and a building whose owner changed since it was seen is not
// attacked on the old sighting.
TEST_F(AIAttackManagerTest, TheBuildingSearchTakesTheFirstRivalBuildingSeen)
{
    Squad({GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
    auto place = [](int tileX, Family* owner) {
        Building* building = new Building(EBuildingType::NONE, VX::Vec2i(tileX, 30));
        building->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(0, 0));
        building->SetOwner(owner);
        return building;
    };
    Building* own = place(10, &gFamilies[1]);
    Building* unowned = place(14, nullptr);
    Building* first = place(18, &gFamilies[0]);
    Building* second = place(22, &gFamilies[0]);
    Building* third = place(26, &gFamilies[0]);
    Notice();
    ASSERT_EQ(0, mAI->GetIntelligenceManager().GetBuildingInfo(first->GetId()).mOwner) << "seen";
    ASSERT_EQ(1, mAI->GetIntelligenceManager().GetBuildingInfo(own->GetId()).mOwner);
    // The second changes hands after it was seen.
    gFamilies[0].RemoveBuilding(second);
    second->SetOwner(&gFamilies[2]);

    int step = gGameTime.GetStep();
    UpdateAt(step += 4);
    const auto& operations = Attack().GetBuildingOperations();
    ASSERT_EQ(1u, operations.size()) << "one a search";
    EXPECT_EQ(1u, operations.count(first->GetId()));
    EXPECT_FLOAT_EQ(0.7f, operations.at(first->GetId())->GetDistanceWeight());
    EXPECT_FLOAT_EQ(1000.0f, operations.at(first->GetId())->GetMaxDistance());
    const int searched = Attack().GetBuildingTimer();
    // 4357 ms is 68 steps of 64 ms; the search after it skips the one that
    // changed hands.
    while (Attack().GetBuildingTimer() == searched)
        UpdateAt(step += 4);
    EXPECT_GT(Attack().GetBuildingTimer() - searched, 4357);
    EXPECT_EQ(2u, operations.size());
    EXPECT_EQ(0u, operations.count(second->GetId()));
    EXPECT_EQ(1u, operations.count(third->GetId()));
    EXPECT_EQ(0u, operations.count(own->GetId()));
    EXPECT_EQ(0u, operations.count(unowned->GetId()));
}

class AIMoleTest : public AIAttackManagerTest
{
protected:
    std::string Settings() const override { return "[AttackManager]\nRevealMoleChance=" + mChance + "\n"; }
    std::string mChance = "1";
};

// Members of the family whom a rival controls are attacked, one a search,
// by a small squad at priority 2; the chance 0 never reveals them.
TEST_F(AIMoleTest, MolesAreAttackedOneASearch)
{
    std::vector<Mafioso*> units = Squad(
        {GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
    Mafioso* controller = Soldier(0, VX::Vec2f(150, 150));
    units[4]->SetControllingCharacter(controller);
    units[5]->SetControllingCharacter(controller);
    const auto& moles = Attack().GetMoleOperations();
    int step = gGameTime.GetStep();
    UpdateAt(step += 4);
    ASSERT_EQ(1u, moles.size()) << "one a search";
    const int firstMole = moles.begin()->first;
    EXPECT_TRUE(firstMole == units[4]->GetID() || firstMole == units[5]->GetID());
    const AIOperation& operation = *moles.begin()->second;
    EXPECT_FLOAT_EQ(2.0f, operation.GetPriority());
    EXPECT_FLOAT_EQ(100.0f, operation.GetMaxDistance());
    for (const auto& squad : operation.GetSquads())
        EXPECT_EQ(0u, squad->mUnits.count(Units().FindRecord(firstMole))) << "a mole is not sent after himself";
    const int searched = Attack().GetMoleTimer();
    while (Attack().GetMoleTimer() == searched)
        UpdateAt(step += 4);
    EXPECT_GT(Attack().GetMoleTimer() - searched, 3145);
    EXPECT_EQ(2u, moles.size()) << "the other at the next search";

    // A dead mole's operation ends, and its target is forgotten.
    Character::FromID(firstMole)->SetDamage(Character::FromID(firstMole)->GetMaxHitPoints());
    UpdateAt(step += 4);
    EXPECT_EQ(0u, moles.count(firstMole));
    EXPECT_EQ(-1, mAI->GetIntelligenceManager().GetLastSighting(firstMole).mTime);
}

class AINoMoleTest : public AIMoleTest
{
protected:
    void SetUp() override
    {
        mChance = "0";
        AIMoleTest::SetUp();
    }
};

TEST_F(AINoMoleTest, AChanceOfNothingRevealsNoMole)
{
    std::vector<Mafioso*> units = Squad({GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
    units[3]->SetControllingCharacter(Soldier(0, VX::Vec2f(150, 150)));
    for (int step = gGameTime.GetStep(); step < 400; step += 4)
        UpdateAt(step);
    EXPECT_TRUE(Attack().GetMoleOperations().empty());
}

class AIVehiclePriorityTest : public AIAttackManagerTest
{
protected:
    std::string Settings() const override
    {
        return "SeeCharacterChance=1\n[AttackManager]\nMinVehiclePriority=0\nMaxVehiclePriority=10\n"
               "VehicleDistToSafehouseCoeff=10\nVehicleScale=2\n";
    }

    float Expected(const VX::Vec2f& at)
    {
        const float c = Attack().GetSetting("VehicleDistToSafehouseCoeff");
        const float d = PathFinder::EstimateDistance(at, gFamilies[1].GetHomePosition());
        return std::min((c + 1.0f) / (d + c + 1.0f), 10.0f) * 2.0f;
    }
};

// A car's squad is held at the priority of where the car is now: nearer home
// it counts more, farther less.
TEST_F(AIVehiclePriorityTest, AVehicleSquadFollowsTheCarsDistanceFromHome)
{
    Squad({GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
    const VX::Vec2f home = gFamilies[1].GetHomePosition();
    Mafioso* driver = Soldier(0, VX::Vec2f(home.x + 40.0f, home.y));
    DrivableVehicle* car = new DrivableVehicle(TOWNCAR, static_cast<int>(gVehicles.size()));
    gVehicles.push_back(car);
    car->SetPosition(VX::Vec2f(home.x + 40.0f, home.y + 2.5f));
    car->SetFamily(&gFamilies[0]);
    car->SetSeats({driver->GetID()});
    gFamilies[1].AddVehicle(car);
    Notice();
    UpdateAt(gGameTime.GetStep() + 4);
    ASSERT_EQ(1u, Attack().GetVehicleOperations().size());
    const AIOperation& operation = *Attack().GetVehicleOperations().begin()->second;
    ASSERT_FALSE(operation.GetSquads().empty());
    struct Case
    {
        const char* what;
        VX::Vec2f offset;
    } cases[] = {{"nearer home", VX::Vec2f(10.0f, 2.5f)}, {"far off", VX::Vec2f(150.0f, 2.5f)}};
    float last = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VX::Vec2f at(home.x + c.offset.x, home.y + c.offset.y);
        car->SetPosition(at);
        UpdateAt(gGameTime.GetStep() + 4);
        ASSERT_EQ(1u, Attack().GetVehicleOperations().size());
        for (const auto& squad : operation.GetSquads())
        {
            for (const AIUnitRecord* record : squad->mUnits)
            {
                EXPECT_FLOAT_EQ(Expected(at), record->mPriority);
                EXPECT_EQ(gGameTime.GetTime(), record->mTime) << "stamped";
            }
        }
        EXPECT_NE(last, Expected(at));
        last = Expected(at);
    }
    gFamilies[1].RemoveVehicle(car);
    gVehicles[static_cast<size_t>(car->GetID())] = nullptr;
    delete car;
}

} // namespace
