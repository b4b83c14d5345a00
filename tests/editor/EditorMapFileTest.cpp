/*
 * Tests saving, loading and exporting a map through the editor document, with real files in a
 * scratch folder. Most tests save the fixture's small 2 x 2 map, change bytes of the file at
 * computed offsets, load it again and look at the grid, the tiles, the helpers and the status
 * text. The document, grid, tile engine and helper manager are globals, so a load that succeeds
 * replaces the open map for the rest of the test. Tests of failing loads therefore open a
 * different, marked map first and check afterwards that it is still there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/EditorMainPanel.h"
#include "editor/EditorMapFile.h"
#include "editor/StatusFrame.h"
#include "engine/render/BaseImage.h"
#include "engine/ui/Label.h"
#include "game/sim/Archive.h"
#include "game/play/MapLoader.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/editor/EditorMapFileFixture.h"

using namespace EditorTest;

namespace
{
// One member leaves a marked map open and another tells whether those marks are still in place.
// The values in the two must agree, so a change to one needs the same change in the other.
class EditorMapFileTest : public EditorMapFileFixture
{
protected:
    // The helpers as the live manager stores them now, for comparison with the end of a saved
    // file. It has to be called while the map that was saved is still the open one.
    std::string HelperBlock()
    {
        Archive memory;
        gHelperManager->Store(memory);
        const std::vector<uint8_t>& bytes = memory.GetStoredBytes();
        return std::string(bytes.begin(), bytes.end());
    }

    // A saved small map, its bytes, and an edited map open in its place, so a
    // load that fails can be seen to leave the open map alone.
    std::string SavedSmallMapThenAnotherOpen(const std::string& name)
    {
        MakeSmallMap();
        gEditorDocument->SetFileName(name);
        // EXPECT rather than ASSERT, because the fatal form returns without a value and so does
        // not compile in a function that returns a string.
        EXPECT_TRUE(gEditorDocument->Save(false));
        const std::string bytes = TestSupport::ReadFile(name);
        gEditorDocument->NewMap(5, 4);
        // The mark in the open map. Its size of 5 x 4 also differs from the saved 2 x 2, so a load
        // that gets only as far as resizing is noticed.
        gEditorMapGrid.GetCell(3, 3)->mSlotObject[1] = 5001;
        gEditorDocument->SetFileName("maps/open.kvl");
        // A load that succeeds clears this flag, so it must be set here for a flag cleared too
        // early by a failing load to show.
        gEditorDocument->SetModified(true);
        return bytes;
    }

    bool OpenMapUntouched()
    {
        // The sizes are compared first, so cell (3, 3) is looked up only in a grid that has it.
        // The tile engine's width is checked besides the grid's because the two are separate and a
        // failed load must leave both alone.
        return gEditorMapGrid.GetWidth() == 5 && gEditorMapGrid.GetHeight() == 4 && gTileEngine->mWidth == 5 &&
               gEditorMapGrid.GetCell(3, 3)->mSlotObject[1] == 5001 && gEditorDocument->IsModified() &&
               gEditorDocument->GetFileName() == "maps/open.kvl" &&
               gEditorDocument->GetMapIniName() == "maps/basemap.ini";
    }
};
} // namespace

TEST_F(EditorMapFileTest, GoldenBytesOfTheSmallMap)
{
    MakeSmallMap();
    gEditorDocument->SetFileName("maps/small.kvl");
    gEditorDocument->SetModified(true);
    ASSERT_TRUE(gEditorDocument->Save(false));
    EXPECT_FALSE(gEditorDocument->IsModified());
    const std::string file = TestSupport::ReadFile("maps/small.kvl");

    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. The 36 bytes are 4 + 4 for the counted magic, 4 + 16 for the counted ini name and 4 + 4
    // for width and height, with the low byte first.
    const std::string header = std::string("\x04\0\0\0KMAP\x10\0\0\0maps/basemap.ini\x02\0\0\0\x02\0\0\0", 36);
    ASSERT_GE(file.size(), header.size());
    EXPECT_EQ(header, file.substr(0, header.size()));
    // One kind byte for each cell, row by row: the two building cells (0, 0) and (1, 0), then the
    // two streets below them.
    EXPECT_EQ(std::string("\x01\x01\0\0", 4), file.substr(36, 4));

    // The records follow the kinds, so the first starts at 36 + 4 = 40 and the next at 40 + 291 =
    // 331.
    const size_t main = RecordAt(2, 2, 0);
    EXPECT_EQ(1, file[main]);
    EXPECT_EQ(0, ReadLE32(file, main + 1));      // building object
    EXPECT_EQ(0, ReadLE32(file, main + 5));      // grid x
    EXPECT_EQ(0, ReadLE32(file, main + 237));    // rotation
    EXPECT_EQ(4, ReadLE32(file, main + 245));    // top wall
    EXPECT_EQ(1, ReadLE32(file, main + 253));    // roof
    // The blocked value comes before the reserved word.
    EXPECT_EQ(-1, ReadLE32(file, main + 273));
    EXPECT_EQ(0x11223344, ReadLE32(file, main + 277));
    EXPECT_EQ(std::string(10, '\0'), file.substr(main + 281, 10));

    const size_t part = RecordAt(2, 2, 1);
    EXPECT_EQ(1, ReadLE32(file, part + 5));
    EXPECT_EQ(0, ReadLE32(file, part + 229));    // owner x
    EXPECT_EQ(0, ReadLE32(file, part + 233));    // owner y
    const size_t street = RecordAt(2, 2, 2);
    EXPECT_EQ(0, file[street]);
    EXPECT_EQ(1, ReadLE32(file, street + 9));    // grid y
    EXPECT_EQ(5001, ReadLE32(file, street + 21)); // the pavement in slot 0
    // Owner x none: owner y is written as none too.
    EXPECT_EQ(-1, ReadLE32(file, street + 229));
    EXPECT_EQ(-1, ReadLE32(file, street + 233));

    // The layer index, then the helper layers exactly as the helper manager stores them.
    const size_t tail = RecordAt(2, 2, 4);
    // Four records from byte 40 end at 40 + 4 * 291 = 1204, which is where the layer index stands.
    EXPECT_EQ(0, ReadLE32(file, tail));
    const std::string helpers = HelperBlock();
    // Compared up to the end of the file, so extra bytes after the helpers would fail as well.
    EXPECT_EQ(helpers, file.substr(tail + 4));
    EXPECT_GT(helpers.size(), 200u) << "the start position, blocked tile and graph are in the block";
}

TEST_F(EditorMapFileTest, SavedLoadedAndSavedAgainIsByteIdentical)
{
    MakeSmallMap();
    gEditorDocument->SetFileName("maps/first.kvl");
    ASSERT_TRUE(gEditorDocument->Save(false));
    // A map of another size in between makes sure that what is checked below comes from the file
    // and is not left over from the save.
    gEditorDocument->NewMap(3, 3);
    ASSERT_TRUE(gEditorDocument->LoadFile("maps/first.kvl"));
    EXPECT_FALSE(gEditorDocument->IsModified());
    EXPECT_EQ(2, gEditorMapGrid.GetWidth());
    EXPECT_EQ("maps/basemap.ini", gEditorDocument->GetMapIniName());
    // Looks at the tile and not the grid cell: loading has to build the tiles as well as fill in
    // the records.
    EXPECT_NE(nullptr, dynamic_cast<BuildingTile*>(gTileEngine->GetTile(VX::Vec2i(1, 0))));
    EXPECT_EQ(1u, gHelperManager->FindLayer("TilesBlocked")->GetObjects().size());
    gEditorDocument->SetFileName("maps/second.kvl");
    ASSERT_TRUE(gEditorDocument->Save(false));
    // Equal files cover what the single checks leave out, such as the reserved word and the
    // waypoint connections.
    EXPECT_EQ(TestSupport::ReadFile("maps/first.kvl"), TestSupport::ReadFile("maps/second.kvl"));
}

TEST_F(EditorMapFileTest, ALongerMapHasTheSizeOfItsParts)
{
    gEditorDocument->NewMap(15, 15);
    // Without helpers, what follows the records is two numbers of four bytes, the layer index and
    // the count of helper layers.
    gHelperManager->Clear();
    gEditorDocument->SetFileName("maps/plain.kvl");
    ASSERT_TRUE(gEditorDocument->Save(false));
    // In numbers: 36 bytes of header, 225 kinds, 225 * 291 = 65475 bytes of records and 8 at the
    // end, 65744 in all.
    EXPECT_EQ(4u + 4 + 4 + kIniNameLength + 4 + 4 + 225 + 225 * 291 + 4 + 4,
              std::filesystem::file_size("maps/plain.kvl"));
}

TEST_F(EditorMapFileTest, ADamagedFileFailsAndLeavesTheOpenMapAsItWas)
{
    const std::string good = SavedSmallMapThenAnotherOpen("maps/good.kvl");
    const size_t records = RecordsAt(2, 2);
    struct Case
    {
        const char* what;
        // Changes a copy of the good file in place. Offsets in the header are 0 for the magic's
        // length, 4 for the magic, 8 for the ini name's length, 28 for the width, 32 for the
        // height and 36 for the kinds.
        std::function<void(std::string&)> damage;
        const char* message;
    };
    const char* notKvl = "ERROR: File is not an .kvl file!!";
    // Some cases are about sums and not single values: width 2 times a height of 0x40000000 is
    // 2^31, which no longer fits a signed 32-bit number. Others are valid alone but contradict
    // another part of the file, such as a kind byte that differs from the flag in its record, or
    // the record of cell (1, 1) with its x set to 0, which then claims to be (0, 1).
    const Case cases[] = {
        {"a wrong magic", [](std::string& f) { f[4] = 'X'; }, notKvl},
        {"a magic count of 5", [](std::string& f) { PutLE32(f, 0, 5); }, notKvl},
        {"an empty file", [](std::string& f) { f.clear(); }, notKvl},
        {"a huge ini name", [](std::string& f) { PutLE32(f, 8, 0x7fffffff); }, notKvl},
        {"a negative ini name", [](std::string& f) { PutLE32(f, 8, -4); }, notKvl},
        {"width 0", [](std::string& f) { PutLE32(f, 28, 0); }, notKvl},
        {"width 101", [](std::string& f) { PutLE32(f, 28, 101); }, notKvl},
        {"a negative height", [](std::string& f) { PutLE32(f, 32, -2); }, notKvl},
        {"a huge height", [](std::string& f) { PutLE32(f, 32, 0x40000000); }, notKvl},
        {"more cells than the file holds", [](std::string& f) { PutLE32(f, 32, 3); }, notKvl},
        {"cut inside the records", [records](std::string& f) { f.resize(records + 400); }, notKvl},
        {"cut inside the helpers", [records](std::string& f) { f.resize(RecordAt(2, 2, 4) + 20); }, notKvl},
        {"a street kind under a building record", [](std::string& f) { f[36] = 0; }, notKvl},
        {"a building kind over a street record", [](std::string& f) { f[38] = 1; }, notKvl},
        {"a turn of 5", [](std::string& f) { PutLE32(f, RecordAt(2, 2, 0) + 237, 5); }, notKvl},
        {"a record of another cell", [](std::string& f) { PutLE32(f, RecordAt(2, 2, 3) + 5, 0); }, notKvl},
        {"an object beyond the catalogue", [](std::string& f) { PutLE32(f, RecordAt(2, 2, 0) + 1, 8000); }, notKvl},
        {"helpers of cell layer 3", [](std::string& f) { PutLE32(f, RecordAt(2, 2, 4), 3); }, notKvl},
        {"a huge helper layer count", [](std::string& f) { PutLE32(f, RecordAt(2, 2, 4) + 4, 1 << 30); }, notKvl},
        {"a helper layer out of step", [](std::string& f) { f[f.size() - 5] ^= 0x40; }, notKvl},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from the good bytes, so one damage cannot hide behind another.
        std::string bad = good;
        c.damage(bad);
        TestSupport::WriteFile("maps/bad.kvl", bad);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(gEditorDocument->LoadFile("maps/bad.kvl"));
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(OpenMapUntouched());
        // The flag has to be down again on the failing paths too, not just after a finished load.
        EXPECT_FALSE(gEditorDocument->mLoading);
        EXPECT_EQ(c.message, StatusFrame::Get().GetText());
        EXPECT_NE(std::string::npos, console.find(c.message)) << console;
    }
    // The untouched file still loads.
    TestSupport::WriteFile("maps/bad.kvl", good);
    // The same name with the good bytes loads, so the refusals came from the damage, and the
    // failed loads left nothing behind that blocks a later one.
    EXPECT_TRUE(gEditorDocument->LoadFile("maps/bad.kvl"));
    EXPECT_EQ("maps/bad.kvl", gEditorDocument->GetFileName());
}

TEST_F(EditorMapFileTest, APartWhoseMainCellIsNoBuildingIsDroppedAndTheRestLoads)
{
    // Older builds let a building stand past the map's edge and saved its
    // parts inside pointing out of the map.
    const std::string good = SavedSmallMapThenAnotherOpen("maps/good.kvl");
    // Cell (1, 0) has record 1, which starts at 331, so its owner is at bytes 560 and 564.
    const size_t ownerX = RecordAt(2, 2, 1) + 229, ownerY = ownerX + 4;
    struct Case
    {
        const char* what;
        int x, y;
    };
    // An owner has to be a building cell that has no owner itself. The last case points at (1, 0),
    // which is a building but only a part, so being a building is not enough.
    const Case cases[] = {
        {"an owner past the top edge", 0, -1},
        {"an owner past the right edge", 9, 0},
        {"an owner on a street", 0, 1},
        {"a part that owns itself", 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string old = good;
        PutLE32(old, ownerX, c.x);
        PutLE32(old, ownerY, c.y);
        TestSupport::WriteFile("maps/old.kvl", old);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(gEditorDocument->LoadFile("maps/old.kvl"));
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, console.find("cell (1, 0) belongs to (" + std::to_string(c.x) + ", " +
                                                  std::to_string(c.y) + "), which is no main building cell; it is "
                                                                        "dropped"))
            << console;
        // Dropping a part does not count as an edit, although the open map now differs from the
        // file.
        EXPECT_FALSE(gEditorDocument->IsModified());
        const EditorMapCell* dropped = gEditorMapGrid.GetCell(1, 0);
        EXPECT_FALSE(dropped->mIsBuilding);
        EXPECT_FALSE(dropped->HasOwner());
        // The dropped cell turns into a street with the pavement that a new cell gets, so no hole
        // is left in the ground.
        EXPECT_EQ(5001, dropped->mSlotObject[0]);
        EXPECT_EQ(nullptr, dynamic_cast<BuildingTile*>(gTileEngine->GetTile(VX::Vec2i(1, 0))));
        // The rest of the map is the file's.
        EXPECT_TRUE(gEditorMapGrid.GetCell(0, 0)->mIsBuilding);
        EXPECT_EQ(0x11223344, gEditorMapGrid.GetCell(0, 0)->mReservedWord);
        // Saved again, the file holds the street cell.
        ASSERT_TRUE(gEditorDocument->Save(false));
        const std::string saved = TestSupport::ReadFile("maps/old.kvl");
        // The four kind bytes lie directly before the records, at 36 to 39, so the one for cell
        // (1, 0) is at 37.
        const size_t kinds = RecordsAt(2, 2) - 4;
        EXPECT_EQ(0, saved[kinds + 1]);
        EXPECT_EQ(-1, ReadLE32(saved, ownerX));
    }
}

TEST_F(EditorMapFileTest, ABuildingThatReachesPastTheEdgeIsDroppedWholeAndTheRestLoads)
{
    // Older builds let a building be turned so that it stood partly past the
    // map's edge. The small map's building at (0, 0) covers the whole map
    // unturned; each other turn takes it past the edge.
    const std::string good = SavedSmallMapThenAnotherOpen("maps/good.kvl");
    const size_t mainRotation = RecordAt(2, 2, 0) + 237;
    // Turns of 1 to 3 are valid in a record, so the file gets past the check that refuses a turn
    // of 5. It is the place the building covers that matters here.
    for (int turn : {1, 2, 3})
    {
        SCOPED_TRACE(turn);
        std::string old = good;
        PutLE32(old, mainRotation, turn);
        TestSupport::WriteFile("maps/old.kvl", old);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(gEditorDocument->LoadFile("maps/old.kvl"));
        const std::string console = testing::internal::GetCapturedStdout();
        // One line for the building, none for its part.
        const std::string line = "maps/old.kvl: the building at (0, 0) reaches past the map's edge; it is dropped";
        const size_t first = console.find(line);
        EXPECT_NE(std::string::npos, first) << console;
        // Looks for a second copy of the line. If there was no first one, npos + 1 wraps round to
        // 0 and the search simply starts at the beginning again, so only the check above fails.
        EXPECT_EQ(std::string::npos, console.find(line, first + 1)) << console;
        EXPECT_EQ(std::string::npos, console.find("which is no main building cell")) << console;
        EXPECT_FALSE(gEditorDocument->IsModified());
        // The part goes together with its main cell, and both end up as plain street cells.
        for (const VX::Vec2i& at : {VX::Vec2i(0, 0), VX::Vec2i(1, 0)})
        {
            const EditorMapCell* cell = gEditorMapGrid.GetCell(at);
            EXPECT_FALSE(cell->mIsBuilding);
            EXPECT_FALSE(cell->HasOwner());
            EXPECT_EQ(5001, cell->mSlotObject[0]);
            EXPECT_EQ(nullptr, dynamic_cast<BuildingTile*>(gTileEngine->GetTile(at)));
        }
        // The rest is the file's; saved again, the file holds no building.
        EXPECT_EQ(1u, gHelperManager->FindLayer("TilesBlocked")->GetObjects().size());
        ASSERT_TRUE(gEditorDocument->Save(false));
        const std::string saved = TestSupport::ReadFile("maps/old.kvl");
        const size_t kinds = RecordsAt(2, 2) - 4;
        // Kinds of zero for all four cells: the building is gone from the saved file too, main
        // cell and part.
        EXPECT_EQ(std::string(4, '\0'), saved.substr(kinds, 4));
    }
    // Unturned it loads as it is.
    TestSupport::WriteFile("maps/old.kvl", good);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(gEditorDocument->LoadFile("maps/old.kvl"));
    EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStdout().find("dropped"));
    EXPECT_TRUE(gEditorMapGrid.GetCell(0, 0)->mIsBuilding);
    EXPECT_TRUE(gEditorMapGrid.GetCell(1, 0)->mIsBuilding);
}

TEST_F(EditorMapFileTest, KindBytesAreReadSigned)
{
    std::string file = SavedSmallMapThenAnotherOpen("maps/signed.kvl");
    // Byte 38 is the kind of the street at (0, 1). Signed, 0x80 is -128 and so a street, which
    // agrees with the record. Read as 128 it would be a building over a street record, and the
    // load would be refused.
    file[38] = char(0x80);
    TestSupport::WriteFile("maps/signed.kvl", file);
    ASSERT_TRUE(gEditorDocument->LoadFile("maps/signed.kvl"));
    EXPECT_FALSE(gEditorMapGrid.GetCell(0, 1)->mIsBuilding);
}

TEST_F(EditorMapFileTest, AMissingFileAndAMissingIniKeepTheMapAndTheNames)
{
    SavedSmallMapThenAnotherOpen("maps/small.kvl");
    // A missing file has a message of its own, unlike a file that is there but damaged.
    EXPECT_FALSE(gEditorDocument->LoadFile("maps/none.kvl"));
    EXPECT_EQ("ERROR: File not found!!", StatusFrame::Get().GetText());
    EXPECT_TRUE(OpenMapUntouched());

    // Moved without its ini: the message names where the ini was looked for.
    std::filesystem::create_directories("elsewhere");
    std::filesystem::copy_file("maps/small.kvl", "elsewhere/small.kvl");
    // The name stored in the file is maps/basemap.ini, and that ini still exists. The load fails
    // all the same, because the ini is looked for beside the .kvl file.
    EXPECT_FALSE(gEditorDocument->LoadFile("elsewhere/small.kvl"));
    EXPECT_EQ("ERROR: The map inifile must be in the same directory as the .kvl file.   (check: "
              "elsewhere/basemap.ini)",
              StatusFrame::Get().GetText());
    EXPECT_TRUE(OpenMapUntouched());

    // Moved with it, it loads and uses the ini beside it.
    std::filesystem::copy_file("maps/basemap.ini", "elsewhere/basemap.ini");
    ASSERT_TRUE(gEditorDocument->LoadFile("elsewhere/small.kvl"));
    EXPECT_EQ("elsewhere/basemap.ini", gEditorDocument->GetMapIniName());
    EXPECT_EQ("elsewhere/small.kvl", gEditorDocument->GetFileName());
}

TEST_F(EditorMapFileTest, NamesAreRebasedAndFormedAsTheRecoverName)
{
    struct Rebase
    {
        const char* stored;
        const char* kvl;
        const char* expected;
    };
    // From the stored name only the part after the last slash of either kind is used, and it is
    // put behind the folder of the .kvl file with that folder's own separator. With no folder in
    // the .kvl name, a relative name that stays below the game folder is kept whole, and others
    // are cut down to the bare file name.
    const Rebase rebases[] = {
        {"C:\\maps\\city\\city.ini", "maps\\here\\city.kvl", "maps\\here\\city.ini"},
        {"C:\\maps\\city\\city.ini", "maps/here/city.kvl", "maps/here/city.ini"},
        {"/home/someone/maps/city.ini", "maps/city.kvl", "maps/city.ini"},
        {"city.ini", "maps/city.kvl", "maps/city.ini"},
        // A map in the game folder keeps a name below it, never one outside.
        {"data/maps/little_italy/basemap.ini", "city.kvl", "data/maps/little_italy/basemap.ini"},
        {"../../etc/city.ini", "city.kvl", "city.ini"},
        {"/etc/city.ini", "city.kvl", "city.ini"},
        {"C:\\maps\\city.ini", "city.kvl", "city.ini"},
        {"maps/..", "other/city.kvl", "other/.."},
    };
    for (const Rebase& r : rebases)
        EXPECT_EQ(r.expected, EditorMapFile::RebaseMapIni(r.stored, r.kvl)) << r.stored << " for " << r.kvl;

    struct Export
    {
        const char* kvl;
        const char* expected;
    };
    // An ending of .kvl is replaced, and a name without one just gets the new ending. The dot in
    // maps.old belongs to the folder and must not be taken for the start of an ending.
    const Export exports[] = {
        {"maps/foo.kvl", "maps/foo.rkm"},
        {"default", "default.rkm"},
        {"maps.old/city", "maps.old/city.rkm"},
        {"a.kvl", "a.rkm"},
    };
    for (const Export& e : exports)
        EXPECT_EQ(e.expected, EditorMapFile::ExportName(e.kvl, ".rkm")) << e.kvl;

    const std::string game = std::filesystem::current_path().string();
    // A full path below the current folder is stored relative to it. Paths elsewhere and names
    // that are already relative stay as they are.
    EXPECT_EQ("maps/basemap.ini", EditorMapFile::StoredMapIniName(game + "/maps/basemap.ini"));
    EXPECT_EQ("/elsewhere/basemap.ini", EditorMapFile::StoredMapIniName("/elsewhere/basemap.ini"));
    EXPECT_EQ("maps/basemap.ini", EditorMapFile::StoredMapIniName("maps/basemap.ini"));

    // A bare ini name of "..", which no file dialog gives, names no ini.
    const std::string file = SavedSmallMapThenAnotherOpen("maps/dots.kvl");
    // Keeps the magic, puts in a name of length 2 and goes on from the width at byte 28. The file
    // is shorter but still well formed, so the name itself is what gets it refused.
    std::string bad = file.substr(0, 8) + std::string("\x02\0\0\0..", 6) + file.substr(12 + kIniNameLength);
    TestSupport::WriteFile("maps/dots.kvl", bad);
    EXPECT_FALSE(gEditorDocument->LoadFile("maps/dots.kvl"));
    EXPECT_TRUE(OpenMapUntouched());
}

TEST_F(EditorMapFileTest, TheExportIsWhatTheGameLoads)
{
    // The small map's blocked helper is at (7.5, 7.5), which at 5 units a cell is cell (1, 1), the
    // one checked for the blocked mark after the export.
    MakeSmallMap();
    gEditorDocument->SetFileName("maps/foo.kvl");
    ASSERT_TRUE(gEditorDocument->Save(true));
    ASSERT_TRUE(std::filesystem::exists("maps/foo.rkm"));
    ASSERT_TRUE(std::filesystem::exists("maps/foo.vis"));
    EXPECT_FALSE(std::filesystem::exists("maps/foo.rkm.writing"));
    const std::string tileMap = TestSupport::ReadFile("maps/foo.rkm");
    const uint32_t stamp = uint32_t(ReadLE32(tileMap, tileMap.size() - 4));
    EXPECT_GT(stamp, 1700000000u);
    // The blocked tile under the helper is marked in the tiles the game reads.
    EXPECT_EQ(-3, gTileEngine->GetTile(VX::Vec2i(1, 1))->mReserved);
    const std::string visibility = TestSupport::ReadFile("maps/foo.vis");
    EXPECT_EQ(2, ReadLE32(visibility, 0));
    EXPECT_EQ(2, ReadLE32(visibility, 4));

    // The game's loader reads it back into tiles of its own.
    TileEngine* editorTiles = gTileEngine;
    // The loader works on the globals, so they are pointed at local objects for the call. Both
    // have to be put back before the locals are destroyed, or later code would use dead objects.
    HelperManager* editorHelpers = gHelperManager;
    TileEngine gameTiles;
    HelperManager gameHelpers;
    gTileEngine = &gameTiles;
    gHelperManager = &gameHelpers;
    // The results are copied into plain values and asserted only after the globals are restored.
    // An assert here would return early and leave the globals on the locals.
    const bool loaded = MapLoader::LoadTileMap("maps/foo.rkm");
    const int width = gameTiles.mWidth;
    const bool building = gameTiles.GetTile(VX::Vec2i(1, 0)) && gameTiles.GetTile(VX::Vec2i(1, 0))->mKind == 1;
    const bool street = gameTiles.GetTile(VX::Vec2i(0, 1)) && gameTiles.GetTile(VX::Vec2i(0, 1))->mKind == 0;
    const int gameStamp = gameTiles.mTileMapTimestamp;
    const size_t blocked = gameHelpers.FindLayer("TilesBlocked")->GetObjects().size();
    gameTiles.ClearMap();
    gTileEngine = editorTiles;
    gHelperManager = editorHelpers;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(2, width);
    EXPECT_TRUE(building);
    EXPECT_TRUE(street);
    EXPECT_EQ(int(stamp), gameStamp);
    EXPECT_EQ(1u, blocked);
}

TEST_F(EditorMapFileTest, TheKeepFlagWritesTheOldStampAgain)
{
    MakeSmallMap();
    gEditorDocument->SetFileName("maps/keep.kvl");
    ASSERT_TRUE(gEditorDocument->Save(true));
    std::string tileMap = TestSupport::ReadFile("maps/keep.rkm");
    // The stamp is the last four bytes of the tile map. An easily recognised value is put there,
    // so keeping the old stamp can be told from writing a new one in the same moment.
    PutLE32(tileMap, tileMap.size() - 4, 123456);
    TestSupport::WriteFile("maps/keep.rkm", tileMap);
    gEditorDocument->mKeepTimeStamp = true;
    // Twice, because the second save reads the stamp from a file that the first one wrote, and the
    // value has to survive that too.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(gEditorDocument->Save(true));
        const std::string again = TestSupport::ReadFile("maps/keep.rkm");
        EXPECT_EQ(123456, ReadLE32(again, again.size() - 4));
    }
    gEditorDocument->mKeepTimeStamp = false;
    ASSERT_TRUE(gEditorDocument->Save(true));
    const std::string fresh = TestSupport::ReadFile("maps/keep.rkm");
    EXPECT_NE(123456, ReadLE32(fresh, fresh.size() - 4));
}

TEST_F(EditorMapFileTest, AFailedWriteKeepsTheOldFileTheMarkAndExportsNothing)
{
    MakeSmallMap();
    gEditorDocument->SetFileName("maps/kept.kvl");
    ASSERT_TRUE(gEditorDocument->Save(false));
    const std::string before = TestSupport::ReadFile("maps/kept.kvl");

    struct Case
    {
        const char* what;
        const char* name;
    };
    // A folder that is not there; a name that is a folder, which the finished
    // file cannot replace.
    std::filesystem::create_directories("maps/taken.kvl/inside");
    const Case cases[] = {{"no folder", "nowhere/map.kvl"}, {"a folder of the name", "maps/taken.kvl"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gEditorDocument->SetFileName(c.name);
        gEditorDocument->SetModified(true);
        // Asks for an export as well, so the check on the .rkm name shows that a map that could
        // not be saved is not exported either.
        EXPECT_FALSE(gEditorDocument->Save(true));
        EXPECT_TRUE(gEditorDocument->IsModified());
        EXPECT_FALSE(std::filesystem::exists(EditorMapFile::ExportName(c.name, ".rkm")));
        // A file is first written under the name with .writing added, and a failure must not leave
        // that behind.
        EXPECT_FALSE(std::filesystem::exists(std::string(c.name) + ".writing"));
    }
    EXPECT_EQ(before, TestSupport::ReadFile("maps/kept.kvl"));
}

TEST_F(EditorMapFileTest, AnExportFileThatCannotBeWrittenIsReported)
{
    MakeSmallMap();
    // A folder that is not empty takes the name of the .vis file, so that one export file cannot
    // be written while the map and the .rkm file can.
    std::filesystem::create_directories("maps/blocked.vis/inside");
    gEditorDocument->SetFileName("maps/blocked.kvl");
    gEditorDocument->SetModified(true);
    // The map itself is on disk: the save holds and the mark goes.
    EXPECT_TRUE(gEditorDocument->Save(true));
    EXPECT_FALSE(gEditorDocument->IsModified());
    EXPECT_EQ("ERROR: Export file not written: maps/blocked.vis", StatusFrame::Get().GetText());
    EXPECT_TRUE(std::filesystem::exists("maps/blocked.rkm"));
}

// The skirmish screen shows the map the editor exported: its picture beside
// the tile map shows each cell of the grid where it lies.
TEST_F(EditorMapFileTest, TheExportDrawsTheMapFromAboveForTheMapList)
{
    MakeSmallMap();
    // The ground pieces of our catalogue: 5001 pavement (every new cell's),
    // 5004 road, 5003 canal.
    gEditorMapGrid.GetCell(1, 1)->mSlotObject[0] = 5004;
    gEditorDocument->SetFileName("maps/foo.kvl");
    ASSERT_TRUE(gEditorDocument->Save(true));
    int width = 0, height = 0;
    int* pixels = nullptr;
    ASSERT_TRUE(BaseImage::LoadImage("maps/foo_lobby.png", &width, &height, &pixels));
    // Copied at once so that the image's memory can be freed before the asserts below, which may
    // leave the test early.
    const std::vector<uint32_t> image(pixels, pixels + size_t(width) * size_t(height));
    std::free(pixels);
    // The lookup below has the row length of 256 built in, so the size must be certain before a
    // pixel is read.
    ASSERT_EQ(256, width);
    ASSERT_EQ(128, height);
    const auto at = [&image](int x, int y) { return image[size_t(y) * 256 + size_t(x)]; };
    const auto red = [](uint32_t argb) { return int(argb >> 16 & 0xFF); };
    const auto green = [](uint32_t argb) { return int(argb >> 8 & 0xFF); };
    // Cells in grid order: the building's two above, pavement and road below,
    // each a quarter of the picture.
    struct Case
    {
        const char* what;
        int x, y;
        bool brick;
        uint32_t colour;
    } cases[] = {
        {"building, main cell", 64, 32, true, 0},
        {"building, its part", 192, 32, true, 0},
        {"pavement", 64, 96, false, 0xFF96968Cu},
        {"road", 192, 96, false, 0xFF373737u},
        {"frame", 0, 64, false, 0xFFB6924Au},
    };
    // Each cell covers 128 x 64 pixels, and the points are the cell centres: 64 and 192 across, 32
    // and 96 down. The frame is read at the left edge.
    for (const Case& c : cases)
    {
        const uint32_t pixel = at(c.x, c.y);
        EXPECT_EQ(0xFFu, pixel >> 24) << c.what;
        // Buildings are checked for a clear lead of red over green and not for one exact colour.
        // Neither pavement, with equal red and green, nor the frame, with 182 against 146, would
        // pass as brick.
        if (c.brick)
            EXPECT_GT(red(pixel), green(pixel) + 50) << c.what << std::hex << " " << pixel;
        else
            EXPECT_EQ(c.colour, pixel) << c.what << std::hex << " " << pixel;
    }
}
