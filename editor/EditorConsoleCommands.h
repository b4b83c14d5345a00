#pragma once

#include <string>

// The editor's console commands: the map maker's operations that have no
// button (maps by name, block copy and crop, tops, visibility, render switches,
// the game clock). They exist only while the editor runs.
class EditorConsoleCommands
{
public:
    // Registers the commands in their fixed order.
    static void Register();

    // Splits the argument at white space into count numbers read with atoi.
    // Words that are missing keep the values given; read (when given) counts the
    // words read. False for an empty argument.
    static bool ReadNumbers(const std::string& argument, int* values, int count, int* read = nullptr);

    static void SaveMap(const std::string& argument);
    static void LoadMap(const std::string& argument);
    static void LoadTileMap(const std::string& argument);
    static void MakeTops(const std::string& argument);
    static void SetDayTime(const std::string& argument);
    static void TimeScale(const std::string& argument);
    static void RestoreTiles(const std::string& argument);
    static void ToggleVisibility(const std::string& argument);
    static void CalcVis(const std::string& argument);
    static void ToggleWaypointMode(const std::string& argument);
    static void RemoveTopsToggle(const std::string& argument);
    static void CropMap(const std::string& argument);
    static void CutPaste(const std::string& argument);
    static void CopyPaste(const std::string& argument);
    static void CalcStreetDirt(const std::string& argument);
    static void RenderNoBuildings(const std::string& argument);
    static void RenderStreetLevelOnly(const std::string& argument);
    static void RenderNormal(const std::string& argument);
    static void Reload(const std::string& argument);
    static void SpecificTops(const std::string& argument);
    static void DeleteHelpers(const std::string& argument);
    static void ToggleTimeStampMethod(const std::string& argument);

private:
    static void MoveBlock(const std::string& argument, bool cut);
};
