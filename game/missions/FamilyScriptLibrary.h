#pragma once

struct lua_State;

// "family" (and, in the local engine, "familycmd"): scripts read the eight
// family records; deterministic scripts also change them, local scripts
// queue the three orders that travel the lockstep.
void RegisterFamilyScriptLibrary(lua_State* state, bool deterministic);
