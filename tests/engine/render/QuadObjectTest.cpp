/*
 * Follows particles from AddParticle through Advance to Render. Adding may drop a particle
 * depending on a density and a random state shared by all objects, Advance moves, resizes and
 * finally removes the rest, and Render turns each of the two lists into camera-facing quads.
 * Expected values are worked out by hand or by repeating the arithmetic in the test, then compared
 * with the particle lists and the recorded draw calls.
 */
#include <gtest/gtest.h>

#include "engine/render/QuadObject.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderContext.h"
#include "tests/engine/render/SceneTestSupport.h"

namespace
{

const VX::RenderColor kWhite(255, 255, 255, 255);

// Restores the shared density and generator, which every particle object uses.
class QuadObjectTest : public NullRendererTest
{
protected:
    // Density and random state are static and would leak into later tests; the density test relies
    // on finding exactly these two values at its start.
    void TearDown() override
    {
        QuadObject::SetParticleDensity(1.1f);
        QuadObject::SetThinningState(23141);
        NullRendererTest::TearDown();
    }
};

// In both cases the first second takes the size from 1 to 1 + 2 * 1 = 3 and uses up the life. Only
// then does the fade flag decide whether the size or the alpha runs down to removal.
TEST_F(QuadObjectTest, ParticlesGrowThenShrinkOrFadeAndAreRemoved)
{
    struct Case
    {
        int fadeAlpha;
        float size, life, growth;
        float sizeAfterLife;  // after life has run out (one step of 1 s)
        int stepsToRemove;    // further 1 s steps until the list is empty
    };
    const Case cases[] = {
        {0, 1.0f, 1.0f, 2.0f, 3.0f, 31}, // shrinks 0.1 per second from 3
        {1, 1.0f, 1.0f, 2.0f, 3.0f, 11}, // alpha falls 0.1 per second from 1
    };
    for (const Case& c : cases)
    {
        QuadObject quads;
        quads.mGravity = 0.0f; // no fall and no jitter
        quads.mFadeAlpha = c.fadeAlpha;
        quads.AddParticle({0, 0, 0}, {0, 0, 0}, c.size, c.life, c.growth, kWhite, 0, 0, 0, 1, 1);
        quads.Advance(1.0f);
        // Read before the next Advance, which may remove the particle and leave the reference
        // dangling.
        const QuadObject::Particle& p = quads.GetParticleList(0).front();
        EXPECT_NEAR(p.mSize, c.sizeAfterLife, 1e-5);
        int steps = 0;
        // The limit turns a particle that never goes into a failed count instead of an endless
        // loop.
        while (!quads.IsEmpty() && steps < 100)
        {
            quads.Advance(1.0f);
            ++steps;
            // The last step empties the list, and front() on an empty list is undefined.
            if (c.fadeAlpha && !quads.IsEmpty())
            {
                const QuadObject::Particle& q = quads.GetParticleList(0).front();
                // The float alpha is the master value and the colour byte is cut down from it, not
                // rounded: 0.5 gives 127. Below zero it is held at 0.
                EXPECT_EQ(q.mColor.a, q.mAlpha <= 0 ? 0 : int(q.mAlpha * 255.0f));
                EXPECT_NEAR(q.mSize, 3.0f, 1e-5) << "fading keeps the size";
            }
        }
        // Repeatedly subtracting 0.1 in floats may end just above or below zero, so one step
        // either way is accepted.
        EXPECT_NEAR(steps, c.stepsToRemove, 1) << "fade alpha " << c.fadeAlpha;
    }
}

// Velocity is updated before position: after 0.5 s it is -9.82 * 0.5 = -4.91, and moving with that
// new speed gives -4.91 * 0.5 = -2.455, which is -9.82 * 0.25. Moving with the old speed would
// leave y at 0.
TEST_F(QuadObjectTest, ParticlesFallUnderGravity)
{
    QuadObject quads;
    quads.mSpread = 0.0f; // no jitter
    quads.AddParticle({0, 0, 0}, {1, 0, 0}, 1.0f, 5.0f, 0.0f, kWhite, 1, 0, 0, 1, 1);
    quads.Advance(0.5f);
    const QuadObject::Particle& p = quads.GetParticleList(1).front();
    EXPECT_NEAR(p.mPosition.x, 0.5f, 1e-5);
    EXPECT_NEAR(p.mPosition.y, -9.82f * 0.25f, 1e-5);
    EXPECT_NEAR(p.mVelocity.y, -9.82f * 0.5f, 1e-5);
    EXPECT_NEAR(p.mLife, 4.5f, 1e-6);
}

// The fallback holds for adding and for reading alike, so a particle added to list 2 is found in
// list 0, and asking for list 2 returns the very same list.
TEST_F(QuadObjectTest, ListIndexOutsideZeroAndOneMeansListZero)
{
    QuadObject quads;
    quads.AddParticle({0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f, 0.0f, kWhite, 2, 0, 0, 1, 1);
    EXPECT_EQ(&quads.GetParticleList(2), &quads.GetParticleList(0));
    EXPECT_EQ(quads.GetParticleList(0).size(), 1u);
    EXPECT_TRUE(quads.GetParticleList(1).empty());
}

TEST_F(QuadObjectTest, DensityThinsNewParticlesWithItsOwnGenerator)
{
    QuadObject quads;
    for (int i = 0; i < 1000; ++i)
        quads.AddParticle({0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f, 0.0f, kWhite, 0, 0, 0, 1, 1);
    EXPECT_EQ(quads.GetParticleList(0).size(), 1000u) << "the start density 1.1 keeps all";
    EXPECT_EQ(QuadObject::GetThinningState(), 23141u) << "and does not advance the generator";

    QuadObject::SetParticleDensity(0.5f);
    // Matches the object's start state only because the 1000 additions at density 1.1 did not
    // advance it.
    uint32_t state = 23141;
    size_t kept = 0;
    for (int i = 0; i < 1000; ++i)
    {
        // Unsigned arithmetic wraps at 32 bits, which the sequence depends on. A particle stays
        // when the low byte is at most 0.5 * 256 = 128, so 129 of 256 byte values keep it, about
        // half.
        state = state * 291619617u + 7810951u;
        if (0.5f * 256.0f >= float(state & 0xFF))
            ++kept;
    }
    // A new object starts with empty lists but sees the density set above, since that is shared.
    QuadObject thinned;
    for (int i = 0; i < 1000; ++i)
        thinned.AddParticle({0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f, 0.0f, kWhite, 0, 0, 0, 1, 1);
    EXPECT_EQ(thinned.GetParticleList(0).size(), kept);
    EXPECT_GT(kept, 400u);
    EXPECT_LT(kept, 600u);
}

TEST_F(QuadObjectTest, EmptyObjectLeavesTheRendererAlone)
{
    QuadObject quads;
    SceneRenderContext context;
    StartRecording();
    quads.Render(context);
    EXPECT_TRUE(mRecording->mCalls.empty());
    // Start values that differ from the expected result show that both outputs are written even
    // without particles: the centre becomes vertex 0 and the radius 0.
    VX::Vec3f centre(9, 9, 9);
    float radius = 5;
    quads.CalcBoundingSphere(&centre, &radius);
    const VX::Vec3f vertex0 = quads.GetRenderObject()->mPositions[0];
    EXPECT_EQ(centre.x, vertex0.x);
    EXPECT_EQ(centre.y, vertex0.y);
    EXPECT_EQ(radius, 0.0f);
}

TEST_F(QuadObjectTest, EachListIsDrawnAsCameraFacingQuadsWithItsOwnTexture)
{
    VX::Texture* smoke = gRenderer->CreateTexture(nullptr, VX::TDF_L8, 4, 4);
    VX::Texture* spark = gRenderer->CreateTexture(nullptr, VX::TDF_L8, 4, 4);
    QuadObject quads;
    quads.mGravity = 0.0f;
    quads.SetQuadTexture(smoke, 0);
    quads.SetQuadTexture(spark, 1);
    // The last four numbers are the texture rectangle, u from 0.25 to 0.5 and v from 0 to 1.
    quads.AddParticle({1, 2, 3}, {0, 0, 0}, 0.5f, 9.0f, 0.0f, VX::RenderColor(10, 20, 30, 200), 0, 0.25f, 0.0f,
                      0.5f, 1.0f);
    quads.AddParticle({0, 0, 0}, {0, 0, 0}, 1.0f, 9.0f, 0.0f, kWhite, 1, 0, 0, 1, 1);
    quads.AddParticle({5, 0, 0}, {0, 0, 0}, 1.0f, 9.0f, 0.0f, kWhite, 1, 0, 0, 1, 1);

    SceneRenderContext context;
    // The camera turned a quarter about y: right is -z... read from the top.
    context.mStack.GetTop().RotateY(1.5707964f);
    const float* m = context.mStack.GetTop().m;
    // These elements of the view matrix are the camera's right and up axes in world space, along
    // which the corners are spread.
    const VX::Vec3f right(m[0], m[4], m[8]), up(m[1], m[5], m[9]);
    StartRecording();
    quads.Render(context);

    EXPECT_EQ(Calls({"SetBlendFactors"}), std::vector<std::string>({"SetBlendFactors 2,1", "SetBlendFactors 2,4"}));
    auto draws = mRecording->Find("DrawRenderObject");
    auto surfaces = mRecording->Find("DrawRenderObjectSurface");
    ASSERT_EQ(draws.size(), 2u);
    // Each draw reports both surfaces, the unused one with a count of 0, so two lists give four
    // entries.
    ASSERT_EQ(surfaces.size(), 4u);
    // First draw: list 0 on surface 0 only.
    EXPECT_EQ(surfaces[0]->mArguments[0], 2);
    EXPECT_EQ(surfaces[0]->mTexture, smoke);
    EXPECT_EQ(surfaces[1]->mArguments[0], 0);
    EXPECT_EQ(surfaces[0]->mIndices, std::vector<uint16_t>({0, 1, 2, 2, 3, 0}));
    ASSERT_EQ(draws[0]->mPositions.size(), 4u);
    // Corners run around the quad from lower left. Each lies one size from the centre along both
    // axes, so size 0.5 makes a quad 1 unit wide.
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int c = 0; c < 4; ++c)
    {
        const VX::Vec3f& p = draws[0]->mPositions[c];
        EXPECT_NEAR(p.x, 1 + 0.5f * (signs[c][0] * right.x + signs[c][1] * up.x), 1e-5) << c;
        EXPECT_NEAR(p.y, 2 + 0.5f * (signs[c][0] * right.y + signs[c][1] * up.y), 1e-5) << c;
        EXPECT_NEAR(p.z, 3 + 0.5f * (signs[c][0] * right.z + signs[c][1] * up.z), 1e-5) << c;
    }
    // The lower corners get v = 1 and the upper ones v = 0.
    EXPECT_EQ(draws[0]->mTexCoords, std::vector<float>({0.25f, 1, 0.5f, 1, 0.5f, 0, 0.25f, 0}));
    // Second draw: list 1 on surface 1.
    EXPECT_EQ(surfaces[2]->mArguments[0], 0);
    // Two particles make two quads of two triangles each.
    EXPECT_EQ(surfaces[3]->mArguments[0], 4);
    EXPECT_EQ(surfaces[3]->mTexture, spark);
    EXPECT_EQ(draws[1]->mPositions.size(), 8u);

    quads.SetUseCurrentBlend(1);
    mRecording->Clear();
    quads.Render(context);
    // The first of the two blend changes is left out; the closing one is still made.
    EXPECT_EQ(Calls({"SetBlendFactors"}), std::vector<std::string>({"SetBlendFactors 2,4"}));
    gRenderer->DestroyTexture(smoke);
    gRenderer->DestroyTexture(spark);
}

// Face indices have 16 bits. 16383 quads use 65532 vertices, and one more would need 65536, beyond
// the 65535 the draw holds. The surplus of the 16400 particles stays in the list undrawn.
TEST_F(QuadObjectTest, AtMost16383ParticlesOfAListAreDrawn)
{
    QuadObject quads;
    quads.mGravity = 0.0f;
    for (int i = 0; i < 16400; ++i)
        quads.AddParticle({float(i), 0, 0}, {0, 0, 0}, 1.0f, 9.0f, 0.0f, kWhite, 0, 0, 0, 1, 1);
    SceneRenderContext context;
    StartRecording();
    quads.Render(context);
    auto draws = mRecording->Find("DrawRenderObject");
    auto surfaces = mRecording->Find("DrawRenderObjectSurface");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->mPositions.size(), 65535u);
    EXPECT_EQ(surfaces[0]->mArguments[0], 2 * 16383);
    uint16_t highest = 0;
    for (uint16_t index : surfaces[0]->mIndices)
        highest = std::max(highest, index);
    // The last quad ends at index 65531, so the three remaining vertices of the array belong to no
    // face.
    EXPECT_EQ(highest, 4 * 16383 - 1) << "no face reaches past the vertices written";
}

} // namespace
