#pragma once

#include <string>

#include "engine/ui/Container.h"

class Button;
class EditBox;
class Label;
class MenuButton;
class MessageDialog;
class WindowFrame;

// Asks for a server's password before the join: the typed text must hash to
// the value the server list reported. It runs its own modal loop, pumping the
// system itself, until a matching password is entered or the player cancels.
class PasswordDialog
{
public:
    PasswordDialog() = default;
    virtual ~PasswordDialog();
    PasswordDialog(const PasswordDialog&) = delete;
    PasswordDialog& operator=(const PasswordDialog&) = delete;

    void Init(int expectedHash);
    // True when a matching password was entered.
    bool Run();
    // One pass of the loop after the system's update: draws, and shows the
    // dialog again once the "incorrect" box has been answered.
    void Frame();
    std::string GetText() const;

    static void OnButton(Button* button, void* userData);

    bool IsRunning() const { return mRunning; }
    bool IsAccepted() const { return mAccepted; }
    Container* GetContainer() const { return mContainer; }
    EditBox* GetField() const { return mField; }
    MenuButton* GetOkButton() const { return mOkButton; }
    MenuButton* GetCancelButton() const { return mCancelButton; }
    MessageDialog* GetIncorrectBox() const { return mIncorrectBox; }

private:
    void Accept();

    Container* mContainer = nullptr;
    WindowFrame* mFrame = nullptr;
    VX::Widget* mBackground = nullptr;
    Label* mTitle = nullptr;
    VX::Widget* mFieldBackground = nullptr;
    EditBox* mField = nullptr;
    MenuButton* mOkButton = nullptr;
    MenuButton* mCancelButton = nullptr;
    MessageDialog* mIncorrectBox = nullptr;
    bool mRunning = false;
    int mExpectedHash = 0;
    bool mAccepted = false;
};

// The open dialog, which the buttons reach; null while none is open.
extern PasswordDialog* gPasswordDialog;
