#include "game/map/logic/MapElement.h"

#include <cstdint>

#include "game/map/logic/Map.h"
#include "game/sim/Archive.h"

// What a cell answers from its own counts and flags: whether a family sees or
// has explored it, and the explored flags a saved game keeps.

namespace
{
bool IsSlot(int slot)
{
    return slot >= 0 && slot < MapElement::kNumSlots;
}
} // namespace

MapElement::MapElement()
    : mTile(nullptr), mCost(0), mAccessMask(0), mFloorPlan(nullptr), mBuilding(nullptr), mCostPatch(nullptr),
      mViewers{0, 0, 0, 0, 0, 0, 0, 0}, mExplored{false, false, false, false, false, false, false, false}
{
}

bool MapElement::IsVisibleTo(int slot) const
{
    return IsSlot(slot) && mViewers[slot] > 0;
}

bool MapElement::IsExplored(int slot) const
{
    return IsSlot(slot) && mExplored[slot];
}

void MapElement::StoreExplored(Archive& archive) const
{
    uint8_t bytes[kNumSlots];
    for (int slot = 0; slot < kNumSlots; ++slot)
        bytes[slot] = mExplored[slot] ? 1 : 0;
    archive.Write(bytes, kNumSlots);
}

void MapElement::LoadExplored(Archive& archive)
{
    // All of the element's flags are read before any is taken, so a cut
    // record leaves the element as it was.
    bool explored[kNumSlots];
    for (int slot = 0; slot < kNumSlots; ++slot)
        explored[slot] = archive.ReadFlag();
    for (int slot = 0; slot < kNumSlots; ++slot)
        mExplored[slot] = explored[slot];
}

void Map::StoreExploration(Archive& archive) const
{
    for (const MapElement& element : mElements)
        element.StoreExplored(archive);
}

void Map::LoadExploration(Archive& archive)
{
    for (MapElement& element : mElements)
        element.LoadExplored(archive);
}
