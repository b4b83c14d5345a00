#pragma once

struct lua_State;

// The library "sound": playsound in the local engine; in the deterministic one
// playuisound, which plays only on the machine whose player leads the family.
void RegisterSoundScriptLibrary(lua_State* state, bool deterministic);
