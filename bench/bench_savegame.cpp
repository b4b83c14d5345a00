// A checkpoint save of the sample city with every building, 50 vehicles and
// 200 family units: the save runs inside a world step, temporary file and
// rename included, so it must fit into one step (64 ms); reading the state
// back, as a loaded game's start does, into two steps (128 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "engine/core/IniFile.h"
#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/core/MapIniFile.h"
#include "game/sim/PlayerSetup.h"
#include "game/core/SaveGameStore.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/objects/Vehicle.h"
#include "game/units/Mafioso.h"

namespace
{
const char* const kMapIni = "data/maps/samplecity/samplecity.ini";
const int kVehicles = 50;
const int kUnits = 200;

// The sample city started once, filled with the vehicles and units.
Game* StartCity()
{
    static Game* game = nullptr;
    if (game != nullptr)
        return game;
    if (!BenchSupport::StartNullRendererInGameCopy("bench_savegame"))
        return nullptr;
    gTileObjectCatalog = new TileObjectCatalog();
    gMapIniFile = VX::IniFile::Open(kMapIni);
    g_pWorld = new World();
    game = new Game();
    g_pWorld->GetPlayerSetups() = {PlayerSetup("Boss", 5, false, 0, -1, 0),
                                   PlayerSetup("Normal Computer", 5, true, 3, -1, 1)};
    game->StartGame();
    if (gMap == nullptr)
        return nullptr;
    // Until the business table is read no building tile becomes a game
    // building; here every building tile of the city stands for one.
    if (gBuildings.empty())
    {
        for (int y = 0; y < gMap->GetHeight(); ++y)
            for (int x = 0; x < gMap->GetWidth(); ++x)
            {
                MapElement* element = gMap->GetElementTilePos(VX::Vec2i(x, y));
                Tile* tile = element != nullptr ? element->mTile : nullptr;
                if (tile != nullptr && tile->mKind == 1 && tile->GetOwner() == tile)
                    element->mBuilding = new Building(static_cast<EBuildingType>(1), VX::Vec2i(x, y));
            }
    }
    for (int i = 0; i < kVehicles; ++i)
    {
        const VX::Vec2f at(2.5f + 5.0f * float(i % gMap->GetWidth()), 2.5f + 5.0f * float(i / gMap->GetWidth()));
        g_pWorld->ActivateVehicle(static_cast<EVehicleType>(i % VEHICLE_TYPE_COUNT), 0.5f, at);
    }
    for (int i = 0; i < kUnits; ++i)
    {
        Character* unit = g_pWorld->ActivateCharacter(GUNMAN, nullptr, false, static_cast<ECharacterType>(-1), -1);
        // A soldier of one of the two families, as a recruit joins it: a
        // unit with a family index but no family is saved without one.
        if (unit != nullptr && unit->GetCharacterClass() == Character::CLASS_MAFIOSO)
            gFamilies[i % 2].AddSoldier(unit);
    }
    return game;
}

void BM_AutoSaveOfTheSampleCity(benchmark::State& state)
{
    if (StartCity() == nullptr)
    {
        state.SkipWithError("the sample city did not start");
        return;
    }
    SaveGameStore store;
    for (auto _ : state)
    {
        state.PauseTiming();
        store.Clear();
        state.ResumeTiming();
        if (!store.AutoSave(1, "Docks", ""))
            state.SkipWithError("the save failed");
    }
    state.counters["buildings"] = double(gBuildings.size());
    state.counters["budget_ms"] = 64.0;
}
BENCHMARK(BM_AutoSaveOfTheSampleCity)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ReadStateOfTheSampleCity(benchmark::State& state)
{
    if (StartCity() == nullptr)
    {
        state.SkipWithError("the sample city did not start");
        return;
    }
    SaveGameStore store;
    Archive saved;
    store.WriteState(saved);
    const std::vector<uint8_t> bytes = saved.GetStoredBytes();
    size_t back = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::list<int> before = gActiveCharacterIDs;
        const size_t vehicles = gVehicles.size();
        std::vector<bool> taken;
        for (Vehicle* vehicle : gVehicles)
            taken.push_back(vehicle != nullptr);
        Archive archive(bytes.data(), int(bytes.size()));
        state.ResumeTiming();
        if (!store.ReadState(archive))
            state.SkipWithError("the state did not load");
        state.PauseTiming();
        // What the load added leaves again, so that every round loads into the same city.
        std::vector<int> added;
        for (int id : gActiveCharacterIDs)
            if (std::find(before.begin(), before.end(), id) == before.end())
                added.push_back(id);
        back = 0;
        for (int id : added)
        {
            const Character* unit = gCharacterTable[size_t(id)];
            if (unit != nullptr && unit->GetCharacterClass() == Character::CLASS_MAFIOSO &&
                static_cast<const Mafioso*>(unit)->GetFamily() != nullptr)
                ++back;
        }
        for (int id : added)
            g_pWorld->DeActivateCharacter(id, false);
        for (size_t slot = 0; slot < gVehicles.size(); ++slot)
        {
            if (gVehicles[slot] != nullptr && (slot >= vehicles || !taken[slot]))
            {
                delete gVehicles[slot];
                gVehicles[slot] = nullptr;
            }
        }
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(bytes.size());
    // Every family unit saved is back in its family after the read.
    state.counters["units_back"] = double(back);
    state.counters["budget_ms"] = 128.0;
}
BENCHMARK(BM_ReadStateOfTheSampleCity)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
