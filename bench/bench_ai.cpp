// The computer players' turn on the eight-family city, headless on the
// loop-back host: the local family passive, seven computer families of levels
// 0 to 4, no pre-simulation, every family six armed gunmen stronger than the
// city sets it up, 3,000 steps from the first think. Per step, the
// players' turn ("World::Update Players") against the whole step
// ("World::Update"): mean, 99th percentile and maximum in ms; the turn
// without the operations' path searches apart.
// Bar: the turn without path searches, mean under 1/64 of a step (1 ms), 99th
// percentile under 1/16 (4 ms).
// Path searches: their calls, nodes expanded and time in the run; at the end
// the same queries run again through the same PathFinder and through the
// path benchmark's plain A*: the PathFinder under half the A*'s time.
// A manned car of the local family stands by every computer family's home.
// Cover searches (radius 8 or less) and firing-spot searches: count and time;
// a cover search under 0.25 ms, a firing-spot search under twice the time of
// 390 sight lines of 10 to 40 units timed on the same city.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "bench/PlainAStar.h"
#include "engine/render/Vec3f.h"
#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathFinderUser.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/objects/Vehicle.h"
#include "game/objects/WeaponProperties.h"
#include "game/players/AIOperation.h"
#include "game/players/AIOperationSquad.h"
#include "game/players/AIPlayer.h"

namespace
{
const char* const kMapIni = "data/maps/eightcity/eightcity.ini";
const int kTimedSteps = 3000;
const double kMeanBarMs = 1.0;
const double kP99BarMs = 4.0;
const double kCoverBarMs = 0.25;
const int kSightLines = 390;

typedef std::chrono::steady_clock Clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct PathQuery
{
    VX::Vec2f mFrom;
    VX::Vec2f mTo;
};

// What the operations searched in the run.
struct Searches
{
    std::vector<PathQuery> mQueries;
    long long mNodes = 0;
    double mPathMs = 0.0;
    // Path time within the current step.
    double mStepPathMs = 0.0;
    int mCovers = 0;
    double mCoverMs = 0.0;
    double mCoverMaxMs = 0.0;
    int mSpots = 0;
    double mSpotMs = 0.0;
    double mSpotMaxMs = 0.0;
};
Searches gSearches;

bool TimedPath(PathFinderUser& user, std::vector<VX::Vec2f>& out, const VX::Vec2f& from, const VX::Vec2f& to)
{
    const Clock::time_point start = Clock::now();
    const bool found = AIOperation::SearchPath(user, out, from, to);
    const double ms = MsSince(start);
    gSearches.mPathMs += ms;
    gSearches.mStepPathMs += ms;
    gSearches.mNodes += PathFinderUser::GetPathFinder()->GetExpandedCount();
    gSearches.mQueries.push_back({from, to});
    return found;
}

class Probe : public AIOperation::SearchProbe
{
public:
    void Begin(ESearch) override { mStart = Clock::now(); }
    void End(ESearch search) override
    {
        const double ms = MsSince(mStart);
        if (search == COVER)
        {
            ++gSearches.mCovers;
            gSearches.mCoverMs += ms;
            gSearches.mCoverMaxMs = std::max(gSearches.mCoverMaxMs, ms);
        }
        else
        {
            ++gSearches.mSpots;
            gSearches.mSpotMs += ms;
            gSearches.mSpotMaxMs = std::max(gSearches.mSpotMaxMs, ms);
        }
    }

private:
    Clock::time_point mStart;
};

// The time of the sight lines a firing-spot search may cast: from walkable
// street points, 10 to 40 units long, in a fixed pseudo-random fan.
double TimeSightLines(int count)
{
    if (gMap == nullptr)
        return 0.0;
    const float width = gMap->GetWidth() * gMap->GetTileSize();
    const float height = gMap->GetHeight() * gMap->GetTileSize();
    unsigned seed = 12345u;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f;
    };
    int cast = 0;
    int clear = 0;
    const Clock::time_point start = Clock::now();
    while (cast < count)
    {
        const VX::Vec2f from(next() * width, next() * height);
        const float length = 10.0f + 30.0f * next();
        const float angle = 6.2831853f * next();
        const VX::Vec2f to(from.x + length * std::cos(angle), from.y + length * std::sin(angle));
        if (to.x < 0.0f || to.y < 0.0f || to.x >= width || to.y >= height)
            continue;
        clear += gMap->HasLineOfSight(VX::Vec3f(from.x, 1.5f, from.y), VX::Vec3f(to.x, 1.0f, to.y), nullptr) ? 1 : 0;
        ++cast;
    }
    benchmark::DoNotOptimize(clear);
    return MsSince(start);
}

struct Figures
{
    double mean = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

Figures Summary(std::vector<double> ms)
{
    Figures f;
    if (ms.empty())
        return f;
    std::sort(ms.begin(), ms.end());
    double sum = 0.0;
    for (double m : ms)
        sum += m;
    f.mean = sum / static_cast<double>(ms.size());
    f.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.99))];
    f.max = ms.back();
    return f;
}

// Six armed gunmen more for every family, at its home: the families of the
// city start with a boss and a unit or two, too few to send anyone out.
void ReinforceFamilies()
{
    for (int f = 0; f < Family::kNumFamilies; ++f)
    {
        const VX::Vec2f home = gFamilies[f].GetHomePosition();
        for (int i = 0; i < 6; ++i)
        {
            Character* unit = g_pWorld->ActivateCharacter(GUNMAN, nullptr, false, static_cast<ECharacterType>(-1), -1);
            if (unit == nullptr || unit->GetCharacterClass() != Character::CLASS_MAFIOSO)
                continue;
            Mafioso* gunman = static_cast<Mafioso*>(unit);
            gFamilies[f].AddSoldier(gunman);
            gunman->SetFamilyIndex(f);
            gunman->SetPos(home.x + 1.5f * static_cast<float>(i % 3), home.y + 1.5f * static_cast<float>(i / 3));
            gunman->SetCurrentWeapon(0);
        }
        gFamilies[f].mAmmoPools.Add(0, 2000);
    }
}

// A manned car of the local family parked in sight of every computer
// family's home, so that the run fights cars and searches firing spots.
int ParkRivalCars()
{
    int parked = 0;
    for (int f = 1; f < Family::kNumFamilies; ++f)
    {
        const VX::Vec2f home = gFamilies[f].GetHomePosition();
        Vehicle* car = g_pWorld->ActivateVehicle(TOWNCAR, VX::Vec2f(home.x + 15.0f, home.y), true);
        if (car == nullptr)
            car = g_pWorld->ActivateVehicle(TOWNCAR, 0.0f, VX::Vec2f(home.x + 8.0f, home.y));
        Character* driver = g_pWorld->ActivateCharacter(GUNMAN, nullptr, false, static_cast<ECharacterType>(-1), -1);
        if (car == nullptr || driver == nullptr || driver->GetCharacterClass() != Character::CLASS_MAFIOSO)
            continue;
        Mafioso* gunman = static_cast<Mafioso*>(driver);
        gFamilies[0].AddSoldier(gunman);
        gunman->SetFamilyIndex(0);
        gunman->SetPos(car->GetPosition().x, car->GetPosition().y);
        car->SetFamily(&gFamilies[0]);
        parked += car->AddPassenger(gunman->GetID()) ? 1 : 0;
    }
    return parked;
}

// Runs steps until the world has taken the given one.
bool StepTo(Game& game, int step, std::vector<double>* players, std::vector<double>* whole,
            std::vector<double>* withoutPaths)
{
    int idle = 0;
    while (gGameTime.GetStep() < step && idle < 100000)
    {
        g_pWorld->SetFastForward(true);
        gSearches.mStepPathMs = 0.0;
        const bool stepped = g_pWorld->Update();
        VX::gNetwork->Poll();
        if (!stepped)
        {
            ++idle;
            continue;
        }
        idle = 0;
        if (players != nullptr)
        {
            const double turn = VX::gTimer->GetLastSectionTime("World::Update Players") * 1000.0;
            players->push_back(turn);
            whole->push_back(VX::gTimer->GetLastSectionTime("World::Update") * 1000.0);
            withoutPaths->push_back(std::max(0.0, turn - gSearches.mStepPathMs));
        }
    }
    (void)game;
    return gGameTime.GetStep() >= step;
}

void BM_ComputerPlayersOnTheEightFamilyCity(benchmark::State& state)
{
    if (!BenchSupport::StartNullRendererInGameCopy("bench_ai"))
    {
        state.SkipWithError("the null renderer did not start");
        return;
    }
    if (VX::gTimer == nullptr)
        VX::Timer::Initialize();
    VX::gTimer->EnableProfiler(true);
    VX::Network::Initialize();
    VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK);
    Server* server = new Server();
    server->Host("Boss", false);
    gTileObjectCatalog = new TileObjectCatalog();
    gMapIniFile = VX::IniFile::Open(kMapIni);
    LoadCharacterProperties();
    // The units fight with the shipped weapons, as the launcher loads them.
    LoadWeaponProperties();
    CharacterAnim::InitCharacters();
    CharacterAnim::LoadBasicTypes();
    g_pWorld = new World();
    Game* game = new Game();
    Figures turn;
    Figures step;
    Figures bare;
    double rerunPathFinderMs = 0.0;
    double rerunAStarMs = 0.0;
    double sightLinesMs = 0.0;
    int computers = 0;
    int operations = 0;
    int seen = 0;
    int units = 0;
    int parked = 0;
    int carFights = 0;
    Probe probe;
    AIOperation::sProbe = &probe;
    AIOperation::sPathSearch = &TimedPath;
    for (auto _ : state)
    {
        std::vector<PlayerSetup> setups = {PlayerSetup("Boss", 5, false, 0, -1, 0)};
        for (int slot = 1; slot < 8; ++slot)
            setups.push_back(PlayerSetup("Computer", 5, true, (slot - 1) % 5, -1, slot));
        g_pWorld->GetPlayerSetups() = setups;
        game->mPreSimulationSteps = 1000000;
        game->StartGame();
        computers = 0;
        for (Player* player : g_pWorld->GetPlayers())
            computers += dynamic_cast<AIPlayer*>(player) != nullptr ? 1 : 0;
        state.PauseTiming();
        const int first = AIPlayer::GetStartStep();
        ReinforceFamilies();
        parked = ParkRivalCars();
        StepTo(*game, first, nullptr, nullptr, nullptr);
        gSearches = Searches();
        state.ResumeTiming();
        std::vector<double> players;
        std::vector<double> whole;
        std::vector<double> withoutPaths;
        StepTo(*game, first + kTimedSteps, &players, &whole, &withoutPaths);
        turn = Summary(players);
        step = Summary(whole);
        bare = Summary(withoutPaths);
        operations = 0;
        seen = 0;
        units = 0;
        for (Player* player : g_pWorld->GetPlayers())
        {
            AIPlayer* computer = dynamic_cast<AIPlayer*>(player);
            if (computer == nullptr)
                continue;
            operations += computer->GetAttackManager().GetOperationsFormed() +
                          computer->GetDefenceManager().GetCounterAttacksLaunched();
            seen += static_cast<int>(computer->GetIntelligenceManager().GetSeenCharacters().size());
            units += computer->GetUnitManager().GetUnitCount();
            carFights += static_cast<int>(computer->GetAttackManager().GetVehicleOperations().size());
        }
        state.PauseTiming();
        // Few fighters stand where a car cannot be hit, so searches for a
        // firing spot are rare in the run: each car fight still going at the
        // end searches once more for each of its soldiers, timed alike.
        for (Player* player : g_pWorld->GetPlayers())
        {
            AIPlayer* computer = dynamic_cast<AIPlayer*>(player);
            if (computer == nullptr)
                continue;
            for (const auto& entry : computer->GetAttackManager().GetVehicleOperations())
            {
                Vehicle* car = static_cast<size_t>(entry.first) < gVehicles.size() ? gVehicles[entry.first] : nullptr;
                if (car == nullptr)
                    continue;
                for (const auto& squad : entry.second->GetSquads())
                {
                    for (const AIUnitRecord* record : squad->mUnits)
                    {
                        Character* soldier = Character::FromID(record->mCharacterId);
                        if (soldier == nullptr)
                            continue;
                        probe.Begin(AIOperation::SearchProbe::FIRING_SPOT);
                        benchmark::DoNotOptimize(entry.second->FindFiringSpot(*soldier, *car));
                        probe.End(AIOperation::SearchProbe::FIRING_SPOT);
                    }
                }
            }
        }
        // The run's path queries once more, through the same PathFinder and
        // through the plain A*, on the city as it stands at the end.
        {
            PathFinderUser user;
            std::vector<VX::Vec2f> out;
            Clock::time_point start = Clock::now();
            for (const PathQuery& query : gSearches.mQueries)
                user.FindPath(out, query.mFrom, query.mTo, false, true);
            rerunPathFinderMs = MsSince(start);
            BenchSupport::PlainAStar plain(gPathGrid.GetWidth() * PathGrid::kCellsPerTile,
                                           gPathGrid.GetHeight() * PathGrid::kCellsPerTile);
            int expanded = 0;
            double length = 0.0;
            start = Clock::now();
            for (const PathQuery& query : gSearches.mQueries)
                plain.Find(WorldToPathCell(query.mFrom), WorldToPathCell(query.mTo), expanded, length);
            rerunAStarMs = MsSince(start);
        }
        sightLinesMs = TimeSightLines(kSightLines);
        game->StopGame();
        state.ResumeTiming();
    }
    if (computers != 7)
        state.SkipWithError("the eight-family city did not start with seven computer players");
    state.counters["turn_mean_ms"] = turn.mean;
    state.counters["turn_p99_ms"] = turn.p99;
    state.counters["turn_max_ms"] = turn.max;
    state.counters["step_mean_ms"] = step.mean;
    state.counters["step_p99_ms"] = step.p99;
    state.counters["step_max_ms"] = step.max;
    state.counters["ai_mean_ms"] = bare.mean;
    state.counters["ai_p99_ms"] = bare.p99;
    state.counters["ai_max_ms"] = bare.max;
    state.counters["bar_mean_ms"] = kMeanBarMs;
    state.counters["bar_p99_ms"] = kP99BarMs;
    state.counters["path_calls"] = static_cast<double>(gSearches.mQueries.size());
    state.counters["path_nodes"] = static_cast<double>(gSearches.mNodes);
    state.counters["path_ms"] = gSearches.mPathMs;
    state.counters["rerun_pathfinder_ms"] = rerunPathFinderMs;
    state.counters["rerun_astar_ms"] = rerunAStarMs;
    state.counters["rerun_ratio"] = rerunAStarMs > 0.0 ? rerunPathFinderMs / rerunAStarMs : 0.0;
    state.counters["bar_rerun_ratio"] = 0.5;
    state.counters["cover_calls"] = gSearches.mCovers;
    state.counters["cover_mean_ms"] = gSearches.mCovers > 0 ? gSearches.mCoverMs / gSearches.mCovers : 0.0;
    state.counters["cover_max_ms"] = gSearches.mCoverMaxMs;
    state.counters["bar_cover_ms"] = kCoverBarMs;
    state.counters["spot_calls"] = gSearches.mSpots;
    state.counters["spot_mean_ms"] = gSearches.mSpots > 0 ? gSearches.mSpotMs / gSearches.mSpots : 0.0;
    state.counters["spot_max_ms"] = gSearches.mSpotMaxMs;
    state.counters["sight390_ms"] = sightLinesMs;
    state.counters["bar_spot_ms"] = 2.0 * sightLinesMs;
    state.counters["computers"] = computers;
    state.counters["operations"] = operations;
    state.counters["enemies_known"] = seen;
    state.counters["units"] = units;
    state.counters["cars_parked"] = parked;
    state.counters["car_fights_at_end"] = carFights;
    AIOperation::sProbe = nullptr;
    AIOperation::sPathSearch = &AIOperation::SearchPath;
    delete game;
    delete g_pWorld;
    g_pWorld = nullptr;
    delete server;
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = nullptr;
    CharacterAnim::DeinitCharacters();
    FreeWeaponProperties();
    gTileObjectCatalog->Free();
    delete gTileObjectCatalog;
    gTileObjectCatalog = nullptr;
    VX::Network::Deinitialize();
}
BENCHMARK(BM_ComputerPlayersOnTheEightFamilyCity)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
