/*
 * Checks how textured effects play, queue and draw themselves, and how a door's explosion adds
 * light and smoke. Time is set by hand with Mark, and an effect moves on only when Update is
 * called after it. Render without arguments queues the effect in gSceneRenderer, while Render with
 * a context does the drawing, which a recording renderer keeps for comparison. The tests that need
 * a scene, map or world put local ones into the globals and take them out again at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/DoorExplosion.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/VisualEffect.h"
#include "tests/engine/render/RecordingRenderer.h"
#include "tests/game/objects/MarkedTimeFixture.h"

namespace
{
// What the effect's drawing asked of the renderer, in order.
class DrawRecorder : public RecordingRenderer
{
public:
    void SetBlendFactors(int source, int destination) override { mEvents.push_back({source, destination}); }
    void DrawRenderObject(VX::RenderObject* object, void*) override
    {
        // Draws and blend changes share one list, so a test can tell whether a blend was set
        // before or after the quad.
        mEvents.push_back({-1, -1});
        mTextures.push_back(object->mSurfaces[0]->mTexture);
        // The four corners are copied, so a recorded quad does not change when the effect is drawn
        // again.
        mQuads.push_back(std::vector<VX::Vec3f>(object->GetPositions(), object->GetPositions() + 4));
    }
    std::vector<std::pair<int, int>> mEvents; // (-1, -1): a draw
    std::vector<VX::Texture*> mTextures;
    std::vector<std::vector<VX::Vec3f>> mQuads;
};

// Stand-ins for frames: the effect only hands them to its surface.
std::vector<VX::Texture*> Frames(int count)
{
    std::vector<VX::Texture*> frames;
    // The addresses are made up but distinct and not null, frame 3 being 0x1030, so a frame is
    // recognised by its pointer alone. They must not be dereferenced.
    for (int i = 0; i < count; ++i)
        frames.push_back(reinterpret_cast<VX::Texture*>(static_cast<uintptr_t>(0x1000 + 16 * i)));
    return frames;
}

class VisualEffectTest : public MarkedTime::Fixture
{
protected:
    void TearDown() override
    {
        // Takes the made-up pointers out before the effect is destroyed, so that its own cleanup
        // does not meet them.
        mEffect.mFrames.clear();
        MarkedTime::Fixture::TearDown();
    }
    // Draws the effect once with an identity camera.
    void Draw()
    {
        SceneRenderContext context;
        mEffect.Render(context);
    }
    VisualEffect mEffect;
};
} // namespace

TEST_F(VisualEffectTest, TwentyFramesAtThirtyFivePerSecondEndOnTheLastOrWrapWhenLooping)
{
    DrawRecorder renderer;
    mEffect.mFrames = Frames(20);
    mEffect.mFrameRate = 35.0f;
    Mark(1000);
    mEffect.Update(); // the first update only notes the time
    EXPECT_EQ(mEffect.mFramePosition, 0.0f);
    struct Case
    {
        int now;
        bool loop;
        size_t frame;
        bool finished;
    };
    // At 35 frames a second, 100 ms make 3.5 frames, so frame 3 shows. 560 ms make 19.6, still the
    // last frame; 572 ms make 20.02, which is past the end and finished. At 2000 the position is
    // 35: held at frame 19 without the loop, 35 - 20 = 15 with it.
    const Case cases[] = {
        {1000, false, 0, false}, {1100, false, 3, false}, {1560, false, 19, false},
        {1572, false, 19, true}, {2000, false, 19, true}, {2000, true, 15, false},
    };
    for (const Case& c : cases)
    {
        mEffect.mLoop = c.loop;
        Mark(c.now);
        mEffect.Update();
        Draw();
        EXPECT_EQ(renderer.mTextures.back(), mEffect.mFrames[c.frame]) << c.now;
        EXPECT_EQ(mEffect.IsFinished(), c.finished) << c.now;
    }
}

TEST_F(VisualEffectTest, WithoutFramesNothingIsDrawnQueuedOrEverFinished)
{
    DrawRecorder renderer;
    SceneRenderer scene;
    gSceneRenderer = &scene;
    scene.BeginFrame();
    Mark(500);
    // This overload should queue the effect; the call in Draw below should draw it. Both have to
    // cope with an empty frame list.
    mEffect.Render();
    Mark(100000);
    mEffect.Update();
    Draw();
    EXPECT_TRUE(scene.GetEntries().empty());
    EXPECT_TRUE(renderer.mEvents.empty());
    // Even after 99.5 seconds an effect without frames does not count as finished, so an owner
    // cannot rely on IsFinished to get rid of it.
    EXPECT_FALSE(mEffect.IsFinished());
    gSceneRenderer = nullptr;
}

TEST_F(VisualEffectTest, GroundQuadsLieFlatAndOnlyAdditiveOnesChangeTheBlend)
{
    mEffect.mFrames = Frames(1);
    mEffect.mOrientation = GROUND;
    mEffect.mPosition = VX::Vec3f(10.0f, 2.0f, 30.0f);
    mEffect.mSize = 1.5f;
    struct Case
    {
        int additive;
        std::vector<std::pair<int, int>> events;
    };
    // An additive quad sets its blend before the draw and puts the usual one back after it.
    const Case cases[] = {
        {1, {{2, 1}, {-1, -1}, {2, 4}}},
        {0, {{-1, -1}}},
        // Only 1 switches additive on; any other non-zero value still restores.
        {2, {{-1, -1}, {2, 4}}},
    };
    for (const Case& c : cases)
    {
        DrawRecorder renderer;
        mEffect.mAdditive = c.additive;
        Draw();
        EXPECT_EQ(renderer.mEvents, c.events) << c.additive;
        ASSERT_EQ(renderer.mQuads.size(), 1u);
        const std::vector<VX::Vec3f>& q = renderer.mQuads[0];
        // mSize is half the side: 10 - 1.5 = 8.5 to 11.5 in x and 28.5 to 31.5 in z, with the
        // height kept at 2.
        const float expected[4][2] = {{8.5f, 31.5f}, {11.5f, 31.5f}, {11.5f, 28.5f}, {8.5f, 28.5f}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(q[size_t(i)].x, expected[i][0]) << i;
            EXPECT_FLOAT_EQ(q[size_t(i)].y, 2.0f) << i;
            EXPECT_FLOAT_EQ(q[size_t(i)].z, expected[i][1]) << i;
        }
    }
}

TEST_F(VisualEffectTest, LitQuadsCarryUpNormals)
{
    mEffect.SetLit(true);
    EXPECT_TRUE(mEffect.mRenderObject->IsNormalsEnabled());
    // Index 3 is the last of the four corners.
    EXPECT_EQ(mEffect.mRenderObject->GetNormals()[3].y, 1.0f);
    EXPECT_EQ(mEffect.mRenderObject->mSurfaces[0]->mColor3.a, 255);
    EXPECT_EQ(mEffect.mRenderObject->mSurfaces[0]->mColor3.r, 0);
    mEffect.SetLit(false);
    EXPECT_FALSE(mEffect.mRenderObject->IsNormalsEnabled());
    // Turning the light off must bring the white back as well, or the quad would keep the black of
    // its lit state.
    EXPECT_EQ(mEffect.mRenderObject->mSurfaces[0]->mColor3.r, 255);
}

TEST_F(VisualEffectTest, DoorFlashesOutdoorsNotInsideAndDiesDownWithItsLight)
{
    Map map(4, 4);
    Map* savedMap = gMap;
    // The map and the world have to be in place before the explosions are made: the constructor
    // already settles the light by what stands at the door and adds its smoke to the world.
    gMap = &map;
    World world;
    g_pWorld = &world;
    // The world's end deletes the building with the others.
    Building* building = new Building(EBuildingType::NONE, VX::Vec2i(1, 1));
    map.GetElementTilePos(VX::Vec2i(1, 1))->mBuilding = building;
    SceneRenderer scene;
    gSceneRenderer = &scene;

    // This position falls on tile (1, 1), where the building stands; the one below falls on tile
    // (0, 0), which has none.
    DoorExplosion inside(VX::Vec3f(7.5f, 0.0f, 7.5f));
    EXPECT_EQ(inside.mLightIntensity, 0.0f);
    DoorExplosion outdoors(VX::Vec3f(2.5f, 0.0f, 2.5f));
    EXPECT_EQ(outdoors.mLightIntensity, 255.0f);
    EXPECT_EQ(outdoors.mFrameRate, 35.0f);
    EXPECT_EQ(outdoors.mSize, 1.5f);
    // Each brought its smoke: sixty particles rising from the door.
    ASSERT_EQ(world.GetVisualDynamics().size(), 2u);
    // Each explosion adds one smoke system, in the order they were made, so index 1 belongs to the
    // outdoor one.
    SmokeParticleSystem* smoke = dynamic_cast<SmokeParticleSystem*>(world.GetVisualDynamics()[1]);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->GetParticleList(0).size(), 60u);
    EXPECT_TRUE(smoke->mRemoveWhenEmpty);
    EXPECT_EQ(smoke->mGravity, -0.5f);

    struct Case
    {
        int now;
        size_t lights;
        bool finished;
    };
    // The first update at 1000 only starts the effect's clock, so the light goes out and the
    // effect finishes together, one second later.
    const Case cases[] = {{1000, 1, false}, {1500, 1, false}, {1990, 1, false}, {2000, 0, true}};
    for (const Case& c : cases)
    {
        Mark(c.now);
        outdoors.Update();
        scene.BeginFrame();
        outdoors.Render();
        EXPECT_EQ(scene.GetLights().size(), c.lights) << c.now;
        EXPECT_EQ(outdoors.IsFinished(), c.finished) << c.now;
    }
    // The same moment at which the outdoor explosion was lit, so the missing light comes from the
    // building and not from the time.
    Mark(1000);
    scene.BeginFrame();
    inside.Update();
    inside.Render();
    EXPECT_TRUE(scene.GetLights().empty());

    gSceneRenderer = nullptr;
    // The world is emptied while g_pWorld and gMap still point to this test's own objects, so
    // anything that looks them up as it is deleted still finds them.
    world.Clear();
    g_pWorld = nullptr;
    gMap = savedMap;
}

TEST(TextureSequenceTest, EveryEntryIsThereEvenWhenItsTextureIsMissingAndLongNamesAreCut)
{
    // The list keeps one entry per number even though no file is there, so frame numbers and
    // positions in the list stay in step.
    const std::vector<VX::Texture*> frames = LoadTextureSequence("data/none/frame_%2.2d.tga", 5);
    EXPECT_EQ(frames.size(), 5u);
    const std::string longFormat = std::string(400, 'a') + "%d.tga";
    EXPECT_EQ(LoadTextureSequence(longFormat.c_str(), 2).size(), 2u);
}
