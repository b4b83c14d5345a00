#pragma once

#include <vector>

#include "engine/render/Vec2f.h"

class Character;
class Item;

// What the soldiers ask of the pick-up items: a crate placed where a soldier
// died, the kind of an item and its pick-up. The crates placed are also kept
// in order (what each held and where), for this machine's own checks.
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
    // 0 time bomb, 1 money bag, 2 crate, 3 scripted; -1 for no item.
    static int GetItemKind(const Item* item);
    // False for what cannot be picked up (a time bomb's dynamite), which stays.
    static bool PickUp(Item* item, Character* picker);
    static void Reset() { sCrates.clear(); }

private:
    static std::vector<Crate> sCrates;
};
