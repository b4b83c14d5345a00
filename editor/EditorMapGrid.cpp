/*
 * Edits the cell grid of the open map and keeps the tile engine, the helper objects and the camera
 * in step when its size changes. Edits go through the current cell layer, and without one they do
 * nothing. A building is one main cell plus parts whose owner is that main cell, and it may have a
 * back building as its partner. Block operations therefore remove buildings that cross a border
 * before they copy or cut cells. Grid positions are whole cells, while helpers, markers and camera
 * limits use world units, 5 to a cell.
 */
#include "editor/EditorMapGrid.h"

#include <cmath>

#include "editor/EditorLauncher.h"
#include "engine/core/System.h"
#include "engine/render/Matrix.h"
#include "game/map/EditorView.h"
#include "engine/render/RtsCamera.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/TileEngine.h"

EditorMapGrid gEditorMapGrid;

namespace
{
// A catalogue may name any size; no footprint reaches past the largest map.
const int kMaxFootprint = 100;

// Both corners belong to the rectangle, so from (2, 2) to (4, 4) covers nine cells, and equal
// corners cover one.
bool Inside(const VX::Vec2i& pos, const VX::Vec2i& from, const VX::Vec2i& to)
{
    return pos.x >= from.x && pos.x <= to.x && pos.y >= from.y && pos.y <= to.y;
}

// An object missing from the catalogue gives -1, the same as one without a back building, so
// callers need only test for a negative id.
int BackIdOf(int object)
{
    const TileObjectDef* definition = TileObjectCatalog::FindDefinition(object);
    return definition ? definition->mBackId : -1;
}

// This position lies off any grid, so GetCell answers null for it and it can be passed on as a
// plain "not found".
const VX::Vec2i kNone(-1, -1);

bool IsNone(const VX::Vec2i& pos)
{
    return pos.x == -1 && pos.y == -1;
}
} // namespace

void EditorMapGrid::Create(int width, int height)
{
    mCurrentLayer = 0;
    mWidth = width;
    mHeight = height;
    mLayers.clear();
    mLayers.emplace_back(new EditorCellLayer());
    mLayers[0]->Init(width, height);
}

// Acts on the current layer alone and leaves the size of the grid as it is.
void EditorMapGrid::Clear()
{
    if (EditorCellLayer* layer = GetLayer())
        layer->Clear();
}

// The index is checked here because SetCurrentLayer stores whatever it is given. The layer stays
// owned by mLayers, so the pointer is dead after the next Create.
EditorCellLayer* EditorMapGrid::GetLayer() const
{
    if (mCurrentLayer < 0 || size_t(mCurrentLayer) >= mLayers.size())
        return nullptr;
    return mLayers[size_t(mCurrentLayer)].get();
}

void EditorMapGrid::Reset()
{
    EditorCellLayer* layer = GetLayer();
    if (layer == nullptr)
        return;
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            layer->MakeStreetCell(VX::Vec2i(x, y));
            layer->MakeDefaultStreetCell(VX::Vec2i(x, y));
        }
    }
}

// Width and height are exclusive: on a 40 x 30 map the last cell is (39, 29).
bool EditorMapGrid::IsInside(const VX::Vec2i& pos) const
{
    return pos.x >= 0 && pos.y >= 0 && pos.x < mWidth && pos.y < mHeight;
}

// Null means either no current layer or a position off the map. The loops and lookups below rely
// on this instead of checking bounds themselves.
EditorMapCell* EditorMapGrid::GetCell(int x, int y) const
{
    EditorCellLayer* layer = GetLayer();
    return layer && IsInside(VX::Vec2i(x, y)) ? layer->GetCell(VX::Vec2i(x, y)) : nullptr;
}

// Changes a single cell. On one cell of a building this leaves the other cells as they were, so
// whole buildings go through RemoveBuilding. A kind not listed here changes nothing.
void EditorMapGrid::SetCellKind(const VX::Vec2i& pos, int kind)
{
    EditorCellLayer* layer = GetLayer();
    if (layer == nullptr || !IsInside(pos))
        return;
    switch (kind)
    {
    case CELL_STREET: layer->MakeStreetCell(pos); break;
    case CELL_BUILDING: layer->MakeBuildingCell(pos); break;
    case CELL_DEFAULT_STREET:
        layer->MakeStreetCell(pos);
        layer->MakeDefaultStreetCell(pos);
        break;
    default: break;
    }
}

// With an index that has no layer, GetLayer gives null, and the edits do nothing until a valid
// index is set.
void EditorMapGrid::SetCurrentLayer(int index)
{
    mCurrentLayer = index;
}

int EditorMapGrid::GetSlotObject(const VX::Vec2i& pos, int slot) const
{
    EditorCellLayer* layer = GetLayer();
    return layer && IsInside(pos) ? layer->GetSlotObject(pos, slot) : -1;
}

void EditorMapGrid::PlaceCell(const EditorMapCell& brush, int placementSlot)
{
    if (EditorCellLayer* layer = GetLayer())
        layer->PlaceCell(brush, placementSlot);
}

// The new engine holds an allocated grid but none of the old map's content. Callers must let the
// layer grow or crop afterwards and then generate the tops. Pointers into the old engine are dead
// after this call.
void EditorMapGrid::ReplaceTileEngine(int width, int height)
{
    if (gTileEngine != nullptr)
    {
        gTileEngine->ClearMap();
        delete gTileEngine;
    }
    gTileEngine = new TileEngine();
    gTileEngine->AllocateGrid(width, height);
}

void EditorMapGrid::SetCameraLimits()
{
    if (RtsCamera* camera = EditorLauncher::GetCamera())
        camera->SetLimits(0.0f, 0.0f, float(mWidth) * 5.0f, float(mHeight) * 5.0f);
}

// Adds the border on all four sides: 10 around a 40 x 40 map gives 60 x 60. What stood at (0, 0)
// moves to (10, 10), so the helpers are shifted by 50 world units on both axes to stay over their
// cells.
void EditorMapGrid::Grow(int border)
{
    EditorCellLayer* layer = GetLayer();
    if (layer == nullptr)
        return;
    mWidth += 2 * border;
    mHeight += 2 * border;
    ReplaceTileEngine(mWidth, mHeight);
    layer->Grow(border);
    if (gHelperManager != nullptr)
        gHelperManager->OffsetAll(VX::Vec2f(5.0f * float(border), 5.0f * float(border)));
    gTileEngine->GenerateAllTops(false);
    SetCameraLimits();
}

// Keeps the cells from one corner to the other, both included: (10, 10) to (29, 19) leaves a 20 x
// 10 map. A rectangle that is reversed or leaves the map is refused before anything changes.
bool EditorMapGrid::Crop(const VX::Vec2i& from, const VX::Vec2i& to)
{
    EditorCellLayer* layer = GetLayer();
    if (layer == nullptr || !IsInside(from) || !IsInside(to) || from.x > to.x || from.y > to.y)
    {
        VX::System::CPrint("EditorMapGrid::Crop(): (%d, %d) - (%d, %d) is no rectangle inside the %d x %d map", from.x,
                           from.y, to.x, to.y, mWidth, mHeight);
        return false;
    }
    // Must run while the grid still has its old size and positions, since it looks up owners and
    // back buildings on both sides of the border.
    RemoveBuildingsAcross(from, to);
    const int width = to.x - from.x + 1;
    const int height = to.y - from.y + 1;
    ReplaceTileEngine(width, height);
    layer->Crop(from, to);
    mWidth = width;
    mHeight = height;
    if (gHelperManager != nullptr)
    {
        // Helpers are cut in the old coordinates and shifted afterwards; the other order would
        // compare moved positions with unmoved bounds. The + 1 takes in the far edge of the last
        // cell: columns 10 to 29 span 50 to 150.
        gHelperManager->CropAll(VX::Vec2f(5.0f * float(from.x), 5.0f * float(from.y)),
                                VX::Vec2f(5.0f * float(to.x + 1), 5.0f * float(to.y + 1)), true);
        gHelperManager->OffsetAll(VX::Vec2f(-5.0f * float(from.x), -5.0f * float(from.y)));
    }
    gTileEngine->GenerateAllTops(false);
    return true;
}

// Copies or moves a block by offset. The target may overlap the source, because the paste reads
// from a snapshot and not from the live grid.
void EditorMapGrid::CopyBlock(const VX::Vec2i& from, const VX::Vec2i& to, const VX::Vec2i& offset, bool cut)
{
    EditorCellLayer* layer = GetLayer();
    if (layer == nullptr)
        return;
    const VX::Vec2i p(from.x + offset.x, from.y + offset.y);
    const VX::Vec2i q(to.x + offset.x, to.y + offset.y);
    // Buildings crossing the border of either block go first, so the snapshot holds no building
    // cut in two by the source border.
    RemoveBuildingsAcross(from, to);
    RemoveBuildingsAcross(p, q);
    // Taken before the target is cleared and the source is cut, as both may wipe cells that still
    // have to be pasted.
    const std::vector<EditorMapCell> saved = layer->CopyCells();
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            const EditorMapCell* cell = GetCell(x, y);
            // Main cells are enough here: RemoveBuilding takes the parts along, and no building
            // crosses the target's border any more.
            if (cell && cell->mIsBuilding && !cell->HasOwner() && Inside(VX::Vec2i(x, y), p, q))
                RemoveBuilding(VX::Vec2i(x, y));
        }
    }
    if (cut)
    {
        for (int y = from.y; y <= to.y; ++y)
        {
            for (int x = from.x; x <= to.x; ++x)
            {
                const EditorMapCell* cell = GetCell(x, y);
                if (cell == nullptr)
                    continue;
                // Parts are passed over in both branches, because they are cleared together with
                // their main cell.
                if (!cell->mIsBuilding)
                    SetCellKind(VX::Vec2i(x, y), CELL_DEFAULT_STREET);
                else if (!cell->HasOwner())
                    RemoveBuilding(VX::Vec2i(x, y));
            }
        }
    }
    // Comes last, so that where the blocks overlap the pasted cells replace those the cut has just
    // emptied.
    layer->PasteBlock(from, to, offset, saved);
}

// Removes buildings with cells on both sides of the rectangle's border. A part is compared with
// its main cell, and a main cell with its back building. With columns 0 to 4 chosen, a building
// whose main cell is in column 4 and a part in column 5 goes. Cells are read afresh at each step,
// so those already cleared are skipped.
void EditorMapGrid::RemoveBuildingsAcross(const VX::Vec2i& from, const VX::Vec2i& to)
{
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            const VX::Vec2i pos(x, y);
            const EditorMapCell* cell = GetCell(pos);
            if (cell == nullptr || !cell->mIsBuilding)
                continue;
            if (cell->HasOwner())
            {
                if (Inside(pos, from, to) != Inside(cell->mOwner, from, to))
                    RemoveBuilding(cell->mOwner);
                continue;
            }
            const VX::Vec2i back = BackBuildingOf(pos);
            // Front and back may each lie whole on its own side, which comparing parts with owners
            // would miss.
            if (!IsNone(back) && Inside(pos, from, to) != Inside(back, from, to))
                RemoveBuilding(back);
        }
    }
}

// Clears the mark on the whole grid first, then sets it under the helpers, so a tile whose helper
// was moved or deleted becomes free again.
void EditorMapGrid::ApplyBlockedTiles()
{
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            if (EditorMapCell* cell = GetCell(x, y))
            {
                cell->mBlocked = -1;
                cell->Apply(!cell->mIsBuilding);
            }
        }
    }
    HelperLayer* layer = gHelperManager ? gHelperManager->FindLayer("TilesBlocked") : nullptr;
    if (layer == nullptr)
        return;
    for (HelperObject* helper : layer->GetObjects())
    {
        // Positions come from files: one that is no number or lies off the map
        // blocks nothing, rather than being turned into some cell.
        const double cx = std::floor(0.2 * double(helper->mPosition.x));
        // Five world units make a cell, so 12.4 falls in cell 2. Rounding down matters below zero:
        // -0.5 gives -1 and is rejected, while a plain cast would give cell 0.
        const double cz = std::floor(0.2 * double(helper->mPosition.z));
        // Compared as doubles before the cast, because converting a value that does not fit an int
        // is undefined.
        if (!std::isfinite(cx) || !std::isfinite(cz) || cx < 0.0 || cz < 0.0 || cx >= double(mWidth) ||
            cz >= double(mHeight))
            continue;
        EditorMapCell* cell = GetCell(int(cx), int(cz));
        if (cell == nullptr)
            continue;
        // Variant 0 gives -3, variant 1 gives -2 and any other -4. With several helpers on one
        // tile, the last in the layer's order decides.
        cell->mBlocked = helper->mVariant == 0 ? -3 : helper->mVariant == 1 ? -2 : -4;
        cell->Apply(!cell->mIsBuilding);
    }
}

// An object unknown to the catalogue counts as 2 x 2. Sizes are held between 1 and 100, so 0
// becomes 1 and 250 becomes 100, and a footprint has at least one cell.
void EditorMapGrid::GetFootprintSize(int object, int& width, int& depth)
{
    width = 2;
    depth = 2;
    if (const TileObjectDef* definition = TileObjectCatalog::FindDefinition(object))
    {
        width = definition->mShopSizeWidth;
        depth = definition->mShopSizeHeight;
    }
    width = width < 1 ? 1 : width > kMaxFootprint ? kMaxFootprint : width;
    depth = depth < 1 ? 1 : depth > kMaxFootprint ? kMaxFootprint : depth;
}

// Depth runs fastest: a 2 x 3 building gives (0,0), (0,1), (0,2), (1,0), (1,1), (1,2), each turned
// around pos. The first entry is the main cell, which PlaceBuilding and ClearFootprint depend on.
// Cells past the map's edge are included, so callers must check them.
std::vector<VX::Vec2i> EditorMapGrid::GetFootprint(const VX::Vec2i& pos, int object, int rotation)
{
    int width = 0, depth = 0;
    GetFootprintSize(object, width, depth);
    std::vector<VX::Vec2i> cells;
    cells.reserve(size_t(width) * size_t(depth));
    for (int i = 0; i < width; ++i)
    {
        for (int j = 0; j < depth; ++j)
        {
            VX::Vec2i at;
            cells.push_back(TileEngine::RotateOffset(at, pos, rotation, VX::Vec2i(i, j)));
        }
    }
    return cells;
}

// A main cell answers itself and a part answers its owner. A part whose owner is no longer a main
// building cell gives kNone, as does a cell without a building.
VX::Vec2i EditorMapGrid::MainCellOf(const VX::Vec2i& pos) const
{
    const EditorMapCell* cell = GetCell(pos);
    if (cell == nullptr || !cell->mIsBuilding)
        return kNone;
    if (!cell->HasOwner())
        return pos;
    const EditorMapCell* owner = GetCell(cell->mOwner);
    return owner && owner->mIsBuilding && !owner->HasOwner() ? cell->mOwner : kNone;
}

VX::Vec2i EditorMapGrid::BackBuildingOf(const VX::Vec2i& main) const
{
    const EditorMapCell* cell = GetCell(main);
    const int backId = cell ? BackIdOf(cell->mBuildingObject) : -1;
    if (backId < 0)
        return kNone;
    int backWidth = 0, backDepth = 0;
    GetFootprintSize(backId, backWidth, backDepth);
    // The distance is the back building's own depth, as its rows run forward from its main cell.
    // With a depth of 3 it starts at row -3 and fills rows -3 to -1, directly behind row 0.
    const VX::Vec2i back = cell->GetOwnerCell(VX::Vec2i(0, -backDepth));
    const EditorMapCell* backCell = GetCell(back);
    if (backCell == nullptr || !backCell->mIsBuilding || backCell->HasOwner() || backCell->mBuildingObject != backId)
        return kNone;
    return back;
}

// Finds the other half of a front and back pair from either side. The argument must be a main
// building cell, as MainCellOf returns it, because the cell is used below without a null check.
VX::Vec2i EditorMapGrid::PartnerOf(const VX::Vec2i& main) const
{
    const VX::Vec2i back = BackBuildingOf(main);
    if (!IsNone(back))
        return back;
    // Taken for a back building: its front stands its own depth ahead and names
    // it as its back building. Any other building there is a neighbour.
    const EditorMapCell* cell = GetCell(main);
    int width = 0, depth = 0;
    GetFootprintSize(cell->mBuildingObject, width, depth);
    const VX::Vec2i front = cell->GetOwnerCell(VX::Vec2i(0, depth));
    const EditorMapCell* frontCell = GetCell(front);
    if (frontCell == nullptr || !frontCell->mIsBuilding || frontCell->HasOwner() ||
        frontCell->mRotation != cell->mRotation || BackIdOf(frontCell->mBuildingObject) != cell->mBuildingObject)
        return kNone;
    return front;
}

void EditorMapGrid::ClearFootprint(const VX::Vec2i& pos)
{
    const VX::Vec2i main = MainCellOf(pos);
    if (IsNone(main))
        return;
    // Positions and turn by value: the main cell, which defines the footprint,
    // is replaced last.
    const EditorMapCell* cell = GetCell(main);
    const std::vector<VX::Vec2i> cells = GetFootprint(main, cell->mBuildingObject, cell->mRotation);
    // Going backwards leaves the main cell at index 0 for the end. MainCellOf resolves each part
    // through it, so clearing it first would make the parts look ownerless and they would be
    // skipped.
    for (size_t k = cells.size(); k-- > 0;)
    {
        // A cell of another building that stands in the footprint stays.
        if (MainCellOf(cells[k]).x != main.x || MainCellOf(cells[k]).y != main.y)
            continue;
        SetCellKind(cells[k], CELL_DEFAULT_STREET);
    }
}

// Takes any cell of a building and removes the whole of it, together with its partner.
void EditorMapGrid::RemoveBuilding(const VX::Vec2i& pos)
{
    const VX::Vec2i main = MainCellOf(pos);
    if (IsNone(main))
        return;
    // Partner and role are settled before the first cell is cleared, because both lookups need the
    // main cells intact.
    const VX::Vec2i partner = PartnerOf(main);
    const bool isFront = !IsNone(BackBuildingOf(main));
    // The front is cleared before the back whichever of the two was picked; a building without a
    // partner is cleared alone.
    const VX::Vec2i first = isFront || IsNone(partner) ? main : partner;
    const VX::Vec2i second = isFront ? partner : (IsNone(partner) ? kNone : main);
    ClearFootprint(first);
    if (!IsNone(second))
        ClearFootprint(second);
}

// Tests the building and its back building under the given rotation, not the brush's own. It does
// not stop at the first obstacle, so that with draw set each blocked cell gets a marker.
bool EditorMapGrid::CheckFootprint(const VX::Vec2i& pos, const EditorMapCell& brush, int rotation, bool draw) const
{
    bool free = true;
    auto check = [&](const VX::Vec2i& main, int object) {
        for (const VX::Vec2i& at : GetFootprint(main, object, rotation))
        {
            // Past the map's edge is no room for a building: the game has no
            // tile there, and a part placed there would be lost.
            const EditorMapCell* cell = GetCell(at);
            if (cell != nullptr && !cell->mIsBuilding)
                continue;
            free = false;
            if (draw)
                DrawCursor(at);
        }
    };
    check(pos, brush.mBuildingObject);
    const int backId = BackIdOf(brush.mBuildingObject);
    if (backId >= 0)
    {
        int backWidth = 0, backDepth = 0;
        GetFootprintSize(backId, backWidth, backDepth);
        VX::Vec2i back;
        TileEngine::RotateOffset(back, pos, rotation, VX::Vec2i(0, -backDepth));
        check(back, backId);
    }
    return free;
}

// Writes the main cell and its parts without checking for room; CheckFootprint answers that
// beforehand. The main cell carries the object and no owner, the parts carry object -1 and the
// main cell's position.
void EditorMapGrid::PlaceBuilding(const EditorMapCell& brush)
{
    EditorCellLayer* layer = GetLayer();
    if (layer == nullptr)
        return;
    EditorMapCell main(brush);
    main.mOwner = VX::Vec2i(-1, -1);
    layer->PlaceCell(main, 0);
    EditorMapCell part(brush);
    part.mBuildingObject = -1;
    part.mOwner = brush.mGridPos;
    const std::vector<VX::Vec2i> cells = GetFootprint(brush.mGridPos, brush.mBuildingObject, brush.mRotation);
    // Starts at 1 because entry 0 is the main cell, already placed with its object.
    for (size_t k = 1; k < cells.size(); ++k)
    {
        part.SetPosition(cells[k].x, cells[k].y);
        layer->PlaceCell(part, 0);
    }
}

void EditorMapGrid::PlaceBuildingWithAnnex(const EditorMapCell& brush)
{
    PlaceBuilding(brush);
    const int backId = BackIdOf(brush.mBuildingObject);
    if (backId < 0)
        return;
    int backWidth = 0, backDepth = 0;
    GetFootprintSize(backId, backWidth, backDepth);
    EditorMapCell back(brush);
    VX::Vec2i at;
    TileEngine::RotateOffset(at, brush.mGridPos, brush.mRotation, VX::Vec2i(0, -backDepth));
    back.SetPosition(at.x, at.y);
    back.mBuildingObject = backId;
    // The back building starts as a copy of the brush to keep its other settings, so the front's
    // slots, walls, roof and stairs have to be emptied or they would appear on it too.
    for (int i = 0; i < EditorMapCell::NUM_SLOTS; ++i)
        back.ClearSlot(i);
    back.mTopWall = back.mRoof = back.mWindows = back.mFireStair = back.mShopWall = -1;
    back.mWallCount = back.mStairCount = 0;
    PlaceBuilding(back);
}

void EditorMapGrid::DrawCursor(const VX::Vec2i& pos) const
{
    TileObject* marker = gEditorView.MarkerModel(0);
    if (marker == nullptr)
        return;
    VX::Matrix world;
    // The half cell centres the marker: cell (3, 4) gives x 17.5 and z 22.5, at height 5.
    world.Translate(5.0f * float(pos.x) + 2.5f, 5.0f, 5.0f * float(pos.y) + 2.5f);
    marker->Render(world, nullptr, false);
}

template <typename Visit>
void EditorMapGrid::ForEachCell(Visit visit)
{
    // Rows outer: the tops draw in this order on every run.
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            if (EditorMapCell* cell = GetCell(x, y))
                visit(*cell);
}

// The two generators differ in what they pass on: this one gives a style and -1 for the wall, the
// next a wall and -1 for the style.
void EditorMapGrid::GenerateTopsByStyle(int style)
{
    ForEachCell([style](EditorMapCell& cell) { cell.GenerateTop(false, style, -1); });
}

void EditorMapGrid::GenerateTopsByWall(int wall)
{
    ForEachCell([wall](EditorMapCell& cell) { cell.GenerateTop(true, -1, wall); });
}

void EditorMapGrid::ClearTops()
{
    ForEachCell([](EditorMapCell& cell) { cell.ClearTop(); });
}
