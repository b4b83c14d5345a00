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

// The SOUND screen of the options: master, music, effects and speech volume.
// Master and music are heard at once while their sliders move; all four are
// stored on APPLY, the master volume in config/system.ini and the others in
// config/user.ini.
class SoundOptions
{
public:
    SoundOptions();
    virtual ~SoundOptions();
    SoundOptions(const SoundOptions&) = delete;
    SoundOptions& operator=(const SoundOptions&) = delete;

    bool Build();
    void FillRows(bool fromRows, bool writeBack);
    void Apply(bool store);
    void Update();
    // False with the question and its discard callback while a change is pending.
    bool CanLeave(void** userData, void (**callback)(int, void*), std::string* question);
    void Destroy();

    static void OnSliderChanged(int step, void* screen);
    static void OnDiscard(Button* button, void* screen);
    static void OnApply(Button* button, void* screen);
    // The main menu's confirmation callback form of OnDiscard.
    static void OnDiscardConfirmed(int, void* screen);

    // A volume of 0..255 from a slider step and back, as the files store them.
    static int StepToVolume(int step);
    static int VolumeToStep(int volume);

    OptionSlider& GetMasterRow() { return masterRow; }
    OptionSlider& GetMusicRow() { return musicRow; }
    OptionSlider& GetEffectsRow() { return effectsRow; }
    OptionSlider& GetSpeechRow() { return speechRow; }
    MenuButton* GetDiscardButton() const { return discardButton; }
    MenuButton* GetApplyButton() const { return applyButton; }
    Container* GetPanel() const { return panel; }
    bool IsPending() const { return changesPending; }

private:
    Container* panel;
    VX::Widget* backgroundWidget;
    ImageRect* backgroundImage;
    OptionSlider masterRow;
    OptionSlider musicRow;
    OptionSlider effectsRow;
    OptionSlider speechRow;
    ImageRect* buttonImage;
    MenuButton* discardButton;
    MenuButton* applyButton;
    int appliedMusic;
    int appliedEffects;
    int appliedSpeech;
    int appliedMaster;
    int playedMusic;
    int playedMaster;
    bool changesPending;
};
