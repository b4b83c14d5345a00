#pragma once

class Building;
class Vehicle;

// What the interface has selected besides characters: one vehicle or one
// building. Characters and a vehicle are never selected together. Only this
// machine's interface reads these; no world step does.
extern Vehicle* gSelectedVehicle;
extern Building* gSelectedBuilding;

// Makes the vehicle the selected one and deselects every selected character.
void SelectVehicle(Vehicle* vehicle);
void ClearSelectedVehicle();
void SetSelectedBuilding(Building* building);
// Deselects every selected character.
void DeselectAllCharacters();
