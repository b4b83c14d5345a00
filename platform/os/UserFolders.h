#pragma once

#include <string>

namespace OS
{

// Where an installed game keeps what it reads and what it writes.
//
// The game works on paths relative to one game folder ("data/...",
// "config/system.ini", "profiles/...", "console.log", "Custom/..."). A game
// folder that holds its own data/ beside the program (the build tree, an
// unpacked archive) is portable: everything is read and written there. An
// installed program reads its data from the installation (share/tarnwick,
// lib/tarnwick) and writes into the user's folders: the settings under
// $XDG_CONFIG_HOME/tarnwick, the profiles, saves, screenshots and Custom/
// maps under $XDG_DATA_HOME/tarnwick, the console log under
// $XDG_STATE_HOME/tarnwick (each with its usual fallback under $HOME).
//
// For the installed program the user's data folder becomes the game folder:
// the installed data is linked into it file by file (so files the game makes
// beside its maps land in the user's folder), config/ and console.log link to
// the settings and log folders, the default settings and profiles are copied
// in when missing. It is brought up to date at each start, so a new
// installation is seen at once.
struct InstalledGame
{
    // share/tarnwick: data/, config/, profiles/, startup.vxscript, Custom/.
    std::string mShared;
    // lib/tarnwick: the renderer modules.
    std::string mModules;
};

struct UserFolders
{
    std::string mConfig;
    std::string mData;
    std::string mState;
};

// The installation beside a program in programFolder (bin/ of a prefix):
// true when its shared data folder is there.
bool FindInstalledGame(const std::string& programFolder, InstalledGame& installed);

// $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_STATE_HOME, each followed by
// "/tarnwick"; an unset or relative variable gives way to ~/.config,
// ~/.local/share and ~/.local/state. False without a home folder.
bool GetUserFolders(UserFolders& folders);

// Makes the user's data folder the game folder of an installed game, as
// described above. False, with what failed in problem, when the folders
// cannot be made; the game then runs from the installation and keeps nothing.
bool PrepareUserGameFolder(const InstalledGame& installed, const UserFolders& folders, std::string& problem);

} // namespace OS
