/*
 * Picks the help line's caption by the bar's kind when the mouse enters; every kind but
 * KIND_HEALTH gets the skill caption.
 */
#include "ui/ingame/HintProgressBar.h"

#include "game/core/LocaleTable.h"
#include "ui/ingame/HelpBar.h"

HintProgressBar::HintProgressBar(Container* parent, int kind) : ProgressBar(parent), mKind(kind)
{
}

void HintProgressBar::OnMouseEnter()
{
    HelpBar::SetText(LocaleTable::Get().GetText(mKind == KIND_HEALTH ? "Health" : "Skill Level Progress", 4));
}

void HintProgressBar::OnMouseLeave()
{
    HelpBar::SetText("");
}
