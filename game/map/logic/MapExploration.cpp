/*
 * Turns viewer counts into sight and exploration. When a slot's count leaves 0, the family
 * receives the cell's units and the cell becomes explored; when it returns to 0, the characters
 * are withdrawn but the explored flag stays. Changes that concern the locally bound family are
 * posted as step events for the fog and the minimap.
 */
#include <cstdint>

#include "engine/core/System.h"
#include "game/sim/Archive.h"
#include "game/sim/StepEvents.h"
#include "game/core/FamilyAccess.h"
#include "game/core/LocalSeat.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"

namespace
{
bool IsSlot(int slot)
{
    return slot >= 0 && slot < MapElement::kNumSlots;
}

// This machine's fog of war is drawn, not stepped: the step leaves the
// tile's centre, and the world's presentation lifts the fog after the step.
void RevealTileOf(const MapElement& element)
{
    if (element.mTile == nullptr)
        return;
    StepEvent event;
    event.mKind = StepEvent::FOG_TILE_REVEALED;
    element.mTile->GetPosition(event.mPosition);
    PostStepEvent(event);
}
} // namespace

int MapElement::AddViewer(int slot)
{
    if (!IsSlot(slot))
    {
        VX::System::CPrint("MapElement::AddViewer(): slot %d out of range", slot);
        return 0;
    }
    // Only the step from 0 to 1 does this work; a second viewer just makes the count 2. The count
    // is still 0 inside the block and rises at the return.
    if (mViewers[slot] == 0)
    {
        const FamilyAccess& families = FamilyAccess::Get();
        Family* family = families.GetFamily(slot);
        for (Character* character : mCharacters)
            families.AddVisibleCharacter(family, character);
        for (Vehicle* vehicle : mVehicles)
            families.AddVehicle(family, vehicle);
        if (!mExplored[slot])
            SetExplored(slot);
        if (mBuilding != nullptr && slot == LocalSeat::GetBoundFamilyIndex())
            PostStepEventOnce(StepEvent::MINIMAP_CHANGED);
    }
    return ++mViewers[slot];
}

// An unpaired removal would drive the count below zero and leave the cell
// blind to the family after its next viewer arrives; it is refused instead.
void MapElement::RemoveViewer(int slot)
{
    if (!IsSlot(slot))
    {
        VX::System::CPrint("MapElement::RemoveViewer(): slot %d out of range", slot);
        return;
    }
    if (mViewers[slot] <= 0)
    {
        VX::System::CPrint("MapElement::RemoveViewer(): slot %d has no viewer here", slot);
        return;
    }
    // With two viewers the first removal leaves 1 and ends here; the second reaches 0 and goes on.
    if (--mViewers[slot] != 0)
        return;
    const FamilyAccess& families = FamilyAccess::Get();
    Family* family = families.GetFamily(slot);
    for (Character* character : mCharacters)
        families.RemoveVisibleCharacter(family, character);
    if (mBuilding != nullptr && slot == LocalSeat::GetBoundFamilyIndex())
        PostStepEventOnce(StepEvent::MINIMAP_CHANGED);
}

void MapElement::SetExplored(int slot)
{
    // A cell already explored ends here, so its tile is revealed once and not at every new viewer.
    if (!IsSlot(slot) || mExplored[slot])
        return;
    mExplored[slot] = true;
    if (slot == LocalSeat::GetBoundFamilyIndex())
    {
        RevealTileOf(*this);
        PostStepEventOnce(StepEvent::MINIMAP_FOG_CHANGED);
    }
    VX::ResetFPU();
}

void MapElement::RefreshFog()
{
    int local = LocalSeat::GetBoundFamilyIndex();
    if (IsSlot(local) && mExplored[local])
        RevealTileOf(*this);
    VX::ResetFPU();
}

void Map::RefreshExploration()
{
    // LoadExplored writes the flags without posting events; this pass posts them from the flags as
    // they stand.
    for (MapElement& element : mElements)
        element.RefreshFog();
    PostStepEventOnce(StepEvent::MINIMAP_FOG_CHANGED);
}

void Map::UpdateSpyExploration(int fromSlot, int toSlot)
{
    if (!IsSlot(fromSlot))
        return;
    for (MapElement& element : mElements)
    {
        // Flags are only added: what toSlot had explored itself stays, and a toSlot out of range
        // is ignored by SetExplored.
        if (element.mExplored[fromSlot])
            element.SetExplored(toSlot);
    }
}
