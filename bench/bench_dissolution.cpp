// A family's end inside one step: the dissolution of a family of a capo, two
// lieutenants and 100 soldiers among 2,000 characters on a 128 x 128 map, and
// its full-map vision (SetVisibilityMode (1)). The bar is a quarter of a
// step, 16 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/BenchScratch.h"
#include "engine/core/IniFile.h"
#include "engine/render/Vec2i.h"
#include "game/characters/Character.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/units/Mafioso.h"

namespace
{
const int kTiles = 128;
const int kCharacters = 2000;
const int kSoldiers = 100;
const ECharacterType kAnyLook = static_cast<ECharacterType>(-1);

class DissolutionCity
{
public:
    DissolutionCity()
    {
        const std::filesystem::path work = BenchSupport::RunScratchFolder("tarnwick_bench_dissolution");
        std::filesystem::create_directories(work / "data/maps/bench");
        // The characters' content as the game has it: their animation sets
        // and tuning, from the game folder beside the benchmark.
        std::error_code error;
        const std::filesystem::path game =
            std::filesystem::canonical("/proc/self/exe", error).parent_path().parent_path() / "game";
        for (const char* folder : {"data/characters", "data/text"})
        {
            std::filesystem::remove(work / folder, error);
            std::filesystem::create_directory_symlink(game / folder, work / folder, error);
        }
        std::filesystem::current_path(work);
        std::ofstream("data/maps/bench/map.ini")
            << "[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=0\nNumVehicles=0\n";
        gMapIniFile = VX::IniFile::Open("data/maps/bench/map.ini", false);
        mMap.reset(new Map(kTiles, kTiles));
        // A city's pavement everywhere: new prospects find their place at once.
        for (int y = 0; y < kTiles; ++y)
            for (int x = 0; x < kTiles; ++x)
                mMap->GetElementTilePos(VX::Vec2i(x, y))->mCost = 1;
        gMap = mMap.get();
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        mWorld->GetPlayerSetups().push_back(PlayerSetup("Anna", 5, false, 0, 0, 0));
        mWorld->GetPlayerSetups().push_back(PlayerSetup("Bert", 5, true, 0, 1, 1));
        mWorld->Init(true, false);
        // The crowd the family leaves behind: other families' men.
        for (int i = 0; i < kCharacters - kSoldiers - 3; ++i)
            Place(mWorld->ActivateCharacter(GUNMAN, nullptr, false, kAnyLook, -1), i);
    }

    ~DissolutionCity()
    {
        mWorld->Clear();
        g_pWorld = nullptr;
        gMap = nullptr;
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
    }

    // Family 1 as it stands before its end.
    void RaiseFamily()
    {
        Family& family = gFamilies[1];
        family.Init();
        family.mIndex = 1;
        family.SetCapo(Place(mWorld->ActivateCharacter(PELNO, nullptr, false, kAnyLook, -1), 0));
        for (int slot = 0; slot < 2; ++slot)
            family.SetCapoSotto(slot, Place(mWorld->ActivateCharacter(PELNO, nullptr, false, kAnyLook, -1), slot + 1));
        for (int i = 0; i < kSoldiers; ++i)
            family.AddSoldier(Place(mWorld->ActivateCharacter(GUNMAN, nullptr, false, kAnyLook, -1), i + 3));
    }

    // What the dissolution left: the dead leaders and the new prospects.
    void ClearAway()
    {
        gFamilies[1].SetVisibilityMode(0);
        std::vector<int> gone;
        for (int id : gActiveCharacterIDs)
        {
            const Character* character = Character::FromID(id);
            if (character != nullptr && (character->GetType() == PROSPECT || character->GetHitPoints() <= 0))
                gone.push_back(id);
        }
        for (int id : gone)
            mWorld->DeActivateCharacter(id, false);
    }

private:
    static Character* Place(Character* character, int i)
    {
        if (character != nullptr)
            character->SetPos(2.5f + 5.0f * static_cast<float>(i % kTiles), 2.5f + 5.0f * static_cast<float>(i / kTiles));
        return character;
    }

    std::unique_ptr<Map> mMap;
    std::unique_ptr<World> mWorld;
};

void BM_DissolutionWithFullVision(benchmark::State& state)
{
    DissolutionCity city;
    for (auto _ : state)
    {
        state.PauseTiming();
        city.RaiseFamily();
        state.ResumeTiming();
        gFamilies[1].Dissolve();
        gFamilies[1].SetVisibilityMode(1);
        state.PauseTiming();
        city.ClearAway();
        state.ResumeTiming();
    }
    state.counters["characters"] = kCharacters;
}
BENCHMARK(BM_DissolutionWithFullVision)->Unit(benchmark::kMillisecond);
} // namespace
