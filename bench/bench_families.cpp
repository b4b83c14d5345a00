// The family records' own speed bars: one family's walk over 2,000 visible
// characters (scripts, the interface and the computer players walk them every
// step; under 0.1 ms), and reading 100 business properties files at start-up
// (under 50 ms). The family side of a sight step is BM_SightStepWithFamilies
// in bench_sight.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchScratch.h"
#include "game/characters/Character.h"
#include "game/sim/World.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"

namespace
{
const int kVisible = 2000;
const int kPropertyFiles = 100;
// Front and back type pairs; the files name them in turn, so later files find
// their types taken, as a folder with overrides does.
const char* const kTypePairs[][2] = {
    {"SAFEHOUSE_1", "SAFEHOUSE_BACK_1"},   {"SAFEHOUSE_2", "SAFEHOUSE_BACK_2"}, {"RESTAURANT_1", "SPEAK_EASY_1"},
    {"RESTAURANT_2", "SPEAK_EASY_2"},      {"PAWN_SHOP", "LOAN_SHARK"},         {"BANK", "BANK_BACK"},
    {"JEWELLER", "JEWELLER_BACK"},         {"MUSEUM", "MUSEUM_BACK"},           {"DISTILLERY", "DISTILLERY_BACK"},
    {"RESIDENTIAL_NICE", "RESIDENTIAL_NICE_BACK"},
};
const int kTypePairCount = static_cast<int>(sizeof kTypePairs / sizeof kTypePairs[0]);

void BM_FamilyWalk(benchmark::State& state)
{
    std::vector<std::unique_ptr<Mafioso>> units;
    gCharacterTable.assign(3000, nullptr);
    Family& family = gFamilies[0];
    family.Init();
    family.mIndex = 0;
    for (int i = 0; i < kVisible; ++i)
    {
        units.emplace_back(new Mafioso(GUNMAN));
        // Ids spread over the table as a crowd's are, with gaps.
        const int id = i + i / 2;
        units.back()->SetID(id);
        gCharacterTable[static_cast<size_t>(id)] = units.back().get();
        family.AddVisibleCharacter(units.back().get());
    }
    int walked = 0;
    for (auto _ : state)
    {
        walked = 0;
        family.BeginCharacterIteration();
        for (Character* character = family.NextCharacter(); character != nullptr; character = family.NextCharacter())
            ++walked;
        benchmark::DoNotOptimize(walked);
    }
    state.counters["walked"] = walked;
    for (std::unique_ptr<Mafioso>& unit : units)
        unit->SetID(-1);
    gCharacterTable.clear();
    family.Init();
}

// A hundred files, each a front and a back of its own type pair, with the
// keys a real file has.
void BM_LoadBusinessProperties(benchmark::State& state)
{
    const std::filesystem::path folder = BenchSupport::RunScratchPath("bench_businessproperties");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kPropertyFiles; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "business_%03d.ini", i);
        std::ofstream file(folder / name);
        for (int part = 0; part < 2; ++part)
        {
            file << (part == 0 ? "[FRONT]\n" : "[BACK]\n") << "BusinessType=" << kTypePairs[i % kTypePairCount][part]
                 << "\nName=Business " << i << "\nTextureName=business_" << i << "\nCost=" << 1000 + i
                 << "\nBuildingMapFile=data/maps/buildings/shopfront_2x2_standard_building.cst"
                 << "\nWalkMapFile=data/maps/buildings/shopfront_2x2_standard_walk.wmap"
                 << "\nTileIDStandard=" << 100 + 2 * i + part << "\nMaxHoodlums=2\nHoodlumType=HOODLUM"
                 << "\nProduction=(Type=FOOD, Base=4, Worker=2, CivDependent=1)"
                 << "\nRecruit1=(Type=GUNMAN, Attraction=2)\nRecruit2=(Type=HENCHMAN)"
                 << "\nBuildRequirement1=(Type=BANK, Level=0)"
                 << "\nCivilianEnterProbability=30\nCivilianStayProbability=40\nCivilianBaseRevenue=25\n";
        }
    }
    const std::string path = folder.string() + "/";
    bool loaded = false;
    for (auto _ : state)
    {
        loaded = BusinessProperties::LoadFolder(path);
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["loaded"] = loaded ? 1 : 0;
    BusinessProperties::Clear();
    std::filesystem::remove_all(folder);
}
} // namespace

BENCHMARK(BM_FamilyWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadBusinessProperties)->Unit(benchmark::kMillisecond);
