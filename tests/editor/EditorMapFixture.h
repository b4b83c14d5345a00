#pragma once
// A map of editor cells over the game folder's data, with no renderer: the
// shared catalogues (5001 the pavement) and a small one of our own buildings,
// the engine's tiles and the helper layers. Each test makes the map it needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "editor/EditorMapGrid.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/support/TempFolder.h"

namespace EditorTest
{
// Building ids of the test catalogue: a 2 x 3 shop, a front with a 2 x 1 back
// building, that back building, and a shop of forced height 7.
enum
{
    SHOP_2X3 = 3000,
    FRONT = 3001,
    BACK = 3002,
    TALL = 3003,
    PAVEMENT = 5001
};

class EditorMapFixture : public ::testing::Test
{
protected:
    explicit EditorMapFixture(const char* folder = "editormap") : mFolder(folder) {}

    void SetUp() override
    {
        std::filesystem::create_directory_symlink(std::string(TARNWICK_GAME_DIR) + "/data", "data");
        TestSupport::WriteFile("buildings.ini", "[0]\nFilename=data/models/none.vxo\nShopSize=2 3\n"
                                                "[1]\nFilename=data/models/none.vxo\nShopSize=2 2\nBackID=3002\n"
                                                "[2]\nFilename=data/models/none.vxo\nShopSize=2 1\n"
                                                "[3]\nFilename=data/models/none.vxo\nShopSize=1 1\nForceHeight=7\n"
                                                "TopOffset=150\nShopShape=2\n");
        mCatalog.reset(new TileObjectCatalog());
        gTileObjectCatalog = mCatalog.get();
        mCatalog->ReadCatalogFile("buildings.ini", 3000, 4000);
        mHelpers.reset(new HelperManager());
        gHelperManager = mHelpers.get();
    }

    void TearDown() override
    {
        gEditorMapGrid.Clear();
        if (gTileEngine)
        {
            gTileEngine->ClearMap();
            delete gTileEngine;
            gTileEngine = nullptr;
        }
        gHelperManager = nullptr;
        mHelpers.reset();
        if (mCatalog)
            mCatalog->Free();
        gTileObjectCatalog = nullptr;
        mCatalog.reset();
    }

    // A new map: every cell a street with the pavement.
    void NewMap(int width, int height)
    {
        if (gTileEngine)
        {
            gTileEngine->ClearMap();
            delete gTileEngine;
        }
        gTileEngine = new TileEngine();
        gTileEngine->AllocateGrid(width, height);
        gEditorMapGrid.Clear();
        gEditorMapGrid.Create(width, height);
        gEditorMapGrid.Reset();
    }

    // Writes a building's cells as the placement does: the main cell with the
    // object and turn, the rest naming it as their owner.
    void PutBuilding(const VX::Vec2i& main, int object, int rotation)
    {
        for (const VX::Vec2i& pos : EditorMapGrid::GetFootprint(main, object, rotation))
        {
            gEditorMapGrid.SetCellKind(pos, EditorMapGrid::CELL_BUILDING);
            EditorMapCell* cell = gEditorMapGrid.GetCell(pos);
            cell->mRotation = rotation;
            if (pos.x == main.x && pos.y == main.y)
                cell->mBuildingObject = object;
            else
                cell->mOwner = main;
        }
        for (const VX::Vec2i& pos : EditorMapGrid::GetFootprint(main, object, rotation))
            gTileEngine->CreateBuildingTile(pos);
        for (const VX::Vec2i& pos : EditorMapGrid::GetFootprint(main, object, rotation))
            gEditorMapGrid.GetCell(pos)->Apply(false);
    }

    bool IsPavement(int x, int y) const
    {
        const EditorMapCell* cell = gEditorMapGrid.GetCell(x, y);
        return cell && !cell->mIsBuilding && cell->GetSlotObject(0) == PAVEMENT && cell->GetSlotObject(1) == -1;
    }

    TestSupport::TempFolder mFolder;
    std::unique_ptr<TileObjectCatalog> mCatalog;
    std::unique_ptr<HelperManager> mHelpers;
};

} // namespace EditorTest
