// The soldiers' share of a lockstep step on the path benchmark's city: 500
// idle soldiers of four families watch the streets with their target scans
// while 100 of them pursue an enemy across the city. Each soldier takes its
// whole step, so that the pursuers walk and re-plan as they would in play.
// The step's share is held to 2 ms (1/32 of a 64 ms step); the path
// finder's time inside the route requests the pursuit makes is timed and
// counted apart, each request held to the path benchmark's bar.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchUnitCity.h"
#include "engine/core/Timer.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/objects/WeaponProperties.h"
#include "game/units/Soldier.h"

namespace
{
using BenchCity::Lcg;
using BenchCity::StreetPoint;

const int kSoldiers = 500;
const int kPursuers = 100;
const int kFamilies = 4;
const int kPistol = 6;
const int kVisRange = 6;

// The route requests are the only profiled section while the soldiers
// think, so the clock's calls come in start and stop pairs.
double gPathSeconds = 0.0;
long gPathRequests = 0;
double gPathStart = 0.0;
bool gPathOpen = false;

double CountingClock()
{
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (!gPathOpen)
        gPathStart = now;
    else
    {
        gPathSeconds += now - gPathStart;
        ++gPathRequests;
    }
    gPathOpen = !gPathOpen;
    return now;
}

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
    std::vector<std::unique_ptr<Soldier>>& GetSoldiers() { return mSoldiers; }

private:
    Scene() : mCity("bench_soldiers", kVisRange, {GUNMAN})
    {
        if (!mCity.IsReady())
            return;
        // A pistol whose range covers a street block; the pursued are far
        // away, so the pursuit walks rather than fires.
        gCharacterProperties[GUNMAN].mAvailableWeapons = {kPistol};
        WeaponProperties pistol;
        pistol.mWeaponType = WEAPONTYPE_BULLET;
        pistol.mDamage = 0.0f;
        pistol.mRange = 250.0f;
        gWeaponProperties[kPistol] = pistol;
        for (Family& family : gFamilies)
            family.Init();
        for (int f = 0; f < kFamilies; ++f)
            gFamilies[f].mAutoAttack = true;

        Lcg lcg(0x50151e5u);
        for (int i = 0; i < kSoldiers; ++i)
        {
            Soldier* soldier = new Soldier(GUNMAN);
            const int id = static_cast<int>(gCharacterTable.size());
            gCharacterTable.push_back(soldier);
            soldier->SetID(id);
            const VX::Vec2f at = StreetPoint(lcg);
            soldier->SetPos(at.x, at.y);
            soldier->SetCurrentWeapon(0);
            gFamilies[i % kFamilies].AddSoldier(soldier);
            mSoldiers.emplace_back(soldier);
        }
        // The pursuers take an attack order on a soldier of the next family
        // far across the city.
        for (int i = 0; i < kPursuers; ++i)
        {
            Soldier* hunter = mSoldiers[static_cast<size_t>(i)].get();
            Soldier* prey = mSoldiers[static_cast<size_t>((i + kSoldiers / 2 + 1) % kSoldiers)].get();
            Command order;
            order.mPayload.WriteInt(1);
            order.mPayload.WriteInt(1);
            order.mPayload.WriteInt(prey->GetID());
            order.mPayload.SetReadPos(0);
            hunter->DispatchCommand(order);
        }
        mReady = true;
    }

    BenchCity::UnitCity mCity;
    std::vector<std::unique_ptr<Soldier>> mSoldiers;
    bool mReady = false;
};

void BM_SoldierThinkStep(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.IsReady())
    {
        state.SkipWithError(scene.GetError().c_str());
        return;
    }
    VX::Timer::Initialize();
    VX::gTimer->EnableProfiler(true, false);
    VX::Timer::SetClockSource(CountingClock);
    gPathSeconds = 0.0;
    gPathRequests = 0;
    gPathOpen = false;
    long steps = 0;
    for (auto _ : state)
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        for (std::unique_ptr<Soldier>& soldier : scene.GetSoldiers())
            soldier->Update();
        ++steps;
    }
    VX::Timer::SetClockSource(nullptr);
    VX::Timer::Deinitialize();
    state.counters["route_requests"] = static_cast<double>(gPathRequests);
    state.counters["route_ms_each"] =
        gPathRequests > 0 ? 1000.0 * gPathSeconds / static_cast<double>(gPathRequests) : 0.0;
    state.counters["route_ms_per_step"] = steps > 0 ? 1000.0 * gPathSeconds / static_cast<double>(steps) : 0.0;
    state.counters["bar_ms"] = 2.0;
}
} // namespace

BENCHMARK(BM_SoldierThinkStep)->Unit(benchmark::kMillisecond)->Iterations(200);
