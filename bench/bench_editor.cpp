// The map editor over our own catalogues on the null renderer: a new 98 by 98
// map (the largest the new-map dialog offers), growing it by one cell on every
// side to the largest map, 100 by 100, and, on that map, the editor frame's own
// work besides drawing the tiles and the scene (the mode panels, the top
// switch of every building tile, the view mode, the status strip and the size
// line). Budget: the new map and the growth each under 0.5 s, the frame's own
// work under 1 ms.
#include <benchmark/benchmark.h>

#include "bench/BenchGameFolder.h"
#include "editor/EditorDocument.h"
#include "editor/EditorMainPanel.h"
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
} // namespace
