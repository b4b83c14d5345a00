#pragma once

#include <string>

#include "engine/ui/Label.h"

// Called after every key an edit box receives, with a copy of its text.
typedef void (*EditBoxKeyCallback)(std::string text, int key);

// A label that takes typed text. The box's width is its only limit; the caret
// blinks while the box has the keyboard focus and Enter clicks the default
// button.
class EditBox : public Label
{
public:
    explicit EditBox(Container* parent);

    void Draw(int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    bool TakeFocus() override;
    void LoseFocus() override;

    // Moves the caret to the end; the box keeps its size.
    void SetText(const std::string& s) override;
    virtual void SetDefaultButton(VX::Widget* button) { mDefaultButton = button; }

    void SetKeyCallback(EditBoxKeyCallback callback) { mKeyCallback = callback; }
    // A masked box shows one '*' per typed character (passwords).
    void SetMasked(bool masked) { mMasked = masked; }
    bool IsMasked() const { return mMasked; }
    // What the box shows of its text, masked or not.
    std::string GetShownText() const;
    bool IsFocused() const { return mFocused; }
    bool IsHovered() const { return mHovered; }
    int GetCaret() const { return mCaret; }

protected:
    EditBoxKeyCallback mKeyCallback;
    bool mFocused;
    bool mHovered;
    VX::Widget* mDefaultButton;
    int mCaret;
    bool mMasked = false;
};
