#pragma once

#include <memory>
#include <vector>

#include "editor/EditorCellLayer.h"

// The editor's map: a grid of cells in one cell layer, each applied to the
// engine tile at its position, and the whole-map operations (new map, grow,
// crop, block copy), the building footprints and the blocked-tile marks.
class EditorMapGrid
{
public:
    enum ECellKind
    {
        CELL_STREET = 0,
        CELL_BUILDING = 1,
        CELL_DEFAULT_STREET = 2
    };

    EditorMapGrid() = default;
    virtual ~EditorMapGrid() = default;
    EditorMapGrid(const EditorMapGrid&) = delete;
    EditorMapGrid& operator=(const EditorMapGrid&) = delete;

    void Create(int width, int height);
    void Clear();
    // Every cell a street with the pavement: a new map's content.
    void Reset();
    bool IsInside(const VX::Vec2i& pos) const;
    EditorMapCell* GetCell(int x, int y) const;
    EditorMapCell* GetCell(const VX::Vec2i& pos) const { return GetCell(pos.x, pos.y); }
    void SetCellKind(const VX::Vec2i& pos, int kind);
    void SetCurrentLayer(int index);
    int GetCurrentLayer() const { return mCurrentLayer; }
    int GetSlotObject(const VX::Vec2i& pos, int slot) const;
    void PlaceCell(const EditorMapCell& brush, int placementSlot);

    void Grow(int border);
    // Inclusive corners; false (nothing changed) for a rectangle that is not
    // inside the map with from <= to.
    bool Crop(const VX::Vec2i& from, const VX::Vec2i& to);
    void CopyBlock(const VX::Vec2i& from, const VX::Vec2i& to, const VX::Vec2i& offset, bool cut);
    // No building may be split by the rectangle's border: those that would be go.
    void RemoveBuildingsAcross(const VX::Vec2i& from, const VX::Vec2i& to);
    void ApplyBlockedTiles();
    // The tops of every building, row by row: by style only for buildings
    // without top settings, by wall for all of them; or none at all.
    void GenerateTopsByStyle(int style);
    void GenerateTopsByWall(int wall);
    void ClearTops();

    // The cells a building of the object covers with its main cell at pos, main
    // cell first: i across its width, within it j along its depth.
    static std::vector<VX::Vec2i> GetFootprint(const VX::Vec2i& pos, int object, int rotation);
    // The footprint size from the catalogue ("ShopSize", 2 x 2 when unset).
    static void GetFootprintSize(int object, int& width, int& depth);
    // The building the cell belongs to and the back building or front building
    // that came with it become pavement.
    void RemoveBuilding(const VX::Vec2i& pos);
    // The building of the cell alone becomes pavement.
    void ClearFootprint(const VX::Vec2i& pos);
    // True when no cell of the brush's building at pos with the turn, nor of
    // its back building, is a building cell; with draw the cells in the way
    // show the cursor marker. Cells outside the map count as free.
    bool CheckFootprint(const VX::Vec2i& pos, const EditorMapCell& brush, int rotation, bool draw) const;
    // The main cell from the brush, the rest of its footprint naming it as
    // their owner; building cells already there stay.
    void PlaceBuilding(const EditorMapCell& brush);
    // The building and, behind it, the back building its catalogue entry names.
    void PlaceBuildingWithAnnex(const EditorMapCell& brush);
    void DrawCursor(const VX::Vec2i& pos) const;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    EditorCellLayer* GetLayer() const;

private:
    template <typename Visit>
    void ForEachCell(Visit visit);
    // The position of the main cell of the building that the cell belongs to;
    // (-1, -1) for a street cell or outside.
    VX::Vec2i MainCellOf(const VX::Vec2i& pos) const;
    // The front or back building that belongs with the main cell at pos, or
    // (-1, -1).
    VX::Vec2i PartnerOf(const VX::Vec2i& main) const;
    VX::Vec2i BackBuildingOf(const VX::Vec2i& main) const;
    void ReplaceTileEngine(int width, int height);
    void SetCameraLimits();

    std::vector<std::unique_ptr<EditorCellLayer>> mLayers;
    int mWidth = 0;
    int mHeight = 0;
    int mCurrentLayer = 0;
};

extern EditorMapGrid gEditorMapGrid;
