#pragma once

#include <string>
#include <vector>

class Container;
class ImageRect;
class Label;
namespace VX
{
class Widget;
}

// The titled field every row of the option screens stands in: a 599 x 26
// picture with the row's title at its left. The kinds of row add their input
// at the fixed columns of the panel. A row only shows and reports an index into
// its value texts; what a value means is its screen's business.
class OptionControl
{
public:
    OptionControl();
    virtual ~OptionControl();
    OptionControl(const OptionControl&) = delete;
    OptionControl& operator=(const OptionControl&) = delete;

    // A second build keeps the first title and position: sliders are rebuilt
    // for new value lists without moving.
    void Build(Container* parent, int x, int y, const std::string& title, const std::vector<std::string>& values);
    void Destroy();

    const std::vector<std::string>& GetValues() const { return values; }
    VX::Widget* GetBackground() const { return background; }
    Label* GetTitle() const { return title; }

protected:
    VX::Widget* background;
    Label* title;
    ImageRect* image;
    std::vector<std::string> values;
};

// Applies the rows' font and the value-text colours to one of their labels.
void StyleOptionLabel(Label* label, bool valueText);
