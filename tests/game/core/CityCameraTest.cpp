// The strategy camera stays over the city: pushed past any side, at any of the
// four quarter turns and at a close and a wide zoom, it stops where the
// screen's edge on that side meets the ground's edge, neither short of it nor
// beyond it into the dark (on the far side, the screen's upper quarter may
// look past the city).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/RtsCamera.h"
#include "engine/render/Vec2i.h"
#include "game/play/CityCamera.h"
#include "tests/engine/render/SceneTestSupport.h"

namespace
{
const float kHalfPi = 1.5707963f;

class CityCameraTest : public NullRendererTest
{
};

// Where the ray through a pixel meets the ground.
VX::Vec3f GroundAt(const RtsCamera& camera, int x, int y)
{
    const VX::Vec3f ray = camera.Pick(VX::Vec2i(x, y));
    const float t = -camera.mPosition.y / ray.y;
    return VX::Vec3f(camera.mPosition.x + ray.x * t, 0.0f, camera.mPosition.z + ray.z * t);
}
} // namespace

TEST_F(CityCameraTest, PushedPastEachSideTheViewStopsAtTheGroundsEdge)
{
    // The ground of a city of 24 by 20 tiles, one tile in from its edges.
    const float minX = 5.0f, minZ = 5.0f, maxX = 115.0f, maxZ = 95.0f;
    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    const VX::Vec2i probes[] = {{width / 2, height / 4},       {0, height / 2},         {width - 1, height / 2},
                                {0, height - 1},        {width - 1, height - 1}, {width / 2, height - 1}};
    struct Push
    {
        float x, z;
    };
    const Push pushes[] = {{500, 50}, {-500, 50}, {60, 500}, {60, -500}, {500, 500}, {-500, -500}};
    for (float zoom : {0.3f, 0.55f})
        for (int turn = 0; turn < 4; ++turn)
            for (const Push& push : pushes)
            {
                SCOPED_TRACE(::testing::Message() << "zoom " << zoom << ", yaw " << turn << " quarter turns, pushed to "
                                                  << push.x << "," << push.z);
                RtsCamera camera;
                camera.Set(VX::Vec3f(0.0f, 22.0f, 0.0f), float(turn) * kHalfPi - kHalfPi, 0.8f, 0.0f, zoom);
                camera.SetLimits(minX, minZ, maxX, maxZ);
                camera.LookAt(VX::Vec3f(push.x, 0.0f, push.z));
                FitCameraToBounds(camera, minX, minZ, maxX, maxZ);

                // Nothing the screen's edges show lies beyond the ground.
                float reachX = push.x > 100 ? -1e9f : 1e9f, reachZ = push.z > 100 ? -1e9f : 1e9f;
                for (const VX::Vec2i& probe : probes)
                {
                    const VX::Vec3f at = GroundAt(camera, probe.x, probe.y);
                    EXPECT_GE(at.x, minX - 0.05f) << "pixel " << probe.x << "," << probe.y;
                    EXPECT_LE(at.x, maxX + 0.05f) << "pixel " << probe.x << "," << probe.y;
                    EXPECT_GE(at.z, minZ - 0.05f) << "pixel " << probe.x << "," << probe.y;
                    EXPECT_LE(at.z, maxZ + 0.05f) << "pixel " << probe.x << "," << probe.y;
                    reachX = push.x > 100 ? std::max(reachX, at.x) : std::min(reachX, at.x);
                    reachZ = push.z > 100 ? std::max(reachZ, at.z) : std::min(reachZ, at.z);
                }
                // And on the side it was pushed to, the ground's edge is on the
                // screen's edge: the player sees the city's last street.
                if (push.x > 100 || push.x < 0)
                {
                    EXPECT_NEAR(reachX, push.x > 100 ? maxX : minX, 0.1f);
                }
                if (push.z > 100 || push.z < 0)
                {
                    EXPECT_NEAR(reachZ, push.z > 100 ? maxZ : minZ, 0.1f);
                }
            }
}

// Zoomed out wider than the city, the view is held over the city's middle.
TEST_F(CityCameraTest, AViewWiderThanTheCityIsHeldOverItsMiddle)
{
    RtsCamera camera;
    camera.Set(VX::Vec3f(0.0f, 22.0f, 0.0f), -kHalfPi, 0.8f, 0.0f, 0.78f);
    camera.LookAt(VX::Vec3f(2.0f, 0.0f, 3.0f));
    FitCameraToBounds(camera, 5.0f, 5.0f, 25.0f, 25.0f);
    EXPECT_NEAR(camera.mLimitMinX, camera.mLimitMaxX, 1e-4f);
    EXPECT_NEAR(camera.mLimitMinZ, camera.mLimitMaxZ, 1e-4f);
    const VX::Vec3f pivot = camera.GetPointAtHeight(1.0f);
    EXPECT_NEAR(pivot.x, camera.mLimitMinX, 1e-3f);
    EXPECT_NEAR(pivot.z, camera.mLimitMinZ, 1e-3f);
}
