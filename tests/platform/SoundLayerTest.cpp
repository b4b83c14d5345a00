/*
 * Plays generated tones through the OpenAL sound device and judges the result from the wave file
 * the mixer leaves behind, so no sound card or listener is needed. A test writes its input with
 * WriteSoundFile, starts a device, drives it through WaitFor until playback reaches the wanted
 * state, and closes it. Only after Close does ReadMix sum up the energy of the left and right
 * side. Two further tests look at return values and states instead of the mix: one for unusable
 * files, one for the reuse of busy channels.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/OpenAlSoundDevice.h"
#include "platform/sound/SoundDecoder.h"
#include "tests/support/TempFolder.h"

using namespace PlatformSound;

namespace
{

// Serves as sample rate of the tones and of the device, and as one second in stream positions. The
// configuration text in WaveOutputPath spells out the same 44100, so the two have to change
// together.
const int kRate = 44100;

// OpenAL Soft reads its configuration once per process, so every test here
// plays through its wave backend, which writes the mix to a file.
std::string WaveOutputPath()
{
    static std::string path;
    // The first call does the work and later ones return the stored path. It is built from the
    // absolute working directory, so a later change of directory does not move it.
    if (path.empty())
    {
        std::string folder = std::filesystem::current_path().string() + "/sound_layer";
        std::filesystem::create_directories(folder);
        path = folder + "/mix.wav";
        std::string config = folder + "/alsoft.conf";
        TestSupport::WriteFile(config, "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                                       "hrtf = false\n[wave]\nfile = " + path + "\n");
        // Both variables must be in place before the first device is made, which is why the
        // fixture's constructor calls this function. setenv copies its strings, so the local
        // config may go out of scope.
        setenv("ALSOFT_CONF", config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    return path;
}

// Gives interleaved samples with the same value on each channel, so a stereo tone is equally loud
// on both sides. Tone(1.0, 330.0, 2) yields 44100 frames and thus 88200 values. The peak of 12000
// stays well inside the int16_t range.
std::vector<int16_t> Tone(double seconds, double hertz, int channels)
{
    std::vector<int16_t> pcm;
    size_t frames = static_cast<size_t>(seconds * kRate);
    for (size_t n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c)
            pcm.push_back(static_cast<int16_t>(12000.0 * std::sin(2.0 * 3.14159265 * hertz * double(n) / kRate)));
    return pcm;
}

// Sums of squared samples, not averages, so they grow with the length of the sound as well as with
// its loudness.
struct Mix
{
    double mLeft = 0.0;
    double mRight = 0.0;
};

// The energy of each side of what the device wrote.
Mix ReadMix()
{
    std::vector<int16_t> pcm;
    int rate = 0, channels = 0;
    Mix mix;
    // A file that cannot be read, or is not stereo, counts as silence: both sums stay 0 and the
    // callers' lower bounds fail.
    if (!ReadSoundFile(WaveOutputPath(), pcm, rate, channels) || channels != 2)
        return mix;
    // Left values sit at even indexes and right ones at odd; the bound leaves out a last value
    // that has no partner.
    for (size_t i = 0; i + 1 < pcm.size(); i += 2)
    {
        mix.mLeft += double(pcm[i]) * pcm[i];
        mix.mRight += double(pcm[i + 1]) * pcm[i + 1];
    }
    return mix;
}

// Updates the device until the condition holds. The mixer runs at the pace
// of real time on its own thread, so the bound is generous: only a test that
// has already failed waits it out.
template <class Condition>
bool WaitFor(Condition condition, OpenAlSoundDevice& device)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end)
    {
        // The update comes before the check, so the condition sees the state of this round and not
        // of the one before.
        device.Update();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look, since the condition may have come true during the final sleep.
    return condition();
}

class SoundLayerTest : public ::testing::Test
{
protected:
    // The mix goes beside the test's folder, which is made after it.
    SoundLayerTest() : mWave(WaveOutputPath()), mFolder("sound_layer_test") {}

    // Returns null when the driver or the initialisation is refused, so callers assert on the
    // result before they use it. The 65 is the number of channels.
    std::unique_ptr<OpenAlSoundDevice> Start()
    {
        std::unique_ptr<OpenAlSoundDevice> device(new OpenAlSoundDevice());
        device->SetFileCallbacks(LooseFileCallbacks());
        if (!device->SetDriver(-1) || !device->Init(kRate, 65))
            return nullptr;
        float origin[3] = {0, 0, 0}, forward[3] = {0, 0, 1}, up[3] = {0, 1, 0};
        device->SetListener(origin, forward, up);
        return device;
    }

    // Members are initialised in the order of their declaration, whatever the constructor's list
    // says, so mWave has to stay above mFolder.
    std::string mWave;
    TestSupport::TempFolder mFolder;
};

TEST_F(SoundLayerTest, GeneratedSamplePlaysToTheEndAndIsHeardOnItsSide)
{
    // The tone is mono because OpenAL places only mono buffers in space; a stereo one would sound
    // the same from either side.
    ASSERT_TRUE(WriteSoundFile("tone.wav", false, kRate, 1, Tone(0.3, 440.0, 1)));
    struct Case
    {
        const char* mName;
        float mX;
        bool mIs3D;
    };
    // The listener looks along +z with y up: +x is its right.
    const Case cases[] = {{"right", 6.0f, true}, {"left", -6.0f, true}, {"centre", 0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Each case has a device of its own, since the mix can be judged only after that device is
        // closed.
        std::unique_ptr<OpenAlSoundDevice> device = Start();
        ASSERT_TRUE(device);
        Sample* sample = device->LoadSample("tone.wav", c.mIs3D);
        ASSERT_NE(sample, nullptr);
        int frequency = 0, priority = 0;
        device->GetSampleDefaults(sample, &frequency, &priority);
        EXPECT_EQ(frequency, kRate);
        // The side cases lie sqrt(36 + 1), about 6.1 units from the listener, which is between the
        // two distances given here.
        device->SetSampleMinMaxDistance(sample, 4.0f, 100.0f);
        // Started paused so that the position is set before anything is mixed; otherwise the first
        // block could be heard from the wrong place.
        int channel = device->PlaySoundPaused(sample);
        ASSERT_GE(channel, 0);
        const float position[3] = {c.mX, 0.0f, 1.0f};
        device->Set3DAttributes(channel, position);
        device->SetPaused(channel, false);
        EXPECT_TRUE(device->IsPlaying(channel));
        EXPECT_EQ(device->GetCurrentSample(channel), sample);
        EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(channel); }, *device));
        // Closing lets the mixer finish the block it has mixed and writes the file out.
        device->Close();

        Mix mix = ReadMix();
        // The bound only tells sound from silence: 13230 samples of a sine with peak 12000 hold
        // about 9.5e11, so even a strongly attenuated tone passes.
        EXPECT_GT(mix.mLeft + mix.mRight, 1e9) << "the mix is silent";
        // Energy goes with the square of the amplitude, so a factor of 2 asks for about 1.4 times
        // the amplitude on the near side.
        if (c.mX > 0)
            EXPECT_GT(mix.mRight, 2.0 * mix.mLeft);
        else if (c.mX < 0)
            EXPECT_GT(mix.mLeft, 2.0 * mix.mRight);
        else
            EXPECT_NEAR(mix.mLeft / mix.mRight, 1.0, 0.1);
    }
}

TEST_F(SoundLayerTest, OggStreamOpensInTheBackgroundPlaysAndReportsItsPosition)
{
    ASSERT_TRUE(WriteSoundFile("music.ogg", true, kRate, 2, Tone(1.0, 330.0, 2)));
    std::unique_ptr<OpenAlSoundDevice> device = Start();
    ASSERT_TRUE(device);
    Stream* stream = device->StreamOpen("music.ogg", false);
    ASSERT_NE(stream, nullptr);
    // StreamOpen returns before the file is ready. The wait ends on success and on failure alike,
    // so the state is checked again below.
    EXPECT_TRUE(WaitFor([&] { return device->StreamGetOpenState(stream) != STREAM_OPENING; }, *device));
    ASSERT_EQ(device->StreamGetOpenState(stream), STREAM_READY);

    int channel = device->StreamPlay(stream);
    ASSERT_GE(channel, 0);
    EXPECT_FALSE(device->StreamSetPosition(stream, kRate * 5)); // beyond the end
    // Positions count sample frames: the stream has 44100, the refused seek asked for 220500, and
    // this one goes to 11025. The wait below for more than 22050 then shows that playback moves on
    // from there.
    ASSERT_TRUE(device->StreamSetPosition(stream, kRate / 4));
    EXPECT_GE(device->StreamGetPosition(stream), kRate / 4);
    EXPECT_TRUE(device->IsPlaying(channel));
    device->SetVolume(channel, 200);

    EXPECT_TRUE(WaitFor([&] { return device->StreamGetPosition(stream) > kRate / 2; }, *device));
    EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(channel); }, *device));
    // Stopping succeeds even though the stream has already run out by itself.
    EXPECT_TRUE(device->StreamStop(stream));
    device->StreamClose(stream);
    device->Close();
    Mix mix = ReadMix();
    EXPECT_GT(mix.mLeft, 1e9);
    EXPECT_GT(mix.mRight, 1e9);
}

TEST_F(SoundLayerTest, BrokenAndMissingFilesFailWithoutPlaying)
{
    // The explicit length of 16 keeps the zero bytes, at which a plain C string would end. The
    // bytes that follow make the format chunk claim a size of 0xFFFFFFFF, far more than the file
    // holds.
    TestSupport::WriteFile("broken.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16) + std::string(40, '\xff'));
    std::unique_ptr<OpenAlSoundDevice> device = Start();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->LoadSample("broken.wav", false), nullptr);
    EXPECT_EQ(device->GetError(), ERR_FILE_FORMAT);
    EXPECT_EQ(device->LoadSample("absent.wav", false), nullptr);
    EXPECT_EQ(device->GetError(), ERR_FILE_NOTFOUND);
    EXPECT_EQ(device->PlaySoundPaused(nullptr), -1);
    // A failed play returns -1, and 1000 is beyond the 65 channels; asking about either must
    // simply give false.
    EXPECT_FALSE(device->IsPlaying(-1));
    EXPECT_FALSE(device->IsPlaying(1000));

    Stream* stream = device->StreamOpen("broken.wav", true);
    // Unlike LoadSample, a stream reports a bad file through its open state and not through a null
    // pointer.
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(WaitFor([&] { return device->StreamGetOpenState(stream) != STREAM_OPENING; }, *device));
    EXPECT_EQ(device->StreamGetOpenState(stream), STREAM_FAILED);
    EXPECT_EQ(device->StreamPlay(stream), -1);
    EXPECT_TRUE(device->StreamStop(stream)); // nothing to stop, and no decoder to rewind
    // Streams left open are freed with the device.
    device->StreamOpen("absent.ogg", true);
    device->Close();
}

TEST_F(SoundLayerTest, ChannelsAreReusedOldestFirstOnceAllAreBusy)
{
    ASSERT_TRUE(WriteSoundFile("long.wav", false, kRate, 1, Tone(2.0, 220.0, 1)));
    // Start is not used because it fixes the channel count at 65; with 3 channels a fourth sound
    // already has to take one over.
    std::unique_ptr<OpenAlSoundDevice> device(new OpenAlSoundDevice());
    device->SetFileCallbacks(LooseFileCallbacks());
    ASSERT_TRUE(device->Init(kRate, 3));
    Sample* a = device->LoadSample("long.wav", false);
    // The same file is loaded twice so that GetCurrentSample can tell the newcomer from the three
    // sounds before it.
    Sample* b = device->LoadSample("long.wav", false);
    ASSERT_TRUE(a && b);
    int channels[3];
    for (int& channel : channels)
    {
        channel = device->PlaySoundPaused(a);
        // Looping, so that the channels stay busy however slowly the test runs.
        device->SetLoopMode(channel, true);
        device->SetPaused(channel, false);
    }
    EXPECT_NE(channels[0], channels[1]);
    EXPECT_NE(channels[1], channels[2]);
    int reused = device->PlaySoundPaused(b);
    EXPECT_EQ(reused, channels[0]);
    EXPECT_EQ(device->GetCurrentSample(reused), b);
    // Freeing a sample also detaches it from the channel that plays it, so no channel hands out a
    // freed pointer.
    device->FreeSample(b);
    EXPECT_EQ(device->GetCurrentSample(reused), nullptr);
    device->Close();
}

} // namespace
