/*
 * Drives the editor with scripted mouse and keys, then loads its export into the game's tile
 * engine and plays a game on it. The Run override queues named steps before handing over to the
 * shell's own Run; a step acts once its condition holds, and that condition often checks what the
 * step before should have changed. The finished step names and both saved texts stay in the editor
 * object, where the test reads them after the program has ended. The game run uses the second
 * save, so it rests on the edits, saves and load before it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorCellBrush.h"
#include "editor/EditorDocument.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorMapGrid.h"
#include "app/EditorShell.h"
#include "editor/EditorTileBrowser.h"
#include "editor/EditorModeBar.h"
#include "editor/EditorViewport.h"
#include "engine/core/Input.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"
#include "game/play/MapLoader.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/tiles/TileEngine.h"
#include "platform/input/ScriptedInput.h"
#include "tests/app/editor/EditorHeadlessPlay.h"
#include "tests/app/editor/EditorProgramRun.h"
#include "tests/app/editor/EditorRunDriver.h"
#include "tests/app/editor/EditorScreenPoint.h"
#include "tests/support/TempFolder.h"

using namespace EditorTest;
namespace fs = std::filesystem;
using PlatformInput::ScriptedInput::MoveMouse;

namespace
{
// The KEY_ values are passed to Tap. The shop values are compared with mLevelObjects[0] of the
// exported building tiles, and STREET with slot 0 of the editor's cells.
enum
{
    KEY_J = 36,
    KEY_N = 49,
    KEY_RIGHT = 205,
    KEY_UP = 200,
    KEY_F2 = 60,
    KEY_DELETE = 211,
    SHOP_CORNER = 2,
    SHOP_BACK = 1,
    STREET = 5000
};

class EditingEditor : public EditorShell
{
public:
    void Run(const char* mapFile) override
    {
        mDriver.reset(new EditorRunDriver(gRootContainer));
        EditorRunDriver& d = *mDriver;
        auto always = [] { return true; };
        auto cellIs = [](int x, int y, std::function<bool(const EditorMapCell&)> test) {
            return [x, y, test] {
                const EditorMapCell* cell = gEditorMapGrid.GetCell(x, y);
                return cell != nullptr && test(*cell);
            };
        };
        // The mouse over a cell; the step after waits until the viewport has it.
        auto moveOver = [&d](const std::string& name, std::function<bool()> ready, VX::Vec2i cell) {
            // Both steps run long after this lambda has returned, so they share the target through
            // a pointer. It is worked out only when the first step runs, because the cell's place
            // on the screen depends on the view at that moment.
            auto target = std::make_shared<std::pair<int, int>>(0, 0);
            d.Add(name, ready, [cell, target] {
                // A cell out of sight leaves the next step waiting, under its name.
                if (!ScreenPointOverCell(cell, target->first, target->second))
                    *target = std::make_pair(-1, -1);
                // MoveMouse takes a distance, so the current position is subtracted: from 300 to a
                // target of 340 it moves by 40.
                MoveMouse(target->first - int(gInput->mMouseX), target->second - int(gInput->mMouseY));
            });
            d.Add(name + ": there", [target] {
                return int(gInput->mMouseX) == target->first && int(gInput->mMouseY) == target->second;
            });
        };
        auto closeConsole = [] { Tap(41); };

        // Tile Mode starts on the buildings: N takes the next one.
        d.Add("choose a shop", [] { return gEditorModeBar.GetBar()->IsVisible(); }, [] { Tap(KEY_N); });
        moveOver("over (5, 5)",
                 [] { return EditorViewport::Get()->GetBrush() && EditorViewport::Get()->GetBrush()->IsBuildingBrush(); },
                 VX::Vec2i(5, 5));
        d.Add("turn the brush", always, [] { Tap(KEY_RIGHT); });
        moveOver("back over (5, 5)", [] { return EditorViewport::Get()->GetBrush()->mRotation == 1; }, VX::Vec2i(5, 5));
        d.Add("press", always, [] { PlatformInput::ScriptedInput::PressMouseButton(0); });
        // The button stays down until the grid shows a building at the cell; letting go earlier
        // could end the press before the editor has acted on it.
        d.Add("release", cellIs(5, 5, [](const EditorMapCell& c) { return c.mIsBuilding; }),
              [] { PlatformInput::ScriptedInput::ReleaseMouseButton(0); });
        d.Add("right click", always, [] {
            PlatformInput::ScriptedInput::PressMouseButton(1);
            PlatformInput::ScriptedInput::ReleaseMouseButton(1);
        });
        // A street object selected, nudged and deleted.
        moveOver("over (9, 9)",
                 [] { return EditorViewport::Get()->GetToolState() == EditorViewport::TOOL_SELECTING; },
                 VX::Vec2i(9, 9));
        d.Add("select", always, [] { PlatformInput::ScriptedInput::PressMouseButton(0); });
        d.Add("selected", [] { return EditorViewport::Get()->GetSelectedCell() != nullptr; },
              [] { PlatformInput::ScriptedInput::ReleaseMouseButton(0); });
        d.Add("nudge", always, [this] {
            // Noted when the step runs, since nothing is selected while the steps are being
            // queued. The later conditions look the cell up by this position, so they don't need
            // the selection, which the delete may clear.
            mSelected = EditorViewport::Get()->GetSelectedCell()->mGridPos;
            Tap(KEY_UP);
        });
        // An exact comparison works here because 0.375 is 3/8, which a float holds without
        // rounding. The return to 0.0 in the step after shows that the delete has taken effect.
        d.Add("delete", [this] { return gEditorMapGrid.GetCell(mSelected)->mHeight == 0.375f; },
              [] { Tap(KEY_DELETE); });
        // The street road painted along five cells of a row: the ground group's first piece.
        d.Add("ground group", [this] { return gEditorMapGrid.GetCell(mSelected)->mHeight == 0.0f; }, [] {
            for (int i = 0; i < 4; ++i)
                Tap(KEY_J);
        });
        moveOver("to (4, 9)",
                 [] { return EditorViewport::Get()->GetBrush() && !EditorViewport::Get()->GetBrush()->IsBuildingBrush(); },
                 VX::Vec2i(4, 9));
        d.Add("paint", always, [] { PlatformInput::ScriptedInput::PressMouseButton(0); });
        // Each move waits for the cell before it to be painted: the move to x = 5 waits for (4,
        // 9), the one to x = 8 for (7, 9), and "painted" checks (8, 9) itself. Without the waits
        // the mouse could pass over a cell before the editor had seen it there.
        for (int x = 5; x <= 8; ++x)
            moveOver("paint (" + std::to_string(x) + ", 9)",
                     cellIs(x - 1, 9, [](const EditorMapCell& c) { return c.GetSlotObject(0) == STREET; }),
                     VX::Vec2i(x, 9));
        d.Add("painted", cellIs(8, 9, [](const EditorMapCell& c) { return c.GetSlotObject(0) == STREET; }),
              [] { PlatformInput::ScriptedInput::ReleaseMouseButton(0); });
        d.Add("grow", always, [] { Tap(KEY_F2); });
        // Waiting for width 17 keeps the save from starting on the map as it was before it grew.
        d.AddTypedLine("savemap", [] { return gEditorMapGrid.GetWidth() == 17; }, Keys("savemap maps/edited.kvl"));
        d.Add("saved", [] { return fs::exists("maps/edited.rkm"); }, [this, closeConsole] {
            mFirstSave = TestSupport::ReadFile("maps/edited.kvl");
            closeConsole();
        });
        // An edit after the save, which the load takes back.
        d.Add("unsaved edit", always, [] {
            gEditorMapGrid.GetCell(1, 1)->SetSlot(2000, 0.0f, 0.0f, 0.0f, 0.0f, 5);
        });
        d.AddTypedLine("loadmap", always, Keys("loadmap maps/edited.kvl"));
        // The emptied slot is the sign that the load has happened. The loaded map otherwise
        // matches the one being edited, so without the extra edit there would be nothing to wait
        // for.
        d.Add("loaded", [] { return gEditorMapGrid.GetCell(1, 1)->GetSlotObject(5) == -1; }, closeConsole);
        d.AddTypedLine("save again", always, Keys("savemap maps/again.kvl"));
        d.Add("saved again", [] { return fs::exists("maps/again.rkm"); }, [this, closeConsole] {
            mSecondSave = TestSupport::ReadFile("maps/again.kvl");
            closeConsole();
        });
        d.AddTypedLine("quit", always, SysQuitKeys());
        // Up to here the steps have only been queued; they are carried out during this call.
        EditorShell::Run(mapFile);
        // Copied out first, because the driver is destroyed here while the test still needs its
        // results.
        mDone = d.mDone;
        mGaveUpAt = d.mGaveUpAt;
        mDriver.reset();
    }

    std::unique_ptr<EditorRunDriver> mDriver;
    VX::Vec2i mSelected;
    std::string mFirstSave;
    std::string mSecondSave;
    std::vector<std::string> mDone;
    std::string mGaveUpAt;
};
} // namespace

TEST(EditorEditingHeadlessRun, AShopAndARoadArePlacedWithTheMouseAndSurviveSaveAndLoad)
{
    TestSupport::TempFolder folder("editorediting");
    // The 60 in this script line has to agree with the step count expected in the game's log at
    // the end.
    LayOutHeadlessEditorFolder(folder, "vx.consolecommand(\"game.skirmish maps/again.ini 60\")\n");
    UseBlankBaseMap();

    EditingEditor editor;
    const int code = RunEditorProgram(editor, "-editor");
    unsetenv("TARNWICK_PROGRAM_DIR");

    EXPECT_EQ(0, code);
    // Checked before the saved texts, so that a stalled run reports the step it stopped at and not
    // just an empty file.
    ASSERT_EQ("", editor.mGaveUpAt) << "the run waited in vain";
    ASSERT_FALSE(editor.mDone.empty());
    EXPECT_EQ("quit: typed", editor.mDone.back());
    ASSERT_FALSE(editor.mFirstSave.empty());
    // A map saved, loaded and saved again is the same file.
    EXPECT_EQ(editor.mFirstSave, editor.mSecondSave);

    // The game reads the export with the shop where it was placed, one cell
    // further in since the map grew: its back part two cells behind it.
    TileEngine tiles;
    HelperManager helpers;
    gTileEngine = &tiles;
    gHelperManager = &helpers;
    const bool loaded = MapLoader::LoadTileMap("maps/again.rkm");
    const Tile* shop = tiles.GetTile(VX::Vec2i(6, 6));
    // The kind must be tested before the cast, as only a building tile has mLevelObjects. A
    // missing tile or one of another kind gives -1, which matches neither shop value.
    const int shopObject = shop && shop->mKind == 1 ? static_cast<const BuildingTile*>(shop)->mLevelObjects[0] : -1;
    const int shopTurn = shop ? shop->mRotation : -1;
    const Tile* back = tiles.GetTile(VX::Vec2i(4, 6));
    const int backObject = back && back->mKind == 1 ? static_cast<const BuildingTile*>(back)->mLevelObjects[0] : -1;
    const int width = tiles.mWidth;
    // The globals point at objects on this stack frame, so they are reset before the first ASSERT
    // below, which returns from the test when it fails. What the checks need has been copied into
    // plain values by now, since the tiles don't outlast the clearing.
    tiles.ClearMap();
    gTileEngine = nullptr;
    gHelperManager = nullptr;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(17, width);
    EXPECT_EQ(SHOP_CORNER, shopObject);
    EXPECT_EQ(1, shopTurn);
    EXPECT_EQ(SHOP_BACK, backObject);

    // And a game plays on it, as a player starts one after editing.
    const GamePlayed game = PlayExport(folder, "maps/again.ini", "maps/again.rkm", "Edited");
    EXPECT_EQ(0, game.mCode) << game.mOutput << game.mLog;
    EXPECT_EQ(std::string::npos, game.mLog.find("ERROR AT GAMESTART")) << game.mLog;
    EXPECT_NE(std::string::npos, game.mLog.find("Game::Run(): 60 steps played past the pre-simulation, quitting\n"))
        << game.mLog;
}
