#pragma once

#include <string>

class Container;
class ImageRect;
class Label;

namespace VX
{
class Widget;
}

// One family's line of the statistics screen: its name, enemy kills and the
// highscores its units hold, with the marker of a family that is out.
class StatsScreenRow
{
public:
    static constexpr int kMaxHighscoreLines = 30;

    void Init(Container* parent, const std::string& name, unsigned int colour, int x, int y);
    void Destroy();

    Container* mContainer = nullptr;
    VX::Widget* mBackground = nullptr;
    Label* mName = nullptr;
    Label* mKills = nullptr;
    Label* mHighscoreLines[kMaxHighscoreLines] = {};
    VX::Widget* mOutMarker = nullptr;
    ImageRect* mOutImage = nullptr;
};
