#pragma once

#include <string>

#include "ui/options/OptionSlider.h"

class Button;
class Container;
class ImageRect;
class MenuButton;
namespace VX
{
class Widget;
}

// The GRAPHICS screen of the options: texture resolution, lighting, shadows,
// mirrors and particle effects, and above them an overall level that sets all
// five rows to a preset. The render options change only on APPLY.
class DetailOptionsScreen
{
public:
    // The five row values the screen works with.
    struct Values
    {
        bool mirrors;
        int texture;
        int shadows;
        int lighting;
        int particles;
    };

    DetailOptionsScreen();
    virtual ~DetailOptionsScreen();
    DetailOptionsScreen(const DetailOptionsScreen&) = delete;
    DetailOptionsScreen& operator=(const DetailOptionsScreen&) = delete;

    bool Build();
    void FillRows(bool fromRows, bool fromLevel);
    void Apply();
    void Update();
    bool CanLeave(void** userData, void (**callback)(int, void*), std::string* question);
    void Destroy();

    static void OnRowChanged(int step, void* screen);
    static void OnLevelChanged(int step, void* screen);
    static void OnApply(Button* button, void* screen);
    static void OnDiscard(Button* button, void* screen);
    static void OnDiscardConfirmed(int, void* screen);

    // The preset of an overall level (above 2 counts as HIGH).
    static Values Preset(int level);
    // 0 LOW, 2 HIGH, or -1: the middle preset is never recognised.
    static int RecogniseLevel(const Values& values);
    // The rows' values as the render options hold them now.
    static Values ReadOptions();

    OptionSlider& GetLevelRow() { return levelRow; }
    OptionSlider& GetMirrorsRow() { return mirrorsRow; }
    OptionSlider& GetTextureRow() { return textureRow; }
    OptionSlider& GetShadowsRow() { return shadowsRow; }
    OptionSlider& GetLightingRow() { return lightingRow; }
    OptionSlider& GetParticlesRow() { return particlesRow; }
    MenuButton* GetApplyButton() const { return applyButton; }
    MenuButton* GetDiscardButton() const { return discardButton; }
    Container* GetPanel() const { return panel; }
    bool IsPending() const { return changesPending; }

private:
    Container* panel;
    VX::Widget* backgroundWidget;
    ImageRect* backgroundImage;
    OptionSlider levelRow;
    OptionSlider mirrorsRow;
    OptionSlider textureRow;
    OptionSlider shadowsRow;
    OptionSlider lightingRow;
    OptionSlider particlesRow;
    ImageRect* buttonImage;
    MenuButton* discardButton;
    MenuButton* applyButton;
    VX::Widget* separator;
    ImageRect* separatorImage;
    bool changesPending;
};
