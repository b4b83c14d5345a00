// The police's share of a lockstep step on the path benchmark's city: 200
// street cops on patrol watch the streets among 400 family units of four
// wanted families, each cop with its enemy watch, its job cycle and its
// chases, and a chief of police with four guards walks among them. Every
// character takes its whole step. The step's share is held to 1 ms (1/64 of
// a 64 ms step).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchUnitCity.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/objects/WeaponProperties.h"
#include "game/units/Soldier.h"
#include "game/units/police/ChiefOfPolice.h"
#include "game/units/police/StreetCop.h"

namespace
{
using BenchCity::Lcg;
using BenchCity::StreetPoint;

const int kCops = 200;
const int kUnits = 400;
const int kGuards = 4;
const int kFamilies = 4;
const int kPistol = 6;
const int kVisRange = 6;

// The constructor writes the shared tables (weapons, character properties, families, characters),
// so the scene is built once, on the first Get, and reused. A repeated run goes on from where the
// last one left the city.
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
    std::vector<std::unique_ptr<Character>>& GetCharacters() { return mCharacters; }

private:
    Scene() : mCity("bench_police", kVisRange, {GUNMAN, STREETCOP})
    {
        // Leaves mReady false and no characters, so the benchmark skips with the city's own error.
        if (!mCity.IsReady())
            return;
        WeaponProperties pistol;
        pistol.mWeaponType = WEAPONTYPE_BULLET;
        pistol.mDamage = 0.0f;
        pistol.mRange = 250.0f;
        gWeaponProperties[kPistol] = pistol;
        gCharacterProperties[GUNMAN].mAvailableWeapons = {kPistol};
        gCharacterProperties[STREETCOP].mAvailableWeapons = {kPistol};
        gCharacterProperties[CHIEFOFPOLICE].mAvailableWeapons = {kPistol};
        for (Family& family : gFamilies)
            family.Init();
        for (int f = 0; f < kFamilies; ++f)
        {
            gFamilies[f].mIndex = f;
            // Wanted levels of 200, 400, 600 and 800, so no two families are alike.
            gFamilies[f].SetWantedLevel(200 * (f + 1));
        }

        // One fixed-seed generator places units, chief and cops in turn; an extra draw anywhere
        // shifts every later position.
        Lcg lcg(0x901ceu);
        for (int i = 0; i < kUnits; ++i)
        {
            Soldier* unit = new Soldier(GUNMAN);
            Add(unit, StreetPoint(lcg));
            gFamilies[i % kFamilies].AddSoldier(unit);
        }
        // Made before the cops, because the guards need his ID, which Add gives him.
        ChiefOfPolice* chief = new ChiefOfPolice();
        Add(chief, StreetPoint(lcg));
        chief->SetCopWorkState(ChiefOfPolice::RETURNING);
        for (int i = 0; i < kCops; ++i)
        {
            StreetCop* cop = new StreetCop();
            Add(cop, StreetPoint(lcg));
            // Add has to come first: it sets the position that becomes the home.
            cop->SetHomePos(cop->GetPos());
            // Cops 0 to 3 are tied to the chief in both directions; the other 196 patrol.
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
        // Seeded last, so that draws made during the setup cannot shift the sequence the measured
        // steps start from.
        gRandomCivilians.Seed(0x5eedu);
        mReady = true;
    }

    // The ID is the character's index in gCharacterTable, so it is read before the push. The table
    // keeps a plain pointer; mCharacters owns the object.
    void Add(Character* character, const VX::Vec2f& at)
    {
        const int id = static_cast<int>(gCharacterTable.size());
        gCharacterTable.push_back(character);
        character->SetID(id);
        character->SetPos(at.x, at.y);
        character->SetCurrentWeapon(0);
        mCharacters.emplace_back(character);
    }

    // Declared before mCharacters and so destroyed after them.
    BenchCity::UnitCity mCity;
    std::vector<std::unique_ptr<Character>> mCharacters;
    bool mReady = false;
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
            // Family units stay in the city to be watched but take no step, which keeps their cost
            // out of the time.
            if (character->GetCharacterClass() == Character::CLASS_MAFIOSO)
                continue;
            character->Update();
            StreetCop* cop = StreetCop::AsStreetCop(character.get());
            // Adds 1 for a cop chasing after its update, 0 otherwise; 600 over 200 steps would
            // report 3.
            chases += cop != nullptr && cop->GetWorkState() == StreetCop::CHASING;
        }
    }
    state.counters["chasing_per_step"] =
        benchmark::Counter(static_cast<double>(chases), benchmark::Counter::kAvgIterations);
    state.counters["bar_ms"] = 1.0;
}
} // namespace

// The city changes as it is stepped, so a fixed count keeps runs comparable.
BENCHMARK(BM_PoliceStep)->Unit(benchmark::kMillisecond)->Iterations(200);
