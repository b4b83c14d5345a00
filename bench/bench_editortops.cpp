// The editor's tops on the largest map: "Make Default Tops" with the Docks
// style over a 100 by 100 map holding 600 shops (each with its back building)
// within ten steps' time, 0.64 s; and the three mode panels rebuilt with 1,000
// top pieces in the catalogue within 50 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchScratch.h"
#include "editor/EditorCellBrush.h"
#include "editor/EditorDocument.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorModeBar.h"
#include "editor/TopSettingsWindow.h"
#include "engine/core/System.h"

namespace
{
const int kShopFront = 0;
const int kShops = 600;
const int kPieces = 1000;

int sShops = 0;

// The editor started as the program starts it, on the null renderer in a
// scratch copy of the game folder (fonts and textures as the editor has them).
bool StartCity()
{
    static bool started = false;
    if (started)
        return true;
    namespace fs = std::filesystem;
    const fs::path game = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
    const fs::path folder = BenchSupport::RunScratchFolder("tw_bench_editortops");
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder / "Renderers");
    fs::copy_file(game / "Renderers" / "RendererNull.so", folder / "Renderers" / "RendererNull.so");
    fs::copy(game / "data", folder / "data", fs::copy_options::recursive, error);
    fs::copy(game / "config", folder / "config", fs::copy_options::recursive, error);
    std::ofstream(folder / "config" / "system.ini") << "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n"
                                                    << "[System]\nExitedProperly=1\n";
    // A catalogue full of top pieces, all of one model.
    std::ofstream misc(folder / "data/maps/tileobjects/topgenerator/misc.ini");
    for (int i = 0; i < kPieces; ++i)
        misc << "[" << i << "]\nFilename=data/models/top_piece_chimney.vxo\nType=default\n";
    misc.close();
    fs::current_path(folder);
    setenv("TARNWICK_PROGRAM_DIR", folder.c_str(), 1);
    setenv("TARNWICK_LOCK_DIR", (folder / "lock").c_str(), 1);
    if (!VX::System::Initialize("Renderers/"))
        return false;
    new EditorDocument();
    if (!gEditorLauncher.Init())
        return false;
    // Taken down before the engine's own statics go.
    std::atexit([] {
        gEditorLauncher.Destroy();
        delete gEditorDocument;
        VX::System::Destroy();
    });
    gEditorDocument->NewMap(100, 100);
    // Fronts two cells deep with their backs behind: a shop every fourth cell
    // across and down.
    for (int y = 2; y < 100 && sShops < kShops; y += 4)
        for (int x = 0; x + 1 < 100 && sShops < kShops; x += 4)
        {
            EditorCellBrush shop;
            shop.SetObject(kShopFront);
            shop.Place(*gEditorMapGrid.GetCell(x, y), 0);
            const EditorMapCell* cell = gEditorMapGrid.GetCell(x, y);
            sShops += cell != nullptr && cell->mIsBuilding ? 1 : 0;
        }
    started = true;
    return true;
}

void BM_MakeDefaultTopsDocks(benchmark::State& state)
{
    if (!StartCity())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        gEditorMapGrid.ClearTops();
        state.ResumeTiming();
        gEditorMapGrid.GenerateTopsByStyle(3);
    }
    state.counters["shops"] = sShops;
}
BENCHMARK(BM_MakeDefaultTopsDocks)->Unit(benchmark::kMillisecond);

void BM_RebuildPanelsWithAThousandPieces(benchmark::State& state)
{
    if (!StartCity())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    for (auto _ : state)
        gEditorModeBar.RebuildPanels();
    state.counters["pieces"] = kPieces;
}
BENCHMARK(BM_RebuildPanelsWithAThousandPieces)->Unit(benchmark::kMillisecond);

// The share of the top generator window in it: its five piece lists.
void BM_TopWindowWithAThousandPieces(benchmark::State& state)
{
    if (!StartCity())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    for (auto _ : state)
        TopSettingsWindow::Get().Init();
    state.counters["items"] = 5 * kPieces;
}
BENCHMARK(BM_TopWindowWithAThousandPieces)->Unit(benchmark::kMillisecond);
} // namespace
