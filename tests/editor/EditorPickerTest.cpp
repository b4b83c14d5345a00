#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "editor/EditorCellBrush.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorPicker.h"
#include "engine/render/RtsCamera.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "tests/editor/EditorMapFixture.h"

using namespace EditorTest;

namespace
{
// Ids of the shared catalogues: a 2 x 2 shop front with its back part behind
// it, and a kiosk of 1.6 x 2.2 x 1.2 standing on its cell's ground.
enum
{
    SHOP_FRONT = 0,
    KIOSK = 2000
};

VX::Vec3f Unit(float x, float y, float z)
{
    VX::Vec3f v(x, y, z);
    v.Normalize();
    return v;
}

class EditorPickerTest : public EditorMapFixture
{
protected:
    void SetUp() override
    {
        EditorMapFixture::SetUp();
        NewMap(10, 10);
        mCamera.SetLimits(-1000.0f, -1000.0f, 1000.0f, 1000.0f);
        mCamera.SetPitchRange(0.01f, 1.5707964f);
    }

    void PutKiosk(int x, int y, int slot)
    {
        EditorMapCell* cell = gEditorMapGrid.GetCell(x, y);
        cell->SetSlot(KIOSK, 0.0f, 0.0f, 0.0f, 0.0f, slot);
        cell->Apply(true);
    }

    // The camera's eye at the ray's origin, which a low camera's walk starts under.
    const RtsCamera* CameraAt(const VX::Vec3f& eye)
    {
        mCamera.mPosition = eye;
        return &mCamera;
    }

    RtsCamera mCamera;
    EditorPicker mPicker;
};

bool Same(const VX::Vec2i& a, const VX::Vec2i& b)
{
    return a.x == b.x && a.y == b.y;
}
} // namespace

TEST_F(EditorPickerTest, GroundModeGivesTheCellUnderTheRayAndThePointOnIt)
{
    const VX::Vec3f eye(17.0f, 20.0f, 22.0f);
    mPicker.Pick(eye, VX::Vec3f(0.0f, -1.0f, 0.0f), EditorPicker::MODE_CELLS, true, CameraAt(eye));
    ASSERT_TRUE(mPicker.HasHitCell());
    EXPECT_TRUE(Same(VX::Vec2i(3, 4), mPicker.GetHitCellPosition()));
    EXPECT_TRUE(Same(VX::Vec2i(3, 4), mPicker.GetCell()));
    EXPECT_EQ(EditorPicker::SLOT_GROUND, mPicker.GetHitSlot());
    EXPECT_FLOAT_EQ(17.0f, mPicker.GetHitPoint().x);
    EXPECT_FLOAT_EQ(22.0f, mPicker.GetHitPoint().z);
    // Straight down there is no way along the ground: the block around the cell is all.
    EXPECT_EQ(0, mPicker.GetWalkSteps());
    EXPECT_EQ(9u, mPicker.GetTestedCells().size());

    // A raised cell is met at its own height.
    EditorMapCell* cell = gEditorMapGrid.GetCell(3, 4);
    cell->mHeight = 1.5f;
    mPicker.Pick(eye, VX::Vec3f(0.0f, -1.0f, 0.0f), EditorPicker::MODE_CELLS, true, CameraAt(eye));
    EXPECT_FLOAT_EQ(1.5f, mPicker.GetHitPoint().y);
    EXPECT_FLOAT_EQ(18.5f, mPicker.GetBestDistance());
}

TEST_F(EditorPickerTest, TheWalkFindsTheNearestObjectAlongTheRayEvenOffTheMap)
{
    PutKiosk(3, 2, 1);
    PutKiosk(6, 2, 4);
    ASSERT_NE(nullptr, TileObjectCatalog::FindObject(KIOSK));
    struct Case
    {
        const char* name;
        float slope; // the ray's fall per unit along x
        VX::Vec2i ground;
    };
    // From (2.5, 2, 12.5) along +x: the ground point lies in cell (8, 2), or
    // past the map's edge, and the ray passes both kiosks low enough to meet them.
    const Case cases[] = {{"ground on the map", 0.05f, VX::Vec2i(8, 2)},
                          {"ground off the map", 0.035f, VX::Vec2i(-1, -1)}};
    const VX::Vec3f eye(2.5f, 2.0f, 12.5f);
    for (const Case& c : cases)
    {
        mPicker.Pick(eye, Unit(1.0f, -c.slope, 0.0f), EditorPicker::MODE_CELLS, false, CameraAt(eye));
        EXPECT_TRUE(Same(c.ground, mPicker.GetCell())) << c.name;
        ASSERT_TRUE(mPicker.HasHitCell()) << c.name;
        EXPECT_TRUE(Same(VX::Vec2i(3, 2), mPicker.GetHitCellPosition())) << c.name;
        EXPECT_EQ(1, mPicker.GetHitSlot()) << c.name;
        EXPECT_GT(mPicker.GetWalkSteps(), 1) << c.name;
    }
    // Without the walk only the cells around the ground point are tested: the
    // pavement where the ray comes down is all it meets.
    mPicker.Pick(eye, Unit(1.0f, -0.05f, 0.0f), EditorPicker::MODE_CELLS, false, nullptr);
    ASSERT_TRUE(mPicker.HasHitCell());
    EXPECT_GE(mPicker.GetHitCellPosition().x, 7);
    EXPECT_EQ(0, mPicker.GetHitSlot());
    EXPECT_EQ(9u, mPicker.GetTestedCells().size());
    // In ground mode the objects are not looked at: the ground under them is.
    mPicker.Pick(eye, Unit(1.0f, -0.05f, 0.0f), EditorPicker::MODE_CELLS, true, CameraAt(eye));
    EXPECT_TRUE(Same(VX::Vec2i(8, 2), mPicker.GetHitCellPosition()));
    EXPECT_EQ(EditorPicker::SLOT_GROUND, mPicker.GetHitSlot());
}

TEST_F(EditorPickerTest, ABuildingIsHitThroughItsMainCell)
{
    EditorCellBrush brush;
    brush.SetObject(SHOP_FRONT);
    brush.EditorMapCell::SetPosition(4, 5);
    gEditorMapGrid.PlaceBuildingWithAnnex(brush);
    ASSERT_TRUE(gEditorMapGrid.GetCell(4, 5)->mIsBuilding);
    // Looking straight down on a cell of the front that is not its main cell.
    const VX::Vec3f eye(27.5f, 30.0f, 32.5f);
    mPicker.Pick(eye, VX::Vec3f(0.0f, -1.0f, 0.0f), EditorPicker::MODE_CELLS, false, CameraAt(eye));
    ASSERT_TRUE(mPicker.HasHitCell());
    EXPECT_TRUE(Same(VX::Vec2i(4, 5), mPicker.GetHitCellPosition()));
    EXPECT_EQ(0, mPicker.GetHitSlot());
    // Top mode names the building itself.
    mPicker.Pick(eye, VX::Vec3f(0.0f, -1.0f, 0.0f), EditorPicker::MODE_TOPS, false, CameraAt(eye));
    ASSERT_TRUE(mPicker.HasHitCell());
    EXPECT_EQ(EditorPicker::SLOT_BUILDING, mPicker.GetHitSlot());
}

TEST_F(EditorPickerTest, RaysThatMeetNoGroundPickNothingAndWalkNowhere)
{
    PutKiosk(1, 1, 1);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        VX::Vec3f origin;
        VX::Vec3f direction;
    };
    const Case cases[] = {
        {"above the horizon", VX::Vec3f(7.5f, 2.0f, 7.5f), Unit(1.0f, 0.2f, 0.0f)},
        {"level", VX::Vec3f(7.5f, 2.0f, 7.5f), VX::Vec3f(1.0f, 0.0f, 0.0f)},
        {"from under the ground", VX::Vec3f(7.5f, -1.0f, 7.5f), Unit(0.0f, -1.0f, 0.0f)},
        {"no direction", VX::Vec3f(7.5f, 2.0f, 7.5f), VX::Vec3f(nan, nan, nan)},
        {"an eye at infinity", VX::Vec3f(inf, 2.0f, 7.5f), Unit(0.0f, -1.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        mPicker.Pick(c.origin, c.direction, EditorPicker::MODE_CELLS, false, CameraAt(c.origin));
        EXPECT_TRUE(Same(VX::Vec2i(-1, -1), mPicker.GetCell())) << c.name;
        EXPECT_EQ(-1.0f, mPicker.GetHitPoint().x) << c.name;
        EXPECT_FALSE(mPicker.HasHitCell()) << c.name;
        EXPECT_TRUE(mPicker.GetTestedCells().empty()) << c.name;
        EXPECT_EQ(0, mPicker.GetWalkSteps()) << c.name;
    }
}

TEST_F(EditorPickerTest, AWalkIsNeverLongerThanAThousandSteps)
{
    // Nearly level rays meet the ground far beyond any map, some beyond every int.
    const float falls[] = {1e-6f, 1e-20f, 1e-37f};
    const VX::Vec3f eye(2.5f, 2.0f, 12.5f);
    for (float fall : falls)
    {
        mPicker.Pick(eye, Unit(1.0f, -fall, 0.3f), EditorPicker::MODE_CELLS, false, CameraAt(eye));
        EXPECT_EQ(EditorPicker::MAX_WALK_STEPS, mPicker.GetWalkSteps()) << fall;
        EXPECT_TRUE(Same(VX::Vec2i(-1, -1), mPicker.GetCell())) << fall;
    }
}

TEST_F(EditorPickerTest, StampsAndTheListTestTheSameCellsAndHitTheSame)
{
    for (int i = 0; i < 10; ++i)
        PutKiosk(i, (i * 7) % 10, 1 + i % 9);
    RtsCamera camera;
    camera.SetLimits(-1000.0f, -1000.0f, 1000.0f, 1000.0f);
    camera.SetPitchRange(0.01f, 1.5707964f);
    const VX::Vec3f eyes[] = {VX::Vec3f(-20.0f, 30.0f, -15.0f), VX::Vec3f(60.0f, 25.0f, 40.0f),
                              VX::Vec3f(25.0f, 3.0f, -8.0f)};
    EditorPicker list;
    list.SetListBookkeeping(true);
    for (const VX::Vec3f& eye : eyes)
    {
        camera.mPosition = eye;
        for (int k = 0; k < 25; ++k)
        {
            const VX::Vec3f target(2.0f * float(k), 0.0f, 50.0f - 2.0f * float(k));
            const VX::Vec3f d = Unit(target.x - eye.x, target.y - eye.y, target.z - eye.z);
            mPicker.Pick(eye, d, EditorPicker::MODE_CELLS, false, &camera);
            list.Pick(eye, d, EditorPicker::MODE_CELLS, false, &camera);
            ASSERT_EQ(list.HasHitCell(), mPicker.HasHitCell()) << k;
            EXPECT_TRUE(Same(list.GetHitCellPosition(), mPicker.GetHitCellPosition())) << k;
            EXPECT_EQ(list.GetHitSlot(), mPicker.GetHitSlot()) << k;
            EXPECT_EQ(list.GetBestDistance(), mPicker.GetBestDistance()) << k;
            std::vector<VX::Vec2i> a = list.GetTestedCells(), b = mPicker.GetTestedCells();
            auto order = [](const VX::Vec2i& p, const VX::Vec2i& q) { return p.x != q.x ? p.x < q.x : p.y < q.y; };
            std::sort(a.begin(), a.end(), order);
            std::sort(b.begin(), b.end(), order);
            ASSERT_EQ(a.size(), b.size()) << k;
            for (size_t i = 0; i < a.size(); ++i)
                EXPECT_TRUE(Same(a[i], b[i])) << k;
        }
    }
}
