/*
 * Draws a washing line that looks at its neighbouring tiles on every call, so it vanishes or
 * returns as the buildings beside it change. It takes no collision from its model.
 */
#include "game/map/objects/LaundryObject.h"

#include "engine/core/VXMath.h"
#include "engine/render/AlphaTestObject.h"
#include "engine/render/Matrix.h"
#include "engine/render/Vec2i.h"
#include "game/sim/GameTime.h"
#include "game/map/EditorView.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/objects/AlphaObject.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
bool IsBuilding(const Tile* tile)
{
    return tile != nullptr && tile->mKind == 1;
}

// A line whose end building has been opened to show its inside, or is too low
// to hang it from, would float in the air.
bool CanHangFrom(Tile* side)
{
    // The cast is unchecked, so the tile must already have passed IsBuilding; Render tests both
    // ends first.
    BuildingTile* building = static_cast<BuildingTile*>(side);
    return !building->IsOpened() && building->GetHeightInFloors() >= 2;
}
} // namespace

LaundryObject::LaundryObject(VX::VXO& model) : TileObject(AlphaObject::MakeBody(model, 0.97f, false), nullptr)
{
}

LaundryObject::~LaundryObject() = default;

void LaundryObject::Render(const VX::Matrix& world, Tile* owner, bool shadowPass)
{
    if (shadowPass || owner == nullptr || gTileEngine == nullptr)
        return;
    Tile* a = gTileEngine->GetRelativeTile(owner, VX::Vec2i(0, -1));
    Tile* b = gTileEngine->GetRelativeTile(owner, VX::Vec2i(0, 1));
    Tile* c = gTileEngine->GetRelativeTile(owner, VX::Vec2i(1, 0));
    Tile* d = gTileEngine->GetRelativeTile(owner, VX::Vec2i(-1, 0));
    Tile* first = d;
    Tile* second = c;
    // The y neighbours are used if the first is a building, or if it is missing and the other is a
    // building; otherwise the x neighbours remain.
    if (IsBuilding(a) || (a == nullptr && IsBuilding(b)))
    {
        first = a;
        second = b;
    }
    // Outside the editor, the line is hidden only if both ends are buildings and at least one
    // cannot hold it.
    if (!gEditorView.IsEditorRunning() && IsBuilding(first) && IsBuilding(second) &&
        !(CanHangFrom(first) && CanHangFrom(second)))
        return;
    const double t = gGameTime.GetRenderTime();
    VX::Matrix matrix = world;
    // The tilt swings between -0.05 and 0.05 on a copy of the caller's matrix.
    matrix.Translate(0.0f, 6.0f, 0.0f).RotateX(static_cast<float>(VX::Sin(t * 0.0019) * 0.05));
    Queue(mBodyPart, matrix, 2, false, mCloseShadows);
}
