/*
 * Draws small street objects through a null renderer and checks what reaches the scene: which part
 * of an object is queued, in which pass, with what matrix, and whether it casts a shadow. The
 * fixture writes models and a catalog to disk, loads them, and then draws one object at a time for
 * a chosen owner tile, lamp intensity and pass. The owner matters because its position and its
 * neighbours decide size, lighting and visibility. Render options, the game clock and the editor
 * view are global, so a test that changes one sets it back before it ends.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderContext.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/map/EditorView.h"
#include "game/core/RenderOptions.h"
#include "game/map/objects/AccessoryLighting.h"
#include "game/map/objects/AdditiveObject.h"
#include "game/map/objects/AdditiveSceneObject.h"
#include "game/map/objects/AlphaObject.h"
#include "game/map/objects/DropShadowObject.h"
#include "game/map/objects/LaundryObject.h"
#include "game/map/objects/LightPostObject.h"
#include "game/map/objects/RotatingSignObject.h"
#include "game/map/objects/SignObject.h"
#include "game/map/objects/TreeObject.h"
#include "game/map/tiles/TileEngine.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/game/map/TileMapTestSupport.h"

using namespace TileMapTest;
using TileObjectFixtures::Queued;

namespace
{
// Each id is 2100 plus the number of its section in accessories.ini, so section [3], the laundry,
// is 2103. The ids must stay contiguous from POST to SHADOWED, because set-up, tear-down and the
// generator test loop over that range.
enum
{
    POST = 2101,
    TREE = 2102,
    LINE = 2103,
    SIGN = 2104,
    SWING = 2105,
    GLOW = 2106,
    BARE_POST = 2107,
    FENCE = 2108,
    SHADOWED = 2109
};

// Loads nine catalog entries built from three small models, so a difference between two entries
// that share a model comes from their Type and not from their geometry.
class AccessoryObjectTest : public TileMapFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the catalog and scene used below come from it.
        TileMapFixture::SetUp();
        ModelBuilder post;
        post.Square("post", 0.3f, 4.0f).Square("light", 0.6f, 4.0f).Square("no_light", 0.5f, 4.0f);
        post.Square("shadow", 0.3f, 4.0f).Square("drop_shadow", 3.0f, 0.02f);
        post.Square("path", 0.3f).Square("collision", 0.3f, 4.0f);
        post.Save("models/post.vxo");
        // A post without light layers, for the case where a lamp has neither a lit nor an unlit
        // part to draw.
        ModelBuilder bare;
        bare.Square("post", 0.3f, 4.0f);
        bare.Save("models/bare.vxo");
        // Seven of the nine sections share this model. It carries path and collision layers, so an
        // object that ends up without them was denied them by its class.
        ModelBuilder body;
        body.Square("object", 1.0f, 3.0f).Square("shadow", 1.0f, 3.0f).Square("drop_shadow", 2.0f, 0.02f);
        body.Square("path", 1.0f).Square("collision", 1.0f, 3.0f);
        body.Save("models/body.vxo");
        TestSupport::WriteFile("accessories.ini", "[1]\nFilename=models/post.vxo\nType=lightpost\n"
                                                  "[2]\nFilename=models/body.vxo\nType=tree\nScaleFactor=30\n"
                                                  "[3]\nFilename=models/body.vxo\nType=laundry\n"
                                                  "[4]\nFilename=models/body.vxo\nType=sign\n"
                                                  "[5]\nFilename=models/body.vxo\nType=rotatingsign\n"
                                                  "[6]\nFilename=models/body.vxo\nType=additive\n"
                                                  "[7]\nFilename=models/bare.vxo\nType=lightpost\n"
                                                  "[8]\nFilename=models/body.vxo\nType=alpha\n"
                                                  "[9]\nFilename=models/body.vxo\nType=dropshadow\n");
        // The models and the ini file must already be on disk here. The range starts at 2100,
        // which turns section [1] into id 2101.
        mCatalog->ReadCatalogFile("accessories.ini", 2100, 2200);
        for (int id = POST; id <= SHADOWED; ++id)
            ASSERT_TRUE(mCatalog->AcquireObject(id)) << id;
        mEngine.AllocateGrid(4, 4);
        // At 64 ms a step, the swinging sign test can name its moment as a step: 13 steps are 832
        // ms. Step 0 gives the tree test its motionless starting point.
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(0);
    }
    void TearDown() override
    {
        // Releases what SetUp acquired, one for one, while the base fixture's catalog still
        // exists.
        for (int id = POST; id <= SHADOWED; ++id)
            mCatalog->ReleaseObject(id);
        TileMapFixture::TearDown();
    }
    // The cast yields null when the catalog built another class for the id, which is how the class
    // test tells them apart. Tests that use the pointer directly rely on the id matching T.
    template <typename T> T* Get(int id) { return dynamic_cast<T*>(mCatalog->GetObject(id)); }

    // Draws object as the owner's accessory, the engine at the given lamp intensity.
    std::vector<Queued> Draw(int id, Tile* owner, float lamp, bool shadowPass)
    {
        // A new frame drops what an earlier draw left, so the returned list holds this object's
        // entries alone.
        mScene->BeginFrame();
        // The intensity has to be set before Render, which decides from it whether lamps and glows
        // are lit. It stays set after the call.
        mEngine.mLampIntensity = lamp;
        VX::Matrix world(true);
        // The position is the same for every owner. The owner tile influences the result through
        // its hash and neighbours, not through this matrix.
        world.Translate(2.5f, 0.0f, 2.5f);
        mCatalog->GetObject(id)->Render(world, owner, shadowPass);
        return TakeQueued();
    }
};

// Gives the pass of the first entry that draws the part, or -1 if it was not queued, so one
// comparison can check both presence and pass.
int PassOf(const std::vector<Queued>& queued, const SceneObject* part)
{
    for (const Queued& q : queued)
        if (q.mObject == part)
            return q.mPass;
    return -1;
}
} // namespace

TEST(AccessoryLightingTest, TileHashKeepsTheLow24BitsOfWrappingArithmetic)
{
    struct Case
    {
        int x, y;
        uint32_t hash;
    };
    // The hash is linear in x and y modulo 2^24. One step in x adds 10551565, so x = -1 gives
    // 16777216 - 10551565 = 6225651. The last two cases overflow 24 bits by far and would show a
    // missing mask or a different wrap.
    const Case cases[] = {{0, 0, 0u},        {1, 0, 10551565u},  {0, 1, 11886849u},
                          {-1, 0, 6225651u}, {127, 127, 14329074u}, {100000, -3, 1725213u}};
    for (const Case& c : cases)
        EXPECT_EQ(AccessoryLighting::Hash(c.x, c.y), c.hash) << c.x << ", " << c.y;
}

TEST_F(AccessoryObjectTest, TheCatalogChoosesEachAccessoryClassAndItsPathAndCollision)
{
    EXPECT_NE(Get<LightPostObject>(POST), nullptr);
    EXPECT_NE(Get<TreeObject>(TREE), nullptr);
    EXPECT_NE(Get<LaundryObject>(LINE), nullptr);
    EXPECT_NE(Get<SignObject>(SIGN), nullptr);
    EXPECT_NE(Get<RotatingSignObject>(SWING), nullptr);
    EXPECT_NE(Get<AdditiveObject>(GLOW), nullptr);
    EXPECT_NE(Get<AlphaObject>(FENCE), nullptr);
    EXPECT_NE(Get<DropShadowObject>(SHADOWED), nullptr);
    // The catalog's ScaleFactor of 30 arrives as a base size of 0.7, leaving 0.3 for the tile hash
    // to fill.
    EXPECT_FLOAT_EQ(Get<TreeObject>(TREE)->mSizeBase, 0.7f);
    // Lamps, trees, fences and drop-shadow objects stand in the way; washing
    // lines, signs and glows do not.
    for (int id : {POST, TREE, FENCE, SHADOWED})
        EXPECT_NE(mCatalog->GetObject(id)->mCollisionObject, nullptr) << id;
    // These four use the same model as the tree, path and collision layers included, so the nulls
    // show that the class leaves the layers out.
    for (int id : {LINE, SIGN, SWING, GLOW})
    {
        EXPECT_EQ(mCatalog->GetObject(id)->mCollisionObject, nullptr) << id;
        EXPECT_EQ(mCatalog->GetObject(id)->mPathObject, nullptr) << id;
    }
    LightPostObject* post = Get<LightPostObject>(POST);
    ASSERT_NE(post->mLitPart, nullptr);
    ASSERT_NE(post->mUnlitPart, nullptr);
    EXPECT_NE(post->mLitPart->GetShadowVolume(), nullptr);
    EXPECT_NE(post->mUnlitPart->GetShadowVolume(), nullptr);
    // Bounds come from the unlit part, and the general body part stays empty because the lit and
    // unlit parts replace it.
    EXPECT_EQ(post->GetBoundsObject(), post->mUnlitPart);
    EXPECT_EQ(post->mBodyPart, nullptr);
    // The lit lamp is the light and the post in one object.
    EXPECT_EQ(post->mLitPart->GetRenderObject()->GetNumVertices(), 2 * 6) << "light and post, six each";
    EXPECT_NE(Get<TreeObject>(TREE)->mBodyPart->GetShadowVolume(), nullptr);
    EXPECT_NE(Get<SignObject>(SIGN)->mBodyPart->GetShadowVolume(), nullptr);
    // With no light layer neither variant is built, so code that draws a lamp must cope with both
    // being null.
    EXPECT_EQ(Get<LightPostObject>(BARE_POST)->mLitPart, nullptr);
    EXPECT_EQ(Get<LightPostObject>(BARE_POST)->mUnlitPart, nullptr);
}

TEST_F(AccessoryObjectTest, LampsComeOnStreetByStreetAboveTheThreshold)
{
    Street* first = MakeStreet(0, 0);
    Street* second = MakeStreet(1, 0); // e = 0.6289...
    LightPostObject* post = Get<LightPostObject>(POST);
    struct Case
    {
        Tile* owner;
        float lamp;
        bool option, on;
    };
    // The street at (0, 0) has hash 0 and needs more than 0.4, so 0.4 itself is still off. The
    // street at (1, 0) switches somewhere between 0.365 and 0.375, so its lamp is already on while
    // the first is dark. With the option off, even an intensity of 2.0 lights nothing.
    const Case cases[] = {{first, 0.4f, true, false},  {first, 0.401f, true, true}, {second, 0.375f, true, true},
                          {second, 0.365f, true, false}, {first, 2.0f, false, false}, {first, 0.0f, true, false}};
    for (const Case& c : cases)
    {
        gRenderOptions.SetLightPostLighting(c.option);
        // IsLampOn is asked before Draw runs, so the intensity must be set here as well.
        mEngine.mLampIntensity = c.lamp;
        EXPECT_EQ(AccessoryLighting::IsLampOn(c.owner), c.on) << c.lamp;
        std::vector<Queued> queued = Draw(POST, c.owner, c.lamp, false);
        // The lit and unlit parts exclude each other: a lit lamp queues the lit part in pass 2 and
        // its drop shadow in pass 3, a dark one queues just the unlit part in pass 2.
        EXPECT_EQ(PassOf(queued, post->mLitPart), c.on ? 2 : -1) << c.lamp;
        EXPECT_EQ(PassOf(queued, post->mDropShadowPart), c.on ? 3 : -1) << c.lamp;
        EXPECT_EQ(PassOf(queued, post->mUnlitPart), c.on ? -1 : 2) << c.lamp;
    }
    // The options outlive the test, and the last case left lamp lighting changed by an earlier one
    // to be reset here.
    gRenderOptions.SetLightPostLighting(true);
}

TEST_F(AccessoryObjectTest, ALitLampAddsItsPointLightInBothPasses)
{
    Street* owner = MakeStreet(0, 0);
    LightPostObject* post = Get<LightPostObject>(POST);
    for (bool shadowPass : {false, true})
    {
        mEngine.mLampIntensity = 2.0f;
        mScene->BeginFrame();
        VX::Matrix world(true);
        world.Translate(2.5f, 0.0f, 2.5f);
        post->Render(world, owner, shadowPass);
        // One light in each round also shows that BeginFrame cleared the light of the round
        // before.
        ASSERT_EQ(mScene->GetLights().size(), 1u) << shadowPass;
        const SceneLight& light = mScene->GetLights()[0];
        EXPECT_EQ(light.mType, SceneLight::POINT);
        EXPECT_FLOAT_EQ(light.mPosition.x, 2.5f);
        EXPECT_FLOAT_EQ(light.mPosition.y, 3.8f);
        EXPECT_FLOAT_EQ(light.mPosition.z, 2.5f);
        EXPECT_FLOAT_EQ(light.mConstant, 0.1f);
        EXPECT_FLOAT_EQ(light.mQuadratic, 0.15f);
        EXPECT_FALSE(light.mCastsShadows);
        std::vector<Queued> queued = TakeQueued();
        // The lit lamp casts nothing, so the shadow pass queues no lamp body.
        EXPECT_EQ(PassOf(queued, post->mLitPart), shadowPass ? -1 : 2);
    }
    // The unlit post casts shadows as the street accessories do, whatever
    // the buildings' option says.
    gRenderOptions.SetAccessoriesCastShadows(false);
    std::vector<Queued> queued = Draw(POST, owner, 0.0f, true);
    EXPECT_EQ(PassOf(queued, post->mUnlitPart), -1);
    gRenderOptions.SetAccessoriesCastShadows(true);
    gRenderOptions.SetBuildingCastShadows(false);
    queued = Draw(POST, owner, 0.0f, true);
    // Restored before the ASSERT, which would leave the test at once on failure and carry the
    // changed option into later tests.
    gRenderOptions.SetBuildingCastShadows(true);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].mCasts);
    // Without a light layer a lit lamp draws nothing at all.
    EXPECT_TRUE(Draw(BARE_POST, owner, 2.0f, false).empty());
    EXPECT_TRUE(mScene->GetLights().empty());
}

TEST_F(AccessoryObjectTest, TreesTakeSizeAndHeadingFromTheTileHash)
{
    TreeObject* tree = Get<TreeObject>(TREE);
    // Overrides the catalog's 0.7 so that hash 0 gives round numbers: height 1.0 and width 1.0 -
    // 0.2 = 0.8.
    tree->mSizeBase = 1.0f;
    Street* origin = MakeStreet(0, 0);
    std::vector<Queued> queued = Draw(TREE, origin, 0.0f, false);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].mPass, 2);
    // Hash 0 at game time 0: height 1.0, width 0.8, heading 0 and no sway.
    mScene->BeginFrame();
    VX::Matrix world(true);
    world.Translate(2.5f, 0.0f, 2.5f);
    tree->Render(world, origin, false);
    // Elements 0, 5 and 10 are the diagonal and hold the x, y and z scales while the heading is
    // zero. The reference points into the scene's entries, so it is read before the next
    // BeginFrame.
    const VX::Matrix& m = mScene->GetEntries().at(0).mWorld;
    EXPECT_NEAR(m.m[0], 0.8f, 1e-6f);
    EXPECT_NEAR(m.m[5], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[10], 0.8f, 1e-6f);
    EXPECT_NEAR(m.m[2], 0.0f, 1e-6f);

    // ScaleFactor 30: tile (1, 0) has e = 0.62891, height 0.7 + 0.3 e, heading two quarter turns.
    tree->mSizeBase = 0.7f;
    Street* next = MakeStreet(1, 0);
    mScene->BeginFrame();
    tree->Render(world, next, false);
    const float e = 10551565.0f / 16777216.0f;
    // With e = 0.62892 the height is 0.7 + 0.18868 = 0.88868 and the width 0.68868 + 0.12578 =
    // 0.81446. The half turn negates the x and z scales and leaves the height alone.
    const float s = 0.7f + 0.3f * e, w = s - 0.2f + e * 0.2f;
    const VX::Matrix& turned = mScene->GetEntries().at(0).mWorld;
    EXPECT_NEAR(turned.m[0], -w, 1e-5f) << "half a turn about y";
    EXPECT_NEAR(turned.m[5], s, 1e-5f);
    EXPECT_NEAR(turned.m[10], -w, 1e-5f);
    mScene->BeginFrame();
    // Shadows follow the option; the shadow pass asks for close shadows.
    gRenderOptions.SetTreeCastShadows(false);
    EXPECT_TRUE(Draw(TREE, origin, 0.0f, true).empty());
    gRenderOptions.SetTreeCastShadows(true);
    queued = Draw(TREE, origin, 0.0f, true);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].mCasts);
    EXPECT_TRUE(queued[0].mCaps);
}

TEST_F(AccessoryObjectTest, WashingLinesHangOnlyBetweenStandingBuildings)
{
    // The line's tile at (1, 1); its neighbours as each case sets them.
    struct Case
    {
        const char* name;
        int up, down, left, right; // -1 none, 0 street, n building of n floors
        bool openRight, editor, drawn;
    };
    // The pair above and below is judged first: in the fifth case its single-storey building stops
    // the line although left and right would carry it. A street opposite a tall building does not
    // stop it, as the last case shows. An opened or single-storey building does, unless the editor
    // has a document open.
    const Case cases[] = {
        {"street above, three-storey buildings left and right", 0, 0, 3, 3, false, false, true},
        {"one of them opened", 0, 0, 3, 3, true, false, false},
        {"one of them a single storey", 0, 0, 3, 1, false, false, false},
        {"in the editor the line always hangs", 0, 0, 3, 1, true, true, true},
        {"buildings above and below take precedence", 3, 1, 3, 3, false, false, false},
        {"only one side a building", 0, 0, 3, 0, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh grid for each case keeps the neighbours of the previous one from deciding this
        // one.
        mEngine.AllocateGrid(3, 3);
        Street* owner = MakeStreet(1, 1);
        auto place = [&](int x, int y, int kind, bool opened) {
            if (kind < 0)
                return;
            if (kind == 0)
            {
                MakeStreet(x, y);
                return;
            }
            BuildingTile* building = MakeBuilding(x, y, 0, -1);
            building->mHeightInFloors = kind;
            building->mOpened = opened;
        };
        place(1, 0, c.up, false);
        place(1, 2, c.down, false);
        place(0, 1, c.left, false);
        place(2, 1, c.right, c.openRight);
        gEditorView.mDocumentOpen = c.editor;
        std::vector<Queued> queued = Draw(LINE, owner, 0.0f, false);
        EXPECT_EQ(queued.size(), c.drawn ? 1u : 0u);
        // The size check above does not end the test on failure, so the list is tested again
        // before it is indexed.
        if (c.drawn && !queued.empty())
        {
            EXPECT_EQ(queued[0].mPass, 2);
        }
        EXPECT_TRUE(Draw(LINE, owner, 0.0f, true).empty()) << "no shadow pass";
    }
    gEditorView.mDocumentOpen = false;
    // The last case's neighbours still stand and its line was drawn, so the missing owner alone
    // accounts for the empty result.
    EXPECT_TRUE(Draw(LINE, nullptr, 0.0f, false).empty()) << "no owner";
}

TEST_F(AccessoryObjectTest, SignsHangOnBuildingsOnlyAndGlowsShineAtNight)
{
    Street* street = MakeStreet(0, 0);
    BuildingTile* building = MakeBuilding(1, 0, 0, -1);
    for (int id : {SIGN, SWING})
    {
        // Signs need a building as owner and draw in the main pass alone, where they go to pass 1
        // and cast nothing.
        EXPECT_TRUE(Draw(id, street, 0.0f, false).empty()) << id;
        EXPECT_TRUE(Draw(id, building, 0.0f, true).empty()) << id;
        std::vector<Queued> queued = Draw(id, building, 0.0f, false);
        ASSERT_EQ(queued.size(), 1u) << id;
        EXPECT_EQ(queued[0].mPass, 1);
        EXPECT_FALSE(queued[0].mCasts);
    }
    AdditiveObject* glow = Get<AdditiveObject>(GLOW);
    EXPECT_EQ(glow->mBodyPart, nullptr);
    EXPECT_EQ(glow->GetBoundsObject(), glow->mGlowPart);
    EXPECT_TRUE(Draw(GLOW, street, 0.0f, false).empty());
    EXPECT_TRUE(Draw(GLOW, street, 2.0f, true).empty()) << "a glow casts no shadow";
    std::vector<Queued> queued = Draw(GLOW, street, 2.0f, false);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].mPass, 3);
    // The option that switches street lamps governs glows too, so an intensity of 2.0 is not
    // enough by itself.
    gRenderOptions.SetLightPostLighting(false);
    EXPECT_TRUE(Draw(GLOW, street, 2.0f, false).empty());
    gRenderOptions.SetLightPostLighting(true);

    // Fences in the lit pass casting shadows; the drop shadow first, unlit.
    EXPECT_TRUE(Draw(FENCE, street, 0.0f, true).empty());
    queued = Draw(FENCE, street, 0.0f, false);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].mPass, 2);
    EXPECT_TRUE(queued[0].mCasts);
    DropShadowObject* shadowed = Get<DropShadowObject>(SHADOWED);
    queued = Draw(SHADOWED, street, 0.0f, false);
    ASSERT_EQ(queued.size(), 2u);
    // The order of the entries is part of the check: the drop shadow is queued ahead of the body.
    EXPECT_EQ(queued[0].mObject, shadowed->mDropShadowPart);
    EXPECT_EQ(queued[0].mPass, 3);
    EXPECT_EQ(queued[1].mPass, 2);
}

TEST_F(AccessoryObjectTest, SwingingSignsTurnWithTheStepMark)
{
    BuildingTile* building = MakeBuilding(1, 0, 0, -1);
    RotatingSignObject* sign = Get<RotatingSignObject>(SWING);
    // An identity world matrix leaves the sign's own swing as the whole matrix of the queued
    // entry.
    VX::Matrix world(true);
    // The sine's argument is close to a quarter period, so the sign is near its widest swing of
    // 0.09 radians, where a wrong time or factor is easiest to notice.
    const int step = 13; // 832 ms: sin(1.5808) * 0.09
    gGameTime.SyncToStep(step);
    // The mark is set after the clock has reached step 13, because the sign's angle follows the
    // mark.
    gGameTime.MarkStep();
    mScene->BeginFrame();
    sign->Render(world, building, false);
    const float angle = static_cast<float>(std::sin(step * 64 * 0.0019) * 0.09);
    const VX::Matrix& m = mScene->GetEntries().at(0).mWorld;
    EXPECT_NEAR(m.m[0], std::cos(angle), 1e-5f);
    // The absolute value checks the size of the swing and leaves its direction open.
    EXPECT_NEAR(std::fabs(m.m[1]), std::sin(angle), 1e-5f);
    // Later tests expect the clock and its step mark at 0.
    gGameTime.SyncToStep(0);
    gGameTime.MarkStep();
}

TEST_F(AccessoryObjectTest, GlowsDrawAdditivelyAndRestoreTheBlend)
{
    RendererNullRecording* recording = GetRendererNullRecording();
    ASSERT_NE(recording, nullptr);
    AdditiveObject* glow = Get<AdditiveObject>(GLOW);
    recording->Clear();
    // Recording is on just around this one render, so the calls found below belong to the glow.
    recording->mEnabled = true;
    SceneRenderContext context;
    glow->mGlowPart->Render(context);
    recording->mEnabled = false;
    std::vector<const RendererNullCall*> blends = recording->Find("SetBlendFactors");
    // Exactly two calls are expected: one to set the glow's blend and one to put the usual blend
    // back, without which later draws would inherit the glow's.
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0]->mArguments, (std::vector<int>{2, 1}));
    EXPECT_EQ(blends[1]->mArguments, (std::vector<int>{2, 4}));
    EXPECT_FALSE(recording->Find("DrawRenderObject").empty());
}

// Drawing is no part of the step: no accessory, by day or night, in either
// pass, draws from any of the generators the step packets carry.
TEST_F(AccessoryObjectTest, DrawingTouchesNoSynchronisedGenerator)
{
    // A street between two three-storey buildings, with a street above, is a place where the
    // washing line hangs, so that object is really drawn in the loop.
    Street* street = MakeStreet(1, 1);
    BuildingTile* left = MakeBuilding(0, 1, 0, -1);
    BuildingTile* right = MakeBuilding(2, 1, 0, -1);
    left->mHeightInFloors = right->mHeightInFloors = 3;
    MakeStreet(1, 0);
    auto state = [] {
        std::vector<uint32_t> words;
        for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
        {
            DeterministicRandom& generator = DeterministicRandom::GetSyncGenerator(i);
            words.push_back(generator.mWord0);
            words.push_back(generator.mWord1);
        }
        return words;
    };
    // Taken after the tiles are built, so the comparison covers drawing alone.
    const std::vector<uint32_t> before = state();
    size_t drawn = 0;
    for (int id = POST; id <= SHADOWED; ++id)
        for (float lamp : {0.0f, 2.0f})
            for (bool shadowPass : {false, true})
                for (Tile* owner : {static_cast<Tile*>(street), static_cast<Tile*>(left)})
                    drawn += Draw(id, owner, lamp, shadowPass).size();
    // The loops make 9 * 2 * 2 * 2 = 72 draws, many of them empty by design. This bound keeps the
    // test from passing because nothing was drawn.
    EXPECT_GT(drawn, 20u);
    EXPECT_EQ(state(), before);
}
