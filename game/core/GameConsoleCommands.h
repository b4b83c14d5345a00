#pragma once

#include <string>

// The game's own console commands: debugging views, a direct join by address,
// the network status and the single-player cheat codes.
void RegisterGameCommands();

// Read by the world's drawing: the camera follows the selection.
extern bool gFollowCamera;
// Read by the tile engine and the world's drawing: building tops stay up.
extern bool gTopsStayUp;

// The handlers the map editor registers under its own command names. The
// tile-map pair writes and reads the city's tile engine alone through an
// Archive on "savedTileEngine.rkp" in the working folder; without a tile
// engine they do nothing.
void SaveTileMapCommand(const std::string& arguments);
void LoadTileMapCommand(const std::string& arguments);
void BigCityCommand(const std::string& arguments);

// "net.join <address> [password]": the text before the first blank is the
// address, everything after it the password (empty without a blank).
void SplitJoinArgument(const std::string& argument, std::string& address, std::string& password);

// One access code and the family cheat order it sends.
struct CheatCode
{
    const char* mCode;
    int mCheat;
    int mValue; // -1: the order carries no value
    int mTimes; // how often the order is sent; 0 sends none
};

// The codes in the order they are compared; null when no code matches exactly.
const CheatCode* FindCheatCode(const std::string& code);

// "game.skirmish <map ini> [steps]": the map ini and, when given, the steps to
// play past the pre-simulation (1 or more; 0 when none are given). False when
// no map ini is named or the steps are no positive number.
bool ParseSkirmishArguments(const std::string& arguments, std::string& mapIni, int& steps);
// Opens the map ini as the current one and starts a skirmish on it without the
// menus: a loop-back host with one client, computer players of level 3 in the
// map's further slots, the lobby data, the start signal. With steps, the
// program quits once the game has played that many steps past the
// pre-simulation. False, after a console line, when nothing was started.
bool StartSkirmish(const std::string& mapIni, int steps);
