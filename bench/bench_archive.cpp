// Packing and unpacking the orders of a long game.
#include <benchmark/benchmark.h>

#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"

namespace
{
const int kCommands = 1000000;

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
