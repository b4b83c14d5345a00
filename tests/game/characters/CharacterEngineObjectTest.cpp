/*
 * Checks how a character's figure is posed and drawn: the blend between animation states, weapons
 * in the hand sockets, opacity, the blood pool, texture choice, the set-up of the sockets and the
 * shadow blob. A CharacterAnim set is built from small files written by the test, and it makes the
 * CharacterEngineObject under test. The tests then set the animation time and the time of the last
 * state change by hand, render once, and look at the posed corners or at the calls kept by
 * DrawRecorder. The global clock is only read, so the results do not depend on how fast a test
 * runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderContext.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/objects/WeaponAttackModelObject.h"
#include "game/characters/ShadowBlobObject.h"
#include "game/sim/GameTime.h"
#include "tests/engine/render/RecordingRenderer.h"
#include "tests/game/characters/FigureFixture.h"
#include "tests/support/TempFolder.h"

using namespace FigureFixture;

namespace
{
// Records what the engine object asks of the renderer: which objects it
// draws under which world matrix, and the states around them.
class DrawRecorder : public RecordingRenderer
{
public:
    // The matrix is held by value because mWorld is overwritten by the next SetMatrix.
    struct Call
    {
        const VX::RenderObject* object;
        VX::Matrix world;
    };
    // Other matrices are ignored. A draw is paired with the world matrix set last, so the matrix
    // has to be set before the draw it belongs to.
    void SetMatrix(const VX::Matrix* matrix, int which) override
    {
        if (which == Renderer::MATRIX_WORLD)
            mWorld = *matrix;
    }
    void DrawRenderObject(VX::RenderObject* object, void*) override { mCalls.push_back({object, mWorld}); }
    // The recorder's own address serves as a handle that is not null; DrawRenderObject pays no
    // attention to it. Adding the bool counts 1 for a dynamic upload and 0 otherwise.
    void* UploadRenderObject(VX::RenderObject*, bool dynamic, bool) override
    {
        mDynamicUploads += dynamic;
        ++mUploads;
        return this;
    }
    void SetRenderState(int state, int value) override { mStates.push_back({state, value}); }
    void SetAlphaFunc(int compare, int reference) override { mAlphaFuncs.push_back({compare, reference}); }
    void SetBlendFactors(int source, int destination) override { mBlends.push_back({source, destination}); }

    VX::Matrix mWorld;
    std::vector<Call> mCalls;
    int mUploads = 0, mDynamicUploads = 0;
    // Each list keeps the order of its own kind of call. How draws and state changes were
    // interleaved cannot be read from them.
    std::vector<std::pair<int, int>> mStates, mAlphaFuncs, mBlends;
};

// The figure's sets and a game clock that the test moves by hand.
class CharacterEngineObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // All files have to be written before mSet is built from them at the end. The rise lifts
        // the figure by one unit a second and the walk shifts it by -1 in x a second, so 500 ms
        // means 0.5. Morph times are in seconds: 0.1 is a blend of 100 ms.
        WriteFixtureModel("fig");
        WriteRise("anims/rise.vta");
        WriteMove("anims/left.vta", -1.0f, 0.0f);
        WriteMove("anims/back.vta", 0.0f, 0.0f);
        TestSupport::WriteFile("character.ini", "[GENERAL]\nanimpath=anims/\nobjectfile=fig.vxo\n"
                                                "[IDLE]\nfile=rise.vta\nmorphtime=0.1\n"
                                                "[WALK]\nfile=left.vta\nmorphtime=0.1\n"
                                                "[RUN]\nfile=back.vta\nmorphtime=0\n"
                                                "[SHOOTHANDGUN]\nfile=rise.vta\nsockets=2\nweapon=HANDGUN\n"
                                                "socketstartframe=0\nsocketendframe=12\n"
                                                "[THROW]\nfile=rise.vta\nsockets=5\nweapon=HANDGRENADE\n"
                                                "[DIE]\nfile=rise.vta\nbloodx=0.5\nbloodz=-1\n");
        mSet.reset(new CharacterAnim("character.ini"));
    }
    void TearDown() override
    {
        // These are static and would outlive the test. The blood model is a local of one test, so
        // a later test would otherwise draw an object that no longer exists.
        CharacterEngineObject::sWeaponModel = nullptr;
        CharacterEngineObject::sBloodModel = nullptr;
    }

    // The frame time stands still: the last state change lies ms ago.
    static void Since(CharacterEngineObject& object, int ms)
    {
        object.mStateChangeTime = gGameTime.GetRenderTime() - ms;
    }
    const CharacterAnimState* State(const char* name) const
    {
        return mSet->GetState(CharacterAnim::GetStateID(name));
    }
    // The pose of corner 0 after drawing at the given animation time.
    VX::Vec3f Pose(CharacterEngineObject& object, int animTime)
    {
        // Only the animation time is set here. How far a blend has come depends on
        // mStateChangeTime, so a test of a blend calls Since with the matching age first.
        object.mAnimTime = animTime;
        SceneRenderContext context;
        object.Render(context);
        return object.GetRenderObject()->GetPositions()[0];
    }

    TestSupport::TempFolder mFolder{"character_engine_object"};
    std::unique_ptr<CharacterAnim> mSet;
};
} // namespace

TEST_F(CharacterEngineObjectTest, CrossFadeFollowsTheStateShownLast)
{
    std::unique_ptr<CharacterEngineObject> object(mSet->MakeCharacterEngineObject(0, false));
    ASSERT_TRUE(object);
    object->SetAnimState(State("IDLE"));
    // The first state has nothing to blend from, so its full pose shows at once although it was
    // set at this very frame time.
    EXPECT_NEAR(0.5f, Pose(*object, 500).y, 1e-3f) << "risen by half a unit at 500 ms";

    // Half-way through the blend, 50 ms after the change, the pose is the
    // mean of the walk at 50 ms and the idle run on to 550 ms.
    object->SetAnimState(State("WALK"));
    EXPECT_EQ(gGameTime.GetRenderTime(), object->mStateChangeTime);
    Since(*object, 50);
    VX::Vec3f p = Pose(*object, 50);
    EXPECT_EQ(State("IDLE"), object->GetPrevState());
    // At 50 of 100 ms both states weigh one half. In x the walk is at -0.55 and the idle at -0.5,
    // which gives -0.525; in y only the idle counts, 0.55 / 2 = 0.275.
    EXPECT_NEAR(0.5f * (-0.5f - 0.05f) + 0.5f * -0.5f, p.x, 2e-3f);
    EXPECT_NEAR(0.5f * 0.55f, p.y, 2e-3f);

    // A second change within the blend time blends from the walk, the state shown last.
    object->SetAnimState(State("IDLE"));
    EXPECT_EQ(State("WALK"), object->GetPrevState());
    Since(*object, 90);
    p = Pose(*object, 90);
    // After 90 of 100 ms the idle weighs 0.9 and stands at 0.09, and the walk adds nothing in y,
    // so 0.081 is expected. A share of the earlier idle, which had already risen past 0.5, would
    // push this well beyond the tolerance.
    EXPECT_NEAR(0.9f * 0.09f + 0.1f * 0.0f, p.y, 2e-3f);
    // Once the blend time has passed, the source is dropped.
    Since(*object, 101);
    // The source is let go while drawing, not by a timer, so GetPrevState is null only after this
    // call.
    p = Pose(*object, 101);
    EXPECT_EQ(nullptr, object->GetPrevState());
    EXPECT_NEAR(-0.5f, p.x, 1e-3f);
    EXPECT_NEAR(0.101f, p.y, 2e-3f);

    // A blend time of 0 switches at once.
    object->SetAnimState(State("RUN"));
    // The blend time belongs to the state being entered: RUN has 0, while IDLE, which is left, has
    // 0.1. No time has passed since the change, so a blend of 100 ms would still show the idle's
    // height of 0.101.
    p = Pose(*object, 1);
    EXPECT_EQ(nullptr, object->GetPrevState());
    EXPECT_NEAR(0.0f, p.y, 1e-3f);

    // Drawn at the same time again, the pose is not worked out again.
    object->GetRenderObject()->GetPositions()[0].y = 7.0f;
    // The height planted by hand survives because the animation time is still 1; a new pose would
    // have overwritten it with 0.
    EXPECT_EQ(7.0f, Pose(*object, 1).y);
}

TEST_F(CharacterEngineObjectTest, WeaponsSitInTheSocketsOnlyInTheWindowAndWhenOpaque)
{
    DrawRecorder renderer;
    // Static so that the lambda below can name it without capturing anything.
    static VX::RenderObject gun;
    CharacterEngineObject::sWeaponModel = [](int weapon) { return weapon == 3 ? &gun : nullptr; };
    std::unique_ptr<CharacterEngineObject> object(mSet->MakeCharacterEngineObject(0, false));
    object->SetAnimState(State("SHOOTHANDGUN"));
    object->SetWeapon(3);
    struct Case
    {
        int t;
        float alpha;
        int guns;
    };
    // The window of SHOOTHANDGUN ends at frame 12, which falls between 499 and 501 ms. An opacity
    // of 0.9 still shows the weapons and 0.89 does not, although 100 ms lies inside the window.
    const Case cases[] = {{0, 1.0f, 2}, {499, 0.9f, 2}, {501, 1.0f, 0}, {100, 0.89f, 0}};
    for (const Case& c : cases)
    {
        renderer.mCalls.clear();
        object->SetAlpha(c.alpha);
        Pose(*object, c.t);
        int guns = 0;
        for (const DrawRecorder::Call& call : renderer.mCalls)
            guns += call.object == &gun;
        EXPECT_EQ(c.guns, guns) << "at " << c.t << " ms, opacity " << c.alpha;
        ASSERT_FALSE(renderer.mCalls.empty());
        EXPECT_EQ(object->GetRenderObject(), renderer.mCalls.back().object) << "the body comes last";
    }
    // Four draws need a single upload. It is a dynamic one, as the corners of the body change with
    // each pose.
    EXPECT_EQ(1, renderer.mUploads) << "uploaded once";
    EXPECT_EQ(1, renderer.mDynamicUploads);

    // The two sockets' frames: corner a is the origin; socket 0 points from
    // its third corner to the first, socket 1 from its second to the first.
    renderer.mCalls.clear();
    // The last row left the opacity at 0.89, where no weapon is drawn.
    object->SetAlpha(1.0f);
    Pose(*object, 10);
    // Two guns and the body. The guns come in socket order, so call i below belongs to face i of
    // the socket surface.
    ASSERT_EQ(3u, renderer.mCalls.size());
    const VX::Vec3f* p = object->GetRenderObject()->GetPositions();
    const VX::RenderObjectSurface* sockets = CharacterAnim::FindSocketSurface(object->GetRenderObject());
    ASSERT_TRUE(sockets);
    for (int i = 0; i < 2; ++i)
    {
        const VX::Matrix& m = renderer.mCalls[size_t(i)].world;
        const VX::RenderObjectFace& face = sockets->mFaces[size_t(i)];
        const VX::Vec3f& a = p[face.a];
        EXPECT_NEAR(a.x, m.m[12], 1e-4f);
        EXPECT_NEAR(a.y, m.m[13], 1e-4f);
        EXPECT_NEAR(a.z, m.m[14], 1e-4f);
        const VX::Vec3f& from = p[i == 0 ? face.c : face.b];
        VX::Vec3f f(a.x - from.x, a.y - from.y, a.z - from.z);
        float length = std::sqrt(f.Dot(f));
        // Elements 8 to 10 hold the direction the weapon points in, at unit length; 12 to 14 hold
        // its place.
        EXPECT_NEAR(f.x / length, m.m[8], 1e-4f) << "socket " << i;
        EXPECT_NEAR(f.y / length, m.m[9], 1e-4f) << "socket " << i;
        EXPECT_NEAR(f.z / length, m.m[10], 1e-4f) << "socket " << i;
        EXPECT_EQ(0.0f, m.m[3]);
        EXPECT_EQ(1.0f, m.m[15]);
    }

    // In the frame of a shot its effect takes the firing hand's frame; later frames leave it.
    WeaponAttackModelObject* effect = new WeaponAttackModelObject(nullptr);
    object->mWeaponEffect = effect;
    object->mFireSocket = 1;
    object->mFireTime = 30;
    renderer.mCalls.clear();
    // The animation time equals mFireTime, which makes this the frame of the shot. Call 1 is the
    // gun in socket 1, the firing one, so the effect must have the same matrix.
    Pose(*object, 30);
    ASSERT_EQ(3u, renderer.mCalls.size());
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(renderer.mCalls[1].world.m[k], effect->mModelMatrix.m[k], 1e-5f) << k;
    // A value no socket would give: if the frame at 40 ms placed the effect again, the 99 would be
    // lost.
    effect->mModelMatrix.m[12] = 99.0f;
    Pose(*object, 40);
    EXPECT_EQ(99.0f, effect->mModelMatrix.m[12]);

    // A state naming five sockets draws only at the model's two.
    object->SetAnimState(State("THROW"));
    CharacterEngineObject::sWeaponModel = [](int) { return &gun; };
    renderer.mCalls.clear();
    Pose(*object, 20);
    // Again two guns and the body, not five and the body: the count in the ini file is limited by
    // the triangles the model has.
    EXPECT_EQ(3u, renderer.mCalls.size());
}

TEST_F(CharacterEngineObjectTest, AlphaFadesTexturedSurfacesAndTheBloodPool)
{
    DrawRecorder renderer;
    std::unique_ptr<CharacterEngineObject> object(mSet->MakeCharacterEngineObject(0, false));
    object->SetAnimState(State("DIE"));
    object->SetAlpha(0.5f);
    EXPECT_EQ(0.5f, object->GetAlpha());
    for (const VX::RenderObjectSurface* surface : object->GetRenderObject()->GetSurfaces())
    {
        // Half of 255 is cut down to 127. A surface that names no texture stays opaque at any
        // opacity.
        const int expected = surface->mNamesTexture ? 127 : 255;
        EXPECT_EQ(expected, surface->mColor1.a);
        EXPECT_EQ(expected, surface->mColor2.a);
        EXPECT_EQ(expected, surface->mColor3.a);
    }
    object->SetAlpha(2.0f);
    // Values above 1 are held at 1.
    EXPECT_EQ(1.0f, object->GetAlpha());

    // The pool: alpha test 6 against the scaled opacity, under state 5.
    VX::RenderObject blood;
    blood.GetSurfaces().push_back(new VX::RenderObjectSurface(nullptr, VX::RenderColor(200, 0, 0, 255),
                                                              VX::RenderColor(0, 0, 0, 255),
                                                              VX::RenderColor(100, 0, 0, 255)));
    CharacterEngineObject::sBloodModel = &blood;
    object->SetAlpha(0.5f);
    object->mBloodScale = 0.6f;
    Pose(*object, 300);
    EXPECT_EQ(127, blood.GetSurfaces()[0]->mColor1.a);
    ASSERT_EQ(1u, renderer.mAlphaFuncs.size());
    EXPECT_EQ(6, renderer.mAlphaFuncs[0].first);
    // In whole numbers 127 * 150 / 256 is 74; the fraction is dropped.
    EXPECT_EQ(127 * 150 / 256, renderer.mAlphaFuncs[0].second);
    ASSERT_EQ(2u, renderer.mStates.size());
    // The state is switched on for the pool and off again, so that it does not carry over to the
    // body, which is drawn second.
    EXPECT_EQ(std::make_pair(5, 1), renderer.mStates[0]);
    EXPECT_EQ(std::make_pair(5, 0), renderer.mStates[1]);
    ASSERT_EQ(2u, renderer.mCalls.size());
    EXPECT_EQ(&blood, renderer.mCalls[0].object);
    // Placed at the state's blood offset (-bloodx, 0, bloodz), scaled.
    const VX::Matrix& m = renderer.mCalls[0].world;
    // The x offset of 0.5 changes its sign and the z offset of -1 keeps it. The scale of 0.6 sizes
    // the model but does not shrink the offset, which would otherwise be -0.3 in x.
    EXPECT_NEAR(-0.5f, m.m[12], 1e-5f);
    EXPECT_NEAR(-1.0f, m.m[14], 1e-5f);
    EXPECT_NEAR(0.6f, m.m[0], 1e-5f);
    // A translucent body is drawn blended.
    EXPECT_EQ(std::make_pair(2, 4), renderer.mBlends.back());
}

TEST_F(CharacterEngineObjectTest, VariantsAndPoorLooksPickTheirTextures)
{
    struct Case
    {
        int textures, poorTextures, variant;
        bool poor;
        const char* suffix;
    };
    // The number in a suffix has two digits and is not simply the variant: variant 3 of four
    // textures gives 01, and variant 11 of twelve poor ones gives poor_05. Poor looks have their
    // own count, so variant 4 with three poor textures gives poor_01.
    const Case cases[] = {
        {4, 0, 3, false, "01"},     {4, 0, 4, false, ""},       {3, 3, 4, true, "poor_01"},
        {1, 0, 7, false, ""},       {4, 3, 0, true, "poor_00"}, {4, 0, -1, false, ""},
        {20, 0, 10, false, "10"},   {4, 0, 4, true, ""},        {2, 12, 2, true, "poor_02"},
        {2, 12, 11, true, "poor_05"},
    };
    for (const Case& c : cases)
    {
        TestSupport::WriteFile("looks.ini", "[GENERAL]\nobjectfile=fig.vxo\nnumtextures=" +
                                                std::to_string(c.textures) +
                                                "\nnumpoortextures=" + std::to_string(c.poorTextures) + "\n");
        // The file is written anew for each row, so a new set has to be built to read the changed
        // counts.
        CharacterAnim set("looks.ini");
        EXPECT_EQ(c.suffix, set.TextureSuffix(c.variant, c.poor))
            << c.textures << "/" << c.poorTextures << " variant " << c.variant << (c.poor ? " poor" : "");
    }
}

TEST_F(CharacterEngineObjectTest, SocketFixUpPutsTheRightAngleFirstAndSwapsOnlyExistingTriangles)
{
    // The fixture's first socket has its right angle at its second corner (code 2),
    // the second at its third (code 1).
    struct Case
    {
        int sockets;
        bool swap;
        int first[3], second[3];
    };
    // The corners are turned in a circle, not exchanged: 4, 5, 6 with the right angle at 5 becomes
    // 5, 6, 4, which keeps the winding. Swapping then trades whole triangles. With a single socket
    // the swap has no partner and leaves it in place; the -1 entries are never compared.
    const Case cases[] = {
        {2, false, {5, 6, 4}, {9, 7, 8}},
        {2, true, {9, 7, 8}, {5, 6, 4}},
        {1, true, {5, 6, 4}, {-1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        // The model is written again for each row because the number of socket triangles is part
        // of it.
        WriteFixtureModel("socketfig", c.sockets);
        TestSupport::WriteFile("sockets.ini", std::string("[GENERAL]\nobjectfile=socketfig.vxo\nswapsockets=") +
                                                  (c.swap ? "1" : "0") + "\n");
        CharacterAnim set("sockets.ini");
        std::unique_ptr<CharacterEngineObject> object(set.MakeCharacterEngineObject(0, false));
        ASSERT_TRUE(object);
        const VX::RenderObjectSurface* sockets = CharacterAnim::FindSocketSurface(object->GetRenderObject());
        ASSERT_TRUE(sockets);
        ASSERT_EQ(size_t(c.sockets), sockets->mFaces.size());
        const VX::RenderObjectFace& f = sockets->mFaces[0];
        EXPECT_EQ(c.first[0], f.a);
        EXPECT_EQ(c.first[1], f.b);
        EXPECT_EQ(c.first[2], f.c);
        if (c.sockets > 1)
        {
            const VX::RenderObjectFace& g = sockets->mFaces[1];
            EXPECT_EQ(c.second[0], g.a);
            EXPECT_EQ(c.second[1], g.b);
            EXPECT_EQ(c.second[2], g.c);
        }
        EXPECT_TRUE(object->GetShadowVolume()) << "the body casts the shadow without a shadow model";
    }
}

TEST_F(CharacterEngineObjectTest, ShadowBlobDarkensThenDrawsItsSecondPartNormally)
{
    DrawRecorder renderer;
    VX::RenderObject* blob = new VX::RenderObject();
    VX::RenderObject* ring = new VX::RenderObject();
    ShadowBlobObject object(blob, ring);
    SceneRenderContext context;
    object.Render(context);
    ASSERT_EQ(2u, renderer.mCalls.size());
    EXPECT_EQ(blob, renderer.mCalls[0].object);
    EXPECT_EQ(ring, renderer.mCalls[1].object);
    ASSERT_EQ(2u, renderer.mBlends.size());
    // The first part is drawn under its own blend factors. Setting the usual pair 2 and 4 again
    // keeps them from affecting the ring and whatever is drawn later.
    EXPECT_EQ(std::make_pair(0, 8), renderer.mBlends[0]);
    EXPECT_EQ(std::make_pair(2, 4), renderer.mBlends[1]) << "restored before the second part";
}
