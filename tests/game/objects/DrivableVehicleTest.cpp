/*
 * Checks a drivable car's guns, the orders it takes and the sight it gives its owner. A test
 * writes a car type with the wanted guns, makes a car of it and seats soldiers, then calls the car
 * directly or hands it an order built from bytes as a peer would send it. Results are read back
 * from shared globals: a family's ammunition pool, the game clock, the general generator and the
 * map's viewer counts. Tests that loop over cases rebuild the fixture after each one, so no
 * ammunition, shot time or car carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/OpenVisibility.h"
#include "tests/game/objects/VehicleTestSupport.h"

namespace
{
class DrivableVehicleTest : public VehicleTest::VehicleFixture
{
protected:
    DrivableVehicleTest() : VehicleFixture("drivablevehicle") {}

    // A car of the family with the given guns and passengers.
    DrivableVehicle* ArmedCar(const std::string& guns, int passengers, Family* family)
    {
        // The type has to be written before the car is made, as the car gets its firing positions
        // from it.
        VehicleTest::WriteCarType("TOWNCAR", std::string(VehicleTest::kFourSeats) + guns);
        DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
        car->SetFamily(family);
        for (int i = 0; i < passengers; ++i)
        {
            Mafioso* soldier = new Mafioso(GUNMAN, Mafioso::kSoldier);
            // The ids are kept in seating order; the sight test seats its soldier again through
            // mInserted[0].
            mInserted.push_back(WorldTestSupport::Insert(soldier));
            car->AddPassenger(soldier->GetID());
        }
        return car;
    }
};

// Arc is the full width in degrees, half of it to either side of Dir. The delay of 500 ms lies
// between 7 and 8 steps of 64 ms, which the shot delay test relies on.
const char* const kSideGun = "FiringPosition1=(PosX=0, PosY=1.2, PosZ=0, Dir=90, Arc=%d, Damage=10, ShotDelayMs=500)\n";

std::string SideGun(int arc)
{
    // Large enough for any int: the fixed text takes 85 characters and the number at most 11.
    char text[160];
    std::snprintf(text, sizeof(text), kSideGun, arc);
    return text;
}

// The gun faces the car's right (+y at heading 0): what its arc covers.
TEST_F(DrivableVehicleTest, AGunCoversTheTargetsInsideItsArc)
{
    struct Case
    {
        const char* what;
        int arc;
        VX::Vec2f target;
        bool covered;
    };
    // The targets 10 ahead show the half width: 8.39 aside is atan(0.839) = 40 degrees, inside the
    // 45 that an arc of 90 gives each side, and 11.92 aside is 50 degrees, outside. For the arc of
    // 400 the target is 17.5 aside and 0.1 ahead, about 89.7 degrees, just within the half circle.
    const Case cases[] = {
        {"straight ahead of the gun", 90, VX::Vec2f(12.5f, 30.0f), true},
        {"exactly along the gun, a narrow arc", 1, VX::Vec2f(12.5f, 40.0f), true},
        {"40 degrees off, arc 90", 90, VX::Vec2f(12.5f + 8.39f, 22.5f), true},
        {"50 degrees off, arc 90", 90, VX::Vec2f(12.5f + 11.92f, 22.5f), false},
        {"behind the gun", 350, VX::Vec2f(12.5f, 0.0f), false},
        {"arc 400 is cut to a half circle", 400, VX::Vec2f(30.0f, 12.6f), true},
        {"a negative arc covers nothing", -40, VX::Vec2f(12.5f, 30.0f), false},
    };
    for (const Case& c : cases)
    {
        DrivableVehicle* car = ArmedCar(SideGun(c.arc), 1, &gFamilies[0]);
        ASSERT_EQ(car->GetFiringPositions().size(), 1u) << c.what;
        // The arc is held in radians between 0 and pi, whatever the type file says: -40 may not go
        // below 0, nor 350 and 400 above pi.
        EXPECT_GE(car->GetFiringPositions()[0].mArc, 0.0f);
        EXPECT_LE(car->GetFiringPositions()[0].mArc, 3.1415927f);
        EXPECT_EQ(car->CanFireAt(c.target), c.covered) << c.what;
        // This order leaves a fixture standing after the last case, which the framework's own
        // TearDown then takes down.
        TearDown();
        SetUp();
    }
}

TEST_F(DrivableVehicleTest, OnlyTheGunsOfSeatedPassengersFire)
{
    const std::string guns = SideGun(180) + "FiringPosition2=(PosX=0, PosY=1.2, PosZ=0, Dir=90, Arc=180, Damage=10, "
                                            "ShotDelayMs=500)\n";
    struct Case
    {
        const char* what;
        int passengers;
        int shots;
    };
    const Case cases[] = {{"nobody inside", 0, 0}, {"one passenger", 1, 1}, {"two passengers", 2, 2}};
    for (const Case& c : cases)
    {
        DrivableVehicle* car = ArmedCar(guns, c.passengers, &gFamilies[0]);
        ASSERT_EQ(car->GetFiringPositions().size(), 2u);
        gFamilies[0].mAmmoPools.Add(0, 10);
        // Step 100 is 6400 ms, far past the 500 ms delay counted from a last shot time of 0, so
        // the delay holds no gun back here.
        gGameTime.SetStep(100);
        EXPECT_EQ(car->Fire(VX::Vec2f(12.5f, 30.0f)), c.shots > 0) << c.what;
        EXPECT_EQ(gFamilies[0].mAmmoPools.Get(0), 10 - c.shots) << c.what;
        // Guns are manned in seat order: with one passenger the first gun's aim takes the target's
        // x of 12.5 and the second stays at 0.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(car->GetVisuals().GetGunAims()[static_cast<size_t>(i)].mX, i < c.shots ? 12.5f : 0.0f)
                << c.what;
        TearDown();
        SetUp();
    }
}

TEST_F(DrivableVehicleTest, AGunFiresOncePerShotDelayAndDrawsThreeNumbersAShot)
{
    DrivableVehicle* car = ArmedCar(SideGun(180), 1, &gFamilies[0]);
    gFamilies[0].mAmmoPools.Add(0, 10);
    gGameTime.SetStep(100); // 6400 ms
    // A copy of the generator is advanced by hand and compared with the real one. A shot that drew
    // more or fewer numbers would shift every later draw of the simulation.
    DeterministicRandom expected = gRandomGeneral;
    EXPECT_TRUE(car->Fire(VX::Vec2f(12.5f, 30.0f)));
    for (int i = 0; i < 3; ++i)
        expected.NextFloat();
    EXPECT_EQ(gRandomGeneral.mWord0, expected.mWord0);
    EXPECT_EQ(gRandomGeneral.mWord1, expected.mWord1);
    gGameTime.SetStep(107); // 448 ms later
    EXPECT_TRUE(car->Fire(VX::Vec2f(12.5f, 30.0f))) << "covered, though it did not fire";
    EXPECT_EQ(gFamilies[0].mAmmoPools.Get(0), 9);
    EXPECT_EQ(gRandomGeneral.mWord0, expected.mWord0) << "no shot, no draw";
    gGameTime.SetStep(108); // 512 ms later
    car->Fire(VX::Vec2f(12.5f, 30.0f));
    EXPECT_EQ(gFamilies[0].mAmmoPools.Get(0), 8);
}

TEST_F(DrivableVehicleTest, WithoutAmmunitionNoGunFires)
{
    DrivableVehicle* car = ArmedCar(SideGun(180), 1, &gFamilies[0]);
    gGameTime.SetStep(100);
    const uint32_t before = gRandomGeneral.mWord0;
    // True means that a manned gun covers the target, not that a shot was fired; the untouched
    // generator shows that there was none.
    EXPECT_TRUE(car->Fire(VX::Vec2f(12.5f, 30.0f)));
    EXPECT_EQ(gRandomGeneral.mWord0, before);
    EXPECT_EQ(car->GetFiringPositions()[0].mLastShotTime, 0) << "its last shot time stays";
}

TEST_F(DrivableVehicleTest, DriveOrdersSetTheControlsOfTheNextStepUnlessTheCarIsWrecked)
{
    struct Case
    {
        uint8_t control;
        bool left, right, accelerate, brake;
    };
    // The byte after the order's number 50 picks one control. An unknown value such as 9 sets
    // none, yet the order still counts as handled.
    const Case cases[] = {{0, true, false, false, false},
                          {1, false, true, false, false},
                          {2, false, false, true, false},
                          {3, false, false, false, true},
                          {9, false, false, false, false}};
    for (const Case& c : cases)
    {
        DrivableVehicle* car = Car(VX::Vec2f(10.0f, 10.0f));
        Command order = WorldTestSupport::CommandOf(WorldTestSupport::Bytes().I(50).B(c.control).Get());
        EXPECT_TRUE(car->DispatchCommand(order));
        const VehiclePhysics& p = car->GetPhysics();
        EXPECT_EQ(p.mTurnLeft, c.left) << int(c.control);
        EXPECT_EQ(p.mTurnRight, c.right) << int(c.control);
        EXPECT_EQ(p.mAccelerate, c.accelerate) << int(c.control);
        EXPECT_EQ(p.mBrake, c.brake) << int(c.control);
        TearDown();
        SetUp();
    }
    DrivableVehicle* wreck = Car(VX::Vec2f(10.0f, 10.0f));
    wreck->TakeDamage(1000, false);
    Command order = WorldTestSupport::CommandOf(WorldTestSupport::Bytes().I(50).B(2).Get());
    wreck->DispatchCommand(order);
    EXPECT_FALSE(wreck->GetPhysics().mAccelerate);
}

// The fire order's point comes from a peer: what is no number or lies off
// the map is ignored alike on every machine.
TEST_F(DrivableVehicleTest, AFireOrderAtAPointThatIsNoNumberOrOffTheMapIsIgnored)
{
    // Tiles are 5 units wide, so seven of them reach to 35: y = 30 is on the map and 90 is off it.
    UseMap({"rrrrrrr", "rrrrrrr", "rrrrrrr", "rrrrrrr", "rrrrrrr", "rrrrrrr", "rrrrrrr"});
    struct Case
    {
        const char* what;
        float x, y;
        bool fired;
    };
    // Comparisons with NaN are false, so a range check that only looks for values too small or too
    // large would let it pass.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{"on the map", 12.5f, 30.0f, true},
                          {"not a number", nan, 30.0f, false},
                          {"infinite", 12.5f, inf, false},
                          {"off the map", 12.5f, 90.0f, false}};
    for (const Case& c : cases)
    {
        DrivableVehicle* car = ArmedCar(SideGun(359), 1, &gFamilies[0]);
        gFamilies[0].mAmmoPools.Add(0, 10);
        gGameTime.SetStep(100);
        Command order = WorldTestSupport::CommandOf(WorldTestSupport::Bytes().I(53).F(c.x).F(c.y).Get());
        // The order is reported as handled even when its point is ignored; only the ammunition
        // tells the two apart.
        EXPECT_TRUE(car->DispatchCommand(order));
        EXPECT_EQ(gFamilies[0].mAmmoPools.Get(0), c.fired ? 9 : 10) << c.what;
        TearDown();
        SetUp();
        // SetUp starts afresh, so the next case needs the map laid again.
        UseMap({"rrrrrrr", "rrrrrrr", "rrrrrrr", "rrrrrrr", "rrrrrrr", "rrrrrrr", "rrrrrrr"});
    }
}

TEST_F(DrivableVehicleTest, LeaveOrdersPutThePassengersDownAndClearTheSelection)
{
    UseMap({".....", ".....", "rrrrr", ".....", "....."});
    DrivableVehicle* car = ArmedCar("", 2, &gFamilies[0]);
    // The selection is this machine's view: it lets go of the car after the
    // step that emptied it, when the world's presentation runs.
    World world;
    // The car's events reach the view through this pointer, so it is set before the first order is
    // dispatched.
    g_pWorld = &world;
    SelectVehicle(car);
    ASSERT_EQ(gSelectedVehicle, car);
    Command one = WorldTestSupport::CommandOf(WorldTestSupport::Bytes().I(52).B(1).Get());
    car->DispatchCommand(one);
    world.UpdateView();
    EXPECT_EQ(car->GetNumPassengers(), 1);
    EXPECT_EQ(gSelectedVehicle, car) << "someone is still inside";
    // The seat is read as a signed byte, so 0xFF arrives as -1 and must not be used as an index.
    Command bad = WorldTestSupport::CommandOf(WorldTestSupport::Bytes().I(52).B(0xFF).Get());
    car->DispatchCommand(bad);
    world.UpdateView();
    EXPECT_EQ(car->GetNumPassengers(), 1) << "seat -1 is no seat";
    Command all = WorldTestSupport::CommandOf(WorldTestSupport::Bytes().I(51).B(0).Get());
    car->DispatchCommand(all);
    EXPECT_EQ(car->GetNumPassengers(), 0);
    EXPECT_EQ(gSelectedVehicle, car) << "not inside the step";
    world.UpdateView();
    EXPECT_EQ(gSelectedVehicle, nullptr);
    world.Clear();
    // The world is local to the test, so the global must let go of it before it is destroyed.
    g_pWorld = nullptr;
}

} // namespace

namespace
{
// How many sights the family in this slot has on the tile; 0 means that it does not see it.
int Viewers(int x, int y, int slot)
{
    return gMap->GetElementTilePos(VX::Vec2i(x, y))->mViewers[slot];
}

// The owner sees 4 tiles around a point 5 behind the car, while somebody is
// inside; an empty car, or one that changed hands, gives that sight up.
TEST_F(DrivableVehicleTest, TheOwnerSeesAroundTheCarWhileSomebodyIsInside)
{
    UseMap(std::vector<std::string>(12, std::string(12, 'r')));
    TestSupport::WriteFile("open.vis", TestSupport::OpenVisibility(12));
    VisibilityMap visibility;
    ASSERT_TRUE(visibility.Load("open.vis"));
    gVisibilityMap = &visibility;

    DrivableVehicle* car = ArmedCar("", 1, &gFamilies[2]);
    // At (12.5, 12.5) facing +x: the eye is at (7.5, 12.5), tile (1, 2).
    car->MovementStep(0.0f, false);
    EXPECT_TRUE(car->IsSightRegistered());
    // The eye's x is 12.5 - 5 = 7.5, and 7.5 / 5 falls in tile 1; y stays at 12.5, tile 2. Four
    // tiles on from 1 is tile 5, so tile 6 is the first one unseen.
    EXPECT_EQ(car->GetLastSightTile(), VX::Vec2i(1, 2));
    EXPECT_EQ(Viewers(1, 2, 2), 1);
    EXPECT_EQ(Viewers(5, 2, 2), 1) << "four tiles on";
    EXPECT_EQ(Viewers(6, 2, 2), 0);
    car->MovementStep(0.0f, false);
    EXPECT_EQ(Viewers(1, 2, 2), 1) << "the same sight is not counted twice";

    // Everybody out: the sight is withdrawn at the next movement step.
    std::vector<int> none(car->GetNumSeats(), -1);
    // The seats are emptied directly, without a leave order, so the movement step alone has to
    // notice that nobody is inside.
    car->SetSeats(none);
    car->MovementStep(0.0f, false);
    EXPECT_EQ(car->GetLastSightTile(), VX::Vec2i(-1, -1));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(Viewers(x, y, 2), 0) << x << "," << y;

    // Somebody inside again, then the car is taken by another family.
    none[0] = mInserted[0];
    car->SetSeats(none);
    car->MovementStep(0.0f, false);
    EXPECT_EQ(Viewers(1, 2, 2), 1);
    // A change of owner withdraws the sight at once, while the new owner's is added only by the
    // next movement step. Waiting would leave the count to be taken from the wrong family.
    car->SetFamily(&gFamilies[3]);
    EXPECT_EQ(Viewers(1, 2, 2), 0) << "the old owner's sight goes with the car";
    car->MovementStep(0.0f, false);
    EXPECT_EQ(Viewers(1, 2, 3), 1);
    // Giving the car up withdraws the last sight while the visibility map is still there; the
    // pointer is cleared only afterwards, as the map is local to this test.
    car->SetFamily(nullptr);
    gVisibilityMap = nullptr;
}
} // namespace
