#pragma once

#include <vector>

namespace VX
{
class Matrix;
class Vec3f;
} // namespace VX

namespace PlatformSound
{
class SoundDevice;
struct Sample;
struct Stream;
} // namespace PlatformSound

class SoundSample;

// The engine's sound layer: the sound device started from the "Sound" section
// of config/system.ini, samples played as 2D or 3D channels, the listener at the
// camera, and music streams in two slots so that a new piece can fade in over
// the old one. All operations are static and do nothing (returning null, -1,
// false or 0) while there is no instance, which is how the game runs without sound.
class Sound
{
public:
    static bool Initialize();
    // Whether a sound device was started: without one every call is silent.
    static bool IsAvailable();
    static void Deinitialize();
    // Once per frame: starts opened music, runs the crossfade, refills streams.
    static void Update();

    // Samples and channels. Volumes are 0 to 255; a negative channel is none.
    static SoundSample* LoadSound(const char* file, bool is3D);
    static void FreeSound(SoundSample* sound);
    static int PlaySound(SoundSample* sound, bool loop, const VX::Vec3f* position, int volume);
    // Loads and plays a 2D sound once; the caller frees it once IsPlaying turns false.
    static SoundSample* PlaySample2D(const char* file);
    // False also when the channel now plays another sound.
    static bool IsPlaying(int channel, SoundSample* sound);
    static void StopChannel(int channel);
    static void SetChannelPosition(int channel, const VX::Vec3f* position);
    static void SetChannelVolume(int channel, int volume);
    static void SetChannelFrequency(int channel, int hertz);

    // The listener from the camera's view matrix, which takes the camera's right
    // to +x, its up to +y and its view direction to +z: a sound on the side the
    // camera's x axis points to is heard on the right.
    static void SetListener(const VX::Matrix& view);
    static int GetMasterVolume();
    static void SetMasterVolume(int volume);

    // Music.
    static void PlayMusic(const char* file, bool loop, bool crossfade, int startPosition);
    static void StopMusic();
    static void SetStreamVolume(int volume);
    static int GetStreamPosition();

    // The text for a device error code ("Unknown error" outside the table).
    static const char* GetErrorText(int code);
    // The device the next Initialize starts instead of the OpenAL one; the caller
    // keeps it. Null returns to the OpenAL device.
    static void UseDevice(PlatformSound::SoundDevice* device);
    static PlatformSound::SoundDevice* GetDevice();

private:
    struct StreamSlot
    {
        PlatformSound::Stream* mStream = nullptr;
        int mChannel = -1;
        bool mPlaying = false;
    };

    Sound() = default;
    ~Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    bool Start();
    void PlayStream(PlatformSound::Stream* stream);
    void CloseSlot(int slot);
    void CloseAllStreams();
    void CloseAbandonedStreams(bool all);
    void RunCrossfade();
    void WriteSettings();
    bool FailStart(const char* format);

    friend class SoundSample;

    PlatformSound::SoundDevice* mDevice = nullptr;
    bool mOwnsDevice = false;
    int mOutput = 2;
    int mDriver = 0;
    int mMixer = 4;
    int mOutputRate = 44100;
    int mBufferSize = -1;
    float mWorldScale = 1.0f;
    StreamSlot mSlots[2];
    int mCurrentSlot = 0;
    int mNextSlot = 0;
    bool mCrossfade = false;
    int mFadeInSlot = 0;
    int mFadeOutSlot = 0;
    double mFadeStart = 0.0;
    int mStreamVolume = 255;
    int mStartPosition = 0;
    // Streams whose stop failed while they were still opening; closed once opened.
    std::vector<PlatformSound::Stream*> mAbandonedStreams;
};

// The running instance; null while there is no sound.
extern Sound* gSound;
