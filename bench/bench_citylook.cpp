// The city's look per frame on RendererNull: ApplyDaylight over a day of hours,
// and a full view of street accessories (a lamp post and a tree on every tile,
// the sample city's own models) at night, both passes. Budget: each under 2% of
// the 64 ms step per frame. And the street dirt's blocks of a 128 by 128 city
// of shops, through the ordered frontier and through the scan from the first
// candidate it replaces: the frontier at least ten times faster.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "engine/render/Matrix.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "game/sim/GameTime.h"
#include "game/map/buildings/Street.h"
#include "game/map/buildings/StreetTextureRenderObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
const int kLampPost = 3000, kTree = 3001;

// Google Benchmark calls a case more than once; the renderer starts once.
bool StartNullRenderer()
{
    static bool started = BenchSupport::StartNullRendererInGameCopy("bench_citylook");
    return started;
}

void BM_ApplyDaylight(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    SceneRenderer scene;
    gSceneRenderer = &scene;
    TileEngine engine;
    float hour = 0.0f, lamps = 0.0f;
    for (auto _ : state)
    {
        gGameTime.SetHourOfDay(hour);
        scene.BeginFrame();
        lamps += engine.ApplyDaylight();
        hour = hour < 23.5f ? hour + 0.37f : 0.0f;
    }
    benchmark::DoNotOptimize(lamps);
    gSceneRenderer = nullptr;
}
BENCHMARK(BM_ApplyDaylight)->Unit(benchmark::kMicrosecond);

void BM_AccessoriesOfAFullView(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    TileObjectCatalog catalog;
    gTileObjectCatalog = &catalog;
    catalog.LoadMapCatalogs("data/maps/samplecity/streetaccessories.ini", "", "", "");
    SceneRenderer scene;
    // Looking straight down on the middle of the view from 100 units up.
    VX::Matrix look(true);
    look.RotateX(1.5707964f).Translate(-50.0f, -100.0f, -42.0f);
    scene.SetCamera(look, 0.5f, 1.0f, 1000.0f);
    gSceneRenderer = &scene;
    {
        TileEngine engine;
        gTileEngine = &engine;
        engine.AllocateGrid(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                Street* street = engine.CreateStreetTile(VX::Vec2i(x, y));
                street->SetAccessory(1, kLampPost, 1.5f, 0.0f, 0.0f);
                street->SetAccessory(2, kTree, -1.5f, 1.0f, 0.0f);
            }
        gGameTime.SetHourOfDay(21.0f);
        RtsCamera camera;
        // About 60 by 45 units of ground, as a strategy camera sees it.
        const std::vector<VX::Vec2f> view = {VX::Vec2f(20.0f, 20.0f), VX::Vec2f(80.0f, 20.0f),
                                             VX::Vec2f(90.0f, 65.0f), VX::Vec2f(10.0f, 65.0f)};
        for (auto _ : state)
        {
            scene.BeginFrame();
            ++engine.mRenderStamp;
            std::vector<VX::Vec2f> polygon = view;
            engine.RenderArea(camera, polygon, false);
            engine.RenderArea(camera, polygon, true);
        }
        state.counters["queued"] = double(scene.GetEntries().size());
        engine.ClearMap();
        gTileEngine = nullptr;
    }
    gSceneRenderer = nullptr;
    catalog.Free();
    gTileObjectCatalog = nullptr;
}
BENCHMARK(BM_AccessoriesOfAFullView)->Unit(benchmark::kMicrosecond);

// The building tiles of 128 by 128 tiles: a 2 by 2 shop in every 4 by 4 block,
// and a row of four shops joined into one block every 32 rows.
std::vector<int> ShopTiles()
{
    std::vector<int> tiles;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if ((x % 4 < 2 && y % 4 < 2) || (y % 32 == 2 && x < 16))
                tiles.push_back(x + y * 128);
    return tiles;
}

void BM_DirtBlocksByFrontier(benchmark::State& state)
{
    const std::vector<int> tiles = ShopTiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(StreetTextureRenderObject::FindGroups(tiles, 128));
}
BENCHMARK(BM_DirtBlocksByFrontier)->Unit(benchmark::kMillisecond);

void BM_DirtBlocksByRescan(benchmark::State& state)
{
    const std::vector<int> tiles = ShopTiles();
    for (auto _ : state)
    {
        std::vector<int> candidates = tiles;
        std::vector<std::vector<int>> groups;
        while (!candidates.empty())
        {
            std::vector<int> group = {candidates.front()};
            candidates.erase(candidates.begin());
            for (size_t k = 0; k < candidates.size();)
            {
                bool touches = false;
                for (int member : group)
                    touches = touches || std::abs(candidates[k] % 128 - member % 128) +
                                                 std::abs(candidates[k] / 128 - member / 128) <= 1;
                if (!touches)
                {
                    ++k;
                    continue;
                }
                group.push_back(candidates[k]);
                candidates.erase(candidates.begin() + static_cast<long>(k));
                k = 0;
            }
            groups.push_back(group);
        }
        benchmark::DoNotOptimize(groups);
    }
}
BENCHMARK(BM_DirtBlocksByRescan)->Unit(benchmark::kMillisecond);
} // namespace
