/*
 * Hides and restores the HUD panels through one table of query and show functions. Hide records
 * what each query says, then hides everything; Restore shows only the recorded panels. The record
 * is file-wide state, so the two calls belong in pairs.
 */
#include "ui/ingame/InterfaceToggle.h"

#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/ResourceBar.h"
#include "ui/ingame/TelephonePortrait.h"
#include "ui/ingame/TelephoneView.h"

namespace
{
bool IsMinimapVisible()
{
    return gMiniMap.IsVisible();
}

void ShowMinimap(bool show)
{
    gMiniMap.Show(show);
}

bool IsTelephoneRinging()
{
    return gTelephoneView.IsRinging();
}

void ShowTelephone(bool show)
{
    gTelephoneView.Show(show);
}

// The remembered panels in the order they are hidden and brought back. The
// telephone's ring decides whether the telephone comes back.
struct TogglePanel
{
    bool (*mIsShowing)();
    void (*mShow)(bool show);
};
const TogglePanel kPanels[] = {
    {IsMinimapVisible, ShowMinimap},
    {LeaderBar::IsVisible, LeaderBar::Show},
    {CharacterInfoPanel::IsVisible, CharacterInfoPanel::Show},
    {HelpBar::IsVisible, HelpBar::Show},
    {FunctionBar::IsVisible, FunctionBar::Show},
    {AmmoBar::IsVisible, AmmoBar::Show},
    {ResourceBar::IsVisible, ResourceBar::Show},
    {IsTelephoneRinging, ShowTelephone},
};
const int kPanelCount = static_cast<int>(sizeof(kPanels) / sizeof(kPanels[0]));

// Same order as kPanels, one flag per entry. A second Hide before Restore overwrites the flags
// with the state of panels already hidden.
bool sShowedBeforeHiding[kPanelCount] = {};

void SetCornerHidden(bool hidden)
{
    gTelephoneView.SetHidden(hidden);
    gTelephonePortrait.SetHidden(hidden);
}
} // namespace

void InterfaceToggle::Hide()
{
    // All states are read before anything is hidden, so hiding one panel cannot alter what is
    // recorded for another.
    for (int i = 0; i < kPanelCount; ++i)
        sShowedBeforeHiding[i] = kPanels[i].mIsShowing();
    SetCornerHidden(true);
    for (const TogglePanel& panel : kPanels)
        panel.mShow(false);
    gTelephonePortrait.Show(false);
}

// The controller's flag must already say visible: LeaderBar::Show, for one, ignores a request to
// show while it does not.
void InterfaceToggle::Restore()
{
    for (int i = 0; i < kPanelCount; ++i)
    {
        if (sShowedBeforeHiding[i])
            kPanels[i].mShow(true);
    }
    // The portrait shows itself again on its own, when the boss walks.
    SetCornerHidden(false);
}

void InterfaceToggle::Apply(bool visible)
{
    if (visible)
        Restore();
    else
        Hide();
}
