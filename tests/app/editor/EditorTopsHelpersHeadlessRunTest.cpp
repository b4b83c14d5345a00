// Tops and helper layers made with the mouse and the keys on the real editor
// (null renderer, the scripted input through the input layer): a shop's roof
// and storeys set in the top generator window, default Docks tops for the
// rest, two blocked tiles, a renamed layer and a one-way lane whose graph is
// calculated and one connection flipped. The map is saved, loaded and saved
// again to the same bytes; the game reads the export and plays on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorCellBrush.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorModeBar.h"
#include "app/EditorShell.h"
#include "editor/EditorViewport.h"
#include "editor/HelperPanel.h"
#include "editor/LayerList.h"
#include "editor/LayerNameDialog.h"
#include "editor/StatusFrame.h"
#include "editor/TopGeneratorPanel.h"
#include "editor/TopSettingsWindow.h"
#include "editor/TopStyleDialog.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/DropDownList.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/LabeledSlider.h"
#include "engine/render/Matrix.h"
#include "engine/ui/Slider.h"
#include "game/play/MapLoader.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/helpers/VehicleGraphConnection.h"
#include "game/map/helpers/VehicleGraphWaypoint.h"
#include "game/map/tiles/TileEngine.h"
#include "platform/input/ScriptedInput.h"
#include "tests/app/editor/EditorHeadlessPlay.h"
#include "tests/app/editor/EditorProgramRun.h"
#include "tests/app/editor/EditorRunDriver.h"
#include "tests/app/editor/EditorScreenPoint.h"
#include "tests/support/TempFolder.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"

using namespace EditorTest;
namespace fs = std::filesystem;
namespace Scripted = PlatformInput::ScriptedInput;

namespace
{
// The key codes are passed to Tap. The two layer numbers do double duty: each is the row clicked
// in the helper panel's layer list and the index asked of gHelperManager, so the list must show
// the layers in index order. If it did not, the step after the click would wait for a
// mCurrentLayer that never comes.
enum
{
    KEY_2 = 3,
    KEY_3 = 4,
    KEY_B = 48,
    KEY_N = 49,
    KEY_BACKSPACE = 14,
    LAYER_BLOCKED = 3,
    LAYER_GRAPH = 5
};

// Right of the top generator window, which opens over the left of the view.
const VX::Vec2i kShop(10, 4);
// The first tile gets the helper of variant 1 and the second that of variant 0, so the steps named
// "blocked 1" and "blocked 0" click kBlocked[0] and kBlocked[1] in that order.
const VX::Vec2i kBlocked[2] = {VX::Vec2i(5, 9), VX::Vec2i(6, 9)};
// The lane runs up column 8 from row 8 to row 5.
const int kLaneX = 8;
// Both ends belong to the lane: rows 5 to 8 make four indicators and, between neighbours, three
// connections.
const int kLaneFirst = 5;
const int kLaneLast = 8;

// The middle of a widget on the screen, or of one of its rows.
void Middle(VX::Widget* widget, int& x, int& y, int row = 0, int rowHeight = 0)
{
    int ax = 0, ay = 0, w = 0, h = 0;
    widget->GetAbsolutePosition(&ax, &ay);
    widget->GetSize(&w, &h);
    // At most 40 pixels in from the left edge, so a wide widget is hit near its start. With a row
    // height the click goes to the middle of that row, counted from the widget's top: row 3 of
    // height 16 gives ay + 48 + 8. Without one the row is ignored and the widget's middle height
    // is taken.
    x = ax + std::min(w / 2, 40);
    y = rowHeight > 0 ? ay + row * rowHeight + rowHeight / 2 : ay + h / 2;
}

class TopsAndHelpersEditor : public EditorShell
{
public:
    // Nothing happens while the steps are added: each pairs a condition with an action, and
    // EditorShell::Run at the end drives them. Positions and objects are therefore looked up
    // inside the lambdas, when a step's turn comes, because the windows, tiles and helpers they
    // name do not exist yet while the list is built.
    void Run(const char* mapFile) override
    {
        mDriver.reset(new EditorRunDriver(gRootContainer));
        EditorRunDriver& d = *mDriver;
        auto always = [] { return true; };
        // One target shared by all clicks. Each move step overwrites it and the press that follows
        // compares the pointer with it, so a move and its press must stay next to each other in
        // the list.
        auto target = std::make_shared<std::pair<int, int>>(0, 0);
        auto there = [target] {
            return int(gInput->mMouseX) == target->first && int(gInput->mMouseY) == target->second;
        };
        // The mouse to where(), then a click of the button there.
        auto click = [&d, target, there](const std::string& name, std::function<bool()> ready,
                                         std::function<void(int&, int&)> where, int button = 0) {
            d.Add(name + ": move", ready, [target, where] {
                where(target->first, target->second);
                // The scripted mouse takes a distance, not a place: with the pointer at x 100 and
                // the target at 340 it is moved by 240. The press then waits until the input layer
                // reports the pointer on the target's very pixel.
                Scripted::MoveMouse(target->first - int(gInput->mMouseX), target->second - int(gInput->mMouseY));
            });
            d.Add(name + ": press", there, [button] { Scripted::PressMouseButton(button); });
            d.Add(name + ": release", [] { return true; }, [button] { Scripted::ReleaseMouseButton(button); });
        };
        // A ground point that has no place on the screen becomes -1, -1 instead of leaving the
        // last click's target standing, which would press the wrong spot.
        auto overGround = [](float x, float z) {
            return [x, z](int& sx, int& sy) {
                if (!ScreenPointOverGround(x, z, sx, sy))
                    sx = sy = -1;
            };
        };
        // A cell is 5 units wide and the click goes to its centre: the shop's cell (10, 4) becomes
        // the ground point (52.5, 22.5).
        auto overCell = [overGround](const VX::Vec2i& c) {
            return overGround(5.0f * float(c.x) + 2.5f, 5.0f * float(c.y) + 2.5f);
        };
        auto onWidget = [](std::function<VX::Widget*()> widget, int row = 0, bool rows = false) {
            return [widget, row, rows](int& x, int& y) {
                VX::Widget* w = widget();
                // Row heights come from the list itself. If the widget is no ListBox, or no row
                // was asked for, the height stays 0 and Middle falls back to the widget's centre.
                const ListBox* list = rows ? dynamic_cast<ListBox*>(w) : nullptr;
                Middle(w, x, y, row, list ? list->GetRowHeight() : 0);
            };
        };
        auto window = [] { return &TopSettingsWindow::Get(); };
        auto listRow = [&click, onWidget](const std::string& name, std::function<bool()> ready,
                                          std::function<DropDownList*()> list, int row) {
            // The first click lands on the top row of the closed list and opens it. The second
            // waits for STATE_OPEN, since only an open list has the wanted row under the pointer.
            click(name + " opens", ready, onWidget([list] { return list(); }, 0, true));
            click(name + " row", [list] { return list()->GetState() == DropDownList::STATE_OPEN; },
                  onWidget([list] { return list(); }, row, true));
        };
        auto mainCell = [] { return gEditorMapGrid.GetCell(kShop); };
        auto shopTile = [] { return dynamic_cast<BuildingTile*>(gTileEngine->GetTile(kShop)); };

        // The shop is put into the grid by code; the tops and helpers that follow are made through
        // scripted input.
        d.Add("a shop on the map", [] { return gEditorModeBar.GetBar()->IsVisible(); }, [] {
            EditorCellBrush shop;
            shop.SetObject(0);
            shop.Place(*gEditorMapGrid.GetCell(kShop), 0);
        });
        // Top mode; the shop clicked opens its window.
        d.Add("key 2", always, [] { Tap(KEY_2); });
        click("the shop", [] { return EditorViewport::Get()->GetMode() == EditorModeBar::MODE_TOP; }, overCell(kShop));
        listRow("roof", [window] { return window()->IsShown(); },
                [window] { return window()->GetList(TopSettingsWindow::ROW_ROOF); }, 1);
        // Row 1 of the roof list stands for roof 0, so a mRoof of 0 shows that the choice has
        // reached the cell before the wall list is touched.
        listRow("wall", [mainCell] { return mainCell()->mRoof == 0; },
                [window] { return window()->GetList(TopSettingsWindow::ROW_TOP_WALL); }, 1);
        // Three clicks on the track right of the thumb: three storeys.
        for (int i = 0; i < 3; ++i)
            click("a storey more " + std::to_string(i),
                  [mainCell, i] { return mainCell()->mTopWall == 0 && mainCell()->mWallCount == i; },
                  [window](int& x, int& y) {
                      // Two pixels inside the right end of the track, so the click stays right of
                      // the thumb at these low counts. Click i waits for a wall count of exactly
                      // i, which keeps a click from being sent before the one before it has taken
                      // effect.
                      Slider* slider = window()->GetSlider(0)->GetSlider();
                      int ax = 0, ay = 0, w = 0, h = 0;
                      slider->GetAbsolutePosition(&ax, &ay);
                      slider->GetSize(&w, &h);
                      x = ax + w - 2;
                      y = ay + h / 2;
                  });
        // These values are read from the tile in gTileEngine, not from the editor's cell, so they
        // show that the settings were also built into the map.
        d.Add("three storeys", [mainCell] { return mainCell()->mWallCount == 3; }, [this, shopTile] {
            mShopFloors = shopTile()->GetWallFloors();
            mShopRoof = shopTile()->GetRoofId();
            mShopTop = shopTile()->mLevelObjects[1];
        });
        // Default tops: the question, OK, the Docks style.
        auto topPanel = [] { return gEditorModeBar.GetTopPanel(); };
        click("make default tops", always, onWidget([topPanel] { return topPanel()->GetMakeDefaultTopsButton(); }));
        click("ok", [topPanel] { return topPanel()->GetPendingDialog() != nullptr; },
              onWidget([topPanel] { return topPanel()->GetPendingDialog()->GetButtons()[0]; }));
        click("docks", [] { return TopStyleDialog::Get().IsShown(); },
              onWidget([] { return TopStyleDialog::Get().GetStyleButton(3); }));
        d.Add("docks tops", [] { return !TopStyleDialog::Get().IsShown(); }, [this] {
            // Tells the failures apart: -3 means this step was never reached, -2 that no ownerless
            // building with object 1 was found, any other value is that building's wall.
            mBackWall = -2;
            for (int y = 0; y < gEditorMapGrid.GetHeight(); ++y)
                for (int x = 0; x < gEditorMapGrid.GetWidth(); ++x)
                {
                    const EditorMapCell* c = gEditorMapGrid.GetCell(x, y);
                    if (c->mIsBuilding && !c->HasOwner() && c->mBuildingObject == 1)
                        mBackWall = c->mTopWall;
                }
            // The shop already has its own settings, and the default tops must leave its three
            // storeys alone.
            mKeptWallCount = gEditorMapGrid.GetCell(kShop)->mWallCount;
        });

        // Helper mode: blocked tiles of variants 1 and 0.
        auto helperPanel = [] { return gEditorModeBar.GetHelperPanel(); };
        d.Add("key 3", always, [] { Tap(KEY_3); });
        listRow("blocked layer", [] { return EditorViewport::Get()->GetMode() == EditorModeBar::MODE_HELPER; },
                [helperPanel]() -> DropDownList* { return helperPanel()->GetLayerList(); }, LAYER_BLOCKED);
        d.Add("N", [] { return gHelperManager->mCurrentLayer == LAYER_BLOCKED; }, [] { Tap(KEY_N); });
        click("blocked 1", [] { return EditorViewport::Get()->GetCarriedHelper() != nullptr; }, overCell(kBlocked[0]));
        d.Add("B", [] { return gHelperManager->GetLayer(LAYER_BLOCKED)->GetObjects().size() >= 1; },
              [] { Tap(KEY_B); });
        // Placing a helper leaves it in the hand, so after B the same carried helper is checked
        // for variant 0. The right click further down is what lets go of it, and the renaming
        // waits for that.
        click("blocked 0", [] { return EditorViewport::Get()->GetCarriedHelper()->mVariant == 0; },
              overCell(kBlocked[1]));
        click("drop", [] { return gHelperManager->GetLayer(LAYER_BLOCKED)->GetObjects().size() >= 2; },
              overCell(kBlocked[1]), 1);
        // Rename the layer: right click, the name typed anew, OK.
        click("rename", [] { return EditorViewport::Get()->GetCarriedHelper() == nullptr; },
              onWidget([helperPanel] { return helperPanel()->GetLayerList(); }), 1);
        click("name box", [] { return LayerNameDialog::Get().IsShown(); },
              onWidget([] { return LayerNameDialog::Get().GetNameBox(); }));
        // Twenty backspaces clear a name of up to twenty characters. Letters left over would keep
        // the box from reading exactly "lots", and the OK step would wait in vain.
        d.Add("type", always, [] {
            for (int i = 0; i < 20; ++i)
                Tap(KEY_BACKSPACE);
            for (int code : Keys("lots"))
                Tap(code);
        });
        click("name ok", [] { return LayerNameDialog::Get().GetNameBox()->GetText() == "lots"; },
              onWidget([] { return LayerNameDialog::Get().GetOkButton(); }));

        // The graph: indicators up the lane, calculated, one connection flipped.
        listRow("graph layer", [] { return !LayerNameDialog::Get().IsShown(); },
                [helperPanel]() -> DropDownList* { return helperPanel()->GetLayerList(); }, LAYER_GRAPH);
        d.Add("indicator", [] { return gHelperManager->mCurrentLayer == LAYER_GRAPH; }, [] {
            // From variant 0 the next is the indicator.
            Tap(KEY_N);
        });
        // Placed from row 8 up to row 5, which sets the lane's direction. Each click waits for the
        // indicators before it: none for row 8, one for row 7, three for row 5.
        for (int y = kLaneLast; y >= kLaneFirst; --y)
            click("indicator at row " + std::to_string(y),
                  [y] {
                      const HelperObject* carried = EditorViewport::Get()->GetCarriedHelper();
                      return carried != nullptr && carried->mVariant == 1 &&
                             gVehicleGraph->GetObjects().size() == size_t(kLaneLast - y);
                  },
                  overCell(VX::Vec2i(kLaneX, y)));
        click("calc graph", [] { return gVehicleGraph->GetObjects().size() == size_t(kLaneLast - kLaneFirst + 1); },
              onWidget([helperPanel] { return helperPanel()->GetButton(HelperPanel::BUTTON_CALC_GRAPH); }));
        // On the middle of the drawn bar of a connection.
        click("a connection", [] { return StatusFrame::Get().GetText() == "New vehicle graph calculated!"; },
              [](int& x, int& y) {
                  // The first connection in use is taken, as slots of the list may be null. With
                  // none at all the target stays at -1, -1.
                  x = y = -1;
                  for (VehicleGraphConnection* c : gVehicleGraph->mConnections)
                      if (c != nullptr)
                      {
                          VX::Matrix m;
                          c->GetMatrix(m);
                          const VX::Vec3f p = m.Transform(VX::Vec3f(0.5f, 0.4f, 0.0f));
                          // The height p.y goes along, so that the pixel lies on the raised bar
                          // and not on the ground beneath it.
                          if (!ScreenPointOverGround(p.x, p.z, x, y, p.y))
                              x = y = -1;
                          return;
                      }
              });
        click("flip", [] { return EditorViewport::Get()->GetGrabbedHelper() != nullptr; },
              onWidget([helperPanel] { return helperPanel()->GetButton(HelperPanel::BUTTON_FLIP); }));
        // The lane was laid towards smaller z, from row 8 (clicked at z 42.5) to row 7 (z 37.5)
        // and on. A connection whose end has the greater z can thus only be the flipped one.
        d.Add("flipped", [] { return StatusFrame::Get().GetText() == "Connection flipped."; }, [this] {
            mFlippedDown = false;
            for (VehicleGraphConnection* c : gVehicleGraph->mConnections)
            {
                const VehicleGraphWaypoint* from = c ? gVehicleGraph->GetWaypoint(c->mFrom) : nullptr;
                const VehicleGraphWaypoint* to = c ? gVehicleGraph->GetWaypoint(c->mTo) : nullptr;
                mFlippedDown = mFlippedDown || (from && to && to->mPosition.z > from->mPosition.z);
            }
        });

        // Save, load, save again.
        auto closeConsole = [] { Tap(41); };
        d.AddTypedLine("savemap", always, Keys("savemap maps/tops.kvl"));
        // The export's appearance is taken as the sign that the save is through, and only then is
        // the .kvl read for the comparison.
        d.Add("saved", [] { return fs::exists("maps/tops.rkm"); }, [this, closeConsole] {
            mFirstSave = TestSupport::ReadFile("maps/tops.kvl");
            closeConsole();
        });
        d.AddTypedLine("loadmap", always, Keys("loadmap maps/tops.kvl"));
        d.Add("loaded", always, closeConsole);
        d.AddTypedLine("save again", always, Keys("savemap maps/again.kvl"));
        d.Add("saved again", [] { return fs::exists("maps/again.rkm"); }, [this, closeConsole] {
            mSecondSave = TestSupport::ReadFile("maps/again.kvl");
            mLoadedName = gHelperManager->GetLayer(LAYER_BLOCKED)->mName;
            mLoadedFloors = gEditorMapGrid.GetCell(kShop)->mWallCount;
            closeConsole();
        });
        d.AddTypedLine("quit", always, SysQuitKeys());
        EditorShell::Run(mapFile);
        // Copied out before the reset, which destroys the driver and its lists; the test reads
        // them after the run.
        mDone = d.mDone;
        mGaveUpAt = d.mGaveUpAt;
        mDriver.reset();
    }

    std::unique_ptr<EditorRunDriver> mDriver;
    // The starting values differ from what the test expects, so a step that never ran cannot pass
    // for a good result.
    int mShopFloors = -1, mShopRoof = -2, mShopTop = -2, mBackWall = -3, mKeptWallCount = -1;
    bool mFlippedDown = false;
    std::string mFirstSave, mSecondSave, mLoadedName;
    int mLoadedFloors = -1;
    std::vector<std::string> mDone;
    std::string mGaveUpAt;
};
} // namespace

TEST(EditorTopsHelpersHeadlessRun, TopsBlockedTilesAndALaneMadeByHandReachTheGame)
{
    TestSupport::TempFolder folder("editortopshelpers");
    // This line is for the game started at the end of the test: it plays the export of the second
    // save for 300 steps, the number looked for in the log.
    LayOutHeadlessEditorFolder(folder, "vx.consolecommand(\"game.skirmish maps/again.ini 300\")\n");
    UseBlankBaseMap();

    TopsAndHelpersEditor editor;
    const int code = RunEditorProgram(editor, "-editor");
    unsetenv("TARNWICK_PROGRAM_DIR");

    EXPECT_EQ(0, code);
    ASSERT_EQ("", editor.mGaveUpAt) << "the run waited in vain";
    EXPECT_EQ("quit: typed", editor.mDone.back());
    // The window's roof and storeys reached the shop's tile.
    EXPECT_EQ(0, editor.mShopRoof);
    EXPECT_EQ(3, editor.mShopFloors);
    EXPECT_GE(editor.mShopTop, 0);
    // Default tops went to the building without settings only.
    EXPECT_EQ(0, editor.mBackWall);
    EXPECT_EQ(3, editor.mKeptWallCount);
    EXPECT_TRUE(editor.mFlippedDown) << "one connection runs down the lane";
    // Two saves that could not be read would both be empty and compare equal, so this is asserted
    // first.
    ASSERT_FALSE(editor.mFirstSave.empty());
    EXPECT_EQ(editor.mFirstSave, editor.mSecondSave);
    EXPECT_EQ("lots", editor.mLoadedName);
    EXPECT_EQ(3, editor.mLoadedFloors);

    // The game's reader finds the blocked tiles, the helpers and the graph.
    TileEngine tiles;
    HelperManager helpers;
    // The loader works on the global engine and manager, so local ones stand in for them while the
    // export is read.
    gTileEngine = &tiles;
    gHelperManager = &helpers;
    const bool loaded = MapLoader::LoadTileMap("maps/again.rkm");
    // A missing tile reads as 0, which neither expected value matches, so it fails the test
    // instead of crashing it.
    const int blocked0 = tiles.GetTile(kBlocked[0]) ? tiles.GetTile(kBlocked[0])->mReserved : 0;
    const int blocked1 = tiles.GetTile(kBlocked[1]) ? tiles.GetTile(kBlocked[1])->mReserved : 0;
    const size_t blockers = helpers.GetLayer(LAYER_BLOCKED) ? helpers.GetLayer(LAYER_BLOCKED)->GetObjects().size() : 0;
    int waypoints = 0, connections = 0;
    if (VehicleGraph* graph = dynamic_cast<VehicleGraph*>(helpers.FindLayer("VehicleGraph")))
    {
        for (auto* w : graph->mWaypoints)
            waypoints += w != nullptr ? 1 : 0;
        for (auto* c : graph->mConnections)
            connections += c != nullptr ? 1 : 0;
    }
    // Everything needed has been copied into plain numbers by now. The globals must be cleared
    // before the first ASSERT, because a failing one leaves the function and would leave them
    // pointing at destroyed locals.
    tiles.ClearMap();
    gTileEngine = nullptr;
    gHelperManager = nullptr;
    ASSERT_TRUE(loaded);
    // Variant 1 reserves its tile as -2, variant 0 as -3.
    EXPECT_EQ(-2, blocked0);
    EXPECT_EQ(-3, blocked1);
    EXPECT_EQ(2u, blockers);
    EXPECT_EQ(kLaneLast - kLaneFirst + 1, waypoints);
    // Four waypoints in a row give three connections; the flip turned one round and added none.
    EXPECT_EQ(kLaneLast - kLaneFirst, connections);

    // A game of 300 steps plays on it.
    const GamePlayed game = PlayExport(folder, "maps/again.ini", "maps/again.rkm", "Tops");
    EXPECT_EQ(0, game.mCode) << game.mOutput << game.mLog;
    EXPECT_EQ(std::string::npos, game.mLog.find("ERROR AT GAMESTART")) << game.mLog;
    // The exit code alone would not show that the game got this far, so the log must also name all
    // 300 steps.
    EXPECT_NE(std::string::npos, game.mLog.find("Game::Run(): 300 steps played past the pre-simulation, quitting\n"))
        << game.mLog;
}
