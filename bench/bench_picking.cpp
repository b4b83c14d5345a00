// Picking and the world's frame with 2,000 characters in view, over a 64 by 64
// city of our pavement and roads. Budget: one pick under 2% of the 64 ms step
// (1.28 ms); the world's own work of a frame on the null renderer, without the
// city's drawing, under 5% (3.2 ms).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/Character.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/buildings/Street.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"
#include "game/players/LocalPlayer.h"

namespace
{
const int kTiles = 64;
const int kCharacters = 2000;
const int kPavement = 5001, kStreet = 5000;
const float kPi = 3.14159265358979f;

bool StartNullRenderer()
{
    static bool started = false;
    if (!started)
        started = BenchSupport::StartNullRendererInGameCopy("bench_picking");
    return started;
}

class Figure : public Character
{
public:
    Figure() : Character(static_cast<ECharacterType>(0)) {}
};

// The city, seen by the local family 0, with the characters standing in the
// 60 by 45 units of ground that the camera shows.
struct Scene
{
    Scene() : mMap(kTiles, kTiles)
    {
        gTileObjectCatalog = &mCatalog;
        gTileEngine = &mEngine;
        gMap = &mMap;
        mEngine.AllocateGrid(kTiles, kTiles);
        for (int y = 0; y < kTiles; ++y)
            for (int x = 0; x < kTiles; ++x)
            {
                Street* street = mEngine.CreateStreetTile(VX::Vec2i(x, y));
                street->SetTilePos(x, y);
                street->SetPosition(VX::Vec2f(x * 5.0f + 2.5f, y * 5.0f + 2.5f));
                street->SetAccessory(0, (x % 8 == 0 || y % 8 == 0) ? kStreet : kPavement, 0.0f, 0.0f, 0.0f);
                MapElement* element = mMap.GetElementTilePos(VX::Vec2i(x, y));
                element->mTile = street;
                element->mViewers[0] = 1;
            }
        gHumanPlayer = &mPlayer;
        mPlayer.SetFamily(0);
        gTilePicker = &mPicker;
        mCamera.mPosition = VX::Vec3f(160.0f, 40.0f, 100.0f);
        mCamera.mYaw = kPi;
        mCamera.mPitch = 0.8f;
        gRtsCamera = &mCamera;
        const VX::Vec3f centre = mCamera.GetPointAtHeight(0.0f);
        uint32_t state = 12345u;
        for (int i = 0; i < kCharacters; ++i)
        {
            state = state * 1664525u + 1013904223u;
            const float x = centre.x - 30.0f + static_cast<float>((state >> 8) % 6000u) * 0.01f;
            state = state * 1664525u + 1013904223u;
            const float z = centre.z - 22.5f + static_cast<float>((state >> 8) % 4500u) * 0.01f;
            std::unique_ptr<Character> figure(new Figure());
            figure->SetPos(x, z);
            figure->SetID(i);
            mMap.GetElement(VX::Vec2f(x, z))->mCharacters.push_back(figure.get());
            mFigures.push_back(std::move(figure));
        }
    }
    ~Scene()
    {
        for (int y = 0; y < kTiles; ++y)
            for (int x = 0; x < kTiles; ++x)
                mMap.GetElementTilePos(VX::Vec2i(x, y))->mCharacters.clear();
        gTilePicker = nullptr;
        gRtsCamera = nullptr;
        gHumanPlayer = nullptr;
        gMap = nullptr;
        mEngine.ClearMap();
        gTileEngine = nullptr;
        mCatalog.Free();
        gTileObjectCatalog = nullptr;
    }

    TileObjectCatalog mCatalog;
    TileEngine mEngine;
    Map mMap;
    TilePicker mPicker;
    LocalPlayer mPlayer;
    RtsCamera mCamera;
    std::vector<std::unique_ptr<Character>> mFigures;
};

// Sixteen mouse positions over the screen.
VX::Vec2i MousePosition(int i)
{
    return VX::Vec2i(64 + (i % 4) * 256, 48 + ((i / 4) % 4) * 192);
}

void BM_PickWithTwoThousandCharactersInView(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    Scene scene;
    int i = 0, picked = 0;
    for (auto _ : state)
    {
        const VX::Vec3f direction = scene.mCamera.Pick(MousePosition(i++));
        scene.mPicker.GetResult().Clear();
        scene.mPicker.Pick(scene.mCamera, direction);
        picked += scene.mPicker.GetResult().mCharacter != nullptr ? 1 : 0;
    }
    state.counters["characters picked"] = double(picked) / double(state.iterations());
}
BENCHMARK(BM_PickWithTwoThousandCharactersInView)->Unit(benchmark::kMicrosecond);

// The frame of a world whose local family sees the 2,000 characters, with the
// pick under the mouse; the tile engine is left out, so what is measured is
// the world's own walk over its objects, cameras and the pick.
void BM_WorldFrameWithTwoThousandCharactersInView(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    if (gInput == nullptr && !Input::Initalize())
    {
        state.SkipWithError("no input");
        return;
    }
    std::ofstream("map.ini") << "[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=0\nNumVehicles=0\n";
    gMapIniFile = VX::IniFile::Open("map.ini", false);
    {
        Scene scene;
        gTileEngine = nullptr;
        SceneRenderer sceneRenderer;
        gSceneRenderer = &sceneRenderer;
        World world;
        g_pWorld = &world;
        // The world deletes its local player when it is cleared.
        gHumanPlayer = new LocalPlayer();
        world.GetPlayerSetups().push_back(PlayerSetup("boss", 5, false, 0, -1, 0));
        world.Init(true, false);
        for (const std::unique_ptr<Character>& figure : scene.mFigures)
        {
            gCharacterTable[static_cast<size_t>(figure->GetID())] = figure.get();
            gFamilies[0].mVisibleCharacterIds.emplace(figure->GetID(), 0);
        }
        int i = 0;
        for (auto _ : state)
        {
            const VX::Vec2i mouse = MousePosition(i++);
            gInput->mMouseX = static_cast<float>(mouse.x);
            gInput->mMouseY = static_cast<float>(mouse.y);
            world.Render();
        }
        // The figures are the scene's, not the world's table's.
        gFamilies[0].mVisibleCharacterIds.clear();
        for (const std::unique_ptr<Character>& figure : scene.mFigures)
            gCharacterTable[static_cast<size_t>(figure->GetID())] = nullptr;
        gVisibleCharacters.clear();
        world.Clear();
        g_pWorld = nullptr;
        gSceneRenderer = nullptr;
        gTileEngine = &scene.mEngine;
    }
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = nullptr;
}
BENCHMARK(BM_WorldFrameWithTwoThousandCharactersInView)->Unit(benchmark::kMicrosecond);

} // namespace
