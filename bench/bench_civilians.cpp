// The civilians' think on the path benchmark's city with its shops: 2000
// civilians a step, every fourth choosing a visit or a wander. The bar is
// 3 ms a step. The route requests of the visits and wanders are replayed
// after each step and timed on their own, so that the path finder's share
// stands apart from the civilians' own work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchCity.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/DeterministicRandom.h"
#include "game/core/GameTime.h"
#include "game/families/Building.h"
#include "game/families/BusinessProperties.h"
#include "game/families/BusinessVisitorRegistry.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/units/civilians/Civilian.h"
#include "game/core/World.h"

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
        if (!choosing && mPath.empty())
            mPath.push_back(mPos);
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
        gPathGrid.Clear();
        gMap = nullptr;
    }

    std::vector<BenchCivilian*> mCivilians;
    std::string mError;

private:
    std::unique_ptr<Map> mMap;
};

void BM_CivilianThink(benchmark::State& state)
{
    CivilianCity city;
    if (!city.Build())
    {
        state.SkipWithError(city.mError.c_str());
        return;
    }
    gRandomCivilians.Seed(5);
    double routeSeconds = 0.0;
    long routes = 0;
    long steps = 0;
    std::vector<VX::Vec2f> targets(city.mCivilians.size());
    for (auto _ : state)
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        for (size_t i = 0; i < city.mCivilians.size(); ++i)
            city.mCivilians[i]->Prepare((i + static_cast<size_t>(steps)) % 4 == 0);
        const auto start = std::chrono::steady_clock::now();
        for (BenchCivilian* civilian : city.mCivilians)
            civilian->Think();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

        // The route requests of this step again, timed alone.
        for (size_t i = 0; i < city.mCivilians.size(); ++i)
            targets[i] = city.mCivilians[i]->GetPath().empty() ? VX::Vec2f(-1.0f, -1.0f)
                                                               : city.mCivilians[i]->GetPath().front();
        const auto routeStart = std::chrono::steady_clock::now();
        for (size_t i = 0; i < city.mCivilians.size(); ++i)
        {
            if ((i + static_cast<size_t>(steps)) % 4 != 0 || targets[i].x < 0.0f)
                continue;
            city.mCivilians[i]->MoveTo(targets[i].x, targets[i].y, false, true, 4, 5.0f, false);
            ++routes;
        }
        routeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - routeStart).count();
        ++steps;
    }
    state.counters["routes_per_step"] = steps > 0 ? static_cast<double>(routes) / steps : 0.0;
    state.counters["route_ms_per_step"] = steps > 0 ? routeSeconds * 1000.0 / steps : 0.0;
}
} // namespace

BENCHMARK(BM_CivilianThink)->UseManualTime()->Unit(benchmark::kMillisecond);
