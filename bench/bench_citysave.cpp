// The full city's savegame: the eight-family city with 2,000 characters in
// play, 800 of them family units, its state written and read back. Written
// and read together it must stay under 100 ms; the read must bring every
// family unit back (units_back equals units_saved).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <list>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "engine/core/IniFile.h"
#include "game/characters/Character.h"
#include "game/core/MapIniFile.h"
#include "game/core/SaveGameStore.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/objects/Vehicle.h"
#include "game/play/Game.h"
#include "game/sim/Archive.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/units/Mafioso.h"

namespace
{
const char* const kMapIni = "data/maps/eightcity/eightcity.ini";
const int kCharacters = 2000;
const int kFamilyUnits = 800;
const ECharacterType kUnitTypes[] = {GUNMAN, HENCHMAN, BOUNCER};

bool InFamily(const Character* c)
{
    return c != nullptr && c->GetCharacterClass() == Character::CLASS_MAFIOSO &&
           static_cast<const Mafioso*>(c)->GetFamily() != nullptr;
}

int FamilyUnitsInPlay()
{
    int count = 0;
    for (int id : gActiveCharacterIDs)
        count += InFamily(gCharacterTable[size_t(id)]) ? 1 : 0;
    return count;
}

// The city started once with eight families, filled up to 800 family units
// and 2,000 characters in all.
Game* StartCity()
{
    static Game* game = nullptr;
    if (game != nullptr)
        return game;
    if (!BenchSupport::StartNullRendererInGameCopy("bench_citysave"))
        return nullptr;
    gTileObjectCatalog = new TileObjectCatalog();
    gMapIniFile = VX::IniFile::Open(kMapIni);
    g_pWorld = new World();
    game = new Game();
    std::vector<PlayerSetup> setups = {PlayerSetup("Boss", 5, false, 0, -1, 0)};
    for (int slot = 1; slot < Family::kNumFamilies; ++slot)
        setups.push_back(PlayerSetup("Computer", 5, true, (slot - 1) % 5, -1, slot));
    g_pWorld->GetPlayerSetups() = setups;
    game->StartGame();
    if (gMap == nullptr)
        return nullptr;
    for (int i = 0; FamilyUnitsInPlay() < kFamilyUnits && i < kFamilyUnits; ++i)
    {
        Character* unit = g_pWorld->ActivateCharacter(kUnitTypes[i % 3], nullptr, false,
                                                      static_cast<ECharacterType>(-1), -1);
        if (unit != nullptr && unit->GetCharacterClass() == Character::CLASS_MAFIOSO)
            gFamilies[i % Family::kNumFamilies].AddSoldier(unit);
    }
    for (int i = 0; int(gActiveCharacterIDs.size()) < kCharacters && i < kCharacters; ++i)
        g_pWorld->ActivateCharacter(i % 2 == 0 ? CIVILIAN_MALE : CIVILIAN_FEMALE, nullptr, false,
                                    static_cast<ECharacterType>(-1), -1);
    return game;
}

// The family units leave play, as before a load, so that every round reads
// into the same city.
void TakeFamilyUnitsOut()
{
    const std::vector<int> ids(gActiveCharacterIDs.begin(), gActiveCharacterIDs.end());
    for (int id : ids)
    {
        Character* c = gCharacterTable[size_t(id)];
        if (!InFamily(c))
            continue;
        static_cast<Mafioso*>(c)->GetFamily()->RemoveCharacter(c);
        g_pWorld->DeActivateCharacter(id, false);
    }
}

// What the read brought besides the family units leaves again; answers how many.
int TakeOthersOut(const std::vector<bool>& city)
{
    int count = 0;
    const std::vector<int> ids(gActiveCharacterIDs.begin(), gActiveCharacterIDs.end());
    for (int id : ids)
        if (!city[size_t(id)] && !InFamily(gCharacterTable[size_t(id)]))
        {
            ++count;
            g_pWorld->DeActivateCharacter(id, false);
        }
    return count;
}

void BM_WriteAndReadTheFullCity(benchmark::State& state)
{
    if (StartCity() == nullptr)
    {
        state.SkipWithError("the eight-family city did not start");
        return;
    }
    SaveGameStore store;
    const int saved = FamilyUnitsInPlay();
    const double characters = double(gActiveCharacterIDs.size());
    int back = 0;
    size_t bytes = 0;
    double writeMs = 0.0;
    double readMs = 0.0;
    double othersBack = 0.0;
    double spawnMs = 0.0;
    double vehiclesBack = 0.0;
    // The characters of the city that are no family units: the read brings
    // other characters besides the saved units, which leave again after it.
    std::vector<bool> city(World::kCharacterTableSize, false);
    for (int id : gActiveCharacterIDs)
        city[size_t(id)] = !InFamily(gCharacterTable[size_t(id)]);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        Archive written;
        store.WriteState(written);
        const std::vector<uint8_t> stored = written.GetStoredBytes();
        const auto wrote = std::chrono::steady_clock::now();
        state.PauseTiming();
        TakeFamilyUnitsOut();
        const size_t vehicles = gVehicles.size();
        std::vector<bool> taken;
        for (Vehicle* vehicle : gVehicles)
            taken.push_back(vehicle != nullptr);
        state.ResumeTiming();
        const auto reading = std::chrono::steady_clock::now();
        Archive archive(stored.data(), int(stored.size()));
        if (!store.ReadState(archive))
            state.SkipWithError("the state did not load");
        const auto read = std::chrono::steady_clock::now();
        writeMs += std::chrono::duration<double, std::milli>(wrote - start).count();
        readMs += std::chrono::duration<double, std::milli>(read - reading).count();
        state.PauseTiming();
        back = FamilyUnitsInPlay();
        bytes = stored.size();
        othersBack += double(TakeOthersOut(city));
        // The vehicles the read added leave again, as the units do.
        for (size_t slot = 0; slot < gVehicles.size(); ++slot)
            if (gVehicles[slot] != nullptr && (slot >= vehicles || !taken[slot]))
            {
                vehiclesBack += 1.0;
                delete gVehicles[slot];
                gVehicles[slot] = nullptr;
            }
        // The part of the read that fills the city after the records: the
        // civilians and the businesses' gangs, timed on their own.
        const auto spawning = std::chrono::steady_clock::now();
        World::StartUpdating();
        g_pWorld->SpawnNPCs();
        World::StopUpdating();
        spawnMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - spawning).count();
        TakeOthersOut(city);
        if (back != saved)
            state.SkipWithError("a family unit did not come back");
        state.ResumeTiming();
    }
    const double rounds = double(state.iterations());
    state.counters["characters"] = characters;
    state.counters["units_saved"] = double(saved);
    state.counters["units_back"] = double(back);
    state.counters["others_per_read"] = othersBack / rounds;
    state.counters["bytes"] = double(bytes);
    state.counters["write_ms"] = writeMs / rounds;
    state.counters["read_ms"] = readMs / rounds;
    state.counters["vehicles_per_read"] = vehiclesBack / rounds;
    state.counters["of_it_spawn_ms"] = spawnMs / rounds;
    state.counters["budget_ms"] = 100.0;
}
BENCHMARK(BM_WriteAndReadTheFullCity)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
