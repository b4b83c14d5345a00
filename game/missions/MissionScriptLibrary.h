#pragma once

struct lua_State;

// The library "mission", which only mission and guard scripts get: the extra
// library of their start, registered before the deterministic engine's own.
void RegisterMissionScriptLibrary(lua_State* state);
