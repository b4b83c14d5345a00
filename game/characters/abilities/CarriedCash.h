#pragma once

class Character;
class Item;

// What the burglar and the skimmer share in carrying stolen cash: it goes
// down as a money bag whenever the unit stops, and back up when the unit
// walks on from where the bag lies.
namespace CarriedCash
{
// Walking, running or carrying money, or about to.
bool IsMovingOn(const Character* unit);
// About to walk or run: the state with no next one, or the next one.
bool IsStartingToWalk(const Character* unit);
// A money bag with the amount at the unit's feet; its item id, -1 when no
// world takes it.
int PutDown(Character* unit, int amount);
// The money bag of that item id, null for none or another kind of item.
Item* BagAt(int itemId);
// The bag can be picked up by the unit: it lies within 0.3 and the unit is
// not past its death.
bool IsWithinReach(const Character* unit, const Item* bag);
int AmountIn(const Item* bag);
void Remove(Item* bag);
} // namespace CarriedCash
