#pragma once

#include <functional>
#include <string>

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

// The command line as one text: the arguments after the program name joined
// with blanks.
std::string JoinCommandLine(int argc, char** argv);

// What the command line asks for. The switches are found case-insensitively;
// an editor map path keeps the case it was typed in, because file names on
// this system are case-sensitive.
struct StartOptions
{
    enum EMode
    {
        GAME,
        EDITOR
    };

    bool mReset = false;
    EMode mMode = GAME;
    // Only in editor mode: whether a map file was named, and its path.
    bool mHasMapFile = false;
    std::string mMapFile;
};

StartOptions ParseCommandLine(const std::string& commandLine);

// "-reset": forgets the chosen renderer module in "config/system.ini" and
// deletes the renderer modules' own settings files, under the given folder
// (empty for the current one), so the next start chooses a renderer afresh.
void ResetRendererChoice(const std::string& programFolder);

// The front end's menus and the games they start, until a quit is requested;
// each pass of the menus goes through `aroundMenus` when one is given.
void RunMainLoop(const AroundMenus& aroundMenus);
