/*
 * Puts units on small maps drawn as text and runs their steering one step at a time: a test builds
 * a map, makes a unit, gives its follower a way-point, then alternates Tick with Steer, and
 * AdvanceWaypoint where needed, and looks at where the unit stands. Cells are 5 units wide, so
 * cell (2, 1) covers x from 10 to 15 and y from 5 to 10, and a wall in row 3 begins at y = 15.
 * Game time, path grid, selection and world are global, so what a test hangs into the map or the
 * globals it takes out before the objects die.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/characters/CharacterVisual.h"
#include "game/characters/PathFollower.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/Vehicle.h"
#include "game/objects/DrivableVehicle.h"
#include "tests/game/characters/CharacterGridSupport.h"

using CharacterGridSupport::CharacterGridTest;
using CharacterGridSupport::Make;

namespace
{
class PathFollowerTest : public CharacterGridTest
{
protected:
    // Walking from where it stands towards the point, already facing it.
    void StartWalking(Character& character, const VX::Vec2f& waypoint)
    {
        // The follower's fields are written directly instead of planning a route, so the unit
        // heads for exactly the point given. Facing it from the start keeps turning, which slows a
        // unit, out of the measurements.
        ASSERT_TRUE(character.SetState(ECharacterState::WALKING));
        PathFollower* follower = character.GetLocomotion()->GetFollower();
        follower->mIsMoving = true;
        follower->mWaypoint = waypoint;
        follower->mArrivalRadius = 0.1f;
        const VX::Vec2f d(waypoint.x - character.GetPosX(), waypoint.y - character.GetPosY());
        character.FaceTowards(d.x, d.y, false);
    }
};

// A closed business door.
class ClosedShop : public Business
{
public:
    // The building type and business type do not matter to these tests; only the door does, and
    // mClosed lets a test open and shut it between cases.
    explicit ClosedShop(Building* building) : Business(building, static_cast<EBusinessType>(0)) {}
    bool IsDoorClosed() const override { return mClosed; }
    bool mClosed = true;
};
} // namespace

TEST_F(PathFollowerTest, TurnsAtTheRateTheDifferenceAllowsAndSlowsWhileTurning)
{
    struct Case
    {
        float from;
        float to;
        int dt;
        float angle;       // after the turn
        float speedFactor;
        float rate;        // the drawn turn per ms
        const char* what;
    };
    const double pi = 3.141592653589793;
    // The turn per ms is the difference, cut to 0.4 pi, times 0.009: 0.5 gives 0.0045, and 64 ms
    // of it 0.288. The speed factor is 1 - difference x 0.38197, never below 0, and takes the
    // difference before the cut: for pi that is 1 - 1.2, so 0, where the cut value would have left
    // 0.52.
    const Case cases[] = {
        // d = -pi: the difference counts as 0.4 pi, the unit stands while turning.
        {0.0f, 3.14159265f, 64, static_cast<float>(-1.2566371 * 0.009 * 64), 0.0f,
         static_cast<float>(-1.2566371 * 0.009), "a turn of pi"},
        {0.0f, 0.5f, 64, 0.288f, static_cast<float>(1.0 - 0.5 * 0.381971878598747), 0.0045f, "a small turn"},
        // 2000 ms count as 1000: the turn ends, at half the rate 2000 ms would give.
        {0.0f, 1.0f, 2000, 1.0f, static_cast<float>(1.0 - 0.381971878598747), 0.001f, "a step of 2000 ms"},
        {0.1f, 6.2f, 64, static_cast<float>(0.1 - (2 * pi - 6.1) * 0.009 * 64),
         static_cast<float>(1.0 - (2 * pi - 6.1) * 0.381971878598747), static_cast<float>(-(2 * pi - 6.1) * 0.009),
         "across 0"},
        {1.0f, 1.0f, 0, 1.0f, 1.0f, 0.0f, "no time"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Character> unit(Make(GUNMAN, 10.0f, 10.0f));
        PathFollower* follower = unit->GetLocomotion()->GetFollower();
        // The first call sets the starting angle at once. Moving the time of the last turn back
        // then makes the second call see c.dt ms as passed, without running the game clock.
        follower->TurnTo(c.from, false);
        follower->mLastTurnTime = gGameTime.GetTime() - c.dt;
        follower->TurnTo(c.to, true);
        EXPECT_NEAR(unit->GetAngle(), c.angle, 1e-5f);
        EXPECT_NEAR(follower->mSpeedFactor, c.speedFactor, 1e-5f);
        if (c.rate != 0.0f)
        {
            EXPECT_NEAR(unit->GetDrawnTurnRate(), c.rate, 1e-6f);
        }
    }
}

TEST_F(PathFollowerTest, AWaypointCloserThanTwoTenthsGivesWayToTheNextInTheSameStep)
{
    Build({"....", "....", "....", "...."});
    std::unique_ptr<Character> unit(Make(GUNMAN, 10.0f, 10.0f));
    StartWalking(*unit, VX::Vec2f(10.19f, 10.0f));
    PathFollower* follower = unit->GetLocomotion()->GetFollower();
    // GetPath gives a const reference to the unit's own list, so the cast is what lets the test
    // append a way-point to it.
    const_cast<std::vector<VX::Vec2f>&>(unit->GetPath()).push_back(VX::Vec2f(15.0f, 10.0f));
    unit->GetLocomotion()->AdvanceWaypoint();
    // The unit is 0.19 away, outside the arrival radius of 0.1 that StartWalking set, so it is the
    // limit of 0.2 that passes it on. The next way-point is taken out of the path, which leaves it
    // empty.
    EXPECT_EQ(follower->mWaypoint.x, 15.0f);
    EXPECT_TRUE(unit->GetPath().empty());
    // A little more than 0.2 away is not reached yet.
    follower->mWaypoint = VX::Vec2f(10.21f, 10.0f);
    unit->GetLocomotion()->AdvanceWaypoint();
    EXPECT_EQ(follower->mWaypoint.x, 10.21f);
}

TEST_F(PathFollowerTest, AUnitWalkingIntoAWallSlidesAlongItWestAsWellAsEast)
{
    // Row 3 is a wall; the unit walks just above it, diagonally into it.
    Build({"........", "........", "........", "########", "........"});
    // The value is a sign, -1 for west and 1 for east. It places the way-point 10 units to that
    // side, and multiplying the distance covered by it makes progress positive both ways.
    for (float west : {-1.0f, 1.0f})
    {
        SCOPED_TRACE(west < 0.0f ? "west" : "east");
        std::unique_ptr<Character> unit(Make(GUNMAN, 20.0f, 14.9f));
        StartWalking(*unit, VX::Vec2f(20.0f + 10.0f * west, 24.9f));
        for (int i = 0; i < 5; ++i)
        {
            Tick();
            unit->GetLocomotion()->Steer();
        }
        EXPECT_LT(unit->GetPosY(), 15.0f) << "never into the wall";
        EXPECT_GT((unit->GetPosX() - 20.0f) * west, 0.2f) << "slid along it";
        EXPECT_TRUE(unit->GetLocomotion()->GetFollower()->mIsMoving);
    }
}

TEST_F(PathFollowerTest, AClosedDoorRefusesTheStepAcrossItsLine)
{
    Build({"....", "....", "....", "...."});
    Building* shop = new Building(static_cast<EBuildingType>(0), VX::Vec2i(2, 1));
    ClosedShop* business = new ClosedShop(shop);
    shop->SetBusiness(business);
    // The door check finds the shop through the tile, so the building has to hang on the cell the
    // unit is about to enter. The unit starts at 9.9, just short of the cell's edge at x = 10.
    mMap->GetElementTilePos(VX::Vec2i(2, 1))->mBuilding = shop;
    for (bool closed : {true, false})
    {
        SCOPED_TRACE(closed ? "closed" : "open");
        business->mClosed = closed;
        std::unique_ptr<Character> unit(Make(GUNMAN, 9.9f, 7.5f));
        StartWalking(*unit, VX::Vec2f(12.5f, 7.5f));
        // A further way-point, so that the empty path below shows that the refusal drops the whole
        // route and not just the current point.
        const_cast<std::vector<VX::Vec2f>&>(unit->GetPath()).push_back(VX::Vec2f(14.0f, 7.5f));
        for (int i = 0; i < 3; ++i)
        {
            Tick();
            unit->GetLocomotion()->Steer();
        }
        if (closed)
        {
            EXPECT_LT(unit->GetPosX(), 10.0f) << "it stays outside";
            EXPECT_TRUE(unit->GetLocomotion()->IsStopped());
            EXPECT_TRUE(unit->GetPath().empty());
            EXPECT_EQ(unit->GetNextState(), ECharacterState::IDLING);
        }
        else
        {
            EXPECT_GT(unit->GetPosX(), 10.0f);
            EXPECT_FALSE(unit->GetLocomotion()->IsStopped());
        }
    }
    // Taken off the tile before the buildings are deleted, or the map would keep a pointer to a
    // freed one.
    mMap->GetElementTilePos(VX::Vec2i(2, 1))->mBuilding = nullptr;
    Building::DeleteAll();
}

TEST_F(PathFollowerTest, AnUnseenUnitWalksThroughAParkedCarAfterTheFirstBlockedStep)
{
    Build({"......", "......", "......"});
    DrivableVehicle car(TOWNCAR, 0);
    // A saloon's body, 4.4 by 1.8.
    const float body[4] = {-2.2f, 2.2f, -0.9f, 0.9f};
    std::copy(body, body + 4, car.GetPhysics().mBody);
    car.SetPosition(VX::Vec2f(13.0f, 7.5f));
    MapElement* element = mMap->GetElementTilePos(VX::Vec2i(2, 1));
    element->AddVehicle(&car);
    std::unique_ptr<Character> unit(Make(GUNMAN, 10.25f, 7.5f));
    StartWalking(*unit, VX::Vec2f(20.0f, 7.5f));
    Tick();
    unit->GetLocomotion()->Steer();
    // Compared exactly: a blocked step is not shortened, it does not happen at all.
    EXPECT_EQ(unit->GetPosX(), 10.25f) << "the car's box stops the first step";
    // The count of 200 only ends the loop for a unit that stays stuck; the check after it then
    // fails.
    for (int i = 0; i < 200 && unit->GetPosX() < 17.0f; ++i)
    {
        Tick();
        unit->GetLocomotion()->AdvanceWaypoint();
        unit->GetLocomotion()->Steer();
    }
    EXPECT_GE(unit->GetPosX(), 17.0f) << "past the car";
    // The car lives on the stack and the tile holds its address, so it is taken off before the
    // test returns.
    element->RemoveVehicle(&car);
}

TEST_F(PathFollowerTest, AReplanAtTheMapsCornerFindsItsWayInsideTheGrid)
{
    Build({"....", "....", "...."});
    // Only 0.2 from two edges of the map, so whatever the replan looks at round the unit reaches
    // past the low end of the grid both ways.
    std::unique_ptr<Character> unit(Make(GUNMAN, 0.2f, 0.2f));
    StartWalking(*unit, VX::Vec2f(3.0f, 0.3f));
    PathFollower* follower = unit->GetLocomotion()->GetFollower();
    ASSERT_TRUE(follower->Repath());
    EXPECT_FALSE(gPathGrid.IsOverlayActive()) << "the patches are removed again";
    // The new way-point lies within 1 unit of the unit in x, so it is no longer the old one at x =
    // 3.
    EXPECT_NEAR(follower->mWaypoint.x, 0.2f, 1.0f);
}

// The grid is built with its first debug bit set; only route debugging, the
// bit of value 2, may hold the world when the selected unit plans a route.
TEST_F(PathFollowerTest, OnlyRouteDebuggingHoldsTheWorldWhenTheSelectedUnitPlansARoute)
{
    Build({"....", "....", "...."});
    World world;
    g_pWorld = &world;
    const struct
    {
        int toggle;
        // Toggling 0 changes no flag and is the control case; toggling 2 switches route debugging
        // on, and the same call at the end of the case switches it off again.
        bool paused;
    } cases[] = {{0, false}, {2, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.toggle);
        std::unique_ptr<Character> unit(Make(GUNMAN, 0.2f, 0.2f));
        gSelectedCharacters.assign(1, unit.get());
        // The case before may have left the world paused, so each one starts from a running world.
        world.SetPaused(false);
        gPathGrid.ToggleDebugFlags(c.toggle);
        EXPECT_EQ(1, gPathGrid.GetDebugFlags() & 1) << "as the grid was built";
        StartWalking(*unit, VX::Vec2f(3.0f, 0.3f));
        EXPECT_TRUE(unit->GetLocomotion()->GetFollower()->Repath());
        EXPECT_EQ(c.paused, world.IsPaused());
        gPathGrid.ToggleDebugFlags(c.toggle);
        // The selection holds a plain pointer to the unit, which is deleted when this pass of the
        // loop ends.
        gSelectedCharacters.clear();
    }
    g_pWorld = nullptr;
}

TEST_F(PathFollowerTest, AFreePointIsTheUnitsOwnWhereItCanStand)
{
    Build({"...", "...", "..."});
    std::unique_ptr<Character> unit(Make(GUNMAN, 7.5f, 7.5f));
    // A copy of the generator from before the call. Drawing a number for a unit that can stay
    // where it is would shift the later draws of the characters, so its state must be the same
    // afterwards.
    const DeterministicRandom before = gRandomCharacters;
    const VX::Vec2f free = unit->GetLocomotion()->GetFollower()->FindFreePointNear(VX::Vec2f(7.5f, 7.5f));
    EXPECT_EQ(free.x, 7.5f);
    EXPECT_EQ(gRandomCharacters.mWord0, before.mWord0) << "nothing drawn";
    // False because the unit already stands on a free point and has nowhere to go.
    EXPECT_FALSE(unit->GetLocomotion()->MoveToFreePoint());
}

TEST_F(PathFollowerTest, ABlastsPushCarriesAUnitBackSlowingToAStopButNotThroughWallsOrClosedDoors)
{
    // Row 3 is a wall; the shop at cell (2, 1) has a door that may be closed.
    Build({"........", "........", "........", "########", "........"});
    Building* shop = new Building(static_cast<EBuildingType>(0), VX::Vec2i(2, 1));
    ClosedShop* business = new ClosedShop(shop);
    shop->SetBusiness(business);
    struct Case
    {
        const char* what;
        VX::Vec2f at;
        VX::Vec2f blast;
        bool walking; // towards (at.x, at.y - 4)
        bool doorClosed;
        VX::Vec2f moved; // after ten steps, against one not pushed; NaN: not checked
        VX::Vec2f limit; // a line it comes up to but never crosses; NaN: none
    };
    // 3 units a second falling evenly to 0 over half a second: 0.75 in all.
    const float all = 0.75f;
    const float diagonal = all / std::sqrt(2.0f);
    const float nan = std::nanf("");
    const VX::Vec2f none(nan, nan);
    // The throw points from the blast through the unit, so a blast at larger x and y sends it to
    // smaller ones. How far away the blast was makes no difference: 2 units off in the street and
    // 1 unit off at the open door both give 0.75.
    const Case cases[] = {
        {"standing in the street", VX::Vec2f(32.5f, 7.5f), VX::Vec2f(30.5f, 7.5f), false, false, VX::Vec2f(all, 0.0f),
         none},
        {"thrown up and to the left", VX::Vec2f(32.5f, 7.5f), VX::Vec2f(34.5f, 9.5f), false, false,
         VX::Vec2f(-diagonal, -diagonal), none},
        {"thrown at the wall", VX::Vec2f(20.0f, 14.9f), VX::Vec2f(20.0f, 10.0f), false, false, VX::Vec2f(0.0f, nan),
         VX::Vec2f(nan, 15.0f)},
        {"thrown along the wall", VX::Vec2f(20.0f, 14.9f), VX::Vec2f(18.0f, 12.9f), false, false,
         VX::Vec2f(diagonal, nan), VX::Vec2f(nan, 15.0f)},
        {"at a closed door", VX::Vec2f(9.9f, 7.5f), VX::Vec2f(8.9f, 7.5f), false, true, VX::Vec2f(nan, 0.0f),
         VX::Vec2f(10.0f, nan)},
        {"at an open door", VX::Vec2f(9.9f, 7.5f), VX::Vec2f(8.9f, 7.5f), false, false, VX::Vec2f(all, 0.0f), none},
        {"walking away up the street", VX::Vec2f(32.5f, 12.0f), VX::Vec2f(30.5f, 12.0f), true, false, none, none},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        business->mClosed = c.doorClosed;
        mMap->GetElementTilePos(VX::Vec2i(2, 1))->mBuilding = shop;
        std::unique_ptr<Character> unit(Make(GUNMAN, c.at.x, c.at.y));
        // A twin in the same place that is not pushed. Taking its position away from the unit's
        // leaves the push alone, also in the case where both are walking.
        std::unique_ptr<Character> still(Make(GUNMAN, c.at.x, c.at.y));
        if (c.walking)
        {
            StartWalking(*unit, VX::Vec2f(c.at.x, c.at.y - 4.0f));
            StartWalking(*still, VX::Vec2f(c.at.x, c.at.y - 4.0f));
        }
        unit->KnockBack(c.blast.x, c.blast.y);
        ASSERT_EQ(unit->mPushStartTime, gGameTime.GetTime());
        float firstStep = 0.0f;
        for (int i = 0; i < 10; ++i)
        {
            Tick();
            const VX::Vec2f before = unit->GetPos();
            for (Character* u : {unit.get(), still.get()})
            {
                u->GetLocomotion()->AdvanceWaypoint();
                u->GetLocomotion()->Steer();
            }
            if (i == 0)
                firstStep = unit->GetPos().Dist(before);
            // A tick is 64 ms, so eight of them make 512 ms; from i = 8 on the 500 ms of the push
            // have run out and the unit must stand exactly still.
            if (!c.walking && i >= 8)
            {
                EXPECT_EQ(unit->GetPos().x, before.x) << "the push is over after 500 ms";
                EXPECT_EQ(unit->GetPos().y, before.y);
            }
        }
        const VX::Vec2f moved(unit->GetPosX() - still->GetPosX(), unit->GetPosY() - still->GetPosY());
        if (!std::isnan(c.moved.x))
        {
            EXPECT_NEAR(moved.x, c.moved.x, 1e-4f);
        }
        if (!std::isnan(c.moved.y))
        {
            EXPECT_NEAR(moved.y, c.moved.y, 1e-4f);
        }
        // Up to the wall or the door line, slowing, and no further.
        if (!std::isnan(c.limit.x))
        {
            // Both sides are checked: the unit has to move towards the line, so a push dropped
            // altogether fails as well, and has to stop short of it.
            EXPECT_GT(unit->GetPosX(), c.at.x);
            EXPECT_LT(unit->GetPosX(), c.limit.x);
        }
        if (!std::isnan(c.limit.y))
        {
            EXPECT_GT(unit->GetPosY(), c.at.y);
            EXPECT_LT(unit->GetPosY(), c.limit.y);
        }
        // Picks the cases thrown straight to the right with nothing in the way; a NaN equals
        // nothing and so drops out. The speed after t ms is 3 x (1 - t / 500), which adds up to 3
        // x (t - t x t / 1000) / 1000 units, about 0.18 for the first tick.
        if (c.moved.x == all)
        {
            // The first 64 ms cover 3 x (64 - 64 x 64 / 1000) / 1000.
            EXPECT_NEAR(firstStep, 3.0f * (64.0f - 4.096f) * 0.001f, 1e-5f);
        }
        if (c.walking)
        {
            // Pushed aside while it walks on: the walk goes on, turning back
            // towards its way-point.
            EXPECT_GT(moved.x, 0.5f);
            // Of the 4 units to its way-point the unit has covered more than 0.5 in spite of the
            // push, so the push is added to the walk and does not replace it.
            EXPECT_LT(unit->GetPosY(), c.at.y - 0.5f);
            EXPECT_FALSE(unit->GetLocomotion()->IsStopped());
        }
        else
        {
            EXPECT_EQ(still->GetPos().x, c.at.x) << "nothing moves one not pushed";
        }
    }
    mMap->GetElementTilePos(VX::Vec2i(2, 1))->mBuilding = nullptr;
    Building::DeleteAll();
}

TEST_F(PathFollowerTest, APushIsDrawnAsAGlideAndLeavesTheDeadAndThoseRightAtTheBlastAlone)
{
    Build({"........", "........", "........"});
    std::unique_ptr<Character> unit(Make(GUNMAN, 20.0f, 7.5f));
    unit->KnockBack(19.0f, 7.5f);
    Tick();
    unit->GetLocomotion()->Steer();
    // The frames between the steps glide along the push instead of jumping.
    EXPECT_GT(unit->GetVisual().mStepVel.x, 0.0f);
    // The step's starting point stays where the unit stood before the push, and the velocity
    // carries the drawing on from there. If the start had moved along, the push would show as a
    // jump.
    EXPECT_EQ(unit->GetVisual().mStepPos.x, 20.0f);

    std::unique_ptr<Character> atBlast(Make(GUNMAN, 20.0f, 7.5f));
    // Blast and unit share one point, so there is no direction to throw in. The start time stays
    // at -1, which means no push, and the velocity at 0.
    atBlast->KnockBack(20.0f, 7.5f);
    EXPECT_EQ(atBlast->mPushStartTime, -1) << "no way to throw it";
    EXPECT_EQ(atBlast->mPushVelocity.x, 0.0f);
    std::unique_ptr<Character> dead(Make(GUNMAN, 20.0f, 7.5f));
    // Damage equal to the maximum leaves no hit points. The blast is to one side here, so a
    // direction exists and only being dead can hold the push back.
    dead->SetDamage(dead->GetMaxHitPoints());
    dead->KnockBack(19.0f, 7.5f);
    EXPECT_EQ(dead->mPushStartTime, -1);
}
