/*
 * Drives a SceneRenderer through frames and checks which objects it keeps, which lights it loads
 * and in what order it draws. A frame runs BeginFrame, SetCamera, then AddLight and AddObject in
 * either order and, where drawing matters, Render. Objects that log their names show the order of
 * the passes, while a recording renderer shows the states and draws sent in between. Culling,
 * light reach and the sharing of eight light slots are tested alone first; later tests combine
 * them with stencil shadows and a mirror.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/CameraMatrices.h"
#include "engine/render/Matrix.h"
#include "engine/render/MirrorObject.h"
#include "engine/render/QuadObject.h"
#include "engine/render/SceneLight.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShadowVolume.h"
#include "tests/engine/render/RecordingRenderer.h"
#include "tests/engine/render/SceneTestSupport.h"

namespace
{

// Half the vertical view angle in radians: tan(kAngle) * depth is the half height of the view,
// about 5.46 at depth 10, and 1024 / 768 times that is the half width.
const float kAngle = 0.5f;
const float kNear = 1.0f;
const float kFar = 100.0f;
const VX::RenderColor kWhite(255, 255, 255, 255);
// Recorded calls show colours as signed 32-bit numbers: this grey is 0xFF3C3C3C, which prints as
// -12829636, and white prints as -1.
const VX::RenderColor kGrey(60, 60, 60, 255);

VX::Matrix At(float x, float y, float z)
{
    VX::Matrix m;
    m.Translate(x, y, z);
    return m;
}

// The eye at the origin looking along -z.
class SceneRendererTest : public NullRendererTest
{
protected:
    void SetUp() override
    {
        // This override hides the base set-up, which therefore has to be called by name.
        NullRendererTest::SetUp();
        mScene.BeginFrame();
        mScene.SetCamera(VX::Matrix(), kAngle, kNear, kFar);
    }

    // Leaves out the quadratic term, so the intensity is 1 / (constant + linear * distance). With
    // linear at 0 the distance makes no difference.
    SceneLight* AddPointLight(const VX::Vec3f& position, float constant, float linear = 0.0f, bool shadows = false)
    {
        return mScene.AddLight(&position, false, &kWhite, &kGrey, constant, linear, 0.0f, shadows);
    }

    SceneRenderer mScene;
    // The logging objects get a pointer to this list and add their names when drawn, so it holds
    // the order across all of them.
    std::vector<std::string> mLog;
};

TEST_F(SceneRendererTest, CullsSpheresInsideOutsideAndAcrossThePlanes)
{
    // About 7.28. A centre right on a plane counts as visible, and so does one 0.5 past the near
    // or far plane, because the sphere still reaches inside; 2 past the far plane is too far.
    const float halfWidth = std::tan(kAngle) * (1024.0f / 768.0f) * 10.0f; // at depth 10
    struct Case
    {
        const char* name;
        VX::Vec3f at;
        bool visible;
    };
    const Case cases[] = {
        {"ahead", {0, 0, -10}, true},
        {"behind the eye", {0, 0, 10}, false},
        {"across the near plane", {0, 0, -0.5f}, true},
        {"across the far plane", {0, 0, -100.5f}, true},
        {"beyond the far plane", {0, 0, -102}, false},
        {"centre on the left plane", {-halfWidth, 0, -10}, true},
        {"left of the view", {-halfWidth * 1.5f, 0, -10}, false},
        {"above the view", {0, 10, -10}, false},
        {"across the bottom plane", {0, -std::tan(kAngle) * 10.0f - 0.5f, -10}, true},
    };
    // The scene is given plain pointers. Each object has its own allocation, so its address stays
    // valid while this vector grows.
    std::vector<std::unique_ptr<LoggingObject>> objects;
    for (const Case& c : cases)
    {
        objects.emplace_back(new LoggingObject(&mLog, c.name));
        VX::Matrix world = At(c.at.x, c.at.y, c.at.z);
        EXPECT_EQ(mScene.AddObject(objects.back().get(), &world, 0, false, false), c.visible) << c.name;
    }
    size_t visible = size_t(std::count_if(std::begin(cases), std::end(cases), [](const Case& c) { return c.visible; }));
    EXPECT_EQ(mScene.GetQueue(0).size(), visible);
    EXPECT_EQ(mScene.GetEntries().size(), visible) << "culled objects without shadows leave no entry";
}

TEST_F(SceneRendererTest, ShadowCastersOutOfViewAreKeptForTheirShadowsOnly)
{
    LoggingObject behind(&mLog, "behind"), onlyShadow(&mLog, "only shadow"), noShadow(&mLog, "no shadow");
    VX::Matrix back = At(0, 0, 10), ahead = At(0, 0, -10);
    // The result tells only whether the object is visible, not whether it was kept. With the
    // fourth argument true, an unseen object still gets an entry and a place among the shadow
    // casters; without it nothing is stored.
    EXPECT_FALSE(mScene.AddObject(&behind, &back, 2, true, false));
    EXPECT_FALSE(mScene.AddObject(&onlyShadow, &ahead, 5, true, false)) << "queue 5 is never visible";
    EXPECT_FALSE(mScene.AddObject(&noShadow, &ahead, 5, false, false));
    EXPECT_FALSE(mScene.AddObject(&noShadow, &ahead, 6, false, false)) << "no such queue";
    EXPECT_TRUE(mScene.GetQueue(2).empty());
    ASSERT_EQ(mScene.GetShadowCasters().size(), 2u);
    EXPECT_EQ(mScene.GetEntries().size(), 2u);
    EXPECT_EQ(mScene.GetEntries()[0].mObject, &behind);
    EXPECT_NEAR(mScene.GetEntries()[0].mDepth, 10.0f, 1e-5);
}

TEST_F(SceneRendererTest, BoxesAreCulledOnlyWhenWhollyOutsideOnePlane)
{
    struct Case
    {
        VX::Vec3f min, max;
        bool culled;
    };
    // A corner exactly on a plane counts as outside. With the near plane at 1, a box whose
    // farthest face is at z = -1 is culled, while -1.1 is enough to keep it.
    const Case cases[] = {
        {{-1, -1, -20}, {1, 1, -10}, false},        // inside
        {{-1, -1, -5}, {1, 1, 5}, false},           // straddles the near plane
        {{-0.1f, -0.1f, -1}, {0.1f, 0.1f, 5}, true}, // corners on or outside the near plane
        {{-0.1f, -0.1f, -1.1f}, {0.1f, 0.1f, 5}, false},
        {{-1, -1, -200}, {1, 1, -101}, true},       // beyond the far plane
        {{50, -1, -20}, {60, 1, -10}, true},        // right of the view
    };
    for (const Case& c : cases)
        EXPECT_EQ(mScene.IsBoxCulled(c.min, c.max), c.culled) << c.min.x << " " << c.min.z << " " << c.max.z;
}

TEST_F(SceneRendererTest, ReachSolvesTheAttenuationWithoutDividingByZero)
{
    struct Case
    {
        float constant, linear, quadratic, reach;
    };
    const float never = std::numeric_limits<float>::max();
    // The reach is the distance d at which constant + linear * d + quadratic * d * d gets to 25.
    // For 1, 0, 0.01 that is d * d = 2400, so d is about 48.99. The quadratic formula would divide
    // by zero in the rows without a quadratic term, and a constant alone gives no distance to
    // solve for.
    const Case cases[] = {
        {1, 0, 0.01f, std::sqrt(0.96f) / 0.02f},
        {1, 2, 1, 4.0f},   // 1 + 2d + d^2 = 25 at d = 4
        {1, 1, 0, 24.0f},  // linear only
        {1, 0, 0, never},  // constant below 25: never that dim
        {30, 0, 0, 0.0f},  // constant above 25: already that dim
        {30, 0, 1, 0.0f},  // no real root, always above 25
    };
    for (const Case& c : cases)
    {
        float reach = SceneRenderer::CalcReach(c.constant, c.linear, c.quadratic);
        // The row 30, 0, 1 has the discriminant 0 - 4 * 1 * 5 = -20, whose square root would be
        // NaN.
        EXPECT_FALSE(std::isnan(reach));
        // The tolerance of 0 demands exactly the largest float; the other rows allow for rounding.
        EXPECT_NEAR(reach, c.reach, c.reach == never ? 0.0f : 1e-3f) << c.constant << " " << c.linear << " "
                                                                    << c.quadratic;
    }
    VX::Vec3f direction(0, -1, 0);
    SceneLight* sun = mScene.AddLight(&direction, true, &kWhite, &kGrey, 1, 0, 0, true);
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->mType, 1);
    // A directional light does not take its reach from the attenuation: as a point light, 1, 0, 0
    // would give the largest float.
    EXPECT_EQ(sun->mReach, 1.0f);
    EXPECT_EQ(sun->mDirection.y, -1.0f);
    // Adding a light gives it no slot yet; UpdateLights hands them out.
    EXPECT_EQ(sun->mSlot, -1);
    EXPECT_EQ(int(sun->mSavedColor), int(kWhite));
    EXPECT_EQ(mScene.GetShadowLightCount(), 1);
}

TEST_F(SceneRendererTest, NinthLightTakesTheWeakestSlotOnlyWhenStronger)
{
    // Intensity 1 / constant at any distance: constants 2..9 fill the slots.
    for (int i = 0; i < 8; ++i)
        AddPointLight({0, 0, 0}, float(2 + i));
    // Its intensity is 1 / 20, against 1 / 9 for the weakest light that holds a slot.
    AddPointLight({0, 0, 0}, 20.0f); // weaker than all eight
    StartRecording();
    mScene.UpdateLights({0, 0, 0}, 1.0f, false);
    for (int s = 0; s < 8; ++s)
    {
        EXPECT_EQ(mScene.GetLightSlot(s).mLightIndex, s);
        EXPECT_TRUE(mScene.GetLightSlot(s).mEnabled);
    }
    EXPECT_EQ(mScene.GetLights()[8].mSlot, -1);
    EXPECT_EQ(mRecording->Find("SetLight").size(), 8u);
    EXPECT_EQ(Calls({"SetMatrix"}).size(), 1u) << "the view once, before the first upload";

    AddPointLight({0, 0, 0}, 1.5f); // stronger than the weakest (constant 9, slot 7)
    // Cleared so that the last check sees the second update alone.
    mRecording->Clear();
    mScene.UpdateLights({0, 0, 0}, 1.0f, false);
    EXPECT_EQ(mScene.GetLightSlot(7).mLightIndex, 9);
    EXPECT_EQ(mScene.GetLights()[7].mSlot, -1) << "the weakest light lost its slot";
    EXPECT_EQ(mScene.GetLights()[9].mSlot, 7);
    // One upload is all it takes: slot 7 is already enabled, and the other seven slots keep their
    // lights and need no call.
    EXPECT_EQ(Calls({"SetLight", "EnableLight"}), std::vector<std::string>({"SetLight 7,1,0,-1,-12829636,0,0"}));
}

TEST_F(SceneRendererTest, LightOutOfRangeKeepsItsSlotSwitchedOff)
{
    AddPointLight({0, 0, 0}, 1.0f, 1.0f); // reach 24
    StartRecording();
    // The radius is taken off the distance: 10 - 1 = 9 is within the reach of 24, while 100 - 1 =
    // 99 in the next call is not.
    mScene.UpdateLights({10, 0, 0}, 1.0f, false);
    mScene.UpdateLights({100, 0, 0}, 1.0f, false);
    EXPECT_EQ(mScene.GetLightSlot(0).mLightIndex, 0) << "keeps the slot";
    EXPECT_FALSE(mScene.GetLightSlot(0).mEnabled);
    EXPECT_EQ(mScene.GetLightSlot(0).mIntensity, 0.0f);
    // A second update out of range must send nothing, which is why the list below has a single
    // switch-off.
    mScene.UpdateLights({100, 0, 0}, 1.0f, false);
    mScene.UpdateLights({0, 0, 24.5f}, 1.0f, false); // in range again: e = 23.5
    EXPECT_NEAR(mScene.GetLightSlot(0).mIntensity, 1.0f / 24.5f, 1e-6);
    // The slot still holds this light's data, so coming back into range takes only the switch and
    // no second SetLight.
    EXPECT_EQ(Calls({"SetLight", "EnableLight"}),
              std::vector<std::string>({"EnableLight 0,1", "SetLight 0,1,0,-1,-12829636,0,0", "EnableLight 0,0",
                                        "EnableLight 0,1"}));
}

TEST_F(SceneRendererTest, DrawsTheQueuesInPassOrderAndTransparentsBackToFront)
{
    std::vector<std::unique_ptr<LoggingObject>> objects;
    auto add = [&](const char* name, float z, int queue) {
        objects.emplace_back(new LoggingObject(&mLog, name));
        VX::Matrix world = At(0, 0, z);
        EXPECT_TRUE(mScene.AddObject(objects.back().get(), &world, queue, false, false)) << name;
    };
    add("glass near", -10, 3);
    add("glass far", -50, 3);
    add("glass mid A", -20, 3);
    add("glass mid B", -20, 3);
    add("lit smoke near", -5, 4);
    add("lit smoke far", -40, 4);
    add("opaque shadowed", -30, 2);
    add("opaque lit", -30, 1);
    add("opaque unlit", -30, 0);
    VX::Vec3f direction(0, -1, 0);
    // The last argument makes this a shadow light, which brings the second draw of queue 2;
    // without it that object would be logged once.
    mScene.AddLight(&direction, true, &kWhite, &kGrey, 1, 0, 0, true);
    StartRecording();
    mScene.Render(1.5f);
    // Queue 4 is drawn before queue 3 and each is sorted by itself, so the glass at -50 comes
    // after the smoke at -5. Equal depths keep the order of adding, as glass mid A and B show.
    EXPECT_EQ(mLog, std::vector<std::string>({"opaque unlit", "opaque lit", "opaque shadowed", "opaque shadowed",
                                              "lit smoke far", "lit smoke near", "glass far", "glass mid A",
                                              "glass mid B", "glass near"}));
    // Lighting per pass; depth writes go off for the shadow pass and the transparents.
    EXPECT_EQ(Calls({"SetRenderState"}),
              std::vector<std::string>({// default states
                                        "SetRenderState 0,2", "SetRenderState 1,1", "SetRenderState 2,1",
                                        "SetRenderState 3,0", "SetRenderState 4,3", "SetRenderState 5,0",
                                        "SetRenderState 7,-16777216", "SetRenderState 6,0",
                                        // the passes
                                        "SetRenderState 0,2", "SetRenderState 7,-16777216", "SetRenderState 3,0",
                                        "SetRenderState 3,1", "SetRenderState 3,1", "SetRenderState 0,1",
                                        "SetRenderState 3,0", "SetRenderState 6,1", "SetRenderState 3,1",
                                        "SetRenderState 6,0", "SetRenderState 0,1", "SetRenderState 3,1",
                                        "SetRenderState 3,0"}));
    EXPECT_EQ(Calls({"Clear"}), std::vector<std::string>({"Clear 6,0"}));
}

TEST_F(SceneRendererTest, NoShadowPassWithoutAShadowLight)
{
    LoggingObject object(&mLog, "shadowed");
    VX::Matrix world = At(0, 0, -10);
    mScene.AddObject(&object, &world, 2, true, false);
    // The object casts a shadow and sits in the shadowed queue, so only the false flag on this
    // light holds the shadow pass back.
    AddPointLight({0, 5, -10}, 1.0f, 0.0f, false);
    StartRecording();
    mScene.Render(0.0f);
    EXPECT_EQ(mLog.size(), 1u);
    EXPECT_TRUE(mRecording->Find("SetStencilFunc").size() == 1u) << "only the default states";
}

TEST_F(SceneRendererTest, RefusesObjectsBeyondWhatAQueueIndexCanName)
{
    LoggingObject object(&mLog, "crowd");
    VX::Matrix world = At(0, 0, -10);
    // The same object may be added again and again, and each add makes an entry of its own. ASSERT
    // ends the test at the first refusal instead of reporting every later one.
    for (int i = 0; i < SceneRenderer::MAX_ENTRIES; ++i)
        ASSERT_TRUE(mScene.AddObject(&object, &world, 0, false, false));
    EXPECT_FALSE(mScene.AddObject(&object, &world, 0, false, false));
    EXPECT_EQ(mScene.GetEntries().size(), size_t(SceneRenderer::MAX_ENTRIES));
    EXPECT_EQ(mScene.GetQueue(0).back(), SceneRenderer::MAX_ENTRIES - 1) << "no index wrapped to an earlier object";
}

// A shadow caster on the ground, a lit transparent pane, a particle system and
// a mirror: the passes as the renderer receives them.
TEST_F(SceneRendererTest, RecordsThePassesOfAFullScene)
{
    // 0.785398 is a quarter of pi: from 20 up and 20 back, a tilt of 45 degrees points the eye at
    // the origin, where the objects stand.
    VX::Matrix view = VX::MakeViewMatrix({0, 20, 20}, {1, 1, 1}, 0.0f, 0.785398f, 0.0f);
    mScene.SetCamera(view, 0.4f, 2.0f, 500.0f);
    // This is the plane y = -0.05, so the shadow volume ends slightly below the ground mesh at y =
    // 0.
    const float plane[4] = {0, 1, 0, 0.05f};
    mScene.SetShadowPlane(plane);
    VX::Vec3f sunDirection(0.6f, -1.0f, 0.3f);
    mScene.AddLight(&sunDirection, true, &kWhite, &kGrey, 1, 0, 0, true);

    SceneObject ground(MakeGround(20, 0, VX::RenderColor(200, 200, 200, 255)), nullptr);
    VX::RenderObject* boxMesh = MakeBox({-1, 0, -1}, {1, 4, 1}, VX::RenderColor(200, 40, 40, 255));
    SceneObject box(boxMesh, new ShadowVolume(boxMesh));
    SceneObject pane(MakeBox({-2, 0, -0.1f}, {2, 3, 0.1f}, VX::RenderColor(40, 40, 200, 128)), nullptr);
    QuadObject smoke;
    smoke.mGravity = 0.0f;
    smoke.AddParticle({0, 6, 0}, {0, 0, 0}, 0.5f, 10.0f, 0.0f, kWhite, 0, 0, 0, 1, 1);
    MirrorObject mirror(MakeGround(3, 0.01f, VX::RenderColor(100, 100, 120, 255)));
    mirror.BeginItem();
    VX::Matrix identity;
    mirror.AddToItem(&box, &identity, 0);

    VX::Matrix origin, paneAt = At(4, 0, 4), smokeAt = At(-4, 0, 0), mirrorAt = At(-6, 0, 4);
    EXPECT_TRUE(mScene.AddObject(&ground, &origin, 2, false, false));
    EXPECT_TRUE(mScene.AddObject(&box, &origin, 2, true, true));
    EXPECT_TRUE(mScene.AddObject(&pane, &paneAt, 4, false, false));
    EXPECT_TRUE(mScene.AddObject(&smoke, &smokeAt, 3, false, false));
    // The queue decides the place in the frame, not the order of adding: the mirror is added last
    // but drawn first.
    EXPECT_TRUE(mScene.AddObject(&mirror, &mirrorAt, 1, false, false));

    StartRecording();
    mScene.Render(0.0f);
    std::vector<std::string> calls =
        Calls({"SetStencilOp", "SetStencilFunc", "SetColorWriteMask", "SetBlendFactors", "DrawRenderObject"});
    // Default states first, then: the mirror (queue 1), ground and box (queue 2),
    // the volume, both shadow-receivers again, the pane and the smoke.
    const std::vector<std::string> expected = {
        "SetBlendFactors 2,4", "SetStencilFunc 7,0,0", "SetStencilOp 0,0,0", "SetColorWriteMask 1,1,1,1",
        // mirror: mark, depth push, reflection of the box, surface
        "SetStencilFunc 7,1,255", "SetColorWriteMask 0,0,0,0", "SetStencilOp 0,0,2", "DrawRenderObject 0,4,1",
        "SetStencilFunc 2,1,255", "SetStencilOp 0,0,0", "DrawRenderObject 0,4,1", "SetColorWriteMask 1,1,1,1",
        "DrawRenderObject 0,8,1", "SetStencilFunc 7,0,255", "SetStencilOp 0,0,2", "DrawRenderObject 0,4,1",
        // queue 2
        "DrawRenderObject 0,4,1", "DrawRenderObject 0,8,1",
        // shadow volume of the box, sides facing the eye then the others
        "SetColorWriteMask 0,0,0,0", "SetStencilFunc 7,1,255", "SetStencilOp 0,0,3", "DrawRenderObject 0,16,1",
        "SetStencilOp 0,0,4", "DrawRenderObject 0,16,1", "SetColorWriteMask 1,1,1,1", "SetStencilFunc 5,0,255",
        "SetStencilOp 0,0,0", "DrawRenderObject 0,4,1", "DrawRenderObject 0,8,1",
        // transparents: the lit pane, then the particles with their own blend
        "DrawRenderObject 0,8,1", "SetBlendFactors 2,1", "DrawRenderObject 0,4,2", "SetBlendFactors 2,4"};
    EXPECT_EQ(calls, expected);

    // The shadow volume has sides, and the sun is darkened only for the second
    // pass of the shadow receivers.
    auto volumes = mRecording->Find("DrawRenderObjectSurface");
    ASSERT_GE(volumes.size(), 6u);
    std::vector<std::string> lights = Calls({"SetLight"});
    // ASSERT, because the lines below index three elements and would run past the end of a shorter
    // list.
    ASSERT_EQ(lights.size(), 3u);
    // Between the three uploads only the first colour and the last number change. White goes to
    // black and back while the grey stays, so shadowed parts keep the grey share of the light.
    EXPECT_EQ(lights[0], "SetLight 0,1,1,-1,-12829636,1,0");
    EXPECT_EQ(lights[1], "SetLight 0,1,1,-16777216,-12829636,1,1") << "darkened: opaque black";
    EXPECT_EQ(lights[2], "SetLight 0,1,1,-1,-12829636,1,0") << "restored for the transparents";
    EXPECT_TRUE(mirror.mDrawn);
}

// Logs its passes, the shadow-volume ones included.
class CasterObject : public LoggingObject
{
public:
    using LoggingObject::LoggingObject;
    // Logs the call in place of building a volume. The suffix shows whether the caps flag, the
    // fifth argument of AddObject, came through.
    void UpdateShadowVolume(SceneRenderContext&, const float*, bool caps) override
    {
        mLog->push_back(mName + (caps ? " volume with caps" : " volume"));
    }
};

class ShallowStencilRenderer : public RecordingRenderer
{
public:
    // The one answer the cases vary; the rest of the behaviour is inherited from the recorder.
    int GetStencilBits() override { return mStencilBits; }
    int mStencilBits = 7;
};

TEST(SceneRendererShadowTest, ShadowPassNeedsEightStencilBitsAndAShadowLight)
{
    struct Case
    {
        int stencilBits;
        bool shadowLight;
        std::vector<std::string> drawn;
    };
    // The last row is the full sequence: first draw, volume, second draw. Taking away either the
    // eighth stencil bit or the light's shadow flag leaves the first draw alone.
    const Case cases[] = {
        {7, true, {"caster"}},
        {8, false, {"caster"}},
        {8, true, {"caster", "caster volume with caps", "caster"}},
    };
    for (const Case& c : cases)
    {
        // No call hands this renderer to the scene, so the scene can reach it only through state
        // they share. Each case therefore makes both afresh, the renderer first, and carries no
        // lights or entries over.
        ShallowStencilRenderer renderer;
        renderer.mStencilBits = c.stencilBits;
        std::vector<std::string> log;
        SceneRenderer scene;
        scene.BeginFrame();
        scene.SetCamera(VX::Matrix(), kAngle, kNear, kFar);
        VX::Vec3f sun(0, -1, 0);
        scene.AddLight(&sun, true, &kWhite, &kGrey, 1, 0, 0, c.shadowLight);
        CasterObject caster(&log, "caster");
        VX::Matrix world = At(0, 0, -10);
        scene.AddObject(&caster, &world, 2, true, true);
        scene.Render(0.0f);
        EXPECT_EQ(log, c.drawn) << c.stencilBits << " " << c.shadowLight;
    }
}

} // namespace
