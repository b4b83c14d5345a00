// What the step does to a car that this machine's view follows (its
// passengers out, blown up, its family out of the game, a knock on the
// ground) is shown by the world's presentation after the step: the selection
// lets go of the car, takes the soldier who got out, the driver's camera
// keeps still and the dust rises, each once and in the step's order; a step
// left without its presentation changes none of it and draws nothing of this
// machine's generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/characters/CharacterVisual.h"
#include "game/core/CameraShake.h"
#include "game/families/Family.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/VehicleVisuals.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/StepEvents.h"
#include "tests/game/objects/VehicleEffectsFixture.h"

namespace
{
using namespace VehicleEffectsTest;

class CarViewEventsTest : public Fixture
{
protected:
    CarViewEventsTest() : Fixture("car_view_events") {}

    // A car at (12.5, 12.5) with a soldier of each family given.
    DrivableVehicle* CarWith(const std::vector<int>& families)
    {
        DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
        car->SetFamily(&gFamilies[0]);
        for (int family : families)
        {
            Mafioso* soldier = Unit(VX::Vec2f(2.5f, 2.5f));
            soldier->SetFamily(&gFamilies[family]);
            car->AddPassenger(soldier->GetID());
        }
        return car;
    }


    static bool IsSelected(int characterId)
    {
        return std::any_of(gSelectedCharacters.begin(), gSelectedCharacters.end(),
                           [characterId](const Character* c) { return c != nullptr && c->GetID() == characterId; });
    }
};

enum class Act
{
    ALL_LEAVE,
    ONE_LEAVES,
    BLOWN_UP,
    FAMILY_OUT,
    KNOCK,
};

TEST_F(CarViewEventsTest, WhatTheStepDidToACarShowsOnceAfterTheStep)
{
    struct Case
    {
        const char* what;
        Act act;
        std::vector<int> passengers;
        bool selectedBefore;
        bool presented;
        bool selectedAfter;
        // Which of the passengers this machine's selection holds after.
        std::vector<bool> soldiersSelected;
        size_t shakes;
        size_t dust;
    };
    const Case cases[] = {
        {"everyone out of the selected car", Act::ALL_LEAVE, {0, 3}, true, true, false, {true, false}, 0, 0},
        {"everyone out of a car not selected", Act::ALL_LEAVE, {0}, false, true, false, {false}, 0, 0},
        // Only the order that empties the car hands its soldiers over.
        {"one of two out of the selected car", Act::ONE_LEAVES, {0, 0}, true, true, true, {false, false}, 0, 0},
        // The driver's camera rides with the car only while it is selected:
        // the blast that ends the selection shakes it.
        {"the selected car blown up", Act::BLOWN_UP, {0}, true, true, false, {false}, 1, 0},
        {"the selected car's family out", Act::FAMILY_OUT, {0}, true, true, false, {false}, 0, 0},
        {"a knock on the ground", Act::KNOCK, {0}, true, true, true, {false}, 0, 2 * 20},
        {"everyone out, no presentation", Act::ALL_LEAVE, {0, 3}, true, false, true, {false, false}, 0, 0},
        {"blown up, no presentation", Act::BLOWN_UP, {0}, true, false, true, {false}, 0, 0},
        {"a knock, no presentation", Act::KNOCK, {0}, true, false, true, {false}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DrivableVehicle* car = CarWith(c.passengers);
        // Somebody else's car, selected when this one is not.
        DrivableVehicle* other = Car(VX::Vec2f(2.5f, 22.5f));
        SelectVehicle(c.selectedBefore ? car : other);
        std::vector<int> seated;
        for (size_t seat = 0; seat < c.passengers.size(); ++seat)
            seated.push_back(car->GetSeat(static_cast<int>(seat)));
        gCameraShake.Reset();
        // Its first frame makes its clouds.
        car->UpdateVisuals();
        const size_t dustBefore = car->GetVisuals().GetCrashDust()->GetParticleList(0).size();
        const DeterministicRandom local = gRandomLocal;

        switch (c.act)
        {
        case Act::ALL_LEAVE:
        {
            Command order = WorldTestSupport::CommandOf(WorldTestSupport::Bytes().I(51).B(0).Get());
            car->DispatchCommand(order);
            break;
        }
        case Act::ONE_LEAVES:
        {
            Command order = WorldTestSupport::CommandOf(WorldTestSupport::Bytes().I(52).B(1).Get());
            car->DispatchCommand(order);
            break;
        }
        case Act::BLOWN_UP:
            // It burns out and blows up in the steps of the cars.
            car->TakeDamage(5000, false);
            for (int step = 0; step < 2000 && car->GetDestructionState() < 3; ++step)
                StepVehicles();
            ASSERT_EQ(car->GetDestructionState(), 3);
            break;
        case Act::FAMILY_OUT:
            gFamilies[0].Dissolve();
            break;
        case Act::KNOCK:
            car->GetPhysics().mContacts.assign(1, ContactPoint{12.0f, 14.0f, 500.0f});
            car->GetVisuals().Step(0.0f, 0.064f);
            break;
        }
        // Inside the step nothing of this machine's view changed.
        EXPECT_EQ(gSelectedVehicle, c.selectedBefore ? car : other);
        for (int id : seated)
            EXPECT_FALSE(IsSelected(id));
        EXPECT_EQ(car->GetVisuals().GetCrashDust()->GetParticleList(0).size(), dustBefore);
        // The blast's own fire and smoke are not the cars' view.
        if (c.act != Act::BLOWN_UP)
        {
            EXPECT_EQ(gRandomLocal.mWord0, local.mWord0);
            EXPECT_EQ(gRandomLocal.mWord1, local.mWord1);
        }
        EXPECT_TRUE(gCameraShake.mRequests.empty());

        if (c.presented)
        {
            mWorld->UpdateView();
            // A second delivery finds nothing left to show.
            mWorld->UpdateView();
        }
        EXPECT_EQ(gSelectedVehicle, c.selectedAfter ? car : (c.selectedBefore ? nullptr : other));
        for (size_t i = 0; i < seated.size(); ++i)
            EXPECT_EQ(IsSelected(seated[i]), c.soldiersSelected[i]) << "passenger " << i;
        EXPECT_EQ(gCameraShake.mRequests.size(), c.shakes);
        EXPECT_EQ(car->GetVisuals().GetCrashDust()->GetParticleList(0).size() - dustBefore, c.dust);
        EXPECT_EQ(mWorld->GetStepEvents().Get().empty(), c.presented);

        gSelectedCharacters.clear();
        ClearSelectedVehicle();
        TearDown();
        SetUp();
    }
}

} // namespace
