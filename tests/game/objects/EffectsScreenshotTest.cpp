// A town car on the sample city's east-west road, and then a grenade's blast
// beside it, drawn through the OpenGL module with the shipped models and
// pictures, read back from the frame and kept as PNGs in the test's folder.
// Needs a display (xvfb-run -a); without one it skips.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SceneRenderer.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/objects/Debris.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Dynamite.h"
#include "game/objects/GrenadeExplosion.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VehicleResources.h"
#include "tests/engine/render/SceneTestSupport.h"
#include "tests/game/map/SampleCityShotFixture.h"
#include "tests/support/FramePng.h"
#include "tests/support/GlScreenshot.h"

namespace
{
// On the road the session tests drive along, east of its crossing.
const VX::Vec3f kCar(44.0f, 0.0f, 47.0f);
const VX::Vec3f kBlast(37.0f, 0.0f, 47.0f);

struct Frame
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<unsigned char> mRgba; // bottom row first, as GL reads it

    const unsigned char* At(int x, int y) const { return &mRgba[(size_t(y) * size_t(mWidth) + size_t(x)) * 4]; }
    // Pixels within r of (x, y) that differ from the other frame's by more than a trace.
    int ChangedAround(const Frame& other, int x, int y, int r) const
    {
        return CountAround(x, y, r, [this, &other](const unsigned char* a) {
            const unsigned char* b = &other.mRgba[size_t(a - mRgba.data())];
            return std::abs(int(a[0]) - int(b[0])) + std::abs(int(a[1]) - int(b[1])) + std::abs(int(a[2]) - int(b[2])) > 30;
        });
    }
    // Pixels within r of (x, y) whose colour passes the test.
    template <typename Test> int CountAround(int x, int y, int r, Test test) const
    {
        int count = 0;
        for (int j = std::max(0, y - r); j < std::min(mHeight, y + r); ++j)
            for (int i = std::max(0, x - r); i < std::min(mWidth, x + r); ++i)
                count += test(At(i, j)) ? 1 : 0;
        return count;
    }
    // Fire: bright, red over green over blue.
    int FieryAround(int x, int y, int r) const
    {
        return CountAround(x, y, r, [](const unsigned char* p) { return p[0] > 180 && p[0] > p[1] + 20 && p[1] > p[2]; });
    }
    // The town car's paint.
    int RedAround(int x, int y, int r) const
    {
        return CountAround(x, y, r, [](const unsigned char* p) { return p[0] > p[1] + 30 && p[0] > p[2] + 30; });
    }
    bool WritePng(const std::string& path) const
    {
        return TestSupport::WriteFramePng(path, mWidth, mHeight, mRgba, "EffectsScreenshotTest");
    }
};

class EffectsScreenshotTest : public TestSupport::SampleCityShotFixture
{
protected:
    EffectsScreenshotTest() : SampleCityShotFixture("effects_shot") {}

    void SetUp() override
    {
        SampleCityShotFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_pWorld = &mWorld;
        for (Family& family : gFamilies)
            family.Init();
        gGameTime.SetHourOfDay(12.0f);
        // Close over the road, the car and the blast in the middle.
        LookAt(30.0f, VX::Vec3f(0.5f * (kCar.x + kBlast.x), 0.0f, kCar.z));
        ASSERT_TRUE(LoadVehicleResources());
        ASSERT_TRUE(Dynamite::LoadResources());
        ASSERT_TRUE(Debris::LoadResources());
    }

    void TearDown() override
    {
        if (TestSupport::GlScreenshot::HaveDisplay())
        {
            for (Vehicle*& vehicle : gVehicles)
            {
                delete vehicle;
                vehicle = nullptr;
            }
            gVehicles.clear();
            mWorld.Clear();
            g_pWorld = nullptr;
            Debris::FreeResources();
            Dynamite::FreeResources();
            FreeVehicleResources();
            for (Family& family : gFamilies)
                family.Init();
        }
        SampleCityShotFixture::TearDown();
    }

    DrivableVehicle* Car()
    {
        DrivableVehicle* car = new DrivableVehicle(TOWNCAR, static_cast<int>(gVehicles.size()));
        gVehicles.push_back(car);
        car->Activate();
        car->SetHeading(0.0f);
        car->SetPosition(VX::Vec2f(kCar.x, kCar.z));
        return car;
    }

    // The city, then whatever the test queues, as World::Render orders them.
    template <typename Queue> Frame Draw(Queue queue)
    {
        Frame frame;
        BeginCityFrame(&frame.mWidth, &frame.mHeight, frame.mRgba);
        mProjection = gSceneRenderer->GetProjectionMatrix();
        queue();
        EndCityFrame(frame.mWidth, frame.mHeight, frame.mRgba);
        return frame;
    }

    bool OnScreen(const Frame& frame, const VX::Vec3f& p, int* x, int* y) const
    {
        return Project(mProjection, mCamera.GetViewMatrix(), p, frame.mWidth, frame.mHeight, x, y);
    }

    static std::string Folder() { return std::filesystem::current_path().parent_path().string(); }

    VX::Matrix mProjection;
    World mWorld;
};

TEST_F(EffectsScreenshotTest, ACarStandsOnTheRoadWithItsBodyAndWheels)
{
    const Frame empty = Draw([] {});
    DrivableVehicle* car = Car();
    ASSERT_NE(car->GetVisuals().GetModel(), nullptr) << "the shipped car loads";
    const Frame withCar = Draw([car] { car->UpdateVisuals(); });
    EXPECT_TRUE(withCar.WritePng(Folder() + "/effects_car.png"));

    int x = 0, y = 0;
    ASSERT_TRUE(OnScreen(withCar, VX::Vec3f(kCar.x, 0.8f, kCar.z), &x, &y));
    // The body covers its stretch of road in its red paint; nothing changes
    // where the blast will be.
    EXPECT_GT(withCar.ChangedAround(empty, x, y, 40), 1500) << "at " << x << ", " << y;
    EXPECT_GT(withCar.RedAround(x, y, 40), 1000);
    EXPECT_EQ(empty.RedAround(x, y, 40), 0);
    int bx = 0, by = 0;
    ASSERT_TRUE(OnScreen(withCar, kBlast, &bx, &by));
    EXPECT_EQ(withCar.ChangedAround(empty, bx, by, 8), 0);
}

TEST_F(EffectsScreenshotTest, AGrenadesBlastFlaresFireBesideTheCar)
{
    DrivableVehicle* car = Car();
    const Frame before = Draw([car] { car->UpdateVisuals(); });
    // A few frames into the fireball, as the game draws it.
    GrenadeExplosion* blast = new GrenadeExplosion(VX::Vec3f(kBlast.x, 0.9f, kBlast.z));
    mWorld.AddVisualDynamic(blast);
    blast->mFramePosition = 4.0f;
    const Frame during = Draw([this, car] {
        car->UpdateVisuals();
        for (Dynamic* dynamic : mWorld.GetVisualDynamics())
            if (dynamic != nullptr)
                dynamic->Render();
    });
    EXPECT_TRUE(during.WritePng(Folder() + "/effects_grenade_blast.png"));

    int x = 0, y = 0;
    ASSERT_TRUE(OnScreen(during, VX::Vec3f(kBlast.x, 1.0f, kBlast.z), &x, &y));
    EXPECT_EQ(before.FieryAround(x, y, 40), 0) << "no fire before it";
    EXPECT_GT(during.FieryAround(x, y, 40), 200) << "the fireball";
    // The car is still drawn beside it.
    int cx = 0, cy = 0;
    ASSERT_TRUE(OnScreen(during, VX::Vec3f(kCar.x + 1.0f, 0.8f, kCar.z), &cx, &cy));
    EXPECT_LT(during.ChangedAround(before, cx, cy, 6), 6 * 6 * 4 / 2);
}

} // namespace
