// Flying things. On the bench city, 1,000 pieces of rubble and 50 grenades
// and sticks of dynamite, half of them in flight and bouncing off streets,
// walls and shops, half lying at rest, each stepped once per world step:
// "ns_per_object" is the average time of one object's step (bar 2,000).
// The same step once 2,000 characters stand in the streets and 50 rockets fly
// among them, looking for somebody to go off beside: "ns_per_object" again,
// within twice the figure without them.
// Then the step that blows up a 4 x 4 building: its damage, smoke, bursts and
// rubble made, "us_per_rubble" a piece of rubble's share of it without the
// building's own demolition (bar 10), which "demolish_us" times apart.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchScratch.h"
#include "bench/BenchCity.h"
#include "engine/core/IniFile.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/families/Building.h"
#include "game/objects/BuildingExplosion.h"
#include "game/objects/Debris.h"
#include "game/objects/Dynamite.h"
#include "game/characters/Character.h"
#include "game/objects/Grenade.h"
#include "game/objects/Rocket.h"

namespace
{
using BenchCity::Lcg;

const int kDebris = 1000;
const int kProjectiles = 50;
const int kCharacters = 2000;
const float kTile = 5.0f;

class ProjectileCity
{
public:
    static ProjectileCity& Get()
    {
        static ProjectileCity city;
        return city;
    }
    // The path grid outlives the city at the program's end and asks the map
    // it was given whether it is the city's: that map is gone by then.
    ~ProjectileCity()
    {
        if (gMap == mMap.get())
            gMap = nullptr;
    }
    bool IsReady() const { return mReady; }
    const std::string& GetError() const { return mError; }
    std::vector<std::unique_ptr<Ballistic>>& GetObjects() { return mObjects; }

    // The crowd in the streets and the rockets among it, made once.
    void AddCrowdAndRockets()
    {
        if (!mCrowd.empty())
            return;
        Lcg random(86420);
        const float low = kTile, high = kTile * (BenchCity::kTiles - 1);
        while (static_cast<int>(mCrowd.size()) < kCharacters)
        {
            const VX::Vec2f p(random.Between(low, high), random.Between(low, high));
            const MapElement* element = mMap->GetElement(p);
            if (element == nullptr || element->mBuilding != nullptr)
                continue;
            mCrowd.emplace_back(new Character(GUNMAN));
            Character& unit = *mCrowd.back();
            unit.InitType();
            unit.SetID(static_cast<int>(mCrowd.size()) - 1);
            unit.SetPos(p.x, p.y);
        }
        for (int i = 0; i < kProjectiles; ++i)
        {
            Rocket* rocket = new Rocket(nullptr);
            const VX::Vec3f at(random.Between(low, high), 0.5f, random.Between(low, high));
            rocket->mPosition = at;
            rocket->mVelocity = VX::Vec3f(random.Between(-12.0f, 12.0f), random.Between(2.0f, 9.0f),
                                          random.Between(-12.0f, 12.0f));
            // It flies low among the crowd and keeps bouncing while it is measured.
            rocket->mFuseTime = 1e8f;
            rocket->mRestitution = 0.95f;
            rocket->mDetonateOnImpact = false;
            mObjects.emplace_back(rocket);
        }
    }

private:
    ProjectileCity()
    {
        const std::filesystem::path work = BenchSupport::RunScratchFolder("tarnwick_bench_projectiles");
        std::filesystem::create_directories(work / "data/maps/bench");
        std::filesystem::current_path(work);
        std::ofstream("data/maps/bench/map.ini")
            << "[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=0\nNumVehicles=0\n";
        gMapIniFile = VX::IniFile::Open("data/maps/bench/map.ini", false);
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        mWorld->Init(true, false);
        gGameTime.SetStepLength(World::kStepLength);
        gGameTime.SetStep(0);
        mReady = Build();
    }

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
        gRandomWeapons.Seed(1357);
        Lcg random(97531);
        const float low = kTile, high = kTile * (BenchCity::kTiles - 1);
        for (int i = 0; i < kDebris + kProjectiles; ++i)
        {
            const VX::Vec3f at(random.Between(low, high), 0.0f, random.Between(low, high));
            const bool flying = i % 2 == 0;
            const VX::Vec3f velocity = flying ? VX::Vec3f(random.Between(-12.0f, 12.0f), random.Between(2.0f, 9.0f),
                                                          random.Between(-12.0f, 12.0f))
                                              : VX::Vec3f(0.0f, 0.0f, 0.0f);
            Ballistic* object = nullptr;
            if (i < kDebris)
                object = new Debris(nullptr, i % Debris::HANDGRENADE, VX::Vec3f(at.x, flying ? 3.0f : 0.0f, at.z),
                                    velocity);
            else if (i % 4 < 2)
                object = new Grenade();
            else
                object = new Dynamite();
            if (i >= kDebris)
            {
                object->mPosition = VX::Vec3f(at.x, flying ? 2.0f : 0.0f, at.z);
                object->mVelocity = velocity;
            }
            // Nothing goes off while it is measured.
            object->mFuseTime = 1e8f;
            object->mRestitution = 0.95f;
            mObjects.emplace_back(object);
        }
        return true;
    }

    std::unique_ptr<World> mWorld;
    std::unique_ptr<Map> mMap;
    std::vector<std::unique_ptr<Ballistic>> mObjects;
    std::vector<std::unique_ptr<Character>> mCrowd;
    std::string mError;
    bool mReady = false;
};

void BM_ProjectileStep(benchmark::State& state)
{
    ProjectileCity& city = ProjectileCity::Get();
    if (!city.IsReady())
    {
        state.SkipWithError(city.GetError().c_str());
        return;
    }
    std::vector<std::unique_ptr<Ballistic>>& objects = city.GetObjects();
    int step = gGameTime.GetStep();
    double seconds = 0.0;
    long long updates = 0;
    for (auto _ : state)
    {
        gGameTime.SetStep(++step);
        const auto start = std::chrono::steady_clock::now();
        for (std::unique_ptr<Ballistic>& object : objects)
            object->Update();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        updates += static_cast<long long>(objects.size());
    }
    state.counters["ns_per_object"] = updates > 0 ? seconds * 1e9 / static_cast<double>(updates) : 0.0;
}
BENCHMARK(BM_ProjectileStep)->Unit(benchmark::kMicrosecond);

void BM_ProjectileStepAmongCharacters(benchmark::State& state)
{
    ProjectileCity& city = ProjectileCity::Get();
    if (!city.IsReady())
    {
        state.SkipWithError(city.GetError().c_str());
        return;
    }
    city.AddCrowdAndRockets();
    BM_ProjectileStep(state);
}
BENCHMARK(BM_ProjectileStepAmongCharacters)->Unit(benchmark::kMicrosecond);

void BM_BuildingExplosion(benchmark::State& state)
{
    ProjectileCity& city = ProjectileCity::Get();
    if (!city.IsReady())
    {
        state.SkipWithError(city.GetError().c_str());
        return;
    }
    // A 4 x 4 building in a street of its own; its pieces go as soon as they
    // are made, so every round starts alike.
    Map* cityMap = gMap;
    World* cityWorld = g_pWorld;
    Map street(12, 12);
    gMap = &street;
    const VX::Vec2i root(4, 4);
    Building* building = new Building(EBuildingType::RESTAURANT_1, root);
    building->SetSizes(VX::Vec2i(4, 4), VX::Vec2i(0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            street.GetElementTilePos(VX::Vec2i(root.x + x, root.y + y))->mBuilding = building;
    g_pWorld = nullptr;
    const VX::Vec3f bomb(5.0f * root.x + 10.0f, 0.0f, 5.0f * root.y + 10.0f);
    const int rubble = BuildingExplosion::RubbleCount(4, 4, 0);
    double blowing = 0.0;
    double demolishing = 0.0;
    long long rounds = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        BuildingExplosion* blast = new BuildingExplosion(bomb, building, nullptr);
        blowing += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        delete blast;
        start = std::chrono::steady_clock::now();
        building->Demolish();
        demolishing += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++rounds;
    }
    g_pWorld = cityWorld;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            street.GetElementTilePos(VX::Vec2i(root.x + x, root.y + y))->mBuilding = nullptr;
    gMap = cityMap;
    if (rounds > 0)
    {
        state.counters["us_per_rubble"] = (blowing - demolishing) * 1e6 / static_cast<double>(rounds * rubble);
        state.counters["demolish_us"] = demolishing * 1e6 / static_cast<double>(rounds);
    }
}
BENCHMARK(BM_BuildingExplosion)->Unit(benchmark::kMicrosecond);
} // namespace
