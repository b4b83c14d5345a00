#pragma once

#include "engine/ui/Widget.h"

class Slider;

// Covers the whole screen and holds the root's mouse capture while a slider's
// thumb is dragged; it draws nothing and goes away on the release.
class SliderDragWidget : public VX::Widget
{
public:
    SliderDragWidget(Slider* slider, int sliderLeft);
    ~SliderDragWidget() override;

    void Draw(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;

    int GetSliderLeft() const { return mSliderLeft; }

private:
    Slider* mSlider;
    int mSliderLeft;
};
