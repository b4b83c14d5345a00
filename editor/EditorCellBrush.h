#pragma once

#include "editor/EditorMapCell.h"
#include "engine/render/Vec3f.h"

class TileObject;

// The object the map maker paints with: a cell record holding one building
// (with its turn) or one street object in slot 0, the slot it goes into and,
// for objects placed freely in a cell, the snapped world point under the mouse.
class EditorCellBrush : public EditorMapCell
{
public:
    EditorCellBrush();

    // A building brush for a building of the catalogue, else a street brush
    // with the object in slot 0; the object is loaded now.
    void SetObject(int object);
    bool IsBuildingBrush() const { return mIsBuilding; }
    // Moves the brush to the cell under the mouse; an object placed freely
    // snaps the hit point to the snap size (one below 0 counts as 16 steps a cell).
    void SetPosition(const EditorMapCell& cell, const VX::Vec3f& hitPoint, float snapSize);
    // The object where it would stand over the target cell, and the marker on
    // the cells that refuse it.
    void Draw(const EditorMapCell& target) const;
    // Writes the brush into the map at the target cell, into the slot (street
    // objects) or over its footprint (buildings, when it is free).
    void Place(const EditorMapCell& target, int slot);

    // The snapped point for a snap size: the grid of s, shifted half a cell
    // when s is a whole cell so that it lands on cell centres.
    static float Snap(float value, float snapSize);
    // The object of the catalogue, loaded when it is not yet.
    static TileObject* LoadObject(int object);

    // 0 to 9 a street slot, -2 the whole street cell, -1 nothing yet.
    int mPlacementSlot;
    VX::Vec3f mWorldPosition;
};
