#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/sound/SoundDevice.h"

namespace PlatformSound
{

// The sound device over OpenAL Soft: one OpenAL source per channel, a buffer per
// sample, and streams of queued buffers that the main thread refills in Update.
// The game's frame is left-handed (the listener's right is up x forward) and
// OpenAL's right-handed, so every position and direction crosses with z negated.
class OpenAlSoundDevice : public SoundDevice
{
public:
    OpenAlSoundDevice();
    ~OpenAlSoundDevice() override;

    float GetVersion() const override { return DEVICE_VERSION; }
    int GetError() const override { return mError; }
    void SetFileCallbacks(const FileCallbacks& callbacks) override { mFiles = callbacks; }
    bool SetOutput(int output) override;
    bool SetMixer(int mixer) override;
    int GetNumDrivers() override;
    const char* GetDriverName(int driver) override;
    bool SetDriver(int driver) override;
    bool SetBufferSize(int milliseconds) override;
    bool Init(int outputRate, int channels) override;
    void Close() override;
    void Update() override;
    void SetDopplerFactor(float factor) override;

    Sample* LoadSample(const char* name, bool is3D) override;
    void FreeSample(Sample* sample) override;
    void SetSampleMinMaxDistance(Sample* sample, float minDistance, float maxDistance) override;
    void GetSampleDefaults(Sample* sample, int* frequency, int* priority) override;
    void SetSampleDefaults(Sample* sample, int frequency, int volume, int pan, int priority) override;

    int PlaySoundPaused(Sample* sample) override;
    void Set3DAttributes(int channel, const float position[3]) override;
    void SetPaused(int channel, bool paused) override;
    void SetLoopMode(int channel, bool loop) override;
    Sample* GetCurrentSample(int channel) override;
    bool IsPlaying(int channel) override;
    void StopSound(int channel) override;
    void SetVolume(int channel, int volume) override;
    void SetFrequency(int channel, int hertz) override;

    void SetListener(const float position[3], const float forward[3], const float up[3]) override;
    int GetSFXMasterVolume() override { return mMasterVolume; }
    void SetSFXMasterVolume(int volume) override;

    Stream* StreamOpen(const char* name, bool loop) override;
    int StreamGetOpenState(Stream* stream) override;
    int StreamPlay(Stream* stream) override;
    bool StreamSetPosition(Stream* stream, int position) override;
    int StreamGetPosition(Stream* stream) override;
    bool StreamStop(Stream* stream) override;
    void StreamClose(Stream* stream) override;

private:
    struct Channel
    {
        unsigned mSource = 0;
        Sample* mSample = nullptr;
        Stream* mStream = nullptr;
        int mVolume = 255;
        uint64_t mStartSerial = 0;
    };

    bool IsValidChannel(int channel) const;
    void ApplyGain(int channel);
    void DetachChannel(int channel);
    void ListDrivers();
    void RefillStream(Stream* stream);
    void StopStreamSource(Stream* stream);
    void FreeStream(Stream* stream);
    int Fail(int error);

    // ALCdevice and ALCcontext, kept opaque so that OpenAL stays out of the header.
    void* mDevice = nullptr;
    void* mContext = nullptr;
    FileCallbacks mFiles = {};
    std::vector<std::string> mDriverNames;
    bool mDriversListed = false;
    int mDriver = -1;
    int mBufferMilliseconds = -1;
    int mError = ERR_NONE;
    int mMasterVolume = 255;
    uint64_t mSerial = 0;
    std::vector<Channel> mChannels;
    std::list<Sample*> mSamples;
    std::list<Stream*> mStreams;
};

} // namespace PlatformSound
