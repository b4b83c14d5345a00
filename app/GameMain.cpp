#include "app/GameMain.h"
#include "app/GameLoop.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/EditorShell.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/RendererFactory.h"
#include "game/core/GameConsoleCommands.h"
#include "app/Launcher.h"
#include "game/play/Game.h"
#include "platform/os/CrashReport.h"
#include "platform/os/Folders.h"
#include "platform/os/Termination.h"
#include "ui/frontend/FrontEndLobby.h"
#include "ui/frontend/PrePlayLoop.h"

namespace
{
#ifdef __clang__
const char* const kCompiler = "clang " __clang_version__;
#else
const char* const kCompiler = "GCC " __VERSION__;
#endif

// The settings files the renderer modules keep beside themselves.
const char* const kRendererSettingsFiles[] = {
    "Renderers/RendererOGL.ini",
    "Renderers/RendererNull.ini",
};

std::string LowerCase(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

bool QuitRequested()
{
    return VX::gSystem && VX::gSystem->WantsToQuit();
}

void AppendClosingLine()
{
    std::FILE* log = std::fopen("console.log", "a+");
    if (!log)
        return;
    std::fputs("TARNWICK quit properly! \n", log);
    std::fclose(log);
}

// The renderer modules there are, as UsedRendererDLL names them, sorted for
// the reader.
std::string RendererModuleNames()
{
    std::vector<std::string> paths = VX::RendererFactory::GetModulePaths();
    std::sort(paths.begin(), paths.end());
    std::string names;
    for (const std::string& path : paths)
        names += (names.empty() ? "" : ", ") + path;
    return names;
}

std::string RendererFolder()
{
    std::string folder = VX::RendererFactory::GetSearchPath();
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

// A start that failed says so where a player who started the program from a
// shell looks, after the console lines that led to it, with what to mend.
void ReportFailedStart(const std::string& what, const std::string& mend = std::string())
{
    std::string folder = OS::GetCurrentFolder();
    std::fprintf(stderr, "TARNWICK could not start: %s.\n", what.c_str());
    if (!mend.empty())
        std::fprintf(stderr, "%s\n", mend.c_str());
    std::fprintf(stderr, "The console lines above say more; %s/console.log keeps them.\n", folder.c_str());
    std::fflush(stderr);
}

void ReportFailedEngineStart(VX::System::EStartFailure failure)
{
    std::string folder = OS::GetCurrentFolder();
    switch (failure)
    {
    case VX::System::START_FAILURE_RENDERER:
    {
        std::string modules = RendererModuleNames();
        ReportFailedStart("no renderer module could be chosen or started",
                          "To mend it, name the module to use in " + folder +
                              "/config/system.ini, section [RendererFactory], key UsedRendererDLL (" +
                              (modules.empty() ? "no modules were found in " + folder + "/" + RendererFolder()
                                               : "the modules here: " + modules) +
                              "), or start TARNWICK with -reset to forget the stored choice and choose again.");
        return;
    }
    case VX::System::START_FAILURE_TEXTURE_MANAGER:
        ReportFailedStart("the texture manager did not start");
        return;
    case VX::System::START_FAILURE_INPUT:
        ReportFailedStart("keyboard and mouse input did not start");
        return;
    case VX::System::START_FAILURE_NETWORK:
        ReportFailedStart("the network transport did not start");
        return;
    case VX::System::START_FAILURE_DISC_SPACE:
        std::fprintf(stderr, "TARNWICK did not start: less than 1024 KB of disc space are free in %s; free some "
                             "space and start it again.\n",
                     folder.c_str());
        return;
    case VX::System::START_FAILURE_SECOND_INSTANCE:
        std::fprintf(stderr, "TARNWICK did not start: another TARNWICK is running already and was asked to come "
                             "to the front.\n");
        return;
    case VX::System::START_FAILURE_RUNNING:
    case VX::System::START_FAILURE_NONE:
        std::fprintf(stderr, "TARNWICK did not start: the engine was started already.\n");
        return;
    }
}

int RunEditor(const StartOptions& options)
{
    EditorShell& editor = EditorShell::Get();
    // The document first: the start-up script and the launcher find the
    // program in editor mode.
    editor.CreateDocument();
    VX::gSystem->ExecuteScript("editor.vxscript");
    if (!editor.InitLauncher())
    {
        VX::System::CPrint("Error Initializing EditorLauncher");
        editor.DeleteDocument();
        VX::System::FatalErrorExit();
        ReportFailedStart("the map editor's launcher failed");
        return 1;
    }
    editor.Run(options.mHasMapFile ? options.mMapFile.c_str() : nullptr);
    editor.DestroyLauncher();
    editor.DeleteDocument();
    return 0;
}

int RunGame(const AroundMenus& aroundMenus)
{
    // The launcher loads the game; one that fails ends the program.
    gLauncher = new Launcher();
    if (!gLauncher->Init())
    {
        VX::System::CPrint("Error Initializing Launcher");
        // What the launcher made so far goes while the engine still runs.
        if (VX::gSystem)
            gLauncher->Destroy();
        delete gLauncher;
        gLauncher = nullptr;
        // The launcher may have brought the engine down itself already.
        if (VX::gSystem)
            VX::System::FatalErrorExit();
        ReportFailedStart("the launcher failed to load the game");
        return 1;
    }
    // Unless the player quit during loading: the Game, its console commands
    // and start-up script, the main menu, then the main loop until a quit.
    if (!QuitRequested())
    {
        Game* game = new Game();
        // The session's lobby messages reach the front end's screens.
        FrontEndLobby::Install(true);
        RegisterGameCommands();
        VX::gSystem->ExecuteScript("startup.vxscript");
        if (gLauncher->Run())
            RunMainLoop(aroundMenus);
        FrontEndLobby::Install(false);
        delete game;
    }
    // The launcher goes after the Game it served.
    gLauncher->Destroy();
    delete gLauncher;
    gLauncher = nullptr;
    return 0;
}
} // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            arguments.push_back(argv[i]);
    return arguments;
}

const char* CommandLineUsage()
{
    return "Usage: tarnwick [-reset] [-editor | MAP.kvl]\n"
           "\n"
           "Without an argument the game starts with its menus.\n"
           "\n"
           "  -reset        forget the chosen renderer module, so that this start chooses again\n"
           "  -editor       start the map editor on a new map\n"
           "  MAP.kvl       start the map editor on that map\n"
           "  -h, --help    print this text and exit\n"
           "  --version     print the game's version and exit\n";
}

std::string VersionText()
{
    return "Tarnwick " TARNWICK_VERSION "\n";
}

StartOptions ParseCommandLine(const std::vector<std::string>& arguments)
{
    StartOptions options;
    bool editor = false;
    for (const std::string& argument : arguments)
    {
        // The switches are the game's own and are known in any case; a map
        // path keeps its case, because file names here are case-sensitive.
        const std::string lower = LowerCase(argument);
        if (lower == "--help" || lower == "-h" || lower == "-?")
            options.mMode = StartOptions::HELP;
        else if (lower == "--version")
            options.mMode = StartOptions::VERSION;
        else if (lower == "-reset")
            options.mReset = true;
        else if (lower == "-editor")
            editor = true;
        else if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".kvl") == 0 && lower[0] != '-')
        {
            if (options.mHasMapFile)
            {
                options.mRefusal = "only one map can be opened: " + options.mMapFile + " and " + argument;
                break;
            }
            options.mHasMapFile = true;
            options.mMapFile = argument;
        }
        else
        {
            options.mRefusal = argument.empty() || argument[0] != '-' ? "not a map file (.kvl): " + argument
                                                                      : "unknown option " + argument;
            break;
        }
        if (options.mMode == StartOptions::HELP || options.mMode == StartOptions::VERSION)
            return options;
    }
    if (!options.mRefusal.empty())
    {
        options.mMode = StartOptions::REFUSED;
        options.mHasMapFile = false;
        options.mMapFile.clear();
        return options;
    }
    if (editor || options.mHasMapFile)
        options.mMode = StartOptions::EDITOR;
    return options;
}

void ResetRendererChoice(const std::string& programFolder)
{
    std::string base = programFolder.empty() ? std::string() : programFolder + "/";
    VX::IniFile* ini = VX::IniFile::Open(base + "config/system.ini");
    if (ini)
    {
        ini->SetValue("RendererFactory", "UsedRendererDLL", "");
        VX::IniFile::Close(ini);
    }
    for (const char* file : kRendererSettingsFiles)
    {
        std::error_code ignored;
        std::filesystem::remove(base + file, ignored);
    }
}

void RunMainLoop(const AroundMenus& aroundMenus)
{
    const MenuPass menus = [] { return gPrePlayLoop.Run(); };
    for (;;)
    {
        if (!VX::gSystem->Update())
            break;
        if (QuitRequested())
            break;
        if (!(aroundMenus ? aroundMenus(menus) : menus()))
            break;
        if (QuitRequested())
            break;
        if (gGame)
            GameLoop(*gGame).Run();
    }
}

int GameMain(int argc, char** argv, const AroundMenus& aroundMenus)
{
    StartOptions options = ParseCommandLine(CommandLineArguments(argc, argv));
    // Asked for help or the version, or given what it does not know, the
    // program answers on the terminal and opens no window.
    switch (options.mMode)
    {
    case StartOptions::HELP:
        std::fputs(CommandLineUsage(), stdout);
        return 0;
    case StartOptions::VERSION:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case StartOptions::REFUSED:
        std::fprintf(stderr, "tarnwick: %s\n%s", options.mRefusal.c_str(), CommandLineUsage());
        return 2;
    default:
        break;
    }

    // A reset of the renderer choice comes before the engine starts, so that
    // the choice runs as on a first start. The files are the program folder's,
    // wherever it was started from.
    if (options.mReset)
    {
        std::string programFolder;
        OS::GetProgramFolder(programFolder);
        ResetRendererChoice(programFolder);
    }

    // A failed start is no proper quit: it gets no closing line, and the
    // exit code tells whoever started the program.
    if (!VX::System::Initialize("Renderers/"))
    {
        ReportFailedEngineStart(VX::System::GetStartFailure());
        return 1;
    }

    // From here a crash leaves a report beside the console log.
    OS::InstallCrashReport(std::string("Tarnwick ") + TARNWICK_VERSION + "\nBuild: " + TARNWICK_BUILD + ", compiled " +
                           __DATE__ + " " + __TIME__ + " with " + kCompiler +
                           "\nSystem: " + OS::SystemDescription() + "\n");

    // A kill or the desktop session closing ends the program as a click on
    // the window's close button would, at the next pass of whatever loop runs
    // (a dialog's, the loading screen's), so the profile and options are kept.
    OS::CatchTermination();

    // The map editor or the game, as the command line chose.
    int failed = options.mMode == StartOptions::EDITOR ? RunEditor(options) : RunGame(aroundMenus);
    if (failed)
        return failed;

    // A proper quit shuts the engine down and says so in the console log;
    // a counted run whose start was refused quits so too, with its status.
    VX::System::Destroy();
    AppendClosingLine();
    return Game::GetExitStatus();
}
