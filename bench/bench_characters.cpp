// Loading the character properties: general.ini and the 65 type files of the
// shipped data, as Launcher::Init reads them at start-up.
#include <benchmark/benchmark.h>

#include "bench/BenchGameFolder.h"
#include "game/characters/CharacterProperties.h"

namespace
{
void BM_LoadCharacterProperties(benchmark::State& state)
{
    if (!BenchSupport::StartNullRendererInGameCopy("bench_characters"))
    {
        state.SkipWithError("no null renderer in the game folder");
        return;
    }
    for (auto _ : state)
    {
        // Unloading closes the files, so every load reads them all again.
        LoadCharacterProperties();
        benchmark::DoNotOptimize(gCharacterProperties[GUNMAN].mHitPoints);
        state.PauseTiming();
        UnloadCharacterProperties();
        state.ResumeTiming();
    }
    VX::RendererFactory::CleanUpRenderer();
}
} // namespace

BENCHMARK(BM_LoadCharacterProperties)->Unit(benchmark::kMillisecond);
