// The soldier classes at work in the sample city, in a world stepped through
// the lockstep's host packets: a bomber bombs a neutral shop, a thief empties
// a rival's safehouse, a businessman lifts a shop's takings and two gunmen
// guard the capo. Played twice in a row, the synchronisation values, the
// world digest, the families' money, stocks and pools and every business's
// revenue factor agree at every step. The bomber's and the thief's timings
// are checked in the same city.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/characters/CharacterFactory.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/UnshownMessages.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/TimeStepCommandSet.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/objects/TimeBomb.h"
#include "game/objects/TimeBombItem.h"
#include "game/objects/WeaponProperties.h"
#include "game/map/helpers/TilePickResult.h"
#include "game/players/ContextActionDecision.h"
#include "game/players/LocalPlayer.h"
#include "game/core/UnitNotices.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/soldiers/Bomber.h"
#include "game/units/soldiers/Businessman.h"
#include "game/units/soldiers/Gunman.h"
#include "game/units/soldiers/Thief.h"
#include "tests/game/core/OrderSupport.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/game/units/SampleCityUnitsSupport.h"
#include "tests/support/StepRecord.h"
#include "tests/support/TempFolder.h"

namespace
{
// PlayOnce breaks off early when a step fails, so a recorded count equal to this number is how the
// test knows that a play ran to its end.
const int kSteps = 900;

using OrderSupport::Order;

// Floats are compared by their bit pattern, so the smallest drift between two plays counts, and
// 0.0 and -0.0 count as different. The memcpy reads the bits without breaking the aliasing rules.
uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// One step of a play. The vectors compare by length as well as by value, so a business gained or
// lost in one play also shows as a difference.
struct StockStep : StepRecord
{
    // Family 0's block comes first, then family 1's. With two stocks and nine pools a block is 11
    // long, so family 1's money is at index 11.
    std::vector<int> stocks;     // money, liquor and the nine pools of families 0 and 1
    std::vector<uint32_t> boosts;  // every business's revenue factor
    bool operator==(const StockStep& o) const
    {
        return StepRecord::operator==(o) && stocks == o.stocks && boosts == o.boosts;
    }
};

class SoldierCityTest : public SampleCityUnits::CityUnitsTest
{
protected:
    SoldierCityTest() : CityUnitsTest("soldier_city", "soldiercity.ini") {}

    // Takes its sample from the global state as it stands after a step. The order of the pushes
    // must stay fixed, since two plays are compared index by index.
    StockStep Record() const
    {
        StockStep record;
        record.Fill(gGameTime.GetStep(), mWorld->GetDigest());
        for (int f = 0; f < 2; ++f)
        {
            record.stocks.push_back(gFamilies[f].GetMoney());
            record.stocks.push_back(gFamilies[f].GetResourceAmount(Thief::kLiquor));
            for (int pool = 0; pool < AmmoPools::kPoolCount; ++pool)
                record.stocks.push_back(gFamilies[f].mAmmoPools.Get(pool));
        }
        // Empty slots and buildings without a business add no entry, so an index in boosts is not
        // a building id; it only lines up between plays that walk the same gBuildings.
        for (Building* building : gBuildings)
            if (building != nullptr && building->GetBusiness() != nullptr)
                record.boosts.push_back(Bits(building->GetBusiness()->GetBoost()));
        return record;
    }
};

// What one play leaves behind for the test to judge. A play that fails in its setup returns with
// ready false and no steps, and bombPoolAfter stays -1 when no bomb was seen.
struct Play
{
    bool ready = false;
    std::vector<StockStep> steps;
    bool bombPlaced = false;
    int bombPoolAfter = -1;
    int liquorStolen = 0;
    int ammoStolen = 0;
    int ammoLeft = 0;
    std::vector<std::string> messages;
    float shopBoost = 0.0f;
    float guardsFarthest = 0.0f;
    int guarding = 0;
};
} // namespace

class SoldierCityPlay : public SoldierCityTest
{
protected:
    // Sets the scene, gives the orders, steps the world while sampling it, and reads the results
    // before the city is stopped. The early returns call Stop as well, so a failed setup does not
    // leave the city running into the next play.
    Play PlayOnce()
    {
        Play play;
        if (!Start())
        {
            Stop();
            return play;
        }
        // The theft figures rest on this rate: 25 percent of 200 liquor is 50, and 25 percent of
        // 30 is 7.5, which is cut to 7.
        gCharacterProperties[THIEF].mStealPercentage[0] = 25;
        Building* shop = NeutralShop();
        Building* boosted = NeutralShop(shop);
        // The families' own safehouses where the start gave them one.
        Building* ownHouse = gFamilies[0].GetSafehouse();
        Building* rivalHouse = gFamilies[1].GetSafehouse();
        if (ownHouse == nullptr)
            ownHouse = Safehouse(rivalHouse);
        if (rivalHouse == nullptr)
            rivalHouse = Safehouse(ownHouse);
        EXPECT_NE(shop, nullptr);
        EXPECT_NE(boosted, nullptr);
        EXPECT_NE(rivalHouse, nullptr);
        // The EXPECT checks above only report, and an ASSERT cannot be used in a function that
        // returns a value, so this is what keeps the null pointers from being used below.
        if (shop == nullptr || boosted == nullptr || ownHouse == nullptr || rivalHouse == nullptr)
        {
            Stop();
            return play;
        }
        // Ownership is kept on both sides, in the building and in the family's list, so both are
        // set together. A house the family already owns is skipped, which avoids adding it to the
        // list a second time.
        if (ownHouse->GetOwner() != &gFamilies[0])
        {
            ownHouse->SetOwner(&gFamilies[0]);
            gFamilies[0].AddBuilding(ownHouse);
        }
        if (rivalHouse->GetOwner() != &gFamilies[1])
        {
            rivalHouse->SetOwner(&gFamilies[1]);
            gFamilies[1].AddBuilding(rivalHouse);
        }
        // The rival gets what the thief is to take from. The bomber's family gets 25 so that 15
        // remain once the bomb has cost its 10.
        gFamilies[1].mResources.Add(Thief::kLiquor, 200);
        gFamilies[1].mAmmoPools.Add(4, 30);
        gFamilies[0].mAmmoPools.Add(Bomber::kBombPool, 25);

        Bomber* bomber = Place<Bomber>(BOMBER, 0, DoorOf(shop) + VX::Vec2f(4.0f, 0.0f));
        Thief* thief = Place<Thief>(THIEF, 0, DoorOf(rivalHouse) + VX::Vec2f(4.0f, 0.0f));
        Businessman* businessman = Place<Businessman>(BUSINESSMAN, 0, DoorOf(boosted) + VX::Vec2f(3.0f, 0.0f));
        Character* capo = gFamilies[0].GetCapo();
        // The guards and the stroll below both need a capo, so one is placed and made known to the
        // family if the start gave it none.
        if (capo == nullptr)
        {
            capo = Place<FamilySoldier>(PELNO, 0, DoorOf(ownHouse) + VX::Vec2f(6.0f, 0.0f));
            gFamilies[0].SetCapo(capo);
        }
        std::vector<Gunman*> guards;
        for (int i = 0; i < 2; ++i)
            guards.push_back(Place<Gunman>(GUNMAN, 0, capo->GetPos() + VX::Vec2f(5.0f, 2.0f * i)));

        Command bomb = Order({Bomber::ORDER_TIME_BOMB, 1, shop->GetId()});
        EXPECT_TRUE(bomber->DispatchCommand(bomb));
        Command rob = Order({Thief::ORDER_SAFE, 1, rivalHouse->GetId()});
        EXPECT_TRUE(thief->DispatchCommand(rob));
        VX::Vec2f inside;
        boosted->GetSpot(inside, true);
        // The target point is appended as two floats behind the integers that Order wrote. The
        // read position then goes back to 0 so that reading begins with the opcode.
        Command walk = Order({Character::ORDER_MOVE, 0});
        walk.mPayload.WriteFloat(inside.x);
        walk.mPayload.WriteFloat(inside.y);
        walk.mPayload.SetReadPos(0);
        EXPECT_TRUE(businessman->DispatchCommand(walk));
        for (Gunman* guard : guards)
        {
            // An attack order aimed at their own family's capo sets the gunmen guarding him; the
            // count of GetProtectedCharacter after the last step confirms it.
            Command order = Order({Soldier::ORDER_ATTACK_CHARACTER, 0, capo->GetID()});
            EXPECT_TRUE(guard->DispatchCommand(order));
        }
        // The capo strolls off; his guards keep up.
        const VX::Vec2f away = capo->GetPos() + VX::Vec2f(-12.0f, 0.0f);
        Command stroll = Order({Character::ORDER_MOVE, 0});
        stroll.mPayload.WriteFloat(away.x);
        stroll.mPayload.WriteFloat(away.y);
        stroll.mPayload.SetReadPos(0);
        capo->DispatchCommand(stroll);
        play.ready = true;

        // Baselines are taken after the stocks were handed out and before the first step, so the
        // later differences hold only what the play itself changed.
        const int liquor = gFamilies[0].GetResourceAmount(Thief::kLiquor);
        const int pool4 = gFamilies[0].mAmmoPools.Get(4);
        // The steps' console output is swallowed. Each capture must be ended before another can
        // begin, which is why a failed step leaves the loop with a break and not with a return.
        testing::internal::CaptureStdout();
        for (int i = 0; i < kSteps; ++i)
        {
            if (!StepWithHostPacket(*mWorld))
                break;
            play.steps.push_back(Record());
            // Only the first step that shows the bomb counts. The pool is read at once, giving 25
            // - 10 = 15, because the thief's 7 go into the same pool later and would blur the
            // figure.
            if (bomber->GetPlacedBomb() != nullptr && !play.bombPlaced)
            {
                play.bombPlaced = true;
                play.bombPoolAfter = gFamilies[0].mAmmoPools.Get(Bomber::kBombPool);
            }
            // The highest factor seen is kept, so the result does not depend on the value at the
            // last step.
            const float boost = boosted->GetBusiness()->GetBoost();
            if (boost > play.shopBoost)
                play.shopBoost = boost;
            // The first 301 steps are left out so that the guards can fall in with the walking
            // capo. In a full play the remaining 599 steps count, and the worst distance of either
            // guard is kept.
            if (i > 300)
                for (Gunman* guard : guards)
                {
                    const float d = guard->GetPos().Dist(capo->GetPos());
                    if (d > play.guardsFarthest)
                        play.guardsFarthest = d;
                }
        }
        testing::internal::GetCapturedStdout();
        for (Gunman* guard : guards)
            play.guarding += guard->GetProtectedCharacter() == capo ? 1 : 0;
        // Gains are measured against the baselines. For the ammunition the bomb's cost is added
        // back: the pool goes from 25 to 22, and 22 - 25 + 10 gives the 7 stolen.
        play.liquorStolen = gFamilies[0].GetResourceAmount(Thief::kLiquor) - liquor;
        // The bomb's ten came out of the same pool.
        play.ammoStolen = gFamilies[0].mAmmoPools.Get(4) - pool4 + (play.bombPlaced ? Bomber::kBombCost : 0);
        play.ammoLeft = gFamilies[1].mAmmoPools.Get(4);
        play.messages = UnitNotices::GetMessages();
        Stop();
        return play;
    }
};

// The first play is checked against fixed numbers, the second only against the first. That way a
// wrong outcome and an outcome that differs between plays fail at different places.
TEST_F(SoldierCityPlay, BombingRobbingBoostingAndGuardingPlayTheSameTwice)
{
    const Play first = PlayOnce();
    ASSERT_TRUE(first.ready);
    ASSERT_EQ(first.steps.size(), static_cast<size_t>(kSteps));
    EXPECT_TRUE(first.bombPlaced) << "the bomber bombed the shop";
    EXPECT_EQ(first.bombPoolAfter, 15) << "for 10 of pool 4";
    EXPECT_EQ(first.liquorStolen, 50) << "a quarter of 200";
    EXPECT_EQ(first.ammoStolen, 7) << "a quarter of 30, truncated";
    EXPECT_EQ(first.ammoLeft, 23);
    // The notice tells liquor in tens, so the 50 taken is reported as 5, while the 7 of ammunition
    // is reported as it is.
    EXPECT_NE(std::find(first.messages.begin(), first.messages.end(), "You stole 5 liquer"), first.messages.end());
    EXPECT_NE(std::find(first.messages.begin(), first.messages.end(), "and a total of 7 ammunition"),
              first.messages.end());
    EXPECT_NEAR(first.shopBoost, 1.5f, 1e-5f) << "the businessman lifted the shop";
    EXPECT_EQ(first.guarding, 2);
    EXPECT_LT(first.guardsFarthest, 6.0f) << "the guards kept up with the capo";

    const Play second = PlayOnce();
    // Equal lengths are required first, because the loop below indexes both plays with the same i.
    ASSERT_EQ(second.steps.size(), first.steps.size());
    // The comparison ends at the first step that differs. That step is the one to look into, since
    // later differences may only follow from it.
    for (size_t i = 0; i < first.steps.size(); ++i)
        ASSERT_TRUE(first.steps[i] == second.steps[i]) << "apart at step " << first.steps[i].step;
    EXPECT_EQ(second.liquorStolen, first.liquorStolen);
    EXPECT_EQ(second.messages, first.messages);
}

// The placing time by level: the key's one value for every level, else 5000,
// 3000 and 1000; a level above 2 takes the level-2 time. The bomb comes at
// the first step more than that time after the placing began.
TEST_F(SoldierCityTest, BombIsPlacedAfterTheTimeOfTheLevel)
{
    struct Case
    {
        const char* key;
        int level;
        int time;
    };
    for (const Case& c : {Case{"", 0, 5000}, Case{"", 2, 1000}, Case{"", 5, 1000}, Case{"PlaceBombTime=2000\n", 0, 2000},
                          Case{"PlaceBombTime=2000\n", 1, 2000}})
    {
        SCOPED_TRACE(std::string(c.key) + std::to_string(c.level));
        ASSERT_TRUE(Start());
        // Declared outside the branch because the bomber's properties point to the file while the
        // city runs; it is closed only after Stop.
        VX::IniFile* ini = nullptr;
        if (c.key[0] != '\0')
        {
            TestSupport::WriteFile("BOMBER.ini", std::string("[Specials]\n") + c.key);
            ini = VX::IniFile::Open("BOMBER.ini");
            gCharacterProperties[BOMBER].mIniFile = ini;
        }
        Building* shop = NeutralShop();
        ASSERT_NE(shop, nullptr);
        // Exactly the price of one bomb, so the pool must read 10 until the bomb is there and 0
        // afterwards.
        gFamilies[0].mAmmoPools.Add(Bomber::kBombPool, 10);
        Bomber* bomber = Place<Bomber>(BOMBER, 0, DoorOf(shop) + VX::Vec2f(4.0f, 0.0f));
        bomber->SetLevel(c.level);
        EXPECT_EQ(bomber->GetPlaceBombTime(c.level), c.time);
        // The disarming time has the same defaults as the placing time, 5000 - 2000 * level with
        // the level capped at 2, and must not follow the placing key: with that key set to 2000, a
        // level-1 bomber still needs 3000 to disarm.
        EXPECT_EQ(bomber->GetDisarmBombTime(c.level), c.key[0] != '\0' ? 5000 - 2000 * (c.level < 2 ? c.level : 2)
                                                                         : c.time)
            << "the other key keeps its defaults";
        int cursor = -1;
        EXPECT_TRUE(bomber->QueryBusinessCommand(0, shop->GetBusiness(), Bomber::ORDER_TIME_BOMB, &cursor));
        EXPECT_EQ(cursor, Bomber::kTimeBombCommand);
        Command bomb = Order({Bomber::ORDER_TIME_BOMB, 0, shop->GetId()});
        ASSERT_TRUE(bomber->DispatchCommand(bomb));
        EXPECT_EQ(bomber->GetStatus(), Bomber::kStatusPlacing);
        // State 2 is the placing itself, after the walk to the shop. StepUntil may also end by
        // running out of its 400 steps, so the state is asserted again right after it.
        StepUntil([&] { return bomber->GetPlaceBombState() == 2; }, 400);
        ASSERT_EQ(bomber->GetPlaceBombState(), 2);
        // The animation state may still be waiting as the next state when the placing begins, so
        // either place is accepted.
        EXPECT_EQ(bomber->GetNextState() == ECharacterState::PLACING_BOMB ||
                      bomber->GetState() == ECharacterState::PLACING_BOMB,
                  true);
        const int start = bomber->GetPlaceBombStart();
        EXPECT_EQ(gFamilies[0].mAmmoPools.Get(Bomber::kBombPool), 10) << "nothing taken before the end";
        // The condition below also notes the clock at each check that finds no bomb, which leaves
        // the time of the last step without one. The two time checks then pin the moment from both
        // sides: with a time of 2000, a step at exactly 2000 must still show no bomb.
        int lastWithout = gGameTime.GetTime();
        StepUntil(
            [&] {
                if (bomber->GetPlacedBomb() == nullptr)
                    lastWithout = gGameTime.GetTime();
                return bomber->GetPlacedBomb() != nullptr;
            },
            400);
        ASSERT_NE(bomber->GetPlacedBomb(), nullptr);
        EXPECT_GT(gGameTime.GetTime() - start, c.time);
        EXPECT_LE(lastWithout - start, c.time);
        EXPECT_EQ(gFamilies[0].mAmmoPools.Get(Bomber::kBombPool), 0);
        StepUntil([&] { return !bomber->IsPlacingBomb(); }, 10);
        EXPECT_EQ(bomber->GetStatus(), Character::kStatusIdling);
        Stop();
        if (ini != nullptr)
            VX::IniFile::Close(ini);
    }
}

// Without the ammunition nothing is placed and nothing taken, and the bomber
// still steps aside; a second order while he walks cancels the placing.
TEST_F(SoldierCityTest, NoAmmunitionPlacesNothingAndASecondOrderCancels)
{
    ASSERT_TRUE(Start());
    Building* shop = NeutralShop();
    ASSERT_NE(shop, nullptr);
    // One short of the 10 a bomb costs, the closest amount that must still be refused.
    gFamilies[0].mAmmoPools.Add(Bomber::kBombPool, 9);
    Bomber* bomber = Place<Bomber>(BOMBER, 0, DoorOf(shop) + VX::Vec2f(4.0f, 0.0f));
    int cursor = -1;
    // The query may answer with some other command for the shop; only the pair of a true answer
    // and the bomb cursor is ruled out.
    EXPECT_FALSE(bomber->QueryBusinessCommand(0, shop->GetBusiness(), Bomber::ORDER_TIME_BOMB, &cursor) &&
                 cursor == Bomber::kTimeBombCommand)
        << "no bomb cursor without 10 in pool 4";
    Command bomb = Order({Bomber::ORDER_TIME_BOMB, 0, shop->GetId()});
    ASSERT_TRUE(bomber->DispatchCommand(bomb));
    // The order is accepted without the ammunition and runs on to state 3. The shortage shows only
    // at the end, in the missing bomb and the untouched 9.
    StepUntil([&] { return bomber->GetPlaceBombState() == 3; }, 600);
    ASSERT_EQ(bomber->GetPlaceBombState(), 3);
    EXPECT_EQ(bomber->GetPlacedBomb(), nullptr);
    EXPECT_EQ(gFamilies[0].mAmmoPools.Get(Bomber::kBombPool), 9);
    const float near = bomber->GetPos().Dist(bomber->GetBombPos());
    // A condition that is never true makes this a plain run of 60 steps, time enough for him to
    // get more than one unit further from the bomb's spot.
    StepUntil([] { return false; }, 60);
    EXPECT_GT(bomber->GetPos().Dist(bomber->GetBombPos()), near + 1.0f) << "he steps aside all the same";

    // With 9 + 10 = 19 he can now pay, so a missing bomb can only come from the cancelled order,
    // and the pool must stay at 19.
    gFamilies[0].mAmmoPools.Add(Bomber::kBombPool, 10);
    Command again = Order({Bomber::ORDER_TIME_BOMB, 0, shop->GetId()});
    ASSERT_TRUE(bomber->DispatchCommand(again));
    // Two steps put him on his way before the next order arrives. A reload has nothing to do with
    // bombs, which shows that an unrelated order ends the placing too.
    StepUntil([] { return false; }, 2);
    Command reload = Order({Soldier::ORDER_RELOAD, 0});
    bomber->DispatchCommand(reload);
    EXPECT_FALSE(bomber->IsPlacingBomb());
    StepUntil([] { return false; }, 300);
    EXPECT_EQ(bomber->GetPlacedBomb(), nullptr);
    EXPECT_EQ(gFamilies[0].mAmmoPools.Get(Bomber::kBombPool), 19);
    Stop();
}

// An index outside the world's arrays, or a building without floor, is no
// target: the order is the soldier's and nothing is read past the arrays.
TEST_F(SoldierCityTest, UncheckedBuildingAndItemIndexesAreNoTargets)
{
    ASSERT_TRUE(Start());
    Bomber* bomber = Place<Bomber>(BOMBER, 0, DoorOf(NeutralShop()) + VX::Vec2f(4.0f, 0.0f));
    const int buildings = static_cast<int>(gBuildings.size());
    const int items = static_cast<int>(mWorld->GetItems().size());
    // The size itself is the first index past the end, so both edges of the array are tried as
    // well as values far outside. The orders follow one another on the same bomber, and his state
    // is checked after each.
    for (int opcode : {Soldier::ORDER_FORTIFY, Soldier::ORDER_WORK, Bomber::ORDER_TIME_BOMB})
        for (int index : {-1, -100000, buildings, buildings + 5})
        {
            SCOPED_TRACE(std::to_string(opcode) + " " + std::to_string(index));
            Command order = Order({opcode, 0, index});
            bomber->DispatchCommand(order);
            EXPECT_FALSE(bomber->IsPlacingBomb());
            EXPECT_EQ(bomber->GetDoorChargeState(), 0);
        }
    for (int opcode : {Soldier::ORDER_ITEM, Bomber::ORDER_DISARM})
        for (int index : {-1, items, items + 1000})
        {
            SCOPED_TRACE(std::to_string(opcode) + " " + std::to_string(index));
            Command order = Order({opcode, 0, index});
            bomber->DispatchCommand(order);
            EXPECT_FALSE(bomber->IsDisarmingBomb());
        }
    // A few steps run afterwards so that anything the orders left behind is acted on while the
    // test is still watching.
    StepUntil([] { return false; }, 5);
    Stop();
}

// The door charge on the family's own building arms beside the soldier's
// handling, and stops as soon as the door is open or gone.
TEST_F(SoldierCityTest, DoorChargeStopsWhenTheDoorIsNoLongerClosed)
{
    ASSERT_TRUE(Start());
    Building* own = gFamilies[0].GetSafehouse();
    ASSERT_NE(own, nullptr);
    Bomber* bomber = Place<Bomber>(BOMBER, 0, DoorOf(own) + VX::Vec2f(5.0f, 0.0f));
    Command bomb = Order({Bomber::ORDER_TIME_BOMB, 0, own->GetId()});
    bomber->DispatchCommand(bomb);
    EXPECT_FALSE(bomber->IsPlacingBomb()) << "no bomb in the family's own building";
    // On the family's own building the time bomb order turns into a door charge: state 1 says it
    // has begun, and the building's id is kept as the target.
    EXPECT_EQ(bomber->GetDoorChargeState(), 1);
    EXPECT_EQ(bomber->GetDoorChargeBuilding(), own->GetId());
    // The door may already be open, and then the charge has to stop by itself. A closed one gets
    // one step with the charge under way before it is destroyed, so both cases meet in the checks
    // below.
    if (own->GetBusiness()->IsDoorClosed())
    {
        StepUntil([] { return false; }, 1);
        own->GetBusiness()->DestroyDoor();
    }
    StepUntil([] { return false; }, 1);
    // Stopping clears the state and the target together, so no building id is left over for a
    // later charge.
    EXPECT_EQ(bomber->GetDoorChargeState(), 0);
    EXPECT_EQ(bomber->GetDoorChargeBuilding(), -1);
    Stop();
}

// A bomb planted by one bomber is disarmed by another after his disarming
// time; then he is idle and his machine rests.
TEST_F(SoldierCityTest, DisarmingEndsTheBombAndLeavesTheBomberIdle)
{
    ASSERT_TRUE(Start());
    Building* shop = NeutralShop();
    ASSERT_NE(shop, nullptr);
    // The bomb is paid from the pool of the planter's own family, here family 1.
    gFamilies[1].mAmmoPools.Add(Bomber::kBombPool, 10);
    Bomber* planter = Place<Bomber>(BOMBER, 1, DoorOf(shop) + VX::Vec2f(4.0f, 0.0f));
    planter->SetLevel(2);
    Command bomb = Order({Bomber::ORDER_TIME_BOMB, 0, shop->GetId()});
    ASSERT_TRUE(planter->DispatchCommand(bomb));
    StepUntil([&] { return planter->GetPlacedBomb() != nullptr; }, 400);
    TimeBomb* placed = planter->GetPlacedBomb();
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed->mItem, nullptr);
    // He starts half a unit from the bomb, so hardly any of its time is lost on the walk.
    Bomber* defuser = Place<Bomber>(BOMBER, 0, planter->GetBombPos() + VX::Vec2f(0.5f, 0.0f));
    defuser->SetLevel(2);
    int cursor = -1;
    EXPECT_TRUE(defuser->QueryItemCommand(placed->mItem, Bomber::ORDER_DISARM, &cursor));
    EXPECT_EQ(cursor, Bomber::kDisarmCommand);
    // An item is named by its index in the world's array, unlike a building, which is named by its
    // id.
    Command disarm = Order({Bomber::ORDER_DISARM, 0, placed->mItem->mWorldIndex});
    ASSERT_TRUE(defuser->DispatchCommand(disarm));
    // No step has run since the bomb was first seen, so this is the time of the planting as well
    // as of the disarm order.
    const int placedAt = gGameTime.GetTime();
    StepUntil([&] { return !defuser->IsDisarmingBomb(); }, 200);
    EXPECT_LT(gGameTime.GetTime() - placedAt, 10000) << "before the bomb went off";
    EXPECT_FALSE(defuser->IsDisarmingBomb());
    // IsDisarmingBomb also turns false when the attempt is given up; only state 3 tells that it
    // was finished.
    EXPECT_EQ(defuser->GetDisarmState(), 3) << "disarmed, not lost on the way";
    EXPECT_EQ(defuser->GetStatus(), Character::kStatusIdling);
    Stop();
}

// A quarter of 200 liquor and 30 of pool 4 at level 0, reported as 5 and 7;
// an order at 14,999 ms ends the robbery without a transfer.
TEST_F(SoldierCityTest, SafeIsEmptiedOnlyAfterFifteenSeconds)
{
    for (bool interrupted : {true, false})
    {
        SCOPED_TRACE(interrupted);
        ASSERT_TRUE(Start());
        gCharacterProperties[THIEF].mStealPercentage[0] = 25;
        Building* rival = gFamilies[1].GetSafehouse();
        ASSERT_NE(rival, nullptr);
        gFamilies[1].mResources.Add(Thief::kLiquor, 200);
        gFamilies[1].mAmmoPools.Add(4, 30);
        Thief* thief = Place<Thief>(THIEF, 0, DoorOf(rival) + VX::Vec2f(4.0f, 0.0f));
        int cursor = -1;
        EXPECT_TRUE(thief->QueryBusinessCommand(0, rival->GetBusiness(), Thief::ORDER_SAFE, &cursor));
        EXPECT_EQ(cursor, Thief::kStealSafeCommand);
        Building* own = gFamilies[0].GetSafehouse();
        EXPECT_FALSE(thief->QueryBusinessCommand(0, own->GetBusiness(), Thief::ORDER_SAFE, &cursor) &&
                     cursor == Thief::kStealSafeCommand)
            << "not his own family's";
        Command rob = Order({Thief::ORDER_SAFE, 0, rival->GetId()});
        ASSERT_TRUE(thief->DispatchCommand(rob));
        StepUntil([&] { return thief->GetStealFromSafeState() == 3; }, 400);
        ASSERT_EQ(thief->GetStealFromSafeState(), 3);
        const int start = thief->GetStealFromSafeStart();
        // The wait ends one step before the robbery could pass 14,999 ms, by adding the coming
        // step to the time gone. Counted in steps of 50 ms it would stop at 14,950, since 14,950 +
        // 50 is above 14,999.
        StepUntil([&] { return gGameTime.GetTime() + gGameTime.GetStepLength() - start > 14999; }, 1000);
        // Nothing may have moved yet in either pass; the transfer comes in one piece at the end,
        // not bit by bit.
        EXPECT_EQ(gFamilies[0].GetResourceAmount(Thief::kLiquor), 0);
        if (interrupted)
        {
            Command stop = Order({Character::ORDER_STOP, 0});
            thief->DispatchCommand(stop);
            EXPECT_EQ(thief->GetStealFromSafeState(), 0);
        }
        // Far more steps than the robbery still needs, so in the interrupted pass a late transfer
        // would show up too.
        StepUntil([] { return false; }, 400);
        EXPECT_EQ(gFamilies[0].GetResourceAmount(Thief::kLiquor), interrupted ? 0 : 50);
        EXPECT_EQ(gFamilies[0].mAmmoPools.Get(4), interrupted ? 0 : 7);
        EXPECT_EQ(gFamilies[1].GetResourceAmount(Thief::kLiquor), interrupted ? 200 : 150);
        const std::vector<std::string> messages = UnitNotices::GetMessages();
        const std::vector<std::string> told =
            interrupted ? std::vector<std::string>{}
                        : std::vector<std::string>{"You stole 5 liquer", "and a total of 7 ammunition"};
        EXPECT_EQ(messages, told);
        Stop();
        // The notices outlive the city, so they are cleared here to keep one pass from being
        // judged by the other's messages.
        UnitNotices::Clear();
    }
}


// A point on the street a few units from the building's door.
static VX::Vec2f OutsideDoor(Building* building)
{
    VX::Vec2f door;
    building->GetDoorPosition(door);
    // Rings of radius 3 to 11 are searched from the inside out, with eight directions 45 degrees
    // apart on each (0.785398 is a quarter of pi), so the first hit lies on the nearest ring that
    // has one.
    for (float r = 3.0f; r < 12.0f; r += 1.0f)
        for (int k = 0; k < 8; ++k)
        {
            const float a = static_cast<float>(k) * 0.785398f;
            const VX::Vec2f p(door.x + r * std::cos(a), door.y + r * std::sin(a));
            // Both conditions are needed: a point outside this building can still be blocked, and
            // a walkable cell can lie inside it.
            if (building->IsPointOutside(p) && gPathGrid.IsCellWalkable(WorldToPathCell(p)))
                return p;
        }
    // With no free point found the door's own position is returned, so a caller gets a usable
    // place but not one that is surely outside.
    return door;
}

// The thief picks the lock of a closed door for the cycle of the animation he
// shows, then the door is gone; the bomber's charge on a closed door is laid
// there and blows it in.
TEST_F(SoldierCityTest, ThiefBreaksAClosedDoorAndTheBomberChargesOne)
{
    ASSERT_TRUE(Start());
    Building* shop = NeutralShop();
    ASSERT_NE(shop, nullptr);
    shop->GetBusiness()->CloseDoor();
    Thief* thief = Place<Thief>(THIEF, 0, OutsideDoor(shop));
    int cursor = -1;
    EXPECT_TRUE(thief->QueryBusinessCommand(0, shop->GetBusiness(), Thief::ORDER_BREAK_DOOR, &cursor));
    EXPECT_EQ(cursor, Thief::kBreakDoorCommand);
    Command door = Order({Thief::ORDER_BREAK_DOOR, 0, shop->GetId()});
    ASSERT_TRUE(thief->DispatchCommand(door));
    // The wait is for leaving states 1 and 2, not for reaching 3. If the attempt falls back to 0
    // it ends at once, and the check below reports the state it ended in.
    StepUntil([&] { return thief->GetBlowupDoorState() != 1 && thief->GetBlowupDoorState() != 2; }, 400);
    EXPECT_EQ(thief->GetBlowupDoorState(), 3);
    // Read only now, because the cycle has to be that of the animation shown while he picks the
    // lock.
    const int cycle = thief->GetVisual().GetCycleTime();
    const int picking = gGameTime.GetTime();
    // The division drops the remainder and the 3 gives room for it. A cycle of 1000 ms in steps of
    // 50 ms, for example, allows 23 steps.
    StepUntil([&] { return thief->GetBlowupDoorState() != 3; }, cycle / gGameTime.GetStepLength() + 3);
    EXPECT_TRUE(shop->GetBusiness()->IsDoorDestroyed());
    EXPECT_GT(gGameTime.GetTime() - picking, cycle - gGameTime.GetStepLength()) << "not before the cycle is over";
    EXPECT_EQ(thief->GetBlowupDoorBuilding(), -1);

    Building* other = NeutralShop(shop);
    ASSERT_NE(other, nullptr);
    other->GetBusiness()->CloseDoor();
    Bomber* bomber = Place<Bomber>(BOMBER, 0, OutsideDoor(other));
    Command charge = Order({Bomber::ORDER_DOOR_CHARGE, 0, other->GetId()});
    ASSERT_TRUE(bomber->DispatchCommand(charge));
    // Counted before the bomber moves, so that the one extra object found later is the charge he
    // laid.
    const size_t dynamics = mWorld->GetDeterministicDynamics().size();
    StepUntil([&] { return bomber->GetDoorChargeState() != 1 && bomber->GetDoorChargeState() != 2; }, 400);
    EXPECT_EQ(bomber->GetDoorChargeState(), 3);
    const int bomberCycle = bomber->GetVisual().GetCycleTime();
    // State 0 here means the bomber is done; the charge stays behind in the world and goes off
    // later without him, which is what the last wait is for.
    StepUntil([&] { return bomber->GetDoorChargeState() == 0; }, bomberCycle / gGameTime.GetStepLength() + 3);
    EXPECT_EQ(mWorld->GetDeterministicDynamics().size(), dynamics + 1) << "the charge is laid";
    StepUntil([&] { return other->GetBusiness()->IsDoorDestroyed(); }, 300);
    EXPECT_TRUE(other->GetBusiness()->IsDoorDestroyed()) << "and blows the door in";
    Stop();
}

// Which of another family's entrances lights up for a selected thief, by what
// the mouse's pick holds. The work zone and the safe reach the pick only
// while the family sees into the building; the shell alone (its ceiling
// shown) offers the thief nothing.
TEST_F(SoldierCityTest, AThiefLightsTheWayInAndTheSafeOfAnotherFamilysBuilding)
{
    ASSERT_TRUE(Start());
    Building* rival = gFamilies[1].GetSafehouse();
    Building* own = gFamilies[0].GetSafehouse();
    ASSERT_NE(rival, nullptr);
    ASSERT_NE(own, nullptr);
    Thief* thief = Place<Thief>(THIEF, 0, OutsideDoor(rival));
    std::vector<Character*> selected{thief};
    ContextActionDecision::Selection selection;
    selection.mCharacters = &selected;
    selection.mLocalFamily = 0;
    // Names the slot of the pick that will hold the building; the other slots stay as Clear left
    // them.
    enum EPicked
    {
        SHELL,
        WORK_ZONE,
        SAFE
    };
    // In mLitEntrance, 2 stands for the door to break, 1 for the safe and -1 for nothing lit.
    const struct Case
    {
        const char* mName;
        Building* mBuilding;
        EPicked mPicked;
        bool mLocked;
        int mLitEntrance;
    } cases[] = {
        // Doors open as the city starts, then locked.
        {"an open door needs no breaking", rival, WORK_ZONE, false, -1},
        {"the safe behind an open door", rival, SAFE, false, 1},
        {"his own family's safe", own, SAFE, false, -1},
        {"the locked door's way in", rival, WORK_ZONE, true, 2},
        {"the safe behind a locked door", rival, SAFE, true, 1},
        {"only the shell of a locked building", rival, SHELL, true, -1},
    };
    // The order of the cases matters. The door is locked but not opened again within the loop, so
    // the cases with an open door must come before those that lock the same building.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Business* business = c.mBuilding->GetBusiness();
        if (c.mLocked)
            business->CloseDoor();
        ASSERT_EQ(business->IsDoorClosed(), c.mLocked);
        TilePickResult pick;
        pick.Clear();
        // A reference, so that the two assignments below fill the chosen slot of the pick itself
        // and not a copy.
        TilePickEntry& entry = c.mPicked == SHELL       ? pick.mBuildingFront
                               : c.mPicked == WORK_ZONE ? pick.mWorkZoneFront
                                                        : pick.mOperateFront;
        entry.mBusiness = business;
        entry.mDistance = 20.0f;
        const ContextActionDecision::Hover hover = ContextActionDecision::Decide(&pick, selection);
        EXPECT_EQ(hover.mLitEntrance, c.mLitEntrance);
        // The lit entrance decides where the building's id goes: entrance 2 fills the second id,
        // entrance 1 the third, and the unused ones stay at -1. A cursor action goes with a lit
        // entrance and is absent without one.
        EXPECT_EQ(hover.mLitBuilding, c.mLitEntrance < 0 ? -1 : c.mBuilding->GetId());
        EXPECT_EQ(hover.mTarget.mSecondBuildingId, c.mLitEntrance == 2 ? c.mBuilding->GetId() : -1);
        EXPECT_EQ(hover.mTarget.mThirdBuildingId, c.mLitEntrance == 1 ? c.mBuilding->GetId() : -1);
        EXPECT_EQ(hover.mTarget.mCursorAction != -1, c.mLitEntrance >= 0);
    }
    Stop();
}
