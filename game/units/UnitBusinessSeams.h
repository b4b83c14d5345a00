#pragma once

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"

class Building;
class Business;
class Character;

// What the family units ask of the businesses beyond what a business holds
// itself: fortify spots, working units, the store manager's place and the
// revenue a capo collects. Kept per business until the businesses hold it;
// a business starts with no fortify spot, no room for working units and no
// revenue, so every request fails the way a full business refuses it.
class UnitBusinessSeams
{
public:
    // A spot at a world point with its direction (0-15).
    static void AddFortifySpot(Business* business, const VX::Vec2f& position, int direction);
    static bool HasFortifySpot(const Business* business);
    // The first free spot: its id holder, the point 0.3 ahead of it and its
    // direction. False when all are taken.
    static bool AddFortifier(Business* business, Character* unit, VX::Vec2f* position, int* direction);
    static bool RemoveFortifier(Business* business, Character* unit);

    static void SetWorkerCapacity(Business* business, int capacity);
    static bool AddWorkingUnit(Business* business, Character* unit);
    static bool RemoveWorkingUnit(Business* business, Character* unit);

    // The goon's place is the business's door; one store manager at a time.
    static bool AssignStoreManager(Business* business, Character* unit, VX::Vec2f* position, int* heading);
    static bool RemoveStoreManager(Business* business, Character* unit);
    static Character* GetStoreManager(const Business* business);
    static void SetGoonArrived(Business* business, Character* unit, int placeType);

    static void AddRevenue(Business* business, int front, int second);
    static int TakeRevenue(Business* business);
    static int TakeSecondRevenue(Business* business);

    // The tiles of the building's own grid: width, front + back depth.
    static void GetFootprint(const Building* building, VX::Vec2i& size);

    // Everything back as for a new game.
    static void Reset();
};
