#pragma once

#include <vector>

#include "engine/render/Vec2f.h"

class Character;
class Item;

// What the soldiers ask of the pick-up items until the item kinds exist: a
// crate placed where a soldier died, the kind of an item and its pick-up.
// The crates placed are kept in order (what a crate would hold and where);
// no item kind is known yet, so nothing can be picked up.
class UnitItemSeams
{
public:
    struct Crate
    {
        VX::Vec2f mPosition;
        int mLifetime = 0;
        int mContents[6] = {};
    };

    static void PlaceAmmoCrate(const VX::Vec2f& position, int lifetime, const int contents[6]);
    static const std::vector<Crate>& GetPlacedCrates() { return sCrates; }
    // 0 time bomb, 1 money bag, 2 crate, 3 scripted; -1 while unknown.
    static int GetItemKind(const Item* item);
    // False when the item gives nothing and must stay where it lies.
    static bool PickUp(Item* item, Character* picker);
    static void Reset() { sCrates.clear(); }

private:
    static std::vector<Crate> sCrates;
};
