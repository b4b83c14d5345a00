#pragma once

#include <list>

#include "engine/render/Vec2f.h"

class Building;
class Character;
class Family;

// Which building or character is nearest to a ground point by estimated
// walking distance. The character searches without a family share the
// program-wide spiral cursor and do not nest.

// The length of a real path, leaving out the stretch from a to its first
// waypoint; 0 without a path of two waypoints or more.
float GetPathfindingDistance(const VX::Vec2f& a, const VX::Vec2f& b);

Building* FindNearestBuilding(const VX::Vec2f& pos, int businessKind, int buildingType, Family* owner,
                              Family* extortioner);
Building* FindNearestOwnedBuilding(const VX::Vec2f& pos, int businessKind, int buildingType);
std::list<Building*> FindBuildingsInRange(const VX::Vec2f& pos, float range, int businessKind, int buildingType,
                                          Family* owner, Family* extortioner);

std::list<Character*> FindNearestMafiosos(const VX::Vec2f& pos, int count, Family* family, int characterType);
Character* FindNearestMafioso(const VX::Vec2f& pos, Family* family, int characterType);
std::list<Character*> FindNearestCivilians(const VX::Vec2f& pos, int count, Family* family, int civilianType);
Character* FindNearestCivilian(const VX::Vec2f& pos, Family* family, int civilianType);
