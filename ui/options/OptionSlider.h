#pragma once

#include "engine/ui/Slider.h"
#include "ui/options/OptionControl.h"

// A row that steps through its value texts with a slider; the text of the
// current step stands at the right-hand column.
class OptionSlider : public OptionControl
{
public:
    OptionSlider();
    ~OptionSlider() override;

    // Later builds keep the widgets and only change the texts and the step
    // count: the screen sets the value again after every build.
    void Build(Container* parent, int x, int y, const std::string& title, const std::vector<std::string>& values,
               SliderCallback callback, void* userData);
    // Reports no change.
    void SetValue(int index);
    int GetValue();
    // The value text follows the thumb while it is dragged.
    void UpdateValueText();
    // Off paints the thumb red in the middle of the track; reports nothing.
    void SetOnState(bool on);
    void Destroy();

    Slider* GetSlider() const { return slider; }
    Label* GetValueText() const { return valueText; }

private:
    void ShowValueText(int index);

    Slider* slider;
    Label* valueText;
};
