#pragma once

#include <string>
#include <vector>

class Container;
class ImageRect;

namespace VX
{
class Matrix;
class Texture;
class Widget;
}

// Brings the game up between the engine's start-up and the main menu and takes
// it down at the end: shows the start-up logos while it loads every shared
// game resource in a fixed order, creates the World, builds the interface
// panels and records the custom maps with their checksums. It loads the six
// interface sounds every screen plays and frees them again.
class Launcher
{
public:
    Launcher();
    virtual ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    bool Init();
    // Opens the main menu.
    bool Run();
    // Draws one interface frame.
    void Update();
    void Destroy();

    bool InitGame(bool) { return true; }
    void ShowTitleEffect() {}
    void RemoveTitleEffect() {}
    void RenderTitleEffect(VX::Matrix&, VX::Matrix&) {}

    // The start-up pictures and effects.
    void FadeInLogo(std::vector<VX::Widget*>& widgets, int delaySeconds, float rate);
    void FadeOutLogo(std::vector<VX::Widget*>& widgets, float rate);
    void ShowLogo();
    void ShowLightEffect(bool intro);
    void RenderLightEffect();
    void RemoveLightEffect();

    void UpdateLoaderBar(int percent, const std::string& text);
    bool InitUISounds();

private:
    void ShowStartupLogos(VX::Widget*& logoWidget, VX::Widget*& loaderWidget, ImageRect*& logoImage,
                          ImageRect*& loaderImage);
    bool RunLoadingStages();
    bool BuildPanels();
    void PlayAnimatedLogo();
    // One frame of the 2D layer alone.
    void DrawInterfaceFrame();

    VX::Texture* mCursorTexture;
    Container* mScreenContainer;
    VX::Texture* mLogoFrames[20];
    VX::Texture* mLoadingPicture;
    VX::Texture* mMaskTexture;
};

// The program's one launcher.
extern Launcher* gLauncher;

// True skips every logo, fade and wait of the start-up: set from Dev of
// section UI in "config/rk.ini", or by Escape while the launcher starts.
extern bool gLauncherSkip;

// Interface colours shared by every screen that draws text.
struct LauncherColours
{
    static const unsigned char kText[4];
    static const unsigned char kNotice[4];
    static const unsigned char kRed[4];
    static const unsigned char kPink[4];
    static const unsigned char kOrange[4];
    static const unsigned char kLightBlue[4];
};
