#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/sound/SoundDevice.h"

namespace PlatformSound
{

// A sound device without sound: it notes every call in order and keeps the
// state the caller would see (channels, volumes, streams, the listener), which
// a test steers (drivers, failures, finished channels, slow opens).
class RecordingSoundDevice : public SoundDevice
{
public:
    struct ChannelState
    {
        Sample* mSample = nullptr;
        Stream* mStream = nullptr;
        bool mPlaying = false;
        bool mPaused = false;
        bool mLoop = false;
        int mVolume = 0;
        int mFrequency = 0;
        float mPosition[3] = {0, 0, 0};
    };
    struct StreamState
    {
        std::string mName;
        bool mLoop = false;
        int mOpenState = STREAM_OPENING;
        int mChannel = -1;
        int mPosition = 0;
        bool mClosed = false;
    };

    explicit RecordingSoundDevice(int channels = 65);
    ~RecordingSoundDevice() override;

    // What the test steers.
    int mNumDrivers = 2;
    float mVersion = DEVICE_VERSION;
    bool mFailSetOutput = false;
    bool mFailSetMixer = false;
    bool mFailSetDriver = false;
    bool mFailInit = false;
    int mFailError = ERR_INIT;
    bool mStreamsOpenAtOnce = true;
    bool mRefuseStreamPositions = false;
    std::set<std::string> mMissingFiles;
    // Called for LoadSample and StreamOpen when set: the file must open through
    // the registered callbacks, as with the real device.
    bool mOpenThroughCallbacks = false;

    // What the test reads.
    std::vector<std::string> mCalls;
    std::vector<ChannelState> mChannels;
    std::vector<StreamState*> mStreamStates; // in opening order, kept after close
    bool mInitialized = false;
    int mDriver = 0;
    int mOutputRate = 0;
    int mBufferSize = -1;
    float mDopplerFactor = 1.0f;
    float mListener[9] = {0, 0, 0, 0, 0, 1, 0, 1, 0}; // position, forward, up
    int mLiveSamples = 0;

    // Test steering of running sounds.
    void FinishChannel(int channel);
    void FinishOpening(Stream* stream, bool opened);
    StreamState* GetStreamState(Stream* stream);
    // The number of calls that start with the text.
    int CountCalls(const std::string& prefix) const;

    float GetVersion() const override { return mVersion; }
    int GetError() const override { return mError; }
    void SetFileCallbacks(const FileCallbacks& callbacks) override;
    bool SetOutput(int output) override;
    bool SetMixer(int mixer) override;
    int GetNumDrivers() override { return mNumDrivers; }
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

    FileCallbacks mFiles = {};
    int mMasterVolume = 255;

private:
    void Note(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Opens(const std::string& name);
    bool IsValidChannel(int channel) const;

    int mError = ERR_NONE;
    int mChannelCount;
    std::vector<Sample*> mSamples;
    std::vector<Stream*> mStreamHandles;
};

} // namespace PlatformSound
