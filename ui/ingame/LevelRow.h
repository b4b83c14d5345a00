#pragma once

#include <string>

#include "engine/render/RenderColor.h"

class Container;
class ImageRect;
class Label;
class ProgressBar;
namespace VX
{
class Widget;
}

// One skill row of the stats window: a dark band with the skill's name, six
// segments with their backings and a line saying what the level gives.
struct LevelRow
{
    static constexpr int kSegments = 6;

    // Builds the row in the window at y; the colour is not used: names are
    // always cream and segments always fill light blue.
    void Init(Container* parent, std::string name, VX::RenderColor colour, int y);
    void SetLevelText(std::string text);

    Container* mContainer = nullptr;
    VX::Widget* mBand = nullptr;
    Label* mName = nullptr;
    Label* mLevelText = nullptr;
    ProgressBar* mSegments[kSegments] = {};
    VX::Widget* mBackings[kSegments] = {};
    ImageRect* mIndicatorImage = nullptr;
};

// Deletes the row's widgets and image, then the row, and clears the pointer.
void DeleteLevelRow(LevelRow*& row);
