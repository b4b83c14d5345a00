#pragma once

struct lua_State;

// Registers the engine's script library (the table vx) in a state and makes
// print the console print.
void OpenEngineLibrary(lua_State* state);
