// The characters' share of a lockstep step on the path benchmark's city:
// 2,000 units walking routes given beforehand and 200 trading blows; the local
// re-plan round parked cars against the path finder's own search per node; a
// jam of 200 units round parked cars, counted in re-plans; and a group order's
// 20 route requests across the city in one step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchUnitCity.h"
#include "game/characters/AnimationStates.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/characters/PathFollower.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathFinder.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/objects/WeaponProperties.h"

namespace
{
using BenchCity::kTiles;
using BenchCity::Lcg;
using BenchCity::StreetPoint;

const int kWalkers = 2000;
const int kFighters = 200;
const int kJam = 200;
const int kFist = 5;
const int kStepLength = BenchCity::kUnitStepLength;

// Takes the values by copy, so sorting leaves the caller's order alone. The index is the fraction
// of the count rounded down: 200 values at 0.5 give index 100, and at 1.0 the index 200 is held to
// 199. No values give 0.
double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())))];
}

class Scene
{
public:
    // The city is built on the first call and shared by the benchmarks below. A failed build is
    // not tried again, so each of them has to ask IsReady first.
    static Scene& Get()
    {
        static Scene scene;
        return scene;
    }
    bool IsReady() const { return mReady; }
    Map& GetMap() { return mCity.GetMap(); }

    // The id is the character's index in gCharacterTable, taken before the push. The caller owns
    // the character and has to delete it, since the table holds a bare pointer.
    Character* Add(const VX::Vec2f& at)
    {
        Character* character = new Character(GUNMAN);
        character->InitType();
        const int id = static_cast<int>(gCharacterTable.size());
        gCharacterTable.push_back(character);
        character->SetID(id);
        character->SetPos(at.x, at.y);
        return character;
    }

private:
    // The shipped gunman's set: its attack moments decide when blows fall.
    Scene() : mCity("bench_locomotion", 0, {GUNMAN})
    {
        if (!mCity.IsReady())
            return;
        gCharacterProperties[GUNMAN].mAvailableWeapons = {kFist};
        // High enough that nobody falls during the run: at 5 damage a blow, it would take 200
        // million blows.
        gCharacterProperties[GUNMAN].mHitPoints = 1000000000;
        WeaponProperties fist;
        fist.mWeaponType = WEAPONTYPE_HIT;
        fist.mDamage = 5.0f;
        // The fighters of a pair stand 0.8 apart, well inside this range, so neither has to walk
        // first.
        fist.mRange = 20.0f;
        fist.mAmmoPool = 3;
        fist.mAttackState = ANIM_HANDS;
        gWeaponProperties[kFist] = fist;
        mReady = true;
    }

    BenchCity::UnitCity mCity;
    bool mReady = false;
};

// Moves the shared game clock on by one step. The benchmarks call it once per iteration before any
// Update, so all units of an iteration see the same time.
void Step()
{
    gGameTime.SetStep(gGameTime.GetStep() + 1);
}

void BM_CharacterUpdate(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.IsReady())
    {
        state.SkipWithError("the city could not be built");
        return;
    }
    // A fixed seed gives the same starts and the same sequence of goals in every run, which keeps
    // results comparable.
    Lcg lcg(7u);
    std::vector<Character*> walkers;
    std::vector<VX::Vec2f> goals;
    for (int i = 0; i < kWalkers; ++i)
    {
        Character* walker = scene.Add(StreetPoint(lcg));
        // A goal may have no route, so up to ten are tried. A walker that fails them all stays in
        // the list and gets another goal after each measured step.
        for (int tries = 0; tries < 10; ++tries)
        {
            const VX::Vec2f goal = StreetPoint(lcg);
            if (walker->MoveTo(goal.x, goal.y, false, false, 3, 1.0f, false))
                break;
        }
        walkers.push_back(walker);
    }
    std::vector<Character*> fighters;
    // Makes 100 pairs. Both of a pair are added before either attacks, because the attack names
    // its target by id.
    for (int i = 0; i < kFighters / 2; ++i)
    {
        const VX::Vec2f at = StreetPoint(lcg);
        Character* a = scene.Add(at);
        Character* b = scene.Add(VX::Vec2f(at.x + 0.8f, at.y));
        a->SetCurrentWeapon(0);
        b->SetCurrentWeapon(0);
        a->AttackCharacter(b->GetID());
        b->AttackCharacter(a->GetID());
        fighters.push_back(a);
        fighters.push_back(b);
    }
    int walking = 0;
    int fighting = 0;
    for (auto _ : state)
    {
        Step();
        for (Character* walker : walkers)
            walker->Update();
        for (Character* fighter : fighters)
            fighter->Update();
        // Counting and new routes are kept out of the measured time. Both counts start again at
        // zero, so the reported counters describe the last step only; a walker that has just
        // arrived is not counted as walking.
        state.PauseTiming();
        walking = 0;
        fighting = 0;
        for (Character* walker : walkers)
        {
            if (walker->IsMoving())
            {
                ++walking;
                continue;
            }
            // Arrived: the next route, outside the measured step.
            const VX::Vec2f goal = StreetPoint(lcg);
            walker->MoveTo(goal.x, goal.y, false, false, 3, 1.0f, false);
        }
        for (Character* fighter : fighters)
            fighting += fighter->GetState() == ECharacterState::ATTACKING ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["walking"] = walking;
    state.counters["fighting"] = fighting;
    for (Character* character : walkers)
        delete character;
    for (Character* character : fighters)
        delete character;
    // Drops the pointers to the characters just deleted; the next Add would start again at id 0.
    gCharacterTable.clear();
}

// Parks a car across the street ahead of a unit and returns the unit, walking
// towards a way-point past the car.
struct Blocked
{
    std::unique_ptr<Character> mUnit;
    std::unique_ptr<Vehicle> mCar;
    // The element the car was entered in, or null where the map has none. It is kept so that
    // Release takes the car out of the same element.
    MapElement* mElement = nullptr;
};

Blocked MakeBlocked(Lcg& lcg, bool reachable)
{
    Blocked blocked;
    VX::Vec2f at;
    VX::Vec2f ahead;
    // Draws street points until the cell 9 units ahead in x can be walked on. For an unreachable
    // goal the first draw is taken, because the point ahead is not used as the way-point.
    for (;;)
    {
        at = StreetPoint(lcg);
        ahead = VX::Vec2f(at.x + 9.0f, at.y);
        if (gPathGrid.IsCellWalkable(WorldToPathCell(ahead)) || !reachable)
            break;
    }
    blocked.mUnit.reset(new Character(GUNMAN));
    blocked.mUnit->InitType();
    blocked.mUnit->SetPos(at.x, at.y);
    blocked.mCar.reset(new DrivableVehicle(TOWNCAR, 0));
    // A saloon's body, 4.4 by 1.8, without reading its type's files.
    const float body[4] = {-2.2f, 2.2f, -0.9f, 0.9f};
    std::copy(body, body + 4, blocked.mCar->GetPhysics().mBody);
    // Half of the 9 units to the point ahead, so the straight line to a reachable way-point runs
    // into the car.
    blocked.mCar->SetPosition(VX::Vec2f(at.x + 4.5f, at.y));
    blocked.mElement = gMap->GetElement(blocked.mCar->GetPosition());
    if (blocked.mElement != nullptr)
        blocked.mElement->AddVehicle(blocked.mCar.get());
    PathFollower* follower = blocked.mUnit->GetLocomotion()->GetFollower();
    // The follower's state is set by hand, without a route from MoveTo, so that Repath can be
    // called on it directly.
    follower->mIsMoving = true;
    // A goal that nothing reaches: a cell of a blocked block's inside.
    follower->mWaypoint = reachable ? ahead : VX::Vec2f(5.0f * 4.0f + 2.5f, 5.0f * 4.0f + 2.5f);
    return blocked;
}

// Has to run before the Blocked is destroyed: the element was given a bare pointer, while the car
// belongs to mCar.
void Release(Blocked& blocked)
{
    if (blocked.mElement != nullptr)
        blocked.mElement->RemoveVehicle(blocked.mCar.get());
}

// The path finder's own search on the same city, per expanded node.
double BaselineNanosPerNode(Lcg& lcg)
{
    PathFinder finder(&gPathGrid);
    double nanos = 0.0;
    double nodes = 0.0;
    for (int i = 0; i < 40; ++i)
    {
        const VX::Vec2i a = WorldToPathCell(StreetPoint(lcg));
        const VX::Vec2i b = WorldToPathCell(StreetPoint(lcg));
        // A pair whose search cannot be set up adds neither time nor nodes. Only Run is timed, so
        // the cost of Search stays out of the figure.
        if (!finder.Search(a, b, true, false))
            continue;
        const auto start = std::chrono::steady_clock::now();
        finder.Run(false);
        nanos += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        nodes += finder.GetExpandedCount();
    }
    // Total time over total nodes, so long searches weigh more than short ones; 0 if no search
    // ran.
    return nodes > 0.0 ? nanos / nodes : 0.0;
}

// range(0): 1 a re-plan that finds its way, 0 one that cannot.
void BM_LocalReplan(benchmark::State& state)
{
    if (!Scene::Get().IsReady())
    {
        state.SkipWithError("the city could not be built");
        return;
    }
    const bool reachable = state.range(0) != 0;
    Lcg lcg(11u);
    std::vector<double> micros;
    double runNanos = 0.0;
    double nodes = 0.0;
    int found = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Blocked blocked = MakeBlocked(lcg, reachable);
        state.ResumeTiming();
        PathFollower* follower = blocked.mUnit->GetLocomotion()->GetFollower();
        // Copied before Repath, so the separate search below aims at the same point whatever the
        // follower does with its own way-point.
        const VX::Vec2f waypoint = follower->mWaypoint;
        // A clock of its own beside the benchmark's, because the median needs the time of each
        // single re-plan.
        const auto start = std::chrono::steady_clock::now();
        const bool ok = follower->Repath();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        micros.push_back(us);
        found += ok ? 1 : 0;
        // The search alone, over the same patches: what a node costs.
        const VX::Vec2i a = WorldToPathCell(blocked.mUnit->GetPos());
        const VX::Vec2i b = WorldToPathCell(waypoint);
        const int n = PathGrid::kCellsPerTile;
        // The window is the box round both cells, widened by 4 cells and rounded down to whole
        // tiles. If n were 4, x cells 10 and 19 would give low (10 - 4) / 4 * 4 = 4 and high (19 +
        // 4) / 4 * 4 = 20. High is thus the first cell of the last tile, not its last cell.
        const VX::Vec2i low(std::max(0, (std::min(a.x, b.x) - 4) / n) * n, std::max(0, (std::min(a.y, b.y) - 4) / n) * n);
        const VX::Vec2i high(std::min(kTiles - 1, (std::max(a.x, b.x) + 4) / n) * n,
                             std::min(kTiles - 1, (std::max(a.y, b.y) + 4) / n) * n);
        std::vector<CostPatch*> patches;
        follower->BuildObstaclePatches(low, high, patches);
        // The overlay goes on before the patches are looked up, so that the choice of end cells
        // and the search both take the parked car into account.
        gPathGrid.ApplyOverlay(patches, low, high);
        VX::Vec2i start2, goal2;
        PathFinder* finder = PathFollower::GetLocalFinder();
        const CostPatch* from = gPathGrid.GetCostPatch(a);
        const CostPatch* to = gPathGrid.GetCostPatch(b);
        // The order matters: the patches are tested for null before use, and start2 and goal2 are
        // filled before Search reads them. If one part fails, this round adds no time and no
        // nodes.
        if (from != nullptr && to != nullptr && gPathGrid.FindNearestWalkableCell(from->GetCellCorner(a), start2) &&
            gPathGrid.FindNearestWalkableCell(to->GetCellCorner(b), goal2) &&
            finder->Search(start2, goal2, true, false))
        {
            const auto run = std::chrono::steady_clock::now();
            finder->Run(true);
            runNanos += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - run).count();
            nodes += finder->GetExpandedCount();
        }
        // Runs whether or not a search was made. The grid is shared, and the next re-plan and the
        // baseline need it without this car.
        gPathGrid.RemoveOverlay();
        Release(blocked);
        state.ResumeTiming();
    }
    const double perNode = nodes > 0.0 ? runNanos / nodes : 0.0;
    // Measured after the loop, on the grid with the overlay removed, with start and goal points
    // drawn further along the same random sequence.
    const double baseline = BaselineNanosPerNode(lcg);
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["found"] = found;
    state.counters["nodes"] = micros.empty() ? 0.0 : nodes / static_cast<double>(micros.size());
    state.counters["search_ns_per_node"] = perNode;
    state.counters["run_ns_per_node"] = baseline;
    // Above 1, a node of the local search costs more than one of the path finder's own search; 0
    // stands for no baseline.
    state.counters["ratio"] = baseline > 0.0 ? perNode / baseline : 0.0;
}

// 200 units walking into parked cars: how often each re-plans.
void BM_ParkedCarJam(benchmark::State& state)
{
    if (!Scene::Get().IsReady())
    {
        state.SkipWithError("the city could not be built");
        return;
    }
    Lcg lcg(13u);
    std::vector<Blocked> jam;
    for (int i = 0; i < kJam; ++i)
    {
        jam.push_back(MakeBlocked(lcg, true));
        Character* unit = jam.back().mUnit.get();
        // Taken as a copy, since MoveTo gives the follower a new route and may change the
        // way-point it was read from.
        const VX::Vec2f goal = jam.back().mUnit->GetLocomotion()->GetFollower()->mWaypoint;
        unit->MoveTo(goal.x, goal.y, false, false, 3, 1.0f, false);
    }
    // The value -1000000 marks a unit that has not re-planned yet. Its first re-plan is counted
    // but gives no interval, so the shortest interval stays at 1000000 if no unit re-plans twice.
    std::vector<int> lastRepath(kJam, -1000000);
    int shortest = 1000000;
    int replans = 0;
    int steps = 0;
    for (auto _ : state)
    {
        Step();
        ++steps;
        for (int i = 0; i < kJam; ++i)
        {
            Character* unit = jam[static_cast<size_t>(i)].mUnit.get();
            unit->Update();
            const int at = unit->GetLocomotion()->GetFollower()->mLastRepathTime;
            // Counts a re-plan only if the time is new and is this step's own, so a value left
            // from before the loop is not taken for one.
            if (at != lastRepath[static_cast<size_t>(i)] && at == gGameTime.GetTime())
            {
                if (lastRepath[static_cast<size_t>(i)] > -1000000)
                    shortest = std::min(shortest, at - lastRepath[static_cast<size_t>(i)]);
                lastRepath[static_cast<size_t>(i)] = at;
                ++replans;
            }
        }
    }
    // Re-plans over unit-seconds, with the step length in milliseconds. For example, 400 re-plans
    // in 100 steps of 50 ms give 400,000 / (200 x 100 x 50) = 0.4 per unit and second.
    state.counters["replans_per_unit_s"] =
        steps > 0 ? replans * 1000.0 / (static_cast<double>(kJam) * steps * kStepLength) : 0.0;
    state.counters["shortest_interval_ms"] = shortest;
    // The cars leave the map here, before the vector goes out of scope and destroys them.
    for (Blocked& blocked : jam)
        Release(blocked);
}

// A group order: 20 units sent across the city in one step.
void BM_GroupOrder(benchmark::State& state)
{
    if (!Scene::Get().IsReady())
    {
        state.SkipWithError("the city could not be built");
        return;
    }
    Lcg lcg(17u);
    std::vector<std::unique_ptr<Character>> group;
    const VX::Vec2f at = StreetPoint(lcg);
    for (int i = 0; i < 20; ++i)
    {
        group.emplace_back(new Character(GUNMAN));
        group.back()->InitType();
        // Sets the units in rows of five, 0.3 apart: unit 19 stands in column 4 and row 3, at +1.2
        // and +0.9.
        group.back()->SetPos(at.x + 0.3f * static_cast<float>(i % 5), at.y + 0.3f * static_cast<float>(i / 5));
    }
    int found = 0;
    for (auto _ : state)
    {
        // All 20 units get the same goal, a new one each iteration. Nothing here calls Update, so
        // the time is that of the route requests and not of walking.
        const VX::Vec2f goal = StreetPoint(lcg);
        found = 0;
        for (auto& unit : group)
            found += unit->MoveTo(goal.x, goal.y, true, false, 3, 1.0f, false) ? 1 : 0;
    }
    state.counters["found"] = found;
}
} // namespace

BENCHMARK(BM_CharacterUpdate)->Unit(benchmark::kMillisecond)->Iterations(300);
// Runs twice, first with a way-point that can be reached and then with one that cannot, 200
// re-plans each.
BENCHMARK(BM_LocalReplan)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_ParkedCarJam)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_GroupOrder)->Unit(benchmark::kMillisecond)->Iterations(20);
