#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/PickWalkStart.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "tests/engine/render/SceneTestSupport.h"

namespace
{
const float kPi = 3.14159265358979f;

// The null renderer's 1024 x 768 screen and a camera 40 units up over
// (50, 30) looking along +z.
class PickWalkStartTest : public NullRendererTest
{
protected:
    void SetUp() override
    {
        NullRendererTest::SetUp();
        mCamera.mPosition = VX::Vec3f(50.0f, 40.0f, 30.0f);
        mCamera.mYaw = kPi;
    }

    // Where the ray through the pixel comes down to height h.
    VX::Vec2f AtHeight(const VX::Vec2i& pixel, float h) const
    {
        const VX::Vec3f d = mCamera.Pick(pixel);
        const VX::Vec3f o = mCamera.GetPosition();
        const float t = (h - o.y) / d.y;
        return VX::Vec2f(o.x + d.x * t, o.z + d.z * t);
    }

    RtsCamera mCamera;
};
} // namespace

TEST_F(PickWalkStartTest, StartsAtTheNearEdgeOfTheViewForTallObjects)
{
    // Tilted: the camera's foot lies behind the view, and objects 18 tall
    // reach into it where the screen's lower edge is 18 units up.
    mCamera.mPitch = kPi / 4.0f;
    std::vector<VX::Vec2f> area;
    mCamera.GetVisibleTiles(area, 0.0f, 18.0f);
    ASSERT_EQ(area.size(), 6u);
    const VX::Vec2f edge = AtHeight(VX::Vec2i(512, 768), 18.0f);
    const VX::Vec3f start = GetPickWalkStart(mCamera, mCamera.Pick(VX::Vec2i(512, 300)));
    EXPECT_NEAR(start.x, 50.0f, 1e-3f);
    EXPECT_NEAR(start.z, edge.y, 1e-2f);
    EXPECT_EQ(start.y, 0.0f);
    EXPECT_GT(start.z, 30.0f);

    // Off the centre column the start moves along that ray's own track, by
    // the same distance, so it never lies past the edge.
    const VX::Vec3f d = mCamera.Pick(VX::Vec2i(100, 300));
    const VX::Vec3f side = GetPickWalkStart(mCamera, d);
    const float distance = std::hypot(side.x - 50.0f, side.z - 30.0f);
    EXPECT_NEAR(distance, edge.y - 30.0f, 1e-2f);
    const float h = std::hypot(d.x, d.z);
    EXPECT_NEAR((side.x - 50.0f) / distance, d.x / h, 1e-4f);
    EXPECT_NEAR((side.z - 30.0f) / distance, d.z / h, 1e-4f);
}

TEST_F(PickWalkStartTest, LookingStraightDownStartsWhereTheRayComesDownToObjectHeight)
{
    mCamera.mPitch = kPi / 2.0f;
    std::vector<VX::Vec2f> area;
    mCamera.GetVisibleTiles(area, 0.0f, 18.0f);
    ASSERT_EQ(area.size(), 4u) << "the foot lies inside the view";
    const VX::Vec2i pixel(512, 100);
    const VX::Vec2f reach = AtHeight(pixel, 18.0f);
    const VX::Vec3f start = GetPickWalkStart(mCamera, mCamera.Pick(pixel));
    EXPECT_NEAR(start.x, reach.x, 1e-3f);
    EXPECT_NEAR(start.z, reach.y, 1e-3f);
}

TEST_F(PickWalkStartTest, RayWithoutHorizontalPartOrCameraBelowObjectsStartsAtTheFoot)
{
    mCamera.mPitch = kPi / 4.0f;
    struct Case
    {
        const char* mWhat;
        float mHeight;
        VX::Vec3f mDirection;
    } cases[] = {
        {"straight down", 40.0f, VX::Vec3f(0.0f, -1.0f, 0.0f)},
        {"no direction at all", 40.0f, VX::Vec3f(0.0f, 0.0f, 0.0f)},
        {"an eye below the tallest objects", 14.0f, VX::Vec3f(0.0f, -0.6f, 0.8f)},
    };
    for (const Case& c : cases)
    {
        mCamera.mPosition.y = c.mHeight;
        const VX::Vec3f start = GetPickWalkStart(mCamera, c.mDirection);
        EXPECT_FLOAT_EQ(start.x, 50.0f) << c.mWhat;
        EXPECT_FLOAT_EQ(start.z, 30.0f) << c.mWhat;
        EXPECT_TRUE(std::isfinite(start.x) && std::isfinite(start.z)) << c.mWhat;
    }
}
