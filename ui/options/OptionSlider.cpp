/*
 * Builds one option row around a slider and shows the value text that belongs to its current step.
 * The step is an index into the list handed to Build, so that list also sets the slider's step
 * count. The slider itself holds the step; until Build has made one, the row reads as step 0 and
 * ignores new values.
 */
#include "ui/options/OptionSlider.h"

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"

OptionSlider::OptionSlider() : slider(nullptr), valueText(nullptr) {}

OptionSlider::~OptionSlider() {}

void OptionSlider::Build(Container* parent, int x, int y, const std::string& titleText,
                         const std::vector<std::string>& valueTexts, SliderCallback callback, void* userData)
{
    OptionControl::Build(parent, x, y, titleText, valueTexts);
    // The slider and the value text stand at fixed columns of the panel, not
    // relative to the row's x.
    if (!slider)
    {
        // Made once and kept, because a rebuild can come from inside this slider's own callback,
        // as it does in SoundOptions. The callback of the first Build therefore stays in force.
        slider = new Slider(parent);
        parent->SetChildPosition(slider, 250, y + 3, -2);
        slider->SetCallback(callback, userData);
    }
    slider->Setup(218, 19, 40, int(values.size()), true);
    if (!valueText)
    {
        valueText = new Label(parent);
        StyleOptionLabel(valueText, true);
        valueText->SetText("");
        parent->SetChildPosition(valueText, 599 - 100, y + 3, -2);
    }
}

void OptionSlider::ShowValueText(int index)
{
    if (!valueText)
        return;
    // A step outside the list shows nothing rather than reading past it.
    valueText->SetText(index >= 0 && index < int(values.size()) ? values[size_t(index)] : std::string());
    valueText->SetSize(120, 20);
}

void OptionSlider::SetValue(int index)
{
    if (!slider)
        return;
    slider->SetStep(index);
    ShowValueText(index);
}

int OptionSlider::GetValue() { return slider ? slider->GetStep() : 0; }

void OptionSlider::UpdateValueText() { ShowValueText(GetValue()); }

void OptionSlider::SetOnState(bool on)
{
    if (slider)
        slider->SetOnState(on);
}

void OptionSlider::Destroy()
{
    delete valueText;
    valueText = nullptr;
    delete slider;
    slider = nullptr;
    OptionControl::Destroy();
}
