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
    // Where the row's name ends in the row, and the segments placed from x
    // on (never left of their usual place), so that a long name in some
    // language keeps clear of them; a window lines its rows' segments up
    // after its longest name.
    int NameEnd() const;
    void PlaceSegments(int first);

    static constexpr int kNameX = 47;
    static constexpr int kFirstSegment = 170;
    static constexpr int kPitch = 64;
    static constexpr int kSegmentsEnd = kFirstSegment + kPitch * kSegments;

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
