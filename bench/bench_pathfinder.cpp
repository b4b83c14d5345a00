// Path finding on a generated city of 64 x 64 tiles: a street grid whose
// street tiles carry 4 x 4 patches (lamp posts and bins block some cells),
// blocks of shops whose floors are our shipped 8 x 8 walk maps, and the room
// map generated with the shipped MaxOutdoorRooms. 1,000 fixed query pairs in
// three classes (short, medium, across the map) run through the game's
// PathFinder and, for comparison, through a plain A* over every path cell
// (binary heap, the same walkability and edge costs, no room corridor).
//
// Counters: median and 95th percentile in microseconds, nodes expanded and the
// mean path length in world units of both searches; "cold" runs just after the
// node tables were dropped (as after a build), "warm" ones over made nodes.
//
// BM_Fingerprint prints one hash over every query's waypoints and, for a route
// found, its expanded node count (both cost modes; a query no way answers may
// be refused before any node is expanded), one over the stored .rmp bytes and
// one over
// the tiles' rooms: a speed change to the search or the generation must leave
// all three as they were. TARNWICK_BENCH_MAX_ROOMS overrides the shipped
// MaxOutdoorRooms to measure other settings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "bench/BenchScratch.h"
#include "bench/BenchCity.h"
#include "bench/PlainAStar.h"
#include "game/families/Building.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathFinder.h"
#include "game/map/logic/PathFinderUser.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/RoomMap.h"

namespace
{

using BenchCity::GameDir;
using BenchCity::kCells;
using BenchCity::kCellsPerTile;
using BenchCity::kTiles;
using BenchCity::Lcg;
using BenchCity::SourceDir;

const int kQueriesPerClass[3] = {334, 333, 333};
const char* const kClassNames[3] = {"short", "medium", "across"};

struct Query
{
    VX::Vec2f mFrom;
    VX::Vec2f mTo;
};

struct Sample
{
    double mMicros = 0.0;
    int mExpanded = 0;
    double mLength = 0.0;
    bool mFound = false;
};

// The city, built once for all benchmarks.
class City
{
public:
    static City& Get()
    {
        static City city;
        return city;
    }

    bool IsReady() const { return mReady; }
    const std::string& GetError() const { return mError; }
    const std::vector<Query>& GetQueries(int cls) const { return mQueries[cls]; }
    double GetGenerationSeconds() const { return mGenerationSeconds; }
    RoomMap& GetRoomMap() { return *mRoomMap; }
    const std::string& GetRoomFile() const { return mRoomFile; }
    int GetMaxOutdoorRooms() const { return mMaxOutdoorRooms; }
    int CountRooms() const
    {
        std::vector<bool> seen;
        int count = 0;
        for (int y = 0; y < kTiles; ++y)
            for (int x = 0; x < kTiles; ++x)
            {
                const int room = gPathGrid.GetTilePatch(VX::Vec2i(x, y))->GetRoom();
                if (room < 0)
                    continue;
                if (static_cast<int>(seen.size()) <= room)
                    seen.resize(static_cast<size_t>(room) + 1, false);
                count += seen[static_cast<size_t>(room)] ? 0 : 1;
                seen[static_cast<size_t>(room)] = true;
            }
        return count;
    }

private:
    City()
    {
        ReadMaxOutdoorRooms();
        // One folder per setting, so that runs of two settings can share the machine.
        mWork = BenchSupport::RunScratchFolder("tarnwick_bench_pathfinder_" + std::to_string(mMaxOutdoorRooms));
        std::filesystem::create_directories(mWork);
        std::filesystem::current_path(mWork);
        mRoomFile = (mWork / "city.rmp").string();
        std::filesystem::remove(mRoomFile);
        mReady = Build();
    }

    ~City()
    {
        gRoomMap = nullptr;
        mRoomMap.reset();
        gPathGrid.Clear();
        gMap = nullptr;
        mMap.reset();
        Building::DeleteAll();
    }

    bool Build()
    {
        mMap.reset(new Map(kTiles, kTiles));
        gMap = mMap.get();
        BenchCity::Builder builder(*mMap);
        if (!builder.Build())
        {
            mError = builder.GetError();
            return false;
        }
        mRoomMap.reset(new RoomMap());
        gRoomMap = mRoomMap.get();
        mRoomMap->SetMaxOutdoorRooms(mMaxOutdoorRooms);
        // The generation as the game runs it when the .rmp is missing, on one
        // core; the store writes the file that the load benchmark reads.
        const auto start = std::chrono::steady_clock::now();
        mRoomMap->Prepare();
        mRoomMap->Partition();
        mRoomMap->ShiftRooms();
        mRoomMap->ComputeRoomPaths();
        mRoomMap->UnshiftRooms();
        mRoomMap->Store(mRoomFile);
        mGenerationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        mRoomMap->LoadOrGenerate(mRoomFile);
        MakeQueries();
        return true;
    }

    void ReadMaxOutdoorRooms()
    {
        mMaxOutdoorRooms = BenchCity::ShippedMaxOutdoorRooms();
        const char* custom = std::getenv("TARNWICK_BENCH_MAX_ROOMS");
        if (custom != nullptr && *custom != '\0')
            mMaxOutdoorRooms = std::atoi(custom);
    }

    // A point in a walkable cell: on the street mostly, one end in five inside a shop.
    VX::Vec2f RandomPoint(Lcg& random) const
    {
        for (;;)
        {
            const VX::Vec2i cell(random.Below(kCells), random.Below(kCells));
            if (!gPathGrid.IsCellWalkable(cell))
                continue;
            const bool indoor = mMap->GetElementTilePos(VX::Vec2i(cell.x / kCellsPerTile, cell.y / kCellsPerTile))
                                    ->mBuilding != nullptr;
            if (indoor && random.Below(5) != 0)
                continue;
            return VX::Vec2f((static_cast<float>(cell.x) + 0.5f) * Map::kCellSize,
                             (static_cast<float>(cell.y) + 0.5f) * Map::kCellSize);
        }
    }

    void MakeQueries()
    {
        Lcg random(90210);
        while (mQueries[0].size() < static_cast<size_t>(kQueriesPerClass[0]) ||
               mQueries[1].size() < static_cast<size_t>(kQueriesPerClass[1]) ||
               mQueries[2].size() < static_cast<size_t>(kQueriesPerClass[2]))
        {
            Query query;
            query.mFrom = RandomPoint(random);
            query.mTo = RandomPoint(random);
            const float dx = query.mTo.x - query.mFrom.x;
            const float dy = query.mTo.y - query.mFrom.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            const int cls = distance < 40.0f ? 0 : distance < 160.0f ? 1 : distance >= 220.0f ? 2 : -1;
            if (cls >= 0 && mQueries[cls].size() < static_cast<size_t>(kQueriesPerClass[cls]))
                mQueries[cls].push_back(query);
        }
    }

    std::unique_ptr<Map> mMap;
    std::unique_ptr<RoomMap> mRoomMap;
    std::vector<Query> mQueries[3];
    std::filesystem::path mWork;
    std::string mRoomFile;
    std::string mError;
    double mGenerationSeconds = 0.0;
    int mMaxOutdoorRooms = 0;
    bool mReady = false;
};

double WaypointLength(const VX::Vec2f& from, const std::vector<VX::Vec2f>& waypoints)
{
    double length = 0.0;
    VX::Vec2f at = from;
    for (size_t i = waypoints.size(); i-- > 0;)
    {
        const double dx = waypoints[i].x - at.x;
        const double dy = waypoints[i].y - at.y;
        length += std::sqrt(dx * dx + dy * dy);
        at = waypoints[i];
    }
    return length;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

void Report(benchmark::State& state, const std::vector<Sample>& samples)
{
    std::vector<double> micros;
    double expanded = 0.0;
    double length = 0.0;
    int found = 0;
    for (const Sample& sample : samples)
    {
        micros.push_back(sample.mMicros);
        expanded += sample.mExpanded;
        length += sample.mFound ? sample.mLength : 0.0;
        found += sample.mFound ? 1 : 0;
    }
    const double n = samples.empty() ? 1.0 : static_cast<double>(samples.size());
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p95_us"] = Percentile(micros, 0.95);
    state.counters["nodes"] = expanded / n;
    state.counters["length"] = found > 0 ? length / found : 0.0;
    state.counters["found"] = found;
    state.counters["queries"] = static_cast<double>(samples.size());
}

bool CheckCity(benchmark::State& state)
{
    if (City::Get().IsReady())
        return true;
    state.SkipWithError(City::Get().GetError().c_str());
    return false;
}

// range(0): the class; range(1): 1 cold (node tables dropped first), 0 warm.
void BM_PathFinder(benchmark::State& state)
{
    if (!CheckCity(state))
        return;
    const int cls = static_cast<int>(state.range(0));
    const bool cold = state.range(1) != 0;
    PathFinderUser user;
    // The search itself is measured, not the memory of searches made before.
    PathFinderUser::GetPathFinder()->SetRouteMemory(false);
    std::vector<Sample> samples;
    std::vector<VX::Vec2f> waypoints;
    if (!cold)
    {
        for (const Query& query : City::Get().GetQueries(cls))
            user.FindPath(waypoints, query.mFrom, query.mTo, false, true);
    }
    for (auto _ : state)
    {
        samples.clear();
        if (cold)
            gPathGrid.ResetNodes();
        for (const Query& query : City::Get().GetQueries(cls))
        {
            Sample sample;
            const auto start = std::chrono::steady_clock::now();
            sample.mFound = user.FindPath(waypoints, query.mFrom, query.mTo, false, true);
            sample.mMicros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            sample.mExpanded = PathFinderUser::GetPathFinder()->GetExpandedCount();
            sample.mLength = WaypointLength(query.mFrom, waypoints);
            samples.push_back(sample);
        }
    }
    PathFinderUser::GetPathFinder()->SetRouteMemory(true);
    Report(state, samples);
}

void BM_PlainAStar(benchmark::State& state)
{
    if (!CheckCity(state))
        return;
    const int cls = static_cast<int>(state.range(0));
    BenchSupport::PlainAStar search(kCells, kCells);
    std::vector<Sample> samples;
    for (auto _ : state)
    {
        samples.clear();
        for (const Query& query : City::Get().GetQueries(cls))
        {
            Sample sample;
            const auto start = std::chrono::steady_clock::now();
            sample.mFound = search.Find(WorldToPathCell(query.mFrom), WorldToPathCell(query.mTo), sample.mExpanded,
                                        sample.mLength);
            sample.mMicros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            samples.push_back(sample);
        }
    }
    Report(state, samples);
}

// FNV-1a over 64 bits.
class Fingerprint
{
public:
    void Add(const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            mHash ^= bytes[i];
            mHash *= 1099511628211ull;
        }
    }
    void AddInt(int value) { Add(&value, sizeof(value)); }
    void AddFloat(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        Add(&bits, sizeof(bits));
    }
    uint64_t Get() const { return mHash; }

private:
    uint64_t mHash = 14695981039346656037ull;
};

void BM_Fingerprint(benchmark::State& state)
{
    if (!CheckCity(state))
        return;
    uint64_t queries = 0;
    uint64_t file = 0;
    uint64_t rooms = 0;
    for (auto _ : state)
    {
        PathFinderUser user;
        Fingerprint hash;
        std::vector<VX::Vec2f> waypoints;
        for (int mode = 0; mode < 2; ++mode)
        {
            for (int cls = 0; cls < 3; ++cls)
            {
                for (const Query& query : City::Get().GetQueries(cls))
                {
                    const bool found = user.FindPath(waypoints, query.mFrom, query.mTo, mode == 1, mode == 0);
                    hash.AddInt(found ? 1 : 0);
                    if (found)
                        hash.AddInt(PathFinderUser::GetPathFinder()->GetExpandedCount());
                    hash.AddInt(static_cast<int>(waypoints.size()));
                    for (const VX::Vec2f& point : waypoints)
                    {
                        hash.AddFloat(point.x);
                        hash.AddFloat(point.y);
                    }
                }
            }
        }
        queries = hash.Get();
        std::ifstream in(City::Get().GetRoomFile(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Fingerprint fileHash;
        fileHash.Add(bytes.data(), bytes.size());
        file = fileHash.Get();
        Fingerprint roomHash;
        for (int y = 0; y < kTiles; ++y)
            for (int x = 0; x < kTiles; ++x)
                roomHash.AddInt(gPathGrid.GetTilePatch(VX::Vec2i(x, y))->GetRoom());
        rooms = roomHash.Get();
    }
    std::printf("fingerprint max_rooms=%d queries=%016llx rmp=%016llx rooms=%016llx\n",
                City::Get().GetMaxOutdoorRooms(), static_cast<unsigned long long>(queries),
                static_cast<unsigned long long>(file), static_cast<unsigned long long>(rooms));
    std::fflush(stdout);
}

void BM_RoomMapGeneration(benchmark::State& state)
{
    if (!CheckCity(state))
        return;
    for (auto _ : state)
        state.SetIterationTime(City::Get().GetGenerationSeconds());
    state.counters["seconds"] = City::Get().GetGenerationSeconds();
    state.counters["rooms"] = City::Get().CountRooms();
    state.counters["pairs"] = static_cast<double>(City::Get().GetRoomMap().GetPairs().size());
    state.counters["max_rooms"] = City::Get().GetMaxOutdoorRooms();
}

void BM_RoomMapLoad(benchmark::State& state)
{
    if (!CheckCity(state))
        return;
    RoomMap& rooms = City::Get().GetRoomMap();
    for (auto _ : state)
    {
        rooms.Prepare();
        benchmark::DoNotOptimize(rooms.Load(City::Get().GetRoomFile()));
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(City::Get().GetRoomFile()));
}

void ClassArgs(benchmark::internal::Benchmark* b, bool withCold)
{
    for (int cls = 0; cls < 3; ++cls)
    {
        b->Args({cls, 0});
        if (withCold)
            b->Args({cls, 1});
    }
}

} // namespace

BENCHMARK(BM_RoomMapGeneration)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fingerprint)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomMapLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathFinder)->Apply([](benchmark::internal::Benchmark* b) { ClassArgs(b, true); })
    ->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAStar)->Apply([](benchmark::internal::Benchmark* b) { ClassArgs(b, false); })
    ->Iterations(3)->Unit(benchmark::kMillisecond);
