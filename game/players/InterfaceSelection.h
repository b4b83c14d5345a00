#pragma once

// The selected vehicle (gSelectedVehicle, SelectVehicle) belongs to the
// vehicles; it is reached from here so the interface has one place to look.
#include "game/objects/Vehicle.h"

class Building;

// What the interface has selected besides characters: one vehicle or one
// building. Characters and a vehicle are never selected together. Only this
// machine's interface reads these; no world step does.
extern Building* gSelectedBuilding;

void SetSelectedBuilding(Building* building);
// Deselects every selected character.
void DeselectAllCharacters();
