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

// The mission's splash while a game starts: a full-screen picture, the
// headline and text that introduce the mission, splash music and a status
// line in the top-right corner that tells what the start-up is doing. When
// the map asks for it, a START button waits for the player.
class SplashScreen
{
public:
    SplashScreen() = default;
    virtual ~SplashScreen();
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    // Builds the splash and draws it at once.
    void Init(const std::string& status);
    // Builds the splash first when it is not built.
    void SetStatusText(const std::string& status);
    void ShowStartButton();
    bool IsStartPressed() const { return mStartPressed; }
    void Destroy();
    // Draws the splash in the frame begun now.
    void Draw();
    static void OnStartClicked(Button* button, void* userData);

    bool IsOpen() const { return mRoot != nullptr; }
    Container* GetRoot() const { return mRoot; }
    VX::Widget* GetBackground() const { return mBackground; }
    MenuButton* GetStartButton() const { return mStartButton; }
    Label* GetHeadline() const { return mHeadline; }
    Label* GetText() const { return mText; }
    Label* GetStatus() const { return mStatus; }
    bool HasImage() const { return mImage != nullptr; }

private:
    Container* mRoot = nullptr;
    VX::Widget* mBackground = nullptr;
    MenuButton* mStartButton = nullptr;
    Label* mHeadline = nullptr;
    Label* mText = nullptr;
    Label* mStatus = nullptr;
    ImageRect* mImage = nullptr;
    ImageRect* mButtonImage = nullptr;
    bool mStartPressed = false;
};

extern SplashScreen gSplashScreen;
