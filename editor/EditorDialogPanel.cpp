/*
 * A container that handles the dialog keys itself: Tab moves the focus along the registered stops,
 * Enter and Escape run the owner's two actions. An action needs both the press and the release of
 * its key here. While a child holds the capture, keys go to the base container instead.
 */
#include "editor/EditorDialogPanel.h"

#include <cstddef>

EditorDialogPanel::EditorDialogPanel(Container* parent) : Container(parent, false) {}

void EditorDialogPanel::SetActions(void* owner, Action accept, Action cancel)
{
    mOwner = owner;
    mAccept = accept;
    mCancel = cancel;
}

void EditorDialogPanel::AddTabStop(VX::Widget* widget)
{
    // Stops are walked in the order they were added; the panel only refers to them.
    if (widget != nullptr)
        mTabStops.push_back(widget);
}

VX::Widget* EditorDialogPanel::GetFocusedStop() const
{
    for (VX::Widget* stop : mTabStops)
        if (stop == mFocus)
            return stop;
    return nullptr;
}

void EditorDialogPanel::StepFocus(bool backwards)
{
    const int count = int(mTabStops.size());
    if (count == 0)
        return;
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (mTabStops[std::size_t(i)] == mFocus)
            current = i;
    // From nowhere, Tab starts at the first stop and Shift+Tab at the last;
    // hidden or disabled stops are passed over.
    for (int step = 1; step <= count; ++step)
    {
        // The added count keeps the index from going negative: with 3 stops, going back from stop
        // 0 gives (-1 % 3 + 3) % 3 = 2.
        const int index = current < 0 ? (backwards ? count - step : step - 1)
                                      : ((current + (backwards ? -step : step)) % count + count) % count;
        VX::Widget* stop = mTabStops[std::size_t(index)];
        if (stop->IsVisible() && stop->IsEnabled() && SetFocus(stop))
            return;
    }
}

void EditorDialogPanel::OnKeyDown(int key, bool shift, bool ctrl, bool alt)
{
    // A message box over the dialog answers first.
    if (HasCapture())
    {
        Container::OnKeyDown(key, shift, ctrl, alt);
        return;
    }
    switch (key)
    {
    case KEY_TAB: StepFocus(shift); return;
    case KEY_ENTER:
    // Only noted here; the action runs on release, so a release whose press went elsewhere does
    // nothing.
    case KEY_PAD_ENTER: mEnterHeld = true; return;
    case KEY_ESCAPE: mEscapeHeld = true; return;
    default: Container::OnKeyDown(key, shift, ctrl, alt); return;
    }
}

void EditorDialogPanel::OnKeyUp(int key, bool shift, bool ctrl, bool alt)
{
    if (HasCapture())
    {
        Container::OnKeyUp(key, shift, ctrl, alt);
        return;
    }
    if ((key == KEY_ENTER || key == KEY_PAD_ENTER) && mEnterHeld)
    {
        // Cleared before the call, and no member is read after it, as the action may hide the
        // panel or destroy it.
        mEnterHeld = false;
        if (mAccept != nullptr)
            mAccept(mOwner);
        return;
    }
    if (key == KEY_ESCAPE && mEscapeHeld)
    {
        mEscapeHeld = false;
        if (mCancel != nullptr)
            mCancel(mOwner);
        return;
    }
    Container::OnKeyUp(key, shift, ctrl, alt);
}

void EditorDialogPanel::SetVisible(bool visible)
{
    // Each showing starts with no key held.
    mEnterHeld = mEscapeHeld = false;
    Container::SetVisible(visible);
}
