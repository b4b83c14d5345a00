/*
 * Tests the static Sound interface, from settings and start-up through samples to streamed music,
 * mostly against a recording device that logs each call as text and exposes its channels and
 * streams. The fixture puts the test clock and the device in place before a test calls
 * Sound::Initialize, and tears them down in the opposite direction. PlayMusic only files a
 * request; Sound::Update carries it out and moves the fades, so tests step the clock and then call
 * Update. Two tests at the end use the game's real sound files, one through the decoder and one on
 * the OpenAL device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/Sound.h"
#include "engine/core/SoundSample.h"
#include "engine/core/Timer.h"
#include "engine/render/Matrix.h"
#include "engine/render/Vec3f.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "platform/sound/SoundDecoder.h"
#include "tests/support/TempFolder.h"

using PlatformSound::RecordingSoundDevice;

namespace
{

// A global because the timer takes a plain function as its clock source. SetUp resets it for each
// test.
double gSoundNow = 0.0;
double SoundClock() { return gSoundNow; }

// Opens and closes the file on each call, so a test can ask again after Sound has written to it. A
// missing key gives an empty string.
std::string SettingsValue(const std::string& key)
{
    VX::IniFile* ini = VX::IniFile::Open("config/system.ini");
    std::string value = ini->GetValue("Sound", key, "");
    VX::IniFile::Close(ini);
    return value;
}

// The sound layer over the recording device, in a folder of its own (it reads
// and writes config/system.ini) and on a clock the test moves.
class SoundTest : public ::testing::Test
{
protected:
    SoundTest() : mFolder("sound_test") {}

    void SetUp() override
    {
        // Set before Timer::Initialize, which runs on this clock. The crossfade test counts its
        // four seconds from this value.
        gSoundNow = 10.0;
        VX::Timer::SetClockSource(SoundClock);
        VX::Timer::Initialize();
        // The device has to be chosen before Sound::Initialize, which each test calls itself,
        // after writing its settings.
        Sound::UseDevice(&mDevice);
    }
    void TearDown() override
    {
        // Shuts the sound down while its device and the timer are still in place. The device
        // pointer is dropped next, since mDevice dies with the fixture.
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
    }

    void WriteSettings(const std::string& text) { TestSupport::WriteFile("config/system.ini", text); }

    // The channel the named stream plays on, -1 when it does not play.
    int StreamChannel(const std::string& name)
    {
        // Closed streams are skipped, so a name that was opened twice finds the one still open.
        for (RecordingSoundDevice::StreamState* state : mDevice.mStreamStates)
            if (state->mName == name && !state->mClosed)
                return state->mChannel;
        return -1;
    }
    // The first stream ever opened under the name, closed ones included, which lets a test check
    // that it was closed. Null when it was never opened.
    RecordingSoundDevice::StreamState* Stream(const std::string& name)
    {
        for (RecordingSoundDevice::StreamState* state : mDevice.mStreamStates)
            if (state->mName == name)
                return state;
        return nullptr;
    }
    // A channel of -1 turns into a huge index here, and at() throws instead of reading outside the
    // list.
    int ChannelVolume(int channel) { return mDevice.mChannels.at(static_cast<size_t>(channel)).mVolume; }

    // Declared before the device, so the folder is removed only after the device is gone.
    TestSupport::TempFolder mFolder;
    RecordingSoundDevice mDevice;
};

TEST_F(SoundTest, StartsFromTheSettingsInOrderAndWritesThemBack)
{
    // The values differ from the defaults, so each one found in the call log must have come from
    // this file.
    WriteSettings("[Sound]\nOutput=3\nDriver=1\nMixer=5\nOutputRate=22050\nBufferSize=100\nVolume=200\n");
    ASSERT_TRUE(Sound::Initialize());
    ASSERT_NE(gSound, nullptr);
    // The whole log is compared, so the order counts too: output, mixer, driver and buffer size
    // are set before Init, the master volume after it.
    std::vector<std::string> expected = {"SetFileCallbacks", "SetOutput 3", "SetMixer 5", "SetDriver 1",
                                         "SetBufferSize 100", "Init 22050 65", "SetDopplerFactor 0",
                                         "SetSFXMasterVolume 200"};
    EXPECT_EQ(mDevice.mCalls, expected);
    EXPECT_EQ(Sound::GetMasterVolume(), 200);

    Sound::SetMasterVolume(90);
    // Written as soon as the volume changes, without waiting for Deinitialize.
    EXPECT_EQ(SettingsValue("Volume"), "90");
    Sound::Deinitialize();
    EXPECT_EQ(gSound, nullptr);
    EXPECT_EQ(SettingsValue("Output"), "3");
    EXPECT_EQ(SettingsValue("Driver"), "1");
    EXPECT_EQ(SettingsValue("Mixer"), "5");
    EXPECT_EQ(SettingsValue("OutputRate"), "22050");
}

// Starts without a settings file. The output, mixer, rate and volume get default values, while the
// buffer size is not touched at all.
TEST_F(SoundTest, DefaultsLeaveTheBufferSizeAlone)
{
    ASSERT_TRUE(Sound::Initialize());
    EXPECT_EQ(mDevice.CountCalls("SetBufferSize"), 0);
    EXPECT_EQ(mDevice.CountCalls("Init 44100 65"), 1);
    EXPECT_EQ(mDevice.CountCalls("SetOutput 2"), 1);
    EXPECT_EQ(mDevice.CountCalls("SetMixer 4"), 1);
    EXPECT_EQ(SettingsValue("Volume"), "255");
}

// Breaks one start-up step per case. The start must fail with that step's message, leave gSound
// null and still write the settings back.
TEST_F(SoundTest, FailedStartsReportTheErrorLeaveNoSoundAndStillWriteTheSettings)
{
    struct Case
    {
        const char* mName;
        // A plain function pointer; the lambdas below capture nothing and so convert to it.
        void (*mBreak)(RecordingSoundDevice&);
        const char* mMessage;
    };
    const Case cases[] = {
        {"version", [](RecordingSoundDevice& d) { d.mVersion = 3.70f; }, "Sound::Initialize(): Wrong FMOD.DLL version"},
        {"output", [](RecordingSoundDevice& d) { d.mFailSetOutput = true; },
         "Sound::Initialize(): SetOutput() failed: The sound device could not be started"},
        {"mixer", [](RecordingSoundDevice& d) { d.mFailSetMixer = true; },
         "Sound::Initialize(): SetMixer() failed: The sound device could not be started"},
        {"driver", [](RecordingSoundDevice& d) { d.mFailSetDriver = true; },
         "Sound::Initialize(): SetDriver() failed: The sound device could not be started"},
        {"init", [](RecordingSoundDevice& d) { d.mFailInit = true; },
         "Sound::Initialize(): FSOUND_Init() failed: The sound device could not be started"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // A new device for each case, so that one fault does not carry over into the next.
        RecordingSoundDevice device;
        c.mBreak(device);
        Sound::UseDevice(&device);
        WriteSettings("[Sound]\nOutput=7\nDriver=1\nMixer=8\nOutputRate=32000\n");
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Sound::Initialize());
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find(c.mMessage), std::string::npos) << output;
        EXPECT_EQ(gSound, nullptr);
        // The values read from the file survive the failed start and are not replaced by defaults.
        EXPECT_EQ(SettingsValue("Output"), "7");
        EXPECT_EQ(SettingsValue("Driver"), "1");
        EXPECT_EQ(SettingsValue("Mixer"), "8");
        EXPECT_EQ(SettingsValue("OutputRate"), "32000");
        // Without an instance every operation is a quiet no-op.
        EXPECT_EQ(Sound::LoadSound("data/sound/ui/click.wav", false), nullptr);
        EXPECT_EQ(Sound::PlaySound(nullptr, false, nullptr, 255), -1);
        EXPECT_FALSE(Sound::IsPlaying(0, nullptr));
        EXPECT_EQ(Sound::GetStreamPosition(), 0);
        Sound::PlayMusic("data/streams/theme.ogg", true, true, 0);
        Sound::Update();
        // Neither the music request nor the Update reached the device.
        EXPECT_EQ(device.CountCalls("StreamOpen"), 0);
    }
    // The devices made in the loop are gone by now, so Sound is pointed back at the fixture's own
    // before TearDown.
    Sound::UseDevice(&mDevice);
}

TEST_F(SoundTest, ASingleDriverMeansTheDefaultDeviceAndIsWrittenBackAsMinusOne)
{
    // With only one driver the requested driver 0 is not used: the device is given -1, and -1 is
    // what ends up in the settings, even though the start fails.
    mDevice.mNumDrivers = 1;
    mDevice.mFailInit = true;
    WriteSettings("[Sound]\nDriver=0\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Sound::Initialize());
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Sound::Initialize(): No sound-drivers found! Sound will not be available!"),
              std::string::npos);
    EXPECT_EQ(mDevice.CountCalls("SetDriver -1"), 1);
    EXPECT_EQ(SettingsValue("Driver"), "-1");
}

TEST_F(SoundTest, ErrorTextsCoverEveryCodeAndNothingElse)
{
    std::vector<std::string> texts;
    for (int code = 0; code < PlatformSound::ERROR_CODE_COUNT; ++code)
        texts.push_back(Sound::GetErrorText(code));
    EXPECT_EQ(texts.size(), 19u);
    std::vector<std::string> unique = texts;
    // std::unique only finds equal neighbours, so the texts are sorted first. It returns the end
    // exactly when no two are alike.
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
    for (const std::string& text : texts)
        EXPECT_NE(text, "Unknown error");
    // The valid codes run from 0 to 18, so 19 and -1 are the nearest values outside them.
    EXPECT_STREQ(Sound::GetErrorText(19), "Unknown error");
    EXPECT_STREQ(Sound::GetErrorText(-1), "Unknown error");
}

// Follows one 3D and one 2D sample from loading to freeing, and checks what the device's channels
// were told.
TEST_F(SoundTest, PlaysSamplesWithVolumeScaledPositionsAndLoopMode)
{
    // With a scale of 2 the position (1, 2, 3) reaches the device as (2, 4, 6).
    WriteSettings("[Sound]\nWorldScale=2.0\n");
    ASSERT_TRUE(Sound::Initialize());
    SoundSample* sound3D = Sound::LoadSound("data/sound/fx/alarm.wav", true);
    SoundSample* sound2D = Sound::LoadSound("data/sound/ui/click.wav", false);
    ASSERT_NE(sound3D, nullptr);
    ASSERT_NE(sound2D, nullptr);
    EXPECT_TRUE(sound3D->Is3D());
    EXPECT_EQ(mDevice.CountCalls("SetSampleMinMaxDistance data/sound/fx/alarm.wav 4 100"), 1);

    VX::Vec3f at(1.0f, 2.0f, 3.0f);
    int channel = Sound::PlaySound(sound3D, true, &at, 180);
    ASSERT_GE(channel, 0);
    // A reference, so the checks further down see what later calls do to the same channel.
    const RecordingSoundDevice::ChannelState& state = mDevice.mChannels[static_cast<size_t>(channel)];
    EXPECT_EQ(state.mVolume, 180);
    EXPECT_FALSE(state.mPaused);
    EXPECT_TRUE(state.mLoop);
    EXPECT_FLOAT_EQ(state.mPosition[0], 2.0f);
    EXPECT_FLOAT_EQ(state.mPosition[2], 6.0f);
    EXPECT_TRUE(Sound::IsPlaying(channel, sound3D));

    // Moving a channel places it as given, without the world scale.
    VX::Vec3f moved(5.0f, 0.0f, -1.0f);
    Sound::SetChannelPosition(channel, &moved);
    EXPECT_FLOAT_EQ(state.mPosition[0], 5.0f);
    Sound::SetChannelFrequency(channel, 30000);
    EXPECT_EQ(state.mFrequency, 30000);

    int channel2D = Sound::PlaySound(sound2D, false, &at, 300);
    ASSERT_GE(channel2D, 0);
    // The requested volume of 300 is limited to 255.
    EXPECT_EQ(mDevice.mChannels[static_cast<size_t>(channel2D)].mVolume, 255);
    // A 2D sample is given no position, although one was passed in.
    EXPECT_EQ(mDevice.CountCalls("Set3DAttributes " + std::to_string(channel2D)), 0);
    EXPECT_EQ(Sound::PlaySound(nullptr, false, &at, 255), -1);

    Sound::StopChannel(channel);
    EXPECT_FALSE(Sound::IsPlaying(channel, sound3D));
    // A channel of -1 is accepted, just as a null sample is below, so callers can pass on the
    // result of a failed play or load.
    Sound::StopChannel(-1);
    Sound::FreeSound(sound3D);
    Sound::FreeSound(sound2D);
    Sound::FreeSound(nullptr);
    EXPECT_EQ(mDevice.mLiveSamples, 0);
}

TEST_F(SoundTest, IsPlayingIsFalseOnceTheChannelPlaysAnotherSound)
{
    ASSERT_TRUE(Sound::Initialize());
    SoundSample* first = Sound::PlaySample2D("data/sound/ui/click.wav");
    ASSERT_NE(first, nullptr);
    int channel = first->GetLastChannel();
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(Sound::IsPlaying(channel, first));
    // Ends the first sound, so that its channel is free for the next one.
    mDevice.FinishChannel(channel);
    SoundSample* second = Sound::PlaySample2D("data/sound/ui/highlight.wav");
    // The rest of the test rests on both sounds getting the same channel, so this is an ASSERT.
    ASSERT_EQ(second->GetLastChannel(), channel);
    // The channel is busy, but with the other sample. Knowing the channel number alone is
    // therefore not enough.
    EXPECT_FALSE(Sound::IsPlaying(channel, first));
    EXPECT_TRUE(Sound::IsPlaying(channel, second));
    Sound::FreeSound(first);
    Sound::FreeSound(second);

    mDevice.mMissingFiles.insert("data/sound/missing.wav");
    EXPECT_EQ(Sound::PlaySample2D("data/sound/missing.wav"), nullptr);
}

// Builds a camera, hands its view matrix to Sound and compares the listener on the device with the
// camera's own axes.
TEST_F(SoundTest, ListenerFollowsTheCameraAndItsRightIsTheCameraXAxis)
{
    ASSERT_TRUE(Sound::Initialize());
    // A camera at (10, 20, 30), turned a quarter about y and tilted down.
    VX::Matrix camera;
    camera.Translate(10.0f, 20.0f, 30.0f);
    camera.RotateY(1.5707963f);
    camera.RotateX(0.6f);
    VX::Matrix view;
    // SetListener takes the view matrix, which is the inverse of the camera's placement, and has
    // to recover the position and the axes from it.
    camera.AffineInverse(view);
    Sound::SetListener(view);

    const float* l = mDevice.mListener;
    EXPECT_NEAR(l[0], 10.0f, 1e-4);
    EXPECT_NEAR(l[1], 20.0f, 1e-4);
    EXPECT_NEAR(l[2], 30.0f, 1e-4);
    // The device keeps nine numbers: position, then forward, then up.
    VX::Vec3f forward(l[3], l[4], l[5]), up(l[6], l[7], l[8]);
    VX::Vec3f expectedForward = camera.TransformDir(VX::Vec3f(0, 0, 1));
    // For unit vectors the dot product reaches 1 only when both point the same way.
    EXPECT_NEAR(forward.Dot(expectedForward), 1.0f, 1e-4);
    // The device hears a sound on its right (up x forward): that must be the
    // side the camera's x axis points to.
    VX::Vec3f right;
    right.Cross(up, forward);
    VX::Vec3f cameraX = camera.TransformDir(VX::Vec3f(1, 0, 0));
    EXPECT_NEAR(right.Dot(cameraX), 1.0f, 1e-4);
}

TEST_F(SoundTest, CrossfadeMovesTheVolumesOverFourSeconds)
{
    ASSERT_TRUE(Sound::Initialize());
    // No fade is asked for, so this piece plays at full volume from its first Update.
    Sound::PlayMusic("data/streams/day.ogg", true, false, 0);
    Sound::Update();
    int oldChannel = StreamChannel("data/streams/day.ogg");
    ASSERT_GE(oldChannel, 0);
    EXPECT_EQ(ChannelVolume(oldChannel), 255);

    // The different case is deliberate: the stream is found under its lower-case name below.
    Sound::PlayMusic("Data/Streams/Battle.ogg", true, true, 0);
    Sound::Update(); // the new piece starts, silent, at 10.0 s
    int newChannel = StreamChannel("data/streams/battle.ogg");
    ASSERT_GE(newChannel, 0);
    ASSERT_NE(newChannel, oldChannel);

    struct Step
    {
        double mTime;
        int mOld;
        int mNew;
    };
    // b = int(elapsed * 255 / 4); the old piece gets 255 - b.
    const Step steps[] = {{10.0, 255, 0}, {11.0, 192, 63}, {12.0, 128, 127}, {13.5, 32, 223}, {14.0, 0, 255}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.mTime);
        gSoundNow = step.mTime;
        Sound::Update();
        EXPECT_EQ(ChannelVolume(oldChannel), step.mOld);
        EXPECT_EQ(ChannelVolume(newChannel), step.mNew);
    }
    // Just past the end of the fade: the old stream is now closed, not merely silent.
    gSoundNow = 14.1;
    Sound::Update();
    EXPECT_TRUE(Stream("data/streams/day.ogg")->mClosed);
    EXPECT_FALSE(Stream("data/streams/battle.ogg")->mClosed);
    Sound::SetStreamVolume(100);
    Sound::Update();
    EXPECT_EQ(ChannelVolume(newChannel), 100);
}

// With nothing to fade from, the fade request is ignored. The new piece must not be set to volume
// 0 at any time.
TEST_F(SoundTest, CrossfadeWithoutMusicStartsAtFullVolume)
{
    ASSERT_TRUE(Sound::Initialize());
    Sound::PlayMusic("data/streams/theme.ogg", true, true, 0);
    Sound::Update();
    int channel = StreamChannel("data/streams/theme.ogg");
    ASSERT_GE(channel, 0);
    EXPECT_EQ(mDevice.CountCalls("SetVolume " + std::to_string(channel) + " 0"), 0);
    EXPECT_EQ(ChannelVolume(channel), 255);
}

// Two requests before a single Update: only the later one may be heard, with or without a
// crossfade.
TEST_F(SoundTest, SecondRequestInTheSameFrameStopsTheFirstBeforeItPlays)
{
    ASSERT_TRUE(Sound::Initialize());
    for (bool crossfade : {false, true})
    {
        SCOPED_TRACE(crossfade);
        Sound::PlayMusic("data/streams/day.ogg", true, false, 0);
        Sound::PlayMusic("data/streams/night.ogg", true, crossfade, 0);
        Sound::Update();
        // The log is not cleared between rounds, so this covers both of them.
        EXPECT_EQ(mDevice.CountCalls("StreamPlay data/streams/day.ogg"), 0);
        EXPECT_GE(StreamChannel("data/streams/night.ogg"), 0);
        // Ends the music, so that the second round also starts from silence.
        Sound::StopMusic();
    }
    for (RecordingSoundDevice::StreamState* state : mDevice.mStreamStates)
        EXPECT_TRUE(state->mClosed) << state->mName;
}

TEST_F(SoundTest, SilentStreamVolumeIgnoresRequestsUntilRaised)
{
    ASSERT_TRUE(Sound::Initialize());
    Sound::PlayMusic("data/streams/day.ogg", true, false, 0);
    Sound::Update();
    int channel = StreamChannel("data/streams/day.ogg");
    // Takes effect at once, without an Update.
    Sound::SetStreamVolume(0);
    EXPECT_EQ(ChannelVolume(channel), 0);
    // At volume 0 the request is dropped and not kept for later: the stream is not even opened,
    // and the old piece goes on playing silently.
    Sound::PlayMusic("data/streams/night.ogg", true, false, 0);
    Sound::Update();
    EXPECT_EQ(mDevice.CountCalls("StreamOpen data/streams/night.ogg"), 0);
    EXPECT_EQ(StreamChannel("data/streams/day.ogg"), channel);
    Sound::SetStreamVolume(180);
    // The piece that was playing all along becomes audible again on the same channel.
    EXPECT_EQ(ChannelVolume(channel), 180);
}

// A start position the device accepts is used as given; one it refuses must not cost the player
// the music.
TEST_F(SoundTest, StartPositionIsUsedAndARefusedOneStartsFromTheBeginning)
{
    ASSERT_TRUE(Sound::Initialize());
    Sound::PlayMusic("data/streams/day.ogg", true, false, 5000);
    Sound::Update();
    EXPECT_EQ(Sound::GetStreamPosition(), 5000);

    mDevice.mRefuseStreamPositions = true;
    Sound::PlayMusic("data/streams/night.ogg", true, false, 7000);
    Sound::Update();
    EXPECT_EQ(mDevice.CountCalls("StreamStop data/streams/night.ogg"), 1);
    // Played once for the requested position, stopped when that was refused, and played again from
    // the start.
    EXPECT_EQ(mDevice.CountCalls("StreamPlay data/streams/night.ogg"), 2);
    EXPECT_GE(StreamChannel("data/streams/night.ogg"), 0);
    EXPECT_EQ(Sound::GetStreamPosition(), 0);
}

TEST_F(SoundTest, StreamsThatFailOrAreStillOpeningAreClosedInTheEnd)
{
    ASSERT_TRUE(Sound::Initialize());
    mDevice.mMissingFiles.insert("data/streams/missing.ogg");
    Sound::PlayMusic("data/streams/missing.ogg", true, false, 0);
    Sound::Update();
    // A stream that failed to open is still closed by Update, and it never gets to play.
    EXPECT_TRUE(Stream("data/streams/missing.ogg")->mClosed);
    EXPECT_EQ(mDevice.CountCalls("StreamPlay"), 0);

    // A stream cannot be stopped while it opens: it is dropped from its slot and
    // closed once the open has finished.
    mDevice.mStreamsOpenAtOnce = false;
    Sound::PlayMusic("data/streams/day.ogg", true, false, 0);
    Sound::Update();
    Sound::PlayMusic("data/streams/night.ogg", true, false, 0);
    // Kept across the next request, to watch what becomes of the stream that was dropped.
    RecordingSoundDevice::StreamState* day = Stream("data/streams/day.ogg");
    EXPECT_FALSE(day->mClosed);
    // Plays the part of the device finishing the open, which the recorder does not do by itself in
    // this mode.
    day->mOpenState = PlatformSound::STREAM_READY;
    Sound::Update();
    // Closed by the Update after the open finished, without having been played.
    EXPECT_TRUE(day->mClosed);
    EXPECT_EQ(mDevice.CountCalls("StreamPlay data/streams/day.ogg"), 0);
    Stream("data/streams/night.ogg")->mOpenState = PlatformSound::STREAM_READY;
    Sound::Update();
    EXPECT_GE(StreamChannel("data/streams/night.ogg"), 0);
}

// Calls the file callbacks that Sound gave to the device, first by way of a music request and then
// directly.
TEST_F(SoundTest, FileCallbacksReadMusicFromDiskWhateverItsCaseAndOtherFilesThroughTheFileManager)
{
    TestSupport::WriteFile("Data/Streams/Challenges/Italian_splash.ogg", "OggS-not-really");
    TestSupport::WriteFile("misc/blob.bin", "0123456789");
    mDevice.mOpenThroughCallbacks = true;
    ASSERT_TRUE(Sound::Initialize());
    // The case matches neither the file on disk nor the lower-case name the stream is opened
    // under, and the file must still be found.
    Sound::PlayMusic("Data/streams/Challenges/Italian_splash.ogg", false, false, 0);
    EXPECT_EQ(Stream("data/streams/challenges/italian_splash.ogg")->mOpenState, PlatformSound::STREAM_READY);

    const PlatformSound::FileCallbacks& files = mDevice.mFiles;
    EXPECT_EQ(files.open("misc/none.bin"), nullptr);
    PlatformSound::FileHandle handle = files.open("misc/blob.bin");
    ASSERT_NE(handle, nullptr);
    char buffer[32] = {};
    // The last argument picks the origin: 0 is the start, 1 the current place and 2 the end. The
    // result is 0 on success and 1 on failure.
    EXPECT_EQ(files.seek(handle, 4, 0), 0);
    EXPECT_EQ(files.tell(handle), 4);
    EXPECT_EQ(files.read(buffer, 32, handle), 6); // cut to what is left
    EXPECT_EQ(std::string(buffer, 6), "456789");
    // Three bytes before the end of ten is offset 7, so the next two bytes are "78" and the
    // position becomes 9. One step back then gives 8.
    EXPECT_EQ(files.seek(handle, -3, 2), 0);
    EXPECT_EQ(files.read(buffer, 2, handle), 2);
    EXPECT_EQ(std::string(buffer, 2), "78");
    EXPECT_EQ(files.seek(handle, -1, 1), 0);
    EXPECT_EQ(files.tell(handle), 8);
    // There is no origin 3, so the seek reports failure.
    EXPECT_EQ(files.seek(handle, 0, 3), 1);
    files.close(handle);

    // A null handle: nothing read, seek fails, tell unknown.
    EXPECT_EQ(files.read(buffer, 4, nullptr), 0);
    EXPECT_EQ(files.seek(nullptr, 0, 0), 1);
    EXPECT_EQ(files.tell(nullptr), -1);
    files.close(nullptr);
}

// The sounds the game names by file, as our own tool makes them.
TEST(SoundContentTest, GameFolderHoldsEverySoundTheGameNames)
{
    // Sounds the game refers to by path. A new one has to be added here for this check to cover
    // it.
    const char* const files[] = {
        "data/sound/ui/click.wav",         "data/sound/ui/highlight.wav",     "data/sound/ui/health_foley.wav",
        "data/sound/ui/reload.wav",        "data/sound/ui/drop_item.wav",     "data/sound/fx/logo_slam2.wav",
        "data/sound/fx/logo_slam1.wav",    "data/sound/fx/logofire.wav",      "data/sound/ui/intro_logo.wav",
        "data/sound/ui/outro_logo.wav",    "data/sound/fx/reward.wav",        "data/sound/fx/alarm.wav",
        "data/sound/vehicle/mini.wav",     "data/sound/vehicle/explosion.wav", "data/streams/theme.ogg",
        "data/streams/preplay.ogg",        "data/streams/gameover.ogg",       "data/sound/voice/gunman_yes1.ogg",
    };
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        std::vector<int16_t> pcm;
        int rate = 0, channels = 0;
        // Decoded straight from the game folder, without a Sound instance or device. The ASSERT
        // ends the test at the first file that cannot be read.
        ASSERT_TRUE(PlatformSound::ReadSoundFile(std::string(TARNWICK_GAME_DIR) + "/" + file, pcm, rate, channels));
        EXPECT_GT(pcm.size(), 100u);
        // A file may decode without error and still hold no sound, so the loudest sample has to
        // exceed 1000.
        EXPECT_GT(*std::max_element(pcm.begin(), pcm.end()), 1000) << "silent";
    }
}

TEST_F(SoundTest, RunsOnTheOpenAlDeviceWithTheGamesOwnSounds)
{
    // Without this variable the test might open real audio hardware, or find none, so it is
    // skipped.
    if (!std::getenv("ALSOFT_DRIVERS"))
        GTEST_SKIP() << "needs OpenAL Soft's null backend (ALSOFT_DRIVERS=null)";
    for (const char* file : {"data/sound/ui/click.wav", "data/streams/theme.ogg"})
    {
        // Sound opens its files relative to the working folder, which is the test's own, so the
        // two files are copied there under the same paths.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::filesystem::copy_file(std::string(TARNWICK_GAME_DIR) + "/" + file, file);
    }
    // Null drops the recording device, and Initialize then runs on the OpenAL one.
    Sound::UseDevice(nullptr);
    ASSERT_TRUE(Sound::Initialize());
    SoundSample* click = Sound::LoadSound("data/sound/ui/click.wav", false);
    ASSERT_NE(click, nullptr);
    int channel = Sound::PlaySound(click, false, nullptr, 200);
    EXPECT_TRUE(Sound::IsPlaying(channel, click));

    Sound::PlayMusic("data/streams/theme.ogg", true, false, 0);
    // The stream opens and plays on the device's own threads: wait for it, with
    // a bound that only a failing run reaches.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The position stays 0 until the stream really plays. Update has to be called meanwhile,
    // because it is what starts a stream once it has opened.
    while (Sound::GetStreamPosition() == 0 && std::chrono::steady_clock::now() < end)
    {
        Sound::Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(Sound::GetStreamPosition(), 0);
    Sound::FreeSound(click);
    // Called here and not left to TearDown, because the rate is read from the settings on the next
    // line. It is the default, as no settings file was given.
    Sound::Deinitialize();
    EXPECT_EQ(SettingsValue("OutputRate"), "44100");
}

} // namespace
