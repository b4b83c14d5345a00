#include "game/objects/DrivableVehicle.h"

DrivableVehicle::DrivableVehicle(EVehicleType type, int id) : Vehicle(id), mType(type), mFamily(nullptr) {}
