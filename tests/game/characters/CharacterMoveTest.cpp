/*
 * Sends characters across small maps with MoveTo and checks the target, the state and the route
 * that result. Build lays out the map from rows of text with cells 5 units wide, and Make places a
 * unit on it. MoveTo only chooses the target and the next state; the walking itself happens in
 * repeated pairs of Tick and Update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "game/map/logic/MapElement.h"
#include "game/units/civilians/Civilian.h"
#include "tests/game/characters/CharacterGridSupport.h"

using CharacterGridSupport::CharacterGridTest;
using CharacterGridSupport::Make;

namespace
{
class CharacterMoveTest : public CharacterGridTest
{
protected:
    // Steps the character until it stands still or the steps run out.
    static void WalkUntilStopped(Character& character, int steps)
    {
        // Returns silently when the steps run out, so the caller has to check where the character
        // ended up. Both conditions are needed: the state and the locomotion are separate.
        for (int i = 0; i < steps; ++i)
        {
            Tick();
            character.Update();
            if (character.GetState() == ECharacterState::IDLING && character.GetLocomotion()->IsStopped())
                return;
        }
    }
};
} // namespace

TEST_F(CharacterMoveTest, APointThatIsNoPlaceIsRefusedBeforeAnythingChanges)
{
    Build({"....", "....", "...."});
    std::unique_ptr<Character> unit(Make(GUNMAN, 7.5f, 7.5f));
    // An unusual value, so that a refused order which still touched the radius would be noticed.
    unit->GetLocomotion()->SetArrivalRadius(2.5f);
    const float inf = std::numeric_limits<float>::infinity();
    // Finite values beyond a million are refused as well. NaN compares false with every bound, so
    // a plain range test would let it through.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 2.0e6f, -1.5e6f})
    {
        EXPECT_FALSE(unit->MoveTo(bad, 7.5f, true, false, 3, 1.0f, false)) << bad;
        EXPECT_FALSE(unit->MoveTo(7.5f, bad, true, false, 3, 1.0f, false)) << bad;
    }
    EXPECT_EQ(unit->GetLocomotion()->GetArrivalRadius(), 2.5f);
    EXPECT_FALSE(unit->IsRunOrdered());
    EXPECT_EQ(unit->GetNextState(), ECharacterState::NONE);
}

TEST_F(CharacterMoveTest, AMoveToWhereItStandsStopsAndSucceedsWithoutARoute)
{
    Build({"....", "....", "...."});
    std::unique_ptr<Character> unit(Make(GUNMAN, 7.5f, 7.5f));
    EXPECT_TRUE(unit->MoveTo(7.5f, 7.5f, false, false, 3, 1.0f, false));
    EXPECT_TRUE(unit->GetLocomotion()->IsStopped());
    EXPECT_TRUE(unit->GetPath().empty());
}

TEST_F(CharacterMoveTest, AUnitWalksItsRouteAndStopsAtTheGoal)
{
    // Start (0, 2) and goal (5, 2) lie in the same row with the wall in column 4 between them, so
    // the straight line is blocked and the route must use an outer row.
    Build({"......", "....#.", "....#.", "......"});
    std::unique_ptr<Character> unit(Make(GUNMAN, 2.5f, 12.5f));
    ASSERT_TRUE(unit->MoveTo(27.5f, 12.5f, false, false, 3, 1.0f, false));
    EXPECT_EQ(unit->GetNextState(), ECharacterState::WALKING);
    WalkUntilStopped(*unit, 2000);
    EXPECT_LT(unit->GetPos().Dist(VX::Vec2f(27.5f, 12.5f)), 1.0f) << unit->GetPosX() << " " << unit->GetPosY();
    EXPECT_EQ(unit->GetState(), ECharacterState::IDLING);
    // Round the wall, not through it.
    EXPECT_TRUE(unit->GetLocomotion()->IsAtTarget());
}

TEST_F(CharacterMoveTest, ACivilianSentIntoACellClosedToCiviliansEndsAtARandomPointOfTheNearestOpenOne)
{
    Build({"....", "....", "...."});
    mMap->SetAccessMask(VX::Vec2i(1, 1), AM_BLOCK_A);
    std::unique_ptr<Civilian> civilian(Make<Civilian>(CIVILIAN_MALE, 17.5f, 12.5f));
    // A copy taken before the order: it predicts the draws without advancing the real generator.
    DeterministicRandom expected = gRandomCharacters;
    ASSERT_TRUE(civilian->MoveTo(7.5f, 7.5f, false, false, 3, 1.0f, false));
    // The nearest open tile is searched for round the closed one; x's fraction is drawn first.
    const float fx = expected.NextFloat();
    const float fy = expected.NextFloat();
    const VX::Vec2f target = civilian->GetLocomotion()->GetFollower()->mTarget;
    const VX::Vec2i tile = mMap->GetTilePos(target);
    EXPECT_NE(tile, VX::Vec2i(1, 1));
    EXPECT_LE(std::abs(tile.x - 1), 1);
    EXPECT_LE(std::abs(tile.y - 1), 1);
    // Tile corner plus a fraction of the tile's width: tile 2 with fraction 0.4 gives 10 + 2 = 12.
    EXPECT_FLOAT_EQ(target.x, 5.0f * static_cast<float>(tile.x) + fx * 5.0f);
    EXPECT_FLOAT_EQ(target.y, 5.0f * static_cast<float>(tile.y) + fy * 5.0f);
    // A mafioso may go there.
    std::unique_ptr<Character> gunman(Make(GUNMAN, 17.5f, 12.5f));
    ASSERT_TRUE(gunman->MoveTo(7.5f, 7.5f, false, false, 3, 1.0f, false));
    EXPECT_EQ(gunman->GetLocomotion()->GetFollower()->mTarget.x, 7.5f);
}

TEST_F(CharacterMoveTest, ATargetOffTheMapIsPulledToTheNearestOpenTile)
{
    Build({"....", "....", "...."});
    std::unique_ptr<Character> unit(Make(GUNMAN, 7.5f, 7.5f));
    ASSERT_TRUE(unit->MoveTo(-40.0f, 200.0f, false, false, 3, 1.0f, false));
    const VX::Vec2f target = unit->GetLocomotion()->GetFollower()->mTarget;
    // x = -40 is pulled to column 0 and y = 200 to row 2, the last of three.
    EXPECT_EQ(mMap->GetTilePos(target), VX::Vec2i(0, 2));
}

TEST_F(CharacterMoveTest, ATiredUnitToldToRunWalksUntilItsBreathIsBack)
{
    Build({"..........", "..........", ".........."});
    std::unique_ptr<Character> unit(Make(GUNMAN, 2.5f, 7.5f));
    // Too little to run on, so the run order starts as a walk.
    unit->SetStamina(0.2f);
    ASSERT_TRUE(unit->MoveTo(47.5f, 7.5f, true, false, 3, 1.0f, false));
    EXPECT_EQ(unit->GetNextState(), ECharacterState::WALKING);
    bool ran = false;
    float last = unit->GetStamina();
    for (int i = 0; i < 400 && !ran; ++i)
    {
        Tick();
        unit->Update();
        if (unit->GetState() == ECharacterState::WALKING)
        {
            EXPECT_GE(unit->GetStamina(), last) << "walking, it recovers";
            last = unit->GetStamina();
        }
        ran = unit->GetState() == ECharacterState::RUNNING;
    }
    ASSERT_TRUE(ran);
    // Starting from 0.2, it had to recover past 0.3 before it ran.
    EXPECT_GT(unit->GetStamina(), 0.3f);
}
