/*
 * Holds what the map editor is about to put down, previews it and writes it into the map grid.
 * SetObject loads the brush, SetPosition moves it to a cell and a snapped point, Draw shows it
 * there and Place hands a copy to gEditorMapGrid. Each step splits on mIsBuilding: a building is
 * one object over a footprint of cells, anything else sits in the slots of a single cell.
 */
#include "editor/EditorCellBrush.h"

#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/EditorMapGrid.h"
#include "engine/render/Matrix.h"
#include "game/sim/DeterministicRandom.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
const float kPi = 3.14159265358979f;
const float kHalfPi = 1.5707964f;
const float kFineSnap = 0.3125f;
} // namespace

EditorCellBrush::EditorCellBrush() : mPlacementSlot(-1), mWorldPosition(0.0f, 0.0f, 0.0f)
{
    mFreePlacement = -1;
    mTileExtra = -1;
}

// The open document's loader goes first; without a document the catalogue gives the object it
// already holds or acquires it now. The result can be null, so callers test it.
TileObject* EditorCellBrush::LoadObject(int object)
{
    if (gEditorDocument != nullptr)
        return gEditorDocument->LoadTileObject(object);
    if (gTileObjectCatalog == nullptr)
        return nullptr;
    if (TileObject* loaded = gTileObjectCatalog->GetObject(object))
        return loaded;
    return gTileObjectCatalog->AcquireObject(object) ? gTileObjectCatalog->GetObject(object) : nullptr;
}

void EditorCellBrush::SetObject(int object)
{
    Reset();
    mWorldPosition = VX::Vec3f(0.0f, 0.0f, 0.0f);
    const TileObjectDef* definition = TileObjectCatalog::FindDefinition(object);
    mIsBuilding = definition != nullptr && definition->mType == TileObjectDef::TYPE_SHOP;
    if (mIsBuilding)
        mBuildingObject = object;
    else
        SetSlot(object, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    if (definition != nullptr)
        if (const TileObject* loaded = LoadObject(object))
            mFreePlacement = loaded->mEditorValue;
    mPlacementSlot = 0;
    mTileExtra = -1;
}

float EditorCellBrush::Snap(float value, float snapSize)
{
    // Free placement counts as the finest grid; a size of nothing would divide by zero.
    const float s = snapSize > 0.0f ? snapSize : kFineSnap;
    const float d = s > 4.99f && s < 5.01f ? 2.5f : 0.0f;
    return d + s * std::trunc(value / s);
}

void EditorCellBrush::SetPosition(const EditorMapCell& cell, const VX::Vec3f& hitPoint, float snapSize)
{
    EditorMapCell::SetPosition(cell.mGridPos.x, cell.mGridPos.y);
    if (mIsBuilding)
        return;
    if (mFreePlacement != 0 && mPlacementSlot != -2)
    {
        mWorldPosition = VX::Vec3f(Snap(hitPoint.x, snapSize), 0.0f, Snap(hitPoint.z, snapSize));
        return;
    }
    mWorldPosition = VX::Vec3f(mCentre.x, 0.0f, mCentre.y);
}

void EditorCellBrush::Place(const EditorMapCell& target, int slot)
{
    if (mIsBuilding)
    {
        if (!gEditorMapGrid.CheckFootprint(target.mGridPos, *this, mRotation, false))
            return;
        // The copy takes the target's position, height and slot, so the brush itself stays as it
        // was.
        EditorCellBrush copy(*this);
        copy.EditorMapCell::SetPosition(target.mGridPos.x, target.mGridPos.y);
        copy.mHeight = target.mHeight;
        copy.mPlacementSlot = slot;
        gEditorMapGrid.PlaceBuildingWithAnnex(copy);
        return;
    }
    if (target.mIsBuilding)
        return;
    EditorMapCell::SetPosition(target.mGridPos.x, target.mGridPos.y);
    mPlacementSlot = slot;
    EditorCellBrush copy(*this);
    if (slot > 0)
    {
        // Slots above 0 keep the snapped point relative to the cell centre: 13.125 in a cell
        // centred on 12.5 is stored as 0.625. The brush's object is in index 0 whatever the target
        // slot.
        copy.mSlotOffsetX[0] = mWorldPosition.x - mCentre.x;
        copy.mSlotOffsetZ[0] = mWorldPosition.z - mCentre.y;
    }
    if (const TileObjectDef* definition = TileObjectCatalog::FindDefinition(copy.mSlotObject[0]))
    {
        // The child first, then the turn: maps made with the same draws look the same.
        const size_t children = definition->mRandomChildren.size();
        // Both settings come from the brush's own definition, even when a child replaces the
        // object below.
        const bool turns = definition->mRandomRotate > 0;
        if (children > 0)
        {
            // One more outcome than there are children, the last meaning no swap: with 3 children,
            // k runs from 0 to 3 and 3 keeps the original object.
            const size_t k = size_t(gRandomCivilians.NextInt() & 255u) % (children + 1);
            if (k < children)
                copy.mSlotObject[0] = definition->mRandomChildren[k];
        }
        // The low two bits choose 0 to 3 quarter turns, so a draw of 7 gives 3, or 270 degrees.
        if (turns)
            copy.mSlotAngle[0] = float(gRandomCivilians.NextInt() & 3u) * kHalfPi;
    }
    gEditorMapGrid.PlaceCell(copy, slot);
}

void EditorCellBrush::Draw(const EditorMapCell& target) const
{
    Tile* tile = gTileEngine ? gTileEngine->GetTile(target.mGridPos) : nullptr;
    if (mIsBuilding)
    {
        if (mBuildingObject < 0)
            return;
        int width = 0, depth = 0;
        EditorMapGrid::GetFootprintSize(mBuildingObject, width, depth);
        VX::Matrix turn;
        turn.Translate(target.mCentre.x, target.mHeight + 0.1f, target.mCentre.y);
        turn.RotateY(float(mRotation) * kHalfPi + kPi);
        VX::Matrix front(turn);
        // Shifts from the middle of one cell to the middle of the footprint, in steps of half a
        // 5-unit cell: a width of 1 shifts nothing, a width of 3 shifts 5.
        front.Translate(-(2.5f * float(width) - 2.5f), 0.0f, -(2.5f * float(depth) - 2.5f));
        if (TileObject* object = LoadObject(mBuildingObject))
            object->Render(front, tile, false);
        const TileObjectDef* definition = TileObjectCatalog::FindDefinition(mBuildingObject);
        if (definition != nullptr && definition->mBackId >= 0)
        {
            int backWidth = 0, backDepth = 0;
            EditorMapGrid::GetFootprintSize(definition->mBackId, backWidth, backDepth);
            VX::Matrix back(turn);
            // Moves the back part along z by its own depth from the front's place: with a front
            // depth of 2 and a back depth of 1, the front is at -2.5 and the back at 2.5.
            back.Translate(-(2.5f * float(width) - 2.5f), 0.0f, 5.0f * float(backDepth) - (2.5f * float(depth) - 2.5f));
            if (TileObject* object = LoadObject(definition->mBackId))
                object->Render(back, tile, false);
        }
        gEditorMapGrid.CheckFootprint(target.mGridPos, *this, mRotation, true);
        return;
    }
    // Free objects follow the height of the cell pointed at; the others use the brush's own.
    const float height = mFreePlacement != 0 ? target.mHeight : mHeight;
    for (int slot = 0; slot < NUM_SLOTS; ++slot)
    {
        if (mSlotObject[slot] < 0)
            continue;
        VX::Matrix world;
        world.Translate(mWorldPosition.x, height + 0.1f, mWorldPosition.z);
        world.RotateY(float(mRotation) * kHalfPi + kPi + mSlotAngle[slot]);
        if (TileObject* object = LoadObject(mSlotObject[slot]))
            object->Render(world, tile, false);
    }
    if (target.mIsBuilding)
        gEditorMapGrid.DrawCursor(target.mGridPos);
}
