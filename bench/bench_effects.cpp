// The shot, car and notification effects of one drawn frame through the null
// renderer: 50 cars queued with their rings, lit bodies and guns and their
// exhaust and damage smoke emitted, 300 live tracers with their casings and
// muzzle smoke, 100 ricochets' fragments and sparks, and 200 floating
// notifications with their text, each updated and drawn. The bar is 2 ms a frame (1/32 of a step):
// "ms_per_frame".

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "engine/core/Timer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/Matrix.h"
#include "engine/render/SceneRenderer.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/BulletTracerManager.h"
#include "game/objects/DrivableVehicle.h"
#include "game/play/DynamicResources.h"
#include "game/objects/MoneyNotification.h"
#include "game/objects/RKParticleSystem.h"
#include "game/objects/RicochetEffectManager.h"
#include "game/objects/VehicleResources.h"
#include "game/objects/WordNotification.h"
#include "game/players/LocalPlayer.h"

namespace
{
const int kTiles = 20;
const int kTracers = 300;
const int kRicochets = 100;
const int kNotifications = 200;
const int kCars = 50;

long long gFakeMilliseconds = 0;
double FakeClock()
{
    return (double(gFakeMilliseconds) + 0.25) / 1000.0;
}

// The game clock's marked time, moved by hand so every frame shows the same.
void MarkAt(long long milliseconds)
{
    gFakeMilliseconds = milliseconds;
    gGameTime.MarkStep();
}

void BM_EffectsFrame(benchmark::State& state)
{
    static const bool renderer = BenchSupport::StartNullRendererInGameCopy("bench_effects");
    if (!renderer)
    {
        state.SkipWithError("no null renderer (build the game folder first)");
        return;
    }
    LoadDynamicResources();
    LoadVehicleResources();
    VX::Timer::SetClockSource(&FakeClock);
    VX::Timer::Initialize();
    gGameTime.SetStepLength(1000000);
    gGameTime.SetStep(0);
    gGameTime.SyncToStep(0);
    MarkAt(1);

    // A seen city of open street for the effects to fall on.
    Map map(kTiles, kTiles);
    std::vector<std::unique_ptr<Tile>> tiles;
    for (int y = 0; y < kTiles; ++y)
        for (int x = 0; x < kTiles; ++x)
        {
            tiles.push_back(std::make_unique<Tile>());
            MapElement* element = map.GetElementTilePos(VX::Vec2i(x, y));
            element->mTile = tiles.back().get();
            element->AddViewer(0);
        }
    gMap = &map;
    LocalPlayer local;
    local.SetFamily(0);
    gHumanPlayer = &local;

    // The cars: each with a driver and a gunner, half of them smoking.
    World world;
    g_pWorld = &world;
    SceneRenderer scene;
    gSceneRenderer = &scene;
    // Looking down on the middle of the cars, so none is culled.
    VX::Matrix view;
    view.RotateX(1.5707964f);
    view.Translate(-45.0f, -120.0f, -40.0f);
    scene.SetCamera(view, 1.0f, 1.0f, 400.0f);
    TileEngine engine;
    engine.mFrameTime = 16;
    gTileEngine = &engine;
    gFamilies[0].mColorIndex = 0;
    for (int i = 0; i < kCars; ++i)
    {
        DrivableVehicle* car = new DrivableVehicle(TOWNCAR, i);
        gVehicles.push_back(car);
        car->Activate();
        car->SetPosition(VX::Vec2f(5.0f + float(i % 10) * 9.0f, 5.0f + float(i / 10) * 15.0f));
        car->SetFamily(&gFamilies[0]);
        car->SetSeats({i + 1, i + 1001, -1, -1});
        if (i % 2 == 0)
            car->TakeDamage(500, false);
        car->GetVisuals().ShowMuzzleFlash(0, VX::Vec2f(50.0f, 50.0f));
    }

    BulletTracerManager tracers;
    RicochetEffectManager ricochets;
    std::vector<std::unique_ptr<NotificationBase>> notifications;
    for (int i = 0; i < kTracers; ++i)
    {
        const float z = 1.0f + float(i % 90);
        tracers.AddTracerFromPoint(VX::Vec3f(2.0f, 1.0f, z), VX::Vec3f(60.0f, 1.0f, z + 5.0f));
    }
    for (int i = 0; i < kRicochets; ++i)
        ricochets.AddRicochet(VX::Vec3f(5.0f + float(i % 80), 1.2f, 40.0f), VX::Vec3f(-1.0f, 0.0f, 0.3f));
    for (int i = 0; i < kNotifications; ++i)
    {
        const VX::Vec3f at(5.0f + float(i % 80), 0.0f, 20.0f + float(i / 80));
        if (i % 2 == 0)
            notifications.emplace_back(new MoneyNotification(at, 250 + i, i % 4 == 0 ? 40 : 0, 0.5f));
        else
            notifications.emplace_back(new WordNotification(nullptr, "Hands off my\\nbusiness!", -1));
    }
    // One step later every tracer has started; the clock then stands still,
    // so each frame holds all of them.
    MarkAt(11);
    tracers.Update();
    ricochets.Update();

    SceneRenderContext context;
    int frames = 0;
    for (auto _ : state)
    {
        // The clouds are stepped by the world, which this frame does not
        // run: now and then they are emptied, off the clock.
        if (++frames % 64 == 0)
        {
            state.PauseTiming();
            for (Dynamic* dynamic : world.GetVisualDynamics())
                if (auto* system = dynamic_cast<RKParticleSystem*>(dynamic))
                {
                    system->GetParticleList(0).clear();
                    system->GetParticleList(1).clear();
                }
            state.ResumeTiming();
        }
        scene.BeginFrame();
        for (Vehicle* car : gVehicles)
            car->UpdateVisuals();
        tracers.Update();
        ricochets.Update();
        tracers.Render(context);
        ricochets.Render(context);
        for (std::unique_ptr<NotificationBase>& notification : notifications)
        {
            notification->Update();
            notification->Render(context);
        }
    }
    state.counters["ms_per_frame"] =
        benchmark::Counter(1.0e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["tracers"] = static_cast<double>(tracers.GetTracers().size());
    state.counters["fragments"] = static_cast<double>(ricochets.GetFragments().size());
    state.counters["car_parts_queued"] = static_cast<double>(scene.GetEntries().size());

    for (Vehicle*& car : gVehicles)
        delete car;
    gVehicles.clear();
    for (Dynamic* dynamic : world.GetVisualDynamics())
        delete dynamic;
    g_pWorld = nullptr;
    gSceneRenderer = nullptr;
    gTileEngine = nullptr;
    FreeVehicleResources();
    gHumanPlayer = nullptr;
    gMap = nullptr;
    VX::Timer::Deinitialize();
    VX::Timer::SetClockSource(nullptr);
    FreeDynamicResources();
}
} // namespace

BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMillisecond);
