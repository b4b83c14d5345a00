/*
 * Covers carrying bodies, deploying and raging, each as an ability attached to an armed unit of
 * family 0. Most orders go through the unit's DispatchCommand, as in play; where the ability's own
 * answer matters, HandleCommand is called on it directly. Longer actions are stepped until a
 * condition holds or a step limit runs out, while single transitions are forced by setting a state
 * or damage and calling Update once.
 */
#include <gtest/gtest.h>

#include "game/characters/abilities/BodyCarrier.h"
#include "game/characters/abilities/Deployer.h"
#include "game/characters/abilities/Rager.h"
#include "game/sim/Command.h"
#include "game/sim/GameTime.h"
#include "tests/game/characters/abilities/AbilityGridSupport.h"

using UnitGridSupport::Order;

namespace
{
class CarrierDeployerRagerTest : public AbilityGridSupport::AbilityGridTest
{
protected:
    // Builds the ability for the unit and returns the same pointer that was attached, typed, so
    // that a test can query it directly.
    template <typename T> T* Attach(Character* unit)
    {
        T* function = new T(unit);
        unit->AttachFunction(function);
        return function;
    }
    Soldier* Body(float x, float y)
    {
        Soldier* body = Armed(x, y, 1);
        // Damage equal to the maximum leaves no hit points, which is what makes the unit a body
        // that can be fetched.
        body->SetDamage(body->GetMaxHitPoints());
        return body;
    }
};
} // namespace

TEST_F(CarrierDeployerRagerTest, AnAttachedAbilityStartsWithoutBodyDeploymentOrRage)
{
    Soldier* unit = Armed(2.5f, 2.5f, 0);
    const BodyCarrier* carrier = Attach<BodyCarrier>(unit);
    const Rager* rager = Attach<Rager>(unit);
    EXPECT_EQ(carrier->GetBodyID(), -1);
    EXPECT_EQ(carrier->GetCarriedBodyID(), -1);
    EXPECT_FALSE(rager->IsRaging());
    // -100000 marks a unit that isn't raging; the value returns when a rage ends.
    EXPECT_EQ(rager->GetRageStartTime(), -100000);
    EXPECT_FALSE(unit->IsDeployed());
}

// A second body ordered while one is carried is fetched, and the first is put
// down where the carrier stands, next to the second.
TEST_F(CarrierDeployerRagerTest, ASecondBodyIsFetchedAndTheFirstPutDownNextToIt)
{
    Soldier* unit = Armed(2.5f, 12.5f, 0);
    BodyCarrier* carrier = Attach<BodyCarrier>(unit);
    Soldier* first = Body(12.5f, 12.5f);
    Soldier* second = Body(30.0f, 12.5f);
    int cursor = -1;
    EXPECT_TRUE(carrier->QueryCharacterCommand(first, 1201, &cursor));
    EXPECT_EQ(cursor, 12);
    EXPECT_FALSE(carrier->QueryCharacterCommand(unit, 1201, &cursor)) << "a living unit is no body";
    Command drop = Order({1202, 0});
    // The order may be taken by something else in the unit, so a true result alone is accepted;
    // the check fails only if the carrier also holds a body.
    EXPECT_FALSE(unit->DispatchCommand(drop) && carrier->GetCarriedBodyID() >= 0) << "nothing to drop";

    Command fetch = Order({1201, 1, first->GetID()});
    ASSERT_TRUE(unit->DispatchCommand(fetch));
    ASSERT_TRUE(StepUntil([&] { return carrier->GetCarriedBodyID() == first->GetID(); }, 300));
    EXPECT_TRUE(unit->HasSack());
    EXPECT_EQ(unit->GetStatus(), BodyCarrier::kStatusCarrying);
    // The body stays a character in the table while carried and is merely parked at x = -10.
    EXPECT_FLOAT_EQ(first->GetPosX(), -10.0f) << "off the map while carried";

    Command next = Order({1201, 1, second->GetID()});
    ASSERT_TRUE(unit->DispatchCommand(next));
    // The carrier still holds the first body on the way; the id changes only once the second is
    // picked up, and that exchange puts the first one down.
    ASSERT_TRUE(StepUntil([&] { return carrier->GetCarriedBodyID() == second->GetID(); }, 300));
    EXPECT_LE(first->GetPos().Dist(VX::Vec2f(30.0f, 12.5f)), 1.0f) << "put down next to the second";
    // The time of death is moved to the moment of putting down, so time spent being carried
    // doesn't shorten how long the body lies.
    EXPECT_EQ(first->GetDeathTime(), gGameTime.GetTime()) << "it lies its full time from there";
}

TEST_F(CarrierDeployerRagerTest, ACarrierThatStartsAnythingButWalkingDropsTheBody)
{
    Soldier* unit = Armed(2.5f, 12.5f, 0);
    BodyCarrier* carrier = Attach<BodyCarrier>(unit);
    Soldier* body = Body(3.0f, 12.5f);
    Command fetch = Order({1201, 0, body->GetID()});
    ASSERT_TRUE(unit->DispatchCommand(fetch));
    ASSERT_TRUE(StepUntil([&] { return carrier->GetCarriedBodyID() == body->GetID(); }, 50));
    Tick(5);
    // The state changes on the unit without the ability being told; the carrier notices in its own
    // Update and drops the body there.
    ASSERT_TRUE(unit->SetState(ECharacterState::RELOADING));
    carrier->Update();
    EXPECT_EQ(carrier->GetCarriedBodyID(), -1);
    EXPECT_FALSE(unit->HasSack());
    EXPECT_FLOAT_EQ(body->GetPosX(), unit->GetPosX());
    EXPECT_EQ(unit->GetStatus(), Character::kStatusIdling);
    Command drop = Order({1202, 0});
    // With nothing carried any more the ability refuses the order to drop.
    EXPECT_FALSE(carrier->HandleCommand(drop));
}

TEST_F(CarrierDeployerRagerTest, DeployingSitsTheUnitDownForTwoSecondsAndSwallowsItsOrders)
{
    Soldier* unit = Armed(2.5f, 12.5f, 0);
    Attach<Deployer>(unit);
    Command stand = Order({25, 0});
    EXPECT_TRUE(unit->DispatchCommand(stand));
    EXPECT_NE(unit->GetNextState(), ECharacterState::SITTING_DOWN) << "standing up undeployed only cancels";
    EXPECT_NE(unit->GetStatus(), Deployer::kStatusDeployed);

    Command toggle = Order({1501, 0});
    ASSERT_TRUE(unit->DispatchCommand(toggle));
    EXPECT_EQ(unit->GetNextState(), ECharacterState::SITTING_DOWN);
    EXPECT_EQ(unit->GetStatus(), Deployer::kStatusDeployed);
    // Catches the start of the sitting state once, the first time the predicate sees it. The wait
    // counts from there and not from the order, which only sets the next state.
    int sat = -1;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (sat < 0 && unit->GetState() == ECharacterState::SITTING_DOWN)
                sat = unit->GetStateStartTime();
            return unit->IsDeployed();
        },
        100));
    // Strictly more than the change time, but by one step at most. If sitting starts on a step, 31
    // x 64 = 1984 ms is too early and 32 x 64 = 2048 ms is the first time past two seconds.
    EXPECT_GT(gGameTime.GetTime() - sat, Deployer::kChangeTime);
    EXPECT_LE(gGameTime.GetTime() - sat, Deployer::kChangeTime + CharacterGridSupport::kStepLength);

    const VX::Vec2f at = unit->GetPos();
    Command move = Order({0, 0});
    move.mPayload.WriteFloat(40.0f);
    move.mPayload.WriteFloat(12.5f);
    // Writing moved the position to the end, and the handler has to read the order from its start.
    move.mPayload.SetReadPos(0);
    EXPECT_TRUE(unit->DispatchCommand(move)) << "swallowed";
    // The condition is never met, so this simply runs ten steps, time enough for a move to show if
    // the order had been obeyed.
    StepUntil([] { return false; }, 10);
    EXPECT_FLOAT_EQ(unit->GetPosX(), at.x) << "a deployed unit stays where it is";

    Command crouch = Order({24, 0});
    EXPECT_TRUE(unit->DispatchCommand(crouch));
    EXPECT_EQ(unit->GetNextState(), ECharacterState::SITTING_DOWN) << "sits down again";
    EXPECT_TRUE(unit->IsDeployed());

    StepUntil([] { return false; }, 5);
    // The same opcode as for deploying: on a deployed unit it starts standing up instead.
    Command up = Order({1501, 0});
    ASSERT_TRUE(unit->DispatchCommand(up));
    EXPECT_EQ(unit->GetNextState(), ECharacterState::STANDING_UP);
    ASSERT_TRUE(StepUntil([&] { return !unit->IsDeployed(); }, 100));
}

TEST_F(CarrierDeployerRagerTest, RageDoublesTheShotsCostsAHitPointEveryFifthStepAndEndsAtTenLeft)
{
    Soldier* unit = Armed(2.5f, 12.5f, 0);
    Rager* rager = Attach<Rager>(unit);
    Command rage = Order({16, 0});
    ASSERT_TRUE(rager->HandleCommand(rage));
    EXPECT_TRUE(rager->IsRaging());
    EXPECT_EQ(rager->GetRageStartTime(), gGameTime.GetTime());
    EXPECT_FLOAT_EQ(unit->GetAmmoModifier(), 2.0f);

    std::vector<int> costly;
    for (int i = 0; i < 12; ++i)
    {
        // Time advances before each Update because the step number decides whether the rage costs
        // a hit point.
        Tick();
        const int before = unit->GetDamage();
        rager->Update();
        if (unit->GetDamage() == before + 1)
            costly.push_back(gGameTime.GetStep());
    }
    ASSERT_FALSE(costly.empty());
    // The rhythm is the step number minus the rage's start time, modulo 5. Twelve steps in a row
    // contain at least two multiples of 5 wherever they begin, hence the minimum of two below.
    for (int step : costly)
        EXPECT_EQ((step - rager->GetRageStartTime()) % 5, 0) << step;
    EXPECT_GE(costly.size(), 2u);

    // Leaves 11 hit points, one above the limit; the second value leaves 10, where the rage has to
    // end by itself.
    unit->SetDamage(unit->GetMaxHitPoints() - 11);
    Tick();
    rager->Update();
    EXPECT_TRUE(rager->IsRaging()) << "11 left";
    unit->SetDamage(unit->GetMaxHitPoints() - 10);
    Tick();
    rager->Update();
    EXPECT_FALSE(rager->IsRaging()) << "10 left";
    EXPECT_EQ(rager->GetRageStartTime(), -100000);
    EXPECT_FLOAT_EQ(unit->GetAmmoModifier(), 1.0f);

    // Calming down by order leaves the order to the next reader.
    Command again = Order({16, 0});
    // The first order starts a rage and is consumed. The second ends it but reports false, so that
    // the same opcode can still serve another handler.
    ASSERT_TRUE(rager->HandleCommand(again));
    Command calm = Order({16, 0});
    EXPECT_FALSE(rager->HandleCommand(calm));
    EXPECT_FALSE(rager->IsRaging());
    EXPECT_EQ(calm.mPayload.ReadInt(), 16) << "rewound";
}
