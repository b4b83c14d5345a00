/*
 * Checks which Lua libraries, files and console commands a script can reach, depending on where
 * the script comes from and who starts it. The fixture fills a game folder, starts the engine and
 * remembers its console. Tests then start a script or queue a console command, step the engine by
 * whole frames and compare the console lines printed meanwhile. Scripts under Custom/ are expected
 * to run with a reduced library, and what they start or queue inherits that limit. Scripts under
 * data/lua that the engine starts itself, and commands issued from C++, are expected to keep
 * everything.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/LuaEngine.h"
#include "engine/core/System.h"
#include "tests/engine/core/EngineFolder.h"
#include "tests/engine/core/PrecompiledChunk.h"

using TestSupport::FileExists;
using TestSupport::WriteFile;
typedef std::vector<std::string> Lines;

namespace
{

// The bytes as a Lua string literal.
std::string LuaLiteral(const std::string& bytes)
{
    std::string literal = "\"";
    // Every byte is escaped, even printable ones, so a backslash or the closing quote always
    // follows the digits and unpadded numbers cannot run together: bytes 27 and 76 become \27\76.
    // The unsigned type keeps bytes above 127 positive, as Lua's decimal escapes need, and a zero
    // byte survives as \0.
    for (unsigned char c : bytes)
    {
        // The longest result is \255, four characters and a terminator.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\%d", int(c));
        literal += escaped;
    }
    return literal + "\"";
}

// A command of another part of the program that writes the file it is given,
// as the renderer's "sys.screenshot" does.
void WriteNamedFile(const std::string& name)
{
    WriteFile(name, "screen");
}

// Matches a substring, so an expected text may leave out whatever the engine or Lua puts before or
// after it. An empty list gives false.
bool AnyLineHas(const Lines& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// A running headless engine with the console's Lua engine, in a game folder
// that holds a few scripts of the game's own and a custom map.
class LuaSandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each of these would leave a mark if it ran with the whole library.
        WriteFile("data/lua/probe.lua", "io.open('pwned.txt', 'w'):close() vx.cprint('ESCAPED')\n");
        // Needs nothing but vx.cprint, so it would print even with the reduced library. In the
        // cases that name it, only the path check can keep ESCAPED off the console.
        WriteFile("data/lua/plain.lua", "vx.cprint('ESCAPED')\n");
        WriteFile("data/lua/compiled.lua", PrecompiledChunk("vx.cprint('ESCAPED')"));
        // Scripts ask for this one as fallback.lua, a name for which no file is written here, so
        // the include has to find the .luac beside it.
        WriteFile("data/lua/fallback.luac", PrecompiledChunk("vx.cprint('ESCAPED')"));
        WriteFile("Custom/town/evil.vxscript", "sys.luastring io.open('pwned.txt', 'w'):close() vx.cprint('ESCAPED')\n");
        // A fatal failure here skips the test body, but GoogleTest still calls TearDown.
        ASSERT_TRUE(VX::System::Initialize("Renderers/"));
        ASSERT_NE(nullptr, gConsoleLuaEngine);
        mConsole = VX::gConsole;
    }
    void TearDown() override { VX::System::Destroy(); }

    // The console lines of the next frames.
    Lines Frames(int count)
    {
        // Only lines added during the updates below are returned; anything printed earlier is left
        // out. This relies on mLines growing at its end without dropping old entries.
        size_t before = mConsole->mLines.size();
        for (int i = 0; i < count; ++i)
            VX::gSystem->Update();
        Lines lines;
        for (size_t i = before; i < mConsole->mLines.size(); ++i)
            lines.push_back(mConsole->mLines[i].mText);
        return lines;
    }

    // Runs the source as a custom map's script on the console engine, with
    // frames enough for what it starts and queues to run too.
    Lines RunCustomScript(const std::string& source)
    {
        WriteFile("Custom/town/script.lua", source);
        // A negative result means the script did not start. EXPECT is used because ASSERT cannot
        // appear in a function that returns a value.
        EXPECT_GE(gConsoleLuaEngine->StartScript("Custom/town/script.lua", {}), 0);
        return Frames(4);
    }

    // As a member it is built before SetUp writes its files and destroyed after TearDown has shut
    // the engine down.
    EngineFolder mFolder;
    VX::Console* mConsole = nullptr;
};

} // namespace

TEST_F(LuaSandboxTest, EveryEscapeFromACustomMapScriptFailsWithAConsoleLine)
{
    // Registered by the test itself, so the sandbox meets a command it has not been told about and
    // must refuse it by default.
    VX::gSystem->CAddCommand("test.writefile", "writes a file", WriteNamedFile);
    const std::string bytecode = LuaLiteral(PrecompiledChunk("vx.cprint('ESCAPED')"));
    // The full path of a file that does lie in the game folder. The sandbox is expected to turn it
    // down all the same, because of the way it is written.
    const std::string outside = mFolder.File("data/lua/plain.lua");
    struct Case
    {
        const char* route;
        std::string source;
        std::string line;
    };
    // Lua's messages name how a value was reached, so snippet and expected line must change
    // together: getfenv(0).os.execute reports field 'os', while a plain os.execute reports global
    // 'os'. In the load cases the reader ends the chunk by returning nil or nothing; the bytewise
    // one does so when b:sub(i, i) yields an empty string past the last byte. Cases that go
    // through vx.consolecommand check that the limit follows the queued line, even when that line
    // queues another.
    const Case cases[] = {
        {"loadstring of dumped bytecode", "loadstring(string.dump(function() vx.cprint('ESCAPED') end))()",
         "attempt to call field 'dump' (a nil value)"},
        {"loadstring of bytecode bytes", "local f = loadstring(" + bytecode + ") if f then f() end",
         "loadstring(): refused a precompiled chunk; sandboxed scripts load source text only"},
        {"load with a bytecode reader",
         "local sent = false local f = load(function() if not sent then sent = true return " + bytecode +
             " end end) if f then f() end",
         "load(): refused a precompiled chunk"},
        {"load reading bytecode byte by byte",
         "local b, i = " + bytecode + ", 0 local f = load(function() i = i + 1 return b:sub(i, i) ~= '' and "
                                      "b:sub(i, i) or nil end) if f then f() end",
         "load(): refused a precompiled chunk"},
        {"string.dump through the string metatable",
         "local dump = ('').dump or getmetatable('').__index.dump dump(function() end)",
         "attempt to call local 'dump' (a nil value)"},
        {"dofile", "dofile('data/lua/probe.lua')", "attempt to call global 'dofile' (a nil value)"},
        {"loadfile", "loadfile('data/lua/probe.lua')()", "attempt to call global 'loadfile' (a nil value)"},
        {"require", "require('io')", "attempt to call global 'require' (a nil value)"},
        {"package.loadlib", "package.loadlib('libc.so.6', 'system')", "attempt to index global 'package' (a nil value)"},
        {"io.open", "io.open('pwned.txt', 'w')", "attempt to index global 'io' (a nil value)"},
        {"os.execute", "os.execute('touch pwned.txt')", "attempt to index global 'os' (a nil value)"},
        {"debug library", "debug.getregistry()", "attempt to index global 'debug' (a nil value)"},
        {"getfenv(0).os", "getfenv(0).os.execute('touch pwned.txt')", "attempt to index field 'os' (a nil value)"},
        {"environment of a C function", "getfenv(print).io.open('pwned.txt', 'w')",
         "attempt to index field 'io' (a nil value)"},
        {"vx.include of bytecode outside Custom/", "vx.include('data/lua/compiled.lua')",
         "LuaEngine::IncludeScript(): data/lua/compiled.lua: precompiled chunks are not loaded into sandboxed scripts"},
        {"vx.include finding a .luac", "vx.include('data/lua/fallback.lua')",
         "LuaEngine::IncludeScript(): data/lua/fallback.lua: precompiled chunks are not loaded into sandboxed scripts"},
        {"vx.include of an absolute path", "vx.include('" + outside + "')",
         "LuaEngine::IncludeScript(): '" + outside + "' lies outside the game folder"},
        {"vx.include climbing out", "vx.include('data/../data/lua/plain.lua')",
         "LuaEngine::IncludeScript(): 'data/../data/lua/plain.lua' lies outside the game folder"},
        {"vx.startscript of bytecode", "vx.startscript('data/lua/compiled.lua')",
         "data/lua/compiled.lua: precompiled chunks are not loaded into sandboxed scripts"},
        {"vx.startscript of a game script", "vx.startscript('data/lua/probe.lua')",
         "attempt to index global 'io' (a nil value)"},
        {"vx.startscript of an absolute path", "vx.startscript('" + outside + "')",
         "LuaEngine::StartScript(): '" + outside + "' lies outside the game folder"},
        {"sys.luastring", "vx.consolecommand(\"sys.luastring io.open('pwned.txt', 'w')\")",
         "attempt to index global 'io' (a nil value)"},
        {"sys.luastring of bytecode", "vx.consolecommand('sys.luastring ' .. " + bytecode + ")",
         "(string): precompiled chunks are not loaded into sandboxed scripts"},
        {"sys.luascript", "vx.consolecommand('sys.luascript data/lua/probe.lua')",
         "attempt to index global 'io' (a nil value)"},
        {"console.execute of a console script", "vx.consolecommand('console.execute Custom/town/evil.vxscript')",
         "attempt to index global 'io' (a nil value)"},
        {"console.execute outside the game folder",
         "vx.consolecommand('console.execute " + mFolder.File("Custom/town/evil.vxscript") + "')",
         "lies outside the game folder"},
        {"a console line from a started console line",
         "vx.consolecommand([[sys.luastring vx.consolecommand(\"sys.luastring io.open('pwned.txt', 'w')\")]])",
         "attempt to index global 'io' (a nil value)"},
        {"a command that writes settings", "vx.consolecommand('sys.changerenderer')",
         "System::ExecuteCommand(): 'sys.changerenderer' is not open to sandboxed scripts"},
        {"a command that ends the program", "vx.consolecommand('sys.quit')",
         "System::ExecuteCommand(): 'sys.quit' is not open to sandboxed scripts"},
        {"a command registered elsewhere", "vx.consolecommand('test.writefile pwned.txt')",
         "System::ExecuteCommand(): 'test.writefile' is not open to sandboxed scripts"},
        {"catching the guard's error in a loop", "while true do pcall(function() while true do end end) end",
         "Script ran for too long without a vx.wait() (infinite loop detection)"},
        {"an error handler that never returns",
         "xpcall(function() while true do end end, function() while true do end end) vx.cprint('ESCAPED')",
         "Script ran for too long without a vx.wait() (infinite loop detection)"},
        {"a loop inside a coroutine", "coroutine.wrap(function() while true do end end)()",
         "Script ran for too long without a vx.wait() (infinite loop detection)"},
        {"a finaliser, which runs without the guard", "local p = newproxy(true)",
         "attempt to call global 'newproxy' (a nil value)"},
    };
    // All cases share one engine and one folder, so each must leave both as it found them.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.route);
        Lines printed = RunCustomScript(c.source);
        // Both this and the next check are needed: a refusal could be printed while the payload
        // still ran by another way.
        EXPECT_TRUE(AnyLineHas(printed, c.line)) << testing::PrintToString(printed);
        EXPECT_FALSE(AnyLineHas(printed, "ESCAPED")) << testing::PrintToString(printed);
        EXPECT_FALSE(FileExists("pwned.txt"));
        // Keeps a file left by one failing case from failing those after it. When there is no
        // file, the call merely returns an error, which is ignored.
        std::remove("pwned.txt");
        // The sandbox mark must be gone once the queued commands have run, or later commands from
        // the game would be limited too.
        EXPECT_FALSE(VX::gSystem->IsCommandSandboxed());
    }
    // Checked once after the loop, since a quit request or a changed setting from any case would
    // still show here.
    EXPECT_FALSE(VX::gSystem->WantsToQuit());
    EXPECT_NE(std::string::npos,
              TestSupport::ReadFile("config/system.ini").find("UsedRendererDLL = Renderers\\RendererNull.so"));
}

TEST_F(LuaSandboxTest, NormalScriptRunsInTheSandbox)
{
    WriteFile("Custom/town/lib.lua", "function Greeting(name) return string.format('hello %s', name) end\n");
    WriteFile("Custom/town/child.lua", "vx.cprint('child', arg[0], arg[1])\n");
    // Sorting {3, 1, 2} and appending math.floor(4.7) gives 1,2,3,4. The load reader hands over
    // 'return ', then '40 + 2', then nil, which makes a chunk returning 42.
    Lines printed = RunCustomScript(
        "vx.include('Custom/town/lib.lua')\n"
        "local t = {3, 1, 2} table.sort(t) table.insert(t, math.floor(4.7))\n"
        "print(Greeting('town'), table.concat(t, ','), ('abc'):upper(), string.rep('x', 3), math.max(1, 5))\n"
        "local f = loadstring('return 1 + 1') local parts, i = {'return ', '40 + 2'}, 0\n"
        "local g = load(function() i = i + 1 return parts[i] end)\n"
        "local co = coroutine.wrap(function() coroutine.yield(7) end)\n"
        "print(f(), g(), co(), pcall(error, 'caught'),\n"
        "      xpcall(function() error('oops', 0) end, function(m) return 'handled ' .. m end))\n"
        "print(type(vx.gettime()), select('#', vx.getscreensize()), vx.leftmousepressed())\n"
        "vx.startscript('Custom/town/child.lua', 'a', 2)\n"
        "vx.consolecommand('console.echo from the map')\n"
        "vx.consolecommand('sys.luastring vx.cprint(\"console line ran\", io)')\n"
        "vx.wait() vx.cprint('resumed')\n");
    // Compared whole and in order. pcall shows only false because a call that is not last in an
    // argument list is cut to one value, whereas the final xpcall keeps both of its results. The
    // child sees its arguments from arg[0], and the queued console line still finds io nil.
    EXPECT_EQ(Lines({"hello town\t1,2,3,4\tABC\txxx\t5", "2\t42\t7\tfalse\tfalse\thandled oops", "number\t2\tfalse",
                     "from the map", "resumed", "child\ta\t2", "console line ran\tnil"}),
              printed);

    // The person at the console, and the game's own scripts, keep every library.
    VX::gSystem->ExecuteCommand("sys.luastring io.open('typed.txt', 'w'):close() vx.cprint(os.time() > 0)");
    EXPECT_EQ(Lines({"true"}), Frames(1));
    EXPECT_TRUE(FileExists("typed.txt"));
    // The same probe.lua fails on io when a custom map starts it; started by the engine, it runs
    // to its end and leaves its file.
    gConsoleLuaEngine->StartScript("data/lua/probe.lua", {});
    EXPECT_EQ(Lines({"ESCAPED"}), Frames(1));
    EXPECT_TRUE(FileExists("pwned.txt"));
}

TEST_F(LuaSandboxTest, ConsoleScriptQueuedByTheGameKeepsEveryLibraryAndTheSandboxDoesNotLinger)
{
    WriteFile("startup.vxscript", "sys.luastring vx.cprint(io ~= nil, os ~= nil)\n");
    // Runs first on purpose: were the sandbox still in force afterwards, the startup script would
    // print false for both libraries.
    RunCustomScript("vx.consolecommand('console.echo sandboxed line')");
    ASSERT_TRUE(VX::gSystem->ExecuteScript("startup.vxscript"));
    EXPECT_EQ(Lines({"true\ttrue"}), Frames(2));
}

TEST_F(LuaSandboxTest, GameScriptIncludesOnlyWhatCameWithTheGame)
{
    WriteFile("data/lua/lib.lua", "shared = 'game library'\n");
    WriteFile("Custom/town/lib.lua", "shared = 'ESCAPED'\n");
    WriteFile("data/lua/main.lua", "vx.include('Custom/town/lib.lua') vx.include('data/lua/lib.lua') "
                                   "vx.cprint(shared)\n");
    // The refused include prints its line but does not stop main.lua, so the second include still
    // runs and sets the value that is printed.
    gConsoleLuaEngine->StartScript("data/lua/main.lua", {});
    EXPECT_EQ(Lines({"LuaEngine::IncludeScript(): 'Custom/town/lib.lua' did not come with the game; a trusted script "
                     "does not include it",
                     "game library"}),
              Frames(1));
}
