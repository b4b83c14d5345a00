/*
 * Checks what single tile objects do once they exist: which passes and shadows they queue, how
 * they are bounded and picked, and how heights are sampled from a model. Objects come either from
 * a one-entry catalog through Build or straight from parts made by the helpers. Most checks set
 * the render options, call Render and compare the queued records with a table. The options and the
 * editor view are globals, so a test that changes them inside a loop sets them anew for each
 * round.
 */
#include <cmath>
#include <memory>

#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/ShadowVolume.h"
#include "engine/render/VXO.h"
#include "game/map/objects/GeneratedTopObject.h"
#include "game/map/objects/GeneratedWindowsObject.h"
#include "game/map/objects/GeometryTileObject.h"
#include "game/map/objects/StreetObject.h"
#include "game/map/objects/TileObjectDef.h"
#include "tests/game/map/TileObjectFixture.h"

using namespace TileObjectFixtures;

namespace
{

class TileObjectTest : public TileObjectFixture
{
protected:
    // Writes the model and a catalog with the single section [0], to which the entry text adds
    // further keys. The file names are the same on each call, so a test that builds again has to
    // release object 0 first, or it would get the old object back.
    TileObject* Build(ModelBuilder& model, const std::string& entry)
    {
        model.Save("data/m.vxo");
        TestSupport::WriteFile("c.ini", "[0]\nFilename=data/m.vxo\n" + entry);
        mCatalog->ReadCatalogFile("c.ini", 0, 1000);
        EXPECT_TRUE(mCatalog->AcquireObject(0));
        return mCatalog->GetObject(0);
    }
    const VX::Matrix mWorld{true};
};

SceneObject* Part(VX::RenderObject* object, bool shadow)
{
    // The shadow volume is made from the same render object that is drawn, so the two have the
    // same shape.
    return new SceneObject(object, shadow ? new ShadowVolume(object) : nullptr);
}

VX::RenderObject* SquareObject(float size, float y)
{
    ModelBuilder model;
    model.Square("l", size, y).Save("data/square.vxo");
    // The loaded model is deleted on return, while the render object made from its layer is handed
    // out and lives on.
    std::unique_ptr<VX::VXO> vxo(VX::VXO::Load("data/square.vxo", nullptr));
    return vxo->MakeRenderObject("l", nullptr);
}

} // namespace

TEST_F(TileObjectTest, PlainObjectLayersGivePartsPassesAndShadows)
{
    // In a normal pass the body goes to queue 2 and casts if the option allows. In a shadow pass
    // it is not drawn: it either casts with its caps closed, recorded as pass 5, or queues
    // nothing. Glass goes to queue 4 in both and casts no shadow. Shadow=full casts even without a
    // shadow layer.
    struct Case
    {
        const char* mName;
        std::vector<const char*> mLayers;
        const char* mEntry;
        bool mCastOption;
        bool mShadowPass;
        // (pass, casts, caps) of the body then the glass, as queued
        std::vector<std::tuple<int, bool, bool>> mQueued;
    } cases[] = {
        {"body and shadow", {"object", "shadow"}, "", true, false, {{2, true, false}}},
        {"shadow pass", {"object", "shadow"}, "", true, true, {{5, true, true}}},
        {"no cast option", {"object", "shadow"}, "", false, false, {{2, false, false}}},
        {"shadow pass without option", {"object", "shadow"}, "", false, true, {}},
        {"shadow mode none", {"object", "shadow"}, "Shadow=none\n", true, true, {}},
        {"shadow mode full", {"object"}, "Shadow=full\n", true, true, {{5, true, true}}},
        {"close shadows", {"object", "shadow"}, "CloseShadows=1\n", true, false, {{2, true, true}}},
        {"glass only", {"glass"}, "", true, false, {{4, false, false}}},
        {"glass in shadow pass", {"object", "shadow", "glass"}, "", true, true, {{5, true, true}, {4, false, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ModelBuilder model;
        for (const char* layer : c.mLayers)
            model.Square(layer);
        gRenderOptions.SetBuildingCastShadows(c.mCastOption);
        TileObject* object = Build(model, c.mEntry);
        ASSERT_NE(object, nullptr);
        object->Render(mWorld, nullptr, c.mShadowPass);
        std::vector<Queued> queued = TakeQueued();
        // Has to stop the test on a mismatch, since the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(queued.size(), c.mQueued.size());
        for (size_t i = 0; i < queued.size(); ++i)
        {
            EXPECT_EQ(queued[i].mPass, std::get<0>(c.mQueued[i]));
            EXPECT_EQ(queued[i].mCasts, std::get<1>(c.mQueued[i]));
            EXPECT_EQ(queued[i].mCaps, std::get<2>(c.mQueued[i]));
        }
        // Drops the last reference, so the next round loads its own model and settings.
        mCatalog->ReleaseObject(0);
    }
}

// A street accessory's shadow follows the accessories' option, anything else
// the buildings'; the catalogue an object comes from tells which it is.
TEST_F(TileObjectTest, StreetAccessoriesCastShadowsByTheirOwnOption)
{
    // Every row turns on exactly one of the two options, so following the wrong one gives the
    // opposite result. With accessories alone on, 2000 casts and 5000 doesn't.
    struct Case
    {
        int mFirst;
        bool mBuildings;
        bool mAccessories;
        bool mCasts;
    } cases[] = {
        {0, true, false, true},     {0, false, true, false},    // buildings
        {2000, true, false, false}, {2000, false, true, true},  // general street accessories
        {3000, true, false, false}, {4000, false, true, true},  // the map's accessories
        {5000, false, true, false}, {7000, true, false, true},  // ground objects
    };
    ModelBuilder model;
    model.Square("object").Square("shadow");
    model.Save("data/m.vxo");
    TestSupport::WriteFile("c.ini", "[0]\nFilename=data/m.vxo\n");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "catalogue from " << c.mFirst << ", buildings " << c.mBuildings
                                        << ", accessories " << c.mAccessories);
        // Section [0] lands on the first id of the range, so the same model and text become a
        // building or an accessory through the id alone.
        mCatalog->ReadCatalogFile("c.ini", c.mFirst, c.mFirst + 1000);
        ASSERT_TRUE(mCatalog->AcquireObject(c.mFirst));
        gRenderOptions.SetBuildingCastShadows(c.mBuildings);
        gRenderOptions.SetAccessoriesCastShadows(c.mAccessories);
        mCatalog->GetObject(c.mFirst)->Render(mWorld, nullptr, false);
        std::vector<Queued> queued = TakeQueued();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].mCasts, c.mCasts);
        mCatalog->ReleaseObject(c.mFirst);
    }
}

TEST_F(TileObjectTest, BoundsComeFromTheBodyOrGlassOnceAndPicksNeedCollision)
{
    ModelBuilder model;
    // There is no "object" layer, so the bounds must come from the glass: a square of 4 reaches
    // from -2 to 2.
    model.Square("glass", 4.0f);
    TileObject* object = Build(model, "");
    VX::Vec3f min, max;
    object->GetBounds(min, max);
    EXPECT_FLOAT_EQ(min.x, -2.0f);
    EXPECT_FLOAT_EQ(max.z, 2.0f);
    // Changing the layer afterwards does not move the cached box.
    object->mGlassPart->GetRenderObject()->mPositions[0] = Vec3f(-9, 0, -9);
    object->GetBounds(min, max);
    EXPECT_FLOAT_EQ(min.x, -2.0f);

    float distance = 0;
    // The ray goes straight through the glass, but without a collision layer there is nothing to
    // hit.
    EXPECT_FALSE(object->Pick(Vec3f(0, 10, 0), Vec3f(0, -1, 0), mWorld, distance, -1e20f, 1e20f));

    // An object without any parts gives a box of zeros rather than leaving the old values in min
    // and max.
    TileObject empty;
    empty.GetBounds(min, max);
    EXPECT_FLOAT_EQ(max.x, 0.0f);
}

TEST_F(TileObjectTest, PickTransformsTheRayAndIgnoresSwitches)
{
    ModelBuilder model;
    // The collision floor is smaller than the body and 2 units above it, so a hit on the body
    // would show as a wrong distance.
    model.Square("object").Floor("collision", -1.0f, -1.0f, 1.0f, 1.0f, 2.0f);
    TileObject* object = Build(model, "");
    VX::Matrix world(true);
    world.Translate(10.0f, 0.0f, 0.0f);
    VX::Matrix toLocal;
    // Pick expects the matrix from world to object space, so the placement is inverted here once,
    // before the loop.
    world.AffineInverse(toLocal);
    // Round 0 is the plain case, round 1 turns shadow casting off, and round 2 turns mirrors off
    // with a document open. The picks must come out the same in all three.
    for (int variant = 0; variant < 3; ++variant)
    {
        gRenderOptions.SetBuildingCastShadows(variant != 1);
        gRenderOptions.SetMirrors(variant != 2);
        gEditorView.mDocumentOpen = variant == 2;
        float distance = 0;
        // World x 10.5 becomes 0.5 in the object's space, inside the floor. From height 10 down to
        // 2 the distance is 8.
        EXPECT_TRUE(object->Pick(Vec3f(10.5f, 10, 0.5f), Vec3f(0, -1, 0), toLocal, distance, -1e20f, 1e20f));
        EXPECT_FLOAT_EQ(distance, 8.0f);
        // World x 0.5 becomes -9.5, far outside, although it would hit if the ray were not
        // transformed.
        EXPECT_FALSE(object->Pick(Vec3f(0.5f, 10, 0.5f), Vec3f(0, -1, 0), toLocal, distance, -1e20f, 1e20f));
        gEditorView.mDocumentOpen = false;
    }
}

// Exposes the sampler for tiny fixtures.
struct Sampler : TileObject
{
    void Sample(const VX::RenderObject& o, float x0, float x1, float z0, float z1, double nx, double nz)
    {
        SampleHeightGrid(o, x0, x1, z0, z1, nx, nz);
    }
};

TEST_F(TileObjectTest, HeightSamplingOnTinyFixtures)
{
    // A 2 by 1 floor at height 1 next to a 2 by 1 floor at height 3 (x from -2 to
    // 2, z from -1 to 1), nothing beyond x = 2.
    ModelBuilder model;
    // The two floors meet at x = 0 with different heights, so a sample's value tells on which side
    // it landed.
    model.Floor("h", -2.0f, -1.0f, 0.0f, 1.0f, 1.0f).Floor("h", 0.0f, -1.0f, 2.0f, 1.0f, 3.0f);
    model.Save("data/h.vxo");
    std::unique_ptr<VX::VXO> vxo(VX::VXO::Load("data/h.vxo", nullptr));
    std::unique_ptr<VX::RenderObject> heights(vxo->MakeRenderObject("h", nullptr));

    // Samples lie one step apart: (6.5 + 1.5) / 4 = 2 along x and (1 + 1) / 2 = 1 along z. The
    // first and last move inwards by a hundredth of a step, 0.02 and 0.01, to stay off the edges.
    Sampler s;
    // x samples at -1.48, 0.5, 2.5 and 4.48 (the last nudged back), z at -0.99
    // and -0.01; row by row, misses 0.
    s.Sample(*heights, -1.5f, 6.5f, -1.0f, 1.0f, 4, 2);
    int w = 0, h = 0;
    s.GetHeightGridSize(w, h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    // The columns at 2.5 and 4.48 lie past the floor's end at x = 2 and therefore hold 0.
    const float expected[2][4] = {{1, 3, 0, 0}, {1, 3, 0, 0}};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(s.GetHeightGrid()[i + j * 4], expected[j][i]) << i << "," << j;

    // One sample across: the backward nudge wins, so the ray starts just
    // outside the floor's edge at x = -2 and misses.
    s.Sample(*heights, -2.0f, 2.0f, -1.0f, 1.0f, 1, 2);
    // When all samples are equal no grid is kept, and that includes the case where all of them
    // miss. The uniform height is then 0.
    EXPECT_EQ(s.GetHeightGrid(), nullptr);
    EXPECT_FLOAT_EQ(s.GetUniformHeight(), 0.0f);

    // Within 0.001 of the first sample everywhere: one uniform height.
    s.Sample(*heights, -2.0f, -0.5f, -1.0f, 1.0f, 3, 3);
    s.GetHeightGridSize(w, h);
    // A size of -1 by -1 reports that there is no grid, so callers have to look at it, or at the
    // null grid, before indexing.
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(s.GetHeightGrid(), nullptr);
    EXPECT_FLOAT_EQ(s.GetUniformHeight(), 1.0f);

    // Refused counts: no grid, height 0.
    for (double n : {0.0, 0.5, 1025.0, std::nan(""), 1e30})
    {
        SCOPED_TRACE(n);
        testing::internal::CaptureStdout();
        // The first refused call follows a uniform height of 1, so the 0 expected below shows that
        // a refusal also clears the earlier result.
        s.Sample(*heights, -2.0f, 2.0f, -1.0f, 1.0f, n, 4);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("TileObject::SampleHeightGrid()"), std::string::npos);
        EXPECT_EQ(s.GetHeightGrid(), nullptr);
        EXPECT_FLOAT_EQ(s.GetUniformHeight(), 0.0f);
    }
}

TEST_F(TileObjectTest, GeneratedObjectsQueueTheirFixedPasses)
{
    // The number passed to the quad is the pass it queues in, 3. Windows and tops take no such
    // number.
    GeometryTileObject quad(Part(SquareObject(5, 0), false), 3);
    GeneratedWindowsObject windows(Part(SquareObject(5, 0), false));
    // The second part is for picking and lies one unit above the drawn one, which lets the pick
    // check below tell them apart.
    GeneratedTopObject top(Part(SquareObject(5, 0), true), Part(SquareObject(5, 1), false));
    VX::Matrix far(true);
    // Far outside what the camera over the origin sees, so the body can be culled.
    far.Translate(5000.0f, 0.0f, 0.0f);

    // A top out of view still casts, since its shadow may reach into the picture, and it does so
    // with closed caps as in a shadow pass. Without shadow receiving, the top moves from queue 2
    // to queue 1.
    struct Case
    {
        const char* mName;
        TileObject* mObject;
        const VX::Matrix* mWorld;
        bool mShadowPass;
        bool mReceive;
        bool mCast;
        std::vector<std::tuple<int, bool, bool>> mQueued;
    } cases[] = {
        {"quad", &quad, &mWorld, false, true, true, {{3, false, false}}},
        {"quad shadow pass", &quad, &mWorld, true, true, true, {}},
        {"windows", &windows, &mWorld, false, true, true, {{1, false, false}}},
        {"windows shadow pass", &windows, &mWorld, true, true, true, {}},
        {"top", &top, &mWorld, false, true, true, {{2, true, false}}},
        {"top not receiving", &top, &mWorld, false, false, false, {{1, false, false}}},
        {"top shadow pass", &top, &mWorld, true, true, true, {{5, true, true}}},
        {"top out of view", &top, &far, false, true, true, {{5, true, true}}},
        {"top out of view, no casting", &top, &far, false, true, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        gRenderOptions.SetBuildingReceiveShadows(c.mReceive);
        gRenderOptions.SetBuildingCastShadows(c.mCast);
        c.mObject->Render(*c.mWorld, nullptr, c.mShadowPass);
        std::vector<Queued> queued = TakeQueued();
        ASSERT_EQ(queued.size(), c.mQueued.size());
        for (size_t i = 0; i < queued.size(); ++i)
        {
            EXPECT_EQ(queued[i].mPass, std::get<0>(c.mQueued[i]));
            EXPECT_EQ(queued[i].mCasts, std::get<1>(c.mQueued[i]));
            EXPECT_EQ(queued[i].mCaps, std::get<2>(c.mQueued[i]));
        }
    }

    float distance = 0;
    VX::Matrix identity(true);
    EXPECT_TRUE(top.Pick(Vec3f(0, 10, 0), Vec3f(0, -1, 0), identity, 0, 0, distance));
    // 10 - 1 = 9: the hit is on the raised pick part, as the drawn square at height 0 would give
    // 10.
    EXPECT_FLOAT_EQ(distance, 9.0f);
    // The pick part may be null. The ray would meet the drawn square, yet the pick has to fail.
    GeneratedTopObject noPick(Part(SquareObject(5, 0), true), nullptr);
    EXPECT_FALSE(noPick.Pick(Vec3f(0, 10, 0), Vec3f(0, -1, 0), identity, 0, 0, distance));
}

TEST_F(TileObjectTest, EditorOnlyLayerIsTakenOnlyInTheEditor)
{
    ModelBuilder model;
    model.Square("object").Square("editoronly");
    model.Save("data/e.vxo");
    // Both entries use the same model and differ in type, so the layer alone doesn't decide
    // whether the part is taken.
    TestSupport::WriteFile("e.ini", "[0]\nFilename=data/e.vxo\nType=street\n[1]\nFilename=data/e.vxo\n");
    mCatalog->ReadCatalogFile("e.ini", 0, 1000);
    ASSERT_TRUE(mCatalog->AcquireObject(0));
    EXPECT_EQ(mCatalog->GetObject(0)->mEditorOnlyPart, nullptr);
    // The layer is chosen while the object is built. Without this release the next acquire would
    // return the object made with no document open.
    mCatalog->ReleaseObject(0);

    gEditorView.mDocumentOpen = true;
    ASSERT_TRUE(mCatalog->AcquireObject(0));
    ASSERT_TRUE(mCatalog->AcquireObject(1));
    EXPECT_NE(mCatalog->GetObject(0)->mEditorOnlyPart, nullptr);
    EXPECT_EQ(mCatalog->GetObject(1)->mEditorOnlyPart, nullptr) << "the plain object takes none";
    // Editor parts have their own render call and land in queue 3. The body isn't queued along
    // with them, hence the single entry.
    mCatalog->GetObject(0)->RenderEditorOnly(mWorld);
    std::vector<Queued> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].mPass, 3);
}
