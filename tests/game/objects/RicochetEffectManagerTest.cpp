#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SceneRenderContext.h"
#include "game/objects/RicochetEffectManager.h"
#include "game/objects/SmokeParticleSystem.h"
#include "tests/game/objects/EffectsTestCity.h"
#include "tests/support/SyncGeneratorStates.h"

namespace
{
class RicochetEffectManagerTest : public EffectsTestCity::Fixture
{
protected:
    void Step(int now)
    {
        Mark(now);
        mRicochets.Update();
    }
    EffectsTestCity::DrawLog mLog;
    RicochetEffectManager mRicochets;
};
} // namespace

// Ten sparks and five fragments per strike, into the list of the cell's kind,
// drawing only the local generator; a strike straight on the shooter's own
// point has no way back but still bursts cleanly.
TEST_F(RicochetEffectManagerTest, FragmentsGoToTheListOfTheirCell)
{
    MarkBuilding(1, 0);
    const auto before = SyncGeneratorStates();
    struct Case
    {
        VX::Vec3f point, back;
        size_t building, street;
        const char* what;
    };
    const Case cases[] = {
        {VX::Vec3f(2.0f, 1.0f, 2.0f), VX::Vec3f(-3.0f, 0.0f, 0.0f), 0, 5, "street"},
        {VX::Vec3f(7.0f, 1.0f, 2.0f), VX::Vec3f(-3.0f, 0.0f, 0.0f), 5, 5, "building"},
        {VX::Vec3f(2.0f, 1.0f, 2.0f), VX::Vec3f(0.0f, 0.0f, 0.0f), 5, 10, "no way back"},
    };
    size_t sparks = 0;
    for (const Case& c : cases)
    {
        mRicochets.AddRicochet(c.point, c.back);
        sparks += 10;
        EXPECT_EQ(mRicochets.GetBuildingFragments().size(), c.building) << c.what;
        EXPECT_EQ(mRicochets.GetFragments().size(), c.street) << c.what;
        EXPECT_EQ(mRicochets.GetSparks().GetParticleList(0).size(), sparks) << c.what;
        for (const SpriteFragment& f : mRicochets.GetFragments())
        {
            EXPECT_TRUE(std::isfinite(f.mVelocity.x) && std::isfinite(f.mVelocity.y)) << c.what;
            EXPECT_GE(f.mLife, 0.2f) << c.what;
            EXPECT_LE(f.mLife, 0.45f) << c.what;
            EXPECT_GE(f.mVelocity.y, 1.7f - 0.5f) << c.what << ": thrown upwards";
        }
    }
    EXPECT_EQ(SyncGeneratorStates(), before);
}

// Fragments bounce on the ground, fade once their life is over and go when
// faded; one that flies off the map goes at once. The first update moves
// nothing.
TEST_F(RicochetEffectManagerTest, FragmentsFadeOnTheGroundAndVanishOffTheMap)
{
    Step(1000);
    mRicochets.AddRicochet(VX::Vec3f(10.0f, 1.0f, 10.0f), VX::Vec3f(1.0f, 0.0f, 0.0f));
    const VX::Vec3f start = mRicochets.GetFragments()[0].mPosition;
    Step(1000);
    EXPECT_EQ(mRicochets.GetFragments()[0].mPosition.y, start.y) << "dt 0";
    int t = 1000;
    while (!mRicochets.GetFragments().empty() && t < 4000)
    {
        t += 20;
        Step(t);
        for (const SpriteFragment& f : mRicochets.GetFragments())
            EXPECT_GE(f.mPosition.y, 0.04f - 1e-3f) << t << ": never under the ground";
    }
    EXPECT_TRUE(mRicochets.GetFragments().empty());
    EXPECT_LE(t, 1000 + 450 + 1000 + 40) << "life, then at most a second of fading";

    // Near the edge, every fragment thrown outwards leaves the map within a step.
    mRicochets.AddRicochet(VX::Vec3f(19.99f, 1.0f, 19.99f), VX::Vec3f(1.0f, 0.0f, 1.0f));
    Step(t + 1000);
    EXPECT_LT(mRicochets.GetFragments().size(), 5u);
    for (const SpriteFragment& f : mRicochets.GetFragments())
        EXPECT_LT(f.mPosition.x, 20.0f);
}

// The building list is drawn without normals between render state 3 off and
// on; the street list first, with normals.
TEST_F(RicochetEffectManagerTest, BuildingFragmentsDrawWithRenderState3Off)
{
    MarkBuilding(1, 0);
    Step(100);
    mRicochets.AddRicochet(VX::Vec3f(2.0f, 1.0f, 2.0f), VX::Vec3f(-1.0f, 0.0f, 0.0f));
    mRicochets.AddRicochet(VX::Vec3f(7.0f, 1.0f, 2.0f), VX::Vec3f(-1.0f, 0.0f, 0.0f));
    SceneRenderContext context;
    mRicochets.Render(context);
    std::vector<const EffectsTestCity::DrawLog::Event*> events;
    for (const auto& e : mLog.mEvents)
        events.push_back(&e);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]->kind, 'm');
    EXPECT_EQ(events[0]->a, 20);
    EXPECT_TRUE(events[0]->normals);
    EXPECT_EQ(events[1]->kind, 's');
    EXPECT_EQ(events[1]->a, 3);
    EXPECT_EQ(events[1]->b, 0);
    EXPECT_EQ(events[2]->kind, 'm');
    EXPECT_FALSE(events[2]->normals);
    EXPECT_EQ(events[2]->colours[0].a, 255);
    EXPECT_EQ(events[3]->kind, 's');
    EXPECT_EQ(events[3]->b, 1);
}
