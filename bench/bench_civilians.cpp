// The civilians' think on the path benchmark's city with its shops and its
// room map, as a game has them: 2000 civilians a step, every fourth choosing
// a visit or a wander. The bar is 3 ms a step. Each choice makes one route
// request; the path finder's time inside them is read from the engine's
// profiler section around the search and counted apart, failed requests
// (a goal no way leads to) apart again. The routes' way-points of every step
// are folded into a digest: a change that should only make the think faster
// leaves it as it was. Eight steps, so that every run folds the same ones.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BenchScratch.h"
#include "bench/BenchCity.h"
#include "game/characters/CharacterProperties.h"
#include "engine/core/Timer.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/BusinessProperties.h"
#include "game/families/BusinessVisitorRegistry.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/RoomMap.h"
#include "game/units/civilians/Civilian.h"
#include "game/sim/World.h"

namespace
{
const int kCivilians = 2000;

// A civilian whose state the benchmark sets before each step.
class BenchCivilian : public Civilian
{
public:
    BenchCivilian() : Civilian(CIVILIAN_MALE) {}
    void Prepare(bool choosing)
    {
        State = choosing ? ECharacterState::IDLING : ECharacterState::WALKING;
        mIdleProbability = 0.0f;
        mNextDeactivateCheck = 1 << 30;
        if (!choosing && Path().empty())
            Path().push_back(mPos);
    }
};

class CivilianCity
{
public:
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
        // The game loads or generates a city's room map before any walk; it
        // keeps a search that finds no way inside the rooms the ends lie in.
        mRooms.reset(new RoomMap());
        gRoomMap = mRooms.get();
        mRooms->SetMaxOutdoorRooms(BenchCity::ShippedMaxOutdoorRooms());
        std::filesystem::path rooms = BenchSupport::RunScratchPath("tarnwick_bench_civilians");
        rooms += ".rmp";
        std::filesystem::remove(rooms);
        mRooms->LoadOrGenerate(rooms.string());
        std::filesystem::remove(rooms);
        BusinessLevelProperties shop;
        shop.mCivilianEnterProbability = 30;
        shop.mCivilianStayProbability = 20;
        shop.mCivilianBaseRevenue = 25;
        BusinessProperties::Add(EBusinessType::RESTAURANT_1, 0, shop);
        for (Building* building : gBuildings)
            gBusinessVisitors.Register(building->GetId());
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(1000);
        BenchCity::Lcg random(99);
        for (int i = 0; i < kCivilians; ++i)
        {
            BenchCivilian* civilian = new BenchCivilian();
            gCharacterTable.push_back(civilian);
            civilian->SetID(static_cast<int>(gCharacterTable.size()) - 1);
            // On the pavement of the street grid, where the streets cross.
            const int block = random.Below(7);
            const int other = random.Below(7);
            const float x = (block * BenchCity::kBlock + 1) * 5.0f + random.Between(0.5f, 4.5f);
            const float y = (other * BenchCity::kBlock + 1) * 5.0f + random.Between(0.5f, 4.5f);
            civilian->SetPos(x, y);
            mCivilians.push_back(civilian);
        }
        return true;
    }

    ~CivilianCity()
    {
        for (BenchCivilian* civilian : mCivilians)
            delete civilian;
        gCharacterTable.clear();
        gBusinessVisitors.Clear();
        BusinessProperties::Clear();
        Building::DeleteAll();
        gRoomMap = nullptr;
        mRooms.reset();
        gPathGrid.Clear();
        gMap = nullptr;
    }

    std::vector<BenchCivilian*> mCivilians;
    std::string mError;

private:
    std::unique_ptr<Map> mMap;
    std::unique_ptr<RoomMap> mRooms;
};

void BM_CivilianThink(benchmark::State& state)
{
    CivilianCity city;
    if (!city.Build())
    {
        state.SkipWithError(city.mError.c_str());
        return;
    }
    // The move order wraps its search in the profiler section "GetPath".
    const bool ownTimer = VX::gTimer == nullptr;
    if (ownTimer)
        VX::Timer::Initialize();
    VX::gTimer->EnableProfiler(true, false);
    gRandomCivilians.Seed(5);
    double routeSeconds = 0.0;
    double failedSeconds = 0.0;
    long routes = 0;
    long failed = 0;
    long steps = 0;
    uint32_t digest = 2166136261u;
    for (auto _ : state)
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        for (size_t i = 0; i < city.mCivilians.size(); ++i)
            city.mCivilians[i]->Prepare((i + static_cast<size_t>(steps)) % 4 == 0);
        double thinkSeconds = 0.0;
        for (size_t i = 0; i < city.mCivilians.size(); ++i)
        {
            BenchCivilian* civilian = city.mCivilians[i];
            const auto start = std::chrono::steady_clock::now();
            civilian->Think();
            thinkSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if ((i + static_cast<size_t>(steps)) % 4 != 0)
                continue;
            // A choosing civilian's think makes exactly one route request.
            const double search = VX::gTimer->GetLastSectionTime("GetPath");
            ++routes;
            routeSeconds += search;
            const std::vector<VX::Vec2f>& path = civilian->GetPath();
            digest = (digest ^ static_cast<uint32_t>(path.size())) * 16777619u;
            for (const VX::Vec2f& point : path)
            {
                uint32_t bits[2];
                std::memcpy(&bits[0], &point.x, sizeof(float));
                std::memcpy(&bits[1], &point.y, sizeof(float));
                digest = ((digest ^ bits[0]) * 16777619u ^ bits[1]) * 16777619u;
            }
            if (path.empty())
            {
                ++failed;
                failedSeconds += search;
            }
        }
        state.SetIterationTime(thinkSeconds);
        ++steps;
    }
    VX::gTimer->EnableProfiler(false, false);
    if (ownTimer)
        VX::Timer::Deinitialize();
    const double perStep = steps > 0 ? 1.0 / static_cast<double>(steps) : 0.0;
    state.counters["routes_per_step"] = static_cast<double>(routes) * perStep;
    state.counters["route_ms_per_step"] = routeSeconds * 1000.0 * perStep;
    state.counters["failed_per_step"] = static_cast<double>(failed) * perStep;
    state.counters["failed_ms_per_step"] = failedSeconds * 1000.0 * perStep;
    state.counters["failed_ms_each"] = failed > 0 ? failedSeconds * 1000.0 / static_cast<double>(failed) : 0.0;
    state.counters["route_us_each"] = routes > 0 ? routeSeconds * 1.0e6 / static_cast<double>(routes) : 0.0;
    state.counters["paths_digest"] = static_cast<double>(digest);
}
} // namespace

BENCHMARK(BM_CivilianThink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
