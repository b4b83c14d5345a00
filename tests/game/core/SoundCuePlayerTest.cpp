/*
 * Checks which sound cues get a channel, at what volume, and who frees the samples. The fixture
 * puts a real sound layer on a recording device and replaces the clock and the camera with
 * functions the tests steer through globals. Play takes a sample the caller has loaded and reports
 * a refusal as a cue that is not started and has channel -1. PlaySample takes a file name, keeps
 * ownership of what it loads and reports a refusal as null. Both paths are tried against settings,
 * the fast-forward and their own further limits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/core/Sound.h"
#include "engine/core/SoundSample.h"
#include "engine/core/Timer.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/World.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/support/TempFolder.h"

using PlatformSound::RecordingSoundDevice;

namespace
{

// The clock is passed as a plain function, so its time has to live outside the fixture; SetUp puts
// it back to 50 for each test.
double gCueNow = 0.0;
double CueClock() { return gCueNow; }

VX::Vec3f gCameraPoint;
bool CameraPoint(float height, VX::Vec3f& point)
{
    // Returns the height it was asked for, so the height of the compared point is the player's
    // choice and gCameraPoint.y has no effect.
    point = VX::Vec3f(gCameraPoint.x, height, gCameraPoint.z);
    return true;
}

// A cue player over the sound layer on the recording device, with a world that
// can fast-forward, a camera looking at the origin and a clock the test moves.
class SoundCuePlayerTest : public ::testing::Test
{
protected:
    SoundCuePlayerTest() : mFolder("sound_cue_test") {}

    void SetUp() override
    {
        gCueNow = 50.0;
        gCameraPoint = VX::Vec3f();
        // The order matters: the clock source is set before the timer starts, the device before
        // the sound layer initializes, and samples are loaded only once that has succeeded.
        VX::Timer::SetClockSource(CueClock);
        VX::Timer::Initialize();
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        SoundCuePlayer::SetCameraPointQuery(CameraPoint);
        mPlayer.reset(new SoundCuePlayer());
        mSound3D = Sound::LoadSound("data/sound/fx/explosion.wav", true);
        mSound2D = Sound::LoadSound("data/sound/ui/click.wav", false);
    }
    void TearDown() override
    {
        // The player goes first, while the sound layer can still free the samples it owns. The two
        // sounds loaded by the fixture are the fixture's own to free.
        mPlayer.reset();
        Sound::FreeSound(mSound3D);
        Sound::FreeSound(mSound2D);
        SoundCuePlayer::SetCameraPointQuery(nullptr);
        // The overlay flag is static and outlives the player, so a test that leaves it set would
        // silence the next one.
        SoundCuePlayer::SetOverlayOpen(false);
        // Cleared before the world is destroyed, so the global never points at a dead object.
        g_pWorld = nullptr;
        mWorld.reset();
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
    }

    TestSupport::TempFolder mFolder;
    RecordingSoundDevice mDevice;
    std::unique_ptr<World> mWorld;
    std::unique_ptr<SoundCuePlayer> mPlayer;
    SoundSample* mSound3D = nullptr;
    SoundSample* mSound2D = nullptr;
};

TEST_F(SoundCuePlayerTest, FastForwardDropsEveryKindButTheInterface)
{
    mWorld->SetFastForward(true);
    for (int kind = 0; kind < SoundCuePlayer::kKindCount; ++kind)
    {
        SCOPED_TRACE(kind);
        // A sound of its own for each kind, so that a refusal can only come from the fast-forward
        // and not from the repeat interval.
        SoundSample* sound = Sound::LoadSound(("data/sound/kind" + std::to_string(kind) + ".wav").c_str(), false);
        SoundCue cue = mPlayer->Play(sound, kind, VX::Vec3f(), false, false);
        bool plays = kind == CUE_INTERFACE;
        EXPECT_EQ(cue.mStarted, plays);
        EXPECT_EQ(cue.mChannel >= 0, plays);
        // 255 is the volume before LoadVolumes has run; once it runs without keys in the file,
        // effects drop to 127. A cue dropped here reports 0, while one out of the camera's reach
        // keeps its volume.
        EXPECT_EQ(cue.mVolume, plays ? 255 : 0);
        EXPECT_EQ(cue.mKind, kind);
        EXPECT_EQ(cue.mSound, sound);
        Sound::FreeSound(sound);
    }
}

TEST_F(SoundCuePlayerTest, VolumesComeFromTheUserSettingsPerKind)
{
    TestSupport::WriteFile("config/user.ini", "[Settings]\nSpeakVolume=0\nSFXVolume=90\n");
    mPlayer->LoadVolumes();
    EXPECT_EQ(mPlayer->GetSpeakVolume(), 0);

    // A volume of 0 starts nothing at all, so a muted kind does not take up a channel.
    SoundCue speech = mPlayer->Play(mSound2D, CUE_SPEECH, VX::Vec3f(), false, false);
    EXPECT_FALSE(speech.mStarted);
    EXPECT_EQ(speech.mChannel, -1);
    EXPECT_EQ(speech.mVolume, 0);

    // The fourth argument asks for a loop, which is checked on the device's channel below.
    // CUE_VEHICLE follows SFXVolume, not SpeakVolume.
    SoundCue effect = mPlayer->Play(mSound2D, CUE_VEHICLE, VX::Vec3f(), true, false);
    ASSERT_TRUE(effect.mStarted);
    EXPECT_EQ(effect.mVolume, 90);
    EXPECT_EQ(mDevice.mChannels[static_cast<size_t>(effect.mChannel)].mVolume, 90);
    EXPECT_TRUE(mDevice.mChannels[static_cast<size_t>(effect.mChannel)].mLoop);

    // Missing keys give the game's defaults.
    TestSupport::WriteFile("config/user.ini", "");
    mPlayer->LoadVolumes();
    EXPECT_EQ(mPlayer->GetSpeakVolume(), 255);
    EXPECT_EQ(mPlayer->GetEffectsVolume(), 127);
}

TEST_F(SoundCuePlayerTest, TheSameSoundWaitsForItsKindsInterval)
{
    struct Case
    {
        int mKind;
        double mGap;
        bool mRestarts;
    };
    // The pairs bracket each interval: 0.1 for combat, 0.05 for the interface, 1.0 for vehicle
    // impacts. A gap equal to the interval already restarts. The kinds with a gap of 0.0 have no
    // interval and restart at once.
    const Case cases[] = {
        {CUE_COMBAT, 0.05, false},   {CUE_COMBAT, 0.1, true},           {CUE_INTERFACE, 0.04, false},
        {CUE_INTERFACE, 0.05, true}, {CUE_VEHICLE_IMPACT, 0.99, false}, {CUE_VEHICLE_IMPACT, 1.0, true},
        {CUE_BUSINESS, 0.0, true},   {CUE_SPEECH, 0.0, true},           {CUE_VEHICLE, 0.0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mKind) + " after " + std::to_string(c.mGap));
        SoundSample* sound = Sound::LoadSound("data/sound/repeat.wav", false);
        EXPECT_TRUE(mPlayer->Play(sound, c.mKind, VX::Vec3f(), false, false).mStarted);
        gCueNow += c.mGap;
        SoundCue again = mPlayer->Play(sound, c.mKind, VX::Vec3f(), false, false);
        EXPECT_EQ(again.mStarted, c.mRestarts);
        if (!c.mRestarts)
        {
            EXPECT_EQ(again.mChannel, -1);
            // Another sound is never held back by this one.
            EXPECT_TRUE(mPlayer->Play(mSound2D, c.mKind, VX::Vec3f(), false, false).mStarted);
        }
        // Longer than the longest interval, 1.0, so neither the reloaded sound nor mSound2D, which
        // several cases share, is held back by the case before.
        gCueNow += 10.0;
        Sound::FreeSound(sound);
    }
}

TEST_F(SoundCuePlayerTest, PositionalCuesOfThreeDSoundsStayWithinTwentyUnitsOfTheCamera)
{
    gCameraPoint = VX::Vec3f(5.0f, 0.0f, 5.0f);
    struct Case
    {
        SoundSample** mSound;
        VX::Vec3f mPosition;
        bool mPositional;
        bool mStarts;
    };
    // The camera's ground point is taken at height 2.
    const Case cases[] = {
        {&mSound3D, VX::Vec3f(25.0f, 2.0f, 5.0f), true, true},
        {&mSound3D, VX::Vec3f(25.01f, 2.0f, 5.0f), true, false},
        {&mSound3D, VX::Vec3f(5.0f, 22.5f, 5.0f), true, false},
        {&mSound3D, VX::Vec3f(500.0f, 2.0f, 5.0f), false, true},
        {&mSound2D, VX::Vec3f(500.0f, 2.0f, 5.0f), true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mPosition.x + c.mPosition.y);
        // Moves past combat's repeat interval, since the cases replay the same samples.
        gCueNow += 5.0;
        SoundCue cue = mPlayer->Play(*c.mSound, CUE_COMBAT, c.mPosition, false, c.mPositional);
        EXPECT_EQ(cue.mStarted, c.mStarts);
        EXPECT_EQ(cue.mVolume, 255); // kept, even for a cue out of reach
        if (!c.mStarts)
        {
            EXPECT_EQ(cue.mChannel, -1);
        }
    }
}

TEST_F(SoundCuePlayerTest, FileSamplesPlayAtTheEffectsVolumeAndAreFreedWhenFinished)
{
    TestSupport::WriteFile("config/user.ini", "[Settings]\nSFXVolume=77\n");
    mPlayer->LoadVolumes();
    SoundSample* logo = mPlayer->PlaySample("data/sound/ui/intro_logo.wav");
    ASSERT_NE(logo, nullptr);
    // The sample still belongs to the player. Once its channel has finished, the next Update frees
    // it, and logo must not be used after that.
    int channel = logo->GetLastChannel();
    EXPECT_EQ(mDevice.mChannels[static_cast<size_t>(channel)].mVolume, 77);
    int live = mDevice.mLiveSamples;
    mPlayer->Update();
    // An Update while the channel is still playing frees nothing.
    EXPECT_EQ(mDevice.mLiveSamples, live);
    mDevice.FinishChannel(channel);
    mPlayer->Update();
    EXPECT_EQ(mDevice.mLiveSamples, live - 1);

    mDevice.mMissingFiles.insert("data/sound/none.wav");
    size_t calls = mDevice.mCalls.size();
    EXPECT_EQ(mPlayer->PlaySample("data/sound/none.wav"), nullptr);
    // The one call is the logo's; the missing file never gets as far as a channel.
    EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused"), 1);
    EXPECT_EQ(mDevice.mCalls.size(), calls + 1); // only the failed load

    ASSERT_NE(mPlayer->PlaySample("data/sound/fx/reward.wav"), nullptr);
    mPlayer->StopAll();
    // StopAll frees a sample that is still playing, without waiting for an Update: the count is
    // back where it was before this sample.
    EXPECT_EQ(mDevice.mLiveSamples, live - 1);
}

TEST_F(SoundCuePlayerTest, FileSamplesAreHeldBackByOverlaysAndTheFastForward)
{
    SoundCuePlayer::SetOverlayOpen(true);
    EXPECT_EQ(mPlayer->PlaySample("data/sound/fx/reward.wav"), nullptr);
    SoundCuePlayer::SetOverlayOpen(false);
    // PlaySample heeds the fast-forward only in an initialized world. Play makes no such
    // distinction: the first test drops cues with a world in this same state.
    mWorld->SetFastForward(true);
    // A world that has not been set up yet does not hold them back.
    ASSERT_FALSE(mWorld->IsInitialized());
    SoundSample* sound = mPlayer->PlaySample("data/sound/fx/reward.wav");
    EXPECT_NE(sound, nullptr);
    // One load for two requests shows that the overlay refuses before the file is touched.
    EXPECT_EQ(mDevice.CountCalls("LoadSample data/sound/fx/reward.wav"), 1);
}

} // namespace
