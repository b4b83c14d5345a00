/*
 * Passes the button's current tooltip to HelpBar on hover and empties that line on leaving.
 */
#include "ui/ingame/FunctionBarButton.h"

#include "ui/ingame/HelpBar.h"

FunctionBarButton::FunctionBarButton(Container* parent) : Button(parent)
{
}

void FunctionBarButton::OnMouseHover()
{
    HelpBar::SetText(mTooltip);
}

void FunctionBarButton::OnMouseLeave()
{
    Button::OnMouseLeave();
    HelpBar::SetText("");
}
