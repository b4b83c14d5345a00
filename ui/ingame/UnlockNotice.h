#pragma once

#include <string>

class Button;
class Container;
class ImageRect;
class Label;
class MenuButton;

namespace VX
{
class Widget;
}

// The full-screen picture a mission shows to tell a story beat or announce
// an unlocked unit: a headline, a wrapped text, optionally the unit's name in
// capitals and a music stream, and a "GO ON!" button. While it shows, this
// machine's world is paused and the HUD's mouse is the notice's.
class UnlockNotice
{
public:
    UnlockNotice() = default;
    virtual ~UnlockNotice();
    UnlockNotice(const UnlockNotice&) = delete;
    UnlockNotice& operator=(const UnlockNotice&) = delete;

    // characterType -1: no unlock line; an empty sound file: no music.
    void Show(const std::string& imageFile, const std::string& headline, const std::string& body,
              const std::string& soundFile, int characterType);
    bool IsOpen() const { return mRoot != nullptr; }
    // The button: closes the notice and lets the world go on.
    void OnGoOn();
    // Closes it without letting the world go on: the game is over.
    void Destroy();

    static void OnGoOnClicked(Button* button, void* userData);
    // A-Z for a-z, byte by byte; bytes outside ASCII stay as they are.
    static std::string ToCapitals(const std::string& text);

    Container* GetRoot() const { return mRoot; }
    MenuButton* GetGoOnButton() const { return mGoOnButton; }
    Label* GetHeadline() const { return mHeadline; }
    Label* GetText() const { return mText; }
    Label* GetUnlockLine() const { return mUnlockLine; }
    VX::Widget* GetPicture() const { return mPicture; }

private:
    Container* mRoot = nullptr;
    MenuButton* mGoOnButton = nullptr;
    VX::Widget* mPicture = nullptr;
    Label* mHeadline = nullptr;
    Label* mText = nullptr;
    Label* mUnlockLine = nullptr;
    ImageRect* mPictureImage = nullptr;
    ImageRect* mButtonImage = nullptr;
};

extern UnlockNotice gUnlockNotice;
