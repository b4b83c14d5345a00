/*
 * Checks how cars drive, fly and collide against numbers worked out by hand. The first tests call
 * Step on a VehiclePhysics without a car, set up with known values, so that one step's result can
 * be traced. The later ones place real cars on small maps of cells 5 wide, set by hand what a step
 * would have left behind, such as the distance moved, and then read the boxes and walls or run the
 * collision code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "game/objects/VehiclePhysics.h"
#include "tests/game/objects/VehicleTestSupport.h"

namespace
{

class VehiclePhysicsTest : public VehicleTest::VehicleFixture
{
protected:
    VehiclePhysicsTest() : VehicleFixture("vehiclephysics") {}

    // A bare physics part with round numbers: acceleration 10, slow-down 1.
    static void Tune(VehiclePhysics& p)
    {
        p.mEngineAcceleration = 10.0f;
        p.mEngineSlowDown = 1.0f;
        p.mMaxEngineSpeed = 20.0f;
        p.mMinEngineSpeed = -10.0f;
        p.mMaxSteerAngle = 60.0f;
        p.mMaxSteerAngleSpeedFactor = 30.0f;
        p.mTurnSpeed = 60.0f;
        p.mSteerAngleDropOff = 0.97f;
        p.mWheelBase = 2.8f;
    }
};

// A box without area, as a car without a model has, holds no point; a real
// box holds its inside and its edges.
TEST(VehicleBoxTest, ABoxWithoutAreaHoldsNothing)
{
    // All edges of this box have length 0, so a test for the side of each edge gives 0 for every
    // point. If 0 simply counted as inside, the box would hold even (50, -3).
    const VX::Vec2f point[4] = {VX::Vec2f(10, 10), VX::Vec2f(10, 10), VX::Vec2f(10, 10), VX::Vec2f(10, 10)};
    const VX::Vec2f line[4] = {VX::Vec2f(0, 10), VX::Vec2f(20, 10), VX::Vec2f(20, 10), VX::Vec2f(0, 10)};
    const VX::Vec2f box[4] = {VX::Vec2f(0, 0), VX::Vec2f(4, 0), VX::Vec2f(4, 2), VX::Vec2f(0, 2)};
    struct Case
    {
        const VX::Vec2f* box;
        float x, y;
        bool inside;
    };
    // The point (5, 10) lies on the flat box and is still not held, while (4, 1) on the edge of
    // the real box is. (8, 0) lies on the line of the lower edge but beyond its end, so it is
    // outside.
    const Case cases[] = {
        {point, 10, 10, false}, {point, 50, -3, false}, {line, 5, 10, false}, {line, 5, 11, false},
        {box, 2, 1, true},      {box, 4, 1, true},      {box, 5, 1, false},   {box, 8, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VehiclePhysics::IsInBox(c.box, c.x, c.y), c.inside) << c.x << " " << c.y;
}

TEST_F(VehiclePhysicsTest, EngineSpeedFollowsTheControls)
{
    struct Case
    {
        const char* what;
        float speed;
        bool accelerate;
        bool brake;
        float after;
    };
    // In a step of 0.1 s the engine adds 1 and the slow-down takes 0.1 towards 0. The engine
    // counts double from standstill and against the rolling direction. From -0.5 the sum would be
    // -0.5 + 2 + 0.1 = 1.6, a change of sign, so the speed stops at 0; from 19.9 it would be 20.8
    // and is held at 20.
    const Case cases[] = {
        {"accelerating from standstill pulls twice", 0.0f, true, false, 0.0f + 2.0f - 0.1f},
        {"accelerating forwards", 5.0f, true, false, 5.0f + 1.0f - 0.1f},
        {"accelerating while rolling back brakes twice as hard", -5.0f, true, false, -5.0f + 2.0f + 0.1f},
        {"braking while rolling forwards", 5.0f, false, true, 5.0f - 2.0f - 0.1f},
        {"reversing", -5.0f, false, true, -5.0f - 1.0f + 0.1f},
        {"rolling out", 5.0f, false, false, 4.9f},
        {"a speed that would change sign stops at 0", -0.5f, true, false, 0.0f},
        {"the slow-down never turns the car round", 0.05f, false, false, 0.0f},
        {"the top speed holds", 19.9f, true, false, 20.0f},
        {"reverse has its own top speed", -9.95f, false, true, -10.0f},
    };
    for (const Case& c : cases)
    {
        VehiclePhysics p(nullptr);
        Tune(p);
        p.mEngineSpeed = c.speed;
        p.mAccelerate = c.accelerate;
        p.mBrake = c.brake;
        p.Step(0.1f);
        EXPECT_NEAR(p.mEngineSpeed, c.after, 1e-5f) << c.what;
        EXPECT_FALSE(p.mAccelerate || p.mBrake) << "controls last one step: " << c.what;
    }
}

// A change of direction takes two steps: the first ends at exactly 0, and the second starts from
// standstill with double pull, 2 - 0.1 = 1.9.
TEST_F(VehiclePhysicsTest, AfterStoppingAtZeroTheCarDrivesTheOtherWay)
{
    VehiclePhysics p(nullptr);
    Tune(p);
    p.mEngineSpeed = -0.5f;
    p.mAccelerate = true;
    p.Step(0.1f);
    EXPECT_EQ(p.mEngineSpeed, 0.0f);
    // The step before cleared the control, so it has to be pressed again.
    p.mAccelerate = true;
    p.Step(0.1f);
    EXPECT_NEAR(p.mEngineSpeed, 1.9f, 1e-5f);
    EXPECT_GT(p.mPosition.x, 0.0f) << "forwards along heading 0";
}

TEST_F(VehiclePhysicsTest, SteeringIsLimitedBySpeedAndReturnsWhenReleased)
{
    struct Case
    {
        const char* what;
        float moved; // the previous step's distance
        float angle;
        bool left;
        bool right;
        float after;
    };
    // The limit is 60 - 30 * the distance moved: 30 after a step of 1, and below 0 after 2.5,
    // which counts as 0. A held key turns by 60 * 0.1 = 6, so 40 becomes 46 and is cut to 30.
    // Released, the angle falls by 2.91, from 10 to 7.09, and from 1 it stops at 0 instead of
    // swinging over.
    const Case cases[] = {
        {"standing, turning right", 0.0f, 0.0f, false, true, 6.0f},
        {"standing, turning left", 0.0f, 0.0f, true, false, -6.0f},
        {"both keys cancel", 0.0f, 10.0f, true, true, 10.0f},
        {"fast enough that the limit is 0", 2.5f, 30.0f, false, true, 0.0f},
        {"the limit cuts the angle", 1.0f, 40.0f, false, true, 30.0f},
        {"released, the angle drops back", 0.0f, 10.0f, false, false, 10.0f - 0.1f * 0.5f * 60.0f * 0.97f},
        {"released, it stops at straight", 0.0f, 1.0f, false, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        VehiclePhysics p(nullptr);
        Tune(p);
        // The distance moved is the gap between the previous position and the present one, so the
        // car is given a past this far behind the origin.
        p.mPreviousPosition = VX::Vec2f(-c.moved, 0.0f);
        p.mSteerAngle = c.angle;
        p.mTurnLeft = c.left;
        p.mTurnRight = c.right;
        p.Step(0.1f);
        EXPECT_NEAR(p.mSteerAngle, c.after, 1e-4f) << c.what;
    }
}

TEST_F(VehiclePhysicsTest, ACarSlidesOnlyForTheStepAfterItWasHit)
{
    VehiclePhysics p(nullptr);
    Tune(p);
    p.mSlide = 0.0f;
    p.mEngineSpeed = 10.0f;
    p.mVelocity = VX::Vec2f(0.0f, 10.0f);
    p.mCollided = true;
    p.Step(0.1f);
    // The engine slows from 10 to 9.9 before the mixing, so x becomes 0.1 * 9.9 = 0.99 and y keeps
    // 0.9 * 10 = 9.
    EXPECT_NEAR(p.mGrip, 0.1f, 1e-6f);
    // 0.1 of the engine's direction, 0.9 of the old velocity.
    EXPECT_NEAR(p.mVelocity.x, 0.1f * (10.0f - 0.1f), 1e-4f);
    EXPECT_NEAR(p.mVelocity.y, 9.0f, 1e-4f);
    EXPECT_FALSE(p.mCollided);
    // Nothing hit the car in this step, so the whole velocity follows the engine again and the
    // sideways 9 is gone at once.
    p.Step(0.1f);
    EXPECT_EQ(p.mGrip, 1.0f) << "with Slide 0 the car grips again";
    EXPECT_EQ(p.mVelocity.y, 0.0f);
}

TEST_F(VehiclePhysicsTest, WithoutAWheelBaseTheCarDrivesStraightInsteadOfTurningIntoNumbers)
{
    VehiclePhysics p(nullptr);
    Tune(p);
    p.mWheelBase = 0.0f;
    p.mEngineSpeed = 10.0f;
    p.mSteerAngle = 30.0f;
    // A last step of 1 gives a steering limit of 30, so the angle is not cut to 0. The heading
    // then stays 0 because of the wheel base and not for want of steering; a division by that 0
    // would spread from the heading into the position.
    p.mPreviousPosition = VX::Vec2f(-1.0f, 0.0f);
    p.Step(0.1f);
    EXPECT_EQ(p.mHeading, 0.0f);
    EXPECT_TRUE(std::isfinite(p.mPosition.x));
}

TEST_F(VehiclePhysicsTest, AWreckOf600FliesUpAtSevenFallsSlowlyAtTheTopAndRests)
{
    VehiclePhysics p(nullptr);
    p.mMass = 600.0f;
    p.Launch();
    EXPECT_EQ(p.mFlightState, 1);
    EXPECT_FLOAT_EQ(p.mVerticalSpeed, 7.0f);
    int topTime = -1;
    int bounces = 0;
    float lastVertical = p.mVerticalSpeed;
    // State 1 is the flight and 2 the rest after it. The bound of 400 steps, about 25 s of game
    // time, ends the loop even if the wreck never comes to rest.
    for (int step = 1; step < 400 && p.mFlightState == 1; ++step)
    {
        // The end of the slow fall is kept in game time, so the clock has to move along with each
        // step of 0.064 s. Starting at step 1 keeps the time above 0, which the check of topTime
        // relies on.
        gGameTime.SetStep(step);
        p.Step(0.064f);
        if (topTime < 0 && p.mSlowFallEnd != 0)
            topTime = gGameTime.GetTime();
        // A bounce is a change from falling to rising between two steps. The launch does not
        // count, because lastVertical starts with the upward launch speed.
        if (p.mVerticalSpeed > 0.0f && lastVertical < 0.0f)
            ++bounces;
        lastVertical = p.mVerticalSpeed;
        EXPECT_GE(p.mHeight, 0.0f);
    }
    ASSERT_GT(topTime, 0) << "the wreck reached its top";
    EXPECT_EQ(p.mSlowFallEnd, topTime + 350);
    EXPECT_EQ(p.mFlightState, 2);
    EXPECT_TRUE(p.mLanded);
    EXPECT_EQ(p.mHeight, 0.0f);
    EXPECT_GE(bounces, 1) << "it bounced before it came to rest";
    EXPECT_LT(std::fabs(p.mVerticalSpeed), 1.0f);
}

TEST_F(VehiclePhysicsTest, TheBoxesFollowPositionAndHeading)
{
    DrivableVehicle* car = Car(VX::Vec2f(20.0f, 30.0f), 1.5707964f);
    const VehiclePhysics& p = car->GetPhysics();
    EXPECT_FLOAT_EQ(p.mLength, 4.4f);
    EXPECT_FLOAT_EQ(p.mWidth, 1.8f);
    // Turned a quarter, the car's length lies along the second axis.
    EXPECT_TRUE(p.IsInBodyBox(20.0f, 32.1f));
    // Half the length is 2.2 and half the width 0.9. Along the second axis the body therefore
    // reaches 32.2 and the outer box 32.7; across it the body ends at 20.9, well short of 22.1.
    EXPECT_FALSE(p.IsInBodyBox(22.1f, 30.0f));
    EXPECT_TRUE(p.IsInOuterBox(20.0f, 32.6f)) << "widened by 0.5";
    EXPECT_FALSE(p.IsInOuterBox(20.0f, 32.8f));
    // The point is 1.3 to the side, past the body's 0.9 but within the 1.4 of the widened box, so
    // a car can contain a point that is not in its body.
    EXPECT_TRUE(car->ContainsPoint(21.3f, 30.0f));
    EXPECT_FALSE(car->IsInBody(21.3f, 30.0f));
    EXPECT_NEAR(car->GetPhysics().mWheelBase, 2.8f, 1e-5f);
}

// A road along row 2 between pavements: the walls beside the car are the
// borders of the pavement rows, merged into one per side.
TEST_F(VehiclePhysicsTest, WallsAreTheMergedBordersOfTheSolidNeighbours)
{
    UseMap({".....", ".....", "rrrrr", ".....", "....."});
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
    const std::vector<CollisionSegment>& walls = car->GetPhysics().mWalls;
    // Row 2 covers y from 10 to 15, so one wall lies at each of these. They span the car's own
    // column and the one on either side, x from 5 to 20.
    ASSERT_EQ(walls.size(), 2u);
    for (const CollisionSegment& wall : walls)
    {
        SCOPED_TRACE(std::to_string(wall.mA.x) + "," + std::to_string(wall.mA.y));
        EXPECT_EQ(wall.mA.y, wall.mB.y);
        EXPECT_EQ(std::fabs(wall.mB.x - wall.mA.x), 15.0f) << "three tile borders in one";
        EXPECT_EQ(wall.mLow, 1);
        // The solid side faces the pavement, away from the road.
        const VX::Vec2f d(wall.mA.x - wall.mB.x, wall.mA.y - wall.mB.y);
        const float len = d.Len();
        // A quarter turn of the wall's direction, so the order of the end points decides which way
        // the wall faces. For the wall at y = 10 the car is on the positive side only if mA.x is
        // less than mB.x; the wall at y = 15 has to run the other way. Swapped ends would turn the
        // front towards the pavement.
        const VX::Vec2f n(d.y / len, -d.x / len);
        const float side = n.x * (12.5f - wall.mA.x) + n.y * (12.5f - wall.mA.y);
        EXPECT_GT(side, 0.0f) << "the road is in front of the wall";
    }
    EXPECT_TRUE(car->GetPhysics().mKerbs.empty());
}

TEST_F(VehiclePhysicsTest, WallsTurnTheCornerWhereTheRoadDoes)
{
    // The road comes from the left and turns down at x = 2.
    UseMap({".....", "rrr..", "..r..", "..r..", "....."});
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 7.5f));
    // The total alone would not show the merging: six single borders of 5 also add up to 30, but
    // only merged ones make four walls.
    float total = 0.0f;
    for (const CollisionSegment& wall : car->GetPhysics().mWalls)
        total += wall.mA.Dist(wall.mB);
    // Above the road, y = 5 from x = 5 to 15; to its right, x = 15 from y = 5
    // to 15; and the inner corner of (1, 2): its top and its right side.
    EXPECT_EQ(car->GetPhysics().mWalls.size(), 4u);
    EXPECT_FLOAT_EQ(total, 10.0f + 10.0f + 5.0f + 5.0f);
}

TEST_F(VehiclePhysicsTest, ACarPushedIntoAWallIsPushedOutAndSlowed)
{
    UseMap({".....", ".....", "rrrrr", ".....", "....."});
    // The tyres (0.94 to each side) reach 0.44 over the wall at y = 10.
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 10.5f));
    VehiclePhysics& p = car->GetPhysics();
    p.mEngineSpeed = 10.0f;
    // Emptied so that the contact checked below comes from this call.
    p.mContacts.clear();
    VehiclePhysics::ResolveCollisions();
    // The push covers the 0.44 of overlap and 0.01 more, so the tyres end at 10.01, just off the
    // wall, and do not touch it again at once.
    EXPECT_NEAR(p.mPosition.y, 10.5f + 0.44f + 0.01f, 1e-4f);
    EXPECT_NEAR(p.mEngineSpeed, 8.0f, 1e-5f) << "the road dampening";
    ASSERT_FALSE(p.mContacts.empty());
    EXPECT_FLOAT_EQ(p.mContacts[0].mStrength, 1000.0f);
    EXPECT_GT(p.mTyreBox[0].y, 10.0f - 1e-4f);
    EXPECT_EQ(car->GetDamage(), 0) << "walls do no damage";
}

TEST_F(VehiclePhysicsTest, CarsCrashOnlyWhenTheirBodiesMeet)
{
    struct Case
    {
        const char* what;
        VX::Vec2f second;
        float moved; // the first car's last step
        bool crash;
        int firstDamage;
        int secondDamage;
    };
    // Bodies are 4.4 long. With 5.5 between the middles they are apart; with 4.1 they overlap by
    // 0.3, and the 0.4 to the side is far less than the width of 1.8. The last two cases differ
    // only in the distance moved, so a slow touch still counts as a crash and pushes the cars
    // apart but does no damage.
    const Case cases[] = {
        {"apart in the same lane", VX::Vec2f(18.0f, 12.5f), 1.0f, false, 0, 0},
        {"nose to tail at speed", VX::Vec2f(16.6f, 12.9f), 1.0f, true, 45, 270},
        {"touching at a crawl", VX::Vec2f(16.6f, 12.9f), 0.05f, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UseMap({"rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr"});
        DrivableVehicle* a = Car(VX::Vec2f(12.5f, 12.5f));
        DrivableVehicle* b = Car(c.second);
        // No step has run, so the distance that the damage depends on is set by hand.
        a->GetPhysics().mStepDistance = c.moved;
        a->GetPhysics().mEngineSpeed = 10.0f;
        const float gap = b->GetPosition().x - a->GetPosition().x;
        VehiclePhysics::ResolveCollisions();
        EXPECT_EQ(a->GetPhysics().mCollided, c.crash);
        EXPECT_EQ(b->GetPhysics().mCollided, c.crash);
        EXPECT_EQ(a->GetDamage(), c.firstDamage);
        EXPECT_EQ(b->GetDamage(), c.secondDamage);
        if (c.crash)
        {
            // The gap was 4.1 before, so the push must make up at least the missing 0.3.
            EXPECT_GE(b->GetPosition().x - a->GetPosition().x, 4.4f) << "pushed apart";
            EXPECT_GT(b->GetPosition().x - a->GetPosition().x, gap);
            // The first pair shares its push by the engine speeds: the moving
            // car takes all of it, the standing one stays where it is.
            EXPECT_EQ(b->GetPosition().x, c.second.x);
            EXPECT_LT(a->GetPosition().x, 12.5f);
        }
        // Each case needs undamaged cars and an empty map. The framework's own SetUp came before
        // the first case and its TearDown follows the last, so the calls stay in pairs.
        TearDown();
        SetUp();
    }
}

TEST_F(VehiclePhysicsTest, CarsMoreThan25ApartNeverCollideWhateverTheirBoxes)
{
    UseMap({"rrrrrrrrrr", "rrrrrrrrrr", "rrrrrrrrrr"});
    DrivableVehicle* a = Car(VX::Vec2f(12.5f, 7.5f));
    DrivableVehicle* b = Car(VX::Vec2f(38.0f, 7.5f));
    // Bodies 60 long, overlapping, but the centres are 25.5 apart.
    for (DrivableVehicle* car : {a, b})
    {
        // These two are the ends of the body along its length. UpdateOutlines has to follow, since
        // the boxes are worked out from them and would otherwise keep the old size.
        car->GetPhysics().mBody[0] = -30.0f;
        car->GetPhysics().mBody[1] = 30.0f;
        car->GetPhysics().UpdateOutlines();
    }
    // Both stand in each other's cells.
    gMap->GetElementTilePos(VX::Vec2i(3, 1))->AddVehicle(a);
    VehiclePhysics::ResolveCollisions();
    EXPECT_FALSE(a->GetPhysics().mCollided);
    EXPECT_EQ(a->GetPosition().x, 12.5f);
    // Taken out again so that the cell does not keep a pointer to a car that ends with the test.
    gMap->GetElementTilePos(VX::Vec2i(3, 1))->RemoveVehicle(a);
}

// A character standing where the car drives: pushed out of the body when
// there is room, and hurt by a moving car.
TEST_F(VehiclePhysicsTest, ARunOverCharacterIsHurtByTheCarsSpeed)
{
    struct Case
    {
        const char* what;
        float moved;
        int damage;
    };
    // The two driving cases follow 10 + 90 * the distance moved, whichever way the car goes: 0.3
    // gives 37 and -0.2 gives 28. A crawl of 0.05 does no damage at all, not even the fixed 10.
    const Case cases[] = {
        {"standing still", 0.0f, 0},
        {"a crawl", 0.05f, 0},
        {"driving", 0.3f, 10 + 27},
        {"reversing", -0.2f, 10 + 18},
    };
    for (const Case& c : cases)
    {
        UseMap({"rrrrr", "rrrrr", "rrrrr"});
        DrivableVehicle* car = Car(VX::Vec2f(12.5f, 7.5f));
        Character walker(GUNMAN);
        // Half a unit ahead of the car's middle and 0.1 to the side, so well inside the body.
        walker.SetPos(13.0f, 7.6f);
        car->GetPhysics().mStepDistance = c.moved;
        car->GetPhysics().CollideCharacter(&walker);
        EXPECT_EQ(walker.GetDamage(), c.damage) << c.what;
        // No path grid: the push-out point is not walkable, so it stays.
        EXPECT_EQ(walker.GetPos().x, 13.0f) << c.what;
        // The walker is a local that lives to the end of the loop body, after the map has been
        // replaced. It is moved off the map while the one it stands on still exists.
        walker.SetPos(-1.0f, -1.0f);
        TearDown();
        SetUp();
    }
}

} // namespace
