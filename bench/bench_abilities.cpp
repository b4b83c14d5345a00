// The abilities' searches against a plain walk over the same visible set:
// a family that sees 1,000 characters (rival units, its own wounded and
// passers-by) runs the curse, heal and pickpocket searches, each held to 1.5
// times the plain walk's time in the same run; and 100 abilities busy at
// their act, without searches, take one world step, held to 0.5 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/abilities/Blesser.h"
#include "game/characters/abilities/Curser.h"
#include "game/characters/abilities/Healer.h"
#include "game/characters/abilities/PickPocketer.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/Soldier.h"

namespace
{
const int kSeen = 1000;
// Each busy healer has a patient of its own, which makes 200 characters.
const int kBusy = 100;

// Seconds on a clock that never runs backwards; only the difference between two readings means
// anything.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Command Order(std::initializer_list<int> words)
{
    Command command;
    for (int word : words)
        command.mPayload.WriteInt(word);
    command.mPayload.SetReadPos(0);
    return command;
}

// The characters are spread over a 60 x 60 square around the first target,
// so that every search looks at most of them.
class Crowd
{
public:
    // Fills the program-wide families and character table, so only one Crowd can exist at a time.
    // The table must be empty on entry: the orders at the end expect a rival, an own wounded unit
    // and a passer-by at indices 1, 2 and 3, behind the priest at 0.
    Crowd()
    {
        for (int i = 0; i < Family::kNumFamilies; ++i)
        {
            gFamilies[i].Init();
            gFamilies[i].mIndex = i;
        }
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(100);
        mPriest = static_cast<Soldier*>(Add(new Soldier(GUNMAN), 30.0f, 30.0f, 0));
        for (int i = 0; i < kSeen; ++i)
        {
            // 37 and 53 share no factor with 60, so the points repeat only after 60 characters: 1
            // and 61 both stand at (37, 53).
            const float x = static_cast<float>((i * 37) % 60);
            const float y = static_cast<float>((i * 53) % 60);
            Character* c = nullptr;
            // Three kinds in turn: 0 is a rival, 1 a wounded unit of the priest's own family, 2 a
            // passer-by without a family, then over again.
            if (i % 3 == 0)
                c = Add(new Soldier(GUNMAN), x, y, 1);
            else if (i % 3 == 1)
            {
                c = Add(new Soldier(GUNMAN), x, y, 0);
                c->SetDamage(5);
            }
            else
                c = Add(new Civilian(CIVILIAN_MALE), x, y, -1);
            // The visible set is filled by hand, because no world step runs here. The priest is
            // not in it.
            gFamilies[0].AddVisibleCharacter(c);
        }
        mCurser = new Curser(mPriest);
        mHealer = new Healer(mPriest);
        mPicker = new PickPocketer(mPriest);
        mPriest->AttachFunction(mCurser);
        mPriest->AttachFunction(mHealer);
        mPriest->AttachFunction(mPicker);
        Character* enemy = gCharacterTable[1];
        Character* own = gCharacterTable[2];
        Character* passer = gCharacterTable[3];
        Command curse = Order({1401, 0, enemy->GetID()});
        mCurser->HandleCommand(curse);
        Command heal = Order({1601, 0, own->GetID()});
        mHealer->HandleCommand(heal);
        Command pick = Order({1801, 0, passer->GetID()});
        mPicker->HandleCommand(pick);
    }
    // The library may call a benchmark function several times while it settles the iteration
    // count, and each call builds a new Crowd. A table left filled would shift the IDs and make
    // gCharacterTable[1] an old character.
    ~Crowd()
    {
        for (Character* c : gCharacterTable)
            delete c;
        gCharacterTable.clear();
        for (Family& family : gFamilies)
            family.Init();
    }

    // The walk every search makes, with a distance test per character.
    int PlainWalk() const
    {
        int near = 0;
        // The place of the walk is kept outside this function, so it must not run inside another
        // walk over the same family.
        gFamilies[0].BeginCharacterIteration();
        for (Character* c = gFamilies[0].NextCharacter(); c != nullptr; c = gFamilies[0].NextCharacter())
        {
            // Loop index 4 at (28, 32) is about 2.8 from the priest and passes the distance test;
            // index 1 at (37, 53) is about 24 away and does not.
            if (c->GetHitPoints() > 0 && c->GetPos().Dist(mPriest->GetPos()) < 20.0f)
                ++near;
        }
        return near;
    }

    Soldier* mPriest = nullptr;
    Curser* mCurser = nullptr;
    Healer* mHealer = nullptr;
    PickPocketer* mPicker = nullptr;

private:
    // Hands the character to gCharacterTable, through which the destructor deletes it, and takes
    // the table's size before the push as its ID, so IDs equal indices. A negative family adds it
    // to no family.
    Character* Add(Character* c, float x, float y, int family)
    {
        c->InitType();
        c->SetPos(x, y);
        c->SetID(static_cast<int>(gCharacterTable.size()));
        gCharacterTable.push_back(c);
        if (family >= 0)
            gFamilies[family].AddSoldier(c);
        return c;
    }
};

// Builds the crowd once, outside the timed loop, then runs search and plain walk back to back in
// each iteration, so both meet the same conditions. With 0.003 s of searching and 0.002 s of
// walking over 100 iterations, the counters read 30 us, 20 us and a ratio of 1.5.
void RunSearch(benchmark::State& state, const std::function<int(Crowd&)>& search)
{
    Crowd crowd;
    double searchSeconds = 0.0;
    double plainSeconds = 0.0;
    long found = 0;
    for (auto _ : state)
    {
        const double a = Now();
        found += search(crowd);
        const double b = Now();
        benchmark::DoNotOptimize(crowd.PlainWalk());
        const double c = Now();
        searchSeconds += b - a;
        plainSeconds += c - b;
    }
    state.counters["search_us"] = 1e6 * searchSeconds / static_cast<double>(state.iterations());
    state.counters["plain_us"] = 1e6 * plainSeconds / static_cast<double>(state.iterations());
    state.counters["ratio"] = plainSeconds > 0.0 ? searchSeconds / plainSeconds : 0.0;
    // Only reported beside the ratio; going over it does not fail the run.
    state.counters["bar_ratio"] = 1.5;
    benchmark::DoNotOptimize(found);
}

void BM_CurseSearch(benchmark::State& state)
{
    RunSearch(state, [](Crowd& crowd) { return crowd.mCurser->FindNextTarget(); });
}

void BM_HealSearch(benchmark::State& state)
{
    RunSearch(state, [](Crowd& crowd) { return crowd.mHealer->FindNextPatient(); });
}

void BM_PickpocketSearch(benchmark::State& state)
{
    RunSearch(state, [](Crowd& crowd) { return crowd.mPicker->FindNextVictim(); });
}

// A hundred healers at their patients' sides, between two ticks: the step
// that only waits.
void BM_BusyAbilitiesStep(benchmark::State& state)
{
    for (Family& family : gFamilies)
        family.Init();
    gFamilies[0].mIndex = 0;
    gGameTime.SetStepLength(64);
    gGameTime.SetStep(100);
    std::vector<Healer*> healers;
    for (int i = 0; i < kBusy; ++i)
    {
        Soldier* medic = new Soldier(GUNMAN);
        Soldier* patient = new Soldier(GUNMAN);
        for (Soldier* s : {medic, patient})
        {
            s->InitType();
            s->SetPos(static_cast<float>(i), 5.0f);
            s->SetID(static_cast<int>(gCharacterTable.size()));
            gCharacterTable.push_back(s);
            gFamilies[0].AddSoldier(s);
        }
        patient->SetDamage(50);
        Healer* healer = new Healer(medic);
        medic->AttachFunction(healer);
        Command heal = Order({1601, 0, patient->GetID()});
        healer->HandleCommand(heal);
        healers.push_back(healer);
    }
    // Past the walk: each stands at its patient and waits for its tick.
    for (Healer* healer : healers)
    {
        healer->Update();
        healer->Update();
    }
    for (auto _ : state)
    {
        // One iteration updates all 100 healers once, so its time in ms compares directly with
        // bar_ms.
        for (Healer* healer : healers)
            healer->Update();
    }
    state.counters["bar_ms"] = 0.5;
    // The next run takes its IDs from the table's size, so the table has to be left empty.
    for (Character* c : gCharacterTable)
        delete c;
    gCharacterTable.clear();
    for (Family& family : gFamilies)
        family.Init();
}
} // namespace

// The time the library prints for the three searches includes the plain walk; the search alone is
// in search_us.
BENCHMARK(BM_CurseSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HealSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickpocketSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyAbilitiesStep)->Unit(benchmark::kMillisecond);
