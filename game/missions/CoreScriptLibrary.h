#pragma once

#include <string>
#include <utility>
#include <vector>

struct lua_State;

// The core library "rk": script starts, random numbers, the game clock, ids as
// text, localised texts, on-screen messages and objectives, the end of the
// game, the named values and world tags, and save points. Three functions have
// a variant per engine: startdeterministicscript, rand and endgame.
void RegisterCoreScriptLibrary(lua_State* state, bool deterministic);

// What a script's save point calls to save the game at that checkpoint; the
// savegame store installs it as the program starts, and without it a save
// point saves nothing.
using ScriptAutoSave = bool (*)(int checkpoint, const std::string& name, const std::string& image);
void SetScriptAutoSave(ScriptAutoSave autoSave);

// Name/value pairs that scripts keep between the calls of one game; emptied
// when a game starts, so every machine starts each game alike.
extern std::vector<std::pair<std::string, std::string>> gSpKeys;
// World-state tags: no duplicates, only added to, emptied with each new world.
extern std::vector<std::string> gWorldScriptTags;
void ClearScriptStores();

// "m:ss" after a blank for fewer than ten minutes; "" for 0, "0:00" for
// negative times.
std::string FormatScriptSeconds(double seconds);
// The text of the signed 32-bit decimal number, clamped to that range.
int32_t ParseScriptIdText(const char* text);
