#pragma once

struct lua_State;

// The library "map": who sees, has explored or stands on a place, whether it
// can be walked on, lines of sight, the nearest reachable place and the map
// editor's markers; the deterministic engine can also change what a family
// watches and has explored.
void RegisterMapScriptLibrary(lua_State* state, bool deterministic);
