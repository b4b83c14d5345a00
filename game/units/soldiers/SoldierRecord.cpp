/*
 * Looks up buildings and items by index, giving null for one out of range.
 */
#include "game/units/soldiers/SoldierRecord.h"

#include "game/sim/World.h"
#include "game/families/Building.h"

namespace SoldierRecord
{
Building* BuildingAt(int index)
{
    return index >= 0 && index < static_cast<int>(gBuildings.size()) ? gBuildings[static_cast<size_t>(index)] : nullptr;
}

Item* ItemAt(int index)
{
    // Before a world exists, every index gives null.
    if (g_pWorld == nullptr || index < 0 || index >= static_cast<int>(g_pWorld->GetItems().size()))
        return nullptr;
    return g_pWorld->GetItems()[static_cast<size_t>(index)];
}
} // namespace SoldierRecord
