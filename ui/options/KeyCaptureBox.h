#pragma once

#include <string>

#include "engine/ui/EditBox.h"

// The hidden box that takes the next key press while a key binding row waits
// for its key. Escape cancels; any other key goes to the handler with its name.
class KeyCaptureBox : public EditBox
{
public:
    typedef void (*KeyHandler)(const std::string& keyName, int keyCode, void* userData);
    typedef void (*CancelHandler)(void* userData);

    explicit KeyCaptureBox(Container* parent);
    ~KeyCaptureBox() override;

    void OnKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    void SetKeyHandler(KeyHandler handler, CancelHandler cancel, void* userData);

private:
    KeyHandler mHandler;
    CancelHandler mCancel;
    void* mUserData;
};
