// One world step in which 2,000 characters are each offered a speech event
// (attack, hit, death, move, identity or breath, in turn) from the shipped
// speech data: the tests, the draws and, for the few that get a pool, the
// choice of sample and text. The bar: under 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchScratch.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterSpeech.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/SpeechEventManager.h"
#include "game/sim/World.h"

namespace
{
const int kSpeakers = 2000;
const int kEvents[] = {5, 6, 7, 32, 48, 95};
const ECharacterType kTypes[] = {GUNMAN, HENCHMAN, STREETCOP, CIVILIAN_MALE, CIVILIAN_FEMALE, PELNO};

// The shipped speech events in a scratch folder made the current one.
void UseShippedSpeech()
{
    const std::filesystem::path work = BenchSupport::RunScratchFolder("bench_speech");
    std::error_code error;
    std::filesystem::remove_all(work, error);
    std::filesystem::create_directories(work / "data" / "text");
    std::filesystem::copy(std::filesystem::path(TARNWICK_SOURCE_DIR) / "data" / "text" / "speech",
                          work / "data" / "text" / "speech", std::filesystem::copy_options::recursive, error);
    std::filesystem::current_path(work);
}

void BM_OfferSpeechEventsInOneStep(benchmark::State& state)
{
    UseShippedSpeech();
    gSpeechEventManager.Init();
    gGameTime.SetStepLength(World::kStepLength);
    gGameTime.SetStep(100);
    gRandomGeneral.Seed(4242);
    gCharacterTable.assign(kSpeakers, nullptr);
    for (int id = 0; id < kSpeakers; ++id)
    {
        Character* character = new Character(kTypes[id % 6]);
        character->InitType();
        character->SetID(id);
        gCharacterTable[static_cast<size_t>(id)] = character;
    }
    for (auto _ : state)
    {
        // Every step starts with nobody speaking.
        state.PauseTiming();
        for (Character* character : gCharacterTable)
            character->AttachSpeech(new CharacterSpeech(character->GetID()));
        gSpeechEventManager.ResetPools();
        state.ResumeTiming();
        for (int id = 0; id < kSpeakers; ++id)
            gCharacterTable[static_cast<size_t>(id)]->PlaySpeech(kEvents[(id / 6) % 6], -1);
        benchmark::DoNotOptimize(gSpeechEventManager.GetPoolCount(0));
    }
    for (Character*& character : gCharacterTable)
    {
        delete character;
        character = nullptr;
    }
    gCharacterTable.clear();
    gSpeechEventManager.Clear();
}
} // namespace

BENCHMARK(BM_OfferSpeechEventsInOneStep)->Unit(benchmark::kMicrosecond);
