/*
 * Checks a vehicle's life through its public calls: damage and repair, the save block, being seen
 * by a family, passengers and doors, the explosion, and types with missing data. A type file is
 * written before the car is made, the car is then changed by direct calls or by game steps of 64
 * ms, and the getters are compared with numbers worked out by hand. Cars, families, map and game
 * time are shared state, so tests with a table tear the fixture down and set it up again after
 * each row. The loading tests build the stored bytes themselves, which ties them to the exact
 * layout of the block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/sim/Archive.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/objects/VehicleTestSupport.h"

namespace
{

class VehicleBaseTest : public VehicleTest::VehicleFixture
{
protected:
    VehicleBaseTest() : VehicleFixture("vehicle") {}

    // The family index is set before the soldier enters the world, so he is never inserted under
    // another one. A null family leaves the index the constructor gave him. The result of the
    // insertion is kept in the fixture's list, while the caller gets the plain pointer.
    Mafioso* Soldier(Family* family)
    {
        Mafioso* soldier = new Mafioso(GUNMAN, Mafioso::kSoldier);
        if (family != nullptr)
            soldier->SetFamilyIndex(family->mIndex);
        mInserted.push_back(WorldTestSupport::Insert(soldier));
        return soldier;
    }
};

TEST_F(VehicleBaseTest, DamageIsScaledByArmourAndOwnerAndStopsAtTheLimit)
{
    struct Case
    {
        const char* what;
        const char* armour;
        bool owned;
        float ownerFactor;
        int before;
        int amount;
        bool collision;
        int applied;
        int state;
    };
    // Damage is multiplied by the factor that applies and the fraction is cut off: 41 * 0.5 = 20.5
    // counts as 20, and 41 * 2.0 as 82 for a crash. The return value is what was really added, so
    // a car with 300 of 1000 takes 700 from a hit of 1000. Reaching the limit moves the
    // destruction state from 0 to 1.
    const Case cases[] = {
        {"1000 in one hit", "", false, 1.0f, 0, 1000, false, 1000, 1},
        {"the rest of the range", "", false, 1.0f, 300, 1000, false, 700, 1},
        {"a small hit", "", false, 1.0f, 0, 40, false, 40, 0},
        {"armour halves shots", "Armor=0.5\n", false, 1.0f, 0, 41, false, 20, 0},
        {"collision armour for crashes", "Armor=0.5\nCollisionArmor=2.0\n", false, 1.0f, 0, 41, true, 82, 0},
        {"the owner's armour factor", "", true, 0.5f, 0, 41, false, 20, 0},
    };
    for (const Case& c : cases)
    {
        VehicleTest::WriteCarType("TOWNCAR", std::string(VehicleTest::kFourSeats) + c.armour);
        DrivableVehicle* car = Car(VX::Vec2f(10.0f, 10.0f));
        if (c.owned)
        {
            gFamilies[2].mArmorFactor = c.ownerFactor;
            car->SetFamily(&gFamilies[2]);
        }
        // Earlier damage goes through the same call and would be scaled too, so the one row that
        // uses it has neither armour nor owner.
        if (c.before > 0)
            car->TakeDamage(c.before, false);
        EXPECT_EQ(car->TakeDamage(c.amount, c.collision), c.applied) << c.what;
        EXPECT_EQ(car->GetDamage(), c.before + c.applied) << c.what;
        EXPECT_EQ(car->GetDestructionState(), c.state) << c.what;
        if (c.state == 1)
        {
            EXPECT_EQ(car->TakeDamage(50, false), 0) << "a car in destruction takes nothing: " << c.what;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(VehicleBaseTest, RepairsFifteenASecondFromTheOwnersSpareParts)
{
    struct Case
    {
        const char* what;
        int damage;
        const char* spareParts;
        bool owned;
        int partsHeld;
        int damageAfter;
        int partsAfter;
    };
    // The cost is the repaired share of the type's spare parts, rounded to whole parts: 14 of 1000
    // damage at 200 parts is 2.8, charged as 3, and 15 of 1000 at 100 parts is 1.5, charged as 2.
    // A full step at 200 parts costs 3, so an owner with 2 gets no repair at all, not a partial
    // one. A type with 0 parts is repaired even without an owner.
    const Case cases[] = {
        {"14 damage, 200 spare parts: 3 parts", 14, "", true, 10, 0, 7},
        {"a full repair step", 100, "NumVehicleSpareParts=100\n", true, 10, 85, 8},
        {"too few parts", 100, "", true, 2, 100, 2},
        {"without an owner", 100, "", false, 10, 100, 10},
        {"no spare parts: free", 100, "NumVehicleSpareParts=0\n", false, 0, 85, 0},
    };
    for (const Case& c : cases)
    {
        VehicleTest::WriteCarType("TOWNCAR", std::string(VehicleTest::kFourSeats) + c.spareParts);
        DrivableVehicle* car = Car(VX::Vec2f(10.0f, 10.0f));
        if (c.owned)
        {
            car->SetFamily(&gFamilies[1]);
            // Resource 6 is the stock the repair draws on. In rows without an owner the number
            // held is given to nobody.
            gFamilies[1].mResources.Add(6, c.partsHeld);
        }
        car->TakeDamage(c.damage, false);
        // The two steps lie on either side of the first full second: 15 * 64 = 960 and 16 * 64 =
        // 1024. The check between them shows that nothing is repaired early.
        gGameTime.SetStep(15); // 960 ms: not yet
        car->PhysicsStep(0.064f);
        EXPECT_EQ(car->GetDamage(), c.damage) << c.what;
        gGameTime.SetStep(16); // 1024 ms
        car->PhysicsStep(0.064f);
        EXPECT_EQ(car->GetDamage(), c.damageAfter) << c.what;
        if (c.owned)
        {
            EXPECT_EQ(gFamilies[1].mResources.Get(6), c.partsAfter) << c.what;
        }
        TearDown();
        SetUp();
    }
}

// A file of 1.1 holds damage, limit, owner, groups and the traffic route in a
// block of 40 bytes; today's block follows them with how the car moves.
TEST_F(VehicleBaseTest, TheSaveBlockHoldsDamageLimitOwnerGroupsTrafficRouteAndThenTheMotion)
{
    DrivableVehicle* car = Car(VX::Vec2f(10.0f, 10.0f));
    car->TakeDamage(250, false);
    car->SetFamily(&gFamilies[3]);
    car->GetRoute().mState = TrafficRoute::DRIVING;
    car->GetRoute().mDir = 3;
    // -1 is stored as the single byte 0xFF, which has to come back as a signed value when the
    // route is read.
    car->GetRoute().mNextDir = -1;
    car->GetRoute().mNextTile = VX::Vec2i(2, 1);
    car->GetRoute().mBlockedMs = 640;
    VehiclePhysics& physics = car->GetPhysics();
    physics.mEngineSpeed = 6.5f;
    physics.mSteerAngle = -12.0f;
    physics.mVelocity = VX::Vec2f(1.25f, -6.0f);
    physics.mAngularVelocity = 0.5f;
    physics.mHeight = 0.75f;
    physics.mVerticalSpeed = -2.0f;
    physics.mStepDistance = 0.375f;
    physics.mPreviousPosition = VX::Vec2f(9.625f, 10.0f);
    physics.mPreviousHeading = physics.mHeading - 0.25f;
    physics.mCollided = true;
    Archive out;
    // Naming the version makes the car write the old, shorter block; the call without a version
    // further down writes the current one.
    car->Save(out, SaveVersion::kFirst);
    // The route: its tag, state, heading and way on in one word, the tile,
    // the time held up.
    std::vector<uint8_t> expected = WorldTestSupport::Bytes()
                                        .I(250)
                                        .I(1000)
                                        .I(3)
                                        .I(0)
                                        .I(Vehicle::kRouteTag)
                                        .I(1 | (3 << 8) | (0xFF << 16))
                                        .I(2)
                                        .I(1)
                                        .I(640)
                                        .Get();
    // The nine words take 36 bytes, and the last four of the 40 are zero.
    expected.resize(40, 0);
    EXPECT_EQ(out.GetStoredBytes(), expected) << "1.1's block, as 1.1 wrote it";

    Archive today;
    car->Save(today);
    // The current block takes over the 36 bytes in use but not the four of padding, so the motion
    // begins at byte 36. Eleven floats and one byte bring it to 81, and zeros fill it up to 88.
    std::vector<uint8_t> moving(expected.begin(), expected.begin() + 36);
    const std::vector<uint8_t> motion =
        WorldTestSupport::Bytes().F(6.5f).F(-12.0f).F(1.25f).F(-6.0f).F(0.5f).F(0.75f).F(-2.0f).F(0.375f)
            .F(9.625f).F(10.0f).F(physics.mHeading - 0.25f).B(1).Get();
    moving.insert(moving.end(), motion.begin(), motion.end());
    moving.resize(88, 0);
    EXPECT_EQ(today.GetStoredBytes(), moving);

    // Read back into a car that stands, it moves as the saved one did; a
    // motion no car has leaves it standing, and says so.
    for (const bool wild : {false, true})
    {
        std::vector<uint8_t> bytes = moving;
        // Byte 36 + 8 is where the velocity's x begins, after engine speed and steering angle. The
        // four bytes form 0x7FFFFFFF in little-endian order, which is a float that is not a
        // number.
        if (wild)
            bytes[36 + 8] = 0xFF, bytes[36 + 9] = 0xFF, bytes[36 + 10] = 0xFF, bytes[36 + 11] = 0x7F;
        DrivableVehicle* loaded = Car(VX::Vec2f(10.0f, 10.0f));
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        testing::internal::CaptureStdout();
        loaded->Load(in);
        const std::string lines = testing::internal::GetCapturedStdout();
        const VehiclePhysics& back = loaded->GetPhysics();
        // One bad value discards the motion as a whole: engine speed and steering angle are sound
        // in the damaged block too, and still come back as 0.
        EXPECT_EQ(back.mEngineSpeed, wild ? 0.0f : 6.5f) << lines;
        EXPECT_EQ(back.mSteerAngle, wild ? 0.0f : -12.0f);
        EXPECT_EQ(back.mVelocity.x, wild ? 0.0f : 1.25f);
        EXPECT_EQ(back.mVelocity.y, wild ? 0.0f : -6.0f);
        EXPECT_EQ(back.mAngularVelocity, wild ? 0.0f : 0.5f);
        EXPECT_EQ(back.mHeight, wild ? 0.0f : 0.75f);
        // Without a usable motion the previous position is the place where the car stands, not 0,
        // so the car does not seem to have jumped.
        EXPECT_EQ(back.mPreviousPosition.x, wild ? 10.0f : 9.625f);
        EXPECT_EQ(back.mCollided, !wild);
        EXPECT_EQ(lines.find("motion is out of range") != std::string::npos, wild) << lines;
        EXPECT_EQ(loaded->GetDamage(), 250) << "the rest of the record is kept";
    }

    DrivableVehicle* traffic = Car(VX::Vec2f(20.0f, 10.0f));
    Archive none;
    traffic->Save(none);
    // Byte 8 is the lowest byte of the third word, the owner. Family indices run from 0 to 7, so
    // 0xFF cannot be one of them.
    EXPECT_EQ(none.GetStoredBytes()[8], 0xFF) << "no owner is -1";
}

TEST_F(VehicleBaseTest, LoadingKeepsOwnerDamageAndLimitInTheirRanges)
{
    struct Case
    {
        const char* what;
        int damage;
        int limit;
        int owner;
        int groups;
        int damageAfter;
        int limitAfter;
        int ownerAfter;
        bool reported;
    };
    // Out of range values are put right, not refused. Damage is held between 0 and the limit, so
    // 5000 becomes 1000 and -30 becomes 0, and the limit is at least 1. An owner other than -1 or
    // 0 to 7 becomes no owner, and of these corrections that is the one with a console line.
    const Case cases[] = {
        {"as stored", 250, 1000, 3, 0, 250, 1000, 3, false},
        {"no owner", 250, 1000, -1, 0, 250, 1000, -1, false},
        {"an owner past the eight families", 250, 1000, 8, 0, 250, 1000, -1, true},
        {"a negative owner", 250, 1000, -7, 0, 250, 1000, -1, true},
        {"damage over the limit", 5000, 1000, -1, 0, 1000, 1000, -1, false},
        {"negative damage", -30, 1000, -1, 0, 0, 1000, -1, false},
        {"a limit of 0", 0, 0, -1, 0, 0, 1, -1, false},
        {"group bits above 9", 10, 1000, -1, 0x7FFFFC00, 10, 1000, -1, false},
    };
    for (const Case& c : cases)
    {
        DrivableVehicle* car = Car(VX::Vec2f(10.0f, 10.0f));
        std::vector<uint8_t> bytes = WorldTestSupport::Bytes().I(c.damage).I(c.limit).I(c.owner).I(c.groups).Get();
        // The bytes from 16 on are zero, so the block also carries no route tag, as in a save
        // without a route.
        bytes.resize(40, 0);
        bytes.push_back(0x5A); // what follows the block
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        testing::internal::CaptureStdout();
        car->Load(in, SaveVersion::kFirst);
        const std::string lines = testing::internal::GetCapturedStdout();
        // The one byte left is the marker. Reading too little or too much here would shift
        // whatever follows the vehicle in a save.
        EXPECT_EQ(in.GetBytesLeft(), 1) << "the whole block is read: " << c.what;
        EXPECT_EQ(car->GetDamage(), c.damageAfter) << c.what;
        EXPECT_EQ(car->GetDamageLimit(), c.limitAfter) << c.what;
        EXPECT_EQ(car->GetFamily() != nullptr ? car->GetFamily()->mIndex : -1, c.ownerAfter) << c.what;
        EXPECT_EQ(lines.find("Vehicle::Load()") != std::string::npos, c.reported) << c.what << lines;
        EXPECT_EQ(car->GetPhysics().mPreviousPosition.x, 10.0f)
            << c.what << ": a file of 1.1 holds no motion, the car stands where it was put";
        EXPECT_EQ(car->GetPhysics().mPreviousPosition.y, 10.0f) << c.what;
        EXPECT_EQ(car->GetPhysics().mEngineSpeed, 0.0f) << c.what;
        TearDown();
        SetUp();
    }
}

// A family watches the west of a long road. Its car, moved along the road a
// little at a time, leaves cells while it still covers watched ones: the
// family knows it at every point while any cell under it is watched, and
// forgets it only once it stands wholly in the unwatched east.
TEST_F(VehicleBaseTest, AFamilyKnowsACarWhileAnyWatchedCellUnderItHoldsIt)
{
    UseMap({"............", "rrrrrrrrrrrr", "............"});
    // Columns 0 to 6 are watched, which is x below 35 on a road 60 long, so the car has room to
    // leave the watched part completely.
    const int watchedColumns = 7;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < watchedColumns; ++x)
            gMap->GetElementTilePos(VX::Vec2i(x, y))->AddViewer(0);
    DrivableVehicle* car = Car(VX::Vec2f(5.0f, 7.5f));
    ASSERT_TRUE(gFamilies[0].HasVehicle(car->GetID()));
    bool watchedUnder = true;
    // Steps of 0.5 are exact in a float and far smaller than a tile, so the car passes through
    // positions that cover watched and unwatched cells at once. The loop ends after the first
    // position without a watched cell, and that position has been compared as well.
    for (float x = 5.0f; x <= 55.0f && watchedUnder; x += 0.5f)
    {
        car->SetPosition(VX::Vec2f(x, 7.5f));
        watchedUnder = false;
        // The expected answer is taken from the cells the car covers at this moment, so the test
        // needs no figure for the car's length.
        for (const auto& covered : car->GetCoveredElements())
            watchedUnder = watchedUnder || covered.second->IsVisibleTo(0);
        EXPECT_EQ(gFamilies[0].HasVehicle(car->GetID()), watchedUnder) << "car at x " << x;
    }
    EXPECT_FALSE(watchedUnder) << "the car reached the unwatched east";
    EXPECT_FALSE(gFamilies[0].HasVehicle(car->GetID()));
    // Back on watched ground it is known again.
    car->SetPosition(VX::Vec2f(20.0f, 7.5f));
    EXPECT_TRUE(gFamilies[0].HasVehicle(car->GetID()));
}

TEST_F(VehicleBaseTest, PassengersTakeTheFirstFreeSeatAndLeaveByAUsableDoor)
{
    UseMap({".....", ".....", "rrrrr", ".....", "....."});
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
    Mafioso* a = Soldier(&gFamilies[0]);
    Mafioso* b = Soldier(&gFamilies[0]);
    EXPECT_TRUE(car->AddPassenger(a->GetID()));
    // Adding a seated soldier again succeeds but takes no second seat; the count of 2 below would
    // otherwise be 3.
    EXPECT_TRUE(car->AddPassenger(a->GetID())) << "already seated";
    EXPECT_TRUE(car->AddPassenger(b->GetID()));
    EXPECT_EQ(car->GetNumPassengers(), 2);
    EXPECT_EQ(car->GetSeat(1), b->GetID());
    // The point is 0.3 beside the door at (12.8, 14.1) and still counts as being at it, while
    // (14.5, 12.5), on the car's long axis, does not.
    EXPECT_TRUE(car->IsAtPassengerDoor(VX::Vec2f(12.5f, 14.1f))) << "the right door of seat 1";
    EXPECT_FALSE(car->IsAtPassengerDoor(VX::Vec2f(14.5f, 12.5f)));

    // Seat 1 uses the right door, (-0.3, 1.6) in the file: x is read negated.
    EXPECT_TRUE(car->RemovePassenger(1, false));
    EXPECT_FLOAT_EQ(b->GetPos().x, 12.8f);
    EXPECT_FLOAT_EQ(b->GetPos().y, 14.1f);
    EXPECT_EQ(car->GetSeat(1), -1);
    EXPECT_TRUE(car->HasFreeSeat());
}

TEST_F(VehicleBaseTest, WithBothDoorsBlockedNobodyGetsOut)
{
    // The left door over a blocked cell, the right one inside another car.
    UseMap({".....", "#####", "rrrrr", "rrrrr", "....."});
    // The doors lie 1.6 to either side of the car's centre. From y 11.0 the left one falls at 9.4,
    // in the blocked row from 5 to 10, and the right one at 12.6.
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 11.0f));
    Car(VX::Vec2f(12.5f, 13.8f));
    Mafioso* a = Soldier(&gFamilies[0]);
    car->AddPassenger(a->GetID());
    VX::Vec2f exit;
    EXPECT_FALSE(car->GetExitPosition(VX::Vec2f(0.0f, 0.0f), exit));
    // A failed exit changes nothing: the soldier keeps his seat and can try again later.
    EXPECT_FALSE(car->RemovePassenger(0, false));
    EXPECT_EQ(car->GetSeat(0), a->GetID());
}

TEST_F(VehicleBaseTest, ADoorInsideAnotherCarIsNotUsable)
{
    UseMap({".....", "rrrrr", "rrrrr", "rrrrr", "....."});
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
    // The second car stands across the right door (12.8, 14.1).
    Car(VX::Vec2f(12.8f, 14.6f));
    VX::Vec2f exit;
    // The first argument is the point the passenger would like to be near. From y 20 the right
    // door at 14.1 is the closer one, so getting 10.9 = 12.5 - 1.6 shows that a usable door goes
    // before a near one.
    ASSERT_TRUE(car->GetExitPosition(VX::Vec2f(12.8f, 20.0f), exit));
    EXPECT_FLOAT_EQ(exit.y, 10.9f) << "the left door, though the right one is nearer";
}

TEST_F(VehicleBaseTest, ACarWithoutSeatsTakesNobody)
{
    // The type has to be written before the car is made, or the car would have the seats of the
    // fixture's usual type.
    VehicleTest::WriteCarType("TOWNCAR", "CharacterSpots=0\n");
    DrivableVehicle* car = Car(VX::Vec2f(10.0f, 10.0f));
    EXPECT_FALSE(car->HasFreeSeat());
    EXPECT_FALSE(car->AddPassenger(3));
}

// The explosion puts every soldier down, also one whose doors are both
// blocked, so that no unit stays seated in a wreck that vanishes.
TEST_F(VehicleBaseTest, TheExplosionPutsEverySoldierDownAndKillsThem)
{
    UseMap({".....", "#####", "rrrrr", "rrrrr", "....."});
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 11.0f));
    Car(VX::Vec2f(12.5f, 13.8f));
    car->SetFamily(&gFamilies[0]);
    Mafioso* a = Soldier(&gFamilies[0]);
    car->AddPassenger(a->GetID());
    car->TakeDamage(1000, false);
    // The limit of 400 steps, 25.6 s of game time, ends the loop even if the car never explodes;
    // the assertion after it then reports the state reached.
    int step = 0;
    for (; step < 400 && car->GetDestructionState() < 3; ++step)
        StepVehicles();
    ASSERT_EQ(car->GetDestructionState(), 3);
    // Burning from the first step (64 ms) on, it explodes at the first step
    // 10 s later.
    EXPECT_EQ(gGameTime.GetTime(), 10112);
    EXPECT_EQ(car->GetSeat(0), -1);
    // Being put down does not save him: his hit points are used up, yet his position must still be
    // a real place on the map.
    EXPECT_LE(a->GetHitPoints(), 0);
    EXPECT_NE(a->GetPos().x, 0.0f);
    EXPECT_TRUE(gMap->IsAccesible(gMap->GetTilePos(a->GetPos()), AMS_ANY)) << "put down on an open cell";
    EXPECT_EQ(car->GetFamily(), nullptr) << "a wreck has no owner";
    EXPECT_EQ(car->GetPhysics().mFlightState, 1);
}

} // namespace

namespace
{
// A type whose model is missing, or whose mass is 0, would divide by 0 in
// the lockstep; instead it has no wheel base, takes no impulses, and shots
// and sight pass through it, with a console line naming the type.
TEST_F(VehicleBaseTest, ATypeWithoutModelOrMassHasNoNumbersThatAreNone)
{
    struct Case
    {
        const char* what;
        const char* visual;
        const char* mass;
        const char* reported;
    };
    // An empty text in a row means that this part of the type is in order: the first row gives no
    // mass section, and the second gets the model file that exists.
    const Case cases[] = {
        {"no model file", "[Visual]\nObjectFile=data/models/none.vxo\n", "", "has no model"},
        {"no mass", "", "[Physics]\nMass=0\n", "has no mass"},
    };
    for (const Case& c : cases)
    {
        TestSupport::WriteFile("data/text/vehicleproperties/TOWNCAR.ini",
                               std::string("[GameLogic]\nCharacterSpots=2\n") + c.mass +
                                   (*c.visual != '\0' ? c.visual : "[Visual]\nObjectFile=data/models/testcar.vxo\n"));
        // The capture starts before the car is made, because the console line comes while its type
        // is being set up.
        testing::internal::CaptureStdout();
        DrivableVehicle* car = Car(VX::Vec2f(10.0f, 10.0f));
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_NE(lines.find(c.reported), std::string::npos) << c.what << ": " << lines;
        EXPECT_NE(lines.find("TOWNCAR"), std::string::npos) << c.what << ": " << lines;
        const VehiclePhysics& p = car->GetPhysics();
        // Both inverses come from a division, so a mass of 0 would show here first, as infinity.
        EXPECT_TRUE(std::isfinite(p.mInverseMass) && std::isfinite(p.mInverseInertia)) << c.what;
        float t = 0.0f;
        VX::Vec3f aim;
        car->GetAimPoint(aim, VX::Vec3f(0.0f, 1.0f, 10.0f));
        EXPECT_TRUE(std::isfinite(aim.x)) << c.what;
        if (*c.visual != '\0')
        {
            EXPECT_EQ(car->GetVisuals().GetWheelBase(), 0.0f);
            // With no model there is no body to hit, so the same ray that meets the car in the
            // other row passes through.
            EXPECT_FALSE(car->GetVisuals().IntersectRay(VX::Vec3f(0.0f, 1.0f, 10.0f), VX::Vec3f(1.0f, 0.0f, 0.0f), t));
        }
        else
        {
            // An inverse mass of 0 turns any impulse into a speed change of 0, so the car acts as
            // if it could not be pushed.
            EXPECT_EQ(p.mInverseMass, 0.0f);
            EXPECT_TRUE(car->GetVisuals().IntersectRay(VX::Vec3f(0.0f, 1.0f, 10.0f), VX::Vec3f(1.0f, 0.0f, 0.0f), t));
            // The ray runs along x from 0 at the height 1 and the car's centre is at x 10, so the
            // body reaches 2.2 from its centre.
            EXPECT_NEAR(t, 7.8f, 1e-4f) << "the body's side at x = 7.8";
        }
        // Speed and steering together make the car turn, which is where a wheel base of 0 would
        // enter a division. The second step works on the results of the first, so a bad number
        // would have spread to heading and position.
        car->GetPhysics().mEngineSpeed = 10.0f;
        car->GetPhysics().mSteerAngle = 20.0f;
        StepVehicles();
        StepVehicles();
        EXPECT_TRUE(std::isfinite(car->GetHeading()) && std::isfinite(car->GetPosition().x)) << c.what;
        TearDown();
        SetUp();
    }
}
} // namespace

namespace
{
// A saved traffic route comes back as it was; a block without one (an older
// save) or with one that is no route of this city gives a car that starts its
// route afresh.
TEST_F(VehicleBaseTest, ASavedTrafficRouteComesBackOnlyWhenItIsARouteOfThisCity)
{
    struct Case
    {
        const char* what;
        int tag;
        int packed;
        int tileX;
        int tileY;
        int blocked;
        bool kept;
    };
    // One word holds three bytes: state 1 lowest, then heading 2, then way on 1.
    const int driving = 1 | (2 << 8) | (1 << 16);
    // The rows that are refused differ from a good route in one point each, apart from the older
    // save, which is all zeros. Tile (3, 5) is just past the last row of the 5 by 5 map, and (0,
    // 4) is in its last row and is kept. A way on of 0xFF stands for -1 and is valid, while 5 is
    // not.
    const Case cases[] = {
        {"as saved", Vehicle::kRouteTag, driving, 3, 1, 320, true},
        {"stopped for good", Vehicle::kRouteTag, 2 | (1 << 8) | (0xFF << 16), 0, 4, 0, true},
        {"an older save without a route", 0, 0, 0, 0, 0, false},
        {"another version", Vehicle::kRouteTag + 1, driving, 3, 1, 320, false},
        {"an unknown state", Vehicle::kRouteTag, 7 | (2 << 8), 3, 1, 0, false},
        {"an unknown heading", Vehicle::kRouteTag, 1 | (9 << 8), 3, 1, 0, false},
        {"an unknown way on", Vehicle::kRouteTag, 1 | (5 << 16), 3, 1, 0, false},
        {"a tile off the city", Vehicle::kRouteTag, driving, 3, 5, 0, false},
        {"a negative tile", Vehicle::kRouteTag, driving, -1, 1, 0, false},
        {"a negative wait", Vehicle::kRouteTag, driving, 3, 1, -64, false},
    };
    for (const Case& c : cases)
    {
        // The map has to be in place before loading, since the saved tile is checked against its
        // size.
        UseMap({"rrrrr", "rrrrr", "rrrrr", "rrrrr", "rrrrr"});
        DrivableVehicle* car = Car(VX::Vec2f(10.0f, 10.0f));
        std::vector<uint8_t> bytes = WorldTestSupport::Bytes()
                                         .I(30)
                                         .I(1000)
                                         .I(-1)
                                         .I(0)
                                         .I(c.tag)
                                         .I(c.packed)
                                         .I(c.tileX)
                                         .I(c.tileY)
                                         .I(c.blocked)
                                         .Get();
        bytes.resize(40, 0);
        bytes.push_back(0x5A);
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        car->Load(in, SaveVersion::kFirst);
        EXPECT_EQ(in.GetBytesLeft(), 1) << c.what;
        const TrafficRoute& route = car->GetRoute();
        // The route takes over the damage of the block, 30, whether the saved route is kept or
        // refused.
        EXPECT_EQ(route.mDamageSeen, 30) << c.what;
        if (c.kept)
        {
            EXPECT_EQ(route.mState, c.packed & 0xFF) << c.what;
            EXPECT_EQ(route.mDir, (c.packed >> 8) & 0xFF) << c.what;
            // The cast gives the byte its sign back, so 0xFF is compared as -1 and not as 255.
            EXPECT_EQ(route.mNextDir, static_cast<int8_t>((c.packed >> 16) & 0xFF)) << c.what;
            EXPECT_EQ(route.mNextTile, VX::Vec2i(c.tileX, c.tileY)) << c.what;
            EXPECT_EQ(route.mBlockedMs, c.blocked) << c.what;
        }
        else
        {
            // A refused route is dropped as a whole, and the car itself still loads.
            EXPECT_EQ(route.mState, TrafficRoute::NEW) << c.what;
        }
        TearDown();
        SetUp();
    }
}
} // namespace
