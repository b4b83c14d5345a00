// The minimap's three image passes on a generated city of 128 x 128 street
// tiles (a 1024 x 1024 image), fully explored by the local family, with 2,000
// of its characters and 100 of its cars known, and the drawing of its discs
// on RendererNull. Budget: the building pass under 8 ms, the fog and
// character passes under 4 ms each, the drawing under 0.1 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"
#include "game/characters/Character.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/buildings/Street.h"
#include "game/map/logic/Map.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/minimap/MinimapLayer.h"

namespace
{
// Builds one crowded city out of real game objects and times each stage of the minimap over it.
// The benchmarks share that city through TheCity, which constructs it on first use and keeps it
// until the program ends. Its constructor points the game's globals at the city's parts and fills
// the global minimap's settings last, so the passes can be called on gMiniMap without arguments.
// Three benchmarks call one image pass directly, while the drawing benchmark first lets the
// minimap update itself.
const int kTiles = 128;

// Owns the world, catalog, map, tile engine and camera, while the globals hold raw pointers to
// them, so it must outlive every benchmark that uses those globals. Members are destroyed in
// reverse order of declaration, the camera first and the world last.
struct City
{
    City()
    {
        BenchSupport::StartNullRendererInGameCopy("bench_minimap");
        gRootContainer = new Container(nullptr, true);
        gRootContainer->SetRelativeSize(1.0f, 1.0f);
        UILayers::Create();
        UILayers::ShowLayer(1);
        for (int i = 0; i < Family::kNumFamilies; ++i)
            gFamilies[i].mIndex = i;
        g_pWorld = &mWorld;
        gHumanPlayer = new LocalPlayer();
        mWorld.GetPlayerSetups().push_back(PlayerSetup("boss", 5, false, 0, 0, 0));
        mWorld.AddPlayer("boss", false, true, false);
        gHumanPlayer->SetFamily(0);
        {
            // The inner scope closes the stream, which flushes the text to disk before
            // ReadCatalogFile opens the file by name.
            std::ofstream objects("bench_minimap_objects.ini");
            objects << "[0]\nMiniMapID=3\n";
        }
        mCatalog.reset(new TileObjectCatalog());
        mCatalog->ReadCatalogFile("bench_minimap_objects.ini", 0, 1000);
        gTileObjectCatalog = mCatalog.get();
        mMap.reset(new Map(kTiles, kTiles));
        // The tile loop below reaches the map through this global, so it has to be set before the
        // loop.
        gMap = mMap.get();
        mEngine.reset(new TileEngine());
        mEngine->AllocateGrid(kTiles, kTiles);
        gTileEngine = mEngine.get();
        for (int y = 0; y < kTiles; ++y)
            for (int x = 0; x < kTiles; ++x)
            {
                // Every street samples its picture, the dearest case.
                Street* street = mEngine->CreateStreetTile(VX::Vec2i(x, y));
                street->mAccessories[0].mId = 0;
                // Neighbouring tiles get different quarter turns: tile (3, 2) gives 5 % 4 = 1, so
                // 1.5707964 radians. Over the whole grid the four turns are equally common.
                street->mAccessories[0].mTurn = float((x + y) % 4) * 1.5707964f;
                MapElement* element = gMap->GetElementTilePos(VX::Vec2i(x, y));
                element->mTile = street;
                element->SetExplored(0);
            }
        // Xorshift generator with a fixed seed, so that runs are comparable. The state must not
        // start at zero, because shifts and xors would then yield zero forever. Soldiers and cars
        // draw from one sequence, so changing the number of soldiers also moves the cars.
        uint32_t state = 2463534242u;
        auto next = [&state]() {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        gCharacterTable.assign(2000, nullptr);
        for (int i = 0; i < 2000; ++i)
        {
            Mafioso* soldier = new Mafioso(GUNMAN, Mafioso::kSoldier);
            soldier->SetFamily(&gFamilies[0]);
            // The remainder is 0 to 629, so each coordinate lies between 5 and 634, inside the 640
            // units that 128 tiles of 5 units span.
            soldier->SetPos(float(next() % 630u) + 5.0f, float(next() % 630u) + 5.0f);
            soldier->SetID(i);
            // The table index equals the character's ID, and the visible set below uses the same
            // number as its key.
            gCharacterTable[size_t(i)] = soldier;
            gFamilies[0].mVisibleCharacterIds[i] = 1;
        }
        gVehicles.assign(100, nullptr);
        for (int i = 0; i < 100; ++i)
        {
            DrivableVehicle* car = new DrivableVehicle(TOWNCAR, i);
            car->SetFamily(&gFamilies[0]);
            car->SetPosition(VX::Vec2f(float(next() % 620u) + 10.0f, float(next() % 620u) + 10.0f));
            gVehicles[size_t(i)] = car;
            gFamilies[0].AddVehicle(car);
        }
        mCamera.reset(new RtsCamera());
        mCamera->mEdgeScrolling = false;
        mCamera->Set(VX::Vec3f(320.0f, 40.0f, 300.0f), 0.3f, 1.1f, 0.0f, 0.4f);
        // Half of 640 is 320, so the camera looks at the middle of the city from 20 units to the
        // side.
        mCamera->LookAt(VX::Vec3f(320.0f, 0.0f, 320.0f));
        gRtsCamera = mCamera.get();
        gMiniMap.Init(-249, 0, 256, 256, 7);
        std::vector<int> tiles(64 * 32);
        // Multiplication binds tighter than the shift, and the OR fills the top byte whatever the
        // product left there. For i = 1 the product 0x9E3779B1 shifts to 0x9E3779, giving
        // 0xFF9E3779.
        for (size_t i = 0; i < tiles.size(); ++i)
            tiles[i] = int(0xFF000000u | uint32_t(i * 2654435761u >> 8));
        gMiniMap.SetTileImages(tiles, 64, 32);
    }

    World mWorld;
    std::unique_ptr<TileObjectCatalog> mCatalog;
    std::unique_ptr<Map> mMap;
    std::unique_ptr<TileEngine> mEngine;
    std::unique_ptr<RtsCamera> mCamera;
};

// Each benchmark calls this before its timing loop, so the costly construction is never measured,
// and repeated runs of a benchmark reuse the same city.
City& TheCity()
{
    static City city;
    return city;
}

void BM_MinimapBuildingPass(benchmark::State& state)
{
    TheCity();
    for (auto _ : state)
        gMiniMap.UpdateBuildings();
    // An inverted rate is elapsed time divided by the count, in seconds: 8 ms for 1024 x 1024
    // pixels is about 7.6e-9, printed with the suffix n. The conversion to double comes first, so
    // the product can't overflow an integer.
    state.counters["ns/pixel"] =
        benchmark::Counter(double(state.iterations()) * double(Minimap::sTextureSize) * Minimap::sTextureSize,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MinimapBuildingPass)->Unit(benchmark::kMillisecond);

void BM_MinimapFogPass(benchmark::State& state)
{
    TheCity();
    for (auto _ : state)
        gMiniMap.UpdateFogOfWar();
}
BENCHMARK(BM_MinimapFogPass)->Unit(benchmark::kMillisecond);

void BM_MinimapCharacterPass(benchmark::State& state)
{
    TheCity();
    for (auto _ : state)
        gMiniMap.UpdateCharacters();
}
BENCHMARK(BM_MinimapCharacterPass)->Unit(benchmark::kMillisecond);

void BM_MinimapDiscDrawing(benchmark::State& state)
{
    TheCity();
    // These updates run before the timing loop, so the layers' preparation stays out of the
    // drawing time.
    for (int i = 0; i < 4; ++i)
        gMiniMap.Update();
    // One iteration draws all three layers, so the reported time is for the set and not for a
    // single disc.
    for (auto _ : state)
        for (int layer = 0; layer < 3; ++layer)
            gMiniMap.GetLayer(layer)->Draw(33, 33);
}
BENCHMARK(BM_MinimapDiscDrawing)->Unit(benchmark::kMicrosecond);
} // namespace
