// Editor map files from outside: the whole .kvl read and checked, then, when it
// is accepted, its cells applied to tiles as the editor's load does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/EditorMapCell.h"
#include "editor/EditorMapFile.h"
#include "editor/EditorMapGrid.h"
#include "fuzz/FuzzSupport.h"
#include "game/sim/Archive.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/tiles/TileEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The map ini must lie beside the map; the helper layers of every kind are
    // read from the working folder, a scratch folder of the run's own.
    static const bool ready = [] {
        FuzzSupport::EnterScratchFolder("fuzz_kvl");
        FuzzSupport::WriteFile(HelperManager::kHelperLayersFile,
                               "[StartingPosition]\nHelperID=0\n[VehicleGraph]\nHelperID=0 1 2\n[TilesBlocked]\n");
        FuzzSupport::WriteFile("maps/basemap.ini", "[TileObjects]\n");
        return true;
    }();
    (void)ready;
    if (size > (1u << 24))
        return 0;
    Archive ar(data, static_cast<int>(size));
    EditorMapFile::Contents contents;
    std::string message;
    if (!EditorMapFile::Read(ar, "maps/fuzz.kvl", contents, message))
        return 0;
    TileEngine engine;
    engine.AllocateGrid(contents.mWidth, contents.mHeight);
    gTileEngine = &engine;
    gHelperManager = contents.mHelpers.get();
    gEditorMapGrid.Create(contents.mWidth, contents.mHeight);
    for (int i = 0; i < contents.mWidth * contents.mHeight; ++i)
    {
        const VX::Vec2i pos(i % contents.mWidth, i / contents.mWidth);
        gEditorMapGrid.SetCellKind(pos, contents.mKinds[size_t(i)] > 0 ? EditorMapGrid::CELL_BUILDING
                                                                         : EditorMapGrid::CELL_STREET);
        if (EditorMapCell* cell = gEditorMapGrid.GetCell(pos))
            *cell = contents.mCells[size_t(i)];
    }
    for (int i = 0; i < contents.mWidth * contents.mHeight; ++i)
        if (EditorMapCell* cell = gEditorMapGrid.GetCell(i % contents.mWidth, i / contents.mWidth))
            cell->Apply(false);
    gEditorMapGrid.ApplyBlockedTiles();
    gEditorMapGrid.Clear();
    engine.ClearMap();
    gHelperManager = nullptr;
    gTileEngine = nullptr;
    return 0;
}
