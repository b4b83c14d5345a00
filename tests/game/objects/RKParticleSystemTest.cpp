/*
 * Checks how smoke, blood and bless/curse particle systems start and how their particles move,
 * grow and disappear over time. Each test sets the clock with Mark, in milliseconds, and then
 * calls Update, which advances the particles by the time since the previous Update. An Update must
 * therefore come before Emit, because the first one moves nothing. No real time passes, so sizes,
 * positions and alpha can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/QuadObject.h"
#include "game/sim/GameTime.h"
#include "game/objects/BlessCurseParticleSystem.h"
#include "game/objects/BloodParticleSystem.h"
#include "game/objects/SmokeParticleSystem.h"
#include "tests/game/objects/MarkedTimeFixture.h"

namespace
{
class RKParticleSystemTest : public MarkedTime::Fixture
{
};
} // namespace

TEST_F(RKParticleSystemTest, KindsStartFromTheirTableAndNoneIsAdditive)
{
    SmokeParticleSystem smoke;
    BloodParticleSystem blood;
    BlessCurseParticleSystem bless;
    struct Case
    {
        RKParticleSystem* system;
        float gravity, fade, spread;
        int fadeAlpha;
        float lifetime;
    };
    const Case cases[] = {
        {&smoke, -3.0f, 1.0f, 6.0f, 0, 1.0f},
        {&blood, 15.0f, 1.5f, 5.0f, 0, 0.1f},
        {&bless, -0.4f, 2.5f, 2.0f, 1, 0.6f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.system->mGravity, c.gravity);
        EXPECT_EQ(c.system->mFadeRate, c.fade);
        EXPECT_EQ(c.system->mSpread, c.spread);
        EXPECT_EQ(c.system->mFadeAlpha, c.fadeAlpha);
        EXPECT_EQ(c.system->mParticleLifetime, c.lifetime);
        EXPECT_EQ(c.system->mUseCurrentBlend, 1);
        EXPECT_FALSE(c.system->mRemoveWhenEmpty);
        // A last update time of -1 means no update has happened yet.
        EXPECT_EQ(c.system->mLastUpdateTime, -1.0f);
    }
    EXPECT_EQ(blood.mParticleColor.r, 130);
    EXPECT_EQ(blood.mParticleColor.a, 125);
}

// A particle of growth 1 and life 1.5 is 1.5 big when its life ends; then it
// shrinks, or with alpha fading thins, until it is removed.
TEST_F(RKParticleSystemTest, ParticlesGrowWhileAliveThenShrinkOrFadeAndGoOnlyWhenTheCreatorAsked)
{
    struct Case
    {
        int fadeAlpha;
        bool removeWhenEmpty;
    };
    // The third case repeats the first without the removal flag, so only the IsFinished result at
    // the end differs.
    const Case cases[] = {{0, true}, {1, true}, {0, false}};
    for (const Case& c : cases)
    {
        SmokeParticleSystem smoke;
        smoke.mGravity = 0.0f; // neither fall nor jitter
        smoke.mFadeRate = 2.0f;
        smoke.mFadeAlpha = c.fadeAlpha;
        smoke.mParticleLifetime = 1.5f;
        smoke.mRemoveWhenEmpty = c.removeWhenEmpty;
        smoke.mParticleColor = VX::RenderColor(10, 20, 30, 255);
        Mark(1000);
        smoke.Update(); // the first update only notes the time
        smoke.Emit(VX::Vec3f(1.0f, 2.0f, 3.0f), VX::Vec3f(0.0f, 0.0f, 0.0f), 1.0f, 0);
        // This reference is good only while the particle stays in its list, so nothing reads p
        // after the steps that remove it.
        const QuadObject::Particle& p = smoke.GetParticleList(0).front();
        EXPECT_EQ(p.mSize, 0.0f);

        Mark(2500);
        smoke.Update();
        EXPECT_FLOAT_EQ(p.mSize, 1.5f);
        EXPECT_FLOAT_EQ(p.mPosition.y, 2.0f);
        Mark(2750);
        smoke.Update();
        // 0.25 s past the end of life at fade rate 2 takes away 0.5: the size goes from 1.5 to
        // 1.0, or the alpha from 255 to 127.5, cut to 127.
        if (c.fadeAlpha)
        {
            EXPECT_FLOAT_EQ(p.mSize, 1.5f);
            EXPECT_EQ(p.mColor.a, 127);
        }
        else
        {
            EXPECT_NEAR(p.mSize, 1.0f, 1e-5f);
            EXPECT_EQ(p.mColor.a, 255);
        }
        Mark(3750); // clamped to 0 or faded out
        smoke.Update();
        EXPECT_FALSE(smoke.IsEmpty());
        Mark(3760); // and removed
        smoke.Update();
        EXPECT_TRUE(smoke.IsEmpty());
        // An empty list alone does not finish a system; without mRemoveWhenEmpty it stays ready
        // for further particles.
        EXPECT_EQ(smoke.IsFinished(), c.removeWhenEmpty);
    }
}

TEST_F(RKParticleSystemTest, UpdatesFollowTheMarkedTimeAndAnEmptySystemDoesNotMove)
{
    BloodParticleSystem blood;
    // With no spread, the position checked below follows from the emitted velocity and gravity
    // alone.
    blood.mSpread = 0.0f;
    Mark(2000);
    blood.Update();
    EXPECT_EQ(blood.mLastUpdateTime, 2.0f);
    blood.Emit(VX::Vec3f(0.0f, 10.0f, 0.0f), VX::Vec3f(1.0f, 0.0f, 0.0f), 3.0f, 1);
    // Stops the test here if the list is empty, since front() below needs a particle.
    ASSERT_EQ(blood.GetParticleList(1).size(), 1u);
    Mark(2100);
    EXPECT_EQ(gGameTime.GetRenderTime(), 2100);
    blood.Update();
    const QuadObject::Particle& p = blood.GetParticleList(1).front();
    EXPECT_NEAR(p.mPosition.x, 0.1f, 1e-5f);
    // Blood falls: v = -15 x 0.1, y = 10 + 0.1 v.
    EXPECT_NEAR(p.mPosition.y, 10.0f - 0.15f, 1e-5f);
    // Growth 3 over 0.1 s gives 0.3; blood's default lifetime is also 0.1 s, so shrinking has not
    // begun.
    EXPECT_NEAR(p.mSize, 0.3f, 1e-5f);
}
