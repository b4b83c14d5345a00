#pragma once

#include <string>

// Draws the minimap's pictures into <folder>: the frame (its alpha is the
// disc's hit mask), the base under the discs, the marker and alert strips of
// 16 x 16 frames, the boss marker and arrow (white, tinted by the family's
// colour) and the ground pictures, 8 x 8 cells in a column per ground object
// and a row per quarter turn.
bool DrawMinimapArt(const std::string& folder, const char* tool);
