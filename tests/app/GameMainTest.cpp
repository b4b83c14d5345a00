/*
 * Starts the whole program through GameMain inside a temporary game folder and judges the run by
 * its exit code, console log, standard error and the globals it leaves behind. GameFolder lays out
 * the data, settings and startup script; RunGameMain builds the argument vector and passes in the
 * menus wrapped by a CountingShell, so a test can tell whether the main loop reached them. Two
 * tests check the command line parser alone and one the renderer reset alone. All runs share one
 * process, so leftover global state would reach the next start.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "app/GameMain.h"
#include "game/sim/GameTime.h"
#include "app/Launcher.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "tests/engine/core/EngineFolder.h"
#include "platform/os/Termination.h"
#include "tests/app/CountingShell.h"
#include "tests/app/GameDataLinks.h"

namespace
{
// The space and line break at the end are part of the text, because EndsWith compares exactly to
// the last character.
const char* const kClosingLine = "TARNWICK quit properly! \n";

// What the menus write each time they open.
const char* const kMenusShown = "PrePlayLoop::Run(): the menus are shown";

// Counts matches that don't overlap: "aa" is found once in "aaa". The part must hold at least one
// character, because the search moves on by its length.
int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The length is checked first; with a text shorter than the suffix the unsigned subtraction
    // would wrap to a huge position.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A game folder that starts quickly: the null renderer, the cursor, Dev on.
// With the game's data it holds every shipped data file but the left-out ones.
class GameFolder : public EngineFolder
{
public:
    // Chooses what the data folder holds: CURSOR_ONLY copies the one cursor image, NO_DATA makes
    // no folder at all, and GAME_DATA links the shipped files.
    enum EData
    {
        CURSOR_ONLY,
        NO_DATA,
        GAME_DATA
    };
    // The left-out list counts only with GAME_DATA. The files are written to relative paths, so
    // the current folder must already be the test's own when this body runs.
    explicit GameFolder(const std::string& startupScript, EData data = CURSOR_ONLY,
                        const std::vector<std::string>& leftOut = {})
    {
        if (data == GAME_DATA)
            TestSupport::LinkGameData(leftOut);
        if (data == CURSOR_ONLY)
        {
            std::filesystem::create_directories("data/user_interface");
            std::filesystem::copy_file(std::string(TARNWICK_GAME_DIR) + "/data/user_interface/cursor_default.png",
                                       "data/user_interface/cursor_default.png");
        }
        TestSupport::WriteFile("config/rk.ini", "[UI]\nDev=1\n");
        TestSupport::WriteFile("startup.vxscript", startupScript);
    }
    // Reads the file afresh at each call, so it is meant for after GameMain has returned.
    std::string Log() const { return TestSupport::ReadFile(File("console.log")); }
};

// A start in editor mode makes the editor's document, which resets the game's
// clock; a process of its own would never carry that into a game, so the
// clock is given back for the games the suite plays later.
int RunGameMain(const std::vector<std::string>& arguments, CountingShell& ui)
{
    // The pointers in argv aim into these strings, so the program name is inserted before any
    // pointer is taken; inserting later could move the strings and leave the pointers stale.
    std::vector<std::string> storage = arguments;
    storage.insert(storage.begin(), "tarnwick");
    std::vector<char*> argv;
    for (std::string& a : storage)
        argv.push_back(&a[0]);
    // Ends the list as C does for main, but isn't counted: {"-RESET"} gives a count of 2 and three
    // pointers.
    argv.push_back(nullptr);
    const GameTime clock = gGameTime;
    const int code = GameMain(int(storage.size()), argv.data(), ui.Counting());
    gGameTime = clock;
    return code;
}
} // namespace

TEST(GameMain, CommandLineArgumentsAreTheTokensAfterTheProgramName)
{
    // Arrays rather than literals, because argv holds pointers to writable characters.
    char program[] = "tarnwick", a[] = "-editor", b[] = "My Maps/City.kvl";
    char* argv[] = {program, a, b, nullptr};
    EXPECT_EQ(CommandLineArguments(3, argv), (std::vector<std::string>{"-editor", "My Maps/City.kvl"}));
    // The array still holds three tokens; a count of 1 must hide the last two, so the count
    // decides and not the closing null.
    EXPECT_TRUE(CommandLineArguments(1, argv).empty());
}

TEST(GameMain, CommandLineChoosesModeMapPathAndResetFromWholeTokens)
{
    // One command line and the whole result expected of it. An empty map means that no map file
    // was given, and an empty refusal that the line was accepted.
    struct Case
    {
        std::vector<std::string> arguments;
        StartOptions::EMode mode;
        bool reset;
        const char* map;
        const char* refusal;
    };
    const Case cases[] = {
        {{}, StartOptions::GAME, false, "", ""},
        {{"-RESET"}, StartOptions::GAME, true, "", ""},
        {{"-ReSet", "-Editor"}, StartOptions::EDITOR, true, "", ""},
        {{"-EDITOR"}, StartOptions::EDITOR, false, "", ""},
        // A map path is one token, spaces and case kept.
        {{"Maps/Old Town.KVL"}, StartOptions::EDITOR, false, "Maps/Old Town.KVL", ""},
        {{"-editor", "maps/x.kvl"}, StartOptions::EDITOR, false, "maps/x.kvl", ""},
        {{"-reset", "maps/x.kvl"}, StartOptions::EDITOR, true, "maps/x.kvl", ""},
        {{"--help"}, StartOptions::HELP, false, "", ""},
        {{"-h"}, StartOptions::HELP, false, "", ""},
        {{"-reset", "--version"}, StartOptions::VERSION, true, "", ""},
        // Help wins over what follows, even what would be refused.
        {{"--help", "--frobnicate"}, StartOptions::HELP, false, "", ""},
        // Only whole tokens count: a word that merely holds a switch is refused.
        {{"-resets"}, StartOptions::REFUSED, false, "", "unknown option -resets"},
        {{"--reset"}, StartOptions::REFUSED, false, "", "unknown option --reset"},
        {{"x-editor"}, StartOptions::REFUSED, false, "", "not a map file (.kvl): x-editor"},
        {{"maps/x.kvl.bak"}, StartOptions::REFUSED, false, "", "not a map file (.kvl): maps/x.kvl.bak"},
        {{"a.kvl", "b.kvl"}, StartOptions::REFUSED, false, "", "only one map can be opened: a.kvl and b.kvl"},
        {{""}, StartOptions::REFUSED, false, "", "not a map file (.kvl): "},
    };
    for (const Case& c : cases)
    {
        std::string line;
        // Brackets keep the tokens apart in a failure message, so an empty argument still shows as
        // "[]".
        for (const std::string& a : c.arguments)
            line += "[" + a + "]";
        StartOptions o = ParseCommandLine(c.arguments);
        EXPECT_EQ(o.mMode, c.mode) << line;
        EXPECT_EQ(o.mReset, c.reset) << line;
        // Wrapped in a string so that the text is compared; two plain character pointers would
        // compare by address.
        EXPECT_EQ(o.mHasMapFile, std::string(c.map) != "") << line;
        EXPECT_EQ(o.mMapFile, c.map) << line;
        EXPECT_EQ(o.mRefusal, c.refusal) << line;
    }
}

TEST(GameMain, ResetForgetsTheRendererAndDeletesOnlyTheModulesSettings)
{
    // The files are written relative to this folder, while the reset gets the full path of its
    // game subfolder.
    TestSupport::TempFolder folder("reset");
    TestSupport::WriteFile("game/config/system.ini",
                           "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererOGL.so\n[System]\nExitedProperly=1\n");
    TestSupport::WriteFile("game/Renderers/RendererOGL.ini", "x");
    TestSupport::WriteFile("game/Renderers/RendererOGL.so", "module");
    ResetRendererChoice(folder.Path() + "/game");

    VX::IniFile* ini = VX::IniFile::Open("game/config/system.ini");
    ASSERT_NE(ini, nullptr);
    // The value must come back empty and not as the fallback "unset", which tells a cleared entry
    // from one that can't be found.
    EXPECT_EQ(ini->GetValue("RendererFactory", "UsedRendererDLL", "unset"), "");
    // Another section of the same file has to survive the reset.
    EXPECT_EQ(ini->GetIntValue("System", "ExitedProperly", 0), 1);
    VX::IniFile::Close(ini);
    EXPECT_FALSE(std::filesystem::exists("game/Renderers/RendererOGL.ini"));
    EXPECT_TRUE(std::filesystem::exists("game/Renderers/RendererOGL.so"));
    // Nothing left to delete is no error.
    ResetRendererChoice(folder.Path() + "/game");
}

TEST(GameMain, NormalRunRunsTheStartupScriptAndEndsWithTheClosingLine)
{
    // The script quits on its second line, so the echo after the empty line must not run.
    GameFolder folder("console.echo script line one\nsys.quit\n\nconsole.echo after the empty line\n",
                      GameFolder::GAME_DATA);
    // Gives -RESET something to delete; the capitals also check that case doesn't matter on a real
    // start.
    TestSupport::WriteFile("Renderers/RendererOGL.ini", "settings");
    CountingShell ui;

    EXPECT_EQ(RunGameMain({"-RESET"}, ui), 0);

    std::string log = folder.Log();
    EXPECT_NE(log.find("Welcome to Tarnwick 1.4.0\n"), std::string::npos) << log;
    // The line break in front keeps this from matching the command itself, where the same words
    // follow "console.echo ".
    EXPECT_NE(log.find("\nscript line one\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("after the empty line"), std::string::npos);
    EXPECT_TRUE(EndsWith(log, kClosingLine)) << log;
    // The entry's caller was handed the one pass of the menus, and the pass
    // it ran was the real menus'.
    EXPECT_EQ(ui.mPrePlayLoops, 1);
    EXPECT_EQ(Occurrences(log, kMenusShown), 1) << log;
    EXPECT_FALSE(std::filesystem::exists(folder.File("Renderers/RendererOGL.ini")));
    // A start in the same process has to find these globals empty again, so the shutdown must
    // clear all four.
    EXPECT_EQ(VX::gSystem, nullptr);
    EXPECT_EQ(gGame, nullptr);
    EXPECT_EQ(g_pWorld, nullptr);
    EXPECT_EQ(gLauncher, nullptr);
}

TEST(GameMain, QuitDuringLauncherInitSkipsTheGameAndTheStartupScript)
{
    GameFolder folder("console.echo the script ran\n", GameFolder::GAME_DATA);
    // The logos play, so the launcher pumps the engine while it starts: the
    // kill is obeyed at its first pump, in the first fade. The loading still
    // waits out its minimum time, which only a skip shortens.
    TestSupport::WriteFile("config/rk.ini", "[UI]\nDev=0\n");
    // A skip would shorten the loading, so it is turned off whatever value the global had before.
    gLauncherSkip = false;
    CountingShell ui;
    // Must come before the signal, whose default action would end the test process. Raised ahead
    // of GameMain, the request is already waiting when the launcher starts.
    OS::CatchTermination();
    std::raise(SIGTERM);

    // Being told to quit is a proper end: code 0 and the closing line, though no game was played.
    EXPECT_EQ(RunGameMain({}, ui), 0);
    // The request belongs to the process, so it is taken back before other tests start the
    // program.
    OS::ClearTerminationRequest();

    std::string log = folder.Log();
    EXPECT_NE(log.find("Welcome to Tarnwick"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error Initializing Launcher"), std::string::npos) << "the launcher finished loading\n" << log;
    EXPECT_EQ(log.find("the script ran"), std::string::npos) << log;
    EXPECT_EQ(ui.mPrePlayLoops, 0);
    EXPECT_EQ(Occurrences(log, kMenusShown), 0) << log;
    EXPECT_TRUE(EndsWith(log, kClosingLine)) << log;
}

TEST(GameMain, FailedStartsEndWithCodeOneNoClosingLineAndSaySoOnStandardError)
{
    namespace fs = std::filesystem;
    // One way for a start to fail. The message must show up both in the console log and on
    // standard error, while the reported text is looked for on standard error only.
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        GameFolder::EData data;
        std::vector<std::string> leftOut; // of the game's data
        // A plain function pointer, which the lambdas in the table convert to because they capture
        // nothing; null leaves the folder as built.
        void (*spoil)(); // run in the game folder before the start
        const char* message;
        const char* reported; // on standard error, after the console lines
    };
    const char* const launcherFailed = "TARNWICK could not start: the launcher failed to load the game.\n";
    const Case cases[] = {
        {"the main menu's backdrop is missing", {}, GameFolder::GAME_DATA, {"user_interface/menu/bg.dds"}, nullptr,
         "MainMenu::Build(): could not load data/user_interface/menu/bg.dds\nError Initializing Launcher\n",
         launcherFailed},
        {"no cursor", {}, GameFolder::NO_DATA, {}, nullptr, "Error loading cursor-texture: ", launcherFailed},
        {"no data folder", {}, GameFolder::CURSOR_ONLY, {}, [] { fs::remove_all("data"); },
         "/data is missing; TARNWICK needs the data folder it comes with beside the program\n", launcherFailed},
        {"an empty data folder", {}, GameFolder::CURSOR_ONLY, {},
         [] {
             // Folders without a file in them still count as empty, so data/fonts/ansi alone must
             // bring the "is empty" message and not the "is missing" one.
             fs::remove_all("data");
             fs::create_directories("data/fonts/ansi");
         },
         "/data is empty; TARNWICK needs the data folder it comes with beside the program\n", launcherFailed},
        {"no renderer module", {}, GameFolder::CURSOR_ONLY, {}, [] { fs::remove_all("Renderers"); },
         "No RenderDLLs found in Renderers\\\n",
         "TARNWICK could not start: no renderer module could be chosen or started.\nTo mend it, name the module to "
         "use in "},
        {"editor mode", {"-editor"}, GameFolder::CURSOR_ONLY, {}, nullptr, "Error Initializing EditorLauncher\n",
         "TARNWICK could not start: the map editor's launcher failed.\n"},
        {"editor map", {"Maps/Town.kvl"}, GameFolder::CURSOR_ONLY, {}, nullptr, "Error Initializing EditorLauncher\n",
         "TARNWICK could not start: the map editor's launcher failed.\n"},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, so what one case removes can't be missing in the next.
        GameFolder folder("console.echo the script ran\n", c.data, c.leftOut);
        CountingShell ui;
        if (c.spoil)
            c.spoil();

        ::testing::internal::CaptureStderr();
        // An EXPECT and not an ASSERT, so that a wrong code still goes on to the next line, which
        // ends the capture of standard error.
        EXPECT_EQ(RunGameMain(c.arguments, ui), 1) << c.name;
        std::string reported = ::testing::internal::GetCapturedStderr();

        std::string log = folder.Log();
        EXPECT_NE(log.find(c.message), std::string::npos) << c.name << "\n" << log;
        // Searched without the trailing space and line break, anywhere in the log, so even a
        // partly written closing line would fail the case.
        EXPECT_EQ(log.find("TARNWICK quit properly!"), std::string::npos) << c.name;
        EXPECT_EQ(log.find("the script ran"), std::string::npos) << c.name;
        EXPECT_NE(reported.find(c.message), std::string::npos) << c.name << ": the console lines\n" << reported;
        EXPECT_NE(reported.find(c.reported), std::string::npos) << c.name << "\n" << reported;
        // The report has to end by pointing the player to the log by its full path.
        EXPECT_NE(reported.find(folder.Path() + "/console.log keeps them.\n"), std::string::npos) << reported;
        EXPECT_EQ(VX::gSystem, nullptr) << c.name << ": the engine is down";
        EXPECT_EQ(g_pWorld, nullptr) << c.name;
    }
}

TEST(GameMain, TheRendererHintNamesTheSettingTheModulesAndReset)
{
    GameFolder folder("sys.quit\n");
    // Adds a second module beside RendererNull.so; with two to pick from, the start can't settle
    // the choice by itself.
    std::filesystem::copy_file(std::string(TARNWICK_GAME_DIR) + "/Renderers/RendererOGL.so",
                               "Renderers/RendererOGL.so");
    // Unreadable as a choice: with two modules the player is asked, and a
    // headless run cannot answer.
    const char garbage[] = "\0\xff[Renderer\x01garbage\n==\n";
    // The length is given because the text begins with a null character, at which a string made
    // from the pointer alone would stop, leaving the file empty. The 1 taken off drops the
    // terminator that the compiler adds.
    TestSupport::WriteFile("config/system.ini", std::string(garbage, sizeof garbage - 1));
    CountingShell ui;

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunGameMain({}, ui), 1);
    std::string reported = ::testing::internal::GetCapturedStderr();

    EXPECT_NE(reported.find("No display to choose on: cancelled.\n"), std::string::npos) << reported;
    // The hint is matched as one piece: the full path of the settings file, the section and key,
    // both modules in this order with backslashes, and the -reset way out.
    EXPECT_NE(reported.find("To mend it, name the module to use in " + folder.Path() +
                            "/config/system.ini, section [RendererFactory], key UsedRendererDLL (the modules here: "
                            "Renderers\\RendererNull.so, Renderers\\RendererOGL.so), or start TARNWICK with -reset "
                            "to forget the stored choice and choose again.\n"),
              std::string::npos)
        << reported;
    EXPECT_EQ(folder.Log().find("TARNWICK quit properly!"), std::string::npos);
    // The start fails before the main loop, so the menus were not opened.
    EXPECT_EQ(ui.mPrePlayLoops, 0);
}
