/*
 * Runs small Lua scripts through the global script manager and checks what they may do, compute
 * and leave behind. A test writes its source into the fixture's temporary folder, starts or calls
 * it, and steps the engines with Update, since a started script runs nothing before then. The
 * outcome is read from the world script tags and from the console lines added since a mark. Both
 * outlive a single case, so looping tests clear the stores or take a fresh mark first. Starts by
 * order are covered from both ends: the bytes put into the world's message queue, and the payloads
 * handed to ExecuteMessage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ScriptApi.h"
#include "engine/core/VXMath.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/Message.h"
#include "game/sim/World.h"
#include "tests/game/missions/ScriptTestSupport.h"

using namespace ScriptTest;

namespace
{
// Adds a world for the test that needs a message queue; elsewhere mWorld stays null and the
// engines run without one.
class ScriptManagerTest : public ScriptFixture
{
protected:
    // The global pointer is cleared before the world it points to is deleted, and the base comes
    // last because it destroys the engines, the console and the folder.
    void TearDown() override
    {
        if (mWorld)
        {
            g_pWorld = nullptr;
            delete mWorld;
            mWorld = nullptr;
        }
        ScriptFixture::TearDown();
    }

    // A kind-5 message with the payload bytes, executed as a step executes it.
    void Execute(const std::vector<uint8_t>& payload, int family = 1)
    {
        Command* command = new Command();
        command->mPayload.WriteBytes(payload.data(), static_cast<int>(payload.size()));
        Message message(Message::KIND_SCRIPT, 0, family, command);
        // True is expected for malformed payloads too, so the result says nothing about whether a
        // script started; callers look at the script count, the tags and the console.
        EXPECT_TRUE(gScriptManager.ExecuteMessage(message));
    }

    // Builds a text as an order carries it: a 16-bit length, low byte first, then the characters
    // without a terminating zero. "12" becomes 2, 0, '1', '2'. Only lengths up to 65535 fit.
    static std::vector<uint8_t> Text16(const std::string& text)
    {
        std::vector<uint8_t> bytes = {uint8_t(text.size() & 0xFF), uint8_t(text.size() >> 8)};
        bytes.insert(bytes.end(), text.begin(), text.end());
        return bytes;
    }

    World* mWorld = nullptr;
};

// Has to stay equal to the name that ScriptFixture lists in kind5scripts.txt, or the well-formed
// start would be refused as well. Its length, 35, is also written out in the expected bytes below.
const char kTaskForce[] = "data/lua/general/spawntaskforce.lua";

TEST_F(ScriptManagerTest, AStartByOrderHasTheGoldenBytesAndTheLocalFamily)
{
    mWorld = new World();
    g_pWorld = mWorld;
    struct Case
    {
        // With a local family of 3 the message carries 3; with -1, no family, it carries 57005
        // instead.
        int localFamily;
        int expectedFamily;
    } cases[] = {{3, 3}, {-1, 57005}};
    for (const Case& c : cases)
    {
        gHumanPlayer->SetFamily(c.localFamily);
        ScriptManager::SendStartDeterministicScript(kTaskForce, {"-1073741819", "Delay: 5"});
        ASSERT_EQ(mWorld->GetMessageQueue().size(), 1u);
        Message* message = mWorld->GetMessageQueue().front();
        EXPECT_EQ(message->mKind, 5);
        EXPECT_EQ(message->mTargetId, 0);
        EXPECT_EQ(message->mFamily, c.expectedFamily);
        // The name comes first: its length as 35, 0 and then exactly 35 characters, leaving out
        // the terminator.
        std::vector<uint8_t> expected = {35, 0};
        expected.insert(expected.end(), kTaskForce, kTaskForce + 35);
        // The argument count 2, 0 is followed by each argument with its own length: 11 for
        // "-1073741819" and 8 for "Delay: 5". Numbers travel as text.
        const std::vector<uint8_t> tail = {2,   0,   11,  0,   '-', '1', '0', '7', '3', '7', '4', '1', '8', '1',
                                           '9', 8,   0,   'D', 'e', 'l', 'a', 'y', ':', ' ', '5'};
        expected.insert(expected.end(), tail.begin(), tail.end());
        const DataPacker& payload = message->mCommand->mPayload;
        EXPECT_EQ(std::vector<uint8_t>(payload.GetData(), payload.GetData() + payload.GetSize()), expected);
        // A new world brings an empty queue, so the next case again finds exactly one message, and
        // the refused start after the loop can be checked against an empty one.
        delete mWorld;
        mWorld = new World();
        g_pWorld = mWorld;
    }

    // A start that one order cannot carry is refused, not cut.
    size_t mark = Mark();
    // This start would need 2 + 35 bytes for the name, 2 for the count and 2 + 220 for the
    // argument, 261 in all.
    ScriptManager::SendStartDeterministicScript(kTaskForce, {std::string(220, 'x')});
    EXPECT_TRUE(mWorld->GetMessageQueue().empty());
    EXPECT_TRUE(AnyHas(LinesSince(mark), "ScriptManager::SendStartDeterministicScript(): the start of"));
}

TEST_F(ScriptManagerTest, MalformedOrUnlistedStartsStartNothing)
{
    // The reference payload holds the listed name, a count of one and the argument "12". Cutting
    // its last byte gives the case whose argument runs past the end.
    std::vector<uint8_t> good = Text16(kTaskForce);
    good.insert(good.end(), {1, 0});
    std::vector<uint8_t> argument = Text16("12");
    good.insert(good.end(), argument.begin(), argument.end());

    struct Case
    {
        // Names the case in a failure message, as the payload bytes would say little.
        const char* what;
        std::vector<uint8_t> payload;
        const char* line;
    };
    // Two refusals are told apart: a payload that ends before its announced content, and a
    // complete one whose name is not allowed. The length 0xFFFF is expected among the second kind,
    // so it must not be taken for 65535 characters that are lacking.
    std::vector<Case> cases = {
        {"empty", {}, "runs past"},
        {"half a length", {5}, "runs past"},
        {"name past the end", {40, 0, 'd', 'a', 't', 'a'}, "runs past"},
        {"no argument count", Text16(kTaskForce), "runs past"},
        {"argument past the end", std::vector<uint8_t>(good.begin(), good.end() - 1), "runs past"},
        {"count past the end", [] {
             // Three arguments are announced but only one, "a", follows.
             std::vector<uint8_t> p = Text16(kTaskForce);
             p.insert(p.end(), {3, 0, 1, 0, 'a'});
             return p;
         }(), "runs past"},
        {"empty name", {0, 0}, "is no script an order may start"},
        {"negative name length", {0xFF, 0xFF}, "is no script an order may start"},
        {"off the list", Text16("data/lua/test/call.lua"), "is no script an order may start"},
        {"parent step", Text16("data/lua/general/../general/spawntaskforce.lua"), "is no script an order may start"},
        {"absolute", Text16("/tmp/data/lua/general/spawntaskforce.lua"), "is no script an order may start"},
    };
    for (Case& c : cases)
    {
        // An argument count of zero completes these payloads. Without it they would be refused as
        // too short, like the "no argument count" case, and the name would never be put to the
        // test.
        if (std::string(c.line) == "is no script an order may start")
            c.payload.insert(c.payload.end(), {0, 0});
        size_t mark = Mark();
        Execute(c.payload);
        EXPECT_EQ(gScriptManager.GetDeterministicEngine()->GetScriptCount(), 0) << c.what;
        Lines lines = LinesSince(mark);
        // Exactly one line is allowed, so a refusal may neither be silent nor be reported twice.
        EXPECT_EQ(lines.size(), 1u) << c.what;
        EXPECT_TRUE(AnyHas(lines, c.line)) << c.what;
    }

    // The well-formed one starts, and runs at the next update with its argument.
    Execute(good);
    // The id is still 0, which shows that none of the refused starts used one up.
    EXPECT_TRUE(gScriptManager.IsScriptAlive(0));
    gScriptManager.Update();
    EXPECT_EQ(gWorldScriptTags, (std::vector<std::string>{"started 0 12"}));
}

TEST_F(ScriptManagerTest, ArgumentsArriveInArgWithTheHighestIndex)
{
    // arg.n is the highest index and not the count: two arguments sit at 0 and 1, so n is 1.
    // Without arguments arg itself is nil, which the script has to check before it indexes it.
    TestSupport::WriteFile("data/lua/test/args.lua",
                           "if arg then rk.definewstag(arg[0] .. ',' .. arg[1] .. ',' .. arg.n) "
                           "else rk.definewstag('no arg') end\n");
    struct Case
    {
        std::vector<std::string> arguments;
        const char* tag;
    } cases[] = {{{"a", "b"}, "a,b,1"}, {{}, "no arg"}};
    for (const Case& c : cases)
    {
        ClearScriptStores();
        EXPECT_GE(gScriptManager.StartDeterministicScript("data/lua/test/args.lua", c.arguments), 0);
        gScriptManager.Update();
        EXPECT_EQ(gWorldScriptTags, (std::vector<std::string>{c.tag}));
    }
}

TEST_F(ScriptManagerTest, TheGuardEndsALongLoopUnlessMaxLinesIsNegative)
{
    // About 300,000 instructions without a wait.
    TestSupport::WriteFile("data/lua/test/loop.lua",
                           "local n = 0\nfor i = 1, 150000 do n = n + 1 end\nrk.definewstag('done')\n");
    struct Case
    {
        const char* ini;
        bool ends;
    } cases[] = {{"", true}, {"[LuaScript]\nMaxLines=-1\n", false}};
    for (const Case& c : cases)
    {
        // The file must be written before Init, which is run again here so that the new limit
        // takes effect. The engines start over with it, hence the id 0 in both cases.
        TestSupport::WriteFile("config/system.ini", c.ini);
        gScriptManager.Init();
        ClearScriptStores();
        size_t mark = Mark();
        ASSERT_EQ(gScriptManager.StartDeterministicScript("data/lua/test/loop.lua", {}), 0);
        gScriptManager.Update();
        EXPECT_EQ(AnyHas(LinesSince(mark), "Script ran for too long without a vx.wait() (infinite loop detection)"),
                  c.ends);
        // The tag is set after the loop, so it is missing exactly when the guard cut the script
        // off.
        EXPECT_EQ(gWorldScriptTags.empty(), c.ends);
    }
}

// Numbers arrive as truth values: 0 becomes "false" and 5 becomes "true", while strings keep their
// text. So "return 0, 'true'" gives "true" and then "false". A nil, a table, the string '?' and a
// raised error give no result at all.
TEST_F(ScriptManagerTest, OneShotResultsComeLastFirstAsText)
{
    struct Case
    {
        const char* source;
        Lines results;
    } cases[] = {
        {"return 0, 'true'", {"true", "false"}},
        {"return true, 5, 'x'", {"x", "true", "true"}},
        {"return nil", {}},
        {"return {}", {}},
        {"return '?'", {}},
        {"error('no')", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(c.source), c.results) << c.source;
}

TEST_F(ScriptManagerTest, KilledAndEndedScriptsAreNotAlive)
{
    TestSupport::WriteFile("data/lua/test/wait.lua", "while true do vx.wait() end\n");
    TestSupport::WriteFile("data/lua/test/once.lua", "\n");
    int waiting = gScriptManager.StartDeterministicScript("data/lua/test/wait.lua", {});
    int once = gScriptManager.StartDeterministicScript("data/lua/test/once.lua", {});
    EXPECT_EQ(waiting, 0);
    EXPECT_EQ(once, 1);
    // One update is enough to tell them apart: the empty script has ended, the other is suspended
    // in its wait.
    gScriptManager.Update();
    EXPECT_TRUE(gScriptManager.IsScriptAlive(waiting));
    EXPECT_FALSE(gScriptManager.IsScriptAlive(once));
    // This id has already ended, so the kill must cope with a script that is gone.
    gScriptManager.KillScript(once);
    gScriptManager.KillScript(waiting);
    EXPECT_FALSE(gScriptManager.IsScriptAlive(waiting));
    // Without engines nothing starts.
    gScriptManager.Destroy();
    EXPECT_EQ(gScriptManager.StartDeterministicScript("data/lua/test/wait.lua", {}), -1);
    EXPECT_TRUE(gScriptManager.CallScript("data/lua/test/once.lua", {}).empty());
    EXPECT_FALSE(gScriptManager.IsScriptAlive(0));
}

// Seventeen significant digits identify a double, so equal texts mean equal values and not merely
// close ones. The Lua sources use the same format for this reason.
std::string Exact(double value)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

TEST_F(ScriptManagerTest, DeterministicMathsIsVXBitForBitAndTheCLocaleHolds)
{
    // The last line guards the decimal point: under a locale with a decimal comma, 0.1 could come
    // out as "0,1".
    Call("rk.definewstag(string.format('%.17g', math.sin(1)))\n"
         "rk.definewstag(string.format('%.17g', math.pow(2, 0.5)))\n"
         "rk.definewstag(string.format('%.17g', math.log10(1000)))\n"
         "rk.definewstag(string.format('%.17g', math.atan2(1, 3)))\n"
         "rk.definewstag(string.format('%.17g', math.exp(0.3) + math.log(7) + math.fmod(7.5, 2)))\n"
         "rk.definewstag(tostring(0.1))\n");
    EXPECT_EQ(gWorldScriptTags,
              (std::vector<std::string>{Exact(VX::Sin(1.0)), Exact(VX::Pow(2.0, 0.5)), "3",
                                        Exact(VX::ATan2(1.0, 3.0)),
                                        Exact(VX::Exp(0.3) + VX::Log(7.0) + VX::Fmod(7.5, 2.0)), "0.1"}));
}

// The ^ operator would call the C library's pow, and the compiler folds
// constant powers with it while it loads the chunk: a deterministic script
// that uses it is refused when it is loaded, and math.pow gives VX::Pow. The
// local engine keeps the interpreter as it is.
TEST_F(ScriptManagerTest, ThePowerOperatorIsRefusedWhenADeterministicScriptLoadsAndMathPowIsVX)
{
    struct Case
    {
        std::string source;
        bool runs;
    } cases[] = {
        {"rk.definewstag(string.format('%.17g', 2 ^ 0.5))", false},
        {"local base = 2\nlocal t = {base ^ 0.5}\nrk.definewstag(tostring(t[1]))", false},
        {"rk.definewstag(string.format('%.17g', math.pow(2, 0.5)))", true},
        {"rk.definewstag(string.find('^a', '^%^') and 'caret' or 'none') -- 2^2", true},
    };
    for (const Case& c : cases)
    {
        TestSupport::WriteFile("data/lua/test/power.lua", c.source + "\n");
        ClearScriptStores();
        const size_t mark = Mark();
        const int id = gScriptManager.StartDeterministicScript("data/lua/test/power.lua", {});
        gScriptManager.Update();
        // A refused script gets a negative id straight from the start, before any update.
        EXPECT_EQ(id >= 0, c.runs) << c.source;
        EXPECT_EQ(!gWorldScriptTags.empty(), c.runs) << c.source;
        EXPECT_EQ(AnyHas(LinesSince(mark), "power.lua:1: the ^ operator gives results that differ") ||
                      AnyHas(LinesSince(mark), "power.lua:2: the ^ operator gives results that differ"),
                  !c.runs)
            << c.source;
    }
    ClearScriptStores();
    EXPECT_EQ(Call("rk.definewstag(string.format('%.17g', math.pow(2, 0.5)))"), Lines{});
    EXPECT_EQ(gWorldScriptTags, (std::vector<std::string>{Exact(VX::Pow(2.0, 0.5))}));
    // A chunk that a script makes for itself is held to the same.
    const Lines madeLines = Call("local f, e = loadstring('return 3 ^ 2')\nreturn tostring(f) .. ' ' .. e");
    ASSERT_EQ(madeLines.size(), 1u);
    const std::string& made = madeLines[0];
    EXPECT_NE(made.find("nil"), std::string::npos) << made;
    EXPECT_NE(made.find("the ^ operator"), std::string::npos) << made;

    ClearScriptStores();
    // Here the expected value comes from std::pow and not from VX::Pow, since the local engine
    // keeps the C library's operator.
    RunLocal("rk.definewstag(string.format('%.17g', 2 ^ 0.5))\n");
    EXPECT_EQ(gWorldScriptTags, (std::vector<std::string>{Exact(std::pow(2.0, 0.5))})) << "the local engine";
}

// Walking a table keyed by tables or functions follows their addresses; the
// deterministic engine refuses such a walk, the keys that every machine
// orders alike walk as before.
TEST_F(ScriptManagerTest, WalkingATableKeyedByAddressesIsRefusedInTheDeterministicEngine)
{
    // The refusal must hold for each way to walk: pairs, a bare next and table.foreach. One odd
    // key among ordinary ones is enough, as with print beside a. The last case mixes string,
    // number and boolean keys and adds up 1 + 2 + 3 + 4 + 5 = 15, so no entry may be skipped.
    struct Case
    {
        const char* statements;
        const char* raised;
    } cases[] = {
        {"local t = {[{}] = 1} for k in pairs(t) do end", "a table keyed by a table is walked"},
        {"local t = {a = 1, [print] = 2} for k in pairs(t) do end", "a table keyed by a function is walked"},
        {"local t = {[coroutine.create(function() end)] = 1} local k = next(t)", "a table keyed by a thread is walked"},
        {"table.foreach({[{}] = 1}, print)", "a table keyed by a table is walked"},
        {"local n = 0 for k, v in pairs({a = 1, 2, 3, [7] = 4, [true] = 5}) do n = n + v end "
         "assert(n == 15) table.foreach({x = 1}, function() end)",
         "no error"},
    };
    // The second call to Raised belongs to the failure message and runs only when the check fails.
    for (const auto& c : cases)
        EXPECT_NE(Raised(c.statements).find(c.raised), std::string::npos) << c.statements << ": "
                                                                            << Raised(c.statements);
    ClearScriptStores();
    RunLocal("for k in pairs({[{}] = 1}) do rk.definewstag('walked') end\n");
    EXPECT_EQ(gWorldScriptTags, (std::vector<std::string>{"walked"})) << "the local engine";
}

TEST_F(ScriptManagerTest, MathRandomDrawsTheScriptGeneratorInLuasRanges)
{
    gRandomScript.Seed(77);
    // Taken after seeding and before the script runs, so the copy yields the same draws that the
    // script is about to use.
    DeterministicRandom copy = gRandomScript;
    Call("rk.definewstag(string.format('%.17g', math.random()))\n"
         "rk.definewstag(tostring(math.random(6)))\n"
         "rk.definewstag(tostring(math.random(10, 12)))\n"
         "math.randomseed(1)\n"
         "rk.definewstag(string.format('%.17g', rk.rand()))\n");
    // One draw stands for each Lua call, in the same order. The fourth belongs to rk.rand and
    // matches only if math.randomseed(1) left the generator alone.
    double a = copy.NextFloat();
    double b = copy.NextFloat();
    double c = copy.NextFloat();
    double d = copy.NextFloat();
    // A draw in [0, 1) is scaled by the size of the range and shifted to its start. With b = 0.5,
    // random(6) gives floor(3) + 1 = 4; random(10, 12) has three values, so c = 0.5 gives
    // floor(1.5) + 10 = 11.
    EXPECT_EQ(gWorldScriptTags,
              (std::vector<std::string>{Exact(a), std::to_string(int(VX::Floor(b * 6)) + 1),
                                        std::to_string(int(VX::Floor(c * 3)) + 10), Exact(d)}));
    EXPECT_EQ(Raised("math.random(3, 2)"), "data/lua/test/call.lua:1: bad argument #2 to 'random' (interval is empty)");
}

// Each line: where the script comes from, what it runs, what the console or
// the error says. Nothing may leave a file behind.
TEST_F(ScriptManagerTest, EscapesAndMachineReadsAreRefused)
{
    struct Case
    {
        const char* folder; // "data" for ours, "Custom" for a map's
        bool deterministic;
        std::string source;
        const char* said;
    };
    // The loader takes a chunk for bytecode by its first byte.
    const std::string literal = "\"\\27LuaQ\\0\\1\\4\"";
    std::vector<Case> cases = {
        {"Custom", true, "io.open('escaped.txt', 'w')", "attempt to index global 'io'"},
        {"Custom", true, "os.execute('touch escaped.txt')", "attempt to index global 'os'"},
        {"Custom", false, "os.execute('touch escaped.txt')", "attempt to index global 'os'"},
        {"Custom", true, "dofile('data/lua/test/call.lua')", "attempt to call global 'dofile'"},
        {"Custom", true, "assert(loadstring(" + literal + "))()", "refused a precompiled chunk"},
        {"data", true, "vx.consolecommand('sys.luastring os.execute(\"touch escaped.txt\")')",
         "the console is out of reach of game scripts"},
        {"data", false, "vx.consolecommand('sys.quit')", "the console is out of reach of game scripts"},
        {"data", false, "vx.startscript('data/lua/test/call.lua')", "the console is out of reach of game scripts"},
        {"Custom", true, "vx.startscript('data/lua/test/call.lua')", "the console is out of reach of game scripts"},
        {"data", true, "os.time()", "attempt to index global 'os'"},
        {"data", true, "vx.getmousepos()", "cannot read or drive this machine's mouse"},
        {"data", true, "vx.leftclick(1, 1)", "cannot read or drive this machine's mouse"},
    };
    for (const Case& c : cases)
    {
        const std::string name = std::string(c.folder) + "/lua/test/escape.lua";
        // The added line sets a tag if the script gets past the tested statement. A refusal
        // therefore has to raise an error and end the script; printing a complaint and going on
        // would fail the test.
        TestSupport::WriteFile(name, c.source + "\nrk.definewstag('ran')\n");
        ClearScriptStores();
        size_t mark = Mark();
        if (c.deterministic)
            gScriptManager.StartDeterministicScript(name, {});
        else
            gScriptManager.StartLocalScript(name, {});
        // One update serves both kinds of script, and the expected errors appear only when the
        // statement runs.
        gScriptManager.Update();
        EXPECT_TRUE(AnyHas(LinesSince(mark), c.said)) << c.source;
        EXPECT_TRUE(gWorldScriptTags.empty()) << c.source;
        EXPECT_FALSE(TestSupport::FileExists("escaped.txt")) << c.source;
    }

    // Names from a map or a peer stay inside the game folder.
    const char* names[] = {"/etc/passwd", "data/../data/lua/test/call.lua", "../call.lua"};
    for (const char* name : names)
    {
        size_t mark = Mark();
        EXPECT_EQ(gScriptManager.StartDeterministicScript(name, {}), -1) << name;
        EXPECT_TRUE(AnyHas(LinesSince(mark), "not found")) << name;
        EXPECT_TRUE(gScriptManager.CallScript(name, {}).empty()) << name;
    }

    // The game's own deterministic scripts keep io; the local ones keep os.
    EXPECT_EQ(Call("return type(io) .. ' ' .. type(os)"), (Lines{"table nil"}));
    TestSupport::WriteFile("data/lua/test/localos.lua", "rk.definewstag(type(os))\n");
    gScriptManager.StartLocalScript("data/lua/test/localos.lua", {});
    // Clearing after the start loses nothing, because the script first runs in the update below.
    ClearScriptStores();
    gScriptManager.Update();
    EXPECT_EQ(gWorldScriptTags, (std::vector<std::string>{"table"}));
}

TEST_F(ScriptManagerTest, DeterministicTimeIsTheGameClock)
{
    gGameTime.SetStep(40);
    Lines results = Call("return tostring(vx.gettime()) .. ' ' .. rk.getgametime() .. ' ' .. rk.gettimestep()");
    ASSERT_EQ(results.size(), 1u);
    const int ms = gGameTime.GetTime();
    char expected[64];
    // vx.gettime gives seconds, which tostring writes with Lua's default of 14 digits, while
    // rk.getgametime gives whole milliseconds. At 2000 ms the text would be "2 2000 40".
    std::snprintf(expected, sizeof(expected), "%.14g %d 40", ms / 1000.0, ms);
    EXPECT_EQ(results[0], expected);
    // The game clock is global and outlives the fixture, and other tests count on step 0, such as
    // the one that expects the tag "started 0 12".
    gGameTime.SetStep(0);
}
} // namespace
