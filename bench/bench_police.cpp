// The police's share of a lockstep step on the path benchmark's city: 200
// street cops on patrol watch the streets among 400 family units of four
// wanted families, each cop with its enemy watch, its job cycle and its
// chases, and a chief of police with four guards walks among them. Every
// character takes its whole step. The step's share is held to 1 ms (1/64 of
// a 64 ms step).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchCity.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/DeterministicRandom.h"
#include "game/core/GameTime.h"
#include "game/core/World.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/objects/WeaponProperties.h"
#include "game/units/Soldier.h"
#include "game/units/police/ChiefOfPolice.h"
#include "game/units/police/StreetCop.h"

namespace
{
using BenchCity::Builder;
using BenchCity::kTiles;
using BenchCity::Lcg;

const int kCops = 200;
const int kUnits = 400;
const int kGuards = 4;
const int kFamilies = 4;
const int kPistol = 6;
const int kStepLength = 64;
const int kVisRange = 6;

VX::Vec2f StreetPoint(Lcg& lcg)
{
    for (;;)
    {
        const int x = 1 + lcg.Below(kTiles - 2);
        const int y = 1 + lcg.Below(kTiles - 2);
        if (!Builder::IsStreetColumn(x) && !Builder::IsStreetColumn(y))
            continue;
        const VX::Vec2f p(5.0f * static_cast<float>(x) + lcg.Between(0.5f, 4.5f),
                          5.0f * static_cast<float>(y) + lcg.Between(0.5f, 4.5f));
        if (gPathGrid.IsCellWalkable(WorldToPathCell(p)))
            return p;
    }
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
    const std::string& GetError() const { return mError; }
    std::vector<std::unique_ptr<Character>>& GetCharacters() { return mCharacters; }

private:
    Scene() : mMap(kTiles, kTiles)
    {
        gMap = &mMap;
        Builder builder(mMap);
        if (!builder.Build())
        {
            mError = builder.GetError();
            return;
        }
        if (!LoadVisibility())
            return;
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(BenchCity::GameDir().parent_path() / "game");
        CharacterAnim::InitCharacters();
        CharacterAnim::GetCharacterAnim(GUNMAN);
        CharacterAnim::GetCharacterAnim(STREETCOP);
        std::filesystem::current_path(here);
        WeaponProperties pistol;
        pistol.mWeaponType = WEAPONTYPE_BULLET;
        pistol.mDamage = 0.0f;
        pistol.mRange = 250.0f;
        gWeaponProperties[kPistol] = pistol;
        gCharacterProperties[GUNMAN].mAvailableWeapons = {kPistol};
        gCharacterProperties[STREETCOP].mAvailableWeapons = {kPistol};
        gCharacterProperties[CHIEFOFPOLICE].mAvailableWeapons = {kPistol};
        gGameTime.SetStepLength(kStepLength);
        gGameTime.SetStep(1000);
        for (Family& family : gFamilies)
            family.Init();
        for (int f = 0; f < kFamilies; ++f)
        {
            gFamilies[f].mIndex = f;
            gFamilies[f].SetWantedLevel(200 * (f + 1));
        }

        Lcg lcg(0x901ceu);
        for (int i = 0; i < kUnits; ++i)
        {
            Soldier* unit = new Soldier(GUNMAN);
            Add(unit, StreetPoint(lcg));
            gFamilies[i % kFamilies].AddSoldier(unit);
        }
        ChiefOfPolice* chief = new ChiefOfPolice();
        Add(chief, StreetPoint(lcg));
        chief->SetCopWorkState(ChiefOfPolice::RETURNING);
        for (int i = 0; i < kCops; ++i)
        {
            StreetCop* cop = new StreetCop();
            Add(cop, StreetPoint(lcg));
            cop->SetHomePos(cop->GetPos());
            if (i < kGuards)
            {
                cop->SetWorkState(StreetCop::FOLLOWING);
                cop->SetBodyguard(true);
                cop->SetFollowCopID(chief->GetID());
                chief->AddBodyguardID(cop->GetID());
            }
            else
            {
                cop->SetWorkState(StreetCop::PATROLLING);
            }
        }
        gRandomCivilians.Seed(0x5eedu);
        mReady = true;
    }

    void Add(Character* character, const VX::Vec2f& at)
    {
        const int id = static_cast<int>(gCharacterTable.size());
        gCharacterTable.push_back(character);
        character->SetID(id);
        character->SetPos(at.x, at.y);
        character->SetCurrentWeapon(0);
        mCharacters.emplace_back(character);
    }

    // Street tiles see every tile within range, as an open square would.
    bool LoadVisibility()
    {
        const std::string file = (std::filesystem::temp_directory_path() / "tarnwick_bench_police.vis").string();
        std::vector<unsigned char> bytes;
        auto put32 = [&bytes](int v) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
        };
        put32(kTiles);
        put32(kTiles);
        for (int y = 0; y < kTiles; ++y)
            for (int x = 0; x < kTiles; ++x)
            {
                VisibilityMap::OffsetList list;
                const MapElement* element = mMap.GetElementTilePos(VX::Vec2i(x, y));
                if (element != nullptr && element->mBuilding == nullptr)
                {
                    for (int dy = -kVisRange; dy <= kVisRange; ++dy)
                        for (int dx = -kVisRange; dx <= kVisRange; ++dx)
                            if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= kVisRange * kVisRange &&
                                mMap.IsLegal(VX::Vec2i(x + dx, y + dy)))
                                VisibilityMap::InsertSorted(list, VX::Vec2i(dx, dy));
                }
                bytes.push_back(static_cast<unsigned char>(list.size() & 0xFF));
                bytes.push_back(static_cast<unsigned char>(list.size() >> 8));
                for (const VX::Vec2i& offset : list)
                {
                    bytes.push_back(static_cast<unsigned char>(static_cast<int8_t>(offset.x)));
                    bytes.push_back(static_cast<unsigned char>(static_cast<int8_t>(offset.y)));
                }
            }
        std::FILE* out = std::fopen(file.c_str(), "wb");
        const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (out != nullptr)
            std::fclose(out);
        if (!written || !mVisibility.Load(file.c_str()))
        {
            mError = "can't write or load " + file;
            return false;
        }
        gVisibilityMap = &mVisibility;
        return true;
    }

    Map mMap;
    VisibilityMap mVisibility;
    std::vector<std::unique_ptr<Character>> mCharacters;
    bool mReady = false;
    std::string mError;
};

void BM_PoliceStep(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.IsReady())
    {
        state.SkipWithError(scene.GetError().c_str());
        return;
    }
    long chases = 0;
    for (auto _ : state)
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        for (std::unique_ptr<Character>& character : scene.GetCharacters())
        {
            if (character->GetCharacterClass() == Character::CLASS_MAFIOSO)
                continue;
            character->Update();
            StreetCop* cop = StreetCop::AsStreetCop(character.get());
            chases += cop != nullptr && cop->GetWorkState() == StreetCop::CHASING;
        }
    }
    state.counters["chasing_per_step"] =
        benchmark::Counter(static_cast<double>(chases), benchmark::Counter::kAvgIterations);
    state.counters["bar_ms"] = 1.0;
}
} // namespace

BENCHMARK(BM_PoliceStep)->Unit(benchmark::kMillisecond)->Iterations(200);
