// The markers of one frame: the marker step for 500 drawn family units (rings,
// highlight, signs, stun stars) and the overlay pass of bars and stars over the
// 50 of them that are selected, in the null renderer with our marker models.
// Target: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "engine/core/Timer.h"
#include "engine/render/CameraMatrices.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/CharacterMarkerModels.h"
#include "game/characters/CharacterMarkers.h"
#include "game/characters/LevelUpStar.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"

namespace
{
const int kDrawn = 500;
const int kSelected = 50;

void BM_MarkersAndOverlayOfAFrame(benchmark::State& state)
{
    if (!BenchSupport::StartNullRendererInGameCopy("bench_markers"))
    {
        state.SkipWithError("no null renderer in the game folder");
        return;
    }
    VX::Timer::Initialize();
    // The clock is set once and the frame loop does not advance it, so every frame is drawn at the
    // same game time.
    gGameTime.SetStepLength(100);
    gGameTime.SyncToStep(100);
    gGameTime.MarkStep();
    CharacterMarkerModels::Load();
    for (int k = 0; k < Family::kNumFamilies; ++k)
        gFamilies[k].mColor = gFamilyColours[k];
    std::unique_ptr<LevelUpStar> pass(new LevelUpStar());
    // The global is a bare pointer to the pass owned here; it is set back to null below before the
    // pass is freed.
    gLevelUpStar = pass.get();
    std::vector<std::unique_ptr<Mafioso>> units;
    for (int i = 0; i < kDrawn; ++i)
    {
        units.emplace_back(new Mafioso(GUNMAN, 1));
        Mafioso* unit = units.back().get();
        unit->InitType();
        unit->SetFamilyIndex(i % Family::kNumFamilies);
        // Rows of 25, 2 units apart: unit 499 has column 24 and row 19 and stands at (49, 39).
        unit->SetPos(float(i % 25) * 2.0f + 1.0f, float(i / 25) * 2.0f + 1.0f);
        if (i < kSelected)
            unit->GetVisual().SetVisible(true);
    }
    SceneRenderer scene;
    const VX::Matrix view =
        VX::MakeViewMatrix(VX::Vec3f(25.0f, 45.0f, 60.0f), VX::Vec3f(1.0f, 1.0f, 1.0f), 0.0f, 0.9f, 0.0f);
    for (auto _ : state)
    {
        scene.BeginFrame();
        scene.SetCamera(view, 0.6f, 1.0f, 1000.0f);
        for (size_t i = 0; i < units.size(); ++i)
        {
            Mafioso& unit = *units[i];
            // Every seventh unit is highlighted, 72 of the 500. The test for every third in the
            // Draw call holds for 167.
            unit.GetVisual().SetHighlighted(i % 7 == 0);
            CharacterMarkers::Draw(unit, &scene, true, i % 3 == 0, unit.GetRenderPos(), unit.GetRenderAngle());
            // Only the first 50 units were made visible above, so only they join the overlay pass.
            // They are added anew each frame, before Render.
            if (unit.GetVisual().IsVisible())
                pass->AddCharacter(&unit);
        }
        SceneRenderContext context;
        context.mEye = VX::Vec3f(25.0f, 45.0f, 60.0f);
        pass->Render(context);
        benchmark::DoNotOptimize(scene.GetEntries().size());
    }
    // The order matters: the selection is emptied before its units are freed, the models are
    // unloaded once no unit is left to draw, and the renderer goes last.
    gSelectedCharacters.clear();
    units.clear();
    gLevelUpStar = nullptr;
    pass.reset();
    CharacterMarkerModels::Unload();
    // Resets the families, whose colours were set for this benchmark.
    for (Family& family : gFamilies)
        family.Init();
    VX::Timer::Deinitialize();
    VX::RendererFactory::CleanUpRenderer();
}
BENCHMARK(BM_MarkersAndOverlayOfAFrame)->Unit(benchmark::kMicrosecond);
} // namespace
