/*
 * Turns typed console commands into calls on the editor document, the map grid, the tile engine,
 * the object catalogue, the helper manager and the game clock. Register hands the static functions
 * to the console, and each takes its argument as plain text. Commands with coordinates parse them
 * through ReadNumbers over preset values, so that a missing word can be told from a typed one, and
 * call the target only after their checks. The class keeps no state of its own: what a command
 * changes lives in the objects it calls.
 */
#include "editor/EditorConsoleCommands.h"

#include <cstdlib>
#include <sstream>

#include "editor/EditorDocument.h"
#include "editor/EditorMapGrid.h"
#include "editor/VisibilityCalculator.h"
#include "engine/core/System.h"
#include "game/core/GameConsoleCommands.h"
#include "game/sim/GameTime.h"
#include "game/map/EditorView.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
// Fails InsideMap in any of the four places: as a first corner it is below 0, and as a second
// corner it is not greater than a first corner of 0 or more.
const int kMissingCoordinate = -1;
// An offset of -1 is a valid move, so a missing offset needs a number that carries the block off
// the map instead. For "10 10 12 12 3" dy keeps this value, y2 + dy becomes 100000011 and
// MoveBlock refuses the input.
const int kMissingOffset = 99999999;
const int kDefaultStreetObject = 5001;

void InputNotValid()
{
    VX::System::CPrint("input not valid!:");
}

// Both corners are cells of the map and the second must be greater on both axes. On a map 100
// wide, x from 0 to 99 passes, while 5 to 5 is refused, so a block is at least 2 x 2 cells.
bool InsideMap(int x1, int y1, int x2, int y2)
{
    const int width = gEditorMapGrid.GetWidth(), height = gEditorMapGrid.GetHeight();
    return x1 >= 0 && x1 < x2 && x2 < width && y1 >= 0 && y1 < y2 && y2 < height;
}
} // namespace

// Words beyond count are ignored. A word that does not start with a number still counts as read
// and gives 0, and "12abc" gives 12. An argument of blanks alone is not empty: the result is true
// with read at 0 and the values untouched, so callers have to check the values or the count and
// not just the result.
bool EditorConsoleCommands::ReadNumbers(const std::string& argument, int* values, int count, int* read)
{
    if (read != nullptr)
        *read = 0;
    if (argument.empty())
        return false;
    std::istringstream words(argument);
    std::string word;
    for (int i = 0; i < count && words >> word; ++i)
    {
        values[i] = std::atoi(word.c_str());
        if (read != nullptr)
            *read = i + 1;
    }
    return true;
}

void EditorConsoleCommands::Register()
{
    // Without the system object there is no console to register with, and the call does nothing.
    if (!VX::gSystem)
        return;
    VX::System& s = *VX::gSystem;
    s.CAddCommand("bigcity", "toggles if tops should stay visible", BigCityCommand);
    s.CAddCommand("savetilemap", "save a tileengine map", SaveTileMapCommand);
    // Registers this class's own function, which runs the game's load command and then fits the
    // engine to the editor's grid.
    s.CAddCommand("loadtilemap", "load a tileengine map", LoadTileMap);
    s.CAddCommand("maketops", "generate the tops", MakeTops);
    s.CAddCommand("savemap", "save an editor map", SaveMap);
    s.CAddCommand("loadmap", "load an editor map", LoadMap);
    s.CAddCommand("setdaytime", "sets the time of day", SetDayTime);
    s.CAddCommand("timescale", "set the relative game running speed", TimeScale);
    s.CAddCommand("restoretiles", "restores lost/empty tiles", RestoreTiles);
    s.CAddCommand("togglevisibility", "toggles visibility mode on/off", ToggleVisibility);
    s.CAddCommand("calcvis", "calculates visibility", CalcVis);
    s.CAddCommand("togglewaypointmode", "toggles waypoint mode on/off", ToggleWaypointMode);
    s.CAddCommand("removetopstoggle", "toggles remove tops on/off", RemoveTopsToggle);
    s.CAddCommand("cropmap", "crops the tile map", CropMap);
    s.CAddCommand("cutpaste", "cuts a block in the map", CutPaste);
    s.CAddCommand("copypaste", "copies a block in the map", CopyPaste);
    s.CAddCommand("calcstreetdirt", "show streetdirt", CalcStreetDirt);
    s.CAddCommand("render_nobuildings", "render nobuildings", RenderNoBuildings);
    s.CAddCommand("render_streetlevelonly", "render streetlevelonly", RenderStreetLevelOnly);
    s.CAddCommand("render_normal", "render normal", RenderNormal);
    s.CAddCommand("reload", "reloads a tileobject", Reload);
    s.CAddCommand("specifictops", "sets all tops to wallid", SpecificTops);
    s.CAddCommand("deletehelpers", "deletes helpers within a bounding box", DeleteHelpers);
    s.CAddCommand("toggletimestampmethod", "set method for timestamp", ToggleTimeStampMethod);
}

void EditorConsoleCommands::SaveMap(const std::string& argument)
{
    if (gEditorDocument == nullptr)
        return;
    // The name is set before Save, which is not given one. An empty argument means the map called
    // "default", the same as in LoadMap.
    gEditorDocument->SetFileName(argument.empty() ? "default" : argument);
    gEditorDocument->Save(true);
}

void EditorConsoleCommands::LoadMap(const std::string& argument)
{
    if (gEditorDocument != nullptr)
        gEditorDocument->LoadFile(argument.empty() ? "default" : argument);
}

void EditorConsoleCommands::LoadTileMap(const std::string& argument)
{
    LoadTileMapCommand(argument);
    // The file's tiles may be of another size than the grid: the grid is the
    // map, so the engine takes its size again and every cell rebuilds its tile.
    if (gTileEngine == nullptr)
        return;
    const int width = gEditorMapGrid.GetWidth(), height = gEditorMapGrid.GetHeight();
    // When the sizes agree, the loaded tiles stay as they are and no cell is applied.
    if (gTileEngine->mWidth != width || gTileEngine->mHeight != height)
    {
        // Printed before the grid is allocated anew, while the engine still holds the size that
        // came with the file.
        VX::System::CPrint("EditorConsoleCommands::LoadTileMap(): the tiles of %d x %d do not fit the %d x %d map; "
                           "the map's cells are applied instead",
                           gTileEngine->mWidth, gTileEngine->mHeight, width, height);
        // The old tiles go first, then the grid gets the map's size, and only then can the cells
        // build their tiles in it.
        gTileEngine->ClearMap();
        gTileEngine->AllocateGrid(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (EditorMapCell* cell = gEditorMapGrid.GetCell(x, y))
                    cell->Apply(true);
    }
}

void EditorConsoleCommands::MakeTops(const std::string&)
{
    // Every building tile's top built anew from the wall and roof it names,
    // none taken from the building's defaults.
    if (gTileEngine != nullptr)
        gTileEngine->GenerateAllTops(false);
}

void EditorConsoleCommands::SetDayTime(const std::string& argument)
{
    // The typed hours count from 18: "2" passes 20.0 and "-6" passes 12.0. An empty argument reads
    // as 0 and passes 18.0.
    gGameTime.SetTimeFromHours(float(std::atof(argument.c_str())) + 18.0f);
}

void EditorConsoleCommands::TimeScale(const std::string& argument)
{
    // Fractions are accepted, so "0.5" passes half speed. An empty argument reads as 0 and passes
    // a speed of 0.
    gGameTime.SetSpeed(float(std::atof(argument.c_str())));
}

void EditorConsoleCommands::RestoreTiles(const std::string&)
{
    // A negative object number in slot 0 marks the cell as having no ground. Cells with an object
    // there keep it, and the other slots are not looked at.
    for (int y = 0; y < gEditorMapGrid.GetHeight(); ++y)
        for (int x = 0; x < gEditorMapGrid.GetWidth(); ++x)
            if (EditorMapCell* cell = gEditorMapGrid.GetCell(x, y))
                if (cell->mSlotObject[0] < 0)
                    cell->mSlotObject[0] = kDefaultStreetObject;
}

void EditorConsoleCommands::ToggleVisibility(const std::string&)
{
    if (gEditorDocument != nullptr)
        gEditorDocument->ToggleVisibilityView();
}

void EditorConsoleCommands::CalcVis(const std::string&)
{
    if (gEditorDocument != nullptr)
        gEditorDocument->CalculateVisibility();
}

void EditorConsoleCommands::ToggleWaypointMode(const std::string&)
{
    if (gEditorDocument != nullptr)
        gEditorDocument->mWaypointMode = !gEditorDocument->mWaypointMode;
}

void EditorConsoleCommands::RemoveTopsToggle(const std::string&)
{
    if (gTileEngine != nullptr)
        gTileEngine->ToggleRemoveTops();
}

void EditorConsoleCommands::CropMap(const std::string& argument)
{
    int v[4] = {kMissingCoordinate, kMissingCoordinate, kMissingCoordinate, kMissingCoordinate};
    if (!ReadNumbers(argument, v, 4))
        return;
    if (!InsideMap(v[0], v[1], v[2], v[3]))
    {
        InputNotValid();
        return;
    }
    VX::System::CPrint("cropping map:");
    gEditorMapGrid.Crop(VX::Vec2i(v[0], v[1]), VX::Vec2i(v[2], v[3]));
}

// Shared by cutpaste and copypaste, which differ only in the cut flag handed to CopyBlock. The
// words are x1 y1 x2 y2 dx dy, the last two being the distance to move and not a target position.
void EditorConsoleCommands::MoveBlock(const std::string& argument, bool cut)
{
    int v[6] = {kMissingCoordinate, kMissingCoordinate, kMissingCoordinate,
                kMissingCoordinate, kMissingOffset,     kMissingOffset};
    if (!ReadNumbers(argument, v, 6))
        return;
    const int width = gEditorMapGrid.GetWidth(), height = gEditorMapGrid.GetHeight();
    // The offsets come from the console: they are added as 64-bit numbers.
    const long long x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3], dx = v[4], dy = v[5];
    // InsideMap has already put the first corner below the second, so testing the moved first
    // corner against 0 and the moved second one against the size covers the whole block. On a map
    // 100 wide, x 10 to 20 may move by -10 to 79.
    if (!InsideMap(v[0], v[1], v[2], v[3]) || x1 + dx < 0 || y1 + dy < 0 || x2 + dx >= width || y2 + dy >= height)
    {
        InputNotValid();
        return;
    }
    VX::System::CPrint("block moved:");
    gEditorMapGrid.CopyBlock(VX::Vec2i(v[0], v[1]), VX::Vec2i(v[2], v[3]), VX::Vec2i(v[4], v[5]), cut);
}

void EditorConsoleCommands::CutPaste(const std::string& argument)
{
    MoveBlock(argument, true);
}

void EditorConsoleCommands::CopyPaste(const std::string& argument)
{
    MoveBlock(argument, false);
}

void EditorConsoleCommands::CalcStreetDirt(const std::string&)
{
    if (gTileEngine != nullptr)
        gTileEngine->CreateStreetTextures();
}

void EditorConsoleCommands::RenderNoBuildings(const std::string&)
{
    if (gEditorDocument != nullptr)
        gEditorDocument->SetRenderMode(EditorView::RENDER_NO_BUILDINGS);
}

void EditorConsoleCommands::RenderStreetLevelOnly(const std::string&)
{
    if (gEditorDocument != nullptr)
        gEditorDocument->SetRenderMode(EditorView::RENDER_GROUND_ONLY);
}

void EditorConsoleCommands::RenderNormal(const std::string&)
{
    if (gEditorDocument != nullptr)
        gEditorDocument->SetRenderMode(EditorView::RENDER_NORMAL);
}

void EditorConsoleCommands::Reload(const std::string& argument)
{
    if (argument.empty())
        return;
    const int id = std::atoi(argument.c_str());
    // The number is checked against the catalogue's range before it is used to look up a slot.
    if (id < 0 || id >= TileObjectCatalog::NUM_DEFINITIONS)
        return;
    const TileObjectSlot* slot = gTileObjectCatalog ? gTileObjectCatalog->GetSlot(id) : nullptr;
    // Only an object already in memory is reloaded; this command does not load one for the first
    // time.
    if (slot == nullptr || !slot->mLoaded)
    {
        VX::System::CPrint("tileobject NOT reloaded (not loaded yet!)");
        return;
    }
    gTileObjectCatalog->ReloadObject(id);
    VX::System::CPrint("tileobject reloaded: %d", id);
}

void EditorConsoleCommands::SpecificTops(const std::string& argument)
{
    if (argument.empty())
    {
        VX::System::CPrint("Missing input- type wallID (0-19)");
        return;
    }
    const int wall = std::atoi(argument.c_str());
    // Wall numbers run from 0 to 19 inclusive; others are dropped without a message.
    if (wall < 0 || wall > 19)
        return;
    gEditorMapGrid.GenerateTopsByWall(wall);
}

void EditorConsoleCommands::DeleteHelpers(const std::string& argument)
{
    int v[4] = {kMissingCoordinate, kMissingCoordinate, kMissingCoordinate, kMissingCoordinate};
    int read = 0;
    if (!ReadNumbers(argument, v, 4, &read))
        return;
    // The coordinates are not checked against the map here, so the count of words read is what
    // tells a missing one from a typed -1.
    if (read < 4 || gHelperManager == nullptr)
    {
        InputNotValid();
        return;
    }
    VX::System::CPrint("helpers deleted!");
    gHelperManager->RemoveInTilesOfCurrentLayer(VX::Vec2i(v[0], v[1]), VX::Vec2i(v[2], v[3]));
}

void EditorConsoleCommands::ToggleTimeStampMethod(const std::string&)
{
    if (gEditorDocument == nullptr)
        return;
    gEditorDocument->mKeepTimeStamp = !gEditorDocument->mKeepTimeStamp;
    // Tests the flag after the flip, so the message names the method now in force.
    VX::System::CPrint(gEditorDocument->mKeepTimeStamp
                           ? "- Using previous timestamp when saving (ensure to overwrite an old .rkm file)"
                           : "- Creating new timestamp when saving");
}
