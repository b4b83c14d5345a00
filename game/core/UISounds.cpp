/*
 * Keeps the six interface sounds in one table and plays them as interface cues, which the cue
 * player lets through during a fast-forward. Load has to come before Play, which does nothing for
 * an empty place.
 */
#include "game/core/UISounds.h"

#include "engine/core/Sound.h"
#include "engine/render/Vec3f.h"
#include "game/core/SoundCuePlayer.h"

namespace
{
// Indexed as Play's table; a sound that did not load stays null.
SoundSample* gUISounds[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const char* const kUISoundFiles[6] = {
    "data/sound/ui/click.wav",    "data/sound/ui/highlight.wav", "data/sound/ui/health_foley.wav",
    "data/sound/ui/reload.wav",   "data/sound/ui/drop_item.wav", "data/sound/fx/logo_slam2.wav",
};
} // namespace

bool UISounds::Load()
{
    static const int loadOrder[6] = {0, 1, 5, 2, 4, 3};
    bool all = true;
    for (int index : loadOrder)
    {
        // Only empty places are loaded, so calling Load again retries the failures and keeps the
        // rest.
        if (!gUISounds[index])
            gUISounds[index] = Sound::LoadSound(kUISoundFiles[index], false);
        all = all && gUISounds[index] != nullptr;
    }
    return all;
}

void UISounds::Play(int index)
{
    if (index < 0 || index > 5 || !gUISounds[index])
        return;
    gSoundCuePlayer.Play(gUISounds[index], 3, VX::Vec3f(0.0f, 0.0f, 0.0f), false, false);
}

void UISounds::Free()
{
    for (SoundSample*& sound : gUISounds)
    {
        if (sound)
            Sound::FreeSound(sound);
        // Null lets Load fill the place again and keeps Play off the freed sound.
        sound = nullptr;
    }
}
