/*
 * Builds small tile models in code, saves and reloads them as VXO files, and checks what the
 * street, grating and water objects derive from them. A test passes a ModelBuilder through Load,
 * constructs the object from the result, then reads its data or renders it and inspects what
 * TakeQueued returns. Frame time and render stamp are set on the shared mEngine, while the water
 * settings last for the whole process.
 */
#include <memory>

#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneObject.h"
#include "engine/render/VXO.h"
#include "game/map/objects/StreetGratingObject.h"
#include "game/map/objects/StreetObject.h"
#include "game/map/objects/WaterObject.h"
#include "game/map/objects/WaterSurfaceObject.h"
#include "tests/game/map/TileObjectFixture.h"

using namespace TileObjectFixtures;

namespace
{

class StreetObjectTest : public TileObjectFixture
{
protected:
    std::unique_ptr<VX::VXO> Load(ModelBuilder& model)
    {
        model.Save("data/street.vxo");
        return std::unique_ptr<VX::VXO>(VX::VXO::Load("data/street.vxo", nullptr));
    }
    const VX::Matrix mWorld{true};
};

} // namespace

TEST_F(StreetObjectTest, KerbSegmentsComeFromTheFirstRaisedCorner)
{
    // A face yields the segment that starts at the corner after the first raised one: with b
    // raised it runs from c to a, giving {1, 1, 0, 0}. A height of 0.2 counts as raised, 0.05 does
    // not.
    struct Case
    {
        const char* mName;
        Vec3f mA, mB, mC;
        std::vector<float> mPoints; // x, z pairs
    } cases[] = {
        {"a raised", {0, 0.2f, 0}, {1, 0, 0}, {1, 0, 1}, {1, 0, 1, 1}},
        {"a and b raised", {0, 0.2f, 0}, {1, 0.2f, 0}, {1, 0, 1}, {1, 0, 1, 1}},
        {"b raised", {0, 0, 0}, {1, 0.2f, 0}, {1, 0, 1}, {1, 1, 0, 0}},
        {"c raised", {0, 0, 0}, {1, 0, 0}, {1, 0.2f, 1}, {0, 0, 1, 0}},
        {"flat", {0, 0.05f, 0}, {1, 0, 0}, {1, 0.04f, 1}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ModelBuilder model;
        // A face of another surface never counts. (The model loader puts the
        // newest opaque surface first, so the case's face comes last.)
        model.Square("object").Triangle("kerb collision", Vec3f(0, 1, 0), Vec3f(3, 0, 0), Vec3f(3, 0, 3), 1);
        // Were the triangle above counted, its corner at height 1 would add the segment (3, 0) to
        // (3, 3) to every case, even the flat one.
        model.Triangle("kerb collision", c.mA, c.mB, c.mC);
        std::unique_ptr<VX::VXO> vxo = Load(model);
        StreetObject street(*vxo);
        const std::vector<VX::Vec2f>* kerbs = street.GetKerbCollision();
        std::vector<float> points;
        if (kerbs)
            for (const VX::Vec2f& p : *kerbs)
                points.insert(points.end(), {p.x, p.y});
        EXPECT_EQ(points, c.mPoints);
        EXPECT_EQ(kerbs == nullptr, c.mPoints.empty());
    }
}

TEST_F(StreetObjectTest, HeightsFogOutlineAndPicking)
{
    struct Case
    {
        const char* mName;
        ModelBuilder mModel;
        // A size of -1 means there is no height grid and mUniform is compared instead; with a grid
        // mUniform is ignored.
        int mWidth, mHeight;
        float mUniform;
    };
    std::vector<Case> cases(5);
    cases[0] = {"flat height layer", {}, -1, -1, 0.3f};
    cases[0].mModel.Square("object", 5, 0.1f).Square("height", 5, 0.3f);
    cases[1] = {"outside height first", {}, -1, -1, 0.7f};
    cases[1].mModel.Square("object").Square("height", 5, 0.3f).Square("outside height", 5, 0.7f);
    cases[2] = {"body", {}, -1, -1, 0.1f};
    cases[2].mModel.Square("object", 5, 0.1f);
    // Together the two floors cover 5 by 1 units and give 20 by 4 cells, so a cell measures 0.25.
    // The strip in the next case is only 0.2 wide, less than one cell, and leaves no grid.
    cases[3] = {"stepped", {}, 20, 4, 0};
    cases[3].mModel.Square("object").Floor("height", -2.5f, 0, 0, 1, 0.2f).Floor("height", 0, 0, 2.5f, 1, 0.4f);
    cases[4] = {"too thin", {}, -1, -1, 0};
    cases[4].mModel.Square("object").Floor("height", 0, 0, 0.2f, 5, 0.5f);
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        std::unique_ptr<VX::VXO> vxo = Load(c.mModel);
        testing::internal::CaptureStdout();
        StreetObject street(*vxo);
        testing::internal::GetCapturedStdout();
        int w = 0, h = 0;
        street.GetHeightGridSize(w, h);
        EXPECT_EQ(w, c.mWidth);
        EXPECT_EQ(h, c.mHeight);
        if (w < 0)
            EXPECT_NEAR(street.GetUniformHeight(), c.mUniform, 1e-5f);
        else
        {
            // Cells run along x first, so index 19 ends the first row, on the higher floor.
            EXPECT_NEAR(street.GetHeightGrid()[0], 0.2f, 1e-5f);
            EXPECT_NEAR(street.GetHeightGrid()[19], 0.4f, 1e-5f);
        }
        EXPECT_EQ(street.mEditorValue, 0);
    }

    ModelBuilder square;
    square.Square("object");
    std::unique_ptr<VX::VXO> vxo = Load(square);
    StreetObject street(*vxo);
    const VX::RenderObject* fog = street.mFogObject;
    ASSERT_NE(fog, nullptr);
    ASSERT_EQ(fog->GetNumVertices(), 4);
    EXPECT_FLOAT_EQ(fog->mPositions[2].x, 2.5f);
    EXPECT_FLOAT_EQ(fog->mPositions[1].z, 2.5f);
    ASSERT_EQ(fog->GetSurfaces().size(), 1u);
    EXPECT_EQ(fog->GetSurfaces()[0]->mFaces.size(), 2u);

    VX::Matrix toLocal(true);
    float t = 0;
    // Straight down from y = 10 the ground at 0 is met at t = 10; x = 6 lies beyond the square's
    // edge at 2.5.
    EXPECT_TRUE(street.PickGround(Vec3f(1, 10, 1), Vec3f(0, -1, 0), toLocal, t));
    EXPECT_FLOAT_EQ(t, 10.0f);
    EXPECT_FALSE(street.PickGround(Vec3f(6, 10, 1), Vec3f(0, -1, 0), toLocal, t));
    EXPECT_FALSE(street.PickGround(Vec3f(1, 10, 1), Vec3f(1, 0, 0), toLocal, t)) << "parallel to the ground";

    ModelBuilder withFog;
    withFog.Square("object").Square("fow", 3);
    vxo = Load(withFog);
    StreetObject shaped(*vxo);
    ASSERT_NE(shaped.mFogObject, nullptr);
    for (const VX::RenderObjectSurface* surface : shaped.mFogObject->GetSurfaces())
        EXPECT_EQ(surface->mColor1.a, 255);
    EXPECT_FLOAT_EQ(shaped.mFogObject->mPositions[0].x, -1.5f);

    street.Render(mWorld, nullptr, true);
    EXPECT_TRUE(TakeQueued().empty());
    street.Render(mWorld, nullptr, false);
    std::vector<Queued> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].mPass, 2);
    EXPECT_FALSE(queued[0].mCasts);
}

TEST_F(StreetObjectTest, GratingEmitsOncePerPeriodAndOncePerStamp)
{
    ModelBuilder model;
    model.Square("object");
    std::unique_ptr<VX::VXO> vxo = Load(model);
    // Time adds up until it passes the period. At 62 a frame the second frame reaches 124 and
    // emits; at 10 a frame the tenth reaches 100 without emitting, the eleventh emits at 110, and
    // the next emission takes eleven frames again.
    struct Case
    {
        int mFrameTime;
        std::vector<int> mCounts;
    } cases[] = {
        {62, {0, 1, 0, 1, 0, 1}},
        {500, {0, 1, 0, 1}}, // reported as 62
        {10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {0, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mFrameTime);
        // Each case needs a new grating, because the stamps restart at 1 and no time may carry
        // over.
        StreetGratingObject grating(*vxo);
        mEngine.mFrameTime = c.mFrameTime;
        std::vector<int> counts;
        for (size_t frame = 0; frame < c.mCounts.size(); ++frame)
        {
            mEngine.mRenderStamp = int(frame) + 1;
            int count = grating.GetEmitCount();
            // A second tile in the same frame gets the same answer.
            EXPECT_EQ(grating.GetEmitCount(), count);
            counts.push_back(count);
        }
        EXPECT_EQ(counts, c.mCounts);
    }
    StreetGratingObject grating(*vxo);
    grating.Render(mWorld, nullptr, false);
    std::vector<Queued> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].mPass, 2);
}

// Has to be the first test in the process to build a WaterObject: once settings have been read,
// the file written here would be ignored.
TEST_F(StreetObjectTest, WaterLayersSettingsAndPasses)
{
    // The settings are read once per run: the file as it is at the first build.
    TestSupport::WriteFile("data/maps/tileobjects/water.ini", "[0]\nau=0\nav=0\ndudx=0.5\n[1]\ntransparent=1\n"
                                                              "[2]\ntransparent=2\n[3]\ntransparent=3\n");
    ModelBuilder model;
    // Layers are added as 1, 3, 2, so the expected passes below also show that they are queued by
    // number, not by model order.
    model.Square("object").Square("water1", 5, 0.1f).Square("water3", 5, 0.2f).Square("water2", 5, 0.3f);
    std::unique_ptr<VX::VXO> vxo = Load(model);
    WaterObject water(*vxo);
    // If building the second object read the file again, layer 1 would change from 1 to 2.
    TestSupport::WriteFile("data/maps/tileobjects/water.ini", "[1]\ntransparent=2\n");
    WaterObject again(*vxo);
    EXPECT_EQ(WaterObject::GetLayerSettings(1).mTransparent, 1);
    EXPECT_FLOAT_EQ(WaterObject::GetLayerSettings(0).mDuDx, 0.5f);
    EXPECT_FLOAT_EQ(WaterObject::GetLayerSettings(4).mDvDz, 0.2f);

    EXPECT_EQ(water.mWaterParts[0], nullptr);
    ASSERT_NE(water.mWaterParts[1], nullptr);
    EXPECT_EQ(water.GetBoundsObject(), water.mWaterParts[1]);
    water.Render(mWorld, nullptr, true);
    EXPECT_TRUE(TakeQueued().empty());
    water.Render(mWorld, nullptr, false);
    std::vector<std::pair<const void*, int>> passes;
    for (const Queued& q : TakeQueued())
        passes.push_back({q.mObject, q.mPass});
    // The transparent setting picks the pass: 1 puts water1 in pass 4, 2 puts water2 in pass 2,
    // and 3 puts water3 in pass 1.
    EXPECT_EQ(passes, (std::vector<std::pair<const void*, int>>{{water.mBodyPart, 2},
                                                                 {water.mWaterParts[1], 4},
                                                                 {water.mWaterParts[2], 2},
                                                                 {water.mWaterParts[3], 1}}));

    // Without numbered layers the body is animated as layer 0 too.
    ModelBuilder plain;
    plain.Square("object");
    vxo = Load(plain);
    WaterObject pond(*vxo);
    ASSERT_NE(pond.mWaterParts[0], nullptr);
    // Layer 0 has a render object of its own, so rewriting its texture coordinates leaves the
    // body's alone.
    EXPECT_NE(pond.mWaterParts[0]->GetRenderObject(), pond.mBodyPart->GetRenderObject());

    // Texture coordinates follow world positions: with no waves u = x * dudx.
    SceneRenderContext context;
    VX::Matrix world(true);
    world.Translate(100.0f, 0.0f, 0.0f);
    context.mWorld = &world;
    pond.mWaterParts[0]->Render(context);
    const VX::RenderObject* surface = pond.mWaterParts[0]->GetRenderObject();
    // Section [0] of the first file supplies dudx = 0.5, so a vertex at x = -2.5 gets u = 97.5 *
    // 0.5 = 48.75.
    for (int i = 0; i < surface->GetNumVertices(); ++i)
        EXPECT_NEAR(surface->mTextureCoords[i].x, (surface->mPositions[i].x + 100.0f) * 0.5f, 1e-3f);
    EXPECT_EQ(surface->GetRendererHandle(), nullptr) << "drawn from its own vertices";
}
