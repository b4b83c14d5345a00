#pragma once

#include <string>
#include <vector>

#include "engine/ui/Container.h"

class Label;
class Slider;
namespace VX
{
class Vec2i;
}

// A slider with a label that names its current step from a list of strings.
class LabeledSlider : public Container
{
public:
    explicit LabeledSlider(Container* parent);
    ~LabeledSlider() override;

    void Setup(int width, int height, int thumbWidth, const std::vector<std::string>& labels,
               const std::string& fontName, int fontSize);
    void SetLayout(const VX::Vec2i& sliderPosition, const VX::Vec2i& labelPosition);
    // Steps outside the list of labels are ignored.
    void SetValue(int step);
    void SetColors(VX::RenderColor labelText, VX::RenderColor track, VX::RenderColor thumb);
    std::string GetText() const;

    Slider* GetSlider() const { return mSlider; }
    Label* GetLabel() const { return mLabel; }

private:
    static void OnStep(int step, void* userData);
    void DestroyParts();

    Slider* mSlider;
    Label* mLabel;
    std::vector<std::string> mLabels;
};
