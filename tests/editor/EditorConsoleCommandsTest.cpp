/*
 * Runs the editor's console commands as typed lines and checks both what they print and what they
 * change. SetUp registers the commands, Run executes a line on VX::gConsole while standard output
 * is captured, and the tests then read the global document, map grid, tile engine, helper layers
 * and clock. Mark and MarkOf follow a cell through crops and pastes by a number in its slot 3.
 * Several tests go through a fixed order of commands, where each line starts from the state that
 * the one before it left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "editor/EditorConsoleCommands.h"
#include "editor/VisibilityCalculator.h"
#include "engine/core/Console.h"
#include "game/sim/GameTime.h"
#include "game/map/EditorView.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/editor/EditorMapFileFixture.h"

using namespace EditorTest;

namespace
{
class EditorConsoleCommandsTest : public EditorMapFileFixture
{
protected:
    void SetUp() override
    {
        EditorMapFileFixture::SetUp();
        EditorConsoleCommands::Register();
    }

    // What the line printed.
    std::string Run(const std::string& line)
    {
        // Google Test allows one capture at a time, so each start needs its GetCapturedStdout,
        // which also ends it. A test must not call Run inside a capture of its own.
        testing::internal::CaptureStdout();
        VX::gConsole->Execute(line);
        return testing::internal::GetCapturedStdout();
    }

    static bool Has(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
};

// Marks the cell so a copy of it can be found.
void Mark(int x, int y, int object)
{
    // Writes the stored number directly, without applying the cell, so it need not be an object of
    // the catalogue.
    gEditorMapGrid.GetCell(x, y)->mSlotObject[3] = object;
}

int MarkOf(int x, int y)
{
    const EditorMapCell* cell = gEditorMapGrid.GetCell(x, y);
    // A cell outside the map gives -100, which can be mistaken neither for an empty slot, -1, nor
    // for the mark.
    return cell ? cell->mSlotObject[3] : -100;
}
} // namespace

TEST_F(EditorConsoleCommandsTest, AllTwentyFourAreThereWithTheirHelpTexts)
{
    const std::pair<const char*, const char*> commands[] = {
        {"bigcity", "toggles if tops should stay visible"},
        {"savetilemap", "save a tileengine map"},
        {"loadtilemap", "load a tileengine map"},
        {"maketops", "generate the tops"},
        {"savemap", "save an editor map"},
        {"loadmap", "load an editor map"},
        {"setdaytime", "sets the time of day"},
        {"timescale", "set the relative game running speed"},
        {"restoretiles", "restores lost/empty tiles"},
        {"togglevisibility", "toggles visibility mode on/off"},
        {"calcvis", "calculates visibility"},
        {"togglewaypointmode", "toggles waypoint mode on/off"},
        {"removetopstoggle", "toggles remove tops on/off"},
        {"cropmap", "crops the tile map"},
        {"cutpaste", "cuts a block in the map"},
        {"copypaste", "copies a block in the map"},
        {"calcstreetdirt", "show streetdirt"},
        {"render_nobuildings", "render nobuildings"},
        {"render_streetlevelonly", "render streetlevelonly"},
        {"render_normal", "render normal"},
        {"reload", "reloads a tileobject"},
        {"specifictops", "sets all tops to wallid"},
        {"deletehelpers", "deletes helpers within a bounding box"},
        {"toggletimestampmethod", "set method for timestamp"},
    };
    for (const auto& c : commands)
    {
        auto found = VX::gConsole->mCommands.find(c.first);
        // Has to stop the test here, since the next line reads through the iterator. Commands
        // beyond this list would go unnoticed.
        ASSERT_NE(found, VX::gConsole->mCommands.end()) << c.first;
        EXPECT_EQ(c.second, found->second.mHelpText) << c.first;
    }
}

TEST_F(EditorConsoleCommandsTest, BoxCommandsCheckTheirNumbersStrictly)
{
    struct Case
    {
        const char* line;
        const char* printed; // "" for silence
        int width;           // the map's width afterwards
        std::function<bool()> effect;
    };
    // Unchanged means that the mark is still at (0, 0) and has not arrived at (10, 10), where the
    // valid pastes below put it.
    const auto unchanged = [] { return MarkOf(10, 10) == -1 && MarkOf(12, 0) == -1 && MarkOf(0, 0) == 77; };
    // Both corners of a box are included, so 0 to 9 leaves 10 cells, and 15 is already outside a
    // map of 15. The block 0 to 4 pasted at 10 ends at 14 and just fits; at 11 it would end at 15.
    // The largest int is there because adding the block's size to it would overflow. A missing
    // number is an error, but a command without any numbers does nothing, and deletehelpers
    // accepts corners in reverse order.
    const Case cases[] = {
        {"cropmap 0 0 9 9", "cropping map:", 10, [] { return gEditorMapGrid.GetHeight() == 10; }},
        {"cropmap 0 0 15 15", "input not valid!:", 15, unchanged},
        {"cropmap 5 5 5 9", "input not valid!:", 15, unchanged},
        {"cropmap 0 0 9", "input not valid!:", 15, unchanged},
        {"cropmap", "", 15, unchanged},
        {"copypaste 0 0 4 4 10 10", "block moved:", 15, [] { return MarkOf(10, 10) == 77 && MarkOf(0, 0) == 77; }},
        {"copypaste 0 0 4 4 11 0", "input not valid!:", 15, unchanged},
        {"copypaste 0 0 4 4", "input not valid!:", 15, unchanged},
        {"copypaste 0 0 4 4 2147483647 2147483647", "input not valid!:", 15, unchanged},
        {"copypaste 0 0 4 4 -2147483648 0", "input not valid!:", 15, unchanged},
        {"cutpaste 0 0 4 4 10 10", "block moved:", 15, [] { return MarkOf(10, 10) == 77 && MarkOf(0, 0) != 77; }},
        {"cutpaste", "", 15, unchanged},
        {"deletehelpers 3 3 1 1", "helpers deleted!", 15, unchanged},
        {"deletehelpers 0 0 1", "input not valid!:", 15, unchanged},
        {"deletehelpers", "", 15, unchanged},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Each case needs a new map, because a crop changes the size and a cut takes the mark
        // away. The mark comes second, as it is set in the new map's cells.
        gEditorDocument->NewMap(15, 15);
        Mark(0, 0, 77);
        const std::string printed = Run(c.line);
        // Searching for an empty text always succeeds, so silence is checked by the absence of the
        // known answers.
        if (std::string(c.printed).empty())
            EXPECT_FALSE(Has(printed, "input not valid!:") || Has(printed, "moved") || Has(printed, "cropping"))
                << printed;
        else
            EXPECT_TRUE(Has(printed, c.printed)) << printed;
        EXPECT_EQ(c.width, gEditorMapGrid.GetWidth());
        EXPECT_TRUE(c.effect());
    }
}

TEST_F(EditorConsoleCommandsTest, DeleteHelpersTakesTheBoxOfTheCurrentLayer)
{
    MakeSmallMap();
    // The command works on the current layer only, so the layer has to be chosen before the first
    // Run.
    gHelperManager->mCurrentLayer = 3; // TilesBlocked
    ASSERT_EQ(1u, gHelperManager->FindLayer("TilesBlocked")->GetObjects().size());
    // The layer's one object lies outside this box. The answer is the same as after a real
    // deletion, so only the object count tells the two apart.
    EXPECT_TRUE(Has(Run("deletehelpers 0 0 0 0"), "helpers deleted!"));
    EXPECT_EQ(1u, gHelperManager->FindLayer("TilesBlocked")->GetObjects().size());
    Run("deletehelpers 1 1 1 1");
    EXPECT_EQ(0u, gHelperManager->FindLayer("TilesBlocked")->GetObjects().size());
}

TEST_F(EditorConsoleCommandsTest, ClockRenderAndFlagCommands)
{
    gGameTime.SetStepLength(64);
    gGameTime.SetStep(0);
    // The clock starts at another hour than the expected one, so the check cannot pass without the
    // command. The number typed is not the hour itself: 2 gives 4 o'clock.
    gGameTime.SetHourOfDay(8.0f);
    Run("setdaytime 2");
    EXPECT_NEAR(4.0f, gGameTime.GetHourOfDay(), 0.05f);
    Run("timescale 2");
    EXPECT_FLOAT_EQ(2.0f, gGameTime.GetSpeed());
    // Without a number the speed becomes 0 and does not keep the 2 set before. A word that is no
    // number leaves it at 0 as well.
    Run("timescale");
    EXPECT_FLOAT_EQ(0.0f, gGameTime.GetSpeed());
    Run("timescale fast");
    EXPECT_FLOAT_EQ(0.0f, gGameTime.GetSpeed());

    const std::pair<const char*, int> renders[] = {
        {"render_nobuildings", EditorView::RENDER_NO_BUILDINGS},
        {"render_streetlevelonly", EditorView::RENDER_GROUND_ONLY},
        {"render_normal", EditorView::RENDER_NORMAL},
    };
    for (const auto& r : renders)
    {
        Run(r.first);
        EXPECT_EQ(r.second, gEditorDocument->GetRenderMode()) << r.first;
    }

    EXPECT_FALSE(gEditorDocument->mWaypointMode);
    Run("togglewaypointmode");
    EXPECT_TRUE(gEditorDocument->mWaypointMode);
    // The first call switches the flag on and the second switches it off again, each with its own
    // message.
    EXPECT_TRUE(Has(Run("toggletimestampmethod"),
                    "- Using previous timestamp when saving (ensure to overwrite an old .rkm file)"));
    EXPECT_TRUE(gEditorDocument->mKeepTimeStamp);
    EXPECT_TRUE(Has(Run("toggletimestampmethod"), "- Creating new timestamp when saving"));
    EXPECT_FALSE(gEditorDocument->mKeepTimeStamp);
}

TEST_F(EditorConsoleCommandsTest, TopsAndReloadSayWhatTheyDid)
{
    EXPECT_TRUE(Has(Run("specifictops"), "Missing input- type wallID (0-19)"));
    // Numbers out of range are ignored without a word: 19 is the last wall for specifictops, and
    // reload takes neither -1 nor 8000.
    for (const char* line : {"specifictops 20", "specifictops -1", "reload", "reload 8000", "reload -1"})
        EXPECT_EQ("", Run(line)) << line;
    EXPECT_TRUE(Has(Run("reload 4321"), "tileobject NOT reloaded (not loaded yet!)"));
    // reload renews only an object that is already loaded. 4321 is a valid number but not loaded,
    // so 5001 is fetched from the catalogue before its turn comes.
    ASSERT_NE(nullptr, gTileObjectCatalog->GetObject(5001));
    EXPECT_TRUE(Has(Run("reload 5001"), "tileobject reloaded: 5001"));
}

TEST_F(EditorConsoleCommandsTest, RestoreTilesChangesOnlyTheStoredIds)
{
    gEditorDocument->NewMap(4, 4);
    gEditorMapGrid.GetCell(2, 1)->mSlotObject[0] = -1;
    // Another negative number than -1, to show that it counts as a lost tile too.
    gEditorMapGrid.GetCell(3, 3)->mSlotObject[0] = -7;
    // The flag is cleared just before the command, so the last check speaks for the command alone.
    gEditorDocument->SetModified(false);
    Run("restoretiles");
    EXPECT_EQ(5001, gEditorMapGrid.GetCell(2, 1)->mSlotObject[0]);
    EXPECT_EQ(5001, gEditorMapGrid.GetCell(3, 3)->mSlotObject[0]);
    EXPECT_FALSE(gEditorDocument->IsModified());
}

TEST_F(EditorConsoleCommandsTest, MapsByNameAndAFailedLoadKeepsTheName)
{
    MakeSmallMap();
    Run("savemap");
    EXPECT_EQ("default", gEditorDocument->GetFileName());
    // Without an extension in the name, .rkm and .vis are appended to it; in maps/named.kvl below,
    // .rkm takes the place of .kvl.
    EXPECT_TRUE(std::filesystem::exists("default"));
    EXPECT_TRUE(std::filesystem::exists("default.rkm"));
    EXPECT_TRUE(std::filesystem::exists("default.vis"));

    Run("savemap maps/named.kvl");
    EXPECT_TRUE(std::filesystem::exists("maps/named.rkm"));
    // A map of another size shows whether a load took place: 6 cells wide means that it failed, 2
    // that the small map came back.
    gEditorDocument->NewMap(6, 6);
    Run("loadmap maps/none.kvl");
    EXPECT_EQ("maps/named.kvl", gEditorDocument->GetFileName());
    EXPECT_EQ(6, gEditorMapGrid.GetWidth());
    Run("loadmap maps/named.kvl");
    EXPECT_EQ(2, gEditorMapGrid.GetWidth());
    // No name: the file called default.
    gEditorDocument->NewMap(6, 6);
    Run("loadmap");
    EXPECT_EQ("default", gEditorDocument->GetFileName());
    EXPECT_EQ(2, gEditorMapGrid.GetWidth());
}

TEST_F(EditorConsoleCommandsTest, ATileMapOfAnotherSizeIsReplacedByTheMapsCells)
{
    gEditorDocument->NewMap(15, 15);
    // Saved while the map is still 15 x 15, so that the file no longer fits once the small map is
    // made.
    Run("savetilemap");
    ASSERT_TRUE(std::filesystem::exists("savedTileEngine.rkp"));
    MakeSmallMap();
    Run("loadtilemap");
    ASSERT_EQ(2, gTileEngine->mWidth);
    ASSERT_EQ(2, gTileEngine->mHeight);
    // The cells (1, 0) and (0, 1) are of different kinds, so exchanged axes would show up here.
    EXPECT_EQ(1, gTileEngine->GetTile(VX::Vec2i(1, 0))->mKind);
    EXPECT_EQ(0, gTileEngine->GetTile(VX::Vec2i(0, 1))->mKind);
    // A later apply without recreating finds the tile of its own kind.
    gEditorMapGrid.GetCell(0, 0)->Apply(false);
    EXPECT_EQ(1, gTileEngine->GetTile(VX::Vec2i(0, 0))->mKind);
}

TEST_F(EditorConsoleCommandsTest, VisibilityIsCalculatedShownAndCleared)
{
    gEditorDocument->NewMap(12, 12);
    Run("togglevisibility");
    EXPECT_TRUE(gEditorDocument->mVisibilityView);
    // The view can be switched on before anything is calculated, and then there is no calculator
    // to read from.
    EXPECT_EQ(nullptr, gEditorDocument->mVisibility);
    Run("calcvis");
    ASSERT_NE(nullptr, gEditorDocument->mVisibility);
    // This reference is used again after the view is switched off, so the toggle has to clear the
    // marks in this calculator and must not replace it.
    const VisibilityCalculator& shown = *gEditorDocument->mVisibility;
    EXPECT_EQ(0, shown.GetFirstMark(0, 0));
    EXPECT_EQ(1, shown.GetSecondMark(1, 0));
    Run("togglevisibility");
    EXPECT_FALSE(gEditorDocument->mVisibilityView);
    EXPECT_EQ(-1, shown.GetFirstMark(0, 0));
    EXPECT_EQ(-1, shown.GetSecondMark(1, 0));

    // Switching the view on again marks from this tile without another calcvis; the tile itself
    // gets mark 0.
    gEditorDocument->mVisibilityTile = VX::Vec2i(5, 5);
    Run("togglevisibility");
    EXPECT_EQ(0, gEditorDocument->mVisibility->GetFirstMark(5, 5));
    // A crop leaves the marks of a bigger map: drawing them must not reach past
    // the map's cells.
    Run("cropmap 0 0 3 3");
    EXPECT_EQ(4, gEditorMapGrid.GetWidth());
    // The chosen tile (5, 5) now lies outside the 4 x 4 map as well. Nothing is compared
    // afterwards: the check is that Render returns.
    gEditorDocument->Render();
}
