/*
 * A button that puts a localised hint in the help bar when the mouse enters and takes it away on
 * leaving.
 */
#include "ui/ingame/DetailViewButton.h"

#include "game/core/LocaleTable.h"
#include "ui/ingame/HelpBar.h"

DetailViewButton::DetailViewButton(Container* parent) : Button(parent)
{
}

void DetailViewButton::OnMouseEnter()
{
    HelpBar::SetText(LocaleTable::Get().GetText("Health and Skill Level Progress.  Left Click For Details.", 4));
}

void DetailViewButton::OnMouseLeave()
{
    HelpBar::SetText("");
}
