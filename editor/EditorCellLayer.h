#pragma once

#include <memory>
#include <vector>

#include "editor/EditorMapCell.h"

// The cells of the editor's map, width x height owned cells at index
// x + y x width. Replacing a cell deletes the old object: callers hold grid
// positions, never cell pointers, across anything that replaces cells.
class EditorCellLayer
{
public:
    EditorCellLayer() = default;
    virtual ~EditorCellLayer() = default;
    EditorCellLayer(const EditorCellLayer&) = delete;
    EditorCellLayer& operator=(const EditorCellLayer&) = delete;

    // Deletes every cell and holds width x height empty entries.
    void Init(int width, int height);
    void Clear();

    bool IsInside(const VX::Vec2i& pos) const;
    // Null outside the grid (or for an entry not made yet).
    EditorMapCell* GetCell(const VX::Vec2i& pos) const;
    int GetSlotObject(const VX::Vec2i& pos, int slot) const;
    void DeleteCell(const VX::Vec2i& pos);
    EditorMapCell* MakeStreetCell(const VX::Vec2i& pos);
    EditorMapCell* MakeBuildingCell(const VX::Vec2i& pos);
    // A street cell with the pavement in slot 0, applied at once.
    void MakeDefaultStreetCell(const VX::Vec2i& pos);

    // Writes a brush cell into the map at its position: placementSlot -2 replaces
    // a street cell whole, 0 to 9 writes that slot; building cells stay.
    void PlaceCell(const EditorMapCell& brush, int placementSlot);
    // The whole layer as values, row by row.
    std::vector<EditorMapCell> CopyCells() const;
    void Grow(int border);
    void Crop(const VX::Vec2i& from, const VX::Vec2i& to);
    // False (nothing pasted) when the destination does not lie wholly inside.
    bool PasteBlock(const VX::Vec2i& from, const VX::Vec2i& to, const VX::Vec2i& offset,
                    const std::vector<EditorMapCell>& saved);
    // Every cell applied, a street anew and a building on the tile it has.
    void ApplyAll();

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    // The ground piece of a new street cell.
    static const int kPavementObject = 5001;

private:
    EditorMapCell* Replace(const VX::Vec2i& pos, bool building);
    // Gives every cell the engine tile of its kind, then applies them all, so a
    // building's cells find their main tile whatever the order.
    void CreateTilesAndApply();

    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::unique_ptr<EditorMapCell>> mCells;
};
