#pragma once

#include <functional>
#include <string>
#include <vector>

// One pass of the front end's menus as the main loop runs it between games:
// true when a game is to start, false when the player quits.
using MenuPass = std::function<bool()>;

// What the entry's caller puts around each pass of the menus: it is handed
// the pass, runs it and gives back its answer. The executable gives none, so
// the menus run as they are; a check that plays the whole program puts its
// player in beside the menus here.
using AroundMenus = std::function<bool(const MenuPass& menus)>;

// The program's entry: prepares the command line, starts the engine, decides
// between the map editor and the game, runs the game's main loop, tears
// everything down and leaves a last line in the console log. Returns the
// process exit code: 0 after a normal run; 1 when the engine, the launcher or
// the editor launcher failed to start, which is then said on standard error
// and leaves no closing line in the console log.
int GameMain(int argc, char** argv, const AroundMenus& aroundMenus = nullptr);

// The arguments after the program name, one text each.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// What the program says to --help, and after a refused command line.
const char* CommandLineUsage();

// "Tarnwick <major>.<minor>.<patch>" and a line break.
std::string VersionText();

// What the command line asks for. Each argument is one whole token: the
// switches are known in any case ("-RESET" is "-reset"); an argument ending
// in ".kvl" is the editor's map, and keeps the case it was typed in, because
// file names on this system are case-sensitive. Anything else is refused.
struct StartOptions
{
    enum EMode
    {
        GAME,
        EDITOR,
        // Print the usage, or the version, and end without starting.
        HELP,
        VERSION,
        // An argument the program does not know: mRefusal says which.
        REFUSED
    };

    bool mReset = false;
    EMode mMode = GAME;
    // Only in editor mode: whether a map file was named, and its path.
    bool mHasMapFile = false;
    std::string mMapFile;
    std::string mRefusal;
};

StartOptions ParseCommandLine(const std::vector<std::string>& arguments);

// "-reset": forgets the chosen renderer module in "config/system.ini" and
// deletes the renderer modules' own settings files, under the given folder
// (empty for the current one), so the next start chooses a renderer afresh.
void ResetRendererChoice(const std::string& programFolder);

// The front end's menus and the games they start, until a quit is requested;
// each pass of the menus goes through `aroundMenus` when one is given.
void RunMainLoop(const AroundMenus& aroundMenus);
