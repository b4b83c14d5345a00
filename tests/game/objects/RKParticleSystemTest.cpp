#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/QuadObject.h"
#include "game/sim/Archive.h"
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

std::vector<uint8_t> Stored(Serializable& object)
{
    Archive archive;
    object.Serialize(archive);
    return archive.GetStoredBytes();
}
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
        EXPECT_EQ(c.system->mLastUpdateTime, -1.0f);
    }
    EXPECT_EQ(blood.mParticleColor.r, 130);
    EXPECT_EQ(blood.mParticleColor.a, 125);
    EXPECT_EQ(std::string(SmokeParticleSystem::classSmokeParticleSystem.mClassName), "SmokeParticleSystem");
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
        const QuadObject::Particle& p = smoke.GetParticleList(0).front();
        EXPECT_EQ(p.mSize, 0.0f);

        Mark(2500);
        smoke.Update();
        EXPECT_FLOAT_EQ(p.mSize, 1.5f);
        EXPECT_FLOAT_EQ(p.mPosition.y, 2.0f);
        Mark(2750);
        smoke.Update();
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
        EXPECT_EQ(smoke.IsFinished(), c.removeWhenEmpty);
    }
}

TEST_F(RKParticleSystemTest, UpdatesFollowTheMarkedTimeAndAnEmptySystemDoesNotMove)
{
    BloodParticleSystem blood;
    blood.mSpread = 0.0f;
    Mark(2000);
    blood.Update();
    EXPECT_EQ(blood.mLastUpdateTime, 2.0f);
    blood.Emit(VX::Vec3f(0.0f, 10.0f, 0.0f), VX::Vec3f(1.0f, 0.0f, 0.0f), 3.0f, 1);
    ASSERT_EQ(blood.GetParticleList(1).size(), 1u);
    Mark(2100);
    EXPECT_EQ(gGameTime.GetRenderTime(), 2100);
    blood.Update();
    const QuadObject::Particle& p = blood.GetParticleList(1).front();
    EXPECT_NEAR(p.mPosition.x, 0.1f, 1e-5f);
    // Blood falls: v = -15 x 0.1, y = 10 + 0.1 v.
    EXPECT_NEAR(p.mPosition.y, 10.0f - 0.15f, 1e-5f);
    EXPECT_NEAR(p.mSize, 0.3f, 1e-5f);
}

// The stored bytes of a system with one particle in each list, written by
// hand from the file layout.
TEST_F(RKParticleSystemTest, SavedBytesKeepEveryParticleAndLoadBack)
{
    SmokeParticleSystem smoke;
    smoke.mIndex = 3;
    smoke.mLastUpdateTime = 0.5f;
    smoke.mParticleColor = VX::RenderColor(1, 2, 3, 4);
    smoke.mRemoveWhenEmpty = true;
    smoke.AddParticle(VX::Vec3f(1, 2, 3), VX::Vec3f(4, 5, 6), 0.5f, 1.0f, 2.0f, VX::RenderColor(10, 20, 30, 40), 1,
                      0.0f, 0.25f, 0.5f, 1.0f);
    smoke.AddParticle(VX::Vec3f(7, 8, 9), VX::Vec3f(0, 0, 0), 0.0f, 0.0f, 0.0f, VX::RenderColor(50, 60, 70, 80), 0,
                      0.0f, 0.0f, 1.0f, 1.0f);

    std::vector<uint8_t> golden;
    auto i32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            golden.push_back(uint8_t(v >> (8 * k)));
    };
    auto f32 = [&](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        i32(v);
    };
    i32(3);
    f32(-3.0f), f32(1.0f), f32(6.0f), f32(0.5f), i32(0), i32(1);
    i32(2);
    i32(1); // list 0
    f32(7), f32(8), f32(9), f32(0), f32(0), f32(0), f32(0.0f), f32(0.0f);
    golden.insert(golden.end(), {80, 50, 60, 70}); // alpha first
    f32(0), f32(0), f32(1), f32(1), f32(0);
    i32(1); // list 1
    f32(1), f32(2), f32(3), f32(4), f32(5), f32(6), f32(0.5f), f32(1.0f);
    golden.insert(golden.end(), {40, 10, 20, 30});
    f32(0), f32(0.25f), f32(0.5f), f32(1), f32(2);
    f32(1.0f);
    golden.push_back(1);
    golden.insert(golden.end(), {1, 2, 3, 4}); // red first
    EXPECT_EQ(Stored(smoke), golden);

    Archive in(golden.data(), static_cast<int>(golden.size()));
    SmokeParticleSystem loaded;
    loaded.DeSerialize(in);
    EXPECT_EQ(Stored(loaded), golden);
    EXPECT_EQ(loaded.mIndex, 3);
    ASSERT_EQ(loaded.GetParticleList(1).size(), 1u);
    EXPECT_FLOAT_EQ(loaded.GetParticleList(1).front().mAlpha, 40.0f / 255.0f);
    // The kind's textures come from its constructor, not from the bytes.
    EXPECT_EQ(loaded.mTextures[0], SmokeParticleSystem::sTextures[0]);
}

// Any archive may name a particle system: counts it cannot hold end the load.
TEST_F(RKParticleSystemTest, ListAndParticleCountsTheBytesCannotHoldEndTheLoad)
{
    SmokeParticleSystem smoke;
    smoke.AddParticle(VX::Vec3f(1, 2, 3), VX::Vec3f(4, 5, 6), 0.5f, 1.0f, 2.0f, VX::RenderColor(10, 20, 30, 40), 0,
                      0.0f, 0.0f, 1.0f, 1.0f);
    const std::vector<uint8_t> good = Stored(smoke);
    const size_t listsAt = 4 + 6 * 4;
    const size_t countAt = listsAt + 4;
    struct Case
    {
        size_t at;
        uint32_t value;
        const char* what;
    };
    const Case cases[] = {
        {listsAt, 3, "three lists"},
        {listsAt, 0xFFFFFFFFu, "minus one lists"},
        {countAt, 2, "two particles, bytes for one"},
        {countAt, 0x40000000u, "a billion particles"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bad = good;
        for (int k = 0; k < 4; ++k)
            bad[c.at + size_t(k)] = uint8_t(c.value >> (8 * k));
        Archive in(bad.data(), static_cast<int>(bad.size()));
        SmokeParticleSystem loaded;
        EXPECT_THROW(loaded.DeSerialize(in), Archive::Error) << c.what;
    }
    // Cut short inside the last particle.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(countAt + 4 + 30));
    Archive in(cut.data(), static_cast<int>(cut.size()));
    SmokeParticleSystem loaded;
    EXPECT_THROW(loaded.DeSerialize(in), Archive::Error);
}
