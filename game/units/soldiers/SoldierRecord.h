#pragma once

class Building;
class Item;

// What the soldier classes' own records and orders share: the building and
// item a peer or a file names, looked up within the world's arrays.
namespace SoldierRecord
{
// Null for an index outside the world's buildings.
Building* BuildingAt(int index);
// Null for an index outside the world's items or a free slot.
Item* ItemAt(int index);
} // namespace SoldierRecord
