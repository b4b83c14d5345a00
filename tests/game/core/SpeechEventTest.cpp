/*
 * Drives a speech manager through the numbered event files the tests write, then checks what it
 * picks, logs and plays. Init loads the definitions, so a file has to be on disk before a test
 * calls it. One random number selects both a sample and its text, and the pools count how many
 * speeches run at once. Playback ends in a recording device whose calls and channels can be read
 * back. The random generators, language and cue volumes are global, so the fixture saves or resets
 * them around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/IniFile.h"
#include "engine/core/Sound.h"
#include "engine/core/Timer.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/LocaleTable.h"
#include "game/core/SoundCuePlayer.h"
#include "game/core/SpeechEventManager.h"
#include "game/sim/TypeNames.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/support/TempFolder.h"

using PlatformSound::RecordingSoundDevice;

namespace
{

// GUNMAN covers three length cases: 700 for the first sample, 0 for the second, which makes it
// silent, and no key at all for the third. HENCHMAN has a text but an empty sample, so a choice
// for it finds nothing to play.
const char* const kGunmanEvent =
    "[General]\nPriority=4\nPool=2\nProbability=0.25\nPlayerOnly=1\nAlwaysText=1\nMinInterval=3.5\n"
    "[GUNMAN]\nSample1=gunman_a\nSample1Length=700\nSample2=gunman_b\nSample2Length=0\nSample3=gunman_c\n"
    "Text1=first\nText2=second\nText3=third\n"
    "[HENCHMAN]\nSample1=\nText1=nothing to hear\n";

// Speech events from files the test writes, over the sound layer on the
// recording device; the voice folder's text is its own key (no translation).
class SpeechEventTest : public ::testing::Test
{
protected:
    SpeechEventTest() : mFolder("speech_event_test") {}

    // Init is left to the tests, so that each can add its own event or config files before the
    // manager reads them.
    void SetUp() override
    {
        mSavedLanguage = LocaleTable::Get().GetLanguage();
        LocaleTable::Get().SetLanguage("speechtest");
        VX::Timer::Initialize();
        // The device is handed over before Sound::Initialize, and TearDown detaches it only after
        // Sound::Deinitialize.
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
        TestSupport::WriteFile("data/text/speech/07.ini", kGunmanEvent);
        TestSupport::WriteFile("data/text/speech/110.ini", "[General]\nPriority=99\n");
        mSavedRandom = gRandomGeneral;
        mSavedLocal = gRandomLocal;
    }
    void TearDown() override
    {
        // The manager lets go of its loaded voices while the sound layer is still up; after
        // Sound::Deinitialize it would be too late.
        mManager.Clear();
        // An emptied config followed by a reload keeps a SpeakVolume set by one test, such as 200
        // or 0, out of the next.
        TestSupport::WriteFile("config/user.ini", "");
        gSoundCuePlayer.LoadVolumes();
        gRandomGeneral = mSavedRandom;
        gRandomLocal = mSavedLocal;
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
        VX::Timer::Deinitialize();
        LocaleTable::Get().SetLanguage(mSavedLanguage);
        LocaleTable::Get().SetChanged(false);
    }

    // Members are destroyed in reverse order, so the manager goes before the device, and the
    // folder goes last of all.
    TestSupport::TempFolder mFolder;
    RecordingSoundDevice mDevice;
    SpeechEventManager mManager;
    DeterministicRandom mSavedRandom;
    DeterministicRandom mSavedLocal;
    std::string mSavedLanguage;
};

TEST_F(SpeechEventTest, EventFilesAreNumberedWithTwoDigitsAtLeast)
{
    // Padding is a minimum and not a fixed width: 7 becomes 07, while 110 keeps its three digits.
    const std::pair<int, const char*> cases[] = {
        {1, "data/text/speech/01.ini"}, {7, "data/text/speech/07.ini"},
        {10, "data/text/speech/10.ini"}, {110, "data/text/speech/110.ini"}};
    for (const auto& c : cases)
        EXPECT_EQ(SpeechEventManager::GetEventFileName(c.first), c.second);
}

TEST_F(SpeechEventTest, InitReadsEveryDefinitionWithDefaultsForMissingFiles)
{
    mManager.Init();
    const SpeechEventDefinition* seven = mManager.GetDefinition(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->mEventNumber, 7);
    EXPECT_EQ(seven->mPriority, 4);
    EXPECT_EQ(seven->mPool, 2);
    EXPECT_FLOAT_EQ(seven->mProbability, 0.25f);
    EXPECT_TRUE(seven->mPlayerOnly);
    EXPECT_TRUE(seven->mAlwaysText);
    EXPECT_FLOAT_EQ(seven->mMinInterval, 3.5f);
    EXPECT_EQ(mManager.GetDefinition(110)->mPriority, 99);

    // Event 50 has no file, yet it still gets a definition filled with defaults and an event file
    // that can be queried. Callers therefore need no special case for an absent event within the
    // range.
    const SpeechEventDefinition* missing = mManager.GetDefinition(50);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->mPriority, 10);
    EXPECT_EQ(missing->mPool, 0);
    EXPECT_FLOAT_EQ(missing->mProbability, 1.0f);
    EXPECT_FALSE(missing->mPlayerOnly);
    ASSERT_NE(mManager.GetEventFile(50), nullptr);
    std::string key;
    EXPECT_EQ(mManager.ChooseSample(mManager.GetEventFile(50), "GUNMAN", 3, key), "");

    // Valid event numbers run from 1 to 110; the numbers just outside give null for the
    // definition, and 111 does so for the file too.
    EXPECT_EQ(mManager.GetDefinition(0), nullptr);
    EXPECT_EQ(mManager.GetDefinition(111), nullptr);
    EXPECT_EQ(mManager.GetEventFile(111), nullptr);
    EXPECT_EQ(mManager.GetLogEvent(), -1);
}

TEST_F(SpeechEventTest, SamplesAndTextsAreChosenByTheSameNumberIgnoringLengthKeys)
{
    // The length key sits between the samples to show that it is not counted. With two samples 5
    // picks 5 % 2 = 1, the second; counting three would give index 2 instead.
    TestSupport::WriteFile("data/text/speech/03.ini",
                           "[GUNMAN]\nSample1=one\nSample1Length=5\nSample2=two\nText1=t1\nText2=t2\n");
    mManager.Init();
    VX::IniFile* file = mManager.GetEventFile(3);
    struct Case
    {
        unsigned mRandom;
        const char* mSample;
        const char* mKey;
        const char* mText;
    };
    // The largest unsigned value is odd, so it also lands on the second sample. Treated as a
    // signed number it would be -1 and could yield a negative index.
    const Case cases[] = {{0, "data/sound/voice/one.ogg", "Sample1", "t1"},
                          {5, "data/sound/voice/two.ogg", "Sample2", "t2"},
                          {0xFFFFFFFFu, "data/sound/voice/two.ogg", "Sample2", "t2"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mRandom);
        std::string key;
        EXPECT_EQ(mManager.ChooseSample(file, "GUNMAN", c.mRandom, key), c.mSample);
        EXPECT_EQ(key, c.mKey);
        EXPECT_EQ(mManager.ChooseText(file, "GUNMAN", c.mRandom), c.mText);
    }
    // A failed lookup must leave the caller's key as it was, which a preset value makes visible.
    std::string key = "untouched";
    EXPECT_EQ(mManager.ChooseSample(file, "HENCHMAN", 1, key), "");
    EXPECT_EQ(key, "untouched");
    EXPECT_EQ(mManager.ChooseText(file, "HENCHMAN", 1), "");
}

TEST_F(SpeechEventTest, SampleLengthsAreRememberedByPath)
{
    mManager.Init();
    VX::IniFile* file = mManager.GetEventFile(7);
    // The third argument names the sample key and the fourth is the path the length is stored
    // under. Sample3 has no length key and gives -1. Sample2 has a length of 0, but p1 already
    // holds 700.
    EXPECT_EQ(mManager.GetSampleLength(file, "GUNMAN", "Sample1", "p1"), 700);
    EXPECT_EQ(mManager.GetSampleLength(file, "GUNMAN", "Sample3", "p3"), -1);
    // The first length found for a path stays, whatever key asks next.
    EXPECT_EQ(mManager.GetSampleLength(file, "GUNMAN", "Sample2", "p1"), 700);
}

TEST_F(SpeechEventTest, SpeechChoiceDrawsOnceFromTheLockstepGenerator)
{
    mManager.Init();
    gRandomGeneral.Seed(1234);
    // The copy is advanced by hand to predict the draw. Matching both state words afterwards shows
    // that the choice consumed exactly one number; an extra or missing draw would shift later
    // results and put machines out of step.
    DeterministicRandom expected = gRandomGeneral;
    DeterministicRandom local = gRandomLocal;
    unsigned draw = expected.NextInt();

    SpeechChoice choice;
    bool spoken = mManager.ChooseSpeech(7, GUNMAN, choice);
    EXPECT_EQ(gRandomGeneral.mWord0, expected.mWord0);
    EXPECT_EQ(gRandomGeneral.mWord1, expected.mWord1);
    // The local generator may differ between machines, so a speech choice must leave it alone.
    EXPECT_EQ(gRandomLocal.mWord0, local.mWord0);
    EXPECT_EQ(gRandomLocal.mWord1, local.mWord1);

    // The n-th sample goes with the n-th text; a length of 0 keeps it silent.
    unsigned n = draw % 3;
    const char* texts[] = {"first", "second", "third"};
    const char* samples[] = {"gunman_a", "gunman_b", "gunman_c"};
    EXPECT_EQ(choice.mText, texts[n]);
    EXPECT_EQ(choice.mSamplePath, std::string("data/sound/voice/") + samples[n] + ".ogg");
    // With n = 1 the path and text are still filled in for gunman_b and only the return value says
    // not to speak. The event's probability of 0.25 has no part in this result.
    EXPECT_EQ(spoken, n != 1);

    // Every machine makes the same choices from the same seed.
    std::string first;
    for (int run = 0; run < 2; ++run)
    {
        gRandomGeneral.Seed(99);
        std::string sequence;
        for (int i = 0; i < 20; ++i)
        {
            mManager.ChooseSpeech(7, GUNMAN, choice);
            sequence += choice.mText + ",";
        }
        if (run == 0)
            first = sequence;
        else
            EXPECT_EQ(sequence, first);
    }
    // Finding two different texts proves that the compared sequences really vary, since a constant
    // answer would match itself as well.
    EXPECT_NE(first.find("first"), std::string::npos);
    EXPECT_NE(first.find("third"), std::string::npos);

    // An empty sample or a type without a section says nothing, but still draws.
    expected = gRandomGeneral;
    expected.NextInt();
    EXPECT_FALSE(mManager.ChooseSpeech(7, HENCHMAN, choice));
    EXPECT_EQ(gRandomGeneral.mWord0, expected.mWord0);
    EXPECT_FALSE(mManager.ChooseSpeech(7, BOUNCER, choice));
}

TEST_F(SpeechEventTest, PoolsHoldThreeOrOneSpeechesAndReportMiscounts)
{
    mManager.Init();
    // Pool 0 has room for three speeches at once, and releasing one of them reopens it.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(mManager.IsPoolFree(0));
        mManager.AcquirePool(0);
    }
    EXPECT_FALSE(mManager.IsPoolFree(0));
    mManager.ReleasePool(0);
    EXPECT_TRUE(mManager.IsPoolFree(0));
    // The remaining pools hold a single speech each, and all of them stay taken for the miscount
    // checks below.
    for (int pool = 1; pool < SpeechEventManager::kPoolCount; ++pool)
    {
        SCOPED_TRACE(pool);
        EXPECT_TRUE(mManager.IsPoolFree(pool));
        mManager.AcquirePool(pool);
        EXPECT_FALSE(mManager.IsPoolFree(pool));
    }
    EXPECT_FALSE(mManager.IsPoolFree(-1));
    EXPECT_FALSE(mManager.IsPoolFree(5));
    mManager.AcquirePool(5); // ignored, not out of bounds
    mManager.ReleasePool(-1);

    // Pool 1 already holds one, so another acquire makes 2. Pool 3 goes from 1 to 0 and then to
    // -1. Both are reported on standard output, and the count is kept as it is and not clamped.
    testing::internal::CaptureStdout();
    mManager.AcquirePool(1);
    mManager.ReleasePool(3);
    mManager.ReleasePool(3);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Pool 1: 2"), std::string::npos) << output;
    EXPECT_NE(output.find("Pool 3: -1"), std::string::npos) << output;
    EXPECT_EQ(mManager.GetPoolCount(3), -1);

    mManager.ResetPools();
    for (int pool = 0; pool < SpeechEventManager::kPoolCount; ++pool)
        EXPECT_EQ(mManager.GetPoolCount(pool), 0);
}

TEST_F(SpeechEventTest, TheLogEventIsWrittenToTheEventLog)
{
    // The number of the event to log is read by Init, which also writes the heading line.
    TestSupport::WriteFile("config/user.ini", "[Game]\nLogEvent=12\n");
    TestSupport::WriteFile("data/text/speech/12.ini", "[GUNMAN]\nSample1=gunman_a\nSample1Length=640\nText1=hello\n");
    mManager.Init();
    EXPECT_EQ(mManager.GetLogEvent(), 12);
    EXPECT_EQ(TestSupport::ReadFile("eventlog.txt"), "--- Logging event 12 ---\n");

    SpeechChoice choice;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(mManager.ChooseSpeech(12, GUNMAN, choice));
    EXPECT_TRUE(mManager.ChooseSpeech(12, GUNMAN, choice));
    // Its result is not checked because it depends on the draw; what matters is that event 7 adds
    // no line to the log.
    mManager.ChooseSpeech(7, GUNMAN, choice);
    std::string output = testing::internal::GetCapturedStdout();
    const std::string line = "Event: 12. Section: GUNMAN. Samplefile: data/sound/voice/gunman_a.ogg. Text: hello. "
                             "Duration: 640.";
    EXPECT_EQ(TestSupport::ReadFile("eventlog.txt"), "--- Logging event 12 ---\n" + line + "\n" + line + "\n");
    EXPECT_NE(output.find(line), std::string::npos);
}

TEST_F(SpeechEventTest, VoicesPlayAsSpeechCuesAndAreLoadedOnce)
{
    mManager.Init();
    TestSupport::WriteFile("config/user.ini", "[Settings]\nSpeakVolume=200\n");
    gSoundCuePlayer.LoadVolumes();
    // A value PlaySpeech would not return, so that a channel of 0 or more proves it was written.
    int channel = -5;
    VX::Vec3f where(1.0f, 0.0f, 1.0f);
    // PlaySpeech answers 1 when the voice starts, 0 when there is nothing it can load and 2 when
    // the speech volume is zero. The channel is -1 in the failed and muted cases.
    EXPECT_EQ(mManager.PlaySpeech("data/sound/voice/gunman_a.ogg", false, where, channel), 1);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(mDevice.mChannels[static_cast<size_t>(channel)].mVolume, 200);
    EXPECT_EQ(mManager.PlaySpeech("data/sound/voice/gunman_a.ogg", false, where, channel), 1);
    EXPECT_EQ(mDevice.CountCalls("LoadSample data/sound/voice/gunman_a.ogg"), 1);

    mDevice.mMissingFiles.insert("data/sound/voice/none.ogg");
    EXPECT_EQ(mManager.PlaySpeech("data/sound/voice/none.ogg", false, where, channel), 0);
    EXPECT_EQ(channel, -1);
    EXPECT_EQ(mManager.PlaySpeech("", false, where, channel), 0);

    TestSupport::WriteFile("config/user.ini", "[Settings]\nSpeakVolume=0\n");
    gSoundCuePlayer.LoadVolumes();
    // Preset to a plausible channel to show that the muted call overwrites it.
    channel = 3;
    EXPECT_EQ(mManager.PlaySpeech("data/sound/voice/gunman_a.ogg", false, where, channel), 2);
    EXPECT_EQ(channel, -1);

    // Voices stay loaded between plays and are freed only here, after which the device must count
    // none alive.
    mManager.Clear();
    EXPECT_EQ(mDevice.mLiveSamples, 0);
}

} // namespace
