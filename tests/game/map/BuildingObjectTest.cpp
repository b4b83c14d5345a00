/*
 * Builds small building models in code, saves them to disk, loads them back through the object
 * catalogue and checks what the resulting object draws, picks and reports. Tests go through Build,
 * set switches on the object it loads, and then read its state or call Render and compare the
 * queue of parts that TakeQueued hands over. The game hour, the render options and the engine's
 * render stamp are shared state, so a test sets them before the call that depends on them. Most
 * checks are tables of cases run through one body, with a trace line naming the case that failed.
 */
#include <array>
#include <cstring>

#include "engine/render/BlendStateObject.h"
#include "engine/render/MirrorObject.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "game/sim/GameTime.h"
#include "game/core/RenderOptions.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/objects/BuildingObject.h"
#include "game/map/helpers/TilePicker.h"
#include "tests/game/map/TileObjectFixture.h"

using namespace TileObjectFixtures;

namespace
{

// Supplies a ready shop model, the route from a model to a loaded object, and a view of the render
// queue. The catalogue, engine and queue it uses come from the base fixture.
class BuildingObjectTest : public TileObjectFixture
{
protected:
    // A front shop with every layer the storey draws.
    ModelBuilder ShopModel()
    {
        // The layer names decide which part each square becomes. There is a wall0 and a wall2 but
        // no wall1, so tests can tell a list of existing walls from a plain count.
        ModelBuilder model;
        for (const char* layer : {"ground", "mirror", "workzone", "operate", "inside", "door open", "lightfromshop",
                                  "windows", "outside shadow", "ceiling", "animated_object", "wall0", "wall2"})
            model.Square(layer, 4.0f, 0.5f);
        // The floor is level at 0.25, so a shop with a valid size reports that one height and
        // keeps no height grid.
        model.Floor("inside height", -5.0f, -5.0f, 5.0f, 5.0f, 0.25f);
        // These two triangles form one upright rectangle at x = 2, with y from 0 to 2 and z from 1
        // to 2. They share a winding, so their normals add up instead of cancelling out.
        model.Triangle("door closed", Vec3f(2, 0, 1), Vec3f(2, 2, 1), Vec3f(2, 0, 2));
        model.Triangle("door closed", Vec3f(2, 2, 1), Vec3f(2, 2, 2), Vec3f(2, 0, 2));
        return model;
    }
    BuildingObject* Build(ModelBuilder model, const std::string& entry = "")
    {
        // The model must be on disk before the catalogue acquires the object, because the ini
        // entry only names the file. The extra entry text is appended last and so lands in section
        // 0, next to Filename and Type.
        model.Save("data/shop.vxo");
        TestSupport::WriteFile("shop.ini", "[0]\nFilename=data/shop.vxo\nType=shop\n" + entry);
        mCatalog->ReadCatalogFile("shop.ini", 0, 1000);
        // A test may call Build several times, and each call reuses index 0. Releasing first makes
        // the acquire load the model just written instead of keeping the earlier one. Tests
        // therefore stop using an earlier pointer once they build again.
        mCatalog->ReleaseObject(0);
        EXPECT_TRUE(mCatalog->AcquireObject(0));
        return static_cast<BuildingObject*>(mCatalog->GetObject(0));
    }
    // The passes in which each part was queued, by part.
    std::vector<std::pair<const void*, int>> Passes()
    {
        // The queue order is kept, so comparing the result with an expected list checks the order
        // of the parts as well as their passes. Taking the queue also empties it for the next
        // Render.
        std::vector<std::pair<const void*, int>> passes;
        for (const Queued& q : TakeQueued())
            passes.push_back({q.mObject, q.mPass});
        return passes;
    }
    // An identity matrix, which leaves the shop at the origin.
    const VX::Matrix mWorld{true};
};

} // namespace

// Checks the exact sequence of parts and passes for three settings of the switches. Noon keeps the
// shop light out of all three lists, and wall 2 is selected so that the wall entry has a known
// object.
TEST_F(BuildingObjectTest, RenderStepsFollowTheSwitches)
{
    BuildingObject* shop = Build(ShopModel());
    ASSERT_NE(shop, nullptr);
    shop->SelectWall(2);
    ASSERT_EQ(shop->mWallIndex, 2);
    gGameTime.SetHourOfDay(12.0f);

    struct Case
    {
        // The switches are applied in this order by the loop below. The expected parts are member
        // pointers, since the table describes fields and the loop looks them up on the shop. A
        // null member pointer stands for the selected wall, which lives in an array and comes
        // first in each list.
        const char* mName;
        bool mInside, mCeiling, mWork, mOperate, mClosed, mHighlight, mHidden, mCast;
        std::vector<std::pair<SceneObject* BuildingObject::*, int>> mExpected;
    } cases[] = {
        {"defaults",
         true, false, false, false, false, false, false, true,
         {{nullptr, 2}, {&BuildingObject::mInsidePart, 0}, {&BuildingObject::mWindowsPart, 3},
          {&BuildingObject::mOutsideShadowPart, 5}, {&BuildingObject::mReflectionPart, 0},
          {&BuildingObject::mAnimatedPart, 0}, {&BuildingObject::mDoorOpenPart, 1}}},
        {"closed shut shop, everything on",
         true, true, true, true, true, true, false, false,
         {{nullptr, 2}, {&BuildingObject::mInsidePart, 0}, {&BuildingObject::mWorkZoneHighlight, 3},
          {&BuildingObject::mOperateHighlight, 3}, {&BuildingObject::mCeilingPart, 1},
          {&BuildingObject::mWindowsPart, 3}, {&BuildingObject::mReflectionPart, 0},
          {&BuildingObject::mAnimatedPart, 0}, {&BuildingObject::mDoorClosedPart, 1},
          {&BuildingObject::mDoorHighlight, 3}}},
        {"outside, door hidden",
         false, false, true, true, false, false, true, false,
         {{nullptr, 2}, {&BuildingObject::mWindowsPart, 3}, {&BuildingObject::mAnimatedPart, 0}}},
    };
    // One shop serves all cases and carries its switches over from one to the next, so each case
    // sets them all. With the inside hidden, the third case expects no work or operate zone
    // although both are switched on, and no reflection either.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        shop->ShowInside(c.mInside);
        shop->ShowCeiling(c.mCeiling);
        shop->ShowWorkZone(c.mWork);
        shop->ShowOperateZone(c.mOperate);
        shop->SetDoorClosed(c.mClosed);
        shop->ShowDoorHighlight(c.mHighlight);
        if (c.mHidden)
            shop->HideDoor();
        gRenderOptions.SetBuildingCastShadows(c.mCast);
        shop->Render(mWorld, nullptr, false);
        std::vector<std::pair<const void*, int>> expected;
        for (const auto& e : c.mExpected)
            expected.push_back({e.first ? static_cast<const void*>(shop->*e.first) : shop->mWalls[2], e.second});
        // Passes empties the queue, so the check after the next Render sees only what the shadow
        // pass added.
        EXPECT_EQ(Passes(), expected);
        shop->Render(mWorld, nullptr, true);
        EXPECT_TRUE(TakeQueued().empty()) << "nothing in the shadow pass";
    }
}

// Moves the shop 5000 units along x, out of view, and expects an empty queue. Not just the wall is
// missing but also the parts that the previous test always finds behind it, such as the windows
// and the animated part.
TEST_F(BuildingObjectTest, ACulledWallSkipsTheWholeStorey)
{
    BuildingObject* shop = Build(ShopModel());
    shop->SelectWall(0);
    VX::Matrix far(true);
    far.Translate(5000.0f, 0.0f, 0.0f);
    shop->Render(far, nullptr, false);
    EXPECT_TRUE(TakeQueued().empty());
}

// Checks when the light is on, how bright it is, and that an open door is needed to see it. The
// expected greys fit a straight fade from 90 at midnight to 0 seven hours away: 23:00 gives 90 * 6
// / 7 = 77.1, cut to 77, and 3:30 gives 90 * 3.5 / 7 = 45. At 17:00 the fade has reached 0 and the
// light counts as off.
TEST_F(BuildingObjectTest, ShopLightFollowsTheHour)
{
    BuildingObject* shop = Build(ShopModel());
    struct Case
    {
        float mHour;
        bool mOn;
        int mGrey;
    } cases[] = {{23.0f, true, 77}, {12.0f, false, -1}, {17.0f, false, -1}, {3.5f, true, 45}, {0.0f, true, 90}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mHour);
        gGameTime.SetHourOfDay(c.mHour);
        EXPECT_EQ(shop->IsShopLightOn(), c.mOn);
        // A grey of -1 marks the hours with the light off, where no colour is checked. For the
        // others no Render has run yet, so the surface colours must already be set by the time
        // IsShopLightOn returns.
        if (c.mGrey >= 0)
        {
            const VX::RenderObjectSurface* first = shop->mShopLightPart->GetRenderObject()->GetSurfaces()[0];
            EXPECT_EQ(first->mColor1.r, c.mGrey);
            EXPECT_EQ(first->mColor3.g, c.mGrey);
            EXPECT_EQ(first->mColor3.a, 30);
        }
    }
    gGameTime.SetHourOfDay(23.0f);
    shop->SetDoorClosed(false);
    shop->Render(mWorld, nullptr, false);
    bool lit = false;
    // Other parts share the queue, so the loop searches for the light and also requires pass 3,
    // the pass of the windows and highlights.
    for (const Queued& q : TakeQueued())
        lit = lit || (q.mObject == shop->mShopLightPart && q.mPass == 3);
    EXPECT_TRUE(lit);
    shop->SetDoorClosed(true);
    shop->Render(mWorld, nullptr, false);
    for (const Queued& q : TakeQueued())
        EXPECT_NE(q.mObject, shop->mShopLightPart) << "a closed door hides the light";
    // The hour is global, so it goes back to noon, when the light is off, for whatever runs next.
    gGameTime.SetHourOfDay(12.0f);
}

// Derives the door's direction and position from the vertices of the closed door layer. The
// position is the negated mean of the vertices: the side door averages (2, 1, 1.5) and gives (-2,
// -1, -1.5). The direction has unit length, so (4, 0, -0.1) is divided by the root of 16.01. With
// no vertices or only three, both fall back to (0, 0, 1) and (0, 0, 5).
TEST_F(BuildingObjectTest, DoorFromTheClosedDoorLayer)
{
    struct Case
    {
        const char* mName;
        std::vector<std::array<Vec3f, 3>> mFaces;
        Vec3f mDirection, mPosition;
    } cases[] = {
        {"no door", {}, {0, 0, 1}, {0, 0, 5}},
        {"three vertices", {{{{0, 0, 0}, {0, 2, 0}, {1, 0, 0}}}}, {0, 0, 1}, {0, 0, 5}},
        // Normals (2, 0, 0) twice: s = (-4, 0, 0.1) -> the door looks along +x.
        {"side door",
         {{{{2, 0, 1}, {2, 2, 1}, {2, 0, 2}}}, {{{2, 2, 1}, {2, 2, 2}, {2, 0, 2}}}},
         {0.99968765f, 0, -0.024992191f},
         {-2, -1, -1.5f}},
        // Normals (0, 0, 2): s = (0, 0, 4.1), flipped by (0.5, 0, 1), so -s looks along +z.
        {"front door",
         {{{{0, 0, 2.5f}, {1, 0, 2.5f}, {0, 2, 2.5f}}}, {{{1, 0, 2.5f}, {1, 2, 2.5f}, {0, 2, 2.5f}}}},
         {0, 0, 1},
         {-0.5f, -1.0f, -2.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ModelBuilder model;
        // The open door layer is in each model, so the first case also shows that this layer alone
        // does not define a door.
        model.Square("door open");
        for (const auto& f : c.mFaces)
            model.Triangle("door closed", f[0], f[1], f[2]);
        BuildingObject* shop = Build(model);
        Vec3f direction, position;
        shop->GetDoor(direction, position);
        EXPECT_NEAR(direction.x, c.mDirection.x, 1e-6f);
        EXPECT_NEAR(direction.y, c.mDirection.y, 1e-6f);
        EXPECT_NEAR(direction.z, c.mDirection.z, 1e-6f);
        EXPECT_NEAR(position.x, c.mPosition.x, 1e-6f);
        EXPECT_NEAR(position.y, c.mPosition.y, 1e-6f);
        EXPECT_NEAR(position.z, c.mPosition.z, 1e-6f);
    }
}

// Covers which layers join the collision mesh. Number 1 is missing, yet 2 is still merged, because
// gaps below 30 do not end the search. Number 30 is missing too, and that gap ends it before 31 is
// reached.
TEST_F(BuildingObjectTest, NumberedCollisionLayersMergeUntilTheFirstGapPastTwentyNine)
{
    ModelBuilder model;
    model.Square("outside shadow");
    for (int n : {0, 2, 31})
        model.Floor("collision " + std::to_string(n), float(n), 0, float(n) + 1, 1, 1.0f);
    model.Floor("collision29", 0, 0, 1, 1, 1.0f); // not a numbered collision layer
    BuildingObject* shop = Build(model);
    ASSERT_NE(shop->mCollisionObject, nullptr);
    // Each floor is two triangles with three vertices each, so 12 vertices are floors 0 and 2.
    // Merging the name without a space, or number 31, would give 18.
    EXPECT_EQ(shop->mCollisionObject->GetNumVertices(), 12);
    ASSERT_NE(shop->mCollisionPart, nullptr);
    float distance = 0;
    VX::Matrix identity(true);
    // The ray falls at x = 2.5, onto floor 2, which spans x from 2 to 3. The second ray falls
    // where floor 31 would be and must miss.
    EXPECT_TRUE(shop->Pick(Vec3f(2.5f, 10, 0.5f), Vec3f(0, -1, 0), identity, distance, -1e20f, 1e20f));
    EXPECT_FALSE(shop->Pick(Vec3f(31.5f, 10, 0.5f), Vec3f(0, -1, 0), identity, distance, -1e20f, 1e20f));
}

// Checks the triangle that covers the cut corner of a shop. A tile is 5 units wide, so size 2 by 3
// spans 10 by 15 around the origin and shape 2 has its corner at (5, -7.5), with one tile along
// each edge. Shape 1 has its corner on the other side, at x = -5. Either a missing BackID or shape
// 0 means no fog object.
TEST_F(BuildingObjectTest, FogTriangleOfACornerShop)
{
    struct Case
    {
        const char* mEntry;
        bool mFog;
        Vec3f mA, mB, mC;
        // Shape 2 mirrors shape 1, so its last two indices are swapped. Both triangles then wind
        // the same way and face the same side.
        int mFace[3];
    } cases[] = {
        {"ShopShape=2\nShopSize=2 3\nBackID=4\n", true, {5, 0, -7.5f}, {5, 0, -2.5f}, {0, 0, -7.5f}, {0, 2, 1}},
        {"ShopShape=1\nShopSize=2 2\nBackID=4\n", true, {-5, 0, -5}, {-5, 0, 0}, {0, 0, -5}, {0, 1, 2}},
        {"ShopShape=2\nShopSize=2 3\n", false, {}, {}, {}, {}},
        {"ShopShape=0\nBackID=4\n", false, {}, {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mEntry);
        ModelBuilder model;
        model.Square("outside shadow");
        BuildingObject* shop = Build(model, c.mEntry);
        // An assertion, because the code below dereferences the fog object whenever the case
        // expects one.
        ASSERT_EQ(shop->GetFogObject() != nullptr, c.mFog);
        if (!c.mFog)
            continue;
        const VX::RenderObject* fog = shop->GetFogObject();
        ASSERT_EQ(fog->GetNumVertices(), 3);
        const Vec3f expected[3] = {c.mA, c.mB, c.mC};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(fog->mPositions[i].x, expected[i].x);
            EXPECT_FLOAT_EQ(fog->mPositions[i].z, expected[i].z);
        }
        ASSERT_EQ(fog->GetSurfaces().size(), 1u);
        const VX::RenderObjectFace& face = fog->GetSurfaces()[0]->mFaces.at(0);
        EXPECT_EQ(face.a, c.mFace[0]);
        EXPECT_EQ(face.b, c.mFace[1]);
        EXPECT_EQ(face.c, c.mFace[2]);
        EXPECT_TRUE(fog->IsTextureCoordsEnabled());
        EXPECT_FALSE(fog->IsNormalsEnabled());
    }
}

// Covers wall selection with and without wall layers. On a model without walls, -1 finds nothing
// to choose and leaves -1, while 7 is accepted although no such layer exists. From 20 upward the
// request is refused and the earlier choice stays.
TEST_F(BuildingObjectTest, WallsAreSelectedOnDemandAndOutOfRangeIsRefused)
{
    ModelBuilder bare;
    bare.Square("outside shadow");
    BuildingObject* shop = Build(bare);
    shop->SelectWall(-1);
    EXPECT_EQ(shop->mWallIndex, -1);
    shop->SelectWall(7);
    EXPECT_EQ(shop->mWallIndex, 7);
    for (int index : {20, 25, 1000000})
    {
        shop->SelectWall(index);
        EXPECT_EQ(shop->mWallIndex, 7);
    }

    BuildingObject* walled = Build(ShopModel());
    std::vector<int> walls;
    walled->GetAvailableWalls(walls);
    EXPECT_EQ(walls, (std::vector<int>{0, 2}));
    EXPECT_EQ(walled->GetBoundsObject(), walled->mInsidePhysics);
    // Here -1 means that any wall will do, and with walls 0 and 2 available it settles on 0.
    walled->SelectWall(-1);
    EXPECT_EQ(walled->mWallIndex, 0);
    EXPECT_NE(walled->mWalls[0], nullptr);
    walled->SelectWall(-1); // one is selected already
    EXPECT_EQ(walled->mWallIndex, 0);
}

// Casts rays straight down from height 10, so a distance is 10 minus the height of the layer hit:
// the shell at 3 gives 7, the work zone at 0.5 gives 9.5. The shell is tested when the view is
// outside or the ceiling is shown, and otherwise the zones and the floor are.
TEST_F(BuildingObjectTest, PicksLayersByViewAndMask)
{
    ModelBuilder model;
    // The shell spans only -1 to 1, the inside height -2 to 2 and the work zone 1 to 2. A ray at
    // (1.5, -1.5) therefore meets the floor alone, and one at (1.5, 1.5) the floor and the work
    // zone.
    model.Floor("outside shadow", -1, -1, 1, 1, 3.0f).Square("inside", 4.0f, 0.0f).Square("ceiling", 4.0f, 2.5f);
    model.Floor("inside height", -2, -2, 2, 2, 0.1f);
    model.Floor("workzone", 1, 1, 2, 2, 0.5f);
    BuildingObject* shop = Build(model);
    VX::Matrix identity(true);
    const Vec3f down(0, -1, 0);
    const int all = PICK_BUILDING | PICK_WORKZONE | PICK_SURFACE | PICK_OPERATE;
    struct Case
    {
        const char* mName;
        Vec3f mStart;
        bool mInside, mCeiling;
        int mMask;
        bool mHit;
        float mDistance;
    } cases[] = {
        {"outside hits the shell", {0, 10, 0}, false, false, all, true, 7.0f},
        {"outside without the bit", {0, 10, 0}, false, false, PICK_SURFACE, false, -1},
        {"ceiling shown hits the shell", {0, 10, 0}, true, true, all, true, 7.0f},
        {"floor only", {1.5f, 10, -1.5f}, true, false, all, true, 1000000.0f},
        {"work zone", {1.5f, 10, 1.5f}, true, false, all, true, 9.5f},
        {"floor masked out", {1.5f, 10, -1.5f}, true, false, PICK_BUILDING, false, -1},
        {"beside the building", {20, 10, 0}, true, false, all, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Preset to -1, so a miss must leave the caller's distance untouched.
        float distance = -1;
        EXPECT_EQ(shop->PickLayers(c.mStart, down, identity, c.mInside, c.mCeiling, distance, c.mMask), c.mHit);
        EXPECT_FLOAT_EQ(distance, c.mDistance);
    }
    float t = 0;
    // The square lies at height 2, so the ray from 10 travels 8. At x = 6 the same ray passes
    // beside it.
    EXPECT_TRUE(BuildingObject::RayHitsTileSquare(Vec3f(1, 10, 1), Vec3f(0, -1, 0), t, 2.0f));
    EXPECT_FLOAT_EQ(t, 8.0f);
    EXPECT_FALSE(BuildingObject::RayHitsTileSquare(Vec3f(6, 10, 1), Vec3f(0, -1, 0), t, 2.0f));
}

TEST_F(BuildingObjectTest, HeightsMirrorAndGroundTag)
{
    BuildingObject* shop = Build(ShopModel(), "ShopSize=1 1\n");
    int w = 0, h = 0;
    shop->GetHeightGridSize(w, h);
    EXPECT_EQ(w, -1) << "a flat inside height leaves no grid";
    EXPECT_FLOAT_EQ(shop->GetUniformHeight(), 0.25f);
    EXPECT_NE(dynamic_cast<MirrorObject*>(shop->mReflectionPart), nullptr);

    // The mirror's reflection is reset once per tile-engine frame, whether
    // the frame before drew it or not.
    MirrorObject* mirror = static_cast<MirrorObject*>(shop->mReflectionPart);
    // Two draws under one stamp must leave one reflection, not two, and a new stamp must start
    // again from one.
    mEngine.mRenderStamp = 5;
    shop->Render(mWorld, nullptr, false);
    shop->Render(mWorld, nullptr, false);
    EXPECT_EQ(mirror->mItems.size(), 1u);
    mEngine.mRenderStamp = 6;
    shop->Render(mWorld, nullptr, false);
    EXPECT_EQ(mirror->mItems.size(), 1u);
    TakeQueued();

    // The option has to be off before Build, since the kind of reflection part is settled when the
    // object is loaded.
    gRenderOptions.SetMirrors(false);
    BuildingObject* plain = Build(ShopModel());
    EXPECT_EQ(dynamic_cast<MirrorObject*>(plain->mReflectionPart), nullptr);
    ASSERT_NE(plain->GetGroundObject(), nullptr);

    uint32_t tag = BuildingObject::GetGroundTag();
    uint8_t bytes[4];
    // Copying the bytes compares the tag as it lies in memory, not as a number, so the order of
    // the four values matters.
    std::memcpy(bytes, &tag, 4);
    EXPECT_EQ(bytes[0], 244);
    EXPECT_EQ(bytes[1], 23);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 255);
}

// None of these sizes can be a grid: zero, a negative, and one whose product with 2 overflows an
// int. The model has a level floor at 0.25, but a refused size leaves the height at 0. Console
// output is captured and dropped.
TEST_F(BuildingObjectTest, HugeOrEmptyShopSizeGivesNoGrid)
{
    for (const char* size : {"ShopSize=0 0\n", "ShopSize=2147483647 2\n", "ShopSize=-3 2\n"})
    {
        SCOPED_TRACE(size);
        testing::internal::CaptureStdout();
        BuildingObject* shop = Build(ShopModel(), size);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(shop->GetHeightGrid(), nullptr);
        EXPECT_FLOAT_EQ(shop->GetUniformHeight(), 0.0f);
    }
}

TEST_F(BuildingObjectTest, LayerWithoutSurfacesLeavesTheLightAlone)
{
    ModelBuilder model;
    model.Square("outside shadow");
    // The layer has three vertices and no surfaces. The light part still exists, but there is no
    // surface whose colours could be set, and asking for the light at 23:00 must cope with that.
    VX::VXOWriter::Layer& light = model.Layer("lightfromshop");
    light.mVertices.resize(3);
    light.mCloneGroups.assign(3, 1);
    BuildingObject* shop = Build(model);
    ASSERT_NE(shop->mShopLightPart, nullptr);
    gGameTime.SetHourOfDay(23.0f);
    EXPECT_TRUE(shop->IsShopLightOn());
    gGameTime.SetHourOfDay(12.0f);
}

// Follows a character from a building tile into the shop's mirror. The root tile names catalogue
// object 0, the shop just built, and the part tile passes its calls on to the root.
TEST_F(BuildingObjectTest, CharactersInsideAreDrawnIntoTheShopMirror)
{
    BuildingObject* shop = Build(ShopModel(), "ShopSize=1 1\n");
    MirrorObject* mirror = shop->GetMirror();
    ASSERT_NE(mirror, nullptr);
    BuildingTile root, part;
    root.mLevelObjects[0] = 0;
    root.SetPosition(VX::Vec2f(12.5f, 7.5f));
    part.SetOwner(&root);
    SceneObject character;
    VX::Matrix at;
    at.Translate(13.0f, 0.0f, 8.0f);
    at.RotateY(0.5f);

    // Drawing the tile takes the mirror's reflection of this frame.
    mEngine.mRenderStamp = 7;
    root.Render(7, 1.0f, false);
    TakeQueued();
    ASSERT_GE(root.mReflectionIndex, 0);
    EXPECT_EQ(int(mirror->mItems.size()) - 1, root.mReflectionIndex);

    // A character on another tile of the building goes in through the root,
    // placed relative to the building.
    part.RenderInMirror(&character, at);
    ASSERT_EQ(1u, mirror->mItems.back().mObjects.size());
    EXPECT_EQ(&character, mirror->mItems.back().mObjects[0]);
    VX::Matrix object, back;
    root.GetObjectMatrix(object);
    // The mirror stores the character's matrix relative to the building. Multiplying the
    // building's matrix by it must give back the world matrix, within rounding.
    back.Multiply(object, mirror->mItems.back().mMatrices[0]);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(at.m[i], back.m[i], 1e-4f) << i;

    // A tile not drawn this frame finds the mirror's current reflection itself.
    BuildingTile unseen;
    unseen.mLevelObjects[0] = 0;
    // An index of -1 means the tile has not taken a reflection yet. The character is then added to
    // the same one as before, which makes two.
    unseen.mReflectionIndex = -1;
    unseen.RenderInMirror(&character, at);
    EXPECT_EQ(int(mirror->mItems.size()) - 1, unseen.mReflectionIndex);
    EXPECT_EQ(2u, mirror->mItems.back().mObjects.size());

    // A frame whose mirror was never drawn (the shop went out of view, the
    // pass was cut) leaves nothing behind for the next one: the characters
    // queued in it may have been removed since.
    mEngine.mRenderStamp = 8;
    root.Render(8, 1.0f, false);
    TakeQueued();
    ASSERT_EQ(1u, mirror->mItems.size());
    EXPECT_TRUE(mirror->mItems[0].mObjects.empty());
    EXPECT_EQ(0u, mirror->mNextItem);
    EXPECT_EQ(0, root.mReflectionIndex);

    // Without mirrors nothing is reflected.
    const bool mirrors = gRenderOptions.GetMirrors();
    gRenderOptions.SetMirrors(false);
    // The catalogue now holds a shop without a mirror at index 0. The tile reaches it by that
    // index, and its reflection index must stay at -1.
    Build(ShopModel(), "ShopSize=1 1\n");
    BuildingTile plain;
    plain.mLevelObjects[0] = 0;
    plain.mReflectionIndex = -1;
    plain.RenderInMirror(&character, at);
    EXPECT_EQ(-1, plain.mReflectionIndex);
    gRenderOptions.SetMirrors(mirrors);
}
