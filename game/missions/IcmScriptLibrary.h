#pragma once

struct lua_State;

// The library "icm", which only the scripts of a telephone offer get: the
// extra library of their start, through which they reach their offer by its
// unique id.
void RegisterIcmScriptLibrary(lua_State* state);
