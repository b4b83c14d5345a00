// A wrecked car burns out and blows up in the sample city beside another car
// and two units, in a world stepped through the lockstep's host packets.
// Played twice in a row, once where this machine's player sees the street
// and once where it does not: the blast's damage, its debris, the
// synchronisation values and the world digest agree at every step, and only
// what is drawn differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/CameraShake.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/play/MapLoader.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/Debris.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VehicleExplosionEffect.h"
#include "game/objects/VehicleResources.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/game/map/SampleCityWorld.h"
#include "tests/support/StepRecord.h"

namespace
{
const int kSteps = 260;

struct WreckStep : StepRecord
{
    int wreckState = 0;
    int neighbourDamage = 0;
    int hitPoints[2] = {0, 0};
    int debris = 0;
    bool operator==(const WreckStep& o) const
    {
        return StepRecord::operator==(o) && wreckState == o.wreckState && neighbourDamage == o.neighbourDamage &&
               hitPoints[0] == o.hitPoints[0] && hitPoints[1] == o.hitPoints[1] && debris == o.debris;
    }
};

struct Play
{
    std::vector<WreckStep> steps;
    // Steps at which the landing's dust cloud was in the world.
    int dustSteps = 0;
    // The blast's fire sprites made, and its effects asked for that were
    // never made.
    int fireSprites = 0;
    int effectsLeft = 0;
    // The shakes this machine felt, and those asked for that it never felt.
    size_t shakes = 0;
    int shakesLeft = 0;
};

// A unit that only stands there.
class Bystander : public Mafioso
{
public:
    Bystander(Family* family, const VX::Vec2f& at) : Mafioso(GUNMAN)
    {
        InitType();
        SetFamily(family);
        SetPos(at.x, at.y);
    }
    void Update() override {}
};

class VehicleExplosionCityTest : public TestSupport::SampleCityFixture
{
protected:
    VehicleExplosionCityTest() : SampleCityFixture("vehicle_explosion_city") {}

    // presented: each step is followed by this machine's presentation and
    // view, as in the game's frame.
    Play PlayOnce(bool seen, bool presented = false)
    {
        Play play;
        EXPECT_TRUE(Debris::LoadResources());
        EXPECT_TRUE(LoadVehicleResources());
        Load();
        EXPECT_NE(gMap, nullptr);
        if (gMap == nullptr)
            return play;
        TestSupport::WriteFile("carcity.ini", std::string(WorldTestSupport::PlainMap()) + "[AIPlayers]\nDisabled=1\n");
        TestSupport::CityGame game("carcity.ini", 2027);
        World& world = game.GetWorld();

        // The wreck in the middle of the city, the other car 5 along the
        // street, a unit on each side.
        const float cx = 2.5f + 5.0f * (gMap->GetWidth() / 2);
        const float cz = 2.5f + 5.0f * (gMap->GetHeight() / 2);
        Vehicle* wreck = world.ActivateVehicle(TOWNCAR, 0.0f, VX::Vec2f(cx, cz));
        Vehicle* neighbour = world.ActivateVehicle(TOWNCAR, 0.0f, VX::Vec2f(cx + 6.0f, cz));
        EXPECT_NE(wreck, nullptr);
        EXPECT_NE(neighbour, nullptr);
        if (wreck == nullptr || neighbour == nullptr)
            return play;
        // Both stand parked: the city's traffic does not drive them off.
        wreck->GetRoute().mState = TrafficRoute::STOPPED;
        neighbour->GetRoute().mState = TrafficRoute::STOPPED;
        Bystander* units[2] = {new Bystander(&gFamilies[1], VX::Vec2f(cx, cz - 3.0f)),
                               new Bystander(&gFamilies[1], VX::Vec2f(cx - 1.0f, cz + 4.0f))};
        for (Bystander* unit : units)
            WorldTestSupport::Insert(unit);
        wreck->TakeDamage(1000, false);

        // The first family sees the whole street, alike on every machine;
        // this machine's player either leads it or leads a family that sees
        // nothing there.
        gHumanPlayer->SetFamily(seen ? 0 : 7);
        for (int y = -4; y <= 4; ++y)
                for (int x = -4; x <= 4; ++x)
                if (MapElement* element = gMap->GetElement(VX::Vec2f(cx + 5.0f * x, cz + 5.0f * y)))
                    element->AddViewer(0);

        gCameraShake.Reset();
        testing::internal::CaptureStdout();
        for (int i = 0; i < kSteps; ++i)
        {
            if (!WorldTestSupport::StepWithHostPacket(world))
                break;
            if (presented)
            {
                world.UpdatePresentation();
                world.UpdateView();
            }
            WreckStep record;
            record.Fill(gGameTime.GetStep(), world.GetDigest());
            record.wreckState = wreck->GetDestructionState();
            record.neighbourDamage = neighbour->GetDamage();
            record.hitPoints[0] = units[0]->GetHitPoints();
            record.hitPoints[1] = units[1]->GetHitPoints();
            for (Dynamic* dynamic : world.GetDeterministicDynamics())
                record.debris += dynamic_cast<Debris*>(dynamic) != nullptr ? 1 : 0;
            int fire = 0;
            for (Dynamic* dynamic : world.GetVisualDynamics())
                fire += dynamic_cast<VehicleExplosionEffect*>(dynamic) != nullptr ? 1 : 0;
            play.fireSprites = std::max(play.fireSprites, fire);
            for (Dynamic* dynamic : world.GetVisualDynamics())
            {
                const auto* cloud = dynamic_cast<SmokeParticleSystem*>(dynamic);
                if (cloud != nullptr && cloud->mParticleColor.r == 100 && cloud->mParticleColor.a == 15)
                {
                    ++play.dustSteps;
                    break;
                }
            }
            play.steps.push_back(record);
        }
        testing::internal::GetCapturedStdout();
        play.shakes = gCameraShake.mRequests.size();
        for (const StepEvent& event : world.GetStepEvents().Get())
        {
            play.shakesLeft += event.mKind == StepEvent::CAMERA_SHAKE ? 1 : 0;
            play.effectsLeft += event.mKind == StepEvent::VEHICLE_EXPLOSION_EFFECT ? 1 : 0;
            play.effectsLeft += event.mKind == StepEvent::VEHICLE_CRASH_DUST ? 1 : 0;
        }
        gCameraShake.Reset();

        game.Stop();
        FreeVehicleResources();
        Debris::FreeResources();
        return play;
    }
};

TEST_F(VehicleExplosionCityTest, TheBlastIsTheSameWhetherOrNotThisPlayerSeesIt)
{
    const Play seen = PlayOnce(true, true);
    ASSERT_EQ(seen.steps.size(), static_cast<size_t>(kSteps));
    const WreckStep& last = seen.steps.back();
    // It burnt, blew up and came to rest; its blast reached the car and both units.
    EXPECT_GE(last.wreckState, 4);
    EXPECT_GT(last.neighbourDamage, 0);
    EXPECT_LT(last.hitPoints[0], seen.steps.front().hitPoints[0]);
    EXPECT_LT(last.hitPoints[1], seen.steps.front().hitPoints[1]);
    int mostDebris = 0;
    for (const WreckStep& record : seen.steps)
        mostDebris = std::max(mostDebris, record.debris);
    EXPECT_GE(mostDebris, 60) << "forty from the blast and twenty from the landing";

    const Play unseen = PlayOnce(false, true);
    ASSERT_EQ(unseen.steps.size(), seen.steps.size());
    for (size_t i = 0; i < seen.steps.size(); ++i)
        ASSERT_TRUE(seen.steps[i] == unseen.steps[i]) << "apart at step " << seen.steps[i].step;
    EXPECT_GT(seen.dustSteps, 0);
    EXPECT_EQ(unseen.dustSteps, 0) << "only a seen landing raises dust";
}

// The blast's sounds, the camera's shakes and what the blast and the landing
// show are this machine's: playing and making them after each step, or
// never, leaves every step as it was.
TEST_F(VehicleExplosionCityTest, TheStepsAreTheSameWhetherOrNotTheirSoundsAndShakesPlay)
{
    const Play presented = PlayOnce(true, true);
    const Play bare = PlayOnce(true, false);
    ASSERT_EQ(presented.steps.size(), static_cast<size_t>(kSteps));
    ASSERT_EQ(bare.steps.size(), presented.steps.size());
    for (size_t i = 0; i < presented.steps.size(); ++i)
        ASSERT_TRUE(presented.steps[i] == bare.steps[i]) << "apart at step " << presented.steps[i].step;
    EXPECT_GT(presented.shakes, 0u);
    EXPECT_EQ(presented.shakesLeft, 0);
    EXPECT_EQ(bare.shakes, 0u);
    EXPECT_EQ(static_cast<size_t>(bare.shakesLeft), presented.shakes) << "each shake was asked for alike";
    // The blast's fire and the landing's dust show only after a presented
    // step; the bare one asked for both and made neither.
    EXPECT_EQ(presented.fireSprites, 15);
    EXPECT_GT(presented.dustSteps, 0);
    EXPECT_EQ(presented.effectsLeft, 0);
    EXPECT_EQ(bare.fireSprites, 0);
    EXPECT_EQ(bare.dustSteps, 0);
    EXPECT_GE(bare.effectsLeft, 2) << "the blast and each seen touch of the ground";
}
} // namespace
