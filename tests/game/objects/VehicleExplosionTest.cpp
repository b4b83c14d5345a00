// A wreck's explosion and landing: what each makes, which generator each
// draws, the shock rings' lives and the blast's damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/CharacterVisual.h"
#include "game/sim/GameTime.h"
#include "game/objects/Debris.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/VehicleExplosion.h"
#include "game/objects/VehicleExplosionEffect.h"
#include "game/objects/VehicleShockwave.h"
#include "tests/game/objects/VehicleEffectsFixture.h"
#include "tests/support/SyncGeneratorStates.h"

namespace
{
using namespace VehicleEffectsTest;

class VehicleExplosionTest : public Fixture
{
protected:
    VehicleExplosionTest() : Fixture("vehicle_explosion") {}
};

TEST_F(VehicleExplosionTest, TheExplosionShowsFireRingsAndSmokeAndThrowsLockstepDebris)
{
    // The weapons generator is left out of this list, so the rest can be compared as a whole
    // afterwards while its own word is checked for a change.
    const std::vector<uint32_t> others = SyncGeneratorStates(&gRandomWeapons);
    const uint32_t weaponsBefore = gRandomWeapons.mWord0;
    // A copy by value, since gRandomLocal itself moves on once the view is updated.
    const DeterministicRandom localBefore = gRandomLocal;
    PlayVehicleExplosion(VX::Vec3f(12.5f, 0.0f, 12.5f));

    // Shown, heard and felt once the step is over, and only then does this
    // machine's generator pick the look.
    const std::vector<Dynamic*>& visual = mWorld->GetVisualDynamics();
    // The reference is to the world's own list, so the later counts see what UpdateView adds
    // without fetching it again.
    EXPECT_EQ(visual.size(), 0u);
    EXPECT_EQ(gRandomLocal.mWord0, localBefore.mWord0);
    EXPECT_EQ(gRandomLocal.mWord1, localBefore.mWord1);
    EXPECT_TRUE(gCameraShake.mRequests.empty());
    EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/explosion.wav"), 0);
    mWorld->UpdateView();
    EXPECT_EQ(gCameraShake.mRequests.size(), 1u);
    EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/explosion.wav"), 1);

    EXPECT_EQ(CountOf<VehicleExplosionEffect>(visual), 15);
    EXPECT_EQ(CountOf<VehicleShockwave>(visual), 3);
    ASSERT_EQ(CountOf<SmokeParticleSystem>(visual), 1);
    for (Dynamic* dynamic : visual)
        if (auto* smoke = dynamic_cast<SmokeParticleSystem*>(dynamic))
        {
            EXPECT_EQ(smoke->GetParticleList(0).size(), 75u);
            EXPECT_TRUE(smoke->mRemoveWhenEmpty);
        }
    EXPECT_EQ(CountOf<Debris>(mWorld->GetDeterministicDynamics()), 40);
    EXPECT_EQ(CountOf<Debris>(visual), 0) << "debris lives in the lockstep list";
    EXPECT_NE(gRandomWeapons.mWord0, weaponsBefore);
    EXPECT_EQ(SyncGeneratorStates(&gRandomWeapons), others) << "no other synchronised generator is touched";
    EXPECT_NE(gRandomLocal.mWord0, localBefore.mWord0);
    // Drained once: the next frame makes nothing again.
    mWorld->UpdateView();
    EXPECT_EQ(CountOf<VehicleExplosionEffect>(visual), 15);
}

// The blast is 20 away from the driven car on both axes and still must not shake the camera.
// SeeEverything comes before the crash because an unseen crash asks for no shake anyway, and the
// check would then pass without showing anything about the driver.
TEST_F(VehicleExplosionTest, ADriversCameraDoesNotShake)
{
    DrivableVehicle* driven = Car(VX::Vec2f(2.5f, 2.5f));
    gSelectedVehicle = driven;
    PlayVehicleExplosion(VX::Vec3f(22.5f, 0.0f, 22.5f));
    SeeEverything();
    PlayVehicleCrash(VX::Vec3f(22.5f, 0.0f, 22.5f));
    mWorld->UpdateView();
    EXPECT_TRUE(gCameraShake.mRequests.empty());
}

// All cases share one world, and viewers once added stay, so the unseen case has to stand first. A
// point off the map has no cell to be seen in, so it gets debris but neither dust nor shake even
// when the whole street is watched.
TEST_F(VehicleExplosionTest, TheCrashMakesItsDebrisEverywhereAndDustOnlyWhereSeen)
{
    struct Case
    {
        const char* name;
        VX::Vec3f at;
        bool seen;
        int dust;
        size_t shakes;
    };
    const Case cases[] = {
        {"unseen", VX::Vec3f(12.5f, 0.0f, 12.5f), false, 0, 0},
        {"off the map", VX::Vec3f(-20.0f, 0.0f, 12.5f), true, 0, 0},
        {"seen", VX::Vec3f(12.5f, 0.0f, 12.5f), true, 1, 1},
    };
    bool seeing = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.seen && !seeing)
        {
            SeeEverything();
            seeing = true;
        }
        // Debris and dust of earlier cases may still be in the lists, so each case compares with
        // its own count from before; the shake requests are simply reset.
        const int debrisBefore = CountOf<Debris>(mWorld->GetDeterministicDynamics());
        const int dustBefore = CountOf<SmokeParticleSystem>(mWorld->GetVisualDynamics());
        gCameraShake.Reset();
        const std::vector<uint32_t> others = SyncGeneratorStates(&gRandomWeapons);
        PlayVehicleCrash(c.at);
        mWorld->UpdateView();
        EXPECT_EQ(CountOf<Debris>(mWorld->GetDeterministicDynamics()) - debrisBefore, 20);
        EXPECT_EQ(CountOf<SmokeParticleSystem>(mWorld->GetVisualDynamics()) - dustBefore, c.dust);
        EXPECT_EQ(gCameraShake.mRequests.size(), c.shakes);
        EXPECT_EQ(SyncGeneratorStates(&gRandomWeapons), others);
    }
}

// 0.65 / fade speed seconds of game time after the explosion each ring is
// done: about 0.22, 0.29 and 0.59 s.
TEST_F(VehicleExplosionTest, TheThreeRingsFadeOutInTurn)
{
    // The rings' age counts from the step of the explosion, so the later steps are all written as
    // 10 plus a number of 64 ms steps.
    gGameTime.SetStep(10);
    PlayVehicleExplosion(VX::Vec3f(12.5f, 0.0f, 12.5f));
    mWorld->UpdateView();
    std::vector<VehicleShockwave*> rings;
    for (Dynamic* dynamic : mWorld->GetVisualDynamics())
        if (auto* ring = dynamic_cast<VehicleShockwave*>(dynamic))
            rings.push_back(ring);
    ASSERT_EQ(rings.size(), 3u);
    const float heights[3] = {0.1f, 0.2f, 0.3f};
    // Multiples of the 64 ms step. The first ring ends at about 0.22 s: 3 steps are 192 ms and
    // still before it, 4 steps are 256 ms and past it. The others last 4 and 9 steps, with 320 ms
    // past 0.29 s and 640 ms past 0.59 s.
    const int lastAliveMs[3] = {192, 256, 576};
    // Heights and lives are matched by index, so the test also relies on the order in which the
    // rings enter the visual list.
    for (size_t i = 0; i < rings.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(rings[i]->mPosition.y, heights[i]);
        // The opacity starts at 0.65: 0.65 * 255 = 165.75, cut to 165. It falls by the fade speed
        // each second; the extra 0.001 s below steps just past the end, so that rounding cannot
        // leave a trace.
        EXPECT_EQ(rings[i]->ColourAt(0.0f).a, 165);
        EXPECT_EQ(rings[i]->ColourAt(0.65f / rings[i]->mFadeSpeed + 0.001f).a, 0);
        EXPECT_FLOAT_EQ(rings[i]->SizeAt(0.5f), 3.0f + 0.5f * rings[i]->mGrowSpeed);
        // At each step of 64 ms: alive up to the step before 0.65 / fade.
        gGameTime.SetStep(10 + lastAliveMs[i] / 64);
        EXPECT_FALSE(rings[i]->IsFinished());
        gGameTime.SetStep(10 + lastAliveMs[i] / 64 + 1);
        EXPECT_TRUE(rings[i]->IsFinished());
    }
}

TEST_F(VehicleExplosionTest, BlastDamageFallsOffToTheRadiusAndHitsEachCarOnce)
{
    // A car on the centre line at height 1 takes all of it; one 11 away, in a
    // visited cell, none; one straddling two cells 5 away once.
    DrivableVehicle* centre = Car(VX::Vec2f(12.5f, 12.5f));
    // Turned a quarter, its body starts at 21.3, only 8.8 from the blast and inside the radius of
    // 10. The damage goes by the car's middle, which is 11 away, so it stays 0.
    DrivableVehicle* far = Car(VX::Vec2f(12.5f, 23.5f), 1.5707964f);
    DrivableVehicle* straddling = Car(VX::Vec2f(17.5f, 10.0f), 1.5707964f);
    // Its length runs from 7.8 to 12.2 across the cell border at 10. Without two covered cells the
    // test could not tell one hit from two.
    ASSERT_GE(straddling->GetCoveredElements().size(), 2u);
    ApplyBlastDamage(VX::Vec3f(12.5f, 1.0f, 12.5f), 10.0f, 1000.0f);
    EXPECT_EQ(centre->GetDamage(), 1000);
    EXPECT_EQ(far->GetDamage(), 0);
    // The distance is 5.59, so the damage is (10 - 5.59) * 100 = 440.98, cut to 440. A hit for
    // each covered cell would give at least 880.
    const float d = std::sqrt(5.0f * 5.0f + 2.5f * 2.5f);
    EXPECT_EQ(straddling->GetDamage(), static_cast<int>((10.0f - d) * 100.0f));
}

TEST_F(VehicleExplosionTest, CharactersAreHurtAndThrownAwayUnlessRightUnderIt)
{
    // Plain characters, so no armour stands between the blast and the count.
    struct Case
    {
        const char* name;
        VX::Vec2f at;
        int hitPoints; // -1: unhurt
        int blast;     // what the blast deals; a unit loses at most what it has
        bool thrown;
    };
    // The distance is taken to a point 1 above the unit's position, and the blast loses 1 damage
    // per unit of distance. Right under it that is 10 - 1 = 9; 3 away it is 10 - 3.16 = 6.84, cut
    // to 6; at 10 away the distance is already 10.05 and nothing is left.
    const Case cases[] = {
        {"under the blast", VX::Vec2f(12.5f, 12.5f), -1, 9, false},
        {"3 away", VX::Vec2f(15.5f, 12.5f), -1, static_cast<int>(10.0f - std::sqrt(10.0f)), true},
        {"killed", VX::Vec2f(12.5f, 14.5f), 5, static_cast<int>(10.0f - std::sqrt(5.0f)), false},
        {"dead already", VX::Vec2f(13.5f, 12.5f), 0, 0, false},
        {"beyond the radius", VX::Vec2f(12.5f, 22.5f), -1, 0, false},
    };
    std::vector<Character*> units;
    std::vector<int> before;
    for (const Case& c : cases)
    {
        Character* unit = new Character(CIVILIAN_MALE);
        mInserted.push_back(WorldTestSupport::Insert(unit));
        unit->SetPos(c.at.x, c.at.y);
        // A value of -1 leaves the unit at full strength; 0 makes it dead before the blast.
        if (c.hitPoints >= 0)
            unit->SetDamage(unit->GetMaxHitPoints() - c.hitPoints);
        units.push_back(unit);
        before.push_back(unit->GetHitPoints());
    }
    // A small blast, which every kind of character survives unhurt before.
    ApplyBlastDamage(VX::Vec3f(12.5f, 0.0f, 12.5f), 10.0f, 10.0f);
    for (size_t i = 0; i < units.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const Character& unit = *units[i];
        // The killed unit has 5 points and is dealt 7. Its loss is counted down to 0 only, so both
        // sides come to 5 even if the points fall below 0.
        EXPECT_EQ(before[i] - std::max(0, unit.GetHitPoints()), std::min(c.blast, before[i]));
        EXPECT_EQ(unit.mPushStartTime >= 0, c.thrown);
        // Right under the blast the direction away from it has length 0, and dividing by that
        // would leave a velocity that is not finite.
        EXPECT_TRUE(std::isfinite(unit.mPushVelocity.x) && std::isfinite(unit.mPushVelocity.y));
        if (c.thrown)
        {
            EXPECT_EQ(unit.mPushStartTime, gGameTime.GetTime());
            // The thrown unit stands straight along x from the blast, so the whole push lies on
            // that axis.
            EXPECT_FLOAT_EQ(unit.mPushVelocity.x, 3.0f);
            EXPECT_FLOAT_EQ(unit.mPushVelocity.y, 0.0f);
        }
        // The tilt is the bullets' own.
        EXPECT_EQ(unit.GetVisual().mHitTime, -1);
    }
}
} // namespace
