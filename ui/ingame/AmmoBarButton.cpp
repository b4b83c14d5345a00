#include "ui/ingame/AmmoBarButton.h"

#include "ui/ingame/HelpBar.h"

AmmoBarButton::AmmoBarButton(Container* parent) : Button(parent)
{
}

void AmmoBarButton::OnMouseEnter()
{
    Button::OnMouseEnter();
    HelpBar::SetText(mHint);
}

void AmmoBarButton::OnMouseLeave()
{
    Button::OnMouseLeave();
    // Another button may have taken the line over already.
    if (HelpBar::GetText() == mHint)
        HelpBar::SetText("");
}
