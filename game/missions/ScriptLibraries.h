#pragma once

struct lua_State;

// The library callbacks of the two engines, given to every new script state
// of their engine.
void RegisterLocalScriptLibraries(lua_State* state);
void RegisterDeterministicScriptLibraries(lua_State* state);
