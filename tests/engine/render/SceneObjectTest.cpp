/*
 * Checks scene objects one at a time, without a full scene: bounding spheres, ray hits, saved
 * matrices, the conversion of eye and light into object coordinates, and the calls sent when
 * drawing. The first tests are plain arithmetic on tiny meshes from MakePoints. The drawing tests
 * call StartRecording first, render with a SceneRenderContext and then look at the recorded calls,
 * so the order of calls and the restoring of state are checked too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/AlphaTestObject.h"
#include "engine/render/BlendStateObject.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/ShadowVolume.h"
#include "tests/engine/render/SceneTestSupport.h"

namespace
{

// Fills in positions only. The mesh has no surface and so no triangles, which is enough for
// bounds; a ray test has to add a surface itself.
VX::RenderObject* MakePoints(const std::vector<VX::Vec3f>& points)
{
    VX::RenderObject* object = new VX::RenderObject(int(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        object->mPositions[i] = points[i];
    return object;
}

TEST(SceneObjectTest, BoundingSphereOfFewOrManyVertices)
{
    struct Case
    {
        const char* name;
        std::vector<VX::Vec3f> points; // empty: no render object at all
        VX::Vec3f centre;
        float radius;
        bool valid;
    };
    // Two vertices give the midpoint (1 + 5) / 2 = 3 and half their distance, 2. One vertex is too
    // few: its position (5, 5, 5) is ignored and the result is the same fallback as with no mesh.
    const Case cases[] = {
        {"no render object", {}, {0, 0, 0}, 10000.0f, false},
        {"one vertex", {{5, 5, 5}}, {0, 0, 0}, 10000.0f, false},
        {"two vertices", {{1, 2, 3}, {5, 2, 3}}, {3, 2, 3}, 2.0f, true},
        {"square", {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 0, 0}, std::sqrt(2.0f), true},
    };
    for (const Case& c : cases)
    {
        // The row's name picks the null mesh, not its empty list; a renamed row would pass a mesh
        // of zero vertices instead.
        SceneObject object(c.name == std::string("no render object") ? nullptr : MakePoints(c.points), nullptr);
        for (int call = 0; call < 2; ++call)
        {
            VX::Vec3f centre;
            float radius = 0;
            object.CalcBoundingSphere(&centre, &radius);
            EXPECT_NEAR(centre.x, c.centre.x, 1e-5) << c.name;
            EXPECT_NEAR(centre.y, c.centre.y, 1e-5) << c.name;
            EXPECT_NEAR(centre.z, c.centre.z, 1e-5) << c.name;
            EXPECT_NEAR(radius, c.radius, 1e-4) << c.name;
            EXPECT_EQ(object.mBoundsValid, c.valid) << c.name;
            EXPECT_NEAR(object.GetCenter().x, c.centre.x, 1e-5) << c.name;
        }
    }
}

// A sphere on the x pair alone has radius 4, while (0, 3, 3) lies sqrt(18), about 4.24, from its
// centre, so the radius has to grow.
TEST(SceneObjectTest, BoundingSphereGrowsToTakeInEveryVertex)
{
    // The extremes' pair spans x only; the off-axis points must still be inside.
    std::vector<VX::Vec3f> points = {{-4, 0, 0}, {4, 0, 0}, {0, 3, 3}, {0, -3, 3}, {1, 1, -3.5f}};
    SceneObject object(MakePoints(points), nullptr);
    VX::Vec3f centre;
    float radius = 0;
    object.CalcBoundingSphere(&centre, &radius);
    for (const VX::Vec3f& p : points)
        EXPECT_LE(centre.Dist(p), radius + 1e-4f);
    // Keeps the growth tight: the fallback radius of 10000 would pass the loop above.
    EXPECT_LT(radius, 6.0f);
}

TEST(SceneObjectTest, PopRestoresTheExactTopAfterChangesToTheCopy)
{
    MatrixStack stack(true);
    stack.GetTop().Translate(1, 2, 3);
    const VX::Matrix before = stack.GetTop();
    stack.Push();
    VX::Matrix local;
    local.RotateY(0.7f);
    local.Scale(2, 2, 2);
    VX::Matrix product;
    product.Multiply(stack.GetTop(), local);
    stack.GetTop() = product;
    EXPECT_NE(stack.GetTop().m[0], before.m[0]);
    stack.Pop();
    // Exact equality, since Pop has to bring back the saved values; undoing the rotation and scale
    // by arithmetic would leave rounding errors.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(stack.GetTop().m[i], before.m[i]);
    // Nothing saved: the top stays.
    stack.Pop();
    EXPECT_EQ(stack.GetTop().m[12], 1.0f);
}

TEST(SceneObjectTest, RayTestsTheSphereBeforeTheTriangles)
{
    // One triangle in the plane z = 0, facing +z.
    VX::RenderObject* triangle = MakePoints({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, VX::RenderColor(255, 255, 255, 255),
                                                                   VX::RenderColor(255, 255, 255, 255),
                                                                   VX::RenderColor(255, 255, 255, 255));
    surface->mFaces.emplace_back(0, 1, 2);
    triangle->mSurfaces.push_back(surface);
    SceneObject object(triangle, nullptr);

    // A starting value that no result here equals, so the checks can tell a t that was written
    // from one left alone.
    float t = 5.0f;
    EXPECT_FALSE(object.IntersectRay({50, 50, 10}, {0, 0, -1}, &t, 0.0f, 100.0f));
    EXPECT_EQ(t, -1.0f) << "a line that misses the sphere";

    t = 5.0f;
    // Inside the sphere (centre (1, 1, 0), radius sqrt 2) but beside the triangle.
    EXPECT_FALSE(object.IntersectRay({1.9f, 1.9f, 10}, {0, 0, -1}, &t, 0.0f, 100.0f));
    EXPECT_EQ(t, 5.0f) << "a miss of the triangles leaves t";

    EXPECT_TRUE(object.IntersectRay({0.5f, 0.5f, 10}, {0, 0, -1}, &t, 0.0f, 100.0f));
    EXPECT_NEAR(t, 10.0f, 1e-4);
    // Along this line the sphere begins about 8.8 from the ray's start, past the limit of 5.
    EXPECT_FALSE(object.IntersectRay({0.5f, 0.5f, 10}, {0, 0, -1}, &t, 0.0f, 5.0f)) << "sphere beyond tMax";
}

// Undoing the world matrix removes the offset of 10, then turns +z into -x and +x into +z. The eye
// (10, 5, 3) becomes (0, 5, 3) and then (-3, 5, 0). The light as a position becomes (-10, -1, 1)
// and then (-1, -1, -10).
TEST(SceneObjectTest, ContextGivesEyeAndLightInObjectCoordinates)
{
    SceneRenderContext context;
    VX::Matrix world;
    world.Translate(10, 0, 0);
    world.RotateY(1.5707964f);
    context.mWorld = &world;
    context.mEye = VX::Vec3f(10, 5, 3);
    VX::Vec3f eye = context.GetLocalEyePosition();
    EXPECT_NEAR(eye.x, -3.0f, 1e-5);
    EXPECT_NEAR(eye.y, 5.0f, 1e-5);
    EXPECT_NEAR(eye.z, 0.0f, 1e-5);
    EXPECT_FALSE(context.mInverseValid) << "computed on demand, not marked";

    context.mLight = VX::Vec3f(0, -1, 1);
    context.mLightDirectional = true;
    VX::Vec3f direction = context.GetLocalLight();
    EXPECT_NEAR(direction.x, -1.0f, 1e-5) << "a direction is not moved";
    EXPECT_NEAR(direction.y, -1.0f, 1e-5);
    EXPECT_NEAR(direction.z, 0.0f, 1e-5);
    context.mLightDirectional = false;
    VX::Vec3f position = context.GetLocalLight();
    EXPECT_NEAR(position.x, -1.0f, 1e-5);
    EXPECT_NEAR(position.z, -10.0f, 1e-5);
}

class SceneObjectDrawTest : public NullRendererTest
{
};

TEST_F(SceneObjectDrawTest, ObjectWithoutMeshDrawsNothingAndVariantsRestoreTheirState)
{
    SceneRenderContext context;
    StartRecording();
    SceneObject empty;
    empty.Render(context);
    EXPECT_TRUE(mRecording->mCalls.empty());

    AlphaTestObject cutout(MakeBox({0, 0, 0}, {1, 1, 1}, VX::RenderColor(255, 255, 255, 255)), nullptr, 0.5f);
    cutout.Render(context);
    BlendStateObject glow(MakeBox({0, 0, 0}, {1, 1, 1}, VX::RenderColor(255, 255, 255, 255)));
    glow.Render(context);
    // The alpha limit 0.5 arrives as 127, which is 0.5 * 255 cut to a whole number. Each variant
    // puts its state back after the draw, so the next object finds the defaults.
    const std::vector<std::string> expected = {
        "SetRenderState 5,1", "SetAlphaFunc 6,127", "SetMatrix 1", "DrawRenderObject 0,8,1", "SetRenderState 5,0",
        "SetBlendFactors 1,1", "SetMatrix 1", "DrawRenderObject 0,8,1", "SetBlendFactors 2,4"};
    EXPECT_EQ(Calls({"SetRenderState", "SetAlphaFunc", "SetMatrix", "DrawRenderObject", "SetBlendFactors"}),
              expected);
}

TEST_F(SceneObjectDrawTest, ShadowVolumeIsUpdatedWithTheLocalLightAndPlane)
{
    VX::RenderObject* box = MakeBox({-1, 0, -1}, {1, 2, 1}, VX::RenderColor(255, 255, 255, 255));
    SceneObject caster(box, new ShadowVolume(box));
    SceneRenderContext context;
    VX::Matrix world;
    world.Translate(0, 3, 0); // the box floats 3 units up
    context.mWorld = &world;
    context.mEye = VX::Vec3f(0, 20, 20);
    context.mLight = VX::Vec3f(0, -1, 0);
    context.mLightDirectional = true;
    // The ground y = 0 in the box's coordinates is y = -3.
    const float plane[4] = {0, 1, 0, 3};
    caster.UpdateShadowVolume(context, plane, false);
    VX::RenderObject* volume = caster.GetShadowVolume()->GetVolume();
    ASSERT_EQ(volume->GetNumVertices(), 16);
    // Vertices 8 to 15 are the far ends, each paired with the one 8 before it. The light points
    // straight down, so x must stay.
    for (int i = 8; i < 16; ++i)
    {
        EXPECT_NEAR(volume->mPositions[i].y, -3.0f, 1e-5) << i;
        EXPECT_NEAR(volume->mPositions[i].x, volume->mPositions[i - 8].x, 1e-5) << i;
    }
    // Recording starts after the update, so the draws and matrices counted below come from the
    // front and back passes alone.
    StartRecording();
    caster.RenderShadowFront(context);
    caster.RenderShadowBack(context);
    EXPECT_EQ(mRecording->Find("DrawRenderObject").size(), 2u);
    EXPECT_EQ(mRecording->Find("SetMatrix").size(), 2u);
}

} // namespace
