#pragma once

struct lua_State;

// The library "util", one table in both engines: distances on the city map
// and the nearest buildings and units. Everything only reads the world.
void RegisterUtilScriptLibrary(lua_State* state);
