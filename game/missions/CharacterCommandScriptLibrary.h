#pragma once

struct lua_State;

// The library "charactercmd" of the deterministic engine: orders scripts give
// characters directly, inside the world step.
void RegisterCharacterCommandScriptLibrary(lua_State* state);
