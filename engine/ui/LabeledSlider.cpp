/*
 * Joins a slider and a label so that the label shows the text for the slider's current step. Setup
 * creates both and must run before the other methods have any effect. Dragging reaches SetValue
 * through the OnStep callback, and code can call SetValue directly, so both ways update slider and
 * label together.
 */
#include "engine/ui/LabeledSlider.h"

#include <algorithm>

#include "engine/render/Vec2i.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"

LabeledSlider::LabeledSlider(Container* parent) : Container(parent, true), mSlider(nullptr), mLabel(nullptr) {}

LabeledSlider::~LabeledSlider() { DestroyParts(); }

// The pointers are cleared so that it can run again, before or after Setup, without deleting
// twice.
void LabeledSlider::DestroyParts()
{
    delete mSlider;
    mSlider = nullptr;
    delete mLabel;
    mLabel = nullptr;
}

void LabeledSlider::Setup(int width, int height, int thumbWidth, const std::vector<std::string>& labels,
                          const std::string& fontName, int fontSize)
{
    // A second set-up replaces the parts instead of leaving the old ones behind.
    DestroyParts();
    SetSize(600, 100);

    mSlider = new Slider(this);
    // One step per label, so a step number is also an index into mLabels.
    mSlider->Setup(width, height, thumbWidth, int(labels.size()), true);
    mSlider->SetCallback(&LabeledSlider::OnStep, this);
    mSlider->SetThumbColor(VX::RenderColor(127, 127, 127, 255));
    mSlider->SetTrackColor(VX::RenderColor(0, 255, 0, 255));

    mLabel = new Label(this);
    mLabel->SetFont(fontName, fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    mLabel->SetTextColor(VX::RenderColor(230, 235, 200, 255));
    mLabel->SetColor(VX::RenderColor(0, 0, 0, 0));
    mLabel->SetAlignment(0);
    mLabel->Disable();

    mLabels = labels;
    // Needs both parts, and replaces the provisional 600 by 100 size set above. SetValue then
    // shows the first label; with an empty list it does nothing.
    SetLayout(VX::Vec2i(0, 0), VX::Vec2i(width + 40, 0));
    SetValue(0);
}

void LabeledSlider::SetLayout(const VX::Vec2i& sliderPosition, const VX::Vec2i& labelPosition)
{
    if (!mSlider || !mLabel)
        return;
    int sliderW = 0;
    int sliderH = 0;
    mSlider->GetSize(&sliderW, &sliderH);
    // Adds the slider's width to the larger x offset: a slider 200 wide with its label at x 240
    // makes the container 440 wide.
    SetSize(sliderW + std::max(sliderPosition.x, labelPosition.x), std::max(sliderPosition.y, labelPosition.y) + 2);
    SetChildPosition(mSlider, sliderPosition.x, sliderPosition.y, -3);
    SetChildPosition(mLabel, labelPosition.x, labelPosition.y, -2);
}

void LabeledSlider::SetValue(int step)
{
    if (!mSlider || !mLabel || step < 0 || step >= int(mLabels.size()))
        return;
    mSlider->SetStep(step);
    mLabel->SetText(mLabels[size_t(step)]);
    // SetText has just sized the label to its text, so the fixed size must be set afterwards to
    // keep it the same for every step.
    mLabel->SetSize(120, 20);
}

// userData is the LabeledSlider that Setup registered along with this callback.
void LabeledSlider::OnStep(int step, void* userData) { static_cast<LabeledSlider*>(userData)->SetValue(step); }

void LabeledSlider::SetColors(VX::RenderColor labelText, VX::RenderColor track, VX::RenderColor thumb)
{
    if (mLabel)
        mLabel->SetTextColor(labelText);
    if (mSlider)
    {
        mSlider->SetTrackColor(track);
        mSlider->SetThumbColor(thumb);
    }
}

std::string LabeledSlider::GetText() const { return mLabel ? mLabel->GetText() : std::string(); }
