// Saving and loading a city-sized archive, and packing the orders of a long game.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/Serializable.h"

static const int kObjects = 100000;
static const int kCommands = 1000000;

// A small saved object: a few fields and a non-owning reference to another one.
class BenchUnit : public Serializable
{
    TW_DECLARE_SERIAL(BenchUnit)

public:
    void Serialize(Archive& archive) override
    {
        archive << mId << mX << mY << mFlags;
        archive.WriteObject(mTarget);
    }
    void DeSerialize(Archive& archive) override
    {
        mId = archive.ReadInt();
        mX = archive.ReadFloat();
        mY = archive.ReadFloat();
        mFlags = archive.ReadInt();
        mTarget = archive.ReadObject(&classBenchUnit);
    }

    int mId = 0;
    float mX = 0.0f, mY = 0.0f;
    int mFlags = 0;
    Serializable* mTarget = nullptr;
};

TW_IMPLEMENT_SERIAL(BenchUnit, Serializable, 1)

namespace
{
std::vector<BenchUnit> MakeCity()
{
    std::vector<BenchUnit> units(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        units[i].mId = i;
        units[i].mX = i * 0.5f;
        units[i].mY = i * 0.25f;
        // Every unit refers back to one written before it.
        units[i].mTarget = i > 0 ? &units[(i * 7919) % i] : nullptr;
    }
    return units;
}

void WriteCity(std::vector<BenchUnit>& units, Archive& out)
{
    for (BenchUnit& unit : units)
        out.WriteObject(&unit);
}

void BM_ArchiveWrite100k(benchmark::State& state)
{
    std::vector<BenchUnit> units = MakeCity();
    for (auto _ : state)
    {
        Archive out;
        WriteCity(units, out);
        benchmark::DoNotOptimize(out.GetStoredBytes().data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ArchiveWrite100k)->Unit(benchmark::kMillisecond);

void BM_ArchiveRead100k(benchmark::State& state)
{
    std::vector<BenchUnit> units = MakeCity();
    Archive out;
    WriteCity(units, out);
    const std::vector<uint8_t>& bytes = out.GetStoredBytes();
    for (auto _ : state)
    {
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        std::vector<Serializable*> read;
        read.reserve(kObjects);
        for (int i = 0; i < kObjects; ++i)
            read.push_back(in.ReadObjectAs<BenchUnit>(&BenchUnit::classBenchUnit));
        state.PauseTiming();
        for (Serializable* object : read)
            delete object;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ArchiveRead100k)->Unit(benchmark::kMillisecond);

void BM_ArchiveWrite100kToFile(benchmark::State& state)
{
    std::vector<BenchUnit> units = MakeCity();
    for (auto _ : state)
    {
        Archive out("bench_archive.tmp", Archive::MODE_STORE);
        WriteCity(units, out);
        out.Close();
    }
    std::remove("bench_archive.tmp");
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ArchiveWrite100kToFile)->Unit(benchmark::kMillisecond);

// A character order: opcode, character id, three arguments.
void BM_PackUnpack1MCommands(benchmark::State& state)
{
    for (auto _ : state)
    {
        long long sum = 0;
        for (int i = 0; i < kCommands; ++i)
        {
            Command command;
            DataPacker& p = command.mPayload;
            p.WriteInt(7);
            p.WriteInt(i);
            p.WriteInt(i + 1);
            p.WriteFloat(1.5f);
            p.WriteShort(3);
            sum += p.ReadInt() + p.ReadInt() + p.ReadInt() + static_cast<int>(p.ReadFloat()) + p.ReadShort();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_PackUnpack1MCommands)->Unit(benchmark::kMillisecond);
} // namespace
