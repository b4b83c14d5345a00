#pragma once

#include <string>

#include "editor/EditorDialogPanel.h"

class Button;
class Container;
class EditBox;
class Label;
namespace VX
{
class Widget;
}

// What the editor's small modal panels share: a hidden container on the
// interface root at (300, 300) with a background in the list colour and a
// centred title, buttons and edit boxes in the editor's look, and showing that
// takes the keyboard focus and the mouse capture. Tab walks its edit boxes,
// Enter does what the dialog's first button does and Escape what Cancel does.
class EditorDialog
{
public:
    EditorDialog() = default;
    virtual ~EditorDialog() = default;
    EditorDialog(const EditorDialog&) = delete;
    EditorDialog& operator=(const EditorDialog&) = delete;

    void Destroy();
    // Showing takes the keyboard focus (to the first edit box, if any) and the
    // root's mouse capture; hiding gives them back.
    void Show(bool show);
    bool IsShown() const;
    Container* GetContainer() const;

protected:
    // False without an interface root.
    bool Build(int width, int height, const std::string& title);
    // Clicks reach click(button, this) after the rest colour is back.
    Button* MakeButton(const char* text, int x, int y, int width, void (*click)(Button*, void*));
    EditBox* MakeEditBox(int x, int y, int width);
    // Hides without handing the capture on, for a dialog that opens another.
    void HideOnly();
    // What Enter and Escape do; a dialog without an accepting button leaves
    // Enter alone.
    virtual void OnEnterKey() {}
    virtual void OnEscapeKey() { Show(false); }

    EditorDialogPanel* mContainer = nullptr;
    VX::Widget* mBackground = nullptr;
    Label* mTitle = nullptr;
    EditBox* mFirstBox = nullptr;
    VX::Widget* mPreviousCapture = nullptr;
};
