// The server browser's list rebuilt from 300 answered games: the rows are
// sorted, checked and made anew, as after every search and header click. The
// bar: at most 50 microseconds a game, so that 300 fit one 16 ms frame. The
// search's one-second gather is a wait, not work, and is not timed; the
// browser searches 127.0.0.1 only.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/BenchGameFolder.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/UILayers.h"
#include "ui/lobby/JoinGameScreen.h"

namespace
{
// Made-up answers are put straight into the join screen's search, and each pass times one rebuild
// of the rows from them. The screen needs the renderer, fonts, language, root container and UI
// layers set up before it, and they are torn down after it. The run fails if the row count is off
// or the measured cost passes the bar.
const int kGames = 300;
const double kBarMicroseconds = 50.0;

Online::ServerSearch::Entry Game(int i)
{
    Online::ServerSearch::Entry entry;
    entry.address = "127.0.0.1";
    entry.ping = i % 90;
    // The product modulo 1000 scatters the names: games 0, 1 and 2 get 0, 919 and 838. No two of
    // the 300 share a name, and they don't arrive in order.
    entry.values["hostname"] = "Game of family " + std::to_string(i * 7919 % 1000);
    entry.values["mapname"] = i % 3 == 0 ? "Uptown - Docks" : "Little Italy - Market";
    entry.values["gamever"] = i % 10 == 0 ? "1.3.9" : JoinGameScreen::VersionText();
    // Runs 1 to 4 against a maximum of 4, so every fourth game is full.
    entry.values["numplayers"] = std::to_string(1 + i % 4);
    entry.values["maxplayers"] = std::to_string(4);
    entry.values["password"] = i % 5 == 0 ? "17766" : "0";
    return entry;
}

void BM_FillServerListOf300Games(benchmark::State& state)
{
    setenv("TARNWICK_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    if (!BenchSupport::StartNullRendererInGameCopy("bench_serverlist"))
    {
        state.SkipWithError("the null renderer did not start");
        return;
    }
    VX::TextureManager::Initialize();
    FontManager::SetBasePath("data/fonts/ansi");
    LocaleTable::Get().SetLanguage("english");
    gRootContainer = new Container(nullptr, true);
    gRootContainer->SetRelativeSize(1.0f, 1.0f);
    UILayers::Create();
    JoinGameScreen* screen = new JoinGameScreen();
    gJoinGameScreen = screen;
    screen->Init();
    screen->StopUpdate();
    double seconds = 0.0;
    for (auto _ : state)
    {
        // Refilling the entries is set-up, so it stays outside the benchmark's time and the local
        // clock.
        state.PauseTiming();
        std::vector<Online::ServerSearch::Entry>& entries = screen->GetSearch().GetEntries();
        entries.clear();
        for (int i = 0; i < kGames; ++i)
            entries.push_back(Game(i));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        screen->FillServerList();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Read while the screen still exists; the check waits until the globals are cleaned up, so its
    // early return leaves nothing behind.
    const size_t rows = screen->GetRows().size();
    screen->Destroy();
    delete screen;
    gJoinGameScreen = nullptr;
    UILayers::Destroy();
    delete gRootContainer;
    gRootContainer = nullptr;
    VX::TextureManager::Deinitialize();
    if (rows != static_cast<size_t>(kGames))
    {
        state.SkipWithError("not every game became a row");
        return;
    }
    state.SetItemsProcessed(state.iterations() * kGames);
    // Rate and invert together give time divided by this value: 10 passes in 0.1 s are 0.003
    // million games, so 33.3 microseconds a game.
    state.counters["us_per_game"] =
        benchmark::Counter(double(state.iterations()) * kGames * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bar_us"] = kBarMicroseconds;
    // Wall time from the local clock, which the function can compare with the bar itself: 0.12 s
    // over 10 passes is 40.
    const double perGame = seconds * 1e6 / (double(state.iterations()) * kGames);
    state.counters["measured_us"] = perGame;
    if (perGame > kBarMicroseconds)
        state.SkipWithError(("a game's row costs " + std::to_string(perGame) + " microseconds, more than 50").c_str());
}
BENCHMARK(BM_FillServerListOf300Games)->Unit(benchmark::kMillisecond);
} // namespace
