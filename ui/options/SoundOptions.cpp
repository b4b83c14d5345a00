/*
 * Runs four volume rows and carries their steps to the sound system and two ini files. A slider
 * report goes through FillRows, which marks a change as pending, and then Apply, which sounds
 * master and music without storing. APPLY saves the rows and reads the files back; DISCARD returns
 * the applied steps to rows, sound and files. The applied steps are the state last loaded or
 * stored, while the played volumes only spare repeated calls to the sound system.
 */
#include "ui/options/SoundOptions.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Sound.h"
#include "engine/ui/Container.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/SoundCuePlayer.h"
#include "ui/frontend/MenuButton.h"
#include "ui/options/OptionScreenParts.h"

namespace
{
const char* const kUserIni = "config/user.ini";
const char* const kSystemIni = "config/system.ini";
const int kSteps = 21;

// The index is the step: 0 is OFF, 1 is "5 %" and 20 is "100 %". The list must stay kSteps long,
// since the sliders count their steps from it while ClampStep uses kSteps.
std::vector<std::string> VolumeTexts()
{
    std::vector<std::string> texts{"OFF"};
    char text[16];
    for (int step = 1; step < kSteps; ++step)
    {
        std::snprintf(text, sizeof(text), "%d %%", step * 5);
        texts.push_back(text);
    }
    return texts;
}

int ClampStep(int step) { return step < 0 ? 0 : step >= kSteps ? kSteps - 1 : step; }
} // namespace

SoundOptions::SoundOptions()
    : panel(nullptr), backgroundWidget(nullptr), backgroundImage(nullptr), buttonImage(nullptr),
      discardButton(nullptr), applyButton(nullptr), appliedMusic(0), appliedEffects(0), appliedSpeech(0),
      appliedMaster(0), playedMusic(-1), playedMaster(-1), changesPending(false)
{
}

SoundOptions::~SoundOptions() {}

// The cast drops the fraction: step 20 gives 255, step 10 gives 127 from 127.5 and step 6 gives 76
// from 76.5.
int SoundOptions::StepToVolume(int step) { return int(float(step) * 12.75f); }

int SoundOptions::VolumeToStep(int volume)
{
    // A stored volume outside 0..255 (an edited file) is held to the ends of
    // the rows rather than pointing past their texts.
    return ClampStep(int(std::floor(float(volume) * 0.0784313753f + 0.5f)));
}

bool SoundOptions::Build()
{
    Container* parent = OptionScreenParts::ContentArea("SoundOptions::Build()");
    if (!parent)
        return false;
    OptionScreenParts::BuildPanel(parent, &panel, &backgroundWidget, &backgroundImage);
    buttonImage = new ImageRect("data/user_interface/Options/options_button.png", 0, 0, 111, 28);
    changesPending = false;
    discardButton = OptionScreenParts::MakeButton(panel, buttonImage, "DISCARD", &SoundOptions::OnDiscard, this, 650, 175);
    applyButton = OptionScreenParts::MakeButton(panel, buttonImage, "APPLY", &SoundOptions::OnApply, this, 650, 210);
    // No step converts to -1, so the first Apply after a Build sends both volumes.
    playedMusic = -1;
    playedMaster = -1;
    FillRows(false, false);
    return true;
}

// With fromRows the steps now on the sliders are kept and marked pending; otherwise the files are
// read and become the applied steps. writeBack stores the applied steps first, so a read in the
// same call finds them. Without a panel the state still changes, but no row is built.
void SoundOptions::FillRows(bool fromRows, bool writeBack)
{
    if (writeBack)
    {
        VX::IniFile* user = VX::IniFile::Open(kUserIni);
        if (user)
        {
            user->SetValue("Settings", "SpeakVolume", StepToVolume(appliedSpeech));
            user->SetValue("Settings", "SFXVolume", StepToVolume(appliedEffects));
            user->SetValue("Settings", "MusicVolume", StepToVolume(appliedMusic));
            VX::IniFile::Close(user);
        }
        VX::IniFile* system = VX::IniFile::Open(kSystemIni);
        if (system)
        {
            system->SetValue("Sound", "Volume", StepToVolume(appliedMaster));
            VX::IniFile::Close(system);
        }
    }

    int master = 0, music = 0, effects = 0, speech = 0;
    if (fromRows)
    {
        changesPending = true;
        master = masterRow.GetValue();
        music = musicRow.GetValue();
        effects = effectsRow.GetValue();
        speech = speechRow.GetValue();
    }
    else
    {
        changesPending = false;
        // Fallbacks for a file that cannot be opened, equal to those in the reads below. As steps
        // they are 20 for speech and master, 10 for effects and 6 for music.
        int speakVolume = 255, sfxVolume = 127, musicVolume = 76, masterVolume = 255;
        VX::IniFile* user = VX::IniFile::Open(kUserIni);
        if (user)
        {
            speakVolume = user->GetIntValue("Settings", "SpeakVolume", 255);
            sfxVolume = user->GetIntValue("Settings", "SFXVolume", 127);
            musicVolume = user->GetIntValue("Settings", "MusicVolume", 76);
            VX::IniFile::Close(user);
        }
        VX::IniFile* system = VX::IniFile::Open(kSystemIni);
        if (system)
        {
            masterVolume = system->GetIntValue("Sound", "Volume", 255);
            VX::IniFile::Close(system);
        }
        appliedSpeech = speech = VolumeToStep(speakVolume);
        appliedEffects = effects = VolumeToStep(sfxVolume);
        appliedMusic = music = VolumeToStep(musicVolume);
        appliedMaster = master = VolumeToStep(masterVolume);
    }

    if (!panel)
        return;
    LocaleTable& texts = LocaleTable::Get();
    const std::vector<std::string> values = VolumeTexts();
    masterRow.Build(panel, 15, 15, texts.GetText("Master Volume", 7), values, &SoundOptions::OnSliderChanged, this);
    // SetValue reports no change, so refilling the rows from OnSliderChanged does not call it
    // again.
    masterRow.SetValue(master);
    musicRow.Build(panel, 15, 50, texts.GetText("Music Volume", 7), values, &SoundOptions::OnSliderChanged, this);
    musicRow.SetValue(music);
    effectsRow.Build(panel, 15, 85, texts.GetText("Effects Volume", 7), values, &SoundOptions::OnSliderChanged, this);
    effectsRow.SetValue(effects);
    speechRow.Build(panel, 15, 120, texts.GetText("Speech Volume", 7), values, &SoundOptions::OnSliderChanged, this);
    speechRow.SetValue(speech);
    OptionScreenParts::ShowPending(discardButton, applyButton, changesPending);
}

// Works from the present steps of the rows. Effects and speech matter only when storing; master
// and music go to the sound system either way.
void SoundOptions::Apply(bool store)
{
    const int masterStep = masterRow.GetValue();
    const int musicStep = musicRow.GetValue();
    const int effectsStep = effectsRow.GetValue();
    const int speechStep = speechRow.GetValue();
    const int master = StepToVolume(masterStep);
    const int music = StepToVolume(musicStep);
    const int effects = StepToVolume(effectsStep);
    const int speech = StepToVolume(speechStep);

    bool startMusic = false;
    if (store)
    {
        // The front-end music starts only when APPLY makes it audible after it
        // was silent; otherwise it is already playing.
        startMusic = appliedMusic * appliedMaster == 0 && masterStep * musicStep > 0;
        // Must follow the startMusic test, which needs the old steps: with master at 20, moving
        // music from 0 to 6 gives products of 0 and 120, so the music starts.
        appliedMaster = masterStep;
        appliedMusic = musicStep;
        appliedEffects = effectsStep;
        appliedSpeech = speechStep;
        changesPending = false;
        VX::IniFile* user = VX::IniFile::Open(kUserIni);
        if (user)
        {
            user->SetValue("Settings", "SpeakVolume", speech);
            user->SetValue("Settings", "SFXVolume", effects);
            user->SetValue("Settings", "MusicVolume", music);
            VX::IniFile::Close(user);
        }
        VX::IniFile* system = VX::IniFile::Open(kSystemIni);
        if (system)
        {
            system->SetValue("Sound", "Volume", master);
            VX::IniFile::Close(system);
        }
        gSoundCuePlayer.LoadVolumes();
    }
    // Update gets here on every call with a panel, so a volume is sent only when it differs from
    // the last one.
    if (master != playedMaster)
    {
        Sound::SetMasterVolume(master);
        playedMaster = master;
    }
    if (music != playedMusic)
    {
        Sound::SetStreamVolume(music);
        playedMusic = music;
    }
    if (startMusic)
        Sound::PlayMusic("data/streams/preplay.ogg", true, false, 0);
}

void SoundOptions::Update()
{
    // Rows that were never built read as step 0, so going on without a panel would silence master
    // and music.
    if (!panel)
        return;
    masterRow.UpdateValueText();
    musicRow.UpdateValueText();
    effectsRow.UpdateValueText();
    speechRow.UpdateValueText();
    Apply(false);
}

bool SoundOptions::CanLeave(void** userData, void (**callback)(int, void*), std::string* question)
{
    if (!changesPending)
        return true;
    *userData = this;
    *callback = &SoundOptions::OnDiscardConfirmed;
    *question = "Discard changes?";
    return false;
}

void SoundOptions::OnSliderChanged(int, void* screen)
{
    SoundOptions* self = static_cast<SoundOptions*>(screen);
    self->FillRows(true, false);
    self->Apply(false);
}

void SoundOptions::OnDiscard(Button*, void* screen)
{
    SoundOptions* self = static_cast<SoundOptions*>(screen);
    // The rows are reset before Apply(false) reads them, which brings back the earlier sound.
    // FillRows then writes the applied steps, reloads them and clears the pending mark.
    self->speechRow.SetValue(self->appliedSpeech);
    self->effectsRow.SetValue(self->appliedEffects);
    self->musicRow.SetValue(self->appliedMusic);
    self->masterRow.SetValue(self->appliedMaster);
    self->Apply(false);
    self->FillRows(false, true);
}

void SoundOptions::OnDiscardConfirmed(int, void* screen) { OnDiscard(nullptr, screen); }

void SoundOptions::OnApply(Button*, void* screen)
{
    SoundOptions* self = static_cast<SoundOptions*>(screen);
    self->Apply(true);
    self->FillRows(false, false);
}

void SoundOptions::Destroy()
{
    // The row widgets were created on the panel, so they go before it.
    masterRow.Destroy();
    musicRow.Destroy();
    effectsRow.Destroy();
    speechRow.Destroy();
    delete buttonImage;
    buttonImage = nullptr;
    delete discardButton;
    discardButton = nullptr;
    delete applyButton;
    applyButton = nullptr;
    OptionScreenParts::DestroyPanel(&panel, &backgroundWidget, &backgroundImage);
}
