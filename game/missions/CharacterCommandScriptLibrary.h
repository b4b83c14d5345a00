#pragma once

struct lua_State;

// The library "charactercmd": in the deterministic engine the direct changes
// and the orders, carried out at once inside the world step; in the local
// engine only the orders, which travel through the lockstep as a player's
// clicks do.
void RegisterCharacterCommandScriptLibrary(lua_State* state, bool deterministic);
