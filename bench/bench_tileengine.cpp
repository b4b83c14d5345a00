// The tile engine over our own catalog: one frame of the same view over a 32 by
// 32 and a 128 by 128 city (the culling must not grow with the map), loading the
// large city, the free layouts of all its streets, 10,000 height queries and
// generating every building's top and the street dirt as a game start does.
// Budget: a frame well under 5% of the 64 ms step, loading, the layouts, the
// tops and the dirt each within ten steps (640 ms), the height queries within
// 2% of a step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/RtsCamera.h"
#include "game/sim/Archive.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/buildings/StreetTextureRenderObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"
#include "game/map/tiles/TopGenerator.h"

namespace
{
const int kPavement = 5001, kStreet = 5000, kKiosk = 2000, kShop = 0;

bool StartNullRenderer()
{
    static bool started = false;
    if (started)
        return true;
    started = BenchSupport::StartNullRendererInGameCopy("bench_tileengine");
    return started;
}

// A city of pavement with a road every eighth row and column, a kiosk on every
// fifth tile and a 2 by 2 shop in every 16 by 16 block.
void BuildCity(TileEngine& engine, int size)
{
    engine.AllocateGrid(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            Street* street = engine.CreateStreetTile(VX::Vec2i(x, y));
            street->SetAccessory(0, (x % 8 == 0 || y % 8 == 0) ? kStreet : kPavement, 0.0f, 0.0f, 0.0f);
            if ((x + y) % 5 == 0)
                street->SetAccessory(1, kKiosk, 1.0f, -1.0f, 0.5f);
        }
    for (int y = 4; y + 1 < size; y += 16)
        for (int x = 4; x + 1 < size; x += 16)
        {
            BuildingTile* root = nullptr;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                {
                    BuildingTile* tile = engine.CreateBuildingTile(VX::Vec2i(x + i, y + j));
                    tile->SetTilePos(x + i, y + j);
                    tile->SetPosition(VX::Vec2f((x + i) * 5.0f + 2.5f, (y + j) * 5.0f + 2.5f));
                    if (root == nullptr)
                        root = tile;
                    else
                        tile->SetOwner(root);
                }
            root->SetLevelObject(kShop, 0);
        }
}

struct City
{
    explicit City(int size)
    {
        gTileObjectCatalog = &mCatalog;
        gTileEngine = &mEngine;
        BuildCity(mEngine, size);
    }
    ~City()
    {
        mEngine.ClearMap();
        gTileEngine = nullptr;
        mCatalog.Free();
        gTileObjectCatalog = nullptr;
    }
    TileObjectCatalog mCatalog;
    TileEngine mEngine;
};

void BM_RenderSameView(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    City city(static_cast<int>(state.range(0)));
    RtsCamera camera;
    // The ground a strategy camera sees: about 60 by 45 units near the map's corner.
    const std::vector<VX::Vec2f> view = {VX::Vec2f(20.0f, 20.0f), VX::Vec2f(80.0f, 20.0f), VX::Vec2f(90.0f, 65.0f),
                                         VX::Vec2f(10.0f, 65.0f)};
    for (auto _ : state)
    {
        ++city.mEngine.mRenderStamp;
        std::vector<VX::Vec2f> polygon = view;
        city.mEngine.RenderArea(camera, polygon, false);
        city.mEngine.RenderArea(camera, polygon, true);
    }
}
BENCHMARK(BM_RenderSameView)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_LoadLargeCity(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    std::vector<uint8_t> bytes;
    {
        City city(128);
        Archive ar;
        city.mEngine.Save(ar);
        bytes = ar.GetStoredBytes();
    }
    TileObjectCatalog catalog;
    gTileObjectCatalog = &catalog;
    for (auto _ : state)
    {
        TileEngine engine;
        gTileEngine = &engine;
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(engine.Load(in));
        engine.ClearMap();
    }
    gTileEngine = nullptr;
    catalog.Free();
    gTileObjectCatalog = nullptr;
}
BENCHMARK(BM_LoadLargeCity)->Unit(benchmark::kMillisecond);

void BM_FreeLayoutsOfAllStreets(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    City city(128);
    int blocked = 0;
    for (auto _ : state)
    {
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
            {
                int level = 0;
                std::vector<uint8_t> cells;
                blocked += city.mEngine.FindTileFreeLayout(4, 1, level, cells, VX::Vec2i(x, y)) ? 1 : 0;
            }
    }
    state.counters["blocked"] = double(blocked) / double(state.iterations());
}
BENCHMARK(BM_FreeLayoutsOfAllStreets)->Unit(benchmark::kMillisecond);

void BM_TenThousandHeights(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    City city(128);
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < 10000; ++i)
        {
            float x = static_cast<float>((i * 37) % 640) + 0.3f, z = static_cast<float>((i * 53) % 640) + 0.7f;
            Tile* tile = city.mEngine.GetTile(VX::Vec2i(static_cast<int>(x * 0.2f), static_cast<int>(z * 0.2f)));
            sum += tile != nullptr ? tile->GetHeightAt(VX::Vec3f(x, 0.0f, z)) : 0.0f;
        }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_TenThousandHeights)->Unit(benchmark::kMicrosecond);

// A game start's tops: a new generator (tables and models read) and every
// building's top, windows and stairs built from the shipped pieces.
void BM_GenerateAllTops(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    City city(128);
    int tops = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (Tile* tile : city.mEngine.mTiles)
            if (tile != nullptr && tile->mKind == 1 && tile->mOwner == nullptr)
                static_cast<BuildingTile*>(tile)->RemoveTop();
        delete city.mEngine.mTopGenerator;
        city.mEngine.mTopGenerator = nullptr;
        state.ResumeTiming();
        city.mEngine.GenerateAllTops(true);
    }
    for (Tile* tile : city.mEngine.mTiles)
        if (tile != nullptr && tile->mKind == 1 && tile->mOwner == nullptr)
            tops += static_cast<BuildingTile*>(tile)->mLevelObjects[1] >= 0 ? 1 : 0;
    state.counters["tops"] = tops;
}
BENCHMARK(BM_GenerateAllTops)->Unit(benchmark::kMillisecond);

// A game start's street dirt: the blocks of the whole grid, then every block's
// band and drop shadows from its shops' ground objects, uploaded.
void BM_CreateStreetTextures(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    City city(128);
    for (auto _ : state)
        city.mEngine.CreateStreetTextures();
    int drawn = 0;
    const StreetTextureRenderObject* dirt = city.mEngine.mStreetTextures;
    for (size_t g = 0; dirt != nullptr && g < dirt->mGroupObjects.size(); ++g)
        drawn += dirt->mGroupObjects[g] != nullptr ? 1 : 0;
    state.counters["blocks_drawn"] = drawn;
    state.counters["budget_ms"] = 10 * 64.0;
}
BENCHMARK(BM_CreateStreetTextures)->Unit(benchmark::kMillisecond);

} // namespace
