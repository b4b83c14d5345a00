#include <gtest/gtest.h>

#include <set>

#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderContext.h"
#include "game/sim/GameTime.h"
#include "game/objects/StunHitEffect.h"
#include "tests/engine/render/RecordingRenderer.h"

namespace
{
// The game clock at a time of 40 ms steps.
void AtStep(int step)
{
    gGameTime.SetStepLength(40);
    gGameTime.SetStep(step);
}

class AlphaLog : public RecordingRenderer
{
public:
    void DrawRenderObject(VX::RenderObject* object, void*) override { mAlphas.push_back(object->GetColors()[0].a); }
    std::vector<int> mAlphas;
};

class StunHitEffectTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        gGameTime.SetStep(0);
        gGameTime.SetStepLength(40);
    }
};
} // namespace

// The sign lasts from the blow to 250 ms later and ends at the first time past
// that; it flickers between 1 and 255 by the sine of eight times the elapsed
// milliseconds.
TEST_F(StunHitEffectTest, ShowsAQuarterSecondAndFlickersWithoutReachingZero)
{
    AtStep(10);
    const int start = gGameTime.GetTime();
    StunHitEffect sign(nullptr);
    EXPECT_EQ(sign.mStartTime, start);
    struct Case
    {
        int elapsed;
        int alpha;
        bool finished;
    };
    // sin(0) = 0; sin(40 x 8) = sin(320) = -0.4282...; sin(240 x 8) = -0.4679...;
    // 250 ms is still shown, 280 ms is over.
    const Case cases[] = {
        {0, 128, false},
        {40, 73, false},
        {240, 68, false},
        {280, 0, true},
    };
    for (const Case& c : cases)
    {
        AtStep(10 + c.elapsed / 40);
        EXPECT_EQ(sign.IsFinished(), c.finished) << c.elapsed;
        if (!c.finished)
        {
            EXPECT_EQ(StunHitEffect::AlphaAt(c.elapsed), c.alpha) << c.elapsed;
        }
    }
    std::set<int> seen;
    for (int ms = 0; ms <= 250; ++ms)
    {
        const int alpha = StunHitEffect::AlphaAt(ms);
        EXPECT_GE(alpha, 1) << ms;
        EXPECT_LE(alpha, 255) << ms;
        seen.insert(alpha);
    }
    EXPECT_GT(seen.size(), 100u) << "it changes quickly";

    // Exactly 250 ms: still there.
    gGameTime.SetStepLength(50);
    gGameTime.SetStep(0);
    StunHitEffect edge(nullptr);
    gGameTime.SetStep(5);
    EXPECT_FALSE(edge.IsFinished());
    gGameTime.SetStep(6);
    EXPECT_TRUE(edge.IsFinished());
}

// Without its character the sign is not queued and sits nowhere, yet its
// drawing still carries the flicker's alpha.
TEST_F(StunHitEffectTest, WithoutItsCharacterItIsNotQueuedAndStillEnds)
{
    AtStep(3);
    StunHitEffect sign(nullptr);
    EXPECT_EQ(sign.mCharacterId, -1);
    const VX::Vec3f centre = sign.GetCenter();
    EXPECT_EQ(centre.x, -100.0f);
    EXPECT_EQ(centre.y, -100.0f);
    sign.Render(); // no scene renderer is asked for
    AtStep(4);
    AlphaLog renderer;
    SceneRenderContext context;
    sign.Render(context);
    ASSERT_EQ(renderer.mAlphas.size(), 1u);
    EXPECT_EQ(renderer.mAlphas[0], StunHitEffect::AlphaAt(40));
    EXPECT_EQ(context.mStack.GetDepth(), 0u);
    AtStep(3 + 7);
    EXPECT_TRUE(sign.IsFinished());
}
