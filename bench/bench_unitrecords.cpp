// Units coming into play and going, and the family units' savegame records,
// on the path benchmark's city. The world's own activation and removal of
// 3,000 characters cycling through every type is held to half a 64 ms step
// (32 ms); the records of 500 family units written and read back into fresh
// units to 5 ms. The units stand idle, so the replayed orders start no
// route searches.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchUnitCity.h"
#include "game/sim/Archive.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"

namespace
{
using BenchCity::Lcg;
using BenchCity::StreetPoint;

const int kActivations = 3000;
const int kFamilyUnits = 500;
const ECharacterType kNoLooks = static_cast<ECharacterType>(-1);
// The soldier types of the records, in turn.
const ECharacterType kUnitTypes[] = {GUNMAN, HENCHMAN, BOUNCER, BOMBER, SNIPER, THIEF, NINJA, BUSINESSMAN};

class Scene
{
public:
    static Scene& Get()
    {
        static Scene scene;
        return scene;
    }
    bool IsReady() const { return mReady; }
    const std::string& GetError() const { return mCity.GetError(); }
    World& GetWorld() { return mWorld; }

private:
    Scene() : mCity("bench_unitrecords", 0, {})
    {
        if (!mCity.IsReady())
            return;
        // The units come into play as in the game, which runs in its own
        // folder: each type finds its animation set, or that it has none.
        std::filesystem::current_path(BenchCity::GameDir());
        g_pWorld = &mWorld;
        mWorld.GetPlayerSetups().push_back(PlayerSetup("me", 5, false, 0, 0, 0));
        mWorld.GetPlayerSetups().push_back(PlayerSetup("rival", 5, false, 0, 1, 1));
        mWorld.Init(true, true);
        // Every type once, so that the animation sets are read before the clock runs.
        for (int type = 0; type < CHARACTER_TYPE_COUNT; ++type)
        {
            Character* c = mWorld.ActivateCharacter(static_cast<ECharacterType>(type), nullptr, false, kNoLooks, -1);
            if (c != nullptr)
                mWorld.DeActivateCharacter(c->GetID(), false);
        }
        mReady = true;
    }

    BenchCity::UnitCity mCity;
    World mWorld;
    bool mReady = false;
};

void BM_ActivateAndRemoveEveryType(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.IsReady())
    {
        state.SkipWithError(scene.GetError().c_str());
        return;
    }
    World& world = scene.GetWorld();
    for (auto _ : state)
    {
        for (int i = 0; i < kActivations; ++i)
        {
            Character* c = world.ActivateCharacter(static_cast<ECharacterType>(i % CHARACTER_TYPE_COUNT), nullptr,
                                                   false, kNoLooks, -1);
            if (c != nullptr)
                world.DeActivateCharacter(c->GetID(), false);
        }
    }
    state.counters["bar_ms"] = 32.0;
    state.counters["activations"] = kActivations;
}

// One type at a time, for the figure of each: 100 activations and removals.
void BM_ActivateAndRemoveOneType(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.IsReady())
    {
        state.SkipWithError(scene.GetError().c_str());
        return;
    }
    World& world = scene.GetWorld();
    const ECharacterType type = static_cast<ECharacterType>(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < 100; ++i)
        {
            Character* c = world.ActivateCharacter(type, nullptr, false, kNoLooks, -1);
            if (c != nullptr)
                world.DeActivateCharacter(c->GetID(), false);
        }
    }
    state.SetLabel(GetCharacterTypeName(type));
    state.counters["activations"] = 100;
}

void BM_SaveAndLoadFamilyUnits(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.IsReady())
    {
        state.SkipWithError(scene.GetError().c_str());
        return;
    }
    World& world = scene.GetWorld();
    Lcg lcg(0x5a7e5u);
    std::vector<Mafioso*> saved;
    std::vector<Mafioso*> fresh;
    for (int i = 0; i < kFamilyUnits; ++i)
    {
        const ECharacterType type = kUnitTypes[i % (sizeof(kUnitTypes) / sizeof(kUnitTypes[0]))];
        Mafioso* unit = static_cast<Mafioso*>(world.ActivateCharacter(type, nullptr, false, kNoLooks, -1));
        const VX::Vec2f at = StreetPoint(lcg);
        unit->SetPos(at.x, at.y);
        gFamilies[i % 2].AddSoldier(unit);
        unit->SetCombatXP(static_cast<float>(lcg.Below(9000)));
        saved.push_back(unit);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        for (Mafioso* unit : fresh)
            world.DeActivateCharacter(unit->GetID(), false);
        fresh.clear();
        for (Mafioso* unit : saved)
            fresh.push_back(
                static_cast<Mafioso*>(world.ActivateCharacter(unit->GetType(), nullptr, false, kNoLooks, -1)));
        state.ResumeTiming();

        Archive out;
        for (Mafioso* unit : saved)
            unit->SaveUnit(out);
        Archive in(out.GetStoredBytes().data(), static_cast<int>(out.GetStoredBytes().size()));
        for (Mafioso* unit : fresh)
            benchmark::DoNotOptimize(unit->LoadUnit(in, 0, 0.0f));
    }
    for (Mafioso* unit : fresh)
        world.DeActivateCharacter(unit->GetID(), false);
    for (Mafioso* unit : saved)
        world.DeActivateCharacter(unit->GetID(), false);
    for (Family& family : gFamilies)
        family.Init();
    state.counters["bar_ms"] = 5.0;
    state.counters["units"] = kFamilyUnits;
}
} // namespace

BENCHMARK(BM_ActivateAndRemoveEveryType)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ActivateAndRemoveOneType)->Unit(benchmark::kMillisecond)->Iterations(5)->DenseRange(0, CHARACTER_TYPE_COUNT - 1);
BENCHMARK(BM_SaveAndLoadFamilyUnits)->Unit(benchmark::kMillisecond)->Iterations(20);
