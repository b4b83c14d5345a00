// The sun and the lamps of one frame: ApplyDaylight over a day of hours, with the
// light added to a scene renderer on RendererNull. Budget: under 2% of the 64 ms
// step per frame.
#include <benchmark/benchmark.h>

#include "bench/BenchGameFolder.h"
#include "engine/render/SceneRenderer.h"
#include "game/core/GameTime.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
// Google Benchmark calls a case more than once; the renderer starts once.
bool StartNullRenderer()
{
    static bool started = BenchSupport::StartNullRendererInGameCopy("bench_daylight");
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
} // namespace
