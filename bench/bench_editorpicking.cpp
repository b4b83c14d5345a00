// The editor's pick under the mouse on the largest map, 100 by 100 cells of
// streets that carry ten objects each (the ground and nine kiosks) with a shop
// on every fifth row, seen at the widest zoom and the lowest pitch, so that the
// walk over the cells is the longest: budget 1 us per object tested. The walk's
// bookkeeping alone (a pick that tests no object) against the literal scan of
// the tested-cell list: at least ten times faster, and the hits the same.
#include <benchmark/benchmark.h>

#include "bench/BenchGameFolder.h"
#include "editor/EditorCellBrush.h"
#include "editor/EditorDocument.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorModeBar.h"
#include "editor/EditorPicker.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"

namespace
{
const int kKiosk = 2000;
const int kShopFront = 0;

RtsCamera* sCamera = nullptr;

bool StartCity()
{
    static bool started = false;
    if (started)
        return true;
    if (!BenchSupport::StartNullRendererInGameCopy("bench_editorpicking"))
        return false;
    gRootContainer = new Container(nullptr, true);
    gRootContainer->SetSize(1024, 768);
    new EditorDocument();
    gEditorModeBar.Init();
    gEditorMainPanel.Init();
    gEditorDocument->NewMap(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            EditorMapCell* cell = gEditorMapGrid.GetCell(x, y);
            if (cell == nullptr || cell->mIsBuilding)
                continue;
            if (y % 5 == 2 && x % 2 == 0)
            {
                EditorCellBrush shop;
                shop.SetObject(kShopFront);
                shop.Place(*cell, 0);
                continue;
            }
            for (int slot = 1; slot < EditorMapCell::NUM_SLOTS; ++slot)
                cell->SetSlot(kKiosk, -2.0f + 0.45f * float(slot), 0.0f, 1.5f - 0.3f * float(slot), 0.0f, slot);
            cell->Apply(true);
        }
    sCamera = new RtsCamera();
    sCamera->SetLimits(0.0f, 0.0f, 500.0f, 500.0f);
    sCamera->SetPitchRange(0.1f, 1.5707964f);
    sCamera->SetZoomRange(0.16f, 1.2f);
    // Below the height of the tallest objects the walk runs from the ground
    // point all the way back to the camera: across the whole map.
    sCamera->Set(VX::Vec3f(2.0f, 17.5f, 2.0f), 0.785f, 0.1f, 0.0f, 1.2f);
    started = true;
    return true;
}

// Rays from the camera across the whole map, nearly level, towards its far corner.
VX::Vec3f Ray(int i)
{
    const VX::Vec3f eye = sCamera->GetPosition();
    VX::Vec3f target(495.0f - 3.0f * float(i % 40), 0.0f, 495.0f - 5.0f * float(i % 17));
    VX::Vec3f d(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    d.Normalize();
    return d;
}

void BM_PickOnTheLargestCity(benchmark::State& state)
{
    if (!StartCity())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    EditorPicker picker;
    long long objects = 0;
    int i = 0;
    for (auto _ : state)
    {
        picker.Pick(sCamera->GetPosition(), Ray(i++), EditorPicker::MODE_CELLS, false, sCamera);
        objects += picker.GetObjectsTested();
        benchmark::DoNotOptimize(picker.GetBestDistance());
    }
    state.counters["objects_per_pick"] = double(objects) / double(state.iterations());
    state.counters["walk_steps"] = picker.GetWalkSteps();
    state.counters["s_per_object"] =
        benchmark::Counter(double(objects), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PickOnTheLargestCity)->Unit(benchmark::kMicrosecond);

// Arg 0: the per-cell stamps; 1: the tested-cell list scanned.
void BM_WalkBookkeeping(benchmark::State& state)
{
    if (!StartCity())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    EditorPicker stamps, list;
    list.SetListBookkeeping(true);
    // The same hits both ways first.
    for (int k = 0; k < 40; ++k)
    {
        stamps.Pick(sCamera->GetPosition(), Ray(k), EditorPicker::MODE_CELLS, false, sCamera);
        list.Pick(sCamera->GetPosition(), Ray(k), EditorPicker::MODE_CELLS, false, sCamera);
        if (stamps.GetHitSlot() != list.GetHitSlot() || stamps.GetBestDistance() != list.GetBestDistance() ||
            stamps.GetHitCellPosition().x != list.GetHitCellPosition().x ||
            stamps.GetHitCellPosition().y != list.GetHitCellPosition().y)
        {
            state.SkipWithError("the list and the stamps hit differently");
            return;
        }
    }
    EditorPicker& picker = state.range(0) == 0 ? stamps : list;
    int i = 0;
    for (auto _ : state)
    {
        // Top pieces in ground mode test nothing: what is left is the walk.
        picker.Pick(sCamera->GetPosition(), Ray(i++), EditorPicker::MODE_TOPS, true, sCamera);
        benchmark::DoNotOptimize(picker.GetTestedCells().size());
    }
    state.counters["cells_per_pick"] = double(picker.GetTestedCells().size());
}
BENCHMARK(BM_WalkBookkeeping)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
