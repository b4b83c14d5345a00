/*
 * Runs small scripts in a LuaEngine and checks what they print, how long they live and which
 * limits stop them. A test writes its scripts into a temporary folder and starts them, which only
 * queues them; Update then resumes the living ones, and their console lines, caught by Printed,
 * are the usual evidence. Scripts started without a stated trust are sandboxed unless they come
 * from the game's data folder. The fixture's engine also serves the static console calls through
 * gConsoleLuaEngine, while tests of settings write config/system.ini first and then build an
 * engine of their own.
 */
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/LuaEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "tests/engine/core/PrecompiledChunk.h"
#include "tests/support/TempFolder.h"

using TestSupport::WriteFile;
typedef std::vector<std::string> Texts;

namespace
{

// The console lines printed while running f, split at line breaks.
template <typename F> Texts Printed(F f)
{
    // Googletest allows one capture of stdout at a time, so f must not call Printed or UpdateOnce
    // itself.
    testing::internal::CaptureStdout();
    f();
    std::string out = testing::internal::GetCapturedStdout();
    Texts lines;
    size_t start = 0;
    while (start < out.size())
    {
        // A last line without a line break is kept, and a closing line break adds no empty line:
        // "a\n\nb" gives "a", "" and "b", while "a\n" gives only "a".
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class LuaEngineTest : public ::testing::Test
{
protected:
    // The static console calls take no engine and reach this one through the global, which
    // TearDown resets before the engine is destroyed.
    void SetUp() override { gConsoleLuaEngine = &mEngine; }
    void TearDown() override { gConsoleLuaEngine = nullptr; }

    Texts UpdateOnce()
    {
        return Printed([this] { mEngine.Update(); });
    }

    // Declared before the engine so that the folder is made first and removed last, and the engine
    // lives entirely within it.
    TestSupport::TempFolder mFolder{"lua"};
    LuaEngine mEngine;
};

// A precompiled chunk that prints the given text.
std::string Precompiled(const std::string& text)
{
    // The text is pasted between single quotes, so it must hold no quote, backslash or line break.
    return PrecompiledChunk("vx.cprint('" + text + "')");
}

} // namespace

TEST_F(LuaEngineTest, WaitingScriptIsResumedOncePerUpdateUntilItReturns)
{
    WriteFile("wait.lua", "for i = 1, 3 do vx.cprint('tick ' .. i) vx.wait() end\nvx.cprint('done')\n");
    int id = mEngine.StartScript("wait.lua", Texts());
    ASSERT_EQ(0, id);
    // The script counts as alive from its start, although none of it has run and nothing is
    // printed before the first update.
    EXPECT_TRUE(mEngine.IsScriptAlive(id));

    EXPECT_EQ(Texts({"tick 1"}), UpdateOnce());
    EXPECT_EQ(Texts({"tick 2"}), UpdateOnce());
    EXPECT_EQ(Texts({"tick 3"}), UpdateOnce());
    EXPECT_TRUE(mEngine.IsScriptAlive(id));
    // The third wait is resumed here, so a loop of three waits needs a fourth update before the
    // script returns.
    EXPECT_EQ(Texts({"done"}), UpdateOnce());
    EXPECT_FALSE(mEngine.IsScriptAlive(id));

    mEngine.KillScript(id); // ended already: nothing happens
    // Ids count upwards and are not reused: script 0 has ended, yet the next one gets 1.
    EXPECT_EQ(1, mEngine.StartScript("wait.lua", Texts()));
}

TEST_F(LuaEngineTest, ScriptEndsOnReturnOrOnAnyYieldButWaits)
{
    struct Case
    {
        const char* source;
        bool alive;
    };
    // A script goes on only after a yield of exactly one value, true, which is what a wait looks
    // like to the engine. Another value, a second value or none at all ends it like a return.
    const Case cases[] = {
        {"return", false},
        {"return 1, 2", false},
        {"coroutine.yield(true)", true},
        {"coroutine.yield(1)", false},
        {"coroutine.yield(true, true)", false},
        {"coroutine.yield()", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        WriteFile("case.lua", c.source);
        int id = mEngine.StartScript("case.lua", Texts());
        EXPECT_TRUE(UpdateOnce().empty());
        EXPECT_EQ(c.alive, mEngine.IsScriptAlive(id));
        // Covers both kinds of case: a waiting script is ended by it, and for one that has ended
        // already it changes nothing.
        mEngine.KillScript(id);
        EXPECT_FALSE(mEngine.IsScriptAlive(id));
    }
}

TEST_F(LuaEngineTest, ConsoleLineSplitsFileNameAndArguments)
{
    WriteFile("test.lua", "if arg then vx.cprint(arg.n, arg[0], arg[1], arg[2]) else vx.cprint('no arg') end");
    struct Case
    {
        const char* line;
        const char* printed;
    };
    // The file name ends at the first space and runs of spaces count as one. Arguments are
    // numbered from 0 and arg.n is the last index, not the count: "a  b" gives arg[0] = a, arg[1]
    // = b and n = 1, and a single argument gives n = 0. Without arguments, trailing spaces
    // included, arg does not exist at all.
    const Case cases[] = {
        {"test.lua a  b", "1\ta\tb\tnil"},
        {"test.lua", "no arg"},
        {"test.lua one", "0\tone\tnil\tnil"},
        {"test.lua   ", "no arg"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        LuaEngine::ConsoleLuaScript(c.line);
        EXPECT_EQ(Texts({c.printed}), UpdateOnce());
    }
    // Taken whole as the file name.
    EXPECT_EQ(Texts({"Lua::StartScript:", "file  test.lua not found"}),
              Printed([] { LuaEngine::ConsoleLuaScript(" test.lua"); }));
}

TEST_F(LuaEngineTest, ConsoleStringRunsAtTheNextUpdate)
{
    Texts printed = Printed([] { LuaEngine::ConsoleLuaString("print('a', 1, nil, true)"); });
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(Texts({"a\t1\tnil\ttrue"}), UpdateOnce());

    LuaEngine::ConsoleLuaString("vx.cprint({})");
    Texts table = UpdateOnce();
    ASSERT_EQ(1u, table.size());
    // A table prints as "table:" followed by an address that changes from run to run, so only the
    // beginning is compared.
    EXPECT_EQ(0u, table[0].find("table:"));
}

TEST_F(LuaEngineTest, GuardStopsAScriptThatNeverWaitsAndOthersGoOn)
{
    WriteFile("loop.lua", "while true do end\n");
    WriteFile("waiter.lua", "while true do vx.wait() end\n");
    // The endless script is started first, so the update has to get past it; its error must leave
    // the waiting script alive.
    int loop = mEngine.StartScript("loop.lua", Texts());
    int waiter = mEngine.StartScript("waiter.lua", Texts());

    Texts printed = UpdateOnce();
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ("Lua runtime error:", printed[0]);
    EXPECT_EQ("Script ran for too long without a vx.wait() (infinite loop detection)", printed[1]);
    EXPECT_EQ("    at <main chunk> (loop.lua:1)", printed[2]);
    EXPECT_FALSE(mEngine.IsScriptAlive(loop));
    EXPECT_TRUE(mEngine.IsScriptAlive(waiter));
}

TEST_F(LuaEngineTest, GuardBudgetFollowsMaxLines)
{
    // About 400,000 instructions without a wait.
    const char* busy = "local n = 0 for i = 1, 200000 do n = n + 1 end vx.cprint(n)\n";
    WriteFile("busy.lua", busy);
    struct Case
    {
        const char* maxLines;
        bool finishes;
    };
    // The loop takes two instructions for each of its 200,000 rounds. 25000 lines are too few for
    // that and 50000 are enough, so if the budget grows in proportion, a line is worth at least 8
    // and fewer than 16 instructions. -1 switches the guard off.
    const Case cases[] = {{"25000", false}, {"-1", true}, {"50000", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxLines);
        WriteFile("config/system.ini", std::string("[LuaScript]\nMaxLines=") + c.maxLines + "\n");
        // Built after the settings file is written, once per case; the fixture's engine was
        // constructed before that file existed.
        LuaEngine engine;
        engine.StartScript("busy.lua", Texts());
        Texts printed = Printed([&] { engine.Update(); });
        ASSERT_FALSE(printed.empty());
        // A script that finishes prints its counter first, while for a stopped one the first line
        // is the error heading.
        EXPECT_EQ(c.finishes, printed[0] == "200000");
    }
}

TEST_F(LuaEngineTest, AScriptThatPassesItsMemoryCeilingIsStoppedAndTheOthersGoOn)
{
    // A string doubled until refused: with an 8 MB ceiling it is refused at the
    // step that would pass it, whether the script catches the error or not.
    WriteFile("config/system.ini", "[LuaScript]\nMaxMemoryKB=8192\nMaxLines=-1\n");
    WriteFile("grow.lua", "local s = 'x' while true do s = s .. s end\n");
    // s starts with one character and doubles, so its length stays a power of two. A refused join
    // leaves s as it was, because the assignment is never reached, and the length must then lie
    // from 1 MB up to just under the 8 MB ceiling, 8192 x 1024 = 8388608 bytes. The wait
    // afterwards shows that a script which caught the error lives on.
    WriteFile("catch.lua", "local s, n = 'x', 0\n"
                           "local ok = true while ok do ok = pcall(function() s = s .. s end) n = n + 1 end\n"
                           "vx.cprint(#s >= 1048576 and #s < 8388608 and 'caught below the ceiling' or #s)\n"
                           "vx.wait()\n"
                           "vx.cprint('still running')\n");
    WriteFile("waiter.lua", "while true do vx.wait() vx.cprint('alive') end\n");
    LuaEngine engine;
    const int grow = engine.StartScript("grow.lua", Texts());
    const int caught = engine.StartScript("catch.lua", Texts());
    const int waiter = engine.StartScript("waiter.lua", Texts());
    Texts printed = Printed([&] { engine.Update(); });
    const std::string ceiling = "LuaEngine: script 'grow.lua' passed its memory ceiling of 8192 KB and is stopped";
    // Searched for among all lines, because three scripts print during this update and the place
    // of the message is not what matters.
    EXPECT_NE(std::find(printed.begin(), printed.end(), ceiling), printed.end());
    EXPECT_FALSE(engine.IsScriptAlive(grow));
    EXPECT_NE(std::find(printed.begin(), printed.end(), "caught below the ceiling"), printed.end());
    EXPECT_TRUE(engine.IsScriptAlive(caught));
    printed = Printed([&] { engine.Update(); });
    // Scripts are resumed in the order they were started. The waiter prints for the first time
    // here, since its loop waits before it prints.
    EXPECT_EQ(Texts({"still running", "alive"}), printed);
    EXPECT_TRUE(engine.IsScriptAlive(waiter));
}

TEST_F(LuaEngineTest, AMemoryCeilingOutsideItsRangeIsReportedAndTheDefaultKept)
{
    WriteFile("config/system.ini", "[LuaScript]\nMaxMemoryKB=12\n");
    WriteFile("small.lua", "local t = {} for i = 1, 20000 do t[i] = i end vx.cprint(#t)\n");
    // Built only for the lines its constructor prints: the setting is read and checked there,
    // before any script starts.
    Texts construction = Printed([] { LuaEngine engine; });
    ASSERT_FALSE(construction.empty());
    EXPECT_NE(construction[0].find("MaxMemoryKB=12 lies outside"), std::string::npos) << construction[0];
    LuaEngine engine;
    // An array of 20,000 numbers takes hundreds of kilobytes, so the script could not finish if
    // the refused 12 KB were in force.
    engine.StartScript("small.lua", Texts());
    EXPECT_EQ(Texts({"20000"}), Printed([&] { engine.Update(); }));
}

TEST_F(LuaEngineTest, RuntimeErrorIsReportedWithItsStackTrace)
{
    struct Case
    {
        const char* source;
        Texts printed;
    };
    // Frames run from the innermost outwards. The local function inner appears by file and line,
    // the global outer by its name, and a C function as [C] with line -1. In the second case
    // "return g()" is a tail call, which replaces the frame of f, so f is missing, g has lost its
    // name and a placeholder line stands between. An error value that is not a string is replaced
    // by a fixed text.
    const Case cases[] = {
        {"local function inner() error('boom') end\n"
         "function outer() inner() end\n"
         "outer()\n",
         {"Lua runtime error:", "trace.lua:1: boom", "    at error ([C]:-1)", "    at <trace.lua:1> (trace.lua:1)",
          "    at outer (trace.lua:2)", "    at <main chunk> (trace.lua:3)"}},
        {"function g() local t = nil; return t.x end\n"
         "function f() return g() end\n"
         "f()\n",
         {"Lua runtime error:", "trace.lua:1: attempt to index local 't' (a nil value)",
          "    at <trace.lua:1> (trace.lua:1)", "    at ? ((tail call):-1)", "    at <main chunk> (trace.lua:3)"}},
        {"error({})", {"Lua runtime error:", "(error object is not a string)", "    at error ([C]:-1)",
                       "    at <main chunk> (trace.lua:1)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        WriteFile("trace.lua", c.source);
        int id = mEngine.StartScript("trace.lua", Texts());
        EXPECT_EQ(c.printed, UpdateOnce());
        EXPECT_FALSE(mEngine.IsScriptAlive(id));
    }
}

TEST_F(LuaEngineTest, UnimplementedFunctionsEndTheScript)
{
    // These names exist in the vx table but raise an error when called, so a script that uses one
    // ends on that line and "after" is not printed.
    for (const char* name : {"presskey", "keypressed", "showdialog"})
    {
        SCOPED_TRACE(name);
        WriteFile("press.lua", std::string("vx.") + name + "(1)\nvx.cprint('after')\n");
        int id = mEngine.StartScript("press.lua", Texts());
        Texts printed = UpdateOnce();
        ASSERT_GE(printed.size(), 2u);
        EXPECT_EQ("Lua runtime error:", printed[0]);
        EXPECT_EQ("press.lua:1: Not yet implemented", printed[1]);
        EXPECT_EQ(printed.end(), std::find(printed.begin(), printed.end(), "after"));
        EXPECT_FALSE(mEngine.IsScriptAlive(id));
    }
}

TEST_F(LuaEngineTest, BadArgumentRaisesTheUsualLuaError)
{
    // Started as trusted, because a sandboxed script gets a different error from setmousepos and
    // this test is about the argument.
    mEngine.StartString("vx.setmousepos('x')", Texts(), SCRIPT_TRUSTED);
    Texts printed = UpdateOnce();
    ASSERT_GE(printed.size(), 2u);
    EXPECT_NE(std::string::npos, printed[1].find("bad argument #1 to 'setmousepos'"));
}

TEST_F(LuaEngineTest, LoadFailuresReturnMinusOne)
{
    WriteFile("broken.lua", "if then\n");
    // The error appears during the start, not at an update: the source is compiled right away, and
    // the message carries the file and line of the syntax error.
    Texts printed = Printed([this] { EXPECT_EQ(-1, mEngine.StartScript("broken.lua", Texts())); });
    ASSERT_EQ(2u, printed.size());
    EXPECT_EQ("Error loading script:", printed[0]);
    EXPECT_NE(std::string::npos, printed[1].find("broken.lua:1:"));

    EXPECT_EQ(Texts({"Lua::StartScript:", "file missing.lua not found"}),
              Printed([this] { EXPECT_EQ(-1, mEngine.StartScript("missing.lua", Texts())); }));
    // Failed starts take no id.
    WriteFile("ok.lua", "");
    EXPECT_EQ(0, mEngine.StartScript("ok.lua", Texts()));
}

TEST_F(LuaEngineTest, OneShotScriptReturnsItsResultsAsTexts)
{
    // Results come back last first, as texts. Nil is left out, false becomes "false", 'x' stays
    // "x" and the number 1 becomes "true", so four values give three texts.
    WriteFile("results.lua", "return 1, 'x', false, nil");
    EXPECT_EQ(Texts({"false", "x", "true"}), mEngine.RunOneShotScript("results.lua", Texts()));
    // Numbers become "false" for zero and "true" otherwise, whereas tables and functions are left
    // out. From the end: print is skipped, 2.5 gives "true", the table is skipped and 0 gives
    // "false".
    WriteFile("numbers.lua", "return 0, {}, 2.5, print");
    EXPECT_EQ(Texts({"true", "false"}), mEngine.RunOneShotScript("numbers.lua", Texts()));
    // Returning the arguments in reverse cancels the reversal of the results, so p and q come back
    // in the order they were passed.
    WriteFile("args.lua", "return arg[1], arg[0]");
    EXPECT_EQ(Texts({"p", "q"}), mEngine.RunOneShotScript("args.lua", Texts({"p", "q"})));

    // A one-shot script has to finish in a single run. A wait counts as a failure, and the value
    // after it is not returned.
    WriteFile("waits.lua", "vx.wait() return 1");
    Texts result;
    Texts printed = Printed([&] { result = mEngine.RunOneShotScript("waits.lua", Texts()); });
    EXPECT_TRUE(result.empty());
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ("Error: Execute of 'waits.lua' yielded an error.", printed.back());

    printed = Printed([&] { result = mEngine.RunOneShotScript("nothere.lua", Texts()); });
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(Texts({"LuaEngine::RunOneShotScript():", "Error: Script 'nothere.lua' - file not found."}), printed);
}

TEST_F(LuaEngineTest, IncludeRunsInTheCallersStateAndAMissingFileIsOnlyReported)
{
    WriteFile("lib.lua", "shared = 'from lib'\n");
    // An included file runs with the globals of the script that includes it, which is why shared
    // is visible afterwards. The missing file prints two lines but raises no error, so the script
    // gets to its last call.
    WriteFile("main.lua", "vx.include('lib.lua') vx.include('gone.lua') vx.cprint(shared)\n");
    mEngine.StartScript("main.lua", Texts());
    EXPECT_EQ(Texts({"Lua::Include:", "Error: File 'gone.lua' not found", "from lib"}), UpdateOnce());
}

TEST_F(LuaEngineTest, ScriptStartedFromAScriptFirstRunsAtTheNextUpdate)
{
    WriteFile("child.lua", "vx.cprint('child', arg[0], arg[1])");
    mEngine.StartString("vx.startscript('child.lua', 7, true) vx.cprint('parent')", Texts());
    EXPECT_EQ(Texts({"parent"}), UpdateOnce());
    // The child joins while the update is under way but has to wait for the next one. The
    // arguments after the file name arrive in arg from index 0.
    EXPECT_EQ(Texts({"child\t7\ttrue"}), UpdateOnce());
}

TEST_F(LuaEngineTest, PrecompiledChunksRunOnlyFromTheGamesOwnData)
{
    // Only the .luac file is written, yet the start asks for a.lua: when the source is missing,
    // the precompiled file beside it is taken.
    WriteFile("data/lua/a.luac", Precompiled("compiled"));
    EXPECT_EQ(0, mEngine.StartScript("data/lua/a.lua", Texts()));
    EXPECT_EQ(Texts({"compiled"}), UpdateOnce());
    // The content decides, not the ending: here bytecode lies under a source name and is accepted
    // because the path leads into data.
    WriteFile("data/lua/one.lua", Precompiled("one-shot"));
    EXPECT_EQ(Texts({"one-shot"}), Printed([this] { mEngine.RunOneShotScript("data/lua/one.lua", Texts()); }));

    // Anywhere else the fallback is found and refused, as is bytecode under a
    // source name.
    struct Case
    {
        const char* written;
        const char* started;
    };
    const Case cases[] = {
        {"Custom/town/a.luac", "Custom/town/a.lua"},
        {"custom/town/b.lua", "custom/town/b.lua"},
        {"a.luac", "a.lua"},
        {"maps/c.lua", "maps/c.lua"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.started);
        WriteFile(c.written, Precompiled("escaped"));
        Texts printed = Printed([&] { EXPECT_EQ(-1, mEngine.StartScript(c.started, Texts())); });
        // The message names the file that was asked for, even where the .luac fallback was the one
        // found.
        EXPECT_EQ(Texts({"Error loading script:",
                         std::string(c.started) + ": precompiled chunks are not loaded into sandboxed scripts"}),
                  printed);
        printed = Printed([&] { EXPECT_TRUE(mEngine.RunOneShotScript(c.started, Texts()).empty()); });
        ASSERT_EQ(2u, printed.size());
        EXPECT_EQ("Error: Load of '" + std::string(c.started) + "' failed: " + c.started +
                      ": precompiled chunks are not loaded into sandboxed scripts",
                  printed[1]);
    }
    // None of the refused chunks left a script behind, so the update has nothing to run.
    EXPECT_TRUE(UpdateOnce().empty());

    WriteFile("Custom/town/c.lua", "vx.cprint('source is fine')");
    mEngine.StartScript("Custom/town/c.lua", Texts());
    EXPECT_EQ(Texts({"source is fine"}), UpdateOnce());
}

TEST(LuaEngineOrigin, OnlyPlainPathsIntoTheDataFolderCameWithTheGame)
{
    struct Case
    {
        const char* name;
        bool game;
        bool inside;
    };
    // A name belongs to the game when its first folder is data, in either case and with either
    // slash; "database" and a bare "data" do not match. A name lies inside the game folder only if
    // it is plain: a leading slash, a colon, an empty part, "." or ".." rules it out, even where
    // the path would lead back inside.
    const Case cases[] = {
        {"data/lua/mapsetup/stdsetup.lua", true, true},
        {"DATA\\Lua\\general\\spawntaskforce.lua", true, true},
        {"Custom/town/setup.lua", false, true},
        {"custom/data/x.lua", false, true},
        {"test.lua", false, true},
        {"database/x.lua", false, true},
        {"data", false, true},
        {"data/../Custom/town/setup.lua", false, false},
        {"data/lua/../../../outside.lua", false, false},
        {"./data/lua/x.lua", false, false},
        {"data//lua/x.lua", false, false},
        {"data/lua/", false, false},
        {"/usr/share/data/x.lua", false, false},
        {"\\data\\x.lua", false, false},
        {"c:/data/x.lua", false, false},
        {"data/x.lua:stream", false, false},
        {"", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.game, LuaEngine::IsGameScript(c.name));
        EXPECT_EQ(c.inside, LuaEngine::IsInsideGameFolder(c.name));
    }
    const char withZero[] = "data/lua/x.lua\0/../../y.lua";
    // The length keeps the zero byte and everything behind it, dropping only the literal's own
    // terminator. Read as a C string the name would end at x.lua and look like a plain game
    // script, so the whole length has to be examined.
    const std::string zero(withZero, sizeof withZero - 1);
    EXPECT_FALSE(LuaEngine::IsGameScript(zero));
    EXPECT_FALSE(LuaEngine::IsInsideGameFolder(zero));
}

namespace
{
// Lua calls a plain C function without any engine, so the functions below reach theirs through
// this pointer. A test sets it before its scripts run and resets it at the end.
LuaEngine* gKillEngine = nullptr;

int KillScriptFromLua(lua_State* state)
{
    gKillEngine->KillScript(int(luaL_checknumber(state, 1)));
    return 0;
}

void OpenKillLibrary(lua_State* state)
{
    lua_register(state, "kill", KillScriptFromLua);
}
} // namespace

TEST_F(LuaEngineTest, ScriptMayKillItselfOrAnotherWhileRunning)
{
    gKillEngine = &mEngine;
    // Registered before the scripts start, so that kill is there when they run.
    mEngine.AddLibrary(OpenKillLibrary);
    WriteFile("waiter.lua", "while true do vx.wait() end");
    WriteFile("self.lua", "kill(0) vx.cprint('still here') vx.wait() vx.cprint('resumed')");
    WriteFile("killer.lua", "kill(3) vx.wait()");
    ASSERT_EQ(0, mEngine.StartScript("self.lua", Texts()));
    int other = mEngine.StartScript("waiter.lua", Texts());
    int killer = mEngine.StartScript("killer.lua", Texts());
    int victim = mEngine.StartScript("waiter.lua", Texts());
    // killer.lua names its victim by the fixed number 3, so the test makes sense only if ids were
    // handed out in starting order from 0.
    ASSERT_EQ(3, victim);

    // Killing itself does not cut a running script short: self.lua still prints and runs up to its
    // wait, but it is not resumed, so "resumed" is missing from the next update. The victim is
    // killed before its own turn in the same update.
    EXPECT_EQ(Texts({"still here"}), UpdateOnce());
    EXPECT_FALSE(mEngine.IsScriptAlive(0));
    EXPECT_TRUE(mEngine.IsScriptAlive(other));
    EXPECT_TRUE(mEngine.IsScriptAlive(killer));
    EXPECT_FALSE(mEngine.IsScriptAlive(victim));
    EXPECT_TRUE(UpdateOnce().empty());
    gKillEngine = nullptr;
}

namespace
{
int UpdateFromLua(lua_State*)
{
    gKillEngine->Update();
    return 0;
}

void OpenUpdateLibrary(lua_State* state)
{
    lua_register(state, "pump", UpdateFromLua);
}
} // namespace

TEST_F(LuaEngineTest, UpdateReachedFromARunningScriptResumesNothing)
{
    gKillEngine = &mEngine;
    mEngine.AddLibrary(OpenUpdateLibrary);
    WriteFile("other.lua", "vx.cprint('other') vx.wait() vx.cprint('other again')");
    mEngine.StartString("pump() vx.cprint('after pump') vx.wait() vx.cprint('done')", Texts());
    mEngine.StartScript("other.lua", Texts());
    // The inner Update returns without resuming anything. Had it run the other script, "other"
    // would stand before "after pump"; had it resumed the caller, a coroutine would have been
    // resumed while running.
    EXPECT_EQ(Texts({"after pump", "other"}), UpdateOnce());
    EXPECT_EQ(Texts({"done", "other again"}), UpdateOnce());
    gKillEngine = nullptr;
}

namespace
{
void CountClick(Button*, void* userData) { ++*static_cast<int*>(userData); }
} // namespace

TEST_F(LuaEngineTest, LeftClickFromAConsoleScriptPressesAButton)
{
    gRootContainer = new Container(nullptr, true);
    gRootContainer->SetSize(640, 480);
    Button* button = new Button(gRootContainer);
    button->SetSize(50, 20);
    gRootContainer->SetChildPosition(button, 100, 200, 0);
    int clicks = 0;
    button->SetCallback(CountClick, &clicks);

    // The button covers x from 100 to 150 and y from 200 to 220. The first click falls inside and
    // the second at 10, 10 misses it, so exactly one press is counted. Both calls come from the
    // console, whose strings may use the interface.
    LuaEngine::ConsoleLuaString("vx.leftclick(120.9, 210.2) vx.leftclick(10, 10)");
    UpdateOnce();
    EXPECT_EQ(1, clicks);
    LuaEngine::ConsoleLuaString("vx.rightclick(120, 210)");
    UpdateOnce();

    delete button;
    delete gRootContainer;
    // Other tests use the same global, so it must not keep pointing at the deleted container.
    gRootContainer = nullptr;
}

TEST_F(LuaEngineTest, MouseFunctionsReadTheInputLayer)
{
    ASSERT_TRUE(Input::Initalize());
    mEngine.StartString("vx.setmousepos(12.7, 34.2) local x, y = vx.getmousepos() "
                        "vx.cprint(x, y, vx.leftmousepressed(), vx.rightmousepressed())",
                        Texts(), SCRIPT_TRUSTED);
    // The value 2 sets only the second bit, which the script reads as the right button being down
    // and the left one up. It takes effect although it is set after StartString, because the
    // script runs only in the update. The fractions of 12.7 and 34.2 are cut off on the way to the
    // pointer.
    gInput->mMouseButtons = 2;
    EXPECT_EQ(Texts({"12\t34\tfalse\ttrue"}), UpdateOnce());
    Input::Deinitialize();
}

TEST_F(LuaEngineTest, SandboxedScriptsNeitherPressTheInterfaceNorMoveThePointer)
{
    ASSERT_TRUE(Input::Initalize());
    gRootContainer = new Container(nullptr, true);
    gRootContainer->SetSize(640, 480);
    Button* button = new Button(gRootContainer);
    button->SetSize(50, 20);
    gRootContainer->SetChildPosition(button, 100, 200, 0);
    int clicks = 0;
    button->SetCallback(CountClick, &clicks);
    // A starting place that none of the calls below asks for, so any movement of the pointer would
    // show at the end.
    gInput->SetMousePosition(5, 6);

    for (const char* call : {"vx.leftclick(120, 210)", "vx.rightclick(120, 210)", "vx.setmousepos(120, 210)"})
    {
        SCOPED_TRACE(call);
        mEngine.StartString(std::string(call) + " vx.cprint('after')", Texts());
        Texts printed = UpdateOnce();
        EXPECT_EQ(printed.end(), std::find(printed.begin(), printed.end(), "after"));
        ASSERT_GE(printed.size(), 2u);
        EXPECT_NE(std::string::npos, printed[1].find("sandboxed scripts cannot press the interface"));
    }
    EXPECT_EQ(0, clicks);
    EXPECT_EQ(5, int(gInput->mMouseX));
    EXPECT_EQ(6, int(gInput->mMouseY));

    // Numbers no screen holds are the script's error, not an int.
    for (const char* call : {"vx.leftclick(1e308, 1)", "vx.setmousepos(1, 0/0)", "vx.setmousepos(2^31, 1)"})
    {
        SCOPED_TRACE(call);
        mEngine.StartString(call, Texts(), SCRIPT_TRUSTED);
        Texts printed = UpdateOnce();
        ASSERT_GE(printed.size(), 2u);
        EXPECT_NE(std::string::npos, printed[1].find("a place on the screen lies within 1e6"));
    }
    EXPECT_EQ(0, clicks);

    // The console's engine presses for a script the person started there,
    // though it did not come with the game; not for what a sandboxed script
    // asked the console for.
    WriteFile("press.lua", "vx.leftclick(120, 210)\n");
    LuaEngine console;
    // Lets this engine reach the interface, but each script still needs trust of its own: of the
    // two scripts started below only the trusted one clicks, which leaves the count at 1.
    console.SetReachesInterface(true);
    console.StartScript("press.lua", Texts(), nullptr, SCRIPT_TRUSTED);
    console.StartString("vx.leftclick(120, 210)", Texts(), SCRIPT_SANDBOXED);
    Texts printed = Printed([&] { console.Update(); });
    EXPECT_EQ(1, clicks);
    ASSERT_GE(printed.size(), 2u);
    EXPECT_NE(std::string::npos, printed[1].find("sandboxed scripts cannot press the interface"));
    delete button;
    delete gRootContainer;
    gRootContainer = nullptr;
    Input::Deinitialize();
}

TEST_F(LuaEngineTest, TheScriptsOfOneEngineShareOneMemoryCeiling)
{
    // Each script holds an array of 2 MB and waits; an 8 MB ceiling holds
    // three of them, however many start.
    WriteFile("config/system.ini", "[LuaScript]\nMaxMemoryKB=8192\nMaxLines=-1\n");
    // An array of 131072 values of 16 bytes is 2 MB. Three of them take 6 MB; a fourth would bring
    // the arrays alone to the full 8 MB, with nothing left for the script states, so it is
    // stopped, and so is the fifth.
    WriteFile("hold.lua", "local t = {} for i = 1, 131072 do t[i] = i end vx.cprint('holding')\n"
                          "while true do vx.wait() end\n");
    LuaEngine engine;
    for (int i = 0; i < 5; ++i)
        engine.StartScript("hold.lua", Texts());
    Texts printed = Printed([&] { engine.Update(); });
    EXPECT_EQ(3, std::count(printed.begin(), printed.end(), "holding"));
    EXPECT_EQ(2, std::count(printed.begin(), printed.end(),
                            "LuaEngine: script 'hold.lua' passed its memory ceiling of 8192 KB and is stopped"));
    // Stops the test on a wrong count, because the next step takes the first entry of the list.
    ASSERT_EQ(3, engine.GetScriptCount());
    // What a script held is given back when it ends: a new one fits then.
    engine.KillScript(engine.GetScripts().front().mId);
    engine.StartScript("hold.lua", Texts());
    printed = Printed([&] { engine.Update(); });
    EXPECT_EQ(Texts({"holding"}), printed);
}

TEST_F(LuaEngineTest, AnEngineRunsABoundedNumberOfScripts)
{
    WriteFile("idle.lua", "while true do vx.wait() end\n");
    // No update is needed: a script takes up a place from its start, before it has run at all.
    for (int i = 0; i < LuaEngine::kMostScripts; ++i)
        ASSERT_GE(mEngine.StartScript("idle.lua", Texts()), 0);
    int refused = 0;
    Texts printed = Printed([&] { refused = mEngine.StartScript("idle.lua", Texts()); });
    EXPECT_EQ(-1, refused);
    ASSERT_EQ(1u, printed.size());
    EXPECT_NE(std::string::npos, printed[0].find("'idle.lua' does not start: 64 scripts run already"));
    EXPECT_EQ(LuaEngine::kMostScripts, mEngine.GetScriptCount());
    // A place comes free when a script ends.
    mEngine.KillScript(mEngine.GetScripts().front().mId);
    EXPECT_GE(mEngine.StartScript("idle.lua", Texts()), 0);
}

TEST_F(LuaEngineTest, LibraryCallsThatWouldRunTooLongAreRefusedBeforeTheyRun)
{
    // The work is judged from the arguments before the call starts, since the library runs as one
    // C call that an instruction count cannot interrupt. Twelve "a*" over 3000 letters with no b
    // to end on would try every way of sharing the letters out. Repeating an empty string 2^31 - 1
    // times produces nothing but would still go round that often.
    struct Case
    {
        const char* call;
        bool runs;
    };
    // What scripts do with text runs; a pattern whose repetitions nest over a
    // long subject, a repetition of millions of copies, are refused at once.
    const Case cases[] = {
        {"string.find(('a'):rep(3000), ('a*'):rep(12) .. 'b')", false},
        {"string.match(('a'):rep(3000), ('a-'):rep(12) .. 'b')", false},
        {"string.gsub(('a'):rep(3000), ('a?'):rep(60) .. 'b', '')", false},
        {"for w in string.gmatch(('a'):rep(3000), ('a+'):rep(12) .. 'b') do end", false},
        {"local s = ('a'):rep(3000) s:find(('a*'):rep(12) .. 'b')", false},
        {"string.rep('', 2^31 - 1)", false},
        {"string.rep('ab', 1e9)", false},
        {"string.find(('x'):rep(100000) .. 'needle', 'needle', 1, true)", true},
        {"string.gsub(' ' .. ('word '):rep(200), '^%s*(.-)%s*$', '%1')", true},
        {"for w in string.gmatch(('word '):rep(2000), '[^ ]+') do end", true},
        {"string.find('money: 1200', 'money: (%d+)')", true},
        {"local t = {} for i = 1, 10000 do t[i] = (i * 7919) % 10007 end table.sort(t)", true},
        {"string.rep('-', 80)", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        mEngine.StartString(std::string(c.call) + " vx.cprint('done')", Texts());
        Texts printed = UpdateOnce();
        const bool done = std::find(printed.begin(), printed.end(), "done") != printed.end();
        EXPECT_EQ(c.runs, done);
        // A refusal must also say why, so that a case which fails for some other reason, such as a
        // mistake in its own text, does not pass as refused.
        if (!c.runs)
        {
            ASSERT_GE(printed.size(), 2u);
            EXPECT_NE(std::string::npos, printed[1].find("a call of the string or table library would take too long"));
        }
    }
}

TEST_F(LuaEngineTest, ARefusedLibraryCallCaughtInALoopStillEndsTheScript)
{
    // The work of an update is spent for good: a script that catches the
    // refusal gets no further call, and no loop of its own, back.
    WriteFile("config/system.ini", "[LuaScript]\nMaxLines=-1\n");
    // With the instruction guard switched off by -1, only the limit on library work is left to end
    // this loop.
    LuaEngine engine;
    engine.StartString("local slow = ('a*'):rep(12) .. 'b' local s = ('a'):rep(3000) local n = 0\n"
                       "while n < 1000000 do pcall(string.find, s, slow) n = n + 1 end vx.cprint('looped', n)\n",
                       Texts());
    Texts printed = Printed([&] { engine.Update(); });
    EXPECT_EQ(printed.end(), std::find(printed.begin(), printed.end(), "looped\t1000000"));
    // The script is gone altogether, not merely waiting, so pcall did not hold the refusal back.
    EXPECT_EQ(0, engine.GetScriptCount());
}

TEST_F(LuaEngineTest, NumbersNoIntegerHoldsAreRefusedWhereTheLibraryWantsAnInteger)
{
    struct Case
    {
        // The number in the message is the position in the call. The value before a colon is not
        // counted, so ('text'):sub(-1e308) fails at #1, and "%%" in a format takes no argument.
        // Both ends given to math.random and unpack fit an int, but the count between them, 2^32,
        // does not. The insert at -2^31 + 1 has a valid position and is stopped for the two
        // billion shifts it would need.
        const char* call;
        const char* said; // "ran" when the call runs, else the start of its error
    };
    // NaN, the ends of the doubles and the first numbers past int and long,
    // where each library function converts a number to an integer; beside
    // them the calls scripts make, which run as before.
    const Case cases[] = {
        {"string.sub('text', 1e308)", "bad argument #2 to 'sub' (number has no integer representation)"},
        {"string.sub('text', 1, 0/0)", "bad argument #3 to 'sub' (number has no integer representation)"},
        {"('text'):sub(-1e308)", "bad argument #1 to 'sub' (number has no integer representation)"},
        {"string.byte('text', 2^63)", "bad argument #2 to 'byte' (number has no integer representation)"},
        {"string.char(65, 2^31)", "bad argument #2 to 'char' (number has no integer representation)"},
        {"string.find('text', 't', -2^63)", "bad argument #3 to 'find' (number has no integer representation)"},
        {"string.match('text', 't', 1e308)", "bad argument #3 to 'match' (number has no integer representation)"},
        {"string.gsub('text', 't', 'x', 0/0)", "bad argument #4 to 'gsub' (number has no integer representation)"},
        {"string.rep('ab', -1e308)", "bad argument #2 to 'rep' (number has no integer representation)"},
        {"string.format('%d', 2^63)", "bad argument #2 to 'format' (number has no integer representation)"},
        {"string.format('%s %5.2f %c', 'a', 1e308, 1e308)",
         "bad argument #4 to 'format' (number has no integer representation)"},
        {"string.format('%x', -1)", "bad argument #2 to 'format' (number has no integer representation)"},
        {"string.format('%%%i', 0/0)", "bad argument #2 to 'format' (number has no integer representation)"},
        {"table.concat({'a'}, '', 1, 2^31)", "bad argument #4 to 'concat' (number has no integer representation)"},
        {"table.insert({}, 1e308, 'x')", "bad argument #2 to 'insert' (number has no integer representation)"},
        {"table.insert({}, -2^31 + 1, 'x')", "Script ran for too long without a vx.wait()"},
        {"table.remove({1}, -1e308)", "bad argument #2 to 'remove' (number has no integer representation)"},
        {"math.random(1, 2^63)", "bad argument #2 to 'random' (number has no integer representation)"},
        {"math.random(-2^31, 2^31 - 1)", "bad argument #2 to 'random' (interval is too large)"},
        {"math.ldexp(1, 1e308)", "bad argument #2 to 'ldexp' (number has no integer representation)"},
        {"select(2^31, 'a')", "bad argument #1 to 'select' (number has no integer representation)"},
        {"unpack({}, 1, 1e308)", "bad argument #3 to 'unpack' (number has no integer representation)"},
        {"unpack({}, -2^31, 2^31 - 1)", "too many results to unpack"},
        {"tonumber('10', 0/0)", "bad argument #2 to 'tonumber' (number has no integer representation)"},
        {"error('stop', 1e308)", "bad argument #2 to 'error' (number has no integer representation)"},
        {"getfenv(2^31)", "bad argument #1 to 'getfenv' (number has no integer representation)"},
        {"string.sub('text', 2, -1)", "ran"},
        {"('text'):byte(1, -1)", "ran"},
        {"string.char(72, 105)", "ran"},
        {"string.format('%d %5.1f %x %c %s', 2^40, 1e308, 255, 65, 'a')", "ran"},
        {"string.rep('-', 80)", "ran"},
        {"table.insert({1, 2}, 1, 0)", "ran"},
        {"table.insert({1, 2}, 'tail')", "ran"},
        {"table.concat({'a', 'b'}, ',', 1, 2)", "ran"},
        {"select('#', 1, 2)", "ran"},
        {"select(-1, 1, 2)", "ran"},
        {"unpack({1, 2, 3})", "ran"},
        {"math.random(1, 6)", "ran"},
        {"tonumber('ff', 16)", "ran"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Not a tail call, which would hide the called function's name.
        mEngine.StartString(std::string("local ok, e = pcall(function() local r = ") + c.call +
                                " end) vx.cprint(ok and 'ran' or tostring(e))",
                            Texts());
        // A call refused for its work ends the script past any pcall, with
        // the message a line below the error's.
        std::string said;
        // All lines are joined because the text looked for may be in the first line, when pcall
        // caught the error, or in a later one, when the script itself was ended.
        for (const std::string& line : UpdateOnce())
            said += line + "\n";
        EXPECT_NE(std::string::npos, said.find(c.said)) << said;
        // Each script is over after one update, whether its call ran, raised an error or was
        // refused, so no case leaves a script for the next.
        EXPECT_EQ(0, mEngine.GetScriptCount());
    }
}

TEST_F(LuaEngineTest, ErrorAndTheEnvironmentCallsStillCountLevelsFromTheirCaller)
{
    // The checks in front of them must not take a level of their own.
    mEngine.StartString("local ok, e = pcall(function() error('stop') end) vx.cprint(e)\n"
                        "local function inner() error('outer', 2) end\n"
                        "local ok2, e2 = pcall(function() inner() end) vx.cprint(e2)\n"
                        "local mine = setmetatable({}, {__index = _G})\n"
                        "local function owned() setfenv(1, mine) marker = 1 end owned()\n"
                        "vx.cprint(rawget(mine, 'marker'), rawget(_G, 'marker'), getfenv(1) == _G)\n",
                        Texts());
    // Level 1 has to be the script function that made the call. If a check in front counted as a
    // level, error would lose or shift its line and setfenv would change the wrong function.
    const Texts printed = UpdateOnce();
    ASSERT_EQ(3u, printed.size()) << (printed.empty() ? "" : printed.back());
    EXPECT_NE(std::string::npos, printed[0].find(":1: stop")) << printed[0];
    EXPECT_NE(std::string::npos, printed[1].find(":3: outer")) << printed[1];
    // The assignment in owned went into mine and not into _G, and the main chunk kept its own
    // environment.
    EXPECT_EQ("1\tnil\ttrue", printed[2]);
}
