// Shots and particles. On the bench city with 2,000 characters, one step's
// 300 shots (half of them hitting someone, half at cells the local player
// sees) settled by ShootBullet, against the bare line-of-fire queries of the
// same shots in the same run: "vs_line_of_fire" is the ratio (bar 1.25). And
// one frame of 50 particle systems holding 20,000 particles, simulated and
// built into quads through the null renderer: "ns_per_particle" (bar 100).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchScratch.h"
#include "bench/BenchCity.h"
#include "bench/BenchGameFolder.h"
#include "engine/core/IniFile.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/Vec3f.h"
#include "game/characters/Character.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/objects/BloodParticleSystem.h"
#include "game/objects/ShootBullet.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/players/LocalPlayer.h"

namespace
{
using BenchCity::Lcg;

// Two separate measurements share this code. The shot benchmark takes a city, crowd and shot list
// built once, then runs the same list through ShootBullet and through the plain query in every
// iteration. Building the city also sets the global map, world, ini file and human player, which
// stay in place for the rest of the process. The particle benchmark builds its own systems on each
// call and needs only the null renderer.
const int kCharacters = 2000;
const int kShots = 300;
const float kTile = 5.0f;

// A tile counts as street when it has an element, carries no building and has a cost above zero; a
// missing element gives false.
bool IsStreetTile(const Map& map, const VX::Vec2i& tile)
{
    const MapElement* element = map.GetElementTilePos(tile);
    return element != nullptr && element->mBuilding == nullptr && element->mCost > 0;
}

struct Shot
{
    // Index into the crowd and also the character's id, as the two are kept equal when the crowd
    // is made.
    int mShooter;
    VX::Vec3f mFrom;
    VX::Vec3f mTo;
};

// The city, its crowd and one step's shots, made once.
class ShotCity
{
public:
    // Built on the first call and kept until the process ends, so repeated calls of the benchmark
    // with other iteration counts reuse the same shots.
    static ShotCity& Get()
    {
        static ShotCity city;
        return city;
    }
    bool IsReady() const { return mReady; }
    const std::string& GetError() const { return mError; }
    Map& GetMap() { return *mMap; }
    const std::vector<Shot>& GetShots() const { return mShots; }
    std::vector<std::unique_ptr<Character>>& GetCrowd() { return mCrowd; }

private:
    ShotCity()
    {
        const std::filesystem::path work = BenchSupport::RunScratchFolder("tarnwick_bench_shots");
        std::filesystem::create_directories(work / "data/maps/bench");
        std::filesystem::current_path(work);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is opened below. Both paths are relative and depend on the working directory set
        // above.
        std::ofstream("data/maps/bench/map.ini")
            << "[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=0\nNumVehicles=0\n";
        gMapIniFile = VX::IniFile::Open("data/maps/bench/map.ini", false);
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        mWorld->Init(true, false);
        mLocal.SetFamily(0);
        gHumanPlayer = &mLocal;
        mReady = Build();
    }

    // Works in a fixed order: the map, the buildings, the crowd on free streets, then the shots,
    // which need the crowd's positions. On failure the error text is kept and the city stays not
    // ready.
    bool Build()
    {
        mMap.reset(new Map(BenchCity::kTiles, BenchCity::kTiles));
        gMap = mMap.get();
        BenchCity::Builder builder(*mMap);
        if (!builder.Build())
        {
            mError = builder.GetError();
            return false;
        }
        // A fixed seed makes the crowd and the shots the same in each run. Adding or removing a
        // draw shifts all the later ones.
        Lcg random(2468);
        std::vector<VX::Vec2f> spots;
        while (static_cast<int>(mCrowd.size()) < kCharacters)
        {
            const VX::Vec2f p(random.Between(kTile, kTile * (BenchCity::kTiles - 1)),
                              random.Between(kTile, kTile * (BenchCity::kTiles - 1)));
            // A point off the street is dropped and another drawn, so the loop ends only once the
            // full crowd stands on street tiles.
            if (!IsStreetTile(*mMap, mMap->GetTilePos(p)))
                continue;
            mCrowd.emplace_back(new Character(GUNMAN));
            Character& unit = *mCrowd.back();
            unit.InitType();
            // The id is the index in the crowd, so a shot's shooter number serves for both.
            unit.SetID(static_cast<int>(mCrowd.size()) - 1);
            unit.SetPos(p.x, p.y);
            spots.push_back(p);
        }
        // Half the shots at a character a few metres along the street, half
        // along streets nobody stands in; every other target cell is seen.
        for (int i = 0; i < kShots; ++i)
        {
            const int shooter = random.Below(kCharacters);
            VX::Vec3f from;
            mCrowd[static_cast<size_t>(shooter)]->GetTopPos(from);
            VX::Vec3f to;
            if (i % 2 == 0)
            {
                // Adding 1 to 1999 before the wrap keeps the target from being the shooter:
                // shooter 1999 with a draw of 0 gives 0, with a draw of 1998 gives 1998.
                Character& target = *mCrowd[static_cast<size_t>((shooter + 1 + random.Below(kCharacters - 1)) %
                                                                kCharacters)];
                // Moves the target in front of the shooter. A character picked again later stands
                // where the last pick put it, while shots already stored keep their own points.
                target.SetPos(from.x + random.Between(2.0f, 8.0f), from.z + random.Between(-0.3f, 0.3f));
                VX::Vec3f top;
                target.GetTopPos(top);
                // Aims as far behind the target as the shooter is in front of it, so the line
                // passes through the target instead of ending there: from x 10 with the target at
                // 14, the shot ends at 18.
                to = VX::Vec3f(2.0f * top.x - from.x, top.y, 2.0f * top.z - from.z);
                // Viewer 0 is the local player's family. Shots 0, 4, 8 and so on get a watched
                // target cell, which is half of the aimed ones.
                if (i % 4 == 0 && target.GetCurrentElement() != nullptr)
                    target.GetCurrentElement()->AddViewer(0);
            }
            else
            {
                to = VX::Vec3f(from.x + random.Between(-20.0f, 20.0f), 1.0f, from.z + random.Between(-20.0f, 20.0f));
                MapElement* end = mMap->GetElement(VX::Vec2f(to.x, to.z));
                // The end point can lie up to 20 units beyond the shooter on either axis and so
                // off the map, hence the null check.
                if (i % 4 == 1 && end != nullptr)
                    end->AddViewer(0);
            }
            mShots.push_back(Shot{shooter, from, to});
        }
        return true;
    }

    // Members are destroyed in reverse order, so the characters go before the local player, the
    // map and the world.
    std::unique_ptr<World> mWorld;
    std::unique_ptr<Map> mMap;
    LocalPlayer mLocal;
    std::vector<std::unique_ptr<Character>> mCrowd;
    std::vector<Shot> mShots;
    std::string mError;
    bool mReady = false;
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ShootBulletStep(benchmark::State& state)
{
    ShotCity& city = ShotCity::Get();
    if (!city.IsReady())
    {
        state.SkipWithError(city.GetError().c_str());
        return;
    }
    Map& map = city.GetMap();
    BloodParticleSystem* blood = g_pWorld->GetBloodParticleSystem();
    double shooting = 0.0, bare = 0.0;
    int hits = 0;
    bool shootFirst = true;
    auto shoot = [&]() {
        const auto start = std::chrono::steady_clock::now();
        for (const Shot& shot : city.GetShots())
            ShootBullet(shot.mShooter, shot.mFrom, shot.mTo, 10.0f, nullptr, nullptr, nullptr, -1);
        return Seconds(start);
    };
    // The baseline: the same lines, asked of the map directly without ShootBullet.
    auto query = [&]() {
        const auto start = std::chrono::steady_clock::now();
        // Starts again at zero each time, so the counter holds one step's hits and not the sum of
        // all steps.
        hits = 0;
        for (const Shot& shot : city.GetShots())
        {
            Character* hitCharacter = nullptr;
            Vehicle* hitVehicle = nullptr;
            VX::Vec3f hitPoint(-1.0f, -1.0f, -1.0f);
            // Adds 1 only when the line is stopped and a character was what stopped it; a vehicle
            // or a wall adds nothing.
            hits += map.TestLineOfFire(shot.mFrom, shot.mTo, hitCharacter, hitVehicle, hitPoint, nullptr, nullptr,
                                       nullptr) && hitCharacter != nullptr;
        }
        return Seconds(start);
    };
    for (auto _ : state)
    {
        // Damage and blood are reset before either clock starts, so each step begins from the same
        // state and neither builds up over the run.
        for (std::unique_ptr<Character>& unit : city.GetCrowd())
            unit->SetDamage(0);
        blood->GetParticleList(0).clear();
        // Turn about, so that neither side always finds the caches warmed by the other.
        double step = 0.0;
        if (shootFirst)
        {
            step = shoot();
            bare += query();
        }
        else
        {
            bare += query();
            step = shoot();
        }
        shootFirst = !shootFirst;
        shooting += step;
        // Only the shooting is reported as the iteration's time; the query and the resets are left
        // out.
        state.SetIterationTime(step);
    }
    // Both sums cover the same iterations, so 3.0 ms of shooting against 2.5 ms of queries gives
    // 1.2.
    state.counters["vs_line_of_fire"] = bare > 0.0 ? shooting / bare : 0.0;
    state.counters["hits"] = hits;
    state.counters["blood"] = static_cast<double>(blood->GetParticleList(0).size());
}

void BM_ParticleFrame(benchmark::State& state)
{
    // Static, so the renderer is started once however often the benchmark function is called.
    static const bool renderer = BenchSupport::StartNullRendererInGameCopy("bench_shots_particles");
    if (!renderer)
    {
        state.SkipWithError("no null renderer (build the game folder first)");
        return;
    }
    const int kSystems = 50;
    const int kPerSystem = 400;
    std::vector<std::unique_ptr<SmokeParticleSystem>> systems;
    Lcg random(97);
    for (int s = 0; s < kSystems; ++s)
    {
        systems.emplace_back(new SmokeParticleSystem());
        SmokeParticleSystem& smoke = *systems.back();
        // Long-lived particles, so every frame holds all of them.
        smoke.mParticleLifetime = 1.0e6f;
        smoke.mParticleColor = VX::RenderColor(140, 140, 140, 50);
        for (int i = 0; i < kPerSystem; ++i)
            smoke.Emit(VX::Vec3f(random.Between(0.0f, 50.0f), random.Between(0.0f, 5.0f), random.Between(0.0f, 50.0f)),
                       VX::Vec3f(0.0f, 1.0f, 0.0f), 0.0f, i % 2);
    }
    SceneRenderContext context;
    for (auto _ : state)
    {
        for (std::unique_ptr<SmokeParticleSystem>& smoke : systems)
        {
            smoke->Advance(1.0f / 60.0f);
            // The qualified name calls QuadObject's own Render, even where a derived class
            // overrides it.
            smoke->QuadObject::Render(context);
        }
    }
    // The count is per iteration and the inverted rate is in seconds: a 2 ms frame over 20,000
    // particles gives 1e-7, which is 100 ns.
    state.counters["ns_per_particle"] = benchmark::Counter(
        static_cast<double>(kSystems) * kPerSystem,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

// Manual time makes the benchmark use the value given to SetIterationTime.
BENCHMARK(BM_ShootBulletStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMillisecond);
