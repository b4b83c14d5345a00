#pragma once

// What the interface has selected besides characters: one vehicle
// (gSelectedVehicle, SelectVehicle, kept by the vehicles) or one building
// (gSelectedBuilding, SetSelectedBuilding, kept by the buildings), reached
// from here so the interface has one place to look. Characters and a vehicle
// are never selected together. Only this machine's interface reads these; no
// world step does.
#include "game/families/Building.h"
#include "game/objects/Vehicle.h"

// Deselects every selected character.
void DeselectAllCharacters();
