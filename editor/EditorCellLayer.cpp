/*
 * Holds the editor's map as one owned cell per grid entry and rewrites it by single cells, by a
 * brush or by whole blocks. New cells come from Replace, which deletes the old cell of the entry,
 * so a pointer taken before it is dead afterwards. Grow, Crop and PasteBlock read from value
 * copies, write them back at shifted positions with their owners shifted alike, and apply the
 * cells only when the whole block is in place.
 */
#include "editor/EditorCellLayer.h"

#include "game/map/tiles/TileEngine.h"

void EditorCellLayer::Init(int width, int height)
{
    // Emptied first, because resize would keep the old cells at indices that mean other positions
    // under the new width. After it every entry is null until a cell is made there.
    Clear();
    mWidth = width > 0 ? width : 0;
    mHeight = height > 0 ? height : 0;
    mCells.resize(size_t(mWidth) * size_t(mHeight));
}

void EditorCellLayer::Clear()
{
    mCells.clear();
    mWidth = 0;
    mHeight = 0;
}

bool EditorCellLayer::IsInside(const VX::Vec2i& pos) const
{
    return pos.x >= 0 && pos.y >= 0 && pos.x < mWidth && pos.y < mHeight;
}

EditorMapCell* EditorCellLayer::GetCell(const VX::Vec2i& pos) const
{
    // Rows lie one after another: with a width of 10, position (3, 2) is index 23.
    return IsInside(pos) ? mCells[size_t(pos.x) + size_t(pos.y) * size_t(mWidth)].get() : nullptr;
}

int EditorCellLayer::GetSlotObject(const VX::Vec2i& pos, int slot) const
{
    const EditorMapCell* cell = GetCell(pos);
    return cell ? cell->GetSlotObject(slot) : -1;
}

void EditorCellLayer::DeleteCell(const VX::Vec2i& pos)
{
    if (IsInside(pos))
        mCells[size_t(pos.x) + size_t(pos.y) * size_t(mWidth)].reset();
}

EditorMapCell* EditorCellLayer::Replace(const VX::Vec2i& pos, bool building)
{
    if (!IsInside(pos))
        return nullptr;
    // A reference to the entry itself, so the reset deletes the old cell and stores the new one in
    // the same place.
    std::unique_ptr<EditorMapCell>& entry = mCells[size_t(pos.x) + size_t(pos.y) * size_t(mWidth)];
    entry.reset(new EditorMapCell());
    entry->mIsBuilding = building;
    entry->SetPosition(pos.x, pos.y);
    return entry.get();
}

EditorMapCell* EditorCellLayer::MakeStreetCell(const VX::Vec2i& pos)
{
    return Replace(pos, false);
}

EditorMapCell* EditorCellLayer::MakeBuildingCell(const VX::Vec2i& pos)
{
    return Replace(pos, true);
}

void EditorCellLayer::MakeDefaultStreetCell(const VX::Vec2i& pos)
{
    EditorMapCell* cell = Replace(pos, false);
    if (cell == nullptr)
        return;
    cell->SetSlot(kPavementObject, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    cell->Apply(true);
}

void EditorCellLayer::PlaceCell(const EditorMapCell& brush, int placementSlot)
{
    // Copied, so the position stays valid whatever happens to the cells below. The brush must not
    // be the map's own cell at this position, since Replace would delete it before CopyFrom reads
    // it.
    const VX::Vec2i pos = brush.mGridPos;
    EditorMapCell* target = GetCell(pos);
    if (target == nullptr)
        return;
    // A building brush replaces a street cell whatever the slot says. A target that is already a
    // building matches no branch and is only applied again.
    if (!target->mIsBuilding && brush.mIsBuilding)
    {
        Replace(pos, true)->CopyFrom(brush);
    }
    else if (!target->mIsBuilding && placementSlot == -2)
    {
        Replace(pos, false)->CopyFrom(brush);
    }
    else if (!target->mIsBuilding && placementSlot >= 0 && placementSlot < EditorMapCell::NUM_SLOTS)
    {
        target->ClearSlot(placementSlot);
        // The brush carries its object in its own slot 0 whatever the target slot: for slot 5, its
        // slot 0 is read and the map cell's slot 5 is written.
        target->SetSlot(brush.GetSlotObject(0), brush.GetSlotOffsetX(0), brush.GetSlotSecondValue(0),
                        brush.GetSlotOffsetZ(0), brush.GetSlotAngle(0), placementSlot);
        if (placementSlot == 0)
            target->mHeight = brush.mHeight;
    }
    // Looked up again because Replace may have deleted the cell that target points to.
    GetCell(pos)->Apply(true);
}

std::vector<EditorMapCell> EditorCellLayer::CopyCells() const
{
    std::vector<EditorMapCell> copies;
    copies.reserve(mCells.size());
    // An entry without a cell yields a default one, so the copies keep the index x + y x width.
    for (const std::unique_ptr<EditorMapCell>& cell : mCells)
        copies.push_back(cell ? *cell : EditorMapCell());
    return copies;
}

void EditorCellLayer::Grow(int border)
{
    // Init overwrites the size, and the copies are still indexed by the old width.
    const int oldWidth = mWidth;
    const int oldHeight = mHeight;
    const std::vector<EditorMapCell> old = CopyCells();
    Init(oldWidth + 2 * border, oldHeight + 2 * border);
    // The whole new grid gets pavement first, which leaves the added border filled once the old
    // cells are put back.
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            MakeStreetCell(VX::Vec2i(x, y))->SetSlot(kPavementObject, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    for (int y = 0; y < oldHeight; ++y)
    {
        for (int x = 0; x < oldWidth; ++x)
        {
            const EditorMapCell& source = old[size_t(x) + size_t(y) * size_t(oldWidth)];
            // With a border of 2, a 10 x 10 map becomes 14 x 14 and the old cell (0, 0) lands on
            // (2, 2). A cell that falls outside is dropped.
            EditorMapCell* cell = Replace(VX::Vec2i(x + border, y + border), source.mIsBuilding);
            if (cell == nullptr)
                continue;
            *cell = source;
            cell->SetPosition(x + border, y + border);
            if (cell->HasOwner())
                cell->mOwner = VX::Vec2i(cell->mOwner.x + border, cell->mOwner.y + border);
        }
    }
    CreateTilesAndApply();
}

void EditorCellLayer::Crop(const VX::Vec2i& from, const VX::Vec2i& to)
{
    // Taken out before Init deletes the cells; both corners belong to the kept block.
    std::vector<EditorMapCell> kept;
    for (int y = from.y; y <= to.y; ++y)
        for (int x = from.x; x <= to.x; ++x)
            kept.push_back(GetCell(VX::Vec2i(x, y)) ? *GetCell(VX::Vec2i(x, y)) : EditorMapCell());
    const int width = to.x - from.x + 1;
    Init(width, to.y - from.y + 1);
    for (size_t i = 0; i < kept.size(); ++i)
    {
        // Undoes the row by row order of the copies: with a width of 4, entry 6 is x 2, y 1.
        const int x = int(i % size_t(width));
        const int y = int(i / size_t(width));
        EditorMapCell* cell = Replace(VX::Vec2i(x, y), kept[i].mIsBuilding);
        *cell = kept[i];
        cell->SetPosition(x, y);
        if (cell->HasOwner())
            cell->mOwner = VX::Vec2i(cell->mOwner.x - from.x, cell->mOwner.y - from.y);
    }
    CreateTilesAndApply();
}

bool EditorCellLayer::PasteBlock(const VX::Vec2i& from, const VX::Vec2i& to, const VX::Vec2i& offset,
                                 const std::vector<EditorMapCell>& saved)
{
    // saved is a copy of this grid at its present size, as it is indexed by the current width.
    // Reading from it keeps overlapping blocks right: moved by one cell, a block would otherwise
    // read cells it has just overwritten.
    if (!IsInside(VX::Vec2i(from.x + offset.x, from.y + offset.y)) ||
        !IsInside(VX::Vec2i(to.x + offset.x, to.y + offset.y)) || !IsInside(from) || !IsInside(to) ||
        saved.size() != mCells.size())
        return false;
    for (int y = from.y; y <= to.y; ++y)
    {
        for (int x = from.x; x <= to.x; ++x)
        {
            const EditorMapCell& source = saved[size_t(x) + size_t(y) * size_t(mWidth)];
            const VX::Vec2i at(x + offset.x, y + offset.y);
            if (gTileEngine != nullptr)
            {
                if (source.mIsBuilding)
                    gTileEngine->CreateBuildingTile(at);
                else
                    gTileEngine->CreateStreetTile(at);
            }
            EditorMapCell* cell = Replace(at, source.mIsBuilding);
            *cell = source;
            cell->SetPosition(at.x, at.y);
            if (cell->HasOwner())
                cell->mOwner = VX::Vec2i(cell->mOwner.x + offset.x, cell->mOwner.y + offset.y);
        }
    }
    ApplyAll();
    return true;
}

void EditorCellLayer::ApplyAll()
{
    for (const std::unique_ptr<EditorMapCell>& cell : mCells)
        if (cell)
            cell->Apply(!cell->mIsBuilding);
}

void EditorCellLayer::CreateTilesAndApply()
{
    if (gTileEngine != nullptr)
    {
        for (const std::unique_ptr<EditorMapCell>& cell : mCells)
        {
            if (!cell)
                continue;
            if (cell->mIsBuilding)
                gTileEngine->CreateBuildingTile(cell->mGridPos);
            else
                gTileEngine->CreateStreetTile(cell->mGridPos);
        }
    }
    ApplyAll();
}
