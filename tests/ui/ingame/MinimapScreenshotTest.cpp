#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "game/sim/GameTime.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/logic/Map.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "tests/support/GlScreenshot.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/Minimap.h"

namespace
{
struct Rgb
{
    int r, g, b;
};

double gSeconds = 50.0;
double TestClock()
{
    return gSeconds;
}

const int kLocalColour = 0x20C040;

// The minimap on the OpenGL module with our own pictures, over a city of 24 x
// 24 street tiles with a building of the local family, two of its soldiers,
// fog over the unexplored east, a marker and an alert.
class MinimapScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
        mShot.reset(new TestSupport::GlScreenshot("minimapshot"));
        std::filesystem::create_directory_symlink(std::string(TARNWICK_GAME_DIR) + "/data", "data");
        ASSERT_TRUE(mShot->Start());
        VX::Timer::SetClockSource(&TestClock);
        VX::Timer::Initialize();
        VX::TextureManager::Initialize();
        gRootContainer = new Container(nullptr, true);
        gRootContainer->SetRelativeSize(1.0f, 1.0f);
        UILayers::Create();
        UILayers::ShowLayer(1);
        gRenderer->GetScreenSize(&mWidth, &mHeight);
        mStarted = true;

        for (int i = 0; i < Family::kNumFamilies; ++i)
            gFamilies[i].mIndex = i;
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        gHumanPlayer = new LocalPlayer();
        mWorld->GetPlayerSetups().push_back(PlayerSetup("boss", 5, false, 0, 0, 0));
        mWorld->AddPlayer("boss", false, true, false);
        gHumanPlayer->SetFamily(0);
        // After the players: joining gives the family its lobby colour.
        gFamilies[0].mColor = kLocalColour;

        // The city: our ground pieces' minimap ids, street tiles, a building.
        std::ofstream catalog("minimapshot.ini");
        catalog << "[0]\nMiniMapID=0\n[1]\nMiniMapID=1\n[10]\nType=building\nShopSize=2 2\n";
        catalog.close();
        mCatalog.reset(new TileObjectCatalog());
        mCatalog->ReadCatalogFile("minimapshot.ini", 0, 1000);
        gTileObjectCatalog = mCatalog.get();
        mMap.reset(new Map(24, 24));
        gMap = mMap.get();
        mEngine.reset(new TileEngine());
        mEngine->AllocateGrid(24, 24);
        gTileEngine = mEngine.get();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
            {
                if (x >= 10 && x < 12 && y >= 10 && y < 12)
                {
                    BuildingTile* tile = mEngine->CreateBuildingTile(VX::Vec2i(x, y));
                    mBuildingTiles.push_back(tile);
                    gMap->GetElementTilePos(VX::Vec2i(x, y))->mTile = tile;
                    if (x < 16)
                        gMap->GetElementTilePos(VX::Vec2i(x, y))->SetExplored(0);
                    continue;
                }
                Street* street = mEngine->CreateStreetTile(VX::Vec2i(x, y));
                street->mAccessories[0].mId = (x % 4 == 0) ? 0 : 1;
                gMap->GetElementTilePos(VX::Vec2i(x, y))->mTile = street;
                // The west is explored, the east (from x = 16) is not.
                if (x < 16)
                    gMap->GetElementTilePos(VX::Vec2i(x, y))->SetExplored(0);
            }
        mBuilding = new Building(EBuildingType::RESIDENTIAL_TRASHY, VX::Vec2i(10, 10));
        mBuilding->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(0, 0));
        mBuilding->SetOwner(&gFamilies[0]);
        for (BuildingTile* tile : mBuildingTiles)
            tile->mLevelObjects[0] = 10;

        mCamera.reset(new RtsCamera());
        mCamera->mEdgeScrolling = false;
        mCamera->SetLimits(-100.0f, -100.0f, 300.0f, 300.0f);
        mCamera->SetPitchRange(0.5f, 1.5f);
        mCamera->SetZoomRange(0.1f, 1.0f);
        mCamera->Set(VX::Vec3f(60.0f, 40.0f, 40.0f), 0.0f, 1.1f, 0.0f, 0.4f);
        mCamera->LookAt(VX::Vec3f(60.0f, 0.0f, 60.0f));
        gRtsCamera = mCamera.get();

        gGameTime.SetStepLength(100);
        gGameTime.SetStep(100);
        Minimap::sLastTick = -2000;
        gMiniMap.Init(-249, 0, 256, 256, 7);
        gMiniMap.Show(true);
    }

    void TearDown() override
    {
        if (!mStarted)
        {
            if (mShot)
                mShot->Finish();
            return;
        }
        gMiniMap.Destroy();
        for (Mafioso* soldier : mSoldiers)
        {
            gCharacterTable[size_t(soldier->GetID())] = nullptr;
            delete soldier;
        }
        for (Building* building : gBuildings)
            delete building;
        gBuildings.clear();
        gRtsCamera = nullptr;
        gMap = nullptr;
        gTileEngine = nullptr;
        gTileObjectCatalog = nullptr;
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        for (Family& family : gFamilies)
            family.Init();
        gGameTime.SetStep(0);
        UILayers::Destroy();
        delete gRootContainer;
        gRootContainer = nullptr;
        VX::TextureManager::Deinitialize();
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
        mShot->Finish();
    }

    Mafioso* AddSoldier(float x, float z)
    {
        Mafioso* soldier = new Mafioso(GUNMAN, Mafioso::kSoldier);
        soldier->SetFamily(&gFamilies[0]);
        soldier->SetPos(x, z);
        const int id = static_cast<int>(mSoldiers.size());
        if (gCharacterTable.size() <= size_t(id))
            gCharacterTable.resize(size_t(id) + 1, nullptr);
        gCharacterTable[size_t(id)] = soldier;
        soldier->SetID(id);
        gFamilies[0].mVisibleCharacterIds[id] = 1;
        mSoldiers.push_back(soldier);
        return soldier;
    }

    // Frames until every picture is made and a pass has drawn the latest
    // state: the minimap uploads one picture a frame.
    void Settle()
    {
        for (int i = 0; i < 8; ++i)
        {
            gSeconds += 0.3;
            // What the world told the interface reaches it as each frame
            // hands the list over: the explored cells redraw the fog.
            InGamePanels::ShowStepEvents(mWorld->GetStepEvents().Take());
            gMiniMap.Update();
        }
    }

    void Draw()
    {
        mPixels.assign(size_t(mWidth) * size_t(mHeight) * 4, 0);
        ASSERT_TRUE(mShot->DrawRoot(mWidth, mHeight, mPixels.data()));
    }

    Rgb At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return Rgb{-1000, -1000, -1000};
        const unsigned char* p = &mPixels[(size_t(mHeight - 1 - y) * size_t(mWidth) + size_t(x)) * 4];
        return Rgb{p[0], p[1], p[2]};
    }
    static bool Near(Rgb a, Rgb b, int tolerance)
    {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= tolerance;
    }
    bool AnyAround(int cx, int cy, int radius, Rgb colour, int tolerance) const
    {
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if (Near(At(x, y), colour, tolerance))
                    return true;
        return false;
    }
    // The screen pixel of a world point on the disc.
    void ScreenOf(const VX::Vec2f& world, int* x, int* y) const
    {
        float ox = 0.0f, oy = 0.0f;
        gMiniMap.GetDiscOffset(world, ox, oy);
        *x = mWidth - 249 + 128 + int(std::lround(ox));
        *y = 128 + int(std::lround(oy));
    }
    std::string Describe(int x, int y) const
    {
        const Rgb c = At(x, y);
        return std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(c.r) + " " +
               std::to_string(c.g) + " " + std::to_string(c.b);
    }

    std::unique_ptr<TestSupport::GlScreenshot> mShot;
    std::unique_ptr<World> mWorld;
    std::unique_ptr<TileObjectCatalog> mCatalog;
    std::unique_ptr<Map> mMap;
    std::unique_ptr<TileEngine> mEngine;
    std::unique_ptr<RtsCamera> mCamera;
    Building* mBuilding = nullptr;
    std::vector<BuildingTile*> mBuildingTiles;
    std::vector<Mafioso*> mSoldiers;
    std::vector<unsigned char> mPixels;
    int mWidth = 0;
    int mHeight = 0;
    bool mStarted = false;
};
} // namespace

TEST_F(MinimapScreenshotTest, TheDiscShowsStreetsOutlinesDotsFogMarkersAndAlertsAtTheirPixels)
{
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    AddSoldier(p.x - 20.0f, p.z + 10.0f);
    // A marker and an alert straight above and below the centre, one far east.
    gMiniMap.AddMarker(VX::Vec2f(p.x - 25.0f, p.z - 25.0f));
    gMiniMap.AddAlert(VX::Vec2f(p.x - 25.0f, p.z + 30.0f));
    gMiniMap.AddMarker(VX::Vec2f(p.x + 90.0f, p.z));
    Settle();
    // The marker strip plays in its first second of game time.
    Draw();
    const int cx = mWidth - 249 + 128, cy = 128;

    // Our frame's brass rim stands around the disc; its dark band inside it.
    EXPECT_TRUE(Near(At(cx + 87, cy - 87), Rgb{176, 142, 72}, 60)) << Describe(cx + 87, cy - 87);
    // The soldier's dot in the family's green.
    int x = 0, y = 0;
    ScreenOf(VX::Vec2f(p.x - 20.0f, p.z + 10.0f), &x, &y);
    EXPECT_TRUE(AnyAround(x, y, 2, Rgb{0x20, 0xC0, 0x40}, 40)) << Describe(x, y);
    // The own building's outline in the family colour at its west edge.
    ScreenOf(VX::Vec2f(50.2f, 55.0f), &x, &y);
    EXPECT_TRUE(AnyAround(x, y, 2, Rgb{0x20, 0xC0, 0x40}, 60)) << Describe(x, y);
    // A street piece of column 1, pavement grey, on explored ground.
    ScreenOf(VX::Vec2f(47.5f, 42.5f), &x, &y);
    EXPECT_TRUE(AnyAround(x, y, 2, Rgb{150, 148, 140}, 60)) << Describe(x, y);
    // The unexplored east lies under fog: black.
    ScreenOf(VX::Vec2f(97.5f, p.z - 7.5f), &x, &y);
    EXPECT_TRUE(Near(At(x, y), Rgb{0, 0, 0}, 20)) << Describe(x, y);
    // The marker's red core and the alert's blue one.
    ScreenOf(VX::Vec2f(p.x - 25.0f, p.z - 25.0f), &x, &y);
    EXPECT_TRUE(AnyAround(x, y, 3, Rgb{255, 60, 40}, 90)) << Describe(x, y);
    ScreenOf(VX::Vec2f(p.x - 25.0f, p.z + 30.0f), &x, &y);
    EXPECT_TRUE(AnyAround(x, y, 3, Rgb{40, 140, 255}, 90)) << Describe(x, y);
    // The far marker glows red on the ring a little north of east (its slots
    // start five back from the direction), the ring is dark elsewhere.
    EXPECT_TRUE(AnyAround(cx + 96, cy - 12, 3, Rgb{255, 0, 0}, 120)) << Describe(cx + 96, cy - 12);
    EXPECT_TRUE(Near(At(cx - 97, cy), Rgb{0, 0, 0}, 30)) << Describe(cx - 97, cy);
    // The camera's view outline is white; its first corner stands on it.
    std::vector<VX::Vec2f> corners;
    gRtsCamera->GetVisibleTiles(corners, 0.0f, 0.0f);
    ASSERT_GE(corners.size(), 2u);
    VX::Vec2f nearest = corners[0];
    for (const VX::Vec2f& corner : corners)
        if (corner.Dist(VX::Vec2f(p.x, p.z)) < nearest.Dist(VX::Vec2f(p.x, p.z)))
            nearest = corner;
    const float dx = nearest.x - p.x, dz = nearest.y - p.z;
    const int ox = int(dx), oy = int(dz);
    const int vx = mWidth - 249 + 33 + 95 + ox, vy = 33 + 95 + oy;
    EXPECT_TRUE(AnyAround(vx, vy, 2, Rgb{255, 255, 255}, 60)) << Describe(vx, vy);

    // A quarter turn: the soldier's dot turns with the camera.
    gRtsCamera->mYaw = 1.5707964f;
    Settle();
    Draw();
    ScreenOf(VX::Vec2f(p.x - 20.0f, p.z + 10.0f), &x, &y);
    EXPECT_TRUE(AnyAround(x, y, 2, Rgb{0x20, 0xC0, 0x40}, 40)) << Describe(x, y);
}
