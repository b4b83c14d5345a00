#pragma once

#include <vector>

#include "engine/ui/Container.h"

// The container of one of the editor's modal panels. It answers the keys that
// belong to the dialog as a whole before its focused control sees them: Tab
// and Shift+Tab walk the focus through the dialog's tab stops, Enter accepts
// and Escape cancels, as in any dialog of the desktop. Enter and Escape act
// when they are let go, as the message boxes' keys do, and only when this
// panel saw them pressed: the release of the key that closed one dialog must
// not answer the box that opened behind it.
class EditorDialogPanel : public Container
{
public:
    typedef void (*Action)(void* owner);

    explicit EditorDialogPanel(Container* parent);

    // Either action may be null: that key then does nothing.
    void SetActions(void* owner, Action accept, Action cancel);
    // The controls Tab visits, in order; each must be a child of this panel.
    void AddTabStop(VX::Widget* widget);
    void ClearTabStops() { mTabStops.clear(); }
    // The tab stop that has the focus, or null.
    VX::Widget* GetFocusedStop() const;

    void OnKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    void OnKeyUp(int key, bool shift, bool ctrl, bool alt) override;
    void SetVisible(bool visible);

    enum
    {
        KEY_ESCAPE = 0x01,
        KEY_TAB = 0x0F,
        KEY_ENTER = 0x1C,
        KEY_PAD_ENTER = 0x9C
    };

private:
    void StepFocus(bool backwards);

    void* mOwner = nullptr;
    Action mAccept = nullptr;
    Action mCancel = nullptr;
    std::vector<VX::Widget*> mTabStops;
    bool mEnterHeld = false;
    bool mEscapeHeld = false;
};
