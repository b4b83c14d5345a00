/*
 * A button that draws itself by handing its own state and field of view to the shared portrait
 * drawing. Its hover handlers run the base button's first, then set or clear the help line.
 */
#include "ui/ingame/CharacterPortraitButton.h"

#include "ui/ingame/HelpBar.h"

CharacterPortraitButton::CharacterPortraitButton(Container* parent, float fieldOfView)
    : TaggedButton(parent, 0), mFieldOfView(fieldOfView)
{
}

CharacterPortraitButton::~CharacterPortraitButton() = default;

void CharacterPortraitButton::Draw(int x, int y)
{
    CharacterPortrait::Render(x, y, mFieldOfView, mState, *this);
}

void CharacterPortraitButton::OnMouseHover()
{
    TaggedButton::OnMouseHover();
    if (!mTooltip.empty())
        HelpBar::SetText(mTooltip);
}

void CharacterPortraitButton::OnMouseLeave()
{
    TaggedButton::OnMouseLeave();
    // Only the portrait's own words are taken back.
    if (!mTooltip.empty() && HelpBar::GetText() == mTooltip)
        HelpBar::SetText("");
}
