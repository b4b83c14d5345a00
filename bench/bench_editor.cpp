// The map editor over our own catalogues on the null renderer: a new 98 by 98
// map (the largest the new-map dialog offers), growing it by one cell on every
// side to the largest map, 100 by 100, and, on that map, the editor frame's own
// work besides drawing the tiles and the scene (the mode panels, the top
// switch of every building tile, the view mode, the status strip and the size
// line). Budget: the new map and the growth each under 0.5 s, the frame's own
// work under 1 ms. The editor's files on 100 by 100 maps: the export (tile map
// and visibility lists) of all streets and of a block city of 600 shops each
// under 2 s on one core, and loading the all-street map's .kvl under 0.5 s.
#include <benchmark/benchmark.h>

#include "bench/BenchGameFolder.h"
#include "editor/EditorDocument.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorMapFile.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorModeBar.h"
#include "editor/EditorViewport.h"
#include "editor/StatusFrame.h"
#include "engine/ui/Container.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
bool StartEditorDocument()
{
    static bool started = false;
    if (started)
        return true;
    if (!BenchSupport::StartNullRendererInGameCopy("bench_editor"))
        return false;
    // The interface as the launcher builds it, under a root the screen's size.
    gRootContainer = new Container(nullptr, true);
    gRootContainer->SetSize(1024, 768);
    new EditorDocument();
    gEditorModeBar.Init();
    gEditorMainPanel.Init();
    EditorViewport::Create();
    started = true;
    return true;
}

void BM_NewMap98(benchmark::State& state)
{
    if (!StartEditorDocument())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    for (auto _ : state)
        gEditorDocument->NewMap(98, 98);
    benchmark::DoNotOptimize(gTileEngine->mWidth);
}
BENCHMARK(BM_NewMap98)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GrowTo100(benchmark::State& state)
{
    if (!StartEditorDocument())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        gEditorDocument->NewMap(98, 98);
        state.ResumeTiming();
        gEditorMapGrid.Grow(1);
    }
    benchmark::DoNotOptimize(gTileEngine->mWidth);
}
BENCHMARK(BM_GrowTo100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditorFrameWork100(benchmark::State& state)
{
    if (!StartEditorDocument())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    gEditorDocument->NewMap(100, 100);
    // Top mode: the frame switches every building tile's top.
    gEditorModeBar.SelectModeAt(1);
    for (auto _ : state)
    {
        EditorViewport::Get()->Update();
        StatusFrame::Get().Update();
        gEditorMainPanel.RefreshMapSize();
    }
    benchmark::DoNotOptimize(gEditorDocument->GetRenderMode());
}
BENCHMARK(BM_EditorFrameWork100)->Unit(benchmark::kMicrosecond);

// Shops of 2 x 2 cells in rows and columns with a street between them.
void BuildBlockCity(int shops)
{
    gEditorDocument->NewMap(100, 100);
    int placed = 0;
    for (int by = 0; by + 2 < 100 && placed < shops; by += 3)
        for (int bx = 0; bx + 2 < 100 && placed < shops; bx += 3, ++placed)
        {
            const VX::Vec2i main(bx + 1, by + 1);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                {
                    const VX::Vec2i pos(main.x + dx, main.y + dy);
                    gEditorMapGrid.SetCellKind(pos, EditorMapGrid::CELL_BUILDING);
                    EditorMapCell* cell = gEditorMapGrid.GetCell(pos);
                    if (dx == 0 && dy == 0)
                        cell->mBuildingObject = 0;
                    else
                        cell->mOwner = main;
                    gTileEngine->CreateBuildingTile(pos);
                }
        }
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            gEditorMapGrid.GetCell(x, y)->Apply(false);
}

void BM_Export100(benchmark::State& state)
{
    if (!StartEditorDocument())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    if (state.range(0) == 0)
        gEditorDocument->NewMap(100, 100);
    else
        BuildBlockCity(600);
    std::string failed;
    for (auto _ : state)
        if (!EditorMapFile::Export("bench_export.kvl", false, failed))
            state.SkipWithError("the export was not written");
}
BENCHMARK(BM_Export100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadKvl100(benchmark::State& state)
{
    if (!StartEditorDocument())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    gEditorDocument->NewMap(100, 100);
    gEditorDocument->SetFileName("bench_load.kvl");
    if (!gEditorDocument->Save(false))
    {
        state.SkipWithError("the map was not written");
        return;
    }
    for (auto _ : state)
        if (!gEditorDocument->LoadFile("bench_load.kvl"))
            state.SkipWithError("the map did not load");
}
BENCHMARK(BM_LoadKvl100)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
