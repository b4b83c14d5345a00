#pragma once

class Archive;
class Building;
class Item;

// What the soldier classes' own records and orders share: the one-byte flag
// of the stored records, and the building and item a peer or a file names,
// looked up within the world's arrays.
namespace SoldierRecord
{
// One byte; any value above 0 reads as true.
bool ReadFlag(Archive& archive);
// Null for an index outside the world's buildings.
Building* BuildingAt(int index);
// Null for an index outside the world's items or a free slot.
Item* ItemAt(int index);
} // namespace SoldierRecord
