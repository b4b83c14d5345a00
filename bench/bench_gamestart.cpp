// The start of a game on the sample city, headless, with its shipped
// seek-cover and room maps: everything Game::StartGame builds, from the map's
// catalogues to the world's first step, for a skirmish of four families.
// Budget: under 30 steps' time (30 x 64 ms = 1.92 s); the stop that follows
// each start is not timed.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchGameFolder.h"
#include "engine/core/IniFile.h"
#include "game/core/MapIniFile.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/map/logic/Map.h"
#include "game/map/objects/TileObjectCatalog.h"

namespace
{
const char* const kMapIni = "data/maps/samplecity/samplecity.ini";
const double kBudgetMs = 30 * 64.0;

bool PrepareGameCopy()
{
    static bool prepared = false;
    if (prepared)
        return true;
    if (!BenchSupport::StartNullRendererInGameCopy("bench_gamestart"))
        return false;
    prepared = true;
    return true;
}

void BM_StartGameOnTheSampleCity(benchmark::State& state)
{
    if (!PrepareGameCopy())
    {
        state.SkipWithError("the null renderer did not start");
        return;
    }
    gTileObjectCatalog = new TileObjectCatalog();
    gMapIniFile = VX::IniFile::Open(kMapIni);
    g_pWorld = new World();
    Game* game = new Game();
    int width = 0;
    for (auto _ : state)
    {
        g_pWorld->GetPlayerSetups() = {PlayerSetup("Boss", 5, false, 0, -1, 0),
                                       PlayerSetup("Normal Computer", 5, true, 3, -1, 1),
                                       PlayerSetup("Normal Computer", 5, true, 3, -1, 2),
                                       PlayerSetup("Normal Computer", 5, true, 3, -1, 3)};
        game->StartGame();
        width = gMap != nullptr ? gMap->GetWidth() : 0;
        state.PauseTiming();
        game->StopGame();
        state.ResumeTiming();
    }
    if (width != 24)
        state.SkipWithError("the sample city did not load");
    state.counters["budget_ms"] = kBudgetMs;
    delete game;
    delete g_pWorld;
    g_pWorld = nullptr;
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = nullptr;
    gTileObjectCatalog->Free();
    delete gTileObjectCatalog;
    gTileObjectCatalog = nullptr;
}
BENCHMARK(BM_StartGameOnTheSampleCity)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
