#pragma once

struct lua_State;

// The library "world" of the map set-up and campaign scripts: it brings
// characters, vehicles and pickups into play, switches the winning checks,
// tunes the hero and keeps the campaign's progress. Only the deterministic
// engine has its functions; the local engine gets an empty table.
void RegisterWorldScriptLibrary(lua_State* state, bool deterministic);
