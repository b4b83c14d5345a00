// Each deterministic function against the C library's over a million arguments
// in the range the game uses. The simulation's share of a step stays small
// while ours take at most twice the C library's time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "engine/core/VXMath.h"

namespace
{

// 2 to the power of 20, or 1,048,576 arguments. Every argument vector gets exactly this length,
// and Binary relies on it when it runs one index through two of them.
const int kCount = 1 << 20;

// Fills a new vector with kCount values drawn from low up to high. The seed and the range decide
// the sequence, so the VX and the C run of one function and type work on the same numbers. The
// reference returned stays good until the program ends, because the vector sits in static storage.
template <class T> const std::vector<T>& Arguments(double low, double high, unsigned seed)
{
    // A template's static exists once for each T, so float and double vectors are kept apart.
    static std::deque<std::vector<T>> cache; // stable references
    cache.emplace_back();
    std::vector<T>& values = cache.back();
    std::mt19937_64 random(seed);
    // The bounds come in as double and are converted by hand, since the braces would refuse a
    // silent narrowing to float.
    std::uniform_real_distribution<T> d{T(low), T(high)};
    values.resize(kCount);
    for (T& v : values)
        v = d(random);
    return values;
}

// Times one call of f for each argument. F is the lambda's own type, not a function pointer, so
// the compiler can inline the call and the loop measures the function itself. The load and the
// addition cost the same on both sides, so they pull the ratio of ours to the C library's slightly
// towards one.
template <class T, class F> void Unary(benchmark::State& state, F f, double low, double high)
{
    // Drawn ahead of the state loop, where the clock starts, so making the random numbers is not
    // timed.
    const std::vector<T>& xs = Arguments<T>(low, high, 1);
    for (auto _ : state)
    {
        T sum = 0;
        for (T x : xs)
            sum += f(x);
        // Without a use of the sum the compiler could drop the whole inner loop.
        benchmark::DoNotOptimize(sum);
    }
    // Gives a rate in calls, not passes: 100 iterations count as 104,857,600 items.
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T, class F> void Binary(benchmark::State& state, F f, double low, double high, double low2,
                                        double high2)
{
    const std::vector<T>& xs = Arguments<T>(low, high, 1);
    // The second seed keeps the pairs independent. With seed 1 again, ATan2, whose two ranges are
    // equal, would get x equal to y in every pair and see only two directions. This call also adds
    // to the deque while xs is held; growing a deque at its end leaves references to its elements
    // valid, which a vector would not.
    const std::vector<T>& ys = Arguments<T>(low2, high2, 2);
    for (auto _ : state)
    {
        T sum = 0;
        for (int i = 0; i < kCount; ++i)
            sum += f(xs[i], ys[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Angles of headings and turns, ratios for the inverse functions, falloffs.
#define TW_UNARY(NAME, VXF, CF, LOW, HIGH)                                                                            \
    void BM_##NAME##_VX_float(benchmark::State& s) { Unary<float>(s, [](float x) { return VX::VXF(x); }, LOW, HIGH); } \
    void BM_##NAME##_C_float(benchmark::State& s) { Unary<float>(s, [](float x) { return std::CF(x); }, LOW, HIGH); } \
    void BM_##NAME##_VX_double(benchmark::State& s)                                                                   \
    {                                                                                                                 \
        Unary<double>(s, [](double x) { return VX::VXF(x); }, LOW, HIGH);                                             \
    }                                                                                                                 \
    void BM_##NAME##_C_double(benchmark::State& s)                                                                    \
    {                                                                                                                 \
        Unary<double>(s, [](double x) { return std::CF(x); }, LOW, HIGH);                                             \
    }                                                                                                                 \
    BENCHMARK(BM_##NAME##_VX_float);                                                                                  \
    BENCHMARK(BM_##NAME##_C_float);                                                                                   \
    BENCHMARK(BM_##NAME##_VX_double);                                                                                 \
    BENCHMARK(BM_##NAME##_C_double);

// The two-argument twin of TW_UNARY: four functions, registered with ours next to the C library's
// for each type. The lambdas are needed because the std functions are overloaded and cannot be
// passed by bare name; their parameter types pick the float or the double version. VXF and CF must
// be plain names, as the macro puts the namespace in front.
#define TW_BINARY(NAME, VXF, CF, LOW, HIGH, LOW2, HIGH2)                                                              \
    void BM_##NAME##_VX_float(benchmark::State& s)                                                                    \
    {                                                                                                                 \
        Binary<float>(s, [](float x, float y) { return VX::VXF(x, y); }, LOW, HIGH, LOW2, HIGH2);                     \
    }                                                                                                                 \
    void BM_##NAME##_C_float(benchmark::State& s)                                                                     \
    {                                                                                                                 \
        Binary<float>(s, [](float x, float y) { return std::CF(x, y); }, LOW, HIGH, LOW2, HIGH2);                     \
    }                                                                                                                 \
    void BM_##NAME##_VX_double(benchmark::State& s)                                                                   \
    {                                                                                                                 \
        Binary<double>(s, [](double x, double y) { return VX::VXF(x, y); }, LOW, HIGH, LOW2, HIGH2);                  \
    }                                                                                                                 \
    void BM_##NAME##_C_double(benchmark::State& s)                                                                    \
    {                                                                                                                 \
        Binary<double>(s, [](double x, double y) { return std::CF(x, y); }, LOW, HIGH, LOW2, HIGH2);                  \
    }                                                                                                                 \
    BENCHMARK(BM_##NAME##_VX_float);                                                                                  \
    BENCHMARK(BM_##NAME##_C_float);                                                                                   \
    BENCHMARK(BM_##NAME##_VX_double);                                                                                 \
    BENCHMARK(BM_##NAME##_C_double);

// The ranges stay where the functions are defined: 7 is a little over a full turn of 6.28, Tan
// stops short of its pole at 1.5708, ASin and ACos keep to -1 to 1, Log starts above zero, Pow
// takes no negative base and Fmod no divisor below 0.5.
TW_UNARY(Sin, Sin, sin, -7.0, 7.0)
TW_UNARY(Cos, Cos, cos, -7.0, 7.0)
TW_UNARY(Tan, Tan, tan, -1.5, 1.5)
TW_UNARY(ASin, ASin, asin, -1.0, 1.0)
TW_UNARY(ACos, ACos, acos, -1.0, 1.0)
TW_UNARY(ATan, ATan, atan, -50.0, 50.0)
TW_UNARY(Exp, Exp, exp, -20.0, 20.0)
TW_UNARY(Log, Log, log, 0.001, 10000.0)
TW_UNARY(Floor, Floor, floor, -10000.0, 10000.0)
TW_UNARY(Ceil, Ceil, ceil, -10000.0, 10000.0)
TW_UNARY(Round, Round, round, -10000.0, 10000.0)
TW_BINARY(ATan2, ATan2, atan2, -500.0, 500.0, -500.0, 500.0)
TW_BINARY(Pow, Pow, pow, 0.0, 100.0, -4.0, 4.0)
TW_BINARY(Fmod, Fmod, fmod, -1000.0, 1000.0, 0.5, 10.0)

} // namespace
