#pragma once

#include <string>

#include "engine/render/RenderColor.h"

class Container;
class Label;

// The looks the four hall-of-fame pages share, so that a headline or a row of
// the local player reads the same on every page.
namespace HallOfFameStyle
{
const VX::RenderColor kRowColour(0, 210, 255, 255);
const VX::RenderColor kLocalColour(230, 235, 200, 255);
const VX::RenderColor kHeadlineColour(0, 187, 255, 255);
const VX::RenderColor kHeaderColour(150, 150, 160, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);

void ApplyHeadlineStyle(Label* label);
void ApplyHeaderStyle(Label* label);
// `font` is the row font style of the page.
void ApplyRowStyle(Label* label, const char* font, VX::RenderColor colour);
// The profile's player name, which marks the rows of this machine's player;
// "NotFound" without a profile or a name.
std::string LocalPlayerName();
// The row colour of a player's name: the local player's own rows stand out.
VX::RenderColor RowColourFor(const std::string& name);
// A clear page root over the whole content area of the front end, 800 by 600
// without one.
Container* CreatePageRoot();
} // namespace HallOfFameStyle
