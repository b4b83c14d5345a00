#pragma once
// The real editor on the null renderer over the game's data, but with top
// generator tables of the test's own (a wall of no height among them) and an
// area catalogue of shops whose top offsets, default roofs, style lists and
// shop wall layers the top cases need.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/EditorCellBrush.h"
#include "editor/EditorMapCell.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorViewport.h"
#include "tests/editor/EditorEngineFixture.h"
#include "tests/support/TempFolder.h"

namespace EditorTest
{
enum
{
    // Top offset 3: five storeys of room; Italian wall 0, Vegas 2, Docks 3.
    TOPS_ROOMY = 3000,
    // Top offset 12: room for two storeys.
    TOPS_LOW = 3001,
    TOPS_FLAT_ROOF = 3002,
    // Its model offers shop wall 7 only.
    TOPS_WALL7 = 3003,
    // Its only wall is one of no height.
    TOPS_FLAT_WALL = 3004,
    // No style lists at all.
    TOPS_PLAIN = 3005,
    // The top pieces' catalogue.
    TOPS_PIECE = 1000
};

// The folder as a game folder whose data is the game's own but for the
// top generator's tables.
inline void LayOutTopsData()
{
    namespace fs = std::filesystem;
    const fs::path game = TARNWICK_GAME_DIR "/data";
    // Mirrors from into to, entry by entry, down the path to the one folder kept apart.
    auto mirror = [](const fs::path& from, const fs::path& to, const std::string& apart) {
        fs::create_directories(to);
        for (const fs::directory_entry& entry : fs::directory_iterator(from))
            if (entry.path().filename() != apart)
                fs::create_symlink(entry.path(), to / entry.path().filename());
    };
    mirror(game, "data", "maps");
    mirror(game / "maps", "data/maps", "tileobjects");
    mirror(game / "maps/tileobjects", "data/maps/tileobjects", "topgenerator");
    fs::create_directories("data/maps/tileobjects/topgenerator");
    for (const char* table : {"roofs.ini", "windows.ini", "firestairs.ini", "misc.ini"})
        fs::copy_file(game / "maps/tileobjects/topgenerator" / table,
                      fs::path("data/maps/tileobjects/topgenerator") / table);
    TestSupport::WriteFile("data/maps/tileobjects/topgenerator/walls.ini",
                           "[0]\nFilename=data/models/top_wall_brick.vxo\nHeightOfWall=300\nWindowsID=0\nRoofID=0\nFireStairID=0\n"
                           "[1]\nFilename=data/models/top_wall_brick.vxo\nHeightOfWall=0\nWindowsID=0\nRoofID=0\n"
                           "[2]\nFilename=data/models/top_wall_brick.vxo\nHeightOfWall=300\nWindowsID=0\nRoofID=0\nFireStairID=0\n"
                           "[3]\nFilename=data/models/top_wall_brick.vxo\nHeightOfWall=300\nRoofID=0\n");
}

class EditorTopsFixture : public EditorEngineFixture
{
protected:
    explicit EditorTopsFixture(const char* folder = "editortops") : EditorEngineFixture(folder) {}

    void SetUp() override
    {
        EditorEngineFixture::SetUp();
        // The engine fixture linked the whole data folder: ours replaces it.
        std::filesystem::remove("data");
        LayOutTopsData();
        TestSupport::WriteFile("config/user.ini", "[Startup]\nMapIniFile=tops.ini\n");
        TestSupport::WriteFile("tops.ini", "[TileObjects]\nStreetAccessoriesArea=shops.ini\n");
        const std::string shop = "Type=shop\nShopSize=2 2\nFilename=data/models/shop_front.vxo\n";
        TestSupport::WriteFile("shops.ini",
                               "[0]\n" + shop + "TopOffset=300\nTopWallItalianIDs=0\nTopWallVegasIDs=2\n"
                               "TopWallDocksIDs=3\n"
                               "[1]\n" + shop + "TopOffset=1200\nTopWallItalianIDs=0\n"
                               "[2]\n" + shop + "TopOffset=300\nDefaultRoofID=0\nTopWallItalianIDs=0\n"
                               "[3]\nType=shop\nShopSize=2 2\nFilename=data/models/shop_wall7.vxo\nTopOffset=300\n"
                               "TopWallItalianIDs=0\n"
                               "[4]\n" + shop + "TopOffset=300\nTopWallItalianIDs=1\n"
                               "[5]\n" + shop + "TopOffset=300\nShopShape=1\n");
        ASSERT_TRUE(StartEditor());
        viewport = EditorViewport::Get();
        ASSERT_NE(nullptr, viewport);
    }

    // A building placed as the brush places it, its main cell at pos.
    EditorMapCell& Build(int object, const VX::Vec2i& pos)
    {
        EditorCellBrush brush;
        brush.SetObject(object);
        brush.Place(*gEditorMapGrid.GetCell(pos), 0);
        return *gEditorMapGrid.GetCell(pos);
    }

    EditorViewport* viewport = nullptr;
};
} // namespace EditorTest
