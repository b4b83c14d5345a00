/*
 * Passes a key press on through one of two handlers set by its owner, chosen by the key code
 * alone.
 */
#include "ui/options/KeyCaptureBox.h"

#include "engine/core/Input.h"

namespace
{
const int kEscape = 1;
}

KeyCaptureBox::KeyCaptureBox(Container* parent)
    : EditBox(parent), mHandler(nullptr), mCancel(nullptr), mUserData(nullptr)
{
}

KeyCaptureBox::~KeyCaptureBox() {}

void KeyCaptureBox::SetKeyHandler(KeyHandler handler, CancelHandler cancel, void* userData)
{
    mHandler = handler;
    mCancel = cancel;
    mUserData = userData;
}

void KeyCaptureBox::OnKeyDown(int key, bool, bool, bool)
{
    // Without gInput the name is "<unknown>", but the handler still gets the real code.
    const std::string name = gInput ? gInput->GetKeyName(key) : std::string("<unknown>");
    if (key == kEscape)
    {
        if (mCancel)
            mCancel(mUserData);
        return;
    }
    if (mHandler)
        mHandler(name, key, mUserData);
}
