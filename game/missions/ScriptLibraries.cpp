/*
 * Equips each new script state with the game's libraries, in one of two sets. Both sets first
 * replace the console commands with functions that raise. The deterministic set then pins what
 * could differ between machines: maths, random numbers, time and local input get replacements, and
 * the os table goes. After that the shared libraries are registered, with a flag that is false for
 * the local set and true for the deterministic one. Random numbers come from the shared
 * gRandomScript, so the order in which scripts draw matters.
 */
#include "game/missions/ScriptLibraries.h"

#include <cmath>

#include "engine/core/LuaEngine.h"
#include "engine/core/ScriptApi.h"
#include "engine/core/VXMath.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/missions/BuildingScriptLibrary.h"
#include "game/missions/CharacterScriptLibrary.h"
#include "game/missions/CoreScriptLibrary.h"
#include "game/missions/FamilyScriptLibrary.h"
#include "game/missions/MapScriptLibrary.h"
#include "game/missions/SoundScriptLibrary.h"
#include "game/missions/UiScriptLibrary.h"
#include "game/missions/UtilScriptLibrary.h"
#include "game/missions/WorldScriptLibrary.h"

namespace
{
// The console's commands and the console engine's states keep io and os
// ("sys.luastring os.execute(...)"): no game script reaches them.
int RefuseConsole(lua_State* state)
{
    return ScriptApi::Error(state, "the console is out of reach of game scripts");
}

// What differs from machine to machine: the mouse, the screen, the interface.
int RefuseLocalInput(lua_State* state)
{
    return ScriptApi::Error(state, "deterministic scripts cannot read or drive this machine's mouse and screen");
}

int DeterministicGetTime(lua_State* state)
{
    // Script time follows the game clock instead of the machine's: a GetTime of 1500 reads as 1.5.
    ScriptApi::PushNumber(state, gGameTime.GetTime() / 1000.0);
    return 1;
}

// The interpreter's maths calls the C library, whose results may differ in the
// last bit between machines; the deterministic engine computes them with VX.
typedef double (*UnaryMath)(double);
typedef double (*BinaryMath)(double, double);

// The maths function is a template argument, so each instance is a plain library function that can
// be registered without any attached data.
template <UnaryMath F>
int Unary(lua_State* state)
{
    ScriptApi::PushNumber(state, F(ScriptApi::CheckNumber(state, 1)));
    return 1;
}

template <BinaryMath F>
int Binary(lua_State* state)
{
    // The two reads are separate statements because C++ leaves the order of call arguments open;
    // this way a bad first argument is reported before a bad second one.
    double a = ScriptApi::CheckNumber(state, 1);
    double b = ScriptApi::CheckNumber(state, 2);
    ScriptApi::PushNumber(state, F(a, b));
    return 1;
}

double Sin(double x) { return VX::Sin(x); }
double Cos(double x) { return VX::Cos(x); }
double Tan(double x) { return VX::Tan(x); }
double ASin(double x) { return VX::ASin(x); }
double ACos(double x) { return VX::ACos(x); }
double ATan(double x) { return VX::ATan(x); }
double ATan2(double y, double x) { return VX::ATan2(y, x); }
double Exp(double x) { return VX::Exp(x); }
double Log(double x) { return VX::Log(x); }
double Log10(double x) { return VX::Log10(x); }
double Pow(double x, double y) { return VX::Pow(x, y); }
// IEEE-754 gives the square root correctly rounded on every machine.
double Sqrt(double x) { return std::sqrt(x); }
double Fmod(double x, double y) { return VX::Fmod(x, y); }
double Floor(double x) { return VX::Floor(x); }
double Ceil(double x) { return VX::Ceil(x); }
// Sinh, Cosh and Tanh are built from VX::Exp and basic arithmetic, so they too stay off the C
// library.
double Sinh(double x) { return (VX::Exp(x) - VX::Exp(-x)) / 2.0; }
double Cosh(double x) { return (VX::Exp(x) + VX::Exp(-x)) / 2.0; }
double Tanh(double x)
{
    // Past 20 the result differs from 1 by less than a double can show. Without this limit a large
    // x would make the exponential infinite, and infinity divided by infinity is NaN.
    if (x > 20.0)
        return 1.0;
    if (x < -20.0)
        return -1.0;
    double e = VX::Exp(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

double Truncated(double x)
{
    // Ceil for negatives and Floor for the rest cut towards zero: -2.7 gives -2 and 2.7 gives 2.
    return x < 0.0 ? VX::Ceil(x) : VX::Floor(x);
}

// math.random in the interpreter's ranges, drawn from the script generator.
int DeterministicRandomNumber(lua_State* state)
{
    int count = ScriptApi::GetArgCount(state);
    if (count > 2)
        return ScriptApi::Error(state, "wrong number of arguments");
    if (count == 0)
    {
        ScriptApi::PushNumber(state, gRandomScript.NextFloat());
        return 1;
    }
    // With one argument the range starts at 1, so random(6) covers 1 to 6.
    double low = 1.0;
    double high = 0.0;
    if (count == 1)
        high = ScriptApi::CheckNumber(state, 1);
    else
    {
        low = ScriptApi::CheckNumber(state, 1);
        high = ScriptApi::CheckNumber(state, 2);
    }
    // The interpreter reads the bounds as integers, cut towards zero: a bound
    // no int holds is refused, as are more numbers between them than an int
    // counts, the same as in the other script states.
    for (int index = 1; index <= count; ++index)
    {
        // The last argument is always the high bound, so with a single argument index 1 tests
        // high, and the error names the argument the script really passed.
        const double bound = index == count ? high : low;
        // The limits lie one outside the int range because the cut comes later: 2147483647.9
        // passes and becomes 2147483647. NaN fails both comparisons and is refused here.
        if (!(bound > -2147483649.0 && bound < 2147483648.0))
            return ScriptApi::ArgError(state, index, "number has no integer representation");
    }
    low = Truncated(low);
    high = Truncated(high);
    // Comparing after the cut lets random(2.9, 2.1) pass as the range 2 to 2, while random(0) is
    // empty, as 1 lies above 0.
    if (!(low <= high))
        return ScriptApi::ArgError(state, count, "interval is empty");
    // The count is worked out in doubles, so it cannot overflow: 0 to 2147483647 holds 2147483648
    // numbers and is refused.
    if (high - low + 1.0 > 2147483647.0)
        return ScriptApi::ArgError(state, count, "interval is too large");
    // The draw comes after every check, so a refused call takes nothing from the shared sequence.
    // For random(3, 8), a draw of 0.5 gives floor(0.5 * 6) + 3 = 6.
    double r = gRandomScript.NextFloat();
    ScriptApi::PushNumber(state, VX::Floor(r * (high - low + 1.0)) + low);
    return 1;
}

// Every machine's scripts draw the one sequence the session seeded.
int IgnoreRandomSeed(lua_State*)
{
    return 0;
}

void PinDeterministicState(lua_State* state)
{
    ScriptApi::RemoveGlobal(state, "os");
    LuaEngine::MakeDeterministic(state);

    ScriptApi::SetTableFunction(state, "math", "sin", Unary<Sin>);
    ScriptApi::SetTableFunction(state, "math", "cos", Unary<Cos>);
    ScriptApi::SetTableFunction(state, "math", "tan", Unary<Tan>);
    ScriptApi::SetTableFunction(state, "math", "asin", Unary<ASin>);
    ScriptApi::SetTableFunction(state, "math", "acos", Unary<ACos>);
    ScriptApi::SetTableFunction(state, "math", "atan", Unary<ATan>);
    ScriptApi::SetTableFunction(state, "math", "atan2", Binary<ATan2>);
    ScriptApi::SetTableFunction(state, "math", "exp", Unary<Exp>);
    ScriptApi::SetTableFunction(state, "math", "log", Unary<Log>);
    ScriptApi::SetTableFunction(state, "math", "log10", Unary<Log10>);
    ScriptApi::SetTableFunction(state, "math", "pow", Binary<Pow>);
    ScriptApi::SetTableFunction(state, "math", "sqrt", Unary<Sqrt>);
    ScriptApi::SetTableFunction(state, "math", "fmod", Binary<Fmod>);
    // Lua 5.0 calls this function mod and later versions fmod; both names get the same
    // replacement.
    ScriptApi::SetTableFunction(state, "math", "mod", Binary<Fmod>);
    ScriptApi::SetTableFunction(state, "math", "floor", Unary<Floor>);
    ScriptApi::SetTableFunction(state, "math", "ceil", Unary<Ceil>);
    ScriptApi::SetTableFunction(state, "math", "sinh", Unary<Sinh>);
    ScriptApi::SetTableFunction(state, "math", "cosh", Unary<Cosh>);
    ScriptApi::SetTableFunction(state, "math", "tanh", Unary<Tanh>);
    ScriptApi::SetTableFunction(state, "math", "random", DeterministicRandomNumber);
    ScriptApi::SetTableFunction(state, "math", "randomseed", IgnoreRandomSeed);

    ScriptApi::SetTableFunction(state, "vx", "gettime", DeterministicGetTime);
    const char* const localInput[] = {"leftclick",        "rightclick",        "getscreensize", "getmousepos",
                                      "setmousepos",      "leftmousepressed",  "rightmousepressed"};
    // The names stay callable and raise a clear message, where a removed entry would fail as a
    // call of a nil value.
    for (const char* name : localInput)
        ScriptApi::SetTableFunction(state, "vx", name, RefuseLocalInput);
}

void CloseConsoleReach(lua_State* state)
{
    ScriptApi::SetTableFunction(state, "vx", "consolecommand", RefuseConsole);
    ScriptApi::SetTableFunction(state, "vx", "startscript", RefuseConsole);
}
} // namespace

// The libraries in the order every script state receives them.
void RegisterLocalScriptLibraries(lua_State* state)
{
    CloseConsoleReach(state);
    RegisterCoreScriptLibrary(state, false);
    RegisterCharacterScriptLibraries(state, false);
    RegisterFamilyScriptLibrary(state, false);
    RegisterBuildingScriptLibrary(state, false);
    // The deterministic set below leaves this library out, since the interface belongs to one
    // machine.
    RegisterUiScriptLibrary(state);
    RegisterMapScriptLibrary(state, false);
    RegisterSoundScriptLibrary(state, false);
    RegisterWorldScriptLibrary(state, false);
    RegisterUtilScriptLibrary(state);
}

void RegisterDeterministicScriptLibraries(lua_State* state)
{
    CloseConsoleReach(state);
    PinDeterministicState(state);
    RegisterCoreScriptLibrary(state, true);
    RegisterCharacterScriptLibraries(state, true);
    RegisterFamilyScriptLibrary(state, true);
    RegisterBuildingScriptLibrary(state, true);
    RegisterMapScriptLibrary(state, true);
    RegisterSoundScriptLibrary(state, true);
    RegisterWorldScriptLibrary(state, true);
    RegisterUtilScriptLibrary(state);
}
