/*
 * Builds an option row of two buttons, each with a label beside it, and keeps the choice as 0 or
 * 1. Clicks and the owner's calls both end in SetValue, which stores the number and repaints the
 * buttons. Build neither resets nor paints the choice, so SetValue has to follow it for the
 * colours to show.
 */
#include "ui/options/OptionToggle.h"

#include "engine/ui/Button.h"
#include "engine/ui/Container.h"

namespace
{
const VX::RenderColor kSelected(0, 255, 0, 255);
const VX::RenderColor kUnselected(0, 0, 0, 255);

Label* MakeValueLabel(Container* parent, const std::string& text, int x, int y)
{
    Label* label = new Label(parent);
    StyleOptionLabel(label, true);
    label->SetText(text);
    parent->SetChildPosition(label, x, y, -2);
    return label;
}
} // namespace

OptionToggle::OptionToggle()
    : value(0), firstButton(nullptr), secondButton(nullptr), firstLabel(nullptr), secondLabel(nullptr)
{
}

OptionToggle::~OptionToggle() {}

void OptionToggle::DestroyOwnWidgets()
{
    delete firstButton;
    firstButton = nullptr;
    delete secondButton;
    secondButton = nullptr;
    delete firstLabel;
    firstLabel = nullptr;
    delete secondLabel;
    secondLabel = nullptr;
}

void OptionToggle::Build(Container* parent, int x, int y, const std::string& titleText,
                         const std::vector<std::string>& valueTexts)
{
    // The old widgets go first, because the pointers to them are overwritten below.
    DestroyOwnWidgets();
    OptionControl::Destroy();
    OptionControl::Build(parent, x, y, titleText, valueTexts);
    // A list with fewer than two texts gives empty labels instead of a read past its end.
    const std::string first = values.size() > 0 ? values[0] : std::string();
    const std::string second = values.size() > 1 ? values[1] : std::string();

    firstButton = new Button(parent);
    firstButton->SetSize(18, 18);
    firstButton->SetCallback(&OptionToggle::OnFirstClicked, this);
    parent->SetChildPosition(firstButton, 250, y + 4, -2);
    firstLabel = MakeValueLabel(parent, first, 18 + 260, y + 3);
    const int firstWidth = firstLabel->GetTextWidth();
    secondButton = new Button(parent);
    secondButton->SetSize(18, 18);
    secondButton->SetCallback(&OptionToggle::OnSecondClicked, this);
    // With a first text 40 wide, this button stands at 358 and its label at 386, which leaves the
    // same gap of 10 as in the first pair.
    parent->SetChildPosition(secondButton, firstWidth + 18 + 300, y + 4, -2);
    secondLabel = MakeValueLabel(parent, second, firstWidth + 18 + 18 + 310, y + 3);
}

void OptionToggle::SetValue(int newValue)
{
    if (newValue != 0 && newValue != 1)
        return;
    value = newValue;
    if (firstButton)
        firstButton->SetColor(value == 0 ? kSelected : kUnselected);
    if (secondButton)
        secondButton->SetColor(value == 1 ? kSelected : kUnselected);
}

// userData is the toggle registered in Build, so it must keep its address while the buttons exist.
void OptionToggle::OnFirstClicked(Button*, void* userData) { static_cast<OptionToggle*>(userData)->SetValue(0); }

void OptionToggle::OnSecondClicked(Button*, void* userData) { static_cast<OptionToggle*>(userData)->SetValue(1); }

void OptionToggle::Destroy()
{
    DestroyOwnWidgets();
    OptionControl::Destroy();
}
