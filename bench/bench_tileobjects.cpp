// Tile objects: a line-of-fire style pick against a 500-triangle collision layer
// (half the rays missing its bounding sphere), and building every object of our
// own catalog, as a map start does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "bench/BenchGameFolder.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/SceneObject.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"

namespace
{

// 250 quads of a 5 by 5 wall face, 10 by 25 cells: 500 triangles.
TileObject* MakeWall()
{
    const int nx = 10, ny = 25;
    VX::RenderObject* wall = new VX::RenderObject((nx + 1) * (ny + 1));
    for (int y = 0; y <= ny; ++y)
        for (int x = 0; x <= nx; ++x)
            wall->mPositions[x + y * (nx + 1)] = VX::Vec3f(-2.5f + 0.5f * float(x), 0.2f * float(y), 0.0f);
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, VX::RenderColor(255, 255, 255, 255),
                                                                   VX::RenderColor(255, 255, 255, 255),
                                                                   VX::RenderColor(255, 255, 255, 255));
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
        {
            uint16_t a = uint16_t(x + y * (nx + 1)), b = uint16_t(a + 1), c = uint16_t(a + nx + 1), d = uint16_t(c + 1);
            surface->mFaces.push_back(VX::RenderObjectFace(a, c, b));
            surface->mFaces.push_back(VX::RenderObjectFace(b, c, d));
        }
    wall->mSurfaces.push_back(surface);
    TileObject* object = new TileObject();
    object->mCollisionObject = wall;
    object->mCollisionPart = new SceneObject(wall, nullptr);
    return object;
}

void BM_PickThousandRays(benchmark::State& state)
{
    std::unique_ptr<TileObject> wall(MakeWall());
    VX::Matrix world(true);
    world.Translate(12.5f, 0.0f, 7.5f);
    VX::Matrix toLocal;
    world.AffineInverse(toLocal);
    int hits = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            // Even rays cross the wall, odd ones pass well wide of it.
            float x = 10.5f + float(i % 40) * 0.1f + ((i & 1) ? 30.0f : 0.0f);
            VX::Vec3f start(x, 1.0f + float(i % 20) * 0.2f, 0.0f);
            float distance = 0;
            hits += wall->Pick(start, VX::Vec3f(0, 0, 1), toLocal, distance, -1e20f, 1e20f) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits_per_1000"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_PickThousandRays)->Unit(benchmark::kMicrosecond);

// Builds every entry of the game folder's catalog through the null renderer.
void BM_BuildOurCatalog(benchmark::State& state)
{
    if (!BenchSupport::StartNullRendererInGameCopy("bench_tileobjects"))
    {
        state.SkipWithError("no null renderer");
        return;
    }
    int built = 0;
    for (auto _ : state)
    {
        TileObjectCatalog catalog;
        for (int id = 0; id < TileObjectCatalog::NUM_DEFINITIONS; ++id)
            if (const TileObjectDef* definition = catalog.GetDefinition(id))
                if (!definition->mFileName.empty())
                    built += catalog.AcquireObject(id) ? 1 : 0;
        catalog.Free();
    }
    state.counters["objects"] = double(built) / double(state.iterations());
    VX::RendererFactory::CleanUpRenderer();
}
BENCHMARK(BM_BuildOurCatalog)->Unit(benchmark::kMillisecond);

} // namespace
