#pragma once

struct lua_State;

// The library "ui", local engine only: the local player's family, selection,
// camera, minimap alerts and the HUD timer.
void RegisterUiScriptLibrary(lua_State* state);
