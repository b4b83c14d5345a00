// The host's ranking as every lobby update builds it (a slot change, a map
// arrow, a join): 100 received highscore files with 20 map sections each are
// read anew and ranked in all 51 categories for one map. The bar: the time per
// file, at most twice the baseline measured in the same run, which opens and
// closes the same files signed and nothing else; so ranking and encoding cost
// no more than reading does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/core/ProfileStore.h"

namespace
{
const int kFiles = 100;
const int kMaps = 20;
const double kBar = 2.0;

std::string MapSection(int map)
{
    return "data/maps/city" + std::to_string(map) + "/city" + std::to_string(map) + ".ini";
}

// A scratch folder of received files, made once; the run works inside it.
bool PrepareFolder()
{
    static bool ready = false;
    if (ready)
        return true;
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("bench_halloffame_" + std::to_string(std::random_device()()));
    fs::create_directories(folder / "profiles" / "temp");
    fs::create_directories(folder / "profiles" / "default");
    fs::current_path(folder);
    std::mt19937 random(7);
    for (int f = 0; f < kFiles; ++f)
    {
        const std::string path = "profiles/temp/" + std::to_string(1000 + f) + "_hiscore0.pro";
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << "[Profile]\nName=Player " << f << "\nUniqueID=" << f << "\nTimestamp=1765000000\n";
            for (int m = 0; m < kMaps; ++m)
            {
                out << "[" << MapSection(m) << "]\n";
                for (int c = 0; c < ProfileStore::kNumCategories; ++c)
                {
                    const char* key = ProfileStore::GetCategoryKey(c);
                    if (ProfileStore::IsBestTimeCategory(c))
                    {
                        for (int k = 1; k <= 4; ++k)
                            out << key << k << "=" << 60000 + random() % 3000000 << "\n"
                                << key << "Date" << k << "=" << 1765000000 + random() % 100000 << "\n";
                    }
                    else
                        out << key << "=" << random() % 500 << "\n";
                }
                out << "NumGamesPlayed=" << random() % 40 << "\n";
            }
        }
        VX::IniFile::Sign(path);
    }
    ready = true;
    return true;
}

double SecondsOf(void (*work)(), int repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

void OpenAndClose()
{
    ProfileStore store;
    store.Load("profiles/temp/", "0.pro");
    benchmark::DoNotOptimize(store.GetFileCount());
}

void Rank()
{
    std::vector<int> ids;
    for (int f = 0; f < 8; ++f)
        ids.push_back(f * 11);
    const std::string bytes = ProfileStore::BuildHallOfFame(0, MapSection(kMaps / 2), ids, "0.pro");
    benchmark::DoNotOptimize(bytes.data());
}

void BM_OpenAndCloseSignedHighscoreFiles(benchmark::State& state)
{
    if (!PrepareFolder())
    {
        state.SkipWithError("the files could not be written");
        return;
    }
    for (auto _ : state)
        OpenAndClose();
    state.SetItemsProcessed(state.iterations() * kFiles);
    state.counters["us_per_file"] =
        benchmark::Counter(double(state.iterations()) * kFiles * 1e-6, benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenAndCloseSignedHighscoreFiles)->Unit(benchmark::kMillisecond);

void BM_BuildHallOfFameOfHundredFiles(benchmark::State& state)
{
    if (!PrepareFolder())
    {
        state.SkipWithError("the files could not be written");
        return;
    }
    // The baseline of this run, on the same files and the same machine load.
    const double baseline = SecondsOf(OpenAndClose, 5);
    for (auto _ : state)
        Rank();
    const double ranked = SecondsOf(Rank, 5);
    state.SetItemsProcessed(state.iterations() * kFiles);
    state.counters["us_per_file"] =
        benchmark::Counter(double(state.iterations()) * kFiles * 1e-6, benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
    state.counters["ratio_to_reading"] = ranked / baseline;
    state.counters["bar"] = kBar;
    if (ranked > kBar * baseline)
        state.SkipWithError("ranking and encoding cost more than twice the reading of the files");
}
BENCHMARK(BM_BuildHallOfFameOfHundredFiles)->Unit(benchmark::kMillisecond);
} // namespace
