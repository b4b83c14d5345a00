/*
 * Drives the camera frame by frame and compares its position, angles, zoom, picks and visible
 * ground with values worked out in the tests. The fixture starts the null renderer, then the timer
 * on a clock held in gClock, then the input, and takes them down in reverse. Tests write key,
 * mouse and wheel values straight into gInput and call Frame, which advances the clock and runs
 * one Update. Those that watch movement first run a frame of 0 seconds, so the next frame measures
 * only its own time. The surface's view area is shared state, so a test that sets it must clear it
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Timer.h"
#include "engine/render/CameraMatrices.h"
#include "engine/render/RtsCamera.h"
#include "tests/engine/render/SceneTestSupport.h"

namespace
{

const float kPi = 3.14159265358979f;
// Kept outside the fixture because the timer reads it through a free function.
double gClock = 0.0;
double TestClock()
{
    return gClock;
}

// The null renderer's 1024 x 768 screen, input without a window, a clock the
// test moves.
class RtsCameraTest : public NullRendererTest
{
protected:
    void SetUp() override
    {
        NullRendererTest::SetUp();
        gClock = 0.0;
        // Set before the timer is initialized, so its starting time already comes from the test
        // clock.
        VX::Timer::SetClockSource(&TestClock);
        VX::Timer::Initialize();
        ASSERT_TRUE(Input::Initalize());
        // The middle of the screen, away from the edges, so edge scrolling doesn't start unless a
        // test moves the pointer.
        gInput->mMouseX = 512;
        gInput->mMouseY = 384;
    }
    void TearDown() override
    {
        Input::Deinitialize();
        VX::Timer::Deinitialize();
        // Goes back to the default source only after the timer is shut down, so the running timer
        // never sees the clock jump.
        VX::Timer::SetClockSource(nullptr);
        NullRendererTest::TearDown();
    }

    // One frame of dt seconds.
    void Frame(RtsCamera& camera, double dt)
    {
        // The clock moves before the update, so Update sees dt as the time that has passed.
        gClock += dt;
        camera.Update();
    }

    // Compares each component on its own. A tolerance of 0 demands exact equality, which the drag
    // test uses.
    static void ExpectNear(const VX::Vec3f& a, const VX::Vec3f& b, float tolerance, const std::string& what)
    {
        EXPECT_NEAR(a.x, b.x, tolerance) << what;
        EXPECT_NEAR(a.y, b.y, tolerance) << what;
        EXPECT_NEAR(a.z, b.z, tolerance) << what;
    }
};

TEST_F(RtsCameraTest, StartsThirtyUnitsAboveTheOriginLookingAtIt)
{
    RtsCamera camera;
    EXPECT_NEAR(camera.mPosition.y, 30.0f, 1e-4);
    ExpectNear(camera.GetPointAtHeight(0.0f), {0, 0, 0}, 1e-4f, "looks at the origin");
    // Straight down: the eye above the point.
    camera.Set(camera.mPosition, 0.0f, kPi / 2, 0.0f, 0.4f);
    // LookAt slides the eye and keeps its height of 30. With a straight-down pitch the eye's x and
    // z then equal those of the target.
    camera.LookAt({7, 0, -3});
    ExpectNear(camera.mPosition, {7, 30, -3}, 1e-3f, "above the point");
}

TEST_F(RtsCameraTest, PickGivesTheRayThroughAPixel)
{
    RtsCamera camera;
    struct Case
    {
        float yaw, pitch;
        int x, y;
    };
    const Case cases[] = {{0.0f, 0.8f, 512, 384}, {0.0f, 0.8f, 0, 0},     {1.0f, 0.6f, 1023, 767},
                          {2.5f, kPi / 2, 512, 384}, {-0.7f, 1.2f, 100, 700}};
    const float aspect = 1024.0f / 768.0f;
    for (const Case& c : cases)
    {
        camera.Set({3, 25, 4}, c.yaw, c.pitch, 0.0f, 0.4f);
        VX::Vec3f ray = camera.Pick(VX::Vec2i(c.x, c.y));
        // Independently: the eye-space direction through the pixel, turned into the world.
        const float t = std::tan(camera.GetViewWidth());
        // Pixel 0 maps to -1 and pixel 1024 to 1 across, while y is flipped because pixel rows
        // grow downwards. Pixel (512, 384) gives (0, 0, -1), and pixel (0, 0) gives (-aspect * t,
        // t, -1).
        VX::Vec3f eyeSpace((2.0f * c.x / 1024.0f - 1.0f) * aspect * t, (1.0f - 2.0f * c.y / 768.0f) * t, -1.0f);
        VX::Matrix toWorld;
        camera.GetViewMatrix().AffineInverse(toWorld);
        // Only the rotation may act on a direction; including the eye's position would bend the
        // expected ray.
        VX::Vec3f expected = toWorld.TransformDir(eyeSpace);
        expected.Normalize();
        ExpectNear(ray, expected, 1e-4f, "pixel " + std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_NEAR(ray.Len(), 1.0f, 1e-5);
        if (c.x == 512 && c.y == 384)
        {
            // The view vector points from the scene back to the eye, so the centre ray is its
            // negative.
            VX::Vec3f v = camera.GetViewVector();
            ExpectNear(ray, {-v.x, -v.y, -v.z}, 1e-4f, "the centre looks along -v");
        }
    }
}

TEST_F(RtsCameraTest, VisibleTilesOfAStraightDownViewAreTheScreenRectangle)
{
    RtsCamera camera;
    // Limits wide enough that clamping doesn't move the camera from the position set below.
    camera.SetLimits(-100, -100, 100, 100);
    camera.Set({10, 30, 20}, 0.0f, kPi / 2, 0.0f, 0.4f);
    std::vector<VX::Vec2f> polygon;
    camera.GetVisibleTiles(polygon, 0.0f, 0.0f);
    ASSERT_GE(polygon.size(), 4u);
    // Looking straight down, half the visible depth is the height times the tangent of the view
    // angle. The width follows from the aspect, 1024 / 768, and is a third larger.
    const float halfZ = 30.0f * std::tan(camera.GetViewWidth());
    const float halfX = halfZ * 1024.0f / 768.0f;
    // K0 and K3 are the lower screen edge (towards +z with yaw 0), K1 and K2 the upper.
    const float expected[4][2] = {{10 - halfX, 20 + halfZ}, {10 - halfX, 20 - halfZ}, {10 + halfX, 20 - halfZ},
                                  {10 + halfX, 20 + halfZ}};
    // Only the first four points are the screen corners; the polygon may hold more.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(polygon[i].x, expected[i][0], 1e-3) << i;
        EXPECT_NEAR(polygon[i].y, expected[i][1], 1e-3) << i;
    }

    // A top above the eye is taken as half a unit below it.
    std::vector<VX::Vec2f> above, below;
    camera.Set({10, 30, 20}, 0.3f, 0.9f, 0.0f, 0.4f);
    // The eye is at height 30, so a top of 50 must give the same polygon as 29.5.
    camera.GetVisibleTiles(above, 0.0f, 50.0f);
    camera.GetVisibleTiles(below, 0.0f, 29.5f);
    ASSERT_EQ(above.size(), below.size());
    for (size_t i = 0; i < above.size(); ++i)
    {
        EXPECT_FLOAT_EQ(above[i].x, below[i].x);
        EXPECT_FLOAT_EQ(above[i].y, below[i].y);
    }
    // Every point is finite, even those of lines that never descend.
    camera.Set({10, 30, 20}, 0.0f, kPi / 8, 0.0f, kPi / 4);
    // Pitch pi/8 and zoom pi/4 are the lowest pitch and widest zoom of the default ranges, which
    // makes this the flattest and widest view the clamp lets through.
    camera.GetVisibleTiles(polygon, 0.0f, 5.0f);
    for (const VX::Vec2f& p : polygon)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(RtsCameraTest, ClampKeepsThePivotPitchAndZoomInTheirRanges)
{
    RtsCamera camera;
    camera.SetLimits(5, 5, 95, 195);
    struct Case
    {
        VX::Vec3f position;
        float yaw, pitch, zoom;
        // A pivot of -1 means that the axis has no exact expected value. The limits are positive,
        // so -1 can't be a real result.
        float pivotX, pivotZ, clampedPitch, clampedZoom;
    };
    // The limits are 5 to 95 in x and 5 to 195 in z. Pitch 3.0 comes down to pi/2 and 0.01 goes up
    // to pi/8; zoom 5.0 comes down to pi/4 and 0 goes up to 0.01.
    const Case cases[] = {
        {{-50, 20, 100}, 0.0f, 1.0f, 0.4f, 5, -1, 1.0f, 0.4f},
        {{500, 20, 100}, 0.5f, 1.0f, 0.4f, 95, -1, 1.0f, 0.4f},
        {{50, 20, -300}, 1.0f, 3.0f, 5.0f, -1, 5, kPi / 2, kPi / 4},
        {{50, 20, 900}, 2.0f, 0.01f, 0.0f, -1, 195, kPi / 8, 0.01f},
        {{-50, 20, -50}, 0.0f, 1.0f, 0.4f, 5, 5, 1.0f, 0.4f},
    };
    for (const Case& c : cases)
    {
        camera.Set(c.position, c.yaw, c.pitch, 0.0f, c.zoom);
        // The limits hold for the point the camera looks at, taken at height 1, not for the eye.
        // The eye itself may end up outside them.
        VX::Vec3f pivot = camera.GetPointAtHeight(1.0f);
        if (c.pivotX >= 0)
        {
            EXPECT_NEAR(pivot.x, c.pivotX, 1e-3) << c.position.x;
        }
        if (c.pivotZ >= 0)
        {
            EXPECT_NEAR(pivot.z, c.pivotZ, 1e-3) << c.position.z;
        }
        EXPECT_GE(pivot.x, 5 - 1e-3);
        EXPECT_LE(pivot.x, 95 + 1e-3);
        EXPECT_GE(pivot.z, 5 - 1e-3);
        EXPECT_LE(pivot.z, 195 + 1e-3);
        EXPECT_NEAR(camera.mPosition.y, 20.0f, 1e-4) << "the height stays";
        EXPECT_FLOAT_EQ(camera.mPitch, c.clampedPitch);
        EXPECT_FLOAT_EQ(camera.mZoom, c.clampedZoom);
    }
}

TEST_F(RtsCameraTest, SmoothingRunsFixedSubStepsOfTenMilliseconds)
{
    RtsCamera camera;
    camera.mEdgeScrolling = false;
    Frame(camera, 0.0); // first update: no time passes, the target is the zoom
    // Sets the target directly, so the test exercises the smoothing without any input.
    camera.mZoomTarget = 0.6f;
    const float before = camera.mZoom;
    Frame(camera, 0.0);
    EXPECT_EQ(camera.mZoom, before) << "a frame of 0 s runs no sub-step";
    Frame(camera, 0.025);
    // Repeats the smoothing by hand, with u as the speed that carries over from one sub-step to
    // the next. A frame of 0.025 s runs three whole sub-steps, not two and a half.
    float zoom = before, u = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // The speed keeps nine tenths and gains a tenth of the remaining distance, less a damping
        // part. It is updated before the zoom that uses it; the other order gives different
        // numbers. Starting from rest, the first sub-step covers a hundredth of the way to 0.6.
        u = 0.9f * u + 0.1f * (0.6f - (zoom + 1.5f * u));
        zoom += 0.1f * u;
    }
    EXPECT_FLOAT_EQ(camera.mZoom, zoom) << "three sub-steps: 0, 0.01, 0.02";
}

TEST_F(RtsCameraTest, HoldingZoomOutStopsAtTheZoomLimit)
{
    RtsCamera camera;
    camera.mEdgeScrolling = false;
    Frame(camera, 0.0);
    gInput->mKeyState[74] = 0x80; // numpad minus
    float widest = 0.0f;
    // The key stays down for 600 frames of 0.02 s, 12 s in total, so most of the run pushes
    // against the limit.
    for (int i = 0; i < 600; ++i)
    {
        Frame(camera, 0.02);
        EXPECT_LE(camera.mZoom, camera.mZoomMax + 1e-6f);
        // The target is held at the limit exactly, while the smoothed zoom that follows it gets a
        // small tolerance.
        EXPECT_LE(camera.mZoomTarget, camera.mZoomMax);
        widest = std::max(widest, camera.GetViewWidth());
    }
    EXPECT_NEAR(camera.mZoom, kPi / 4, 1e-3);
    // The view angle is bounded by the zoom limit times the sine of the pitch, so a flatter view
    // is also narrower.
    EXPECT_LE(camera.GetViewWidth(), (kPi / 4) * std::sin(camera.mPitch) + 1e-6f);
    gInput->mKeyState[74] = 0;

    // The wheel zooms in: each notch takes a fifth off the target.
    camera.mZoomTarget = 0.5f;
    gInput->mWheelCount += 1;
    // The wheel acts on the target even when no time passes, and no sub-step runs. One notch turns
    // 0.5 into 0.5 * 0.8 = 0.4.
    Frame(camera, 0.0);
    EXPECT_FLOAT_EQ(camera.mZoomTarget, 0.4f);
}

TEST_F(RtsCameraTest, FirstDragFrameNeverMovesAndTheCursorStaysAtTheAnchor)
{
    RtsCamera camera;
    camera.SetLimits(-1000, -1000, 1000, 1000);
    camera.mEdgeScrolling = false;
    Frame(camera, 0.0);
    const VX::Vec3f start = camera.mPosition;
    gInput->mKeyState[57] = 0x80; // space
    // A large movement on purpose: it was collected before the drag began and must not reach the
    // position.
    gInput->mMouseDX = 400;
    gInput->mMouseX = 600; // moved since the anchor was taken at (512, 384)
    Frame(camera, 0.05);
    ExpectNear(camera.mPosition, start, 0.0f, "first frame of the drag");
    EXPECT_EQ(camera.mScrollState, 1);
    EXPECT_EQ(gInput->mMouseX, 512.0f) << "put back to the anchor";
    EXPECT_EQ(gInput->mMouseY, 384.0f);

    gInput->mMouseDX = 40;
    // From the second frame on the mouse movement counts, and the pointer is still held at its
    // anchor.
    Frame(camera, 0.05);
    EXPECT_GT(camera.mPosition.x, start.x) << "panning follows the mouse";
    EXPECT_NEAR(camera.mPosition.y, start.y, 1e-5);
    EXPECT_EQ(gInput->mMouseX, 512.0f);
    gInput->mKeyState[57] = 0;
    gInput->mMouseDX = 0;
}

TEST_F(RtsCameraTest, AltRotatesAboutThePivot)
{
    RtsCamera camera;
    camera.mEdgeScrolling = false;
    Frame(camera, 0.0);
    // Taken before the turn, as the point that has to stay in place while the eye moves round it.
    const VX::Vec3f pivot = camera.GetPointAtHeight(1.0f);
    gInput->mKeyState[56] = 0x80;
    Frame(camera, 0.02); // the drag's first frame
    // Set only after the drag's first frame, which would have ignored the movement.
    gInput->mMouseDX = 100;
    gInput->mMouseDY = -50;
    Frame(camera, 0.05);
    EXPECT_EQ(camera.mScrollState, 2);
    EXPECT_GT(camera.mYaw, 0.0f);
    EXPECT_GT(camera.mPitch, 0.8f);
    // The target moves along with the yaw, so the smoothing has no old direction to pull the view
    // back to.
    EXPECT_EQ(camera.mYawTarget, camera.mYaw);
    ExpectNear(camera.GetPointAtHeight(1.0f), pivot, 1e-3f, "orbits the pivot");
    EXPECT_NEAR(camera.mPosition.y, 30.0f, 1e-3);
    gInput->mKeyState[56] = 0;
    gInput->mMouseDX = gInput->mMouseDY = 0;
}

TEST_F(RtsCameraTest, EdgeScrollingReportsItsDirectionAndMoves)
{
    struct Case
    {
        float x, y;
        int state;
        float dx, dz; // sign of the movement with yaw 0
    };
    // Goes round the screen clockwise from the top left corner, with states 10 and then 3 to 9,
    // and ends in the middle with 0. The values 1022 and 766 show that the last pixel but one
    // already counts as the edge.
    const Case cases[] = {{0, 0, 10, -1, -1},     {512, 0, 3, 0, -1},   {1022, 0, 4, 1, -1},  {1023, 384, 5, 1, 0},
                          {1023, 767, 6, 1, 1}, {512, 766, 7, 0, 1}, {0, 767, 8, -1, 1}, {0, 384, 9, -1, 0},
                          {512, 384, 0, 0, 0}};
    for (const Case& c : cases)
    {
        RtsCamera camera;
        camera.SetLimits(-1000, -1000, 1000, 1000);
        // The pointer still sits where the previous case left it, but a frame of 0 s moves
        // nothing, so the start position is the same for each case.
        Frame(camera, 0.0);
        const VX::Vec3f start = camera.mPosition;
        gInput->mMouseX = c.x;
        gInput->mMouseY = c.y;
        Frame(camera, 0.1);
        EXPECT_EQ(camera.mScrollState, c.state) << c.x << "," << c.y;
        // The speed grows with the zoom, so a wide view scrolls faster. A corner moves by the full
        // k on both axes and is not shortened to the length of a single edge.
        const float k = std::tan(camera.mZoom / 2) * 0.1f * 300.0f;
        EXPECT_NEAR(camera.mPosition.x - start.x, c.dx * k, 0.02f) << c.x << "," << c.y;
        EXPECT_NEAR(camera.mPosition.z - start.z, c.dz * k, 0.02f) << c.x << "," << c.y;
    }
}

// The scroll keys move the view as the pointer at the screen's edge does, at
// the same speed; two keys of one axis cancel out, a key and the edge do not
// add up to more than one edge's speed. The cursor's state follows only the
// pointer.
TEST_F(RtsCameraTest, ScrollKeysMoveTheViewAsTheScreensEdgesDo)
{
    // The same codes are given to SetScrollKeys and used as indices into mKeyState.
    const int kUp = 200, kDown = 208, kLeft = 203, kRight = 205;
    struct Case
    {
        std::vector<int> keys;
        float mouseX;
        float dx, dz; // sign of the movement with yaw 0
    };
    // Right key plus right edge gives 1, not 2, and left key plus right edge gives 0, so key and
    // edge are combined per axis before the speed is applied.
    const Case cases[] = {
        {{kUp}, 512, 0, -1},          {{kDown}, 512, 0, 1},
        {{kLeft}, 512, -1, 0},        {{kRight}, 512, 1, 0},
        {{kUp, kRight}, 512, 1, -1},  {{kLeft, kRight}, 512, 0, 0},
        {{kRight}, 1023, 1, 0},       {{kLeft}, 1023, 0, 0},
        {{}, 512, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.keys.size() << " keys, mouse x " << c.mouseX << ", first key " << (c.keys.empty() ? -1 : c.keys[0]));
        RtsCamera camera;
        camera.SetLimits(-1000, -1000, 1000, 1000);
        camera.SetScrollKeys(kUp, kDown, kLeft, kRight);
        Frame(camera, 0.0);
        const VX::Vec3f start = camera.mPosition;
        gInput->mMouseX = c.mouseX;
        for (int key : c.keys)
            gInput->mKeyState[key] = 0x80;
        Frame(camera, 0.1);
        // The input outlives the camera of this case, so keys and pointer are put back before the
        // next one starts.
        for (int key : c.keys)
            gInput->mKeyState[key] = 0;
        gInput->mMouseX = 512;
        // The pointer at x 1023 and mid-height reports the right edge, 5. Keys alone leave the
        // state at 0.
        EXPECT_EQ(camera.mScrollState, c.mouseX > 1000 ? 5 : 0);
        const float k = std::tan(camera.mZoom / 2) * 0.1f * 300.0f;
        EXPECT_NEAR(camera.mPosition.x - start.x, c.dx * k, 0.02f);
        EXPECT_NEAR(camera.mPosition.z - start.z, c.dz * k, 0.02f);
        // Over the ground: neither higher nor lower, nor tilted.
        EXPECT_EQ(camera.mPosition.y, start.y);
        EXPECT_EQ(camera.mPitch, 0.8f);
    }
}

// Where the ray through a pixel meets the ground.
VX::Vec3f GroundAtPixel(const RtsCamera& camera, int x, int y)
{
    const VX::Vec3f ray = camera.Pick(VX::Vec2i(x, y));
    // Solves height + ray.y * t = 0 for t: from height 22 a ray with y -0.5 gives t = 44. The ray
    // must point downwards, as a level one would divide by zero.
    const float t = -camera.mPosition.y / ray.y;
    return VX::Vec3f(camera.mPosition.x + ray.x * t, 0.0f, camera.mPosition.z + ray.z * t);
}

TEST_F(RtsCameraTest, WheelZoomKeepsTheGroundUnderThePointer)
{
    struct Case
    {
        int x, y;
        int notches; // positive in, negative out
        float yaw;
    };
    const Case cases[] = {{800, 600, 2, 0.0f}, {100, 150, 3, 0.0f}, {900, 200, -2, 1.3f},
                          {512, 384, 2, 0.0f}, {300, 700, -3, -2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "pointer " << c.x << "," << c.y << ", " << c.notches << " notches");
        RtsCamera camera;
        camera.SetLimits(-1000, -1000, 1000, 1000);
        camera.mEdgeScrolling = false;
        // The default limit of pi/4, about 0.785, would be too low for the case of three notches
        // out, which ends at 0.8.
        camera.SetZoomRange(0.16f, 1.0f);
        camera.Set(VX::Vec3f(20.0f, 22.0f, 40.0f), c.yaw, 0.8f, 0.0f, 0.5f);
        gInput->mMouseX = float(c.x);
        gInput->mMouseY = float(c.y);
        Frame(camera, 0.0);
        // Measured after the first frame and before the wheel turns, so it is the point that the
        // zoom has to hold.
        const VX::Vec3f under = GroundAtPixel(camera, c.x, c.y);
        const float height = camera.mPosition.y;
        gInput->mWheelCount += c.notches;
        for (int i = 0; i < 200; ++i)
        {
            Frame(camera, 0.02);
            // Every frame of the smoothed zoom, not only its end.
            ExpectNear(GroundAtPixel(camera, c.x, c.y), under, 0.05f, "the ground under the pointer");
        }
        // The notches of one frame add up instead of compounding: two notches in give 0.5 * 0.6 =
        // 0.3, not 0.5 * 0.8 * 0.8 = 0.32, which the tolerance would reject.
        EXPECT_NEAR(camera.mZoom, 0.5f * (1.0f - 0.2f * float(c.notches)), 0.01f);
        // To hold the ground point the eye may slide sideways, but its height must not change at
        // all.
        EXPECT_EQ(camera.mPosition.y, height);
    }
    gInput->mMouseX = 512;
    gInput->mMouseY = 384;
}

TEST_F(RtsCameraTest, KeyZoomKeepsTheCentreAndTheZoomStopsAtItsRange)
{
    RtsCamera camera;
    camera.SetLimits(-1000, -1000, 1000, 1000);
    camera.mEdgeScrolling = false;
    camera.SetZoomRange(0.16f, 1.0f);
    camera.Set(VX::Vec3f(20.0f, 22.0f, 40.0f), 0.0f, 0.8f, 0.0f, 0.5f);
    // Far from the centre on purpose: if the keys zoomed on the pointer, the centre point would
    // drift and the check below would fail.
    gInput->mMouseX = 900;
    gInput->mMouseY = 700;
    Frame(camera, 0.0);
    const VX::Vec3f centre = camera.GetPointAtHeight(0.0f);
    gInput->mKeyState[78] = 0x80; // numpad plus: in
    for (int i = 0; i < 200; ++i)
        Frame(camera, 0.02);
    gInput->mKeyState[78] = 0;
    ExpectNear(camera.GetPointAtHeight(0.0f), centre, 1e-3f, "the keys zoom on the centre");
    EXPECT_NEAR(camera.mZoom, 0.16f, 1e-3f);

    // The wheel, far past either end of the range, stops at it.
    for (int notches : {20, -40})
    {
        // From 0.16, twenty notches in would give 0.16 * (1 - 4), a negative zoom, and forty out
        // would give 0.16 * 9 = 1.44. The target therefore has to be clamped at both ends.
        gInput->mWheelCount += notches;
        for (int i = 0; i < 300; ++i)
        {
            Frame(camera, 0.02);
            // The margin leaves room for the smoothing to run slightly past its target before it
            // settles.
            EXPECT_GE(camera.mZoom, 0.16f - 0.01f);
            EXPECT_LE(camera.mZoom, 1.0f + 0.01f);
        }
        EXPECT_NEAR(camera.mZoom, notches > 0 ? 0.16f : 1.0f, 2e-3f);
        EXPECT_EQ(camera.mPosition.y, 22.0f);
    }
    gInput->mMouseX = 512;
    gInput->mMouseY = 384;
}

TEST_F(RtsCameraTest, ProjectionAndViewMatricesFollowTheirDefinitions)
{
    const float angle = 0.5f, n = 2.0f, f = 500.0f;
    VX::Matrix p = VX::MakePerspectiveMatrix(angle, n, f);
    const float t = n * std::tan(angle), r = t * 1024.0f / 768.0f;
    // The elements are listed column by column, so -1 is element 11 and the depth offset is
    // element 14. With n = 2 and f = 500 the depth scale is -502 / 498 and the offset -2000 / 498.
    const float expected[16] = {n / r, 0, 0, 0, 0, n / t, 0, 0, 0, 0, -(f + n) / (f - n), -1,
                                0, 0, -2 * f * n / (f - n), 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(p.m[i], expected[i], 1e-5) << i;

    // The view takes the eye to the origin and the view direction to -z.
    RtsCamera camera;
    camera.Set({4, 20, 9}, 0.8f, 0.9f, 0.0f, 0.4f);
    VX::Matrix view = camera.GetViewMatrix();
    ExpectNear(view.Transform(camera.mPosition), {0, 0, 0}, 1e-4f, "eye");
    VX::Vec3f v = camera.GetViewVector();
    // The view vector points back to the eye, so its negative is what must land on -z.
    VX::Vec3f ahead = view.TransformDir(VX::Vec3f(-v.x, -v.y, -v.z));
    ExpectNear(ahead, {0, 0, -1}, 1e-5f, "view direction");
    // The view undoes the scale it is given, so the factors 2, 4 and 8 appear as 1/2, 1/4 and 1/8
    // on the diagonal.
    VX::Matrix scaled = VX::MakeViewMatrix({0, 0, 0}, {2, 4, 8}, 0, 0, 0);
    EXPECT_FLOAT_EQ(scaled.m[0], 0.5f);
    EXPECT_FLOAT_EQ(scaled.m[5], 0.25f);
    EXPECT_FLOAT_EQ(scaled.m[10], 0.125f);
}

} // namespace

// A 3D view between two bars (the map editor's) has its own aspect: the
// projection and the picks follow it while it is set, and the whole surface
// again after.
TEST_F(RtsCameraTest, ViewAreaSetsTheAspectAndThePicksOfTheViewBetweenBars)
{
    RtsCamera camera;
    camera.Set({3, 25, 4}, 0.4f, 0.8f, 0.0f, 0.4f);
    // The bars take 183 of the 768 rows, which leaves 585 and an aspect of about 1.75 instead of
    // 1.33.
    const int top = 48, height = 768 - 183;
    const float aspect = 1024.0f / float(height);
    VX::SetViewArea(0, top, 1024, height);
    EXPECT_FLOAT_EQ(aspect, VX::GetSurfaceAspect());
    const VX::Matrix projection = VX::MakePerspectiveMatrix(0.5f, 2.0f, 500.0f);
    // Element 5 is n / t and element 0 is n / r, so their quotient is r / t, the aspect.
    EXPECT_NEAR(aspect, projection.m[5] / projection.m[0], 1e-4f);
    // The area ends at row 633, so the last point lies below it. The same formula has to carry on
    // outside the area.
    const int points[][2] = {{512, top + height / 2}, {0, top}, {1023, top + height - 1}, {200, 700}};
    for (const auto& p : points)
    {
        VX::Vec3f ray = camera.Pick(VX::Vec2i(p[0], p[1]));
        const float t = std::tan(camera.GetViewWidth());
        // Rows are counted from the top of the area and divided by its height, while columns still
        // span the whole width of 1024.
        VX::Vec3f eyeSpace((2.0f * float(p[0]) / 1024.0f - 1.0f) * aspect * t,
                           (1.0f - 2.0f * float(p[1] - top) / float(height)) * t, -1.0f);
        VX::Matrix toWorld;
        camera.GetViewMatrix().AffineInverse(toWorld);
        VX::Vec3f expected = toWorld.TransformDir(eyeSpace);
        expected.Normalize();
        ExpectNear(ray, expected, 1e-3f, "pixel " + std::to_string(p[0]) + "," + std::to_string(p[1]));
    }
    // The area applies to the whole surface and not to this camera, so leaving it set would change
    // the aspect for later tests.
    VX::ClearViewArea();
    EXPECT_FLOAT_EQ(1024.0f / 768.0f, VX::GetSurfaceAspect());
    int left = -1, areaTop = -1, width = -1, areaHeight = -1;
    // Without an area the call returns false and leaves its outputs alone, so width keeps its -1.
    EXPECT_FALSE(VX::GetViewArea(&left, &areaTop, &width, &areaHeight));
    EXPECT_EQ(-1, width);
}
