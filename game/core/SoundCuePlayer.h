#pragma once

#include <string>
#include <vector>

#include "engine/render/Vec3f.h"

class SoundSample;

// The cue kinds: who plays the sound, which volume applies and how soon the same
// sound may start again.
enum ESoundCueKind : int
{
    CUE_BUSINESS = 0,
    CUE_COMBAT = 1,
    CUE_SPEECH = 2,
    CUE_INTERFACE = 3,
    CUE_VEHICLE = 4,
    CUE_VEHICLE_IMPACT = 5,
};

// What SoundCuePlayer::Play did; callers keep the channel to stop or move the sound.
struct SoundCue
{
    int mKind = 0;
    bool mPositional = false;
    bool mLoop = false;
    bool mStarted = false;
    VX::Vec3f mPosition;
    SoundSample* mSound = nullptr;
    int mChannel = -1;
    int mVolume = 0;
};

// The game's one gate to the sound layer for effects: applies the player's
// volumes, drops cues while the world fast-forwards and those far from the
// camera, and keeps a sound from restarting sooner than its kind allows. It also
// plays sound files once by name and frees them when they have finished.
class SoundCuePlayer
{
public:
    static const int kKindCount = 6;
    // Positional 3D cues further than this from the camera's ground point stay silent.
    static constexpr float kAudibleDistance = 20.0f;
    static constexpr float kListenHeight = 2.0f;

    SoundCuePlayer();
    virtual ~SoundCuePlayer();
    SoundCuePlayer(const SoundCuePlayer&) = delete;
    SoundCuePlayer& operator=(const SoundCuePlayer&) = delete;

    SoundCue Play(SoundSample* sound, int kind, const VX::Vec3f& position, bool loop, bool positional);
    // Null when nothing plays (an overlay is open, the world fast-forwards, or
    // the file does not load). The player keeps and frees the sound.
    SoundSample* PlaySample(const std::string& file);
    // Frees the file samples that have finished.
    void Update();
    void StopAll();
    // SpeakVolume and SFXVolume of section "Settings" in config/user.ini.
    void LoadVolumes();
    int GetSpeakVolume() const { return mSpeakVolume; }
    int GetEffectsVolume() const { return mEffectsVolume; }

    bool CanPlay(int kind, SoundSample* sound);
    void StartCue(SoundCue& cue);

    // The camera is asked through this; a null query means there is none (no
    // distance limit). It gives the point where the view ray meets the height.
    // A game installs its strategy camera for as long as it runs.
    typedef bool (*CameraPointQuery)(float height, VX::Vec3f& point);
    static void SetCameraPointQuery(CameraPointQuery query);
    // Whether the in-game interface shows the mission splash screen or the
    // unlock notice, which silence sample files; it says so whenever either
    // opens or closes. Closed until it does.
    static void SetOverlayOpen(bool open);

private:
    struct RecentCue
    {
        SoundSample* mSound;
        double mStartTime;
        VX::Vec3f mPosition;
    };

    static double MinimumInterval(int kind);

    std::vector<RecentCue> mRecentCues;
    std::vector<SoundSample*> mFileSamples;
    int mSpeakVolume = 255;
    int mEffectsVolume = 255;
};

// The program's cue player.
extern SoundCuePlayer gSoundCuePlayer;
