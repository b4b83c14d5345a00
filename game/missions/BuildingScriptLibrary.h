#pragma once

#include <utility>
#include <vector>

#include "game/missions/MarkedBuilding.h"

struct lua_State;

// "building" (both engines) and "buildingcmd": scripts read the city's
// buildings and their businesses, mark buildings for a family, and give the
// building orders; a local script's orders travel the lockstep.
void RegisterBuildingScriptLibrary(lua_State* state, bool deterministic);

// The buildings the scripts mark, by building id, in the order they marked
// them; the world's presentation draws the markers. Emptied when a game ends.
extern std::vector<std::pair<int, MarkedBuilding>> gBuildingMarkers;
void ClearBuildingMarkers();
