#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderColor.h"
#include "engine/render/Vec3f.h"

// The sun and moon of the city: the colour tables by even hour, one table a game
// day, and what a given hour of a given day gives the light and the lamps. The
// tile engine owns the tables and adds the light each frame.
class Daylight
{
public:
    typedef std::vector<VX::Vec3f> Table;

    // This hour's light, all the tile engine hands to the scene renderer.
    struct Light
    {
        VX::Vec3f mDirection;
        VX::RenderColor mColour;
        VX::RenderColor mSecondColour;
        bool mNight = false;
        float mLampIntensity = 0.0f;
    };

    // Appends one table per section of the file, in file order; the built-in
    // table when the file is missing or yields none.
    static void LoadTables(const std::string& fileName, std::vector<Table>& tables);
    static Table BuiltInTable();
    // tables must not be empty; a short table gives white for its missing hours.
    static Light Compute(const std::vector<Table>& tables, float hour, int day);
    // Truncates toward zero and keeps the low eight bits. A custom map names its
    // own daylight file, so values beyond the int range (or not numbers at all)
    // must not reach the conversion: they count as 0.
    static uint8_t ToByte(float value);
};
