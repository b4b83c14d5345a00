// The computer players' turn on the eight-family city, headless on the
// loop-back host: the local family passive, seven computer families of levels
// 0 to 4, no pre-simulation, 3,000 steps from the first think. Per step, the
// players' turn ("World::Update Players") against the whole step
// ("World::Update"): mean, 99th percentile and maximum in ms.
// Bar: the turn's mean under 1/128 of a step (0.5 ms), its 99th percentile
// under 1/32 (2 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/core/PlayerSetup.h"
#include "game/core/World.h"
#include "game/core/session/Game.h"
#include "game/core/session/Server.h"
#include "game/map/logic/Map.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/players/AIPlayer.h"

namespace
{
const char* const kMapIni = "data/maps/eightcity/eightcity.ini";
const int kTimedSteps = 3000;
const double kMeanBarMs = 0.5;
const double kP99BarMs = 2.0;

struct Figures
{
    double mean = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

Figures Summary(std::vector<double> ms)
{
    Figures f;
    if (ms.empty())
        return f;
    std::sort(ms.begin(), ms.end());
    double sum = 0.0;
    for (double m : ms)
        sum += m;
    f.mean = sum / static_cast<double>(ms.size());
    f.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.99))];
    f.max = ms.back();
    return f;
}

// Runs steps until the world has taken the given one.
bool StepTo(Game& game, int step, std::vector<double>* players, std::vector<double>* whole)
{
    int idle = 0;
    while (gGameTime.GetStep() < step && idle < 100000)
    {
        g_pWorld->SetFastForward(true);
        const bool stepped = g_pWorld->Update();
        VX::gNetwork->Poll();
        if (!stepped)
        {
            ++idle;
            continue;
        }
        idle = 0;
        if (players != nullptr)
        {
            players->push_back(VX::gTimer->GetLastSectionTime("World::Update Players") * 1000.0);
            whole->push_back(VX::gTimer->GetLastSectionTime("World::Update") * 1000.0);
        }
    }
    (void)game;
    return gGameTime.GetStep() >= step;
}

void BM_ComputerPlayersOnTheEightFamilyCity(benchmark::State& state)
{
    if (!BenchSupport::StartNullRendererInGameCopy("bench_ai"))
    {
        state.SkipWithError("the null renderer did not start");
        return;
    }
    if (VX::gTimer == nullptr)
        VX::Timer::Initialize();
    VX::gTimer->EnableProfiler(true);
    VX::Network::Initialize();
    VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK);
    Server* server = new Server();
    server->Host("Boss", false);
    gTileObjectCatalog = new TileObjectCatalog();
    gMapIniFile = VX::IniFile::Open(kMapIni);
    LoadCharacterProperties();
    CharacterAnim::InitCharacters();
    CharacterAnim::LoadBasicTypes();
    g_pWorld = new World();
    Game* game = new Game();
    Figures turn;
    Figures step;
    int computers = 0;
    for (auto _ : state)
    {
        std::vector<PlayerSetup> setups = {PlayerSetup("Boss", 5, false, 0, -1, 0)};
        for (int slot = 1; slot < 8; ++slot)
            setups.push_back(PlayerSetup("Computer", 5, true, (slot - 1) % 5, -1, slot));
        g_pWorld->GetPlayerSetups() = setups;
        game->mPreSimulationSteps = 1000000;
        game->StartGame();
        computers = 0;
        for (Player* player : g_pWorld->GetPlayers())
            computers += dynamic_cast<AIPlayer*>(player) != nullptr ? 1 : 0;
        state.PauseTiming();
        const int first = AIPlayer::GetStartStep();
        StepTo(*game, first, nullptr, nullptr);
        state.ResumeTiming();
        std::vector<double> players;
        std::vector<double> whole;
        StepTo(*game, first + kTimedSteps, &players, &whole);
        turn = Summary(players);
        step = Summary(whole);
        state.PauseTiming();
        game->StopGame();
        state.ResumeTiming();
    }
    if (computers != 7)
        state.SkipWithError("the eight-family city did not start with seven computer players");
    state.counters["turn_mean_ms"] = turn.mean;
    state.counters["turn_p99_ms"] = turn.p99;
    state.counters["turn_max_ms"] = turn.max;
    state.counters["step_mean_ms"] = step.mean;
    state.counters["step_p99_ms"] = step.p99;
    state.counters["step_max_ms"] = step.max;
    state.counters["bar_mean_ms"] = kMeanBarMs;
    state.counters["bar_p99_ms"] = kP99BarMs;
    state.counters["computers"] = computers;
    delete game;
    delete g_pWorld;
    g_pWorld = nullptr;
    delete server;
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = nullptr;
    CharacterAnim::DeinitCharacters();
    gTileObjectCatalog->Free();
    delete gTileObjectCatalog;
    gTileObjectCatalog = nullptr;
    VX::Network::Deinitialize();
}
BENCHMARK(BM_ComputerPlayersOnTheEightFamilyCity)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
