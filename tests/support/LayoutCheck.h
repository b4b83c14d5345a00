#pragma once

#include <string>
#include <vector>

class Container;

namespace TestSupport
{
// What a person would see wrong on a screen, found from the widget tree as it
// stands: a text wider or taller than the widget that holds it (or cut short
// to fit), a text that runs out of its panel, two visible siblings that lie
// over each other, and a button with neither a label nor a picture. Each
// fault is one line naming the widgets and their rectangles on the screen.
struct LayoutFault
{
    std::string text;
};

// Walks the visible part of the tree under root. Pictures without text or
// input are backdrops and may lie under anything; the rows of scroll areas
// are left to the area, which clips them.
std::vector<LayoutFault> CheckLayout(Container* root);

// The frame the tree was drawn into: 8-bit RGBA rows, the bottom row first
// as OpenGL reads them back.
struct Frame
{
    int width = 0;
    int height = 0;
    const unsigned char* rgba = nullptr;
};

// As above, and with the drawn frame a text that does not stand out from
// what lies under it (dark on dark, light on light, a colour on its own
// colour) is a fault too: its colour against the colour around its letters
// must reach a contrast a person reads without effort. A text with an outline
// that stands out from the text is read by its outline.
std::vector<LayoutFault> CheckLayout(Container* root, const Frame& frame);

// The faults one per line, for a test's failure message.
std::string DescribeFaults(const std::vector<LayoutFault>& faults);
} // namespace TestSupport
