#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SceneRenderContext.h"
#include "game/objects/BulletTracerManager.h"
#include "game/objects/SmokeParticleSystem.h"
#include "tests/game/objects/EffectsTestCity.h"
#include "tests/support/SyncGeneratorStates.h"

namespace
{
class BulletTracerManagerTest : public EffectsTestCity::Fixture
{
protected:
    void Draw()
    {
        SceneRenderContext context;
        mTracers.Render(context);
    }
    const EffectsTestCity::DrawLog::Event* Lines() const
    {
        for (const auto& e : mLog.mEvents)
            if (e.kind == 'l')
                return &e;
        return nullptr;
    }
    EffectsTestCity::DrawLog mLog;
    BulletTracerManager mTracers;
};
} // namespace

// A tracer waits for the step after the one that added it, then throws a
// casing, puffs twelve smoke particles and moves its start half a unit out;
// its streak is a fifth of the shot that reaches the end at 150 ms, and it
// goes only once it is older than that.
TEST_F(BulletTracerManagerTest, StartsTheStepAfterItWasAddedAndExpiresPastItsFlight)
{
    Mark(100);
    mTracers.Update();
    mTracers.AddTracerFromPoint(VX::Vec3f(1.0f, 1.0f, 2.5f), VX::Vec3f(11.0f, 1.0f, 2.5f));
    mTracers.Update();
    ASSERT_EQ(mTracers.GetTracers().size(), 1u);
    EXPECT_FALSE(mTracers.GetTracers()[0].mStarted) << "added during this step";
    Draw();
    EXPECT_EQ(Lines(), nullptr) << "nothing to draw before the start";

    const auto before = SyncGeneratorStates();
    struct Case
    {
        int now;
        size_t left;
        float headX; // end of the streak, -1: not drawn
    };
    const Case cases[] = {
        {130, 1, 1.5f + 0.2f * 9.5f},  // f held at 0.2
        {175, 1, 1.5f + 0.5f * 9.5f},  // 75 of 150 ms
        {250, 1, 11.0f},               // 150 ms: at the end, not yet older
        {251, 0, -1.0f},
    };
    for (const Case& c : cases)
    {
        Mark(c.now);
        mTracers.Update();
        ASSERT_EQ(mTracers.GetTracers().size(), c.left) << c.now;
        mLog.mEvents.clear();
        Draw();
        const auto* lines = Lines();
        if (c.headX < 0.0f)
        {
            EXPECT_EQ(lines, nullptr) << c.now;
            continue;
        }
        ASSERT_NE(lines, nullptr) << c.now;
        ASSERT_EQ(lines->a, 1) << c.now;
        EXPECT_NEAR(lines->points[1].x, c.headX, 1e-3f) << c.now;
        EXPECT_NEAR(lines->points[1].x - lines->points[0].x, 0.2f * 9.5f, 1e-3f) << c.now << ": a fifth long";
        EXPECT_EQ(lines->colours[0].a, 0) << c.now;
        EXPECT_EQ(lines->colours[1].a, 72) << c.now;
    }
    EXPECT_EQ(mTracers.GetCasings().size(), 1u);
    EXPECT_EQ(mTracers.GetMuzzleSmoke().GetParticleList(0).size(), 12u);
    EXPECT_EQ(SyncGeneratorStates(), before) << "only the local generator is drawn";
}

// Streaks go in one line call between render state 3 off and on; expiry
// stops at the first younger record, which then still shows at its head.
TEST_F(BulletTracerManagerTest, AllStreaksGoInOneCallAndExpiryStopsAtAYoungerTracer)
{
    Mark(10);
    mTracers.Update();
    mTracers.AddTracerFromPoint(VX::Vec3f(1.0f, 1.0f, 1.0f), VX::Vec3f(11.0f, 1.0f, 1.0f));
    Mark(100);
    mTracers.AddTracerFromPoint(VX::Vec3f(1.0f, 1.0f, 6.0f), VX::Vec3f(11.0f, 1.0f, 6.0f));
    mTracers.AddTracerFromPoint(VX::Vec3f(1.0f, 1.0f, 7.0f), VX::Vec3f(11.0f, 1.0f, 7.0f));
    mTracers.Update();
    Mark(200);
    mTracers.Update();
    ASSERT_EQ(mTracers.GetTracers().size(), 2u) << "the first is past its flight";
    Draw();
    std::vector<char> kinds;
    for (const auto& e : mLog.mEvents)
        if (e.kind != 'm')
            kinds.push_back(e.kind);
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds[0], 's');
    EXPECT_EQ(mLog.mEvents[0].a, 3);
    EXPECT_EQ(mLog.mEvents[0].b, 0);
    EXPECT_EQ(kinds[1], 'l');
    EXPECT_EQ(Lines()->a, 2);
    EXPECT_EQ(kinds[2], 's');
}

// Nothing is added where this machine's player does not see, nor off the map.
TEST_F(BulletTracerManagerTest, UnseenOrMissingCellsAddNothing)
{
    At(3, 0)->RemoveViewer(0);
    struct Case
    {
        VX::Vec3f from, to;
        const char* what;
    };
    const Case cases[] = {
        {VX::Vec3f(1, 1, 1), VX::Vec3f(17, 1, 1), "end unseen"},
        {VX::Vec3f(17, 1, 1), VX::Vec3f(1, 1, 1), "start unseen"},
        {VX::Vec3f(1, 1, 1), VX::Vec3f(40, 1, 1), "end off the map"},
        {VX::Vec3f(-6, 1, 1), VX::Vec3f(1, 1, 1), "start off the map"},
    };
    for (const Case& c : cases)
    {
        mTracers.AddTracerFromPoint(c.from, c.to);
        EXPECT_TRUE(mTracers.GetTracers().empty()) << c.what;
    }
    mLocal.SetFamily(1);
    mTracers.AddTracerFromPoint(VX::Vec3f(1, 1, 1), VX::Vec3f(6, 1, 1));
    EXPECT_TRUE(mTracers.GetTracers().empty()) << "another family's sight";
}

// A casing over a building goes to the list drawn without normals and with
// render state 3 off.
TEST_F(BulletTracerManagerTest, CasingsOverBuildingsDrawWithoutNormalsAndRenderState3Off)
{
    MarkBuilding(0, 0);
    Mark(10);
    mTracers.Update();
    mTracers.AddTracerFromPoint(VX::Vec3f(1.0f, 1.0f, 1.0f), VX::Vec3f(6.0f, 1.0f, 1.0f));
    mTracers.AddTracerFromPoint(VX::Vec3f(6.0f, 1.0f, 1.0f), VX::Vec3f(1.0f, 1.0f, 1.0f));
    Mark(20);
    mTracers.Update();
    EXPECT_EQ(mTracers.GetBuildingCasings().size(), 1u);
    EXPECT_EQ(mTracers.GetCasings().size(), 1u);
    mLog.mEvents.clear();
    Draw();
    std::vector<std::pair<char, bool>> meshes;
    bool stateOffBeforeSecond = false;
    for (size_t i = 0; i < mLog.mEvents.size(); ++i)
    {
        const auto& e = mLog.mEvents[i];
        if (e.kind == 'm')
        {
            meshes.push_back({e.kind, e.normals});
            if (meshes.size() == 2 && i > 0 && mLog.mEvents[i - 1].kind == 's')
                stateOffBeforeSecond = mLog.mEvents[i - 1].a == 3 && mLog.mEvents[i - 1].b == 0;
        }
    }
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_TRUE(meshes[0].second) << "street casings keep their normals";
    EXPECT_FALSE(meshes[1].second) << "building casings are drawn without";
    EXPECT_TRUE(stateOffBeforeSecond);

}

// Clear drops the tracers and casings of the last game.
TEST_F(BulletTracerManagerTest, ClearDropsTracersAndCasings)
{
    Mark(10);
    mTracers.Update();
    mTracers.AddTracerFromPoint(VX::Vec3f(1.0f, 1.0f, 1.0f), VX::Vec3f(6.0f, 1.0f, 1.0f));
    Mark(20);
    mTracers.Update();
    mTracers.Clear();
    EXPECT_TRUE(mTracers.GetTracers().empty());
    EXPECT_TRUE(mTracers.GetCasings().empty());
}

// A shot that ends where it starts has no direction: its casing and smoke are
// still thrown, without a single NaN.
TEST_F(BulletTracerManagerTest, AShotOfNoLengthStartsWithoutNaN)
{
    Mark(10);
    mTracers.Update();
    mTracers.AddTracerFromPoint(VX::Vec3f(3.0f, 1.0f, 3.0f), VX::Vec3f(3.0f, 1.0f, 3.0f));
    Mark(20);
    mTracers.Update();
    ASSERT_EQ(mTracers.GetTracers().size(), 1u);
    EXPECT_TRUE(mTracers.GetTracers()[0].mStarted);
    EXPECT_TRUE(std::isfinite(mTracers.GetTracers()[0].mFrom.x));
    ASSERT_EQ(mTracers.GetCasings().size(), 1u);
    EXPECT_TRUE(std::isfinite(mTracers.GetCasings()[0].mVelocity.x));
    EXPECT_TRUE(std::isfinite(mTracers.GetCasings()[0].mVelocity.y));
}
