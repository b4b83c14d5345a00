#include <gtest/gtest.h>

#include "engine/render/Matrix.h"
#include "game/characters/SprayEmitter.h"
#include "game/sim/World.h"
#include "game/map/logic/Map.h"
#include "game/objects/SmokeParticleSystem.h"
#include "tests/game/objects/MarkedTimeFixture.h"

namespace
{
class SprayEmitterTest : public MarkedTime::Fixture
{
protected:
    void SetUp() override
    {
        MarkedTime::Fixture::SetUp();
        mSavedMap = gMap;
        gMap = &mMap;
        g_pWorld = &mWorld;
    }
    void TearDown() override
    {
        mWorld.Clear();
        g_pWorld = nullptr;
        gMap = mSavedMap;
        MarkedTime::Fixture::TearDown();
    }
    size_t Particles(const SprayEmitter& spray) { return spray.GetCloud()->GetParticleList(0).size(); }

    Map mMap{4, 4};
    Map* mSavedMap = nullptr;
    World mWorld;
};
} // namespace

TEST_F(SprayEmitterTest, AShotBlowsThreeParticlesFromTheHandGreenForAcid)
{
    struct Case
    {
        int kind;
        VX::RenderColor colour;
    };
    const Case cases[] = {{0, VX::RenderColor(100, 150, 100, 50)}, {1, VX::RenderColor(100, 255, 100, 50)}};
    for (const Case& c : cases)
    {
        Mark(1000);
        SprayEmitter spray;
        SmokeParticleSystem* cloud = spray.GetCloud();
        // A light, slow cloud that fades by its alpha, kept by the world.
        EXPECT_EQ(cloud->mGravity, -0.3f);
        EXPECT_EQ(cloud->mFadeRate, 0.3f);
        EXPECT_EQ(cloud->mSpread, 7.0f);
        EXPECT_EQ(cloud->mParticleLifetime, 0.2f);
        EXPECT_EQ(cloud->mFadeAlpha, 1);
        ASSERT_FALSE(mWorld.GetVisualDynamics().empty());
        EXPECT_EQ(mWorld.GetVisualDynamics().back(), static_cast<Dynamic*>(cloud));

        // The hand 2 m up, the character 5 m along x: particles start at the muzzle.
        VX::Matrix world;
        world.Translate(5.0f, 0.0f, 0.0f);
        spray.mModelMatrix.Translate(0.0f, 2.0f, 0.0f);
        spray.SetShot(c.kind, 300, world, 0);
        EXPECT_EQ(cloud->mParticleColor.r, c.colour.r) << c.kind;
        EXPECT_EQ(cloud->mParticleColor.g, c.colour.g) << c.kind;
        EXPECT_EQ(cloud->mParticleColor.b, c.colour.b) << c.kind;
        EXPECT_EQ(cloud->mParticleColor.a, c.colour.a) << c.kind;
        ASSERT_EQ(Particles(spray), 3u) << c.kind;
        const VX::Vec3f start = cloud->GetParticleList(0).front().mPosition;
        EXPECT_NEAR(start.x, 5.0f, 1e-5f);
        EXPECT_NEAR(start.y, 2.0f, 1e-5f);
        EXPECT_NEAR(start.z, 0.0f, 1e-5f);
        EXPECT_EQ(spray.mLastEmitTime, 1000);
    }
}

TEST_F(SprayEmitterTest, ItKeepsBlowingWhatIsDueForFiftyMillisecondsAfterTheLastShot)
{
    Mark(1000);
    SprayEmitter spray;
    spray.SetShot(0, 300, VX::Matrix(), 0);
    ASSERT_EQ(Particles(spray), 3u);

    struct Case
    {
        int frame;  // game clock's frame time
        int anim;   // the sprayer's animation time
        size_t particles;
        int lastEmit;
        bool active;
    };
    const Case cases[] = {
        {1001, 301, 3, 1000, true},   // 0.8 of a particle: nothing yet
        {1010, 310, 11, 1010, true},  // 8 due, the emission clock moves 10 ms
        {1010, 349, 11, 1010, true},  // the last moment of the spray
        {1010, 350, 11, 1010, false}, // 50 ms after the shot it stops
    };
    for (const Case& c : cases)
    {
        Mark(c.frame);
        EXPECT_EQ(spray.QueueIfFlashing(c.anim), c.active) << c.anim;
        EXPECT_EQ(Particles(spray), c.particles) << c.anim;
        EXPECT_EQ(spray.mLastEmitTime, c.lastEmit) << c.anim;
    }
    // A long pause emits at most 100 at once.
    Mark(5000);
    const size_t before = Particles(spray);
    spray.QueueIfFlashing(400);
    EXPECT_EQ(Particles(spray) - before, 100u);
}

TEST_F(SprayEmitterTest, PuttingTheSprayAwayLetsTheCloudFadeAndAClearedWorldIsLeftAlone)
{
    Mark(1000);
    SmokeParticleSystem* cloud = nullptr;
    {
        SprayEmitter spray;
        cloud = spray.GetCloud();
        EXPECT_FALSE(cloud->mRemoveWhenEmpty);
    }
    EXPECT_TRUE(cloud->mRemoveWhenEmpty) << "the world removes it once its particles are gone";

    // The game ends before the character: the cloud went with the world.
    SprayEmitter* late = new SprayEmitter();
    mWorld.Clear();
    delete late;

    // Without a world the spray keeps its own cloud.
    g_pWorld = nullptr;
    SprayEmitter alone;
    alone.SetShot(1, 0, VX::Matrix(), 0);
    EXPECT_EQ(Particles(alone), 3u);
}
