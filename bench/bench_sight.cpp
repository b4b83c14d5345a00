// Sight, fire and cover on the generated 64 x 64-tile city of the path
// benchmark. A step's sight work: 2,000 mafiosi of four families stand on the
// streets; 200 of them change tile, so the cells they watch (their visibility
// lists at range 8) lose a viewer on the old area and gain one on the new; every
// mafioso looks along two lines of 10 to 40 units and 300 shots of 20 to 50
// units are fired. Besides: FindCover against four policemen within radius 30,
// one refresh phase of the fog of war on a 128 x 128 map (its texture made
// through the null renderer), generating the cover map of the city on one
// core, and loading the .scm and .vis files. And the characters' own sight
// areas: 200 of 2,000 gunmen change tile and mark theirs anew at range 10.
//
// Every position comes from fixed seeds, so each run measures the same work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchScratch.h"
#include "bench/BenchCity.h"
#include "bench/BenchGameFolder.h"
#include "engine/core/Timer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec3f.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/players/SeekCoverMap.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"

namespace
{

using BenchCity::kTiles;
using BenchCity::Lcg;

const float kTile = 5.0f;
const int kVisRange = 10;      // offsets stored per street tile in the .vis file
const int kViewRange = 8;      // the area a mafioso watches
const int kCharacters = 2000;
const int kMovers = 200;
const int kShots = 300;
const int kFamilies = 4;
const int kStepSets = 8;       // distinct prepared steps, run in turn

// The game makes no policemen of its own; class 1 is what the cover search
// counts as police.
class BenchPoliceman : public Character
{
public:
    BenchPoliceman() : Character(GUNMAN) {}
    int GetCharacterClass() const override { return 1; }
};

const float kStandingHeight = 1.8f;

VX::Vec3f Eye(const VX::Vec2f& p)
{
    return VX::Vec3f(p.x, kStandingHeight, p.y);
}

bool IsStreetTile(const Map& map, const VX::Vec2i& tile)
{
    const MapElement* element = map.GetElementTilePos(tile);
    return element != nullptr && element->mBuilding == nullptr && element->mCost > 0;
}

// The city with its buildings' shapes, the .vis file computed from the map's
// own line of sight, and the cover map generated and stored once.
class SightCity
{
public:
    static SightCity& Get()
    {
        static SightCity city;
        return city;
    }

    bool IsReady() const { return mReady; }
    const std::string& GetError() const { return mError; }
    Map& GetMap() { return *mMap; }
    const std::string& GetVisFile() const { return mVisFile; }
    const std::string& GetScmFile() const { return mScmFile; }
    double GetCoverSeconds() const { return mCoverSeconds; }
    double GetVisSeconds() const { return mVisSeconds; }

    VX::Vec2f RandomStreetPoint(Lcg& random) const
    {
        for (;;)
        {
            const VX::Vec2f p(random.Between(kTile, kTile * (kTiles - 1)), random.Between(kTile, kTile * (kTiles - 1)));
            if (IsStreetTile(*mMap, mMap->GetTilePos(p)) && gPathGrid.IsCellWalkable(WorldToPathCell(p)))
                return p;
        }
    }

private:
    SightCity()
    {
        mWork = BenchSupport::RunScratchFolder("tarnwick_bench_sight");
        std::filesystem::create_directories(mWork);
        std::filesystem::current_path(mWork);
        mVisFile = (mWork / "city.vis").string();
        mScmFile = (mWork / "city.scm").string();
        std::filesystem::remove(mScmFile);
        mReady = Build();
    }

    ~SightCity()
    {
        gVisibilityMap = nullptr;
        mVisibility.reset();
        gSeekCoverMap.Free();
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
        RegisterShapes(builder.GetShops());
        if (!WriteVisFile())
            return false;
        mVisibility.reset(new VisibilityMap());
        if (!mVisibility->Load(mVisFile.c_str()))
        {
            mError = "can't load " + mVisFile;
            return false;
        }
        gVisibilityMap = mVisibility.get();
        mVisibility->ComputeAllBuildings(mMap.get());
        gSeekCoverMap.Allocate(kTiles, kTiles);
        const auto start = std::chrono::steady_clock::now();
        const bool stored = gSeekCoverMap.LoadOrGenerate(mScmFile.c_str());
        mCoverSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!stored)
        {
            mError = "can't store " + mScmFile;
            return false;
        }
        return true;
    }

    // A shop is 2 x 4 tiles; the shape is only registered where the building
    // maps its local tiles onto the cells that carry it, so a rotation the
    // shape table does not know cannot make walls appear where there are none. Cut
    // corners are left out: their geometry belongs to the building models.
    void RegisterShapes(const std::vector<BenchCity::Shop>& shops)
    {
        for (const BenchCity::Shop& shop : shops)
        {
            bool fits = true;
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 2; ++column)
                {
                    VX::Vec2i tile;
                    shop.mBuilding->LocalTileToWorldTile(tile, VX::Vec2i(column, row));
                    const MapElement* element = mMap->IsLegal(tile) ? mMap->GetElementTilePos(tile) : nullptr;
                    fits = fits && element != nullptr && element->mBuilding == shop.mBuilding;
                }
            if (fits)
                shop.mBuilding->SetSizes(VX::Vec2i(2, 4), VX::Vec2i(2, 0));
        }
    }

    // The street lists as the map tool would write them: every tile within
    // range whose centre the map's line of sight reaches from this tile's centre.
    bool WriteVisFile()
    {
        const auto start = std::chrono::steady_clock::now();
        const bool written = BenchCity::WriteVisibilityFile(mVisFile, [this](const VX::Vec2i& tile) {
            VisibilityMap::OffsetList list;
            if (!IsStreetTile(*mMap, tile))
                return list;
            const VX::Vec2f from = mMap->TilePos2DonCoords(tile, true);
            for (int dy = -kVisRange; dy <= kVisRange; ++dy)
                for (int dx = -kVisRange; dx <= kVisRange; ++dx)
                {
                    const VX::Vec2i other(tile.x + dx, tile.y + dy);
                    if ((dx == 0 && dy == 0) || dx * dx + dy * dy > kVisRange * kVisRange || !mMap->IsLegal(other))
                        continue;
                    const VX::Vec2f to = mMap->TilePos2DonCoords(other, true);
                    if (mMap->HasLineOfSight(Eye(from), Eye(to), nullptr))
                        VisibilityMap::InsertSorted(list, VX::Vec2i(dx, dy));
                }
            return list;
        });
        if (!written)
            mError = "can't write " + mVisFile;
        mVisSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return written;
    }

    std::unique_ptr<Map> mMap;
    std::unique_ptr<VisibilityMap> mVisibility;
    std::filesystem::path mWork;
    std::string mVisFile;
    std::string mScmFile;
    std::string mError;
    double mCoverSeconds = 0.0;
    double mVisSeconds = 0.0;
    bool mReady = false;
};

bool CheckCity(benchmark::State& state)
{
    if (SightCity::Get().IsReady())
        return true;
    state.SkipWithError(SightCity::Get().GetError().c_str());
    return false;
}

// A mafioso and the tiles it watches.
struct Watcher
{
    std::unique_ptr<Mafioso> mMafioso;
    int mSlot = 0;
    std::vector<VX::Vec2i> mArea;
};

struct Move
{
    int mWatcher;
    VX::Vec2f mTo;
};

struct Line
{
    VX::Vec3f mFrom;
    VX::Vec3f mTo;
    int mShooter;
};

struct StepSet
{
    std::vector<Move> mMoves;
    std::vector<Line> mSights;
    std::vector<Line> mShots;
};

VX::Vec2f Towards(const VX::Vec2f& from, Lcg& random, float low, float high)
{
    // A direction from a fixed table keeps the maths off the library's sin/cos.
    static const float kDirections[8][2] = {{1.0f, 0.0f},   {0.7071f, 0.7071f},   {0.0f, 1.0f},  {-0.7071f, 0.7071f},
                                            {-1.0f, 0.0f}, {-0.7071f, -0.7071f}, {0.0f, -1.0f}, {0.7071f, -0.7071f}};
    const int d = random.Below(8);
    const float length = random.Between(low, high);
    return VX::Vec2f(from.x + kDirections[d][0] * length, from.y + kDirections[d][1] * length);
}

// 2,000 watchers on the streets and the prepared steps; everything is undone
// when the benchmark ends so the cover search meets only its own characters.
class Crowd
{
public:
    // Registered, each mafioso takes its id in the character table, so the
    // cells it enters and leaves report it to the four families by that id
    // (an unregistered one reports as no character).
    explicit Crowd(bool registered = false) : mRegistered(registered)
    {
        if (registered)
        {
            gCharacterTable.assign(3000, nullptr);
            for (int slot = 0; slot < kFamilies; ++slot)
            {
                gFamilies[slot].Init();
                gFamilies[slot].mIndex = slot;
            }
        }
        Lcg random(1234567);
        mWatchers.resize(kCharacters);
        for (int i = 0; i < kCharacters; ++i)
        {
            Watcher& watcher = mWatchers[static_cast<size_t>(i)];
            watcher.mSlot = i % kFamilies;
            watcher.mMafioso.reset(new Mafioso(GUNMAN));
            watcher.mMafioso->SetFamilyIndex(watcher.mSlot);
            if (registered)
            {
                watcher.mMafioso->SetID(i);
                gCharacterTable[static_cast<size_t>(i)] = watcher.mMafioso.get();
            }
            const VX::Vec2f p = SightCity::Get().RandomStreetPoint(random);
            // The mafioso enters the cell under it.
            watcher.mMafioso->SetPos(p.x, p.y);
            Watch(watcher);
        }
        MakeSteps(random);
    }

    // Each mafioso leaves its cell as it goes.
    ~Crowd()
    {
        for (Watcher& watcher : mWatchers)
            Unwatch(watcher);
        if (mRegistered)
        {
            for (Watcher& watcher : mWatchers)
                watcher.mMafioso->SetID(-1);
            gCharacterTable.clear();
            for (Family& family : gFamilies)
                family.Init();
        }
    }

    size_t CountVisible() const
    {
        size_t visible = 0;
        for (int slot = 0; slot < kFamilies; ++slot)
            visible += gFamilies[slot].mVisibleCharacterIds.size();
        return visible;
    }

    // One step's sight work; returns the lines that were clear, so the
    // compiler keeps every query.
    int Step(int set)
    {
        Map& map = SightCity::Get().GetMap();
        const StepSet& step = mSteps[static_cast<size_t>(set)];
        for (const Move& move : step.mMoves)
        {
            Watcher& watcher = mWatchers[static_cast<size_t>(move.mWatcher)];
            Mafioso* mafioso = watcher.mMafioso.get();
            Unwatch(watcher);
            mafioso->SetPos(move.mTo.x, move.mTo.y);
            Watch(watcher);
        }
        int clear = 0;
        for (const Line& line : step.mSights)
            clear += map.HasLineOfSight(line.mFrom, line.mTo, nullptr) ? 1 : 0;
        for (const Line& line : step.mShots)
        {
            Character* hitCharacter = nullptr;
            Vehicle* hitVehicle = nullptr;
            VX::Vec3f hitPoint;
            Mafioso* shooter = mWatchers[static_cast<size_t>(line.mShooter)].mMafioso.get();
            clear += map.TestLineOfFire(line.mFrom, line.mTo, hitCharacter, hitVehicle, hitPoint, nullptr, shooter,
                                        nullptr)
                         ? 1
                         : 0;
        }
        return clear;
    }

    size_t CountAreaTiles() const
    {
        size_t tiles = 0;
        for (const Watcher& watcher : mWatchers)
            tiles += watcher.mArea.size();
        return tiles;
    }

private:
    void Watch(Watcher& watcher)
    {
        Map& map = SightCity::Get().GetMap();
        const VX::Vec2i tile = map.GetTilePos(watcher.mMafioso->GetPos());
        watcher.mArea.clear();
        gVisibilityMap->BeginQuery(tile.x, tile.y, 0, kViewRange, true, false);
        while (gVisibilityMap->HasNext())
        {
            const VX::Vec2i seen = gVisibilityMap->Next();
            if (!map.IsLegal(seen))
                continue;
            map.GetElementTilePos(seen)->AddViewer(watcher.mSlot);
            watcher.mArea.push_back(seen);
        }
    }

    void Unwatch(Watcher& watcher)
    {
        Map& map = SightCity::Get().GetMap();
        for (const VX::Vec2i& seen : watcher.mArea)
            map.GetElementTilePos(seen)->RemoveViewer(watcher.mSlot);
        watcher.mArea.clear();
    }

    // Each set moves 200 different mafiosi one tile on (to a street tile beside
    // theirs) and back in the next set, so the crowd stays where it was.
    void MakeSteps(Lcg& random)
    {
        Map& map = SightCity::Get().GetMap();
        std::vector<VX::Vec2f> positions;
        for (const Watcher& watcher : mWatchers)
            positions.push_back(watcher.mMafioso->GetPos());
        mSteps.resize(kStepSets);
        for (int set = 0; set < kStepSets; ++set)
        {
            StepSet& step = mSteps[static_cast<size_t>(set)];
            const int group = (set / 2) * kMovers;
            for (int i = 0; i < kMovers; ++i)
            {
                const int index = group + i;
                VX::Vec2f& at = positions[static_cast<size_t>(index)];
                const VX::Vec2f home = mWatchers[static_cast<size_t>(index)].mMafioso->GetPos();
                VX::Vec2f to = home;
                if (set % 2 == 0)
                {
                    for (int attempt = 0; attempt < 64 && map.GetTilePos(to) == map.GetTilePos(home); ++attempt)
                    {
                        const VX::Vec2f next = Towards(home, random, kTile, 1.5f * kTile);
                        if (map.IsLegal(map.GetTilePos(next)) && IsStreetTile(map, map.GetTilePos(next)))
                            to = next;
                    }
                }
                at = to;
                step.mMoves.push_back(Move{index, to});
            }
            for (int i = 0; i < kCharacters; ++i)
                for (int line = 0; line < 2; ++line)
                {
                    const VX::Vec2f from = positions[static_cast<size_t>(i)];
                    step.mSights.push_back(Line{Eye(from), Eye(Towards(from, random, 10.0f, 40.0f)), i});
                }
            for (int i = 0; i < kShots; ++i)
            {
                const int shooter = random.Below(kCharacters);
                const VX::Vec2f from = positions[static_cast<size_t>(shooter)];
                const VX::Vec3f muzzle(from.x, 1.4f, from.y);
                const VX::Vec2f target = Towards(from, random, 20.0f, 50.0f);
                step.mShots.push_back(Line{muzzle, VX::Vec3f(target.x, 1.2f, target.y), shooter});
            }
        }
    }

    bool mRegistered;
    std::vector<Watcher> mWatchers;
    std::vector<StepSet> mSteps;
};

void BM_SightStep(benchmark::State& state)
{
    if (!CheckCity(state))
        return;
    Crowd crowd;
    int set = 0;
    int clear = 0;
    for (auto _ : state)
    {
        clear = crowd.Step(set);
        benchmark::DoNotOptimize(clear);
        set = (set + 1) % kStepSets;
    }
    state.counters["clear_lines"] = clear;
    state.counters["area_tiles"] = static_cast<double>(crowd.CountAreaTiles()) / kCharacters;
}

// The same step with the four families told by id what their cells gain and
// lose, and their once-a-step update: the family side is the difference from
// BM_SightStep and must stay under 1/128 of a 64 ms step (0.5 ms).
void BM_SightStepWithFamilies(benchmark::State& state)
{
    if (!CheckCity(state))
        return;
    Crowd crowd(true);
    int set = 0;
    int clear = 0;
    for (auto _ : state)
    {
        clear = crowd.Step(set);
        Family::UpdateAll();
        Family::UpdateKillLeader();
        benchmark::DoNotOptimize(clear);
        set = (set + 1) % kStepSets;
    }
    state.counters["clear_lines"] = clear;
    state.counters["visible_per_family"] = static_cast<double>(crowd.CountVisible()) / kFamilies;
}

// The characters' own sight areas (Character::UpdateVisibleArea): 2,000
// gunmen with sight 50 (range 10) on the streets, facing every way; in a step
// 200 of them change tile and mark their area anew, the next step takes them
// back.
class SightAreaCrowd
{
public:
    SightAreaCrowd()
    {
        mSavedGunman = gCharacterProperties[GUNMAN];
        gCharacterProperties[GUNMAN].mVisualRange = 50;
        Map& map = SightCity::Get().GetMap();
        Lcg random(7654321);
        for (int i = 0; i < kCharacters; ++i)
        {
            mUnits.emplace_back(new Mafioso(GUNMAN));
            Mafioso& unit = *mUnits.back();
            unit.SetID(i);
            const VX::Vec2f p = SightCity::Get().RandomStreetPoint(random);
            unit.SetPos(p.x, p.y);
            unit.SetDirectionIndex(static_cast<int>(random.Below(16)), false);
            mHomes.push_back(p);
            Look(unit);
        }
        for (int i = 0; i < kMovers * kStepSets / 2; ++i)
        {
            const VX::Vec2f home = mHomes[static_cast<size_t>(i)];
            VX::Vec2f to = home;
            for (int attempt = 0; attempt < 64 && map.GetTilePos(to) == map.GetTilePos(home); ++attempt)
            {
                const VX::Vec2f next = Towards(home, random, kTile, 1.5f * kTile);
                if (map.IsLegal(map.GetTilePos(next)) && IsStreetTile(map, map.GetTilePos(next)))
                    to = next;
            }
            mAway.push_back(to);
        }
    }

    ~SightAreaCrowd()
    {
        for (std::unique_ptr<Mafioso>& unit : mUnits)
            unit->UpdateVisibleArea(-1, -1, 0, false, unit->GetID() % kFamilies, false);
        gCharacterProperties[GUNMAN] = mSavedGunman;
    }

    void Step(int set)
    {
        const int group = (set / 2) * kMovers;
        for (int i = group; i < group + kMovers; ++i)
        {
            const VX::Vec2f& to = set % 2 == 0 ? mAway[static_cast<size_t>(i)] : mHomes[static_cast<size_t>(i)];
            Mafioso& unit = *mUnits[static_cast<size_t>(i)];
            unit.SetPos(to.x, to.y);
            Look(unit);
        }
    }

private:
    static void Look(Character& unit)
    {
        const VX::Vec2i tile = SightCity::Get().GetMap().GetTilePos(unit.GetPos());
        unit.UpdateVisibleArea(tile.x, tile.y, unit.GetDirectionIndex(), false, unit.GetID() % kFamilies, false);
    }

    CharacterProperties mSavedGunman;
    std::vector<std::unique_ptr<Mafioso>> mUnits;
    std::vector<VX::Vec2f> mHomes;
    std::vector<VX::Vec2f> mAway;
};

void BM_CharacterSightAreas(benchmark::State& state)
{
    if (!CheckCity(state))
        return;
    SightAreaCrowd crowd;
    int set = 0;
    for (auto _ : state)
    {
        crowd.Step(set);
        set = (set + 1) % kStepSets;
    }
}

// The seeker on a pavement with four policemen on the streets within the three tiles
// the search gathers threats from.
void BM_FindCover(benchmark::State& state)
{
    if (!CheckCity(state))
        return;
    Map& map = SightCity::Get().GetMap();
    Mafioso seeker(GUNMAN);
    seeker.SetFamilyIndex(0);
    // The pavement east of a shop, level with its back part.
    seeker.SetPos(6.0f * kTile + 1.5f, 4.0f * kTile + 2.5f);
    BenchPoliceman police[4];
    const float offsets[4][2] = {{9.0f, 2.0f}, {-4.0f, 11.0f}, {6.0f, -11.0f}, {-12.0f, 12.0f}};
    for (int i = 0; i < 4; ++i)
    {
        police[i].SetPos(seeker.GetPos().x + offsets[i][0], seeker.GetPos().y + offsets[i][1]);
    }
    VX::Vec2f out;
    bool found = false;
    for (auto _ : state)
    {
        found = gSeekCoverMap.FindCover(&seeker, out, 30.0f, false);
        benchmark::DoNotOptimize(out);
    }
    state.counters["found"] = found ? 1 : 0;
    for (BenchPoliceman& one : police)
        map.GetElement(one.GetPos())->RemoveCharacter(&one);
    map.GetElement(seeker.GetPos())->RemoveCharacter(&seeker);
}

double gFogRealTime = 0.0;
int gFogGameTime = 0;
double FogRealClock()
{
    return gFogRealTime;
}
int FogGameClock()
{
    return gFogGameTime;
}

// range(0): the phase measured (0 fade, 1 upscale, 2 texture). The local
// family watches a moving band of a 128 x 128 map, so the fade has work.
void BM_FogPhase(benchmark::State& state)
{
    const int phase = static_cast<int>(state.range(0));
    Map map(FogOfWarRenderObject::MAX_TILES, FogOfWarRenderObject::MAX_TILES);
    Map* savedMap = gMap;
    gMap = &map;
    LocalPlayer local;
    local.SetFamily(0);
    gHumanPlayer = &local;
    VX::Timer::SetClockSource(&FogRealClock);
    VX::Timer::Initialize();
    FogOfWarRenderObject::SetStepMarkSource(&FogGameClock);
    FogOfWarRenderObject::ResetRefreshPhase();
    // The texture phase needs a renderer to hand the image to: the null module
    // takes it as a real one would, without a device.
    static const bool renderer = BenchSupport::StartNullRendererInGameCopy("bench_sight_fog");
    if (!renderer)
    {
        state.SkipWithError("no null renderer (build the game folder first)");
        return;
    }
    const bool textures = VX::TextureManager::Initialize();
    {
        FogOfWarRenderObject fog;
        const int size = FogOfWarRenderObject::MAX_TILES;
        if (fog.Init(size, size) != 0)
            state.SkipWithError("fog init failed");
        fog.ResetBuildingMask();
        Lcg random(777);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                fog.SetTileState(VX::Vec2i(x, y), random.Below(4) == 0 ? FogOfWarRenderObject::E_UNEXPLORED
                                                                       : FogOfWarRenderObject::E_EXPLORED);
                if ((x / 16 + y / 16) % 2 == 0)
                    map.GetElementTilePos(VX::Vec2i(x, y))->AddViewer(0);
            }
        const VX::Vec2i low(0, 0);
        const VX::Vec2i high(size - 1, size - 1);
        auto tick = [&]() {
            gFogRealTime += 0.1;
            gFogGameTime += 100;
        };
        tick();
        fog.Update(low, high); // the first refresh runs all three; phase 0 is next
        for (auto _ : state)
        {
            state.PauseTiming();
            for (int p = 0; p < phase; ++p)
            {
                tick();
                fog.Update(low, high);
            }
            tick();
            state.ResumeTiming();
            fog.Update(low, high);
            state.PauseTiming();
            for (int p = phase + 1; p < 3; ++p)
            {
                tick();
                fog.Update(low, high);
            }
            state.ResumeTiming();
        }
        state.counters["alpha_0_0"] = fog.GetAlpha(0, 0);
        state.counters["texture"] = fog.GetTexture() != nullptr ? 1 : 0;
    }
    if (textures)
        VX::TextureManager::Deinitialize();
    FogOfWarRenderObject::SetStepMarkSource(nullptr);
    FogOfWarRenderObject::ResetRefreshPhase();
    VX::Timer::Deinitialize();
    VX::Timer::SetClockSource(nullptr);
    gHumanPlayer = nullptr;
    gMap = savedMap;
}

void BM_CoverGeneration(benchmark::State& state)
{
    if (!CheckCity(state))
        return;
    for (auto _ : state)
        state.SetIterationTime(SightCity::Get().GetCoverSeconds());
    state.counters["seconds"] = SightCity::Get().GetCoverSeconds();
    state.counters["vis_seconds"] = SightCity::Get().GetVisSeconds();
}

void BM_ScmLoad(benchmark::State& state)
{
    if (!CheckCity(state))
        return;
    SeekCoverMap scm;
    scm.Allocate(kTiles, kTiles);
    for (auto _ : state)
        benchmark::DoNotOptimize(scm.LoadOrGenerate(SightCity::Get().GetScmFile().c_str()));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(SightCity::Get().GetScmFile()));
}

void BM_VisLoad(benchmark::State& state)
{
    if (!CheckCity(state))
        return;
    VisibilityMap visibility;
    bool loaded = false;
    for (auto _ : state)
    {
        loaded = visibility.Load(SightCity::Get().GetVisFile().c_str());
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["loaded"] = loaded ? 1 : 0;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(SightCity::Get().GetVisFile()));
}

} // namespace

BENCHMARK(BM_CoverGeneration)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScmLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SightStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SightStepWithFamilies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CharacterSightAreas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindCover)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FogPhase)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
