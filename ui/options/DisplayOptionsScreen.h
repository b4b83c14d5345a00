#pragma once

#include <string>
#include <vector>

#include "ui/options/OptionSlider.h"
#include "ui/options/OptionToggle.h"

class Button;
class Container;
class ImageRect;
class MenuButton;
class MessageDialog;
namespace VX
{
class Widget;
}

// The DISPLAY screen of the options: the renderer module for the next start,
// the display mode (switched at once, kept only when confirmed within seven
// seconds) and the live gamma and brightness of the render options.
class DisplayOptionsScreen
{
public:
    DisplayOptionsScreen();
    virtual ~DisplayOptionsScreen();
    DisplayOptionsScreen(const DisplayOptionsScreen&) = delete;
    DisplayOptionsScreen& operator=(const DisplayOptionsScreen&) = delete;

    bool Build();
    void FillRows(bool fromRows);
    void Apply();
    void Update();
    bool CanLeave(void** userData, void (**callback)(int, void*), std::string* question);
    void Destroy();

    static void OnSliderChanged(int step, void* screen);
    static void OnApply(Button* button, void* screen);
    static void OnDiscard(Button* button, void* screen);
    static void OnDiscardConfirmed(int, void* screen);

    // Slider steps to render-option values and back, in single precision.
    static float GammaForStep(int step);
    static float BrightnessForStep(int step);
    static int StepForGamma(float gamma);
    static int StepForBrightness(float brightness);
    // Whether the renderer's current mode lists a real refresh rate.
    static bool HasRefreshRates();
    // The renderer's lists, copied and freed at once; empty without a renderer.
    static std::vector<std::pair<int, int>> DisplayModes(int depth);
    static std::vector<int> RefreshRates(int depth, int width, int height);

    OptionToggle& GetRendererRow() { return rendererRow; }
    OptionSlider& GetDepthRow() { return depthRow; }
    OptionSlider& GetResolutionRow() { return resolutionRow; }
    OptionSlider& GetRefreshRow() { return refreshRow; }
    OptionSlider& GetGammaRow() { return gammaRow; }
    OptionSlider& GetBrightnessRow() { return brightnessRow; }
    MenuButton* GetApplyButton() const { return applyButton; }
    MenuButton* GetDiscardButton() const { return discardButton; }
    MessageDialog* GetKeepDialog() const { return keepDialog; }
    MessageDialog* GetRestartNotice() const { return restartNotice; }
    // The notice that a renderer or a display mode this computer cannot give
    // was refused, or null.
    MessageDialog* GetRefusedNotice() const { return refusedNotice; }
    Container* GetPanel() const { return panel; }
    bool IsPending() const { return changesPending; }

private:
    // The depth index the depth row's step stands for.
    int ChosenDepth();

    Container* panel;
    VX::Widget* backgroundWidget;
    ImageRect* backgroundImage;
    OptionToggle rendererRow;
    OptionSlider depthRow;
    OptionSlider resolutionRow;
    OptionSlider refreshRow;
    OptionSlider gammaRow;
    OptionSlider brightnessRow;
    ImageRect* buttonImage;
    MenuButton* discardButton;
    MenuButton* applyButton;
    int appliedRenderer;
    MessageDialog* restartNotice;
    int previousMode[4];
    double confirmStart;
    MessageDialog* keepDialog;
    MessageDialog* refusedNotice = nullptr;
    bool changesPending;
    float appliedGamma;
    float appliedBrightness;
    bool has16Bit;
    bool has32Bit;
};
