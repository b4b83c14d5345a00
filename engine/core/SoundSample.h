#pragma once

#include <cstddef>
#include <vector>

namespace PlatformSound
{
struct Sample;
}

// A loaded sound: its device samples (one from Sound::LoadSound), played in
// turn. Made by Sound::LoadSound and Sound::PlaySample2D, freed by Sound::FreeSound.
class SoundSample
{
public:
    bool Is3D() const { return mIs3D; }
    // The channel of the play that Sound::PlaySample2D started; -1 before.
    int GetLastChannel() const { return mLastChannel; }
    void SetMinMaxDistance(float minDistance, float maxDistance);

private:
    friend class Sound;
    SoundSample() = default;
    ~SoundSample() = default;
    SoundSample(const SoundSample&) = delete;
    SoundSample& operator=(const SoundSample&) = delete;

    std::vector<PlatformSound::Sample*> mSamples;
    bool mIs3D = false;
    int mLastChannel = -1;
    size_t mRotation = 0;
};
