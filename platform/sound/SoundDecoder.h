#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/SoundDevice.h"

namespace PlatformSound
{

// A WAV or Ogg Vorbis decoder reading through the file callbacks. The bytes are
// untrusted: the format's channel count, rate and length are checked before use.
class SoundDecoder
{
public:
    // Takes the handle over (it is closed with the decoder, or at once when the
    // file is not a sound the decoder accepts); null then.
    static SoundDecoder* Open(const FileCallbacks& callbacks, FileHandle handle);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    int GetChannels() const { return mChannels; }
    int GetRate() const { return mRate; }
    // Reads up to frames frames of interleaved 16-bit samples; the frames read.
    int ReadFrames(int16_t* out, int frames);
    // False when the frame lies beyond the end or the file cannot seek.
    bool Seek(int64_t frame);
    int64_t GetFrameCount() const { return mFrames; }

    // The limits a sound file must keep.
    static const int kMaxChannels = 8;
    static const int kMinRate = 1000;
    static const int kMaxRate = 192000;

private:
    SoundDecoder() = default;

    struct Source
    {
        FileCallbacks mCallbacks;
        FileHandle mHandle;
    };
    Source mSource = {};
    void* mFile = nullptr; // SNDFILE
    int mChannels = 0;
    int mRate = 0;
    int64_t mFrames = 0;
};

// Decodes a whole sample and mixes it down to one channel. False when the file
// is not a sound or is longer than maxFrames frames; the handle is always closed.
bool DecodeToMono(const FileCallbacks& callbacks, FileHandle handle, size_t maxFrames, std::vector<int16_t>& out,
                  int& rate);

// Our own content and the tests write and read sound files with these:
// 16-bit PCM in a WAV file, or Ogg Vorbis at the given quality (0 to 1).
bool WriteSoundFile(const std::string& path, bool ogg, int rate, int channels, const std::vector<int16_t>& interleaved,
                    double quality = 0.5);
bool ReadSoundFile(const std::string& path, std::vector<int16_t>& interleaved, int& rate, int& channels);

// Callbacks over plain loose files (fopen); for tools and tests.
const FileCallbacks& LooseFileCallbacks();

} // namespace PlatformSound
