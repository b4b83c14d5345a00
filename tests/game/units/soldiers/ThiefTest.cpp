/*
 * Plays the theft of a car from the order to the change of owner, and checks what interrupts it or
 * keeps it from starting. The steal state is -1 with no theft under way, 0 on the walk to the car
 * and 3 while the lock is picked. Each step moves the game clock and then updates the thief, so
 * the unlock time can be compared with the clock directly. Vehicles sit in the global list and are
 * found by ID, so each test's cars are deleted before the base fixture is torn down. The last test
 * reads the thief's debug block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/characters/abilities/Burglar.h"
#include "game/objects/DrivableVehicle.h"
#include "game/units/soldiers/Thief.h"
#include "tests/game/units/soldiers/SoldierClassSupport.h"
#include "tests/support/TempFolder.h"

using UnitGridSupport::Order;

namespace
{
class ThiefTest : public SoldierClassSupport::SoldierClassTest
{
protected:
    void TearDown() override
    {
        // The loop variable is a reference to the slot, so each entry is cleared as soon as its
        // car is gone. Code that walks the list while a later car is deleted then meets null and
        // not a freed pointer.
        for (Vehicle*& vehicle : gVehicles)
        {
            delete vehicle;
            vehicle = nullptr;
        }
        gVehicles.clear();
        SoldierClassTest::TearDown();
    }

    // A town car of its own tuning: doors a unit to each side, a lock that
    // takes two seconds.
    DrivableVehicle* Car(const VX::Vec2f& at)
    {
        // The file has to be there before LoadProperties is called. Its two seconds come back from
        // GetStealTime as 2000 milliseconds.
        TestSupport::WriteFile("data/text/vehicleproperties/TOWNCAR.ini",
                               "[GameLogic]\nCharacterSpots=4\nLeftDoorPosX=0\nLeftDoorPosY=1.5\n"
                               "RightDoorPosX=0\nRightDoorPosY=-1.5\nStealTimeSecs=2\n");
        // The ID is the list's size before the car is added, so it equals the car's index: the
        // first gets 0 and sits in slot 0. The steal order carries this number.
        DrivableVehicle* car = new DrivableVehicle(TOWNCAR, static_cast<int>(gVehicles.size()));
        gVehicles.push_back(car);
        car->SetPosition(at);
        car->LoadProperties();
        return car;
    }
};
} // namespace

// The car is his once its steal time has passed while he stood within 1.0 of
// its door; walked away, he walks back first.
TEST_F(ThiefTest, StealsAFreeCarOnceTheLockIsPicked)
{
    Thief* thief = Made<Thief>(THIEF, 10.0f, 12.5f, 0);
    DrivableVehicle* car = Car(VX::Vec2f(30.0f, 12.5f));
    // Stops the test if the tuning was not read, since the unlock times below count on 2000.
    ASSERT_EQ(car->GetStealTime(), 2000);
    // The cursor starts at -1, so the steal command found in it afterwards was written by the
    // query.
    int cursor = -1;
    EXPECT_TRUE(thief->QueryVehicleCommand(car, Soldier::ORDER_VEHICLE, &cursor));
    EXPECT_EQ(cursor, Thief::kStealVehicleCommand);
    Command steal = Order({Soldier::ORDER_VEHICLE, 0, car->GetID()});
    ASSERT_TRUE(thief->DispatchCommand(steal));
    EXPECT_EQ(thief->GetStealVehicleState(), 0);
    // The step limit keeps a thief who never arrives from hanging the test. The assertion after
    // the loop tells arrival from running out of steps.
    for (int i = 0; i < 300 && thief->GetStealVehicleState() != 3; ++i)
        Step(thief);
    ASSERT_EQ(thief->GetStealVehicleState(), 3);
    const int unlock = thief->GetStealVehicleUnlockTime();
    // The loop stops on the very step that enters state 3 and the clock has not moved since, so
    // the unlock time is exactly now plus 2000.
    EXPECT_EQ(unlock, gGameTime.GetTime() + 2000) << "the steal time from the start of the picking";
    Step(thief, 3);
    // The picking pose may still be waiting as the next state or already be the current one, and
    // either is accepted.
    EXPECT_EQ(thief->GetNextState() == ECharacterState::PICKING_LOCK ||
                  thief->GetState() == ECharacterState::PICKING_LOCK,
              true);
    EXPECT_EQ(car->GetFamily(), nullptr) << "not before the lock is open";

    // Pushed away from the door: the walk starts again.
    thief->SetPos(thief->GetPosX() - 6.0f, thief->GetPosY());
    Step(thief);
    EXPECT_EQ(thief->GetStealVehicleState(), 0);
    int steps = 0;
    while (thief->GetStealVehicleState() != -1 && steps < 400)
    {
        Step(thief);
        ++steps;
        // While the lock is still being picked, the car must have no owner at any step. The check
        // is skipped once the time is up, because the car may then change hands.
        if (thief->GetStealVehicleState() == 3 && gGameTime.GetTime() < thief->GetStealVehicleUnlockTime())
        {
            EXPECT_EQ(car->GetFamily(), nullptr);
        }
    }
    EXPECT_EQ(thief->GetStealVehicleState(), -1);
    EXPECT_EQ(car->GetFamily(), &gFamilies[0]) << "the car passes to his family";
    EXPECT_GE(gGameTime.GetTime(), thief->GetStealVehicleUnlockTime());
}

// An order ends a lock picking under way; a car of another family is no
// theft, and one of his own he simply gets into.
TEST_F(ThiefTest, OrdersEndTheTheftAndOwnedCarsAreNoTheft)
{
    Thief* thief = Made<Thief>(THIEF, 10.0f, 12.5f, 0);
    // The car stands only 4 units away, as this test is about the interruption and not the walk.
    DrivableVehicle* car = Car(VX::Vec2f(14.0f, 12.5f));
    Command steal = Order({Soldier::ORDER_VEHICLE, 0, car->GetID()});
    ASSERT_TRUE(thief->DispatchCommand(steal));
    for (int i = 0; i < 300 && thief->GetStealVehicleState() != 3; ++i)
        Step(thief);
    ASSERT_EQ(thief->GetStealVehicleState(), 3);
    Step(thief);
    Command stop = Order({Character::ORDER_STOP, 0});
    // The return value is left alone; the states below show whether the order ended the picking.
    thief->DispatchCommand(stop);
    EXPECT_EQ(thief->GetStealVehicleState(), -1);
    EXPECT_NE(thief->GetNextState(), ECharacterState::PICKING_LOCK);

    car->SetFamily(&gFamilies[1]);
    int cursor = -1;
    // Only the steal command is ruled out. What other cursor a rival's car gives is not fixed
    // here.
    thief->QueryVehicleCommand(car, Soldier::ORDER_VEHICLE, &cursor);
    EXPECT_NE(cursor, Thief::kStealVehicleCommand);
    Command rival = Order({Soldier::ORDER_VEHICLE, 0, car->GetID()});
    thief->DispatchCommand(rival);
    EXPECT_EQ(thief->GetStealVehicleState(), -1) << "another family's car is the soldier's order";

    car->SetFamily(&gFamilies[0]);
    Command own = Order({Soldier::ORDER_VEHICLE, 0, car->GetID()});
    thief->DispatchCommand(own);
    EXPECT_EQ(thief->GetStealVehicleState(), -1);
    // He may still be on his way in, with an enter state other than -1, or already sit in the car,
    // with its ID as his vehicle. Both count as getting in.
    EXPECT_EQ(thief->GetEnterVehicleState() != -1 || thief->GetVehicleID() == car->GetID(), true)
        << "he gets in";
}

TEST_F(ThiefTest, DebugBlockShowsTheMachinesAndTheBurglarsLoot)
{
    Thief* thief = Made<Thief>(THIEF, 10.0f, 12.5f, 0);
    DebugPropertyList list;
    thief->GetDebugProperties(list);
    auto open = std::find(list.begin(), list.end(), std::make_pair(std::string("{"), std::string("Thief")));
    ASSERT_NE(open, list.end());
    std::vector<std::string> keys;
    // The keys run from the opening entry to the first closing one. Comparing them as one vector
    // fixes their order and lets no additional key pass.
    for (auto it = open + 1; it != list.end() && it->first != "}"; ++it)
        keys.push_back(it->first);
    EXPECT_EQ(keys, (std::vector<std::string>{"BlowupDoorState", "BlowupDoorStart", "BlowupDoorPos",
                                              "StealFromSafeState", "StealFromSafeStart", "StealFromSafeBuilding",
                                              "StealVehicleState", "StealVehicleID", "Money"}));
    // The thief's block also has to be the last in the list, with nothing after its closing entry.
    EXPECT_EQ(list.back(), std::make_pair(std::string("}"), std::string("Thief")));
}
