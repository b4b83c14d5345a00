#pragma once
// What the editor's headless runs share: the game's data with an instant
// start of their own, typing through the scripted keyboard, and the game
// started as its own program on a map the editor exported.
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/input/ScriptedInput.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScanCodes.h"
#include "tests/support/TempFolder.h"

namespace EditorTest
{
// The game's data as the built folder has it, but with an instant-start
// script of our own: the main menu's InstantStart runs it at the end of its
// opening. Everything else links to the built data, which stays untouched.
inline void LayOutDataWithInstantStart(const std::string& script)
{
    namespace fs = std::filesystem;
    const fs::path game = TARNWICK_GAME_DIR "/data";
    fs::create_directories("data/lua/dev");
    for (const fs::directory_entry& entry : fs::directory_iterator(game))
        if (entry.path().filename() != "lua")
            fs::create_directory_symlink(entry.path(), fs::path("data") / entry.path().filename());
    for (const fs::directory_entry& entry : fs::directory_iterator(game / "lua"))
        if (entry.path().filename() != "dev")
            fs::create_directory_symlink(entry.path(), fs::path("data/lua") / entry.path().filename());
    TestSupport::WriteFile("data/lua/dev/instantstart.lua", script);
}

// The folder laid out for the editor on the null renderer: the data with the
// instant start, the built renderer modules and settings, and the program told
// that this is its folder.
inline void LayOutHeadlessEditorFolder(const TestSupport::TempFolder& folder, const std::string& script)
{
    LayOutDataWithInstantStart(script);
    TestSupport::PrepareProgramFolder(folder, {"RendererNull.so"}, false);
}

// The editor opens a base map of its own with no street accessories: its ini
// lies beside it in maps/ and the settings name it as the map to open.
inline void UseBlankBaseMap()
{
    std::filesystem::create_directory("maps");
    TestSupport::WriteFile("maps/basemap.ini", "[TileObjects]\nStreetAccessoriesArea=\n");
    TestSupport::WriteFile("config/user.ini", "[Startup]\nMapIniFile=maps/basemap.ini\n");
}

// Scan codes of the typed text: lower-case letters, digits, '.', '/' and ' '.
inline std::vector<int> Keys(const std::string& text)
{
    return TestSupport::ScanCodes(text);
}

inline void Tap(int key)
{
    PlatformInput::ScriptedInput::PressKey(key);
    PlatformInput::ScriptedInput::ReleaseKey(key);
}

struct GamePlayed
{
    int mCode = -1;
    std::string mLog;
    std::string mOutput;
};

// The game as a player starts it after editing, as its own program, on the
// exported tile map: a skirmish of the given name that the instant start's
// script opens. The editor's run stopped this process's game clock.
inline GamePlayed PlayExport(const TestSupport::TempFolder& folder, const std::string& mapIni,
                             const std::string& tileMap, const std::string& name)
{
    TestSupport::WriteFile(mapIni, "[Maps]\nTileMap=" + tileMap + "\n[Lobby]\nType=SKIRMISH\nName=" + name +
                                       "\nAutoAddComputerSlots=1\n[Logic]\nNumPlayers=2\nSetup=\n"
                                       "[Startup]\nSimulationSteps=16\nSplashDelay=0\n");
    TestSupport::WriteFile("config/user.ini", "[Startup]\nInstantStart=1\nSplashDelay=0\n");
    TestSupport::WriteFile("config/rk.ini", TestSupport::ReadFile("config/rk.ini") + "\n[UI]\nDev=1\n");
    std::filesystem::remove("console.log");
    setenv("TARNWICK_PROGRAM_DIR", folder.Path().c_str(), 1);
    const std::string command = "timeout 900 " TARNWICK_GAME_DIR "/tarnwick > game.out 2>&1";
    const int status = std::system(command.c_str());
    unsetenv("TARNWICK_PROGRAM_DIR");
    GamePlayed played;
    played.mCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    played.mLog = TestSupport::ReadFile("console.log");
    played.mOutput = TestSupport::ReadFile("game.out");
    return played;
}
} // namespace EditorTest
