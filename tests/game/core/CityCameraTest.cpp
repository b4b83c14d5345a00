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

// Zoomed out wider than the city, the view still moves from one side to the
// other: pushed each way it stops where its far side meets the city's near
// edge, so the city's edge comes onto the screen's edge on both sides, and
// every corner of the city can be brought under the screen's middle row.
TEST_F(CityCameraTest, AViewWiderThanTheCityStillReachesEachOfItsEdges)
{
    const float minX = 5.0f, minZ = 5.0f, maxX = 25.0f, maxZ = 25.0f;
    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    struct Push
    {
        float x, z;
        bool high; // pushed towards the far edges
    };
    const Push pushes[] = {{-500.0f, -500.0f, false}, {500.0f, 500.0f, true}};
    float reached[2][2] = {};
    for (int k = 0; k < 2; ++k)
    {
        const Push& push = pushes[k];
        SCOPED_TRACE(::testing::Message() << "pushed to " << push.x << "," << push.z);
        RtsCamera camera;
        camera.Set(VX::Vec3f(0.0f, 22.0f, 0.0f), -kHalfPi, 0.8f, 0.0f, 0.78f);
        camera.SetLimits(minX, minZ, maxX, maxZ);
        camera.LookAt(VX::Vec3f(push.x, 0.0f, push.z));
        FitCameraToBounds(camera, minX, minZ, maxX, maxZ);
        EXPECT_LT(camera.mLimitMinX, camera.mLimitMaxX);
        EXPECT_LT(camera.mLimitMinZ, camera.mLimitMaxZ);
        // Turned a quarter, the screen's middle row runs along the city's z:
        // it reaches across the whole city and into the dark on one side.
        const VX::Vec3f left = GroundAt(camera, 0, height / 2);
        const VX::Vec3f right = GroundAt(camera, width - 1, height / 2);
        reached[k][0] = std::min(left.z, right.z);
        reached[k][1] = std::max(left.z, right.z);
    }
    // Pushed low, the screen's high side sits on the city's far edge; pushed
    // high, its low side on the near one; in between the view slides.
    EXPECT_NEAR(reached[0][1], maxZ, 0.1f);
    EXPECT_NEAR(reached[1][0], minZ, 0.1f);
    EXPECT_LT(reached[0][0], reached[1][0]);
}
