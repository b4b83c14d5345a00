#pragma once

#include "game/objects/TrafficRoute.h"

class Vehicle;

namespace TrafficDriver
{
// A car the driver steers: a drivable car without owner or passengers, intact
// and on its wheels.
bool IsTraffic(const Vehicle& vehicle);
// Once per world step before the vehicles' physics: sets the control flags of
// every traffic car in id order, as the drive order would.
void DriveAll();
// Once per world step after the vehicles' physics: a traffic car that took
// damage in a crash stops.
void AfterPhysics();

// Street speed and the speed through a bend, units per second.
constexpr float kStreetSpeed = 7.0f;
constexpr float kBendSpeed = 3.5f;
// A crash that does this much damage in one step stops the car; a scrape
// does not.
constexpr int kCrashDamage = 20;
// Blocked this long, a car gives up and stands.
constexpr int kLongBlockMs = 30000;
// A car the driver stood, after a crash or a wait that ran out, is towed away
// this long after, so a knot at a crossing never closes a street for good;
// the traffic brings another car in its place.
constexpr int kTowAfterMs = 20000;
} // namespace TrafficDriver
