/*
 * Draws the path grid's cell costs as coloured markers over the tiles in view. One quad per colour
 * is made through the tile engine and its catalog id kept in a file-wide array; drawing looks the
 * id up again and places the same quad once per patch cell. Markers must be created before drawing
 * shows anything, and freeing them sets the ids back to -1.
 */
#include "engine/render/Matrix.h"
#include "engine/render/Vec2i.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
enum EPathMarker
{
    E_MARKER_RED,
    E_MARKER_GREEN,
    E_MARKER_PINK,
    NUM_PATH_MARKERS
};

// Rows follow the order of EPathMarker, because the enum value picks the row.
const int kMarkerColours[NUM_PATH_MARKERS][4] = {{255, 0, 0, 90}, {0, 255, 0, 90}, {255, 128, 128, 90}};
const float kMarkerSide = 5.0f;
// See-through and unlit, over the drawn city.
const int kMarkerPass = 3;
const int kDebugViewFlag = 2;

int gPathDebugMarkers[NUM_PATH_MARKERS] = {-1, -1, -1};

// Walkable green; the editor's own blocked value pink; any other block red.
EPathMarker MarkerForCost(int cost)
{
    if (cost >= 1)
        return E_MARKER_GREEN;
    return cost == -2 ? E_MARKER_PINK : E_MARKER_RED;
}
} // namespace

void CreatePathDebugMarkers()
{
    // A start without a stop between them would otherwise keep the old models.
    FreePathDebugMarkers();
    if (gTileEngine == nullptr)
        return;
    for (int i = 0; i < NUM_PATH_MARKERS; ++i)
    {
        const int* c = kMarkerColours[i];
        gPathDebugMarkers[i] = gTileEngine->CreateColouredQuad(kMarkerSide, c[0], c[1], c[2], c[3], kMarkerPass);
    }
}

void FreePathDebugMarkers()
{
    for (int& id : gPathDebugMarkers)
    {
        // The id is forgotten even when the catalog is already gone, so a second call releases
        // nothing twice.
        if (id >= 0 && gTileObjectCatalog != nullptr)
            gTileObjectCatalog->ReleaseObject(id);
        id = -1;
    }
}

void PathGrid::RenderDebug() const
{
    if ((mDebugFlags & kDebugViewFlag) == 0 || gTileEngine == nullptr)
        return;
    const float tileSize = gMap != nullptr ? gMap->GetTileSize() : 5.0f;
    const int* view = gTileEngine->mViewRect;
    // The rectangle holds first x, first y, last x, last y in tiles, both ends included; tiles
    // outside the grid have no patch and are skipped below.
    for (int ty = view[1]; ty <= view[3]; ++ty)
    {
        for (int tx = view[0]; tx <= view[2]; ++tx)
        {
            Tile* tile = gTileEngine->GetTile(VX::Vec2i(tx, ty));
            const CostPatch* patch = GetTilePatch(VX::Vec2i(tx, ty));
            if (tile == nullptr || patch == nullptr || !tile->IsRenderedThisFrame())
                continue;
            // Building floors lie above the street ground.
            const float height = tile->mKind == 1 ? 3.9f : 0.1f;
            const int scale = patch->GetScale();
            const VX::Vec2i& origin = patch->GetOrigin();
            // A gap between neighbouring cells keeps each one readable.
            const float side = (static_cast<float>(scale) - 0.2f) * 0.125f;
            for (int row = 0; row < patch->GetSize(); ++row)
            {
                for (int column = 0; column < patch->GetSize(); ++column)
                {
                    EPathMarker kind = MarkerForCost(patch->GetCellCost(column, row));
                    TileObject* marker = TileObjectCatalog::FindObject(gPathDebugMarkers[kind]);
                    if (marker == nullptr)
                        continue;
                    // The patch cell's corner plus half its width: column 3 at scale 2, origin x
                    // 16 and tile size 5.0 give 3.75 + 10 + 0.625 = 14.375.
                    const float x = static_cast<float>(column * scale) * 0.625f +
                                    static_cast<float>(origin.x) * tileSize * 0.125f +
                                    static_cast<float>(scale) * 0.3125f;
                    const float z = static_cast<float>(row * scale) * 0.625f +
                                    static_cast<float>(origin.y) * tileSize * 0.125f +
                                    static_cast<float>(scale) * 0.3125f;
                    VX::Matrix placement;
                    placement.Translate(x, height, z).Scale(side, 1.0f, side);
                    marker->Render(placement, tile, false);
                }
            }
        }
    }
}
