#pragma once

#include "game/sim/StepEvents.h"

class BuildingMarker;
class World;

// The drawn markers of the buildings missions and scripts mark, made, shown,
// hidden and removed after the step as the marks changed in it.
bool IsBuildingMarkerView(const StepEvent& event);
void ShowBuildingMarkerView(const StepEvent& event);
// The drawn marker of a mark in the world, nullptr when none is.
BuildingMarker* BuildingMarkerViewOf(const World& world, int owner, int buildingId);
// The world deleted its visual dynamics: its markers are gone with them.
void ForgetBuildingMarkerViews(const World& world);
