#pragma once

#include <utility>
#include <vector>

struct lua_State;
class BuildingMarker;

// "building" (both engines) and "buildingcmd": scripts read the city's
// buildings and their businesses, mark buildings for a family, and give the
// building orders; a local script's orders travel the lockstep.
void RegisterBuildingScriptLibrary(lua_State* state, bool deterministic);

// The markers the scripts put up, by building id. The world owns the
// markers; it empties the list when a game ends.
extern std::vector<std::pair<int, BuildingMarker*>> gBuildingMarkers;
void ClearBuildingMarkers();
