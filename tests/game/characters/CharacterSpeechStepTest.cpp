// A speaker who begins a new line inside the world step: the old line's sound
// is this machine's own, so the step only chooses the line and the world's
// presentation after it stops the old sound. Stepped with the presentation
// and without it, the steps are the same; a speaker taken out of play before
// the presentation stops the replaced sound itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Sound.h"
#include "engine/core/Timer.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterSpeech.h"
#include "game/core/SoundCuePlayer.h"
#include "game/core/SpeechEventManager.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/support/StepRecord.h"

using PlatformSound::RecordingSoundDevice;
using WorldTestSupport::Insert;
using WorldTestSupport::PlainMap;

namespace
{
const int kFirstLineStep = 10;
const int kSecondLineStep = 14;
const int kSteps = 20;
const int kFirstEvent = 8;
const int kSecondEvent = 9;

// Says the event it is given in its own step, as a unit's update does.
class Speaker : public Character
{
public:
    Speaker()
    {
        Type = GUNMAN;
        InitType();
    }
    void Update() override
    {
        GetSpeech()->Update();
        if (mSay >= 0)
            PlaySpeech(mSay, -1);
        mSay = -1;
    }
    int mSay = -1;
};

// Takes the character of the given id out of play in its own step.
class Dismisser : public Character
{
public:
    void Update() override
    {
        if (mVictim >= 0)
            g_pWorld->DeActivateCharacter(mVictim, false);
        mVictim = -1;
    }
    int mVictim = -1;
};

struct SpeakerRun
{
    std::vector<StepRecord> records;
    // The channel of the first line, once its frame started it.
    int firstChannel = -1;
    // Stops of any channel inside the steps, and of the first line's channel
    // by the presentation after the step that began the second line.
    int stopsInSteps = 0;
    int stopsAfterReplacing = 0;
    // The first line still sounding when the frame after that step begins.
    bool firstSoundingAtFrame = false;
    // Samples started by the frame after that step: the second line's.
    int secondStarts = 0;
};

class CharacterSpeechStepTest : public WorldTestSupport::WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        VX::Timer::Initialize();
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
        TestSupport::WriteFile("config/user.ini", "[Settings]\nSpeakVolume=200\n");
        gSoundCuePlayer.LoadVolumes();
        for (int event : {kFirstEvent, kSecondEvent})
        {
            const std::string sample = event == kFirstEvent ? "first_line" : "second_line";
            TestSupport::WriteFile(SpeechEventManager::GetEventFileName(event),
                                   "[General]\nPriority=10\n[GUNMAN]\nSample1=" + sample +
                                       "\nSample1Length=5000\nText1=Words.\n");
        }
    }

    void TearDown() override
    {
        WorldFixture::TearDown();
        gSpeechEventManager.Clear();
        TestSupport::WriteFile("config/user.ini", "");
        gSoundCuePlayer.LoadVolumes();
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
        VX::Timer::Deinitialize();
    }

    // A new game with one speaker; the next id is a dismisser of the speaker
    // when asked for.
    Speaker* StartGame(Dismisser** dismisser)
    {
        EndGame();
        UseMap(PlainMap());
        AddSetup("P0", -1, 0);
        mWorld->Init(true, false);
        // Every game from the same generators.
        for (int g = 0; g < DeterministicRandom::kSyncCount; ++g)
            DeterministicRandom::GetSyncGenerator(g).Seed(static_cast<uint32_t>(100 + g));
        gSpeechEventManager.Init();
        Speaker* speaker = new Speaker();
        const int id = Insert(speaker);
        speaker->AttachSpeech(new CharacterSpeech(id));
        if (dismisser != nullptr)
            Insert(*dismisser = new Dismisser());
        return speaker;
    }

    // The sound device's calls since the given one that begin with the text.
    int CallsSince(size_t from, const std::string& what = "StopSound") const
    {
        int count = 0;
        for (size_t i = from; i < mDevice.mCalls.size(); ++i)
            count += mDevice.mCalls[i].compare(0, what.size(), what) == 0 ? 1 : 0;
        return count;
    }

    // Steps the speaker through two lines, a frame drawn after every step,
    // the presentation before it or not.
    SpeakerRun Play(bool presented)
    {
        SpeakerRun run;
        Speaker* speaker = StartGame(nullptr);
        for (int i = 0; i < kSteps; ++i)
        {
            if (i == kFirstLineStep)
                speaker->mSay = kFirstEvent;
            if (i == kSecondLineStep)
                speaker->mSay = kSecondEvent;
            const size_t beforeStep = mDevice.mCalls.size();
            EXPECT_TRUE(StepWithHostPacket());
            // A fast-forwarded world plays no sound: the frame is a real one.
            mWorld->SetFastForward(false);
            run.stopsInSteps += CallsSince(beforeStep);
            run.records.push_back(StepRecord::Take(gGameTime.GetStep(), mWorld->GetDigest()));
            const size_t afterStep = mDevice.mCalls.size();
            if (presented)
            {
                mWorld->UpdatePresentation();
                mWorld->UpdateView();
            }
            if (i == kSecondLineStep)
            {
                EXPECT_EQ(speaker->GetSpeech()->GetCurrentLine(), kSecondEvent);
                run.stopsAfterReplacing = CallsSince(afterStep, "StopSound " + std::to_string(run.firstChannel));
                run.firstSoundingAtFrame = mDevice.IsPlaying(run.firstChannel);
            }
            const size_t beforeFrame = mDevice.mCalls.size();
            speaker->Render(true);
            if (i == kFirstLineStep)
                run.firstChannel = speaker->GetSpeech()->GetChannel();
            if (i == kSecondLineStep)
                run.secondStarts = CallsSince(beforeFrame, "PlaySoundPaused");
        }
        return run;
    }

    RecordingSoundDevice mDevice;
};
} // namespace

TEST_F(CharacterSpeechStepTest, TheReplacedLineStopsOnceAfterTheStepAndTheStepsAreTheSameWithoutThePresentation)
{
    const SpeakerRun presented = Play(true);
    const SpeakerRun bare = Play(false);
    ASSERT_GE(presented.firstChannel, 0) << "the first line sounded";
    ASSERT_GE(bare.firstChannel, 0);
    ASSERT_EQ(bare.records.size(), presented.records.size());
    for (size_t i = 0; i < presented.records.size(); ++i)
        ASSERT_TRUE(presented.records[i] == bare.records[i]) << "apart at step " << presented.records[i].step;
    // No step stops a sound, shown or not.
    EXPECT_EQ(presented.stopsInSteps, 0);
    EXPECT_EQ(bare.stopsInSteps, 0);
    // After the step, the presentation stops the old line once, and the
    // frame starts the new one.
    EXPECT_EQ(presented.stopsAfterReplacing, 1);
    EXPECT_FALSE(presented.firstSoundingAtFrame);
    EXPECT_EQ(presented.secondStarts, 1);
    // Without it, nothing stops the old one.
    EXPECT_EQ(bare.stopsAfterReplacing, 0);
    EXPECT_TRUE(bare.firstSoundingAtFrame);
}

TEST_F(CharacterSpeechStepTest, ASpeakerTakenOutOfPlayStopsOnlyALineReplacedInItsLastStep)
{
    struct Case
    {
        const char* name;
        bool replaced; // a new line begun in the step that takes the speaker away
        int stops;     // of the sounding line's channel, all told
    };
    const Case cases[] = {
        {"replaced, then taken away", true, 1},
        {"taken away while the line sounds", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Dismisser* dismisser = nullptr;
        Speaker* speaker = StartGame(&dismisser);
        const int id = speaker->GetID();
        for (int i = 0; i < kFirstLineStep; ++i)
            ASSERT_TRUE(StepWithHostPacket());
        speaker->mSay = kFirstEvent;
        ASSERT_TRUE(StepWithHostPacket());
        mWorld->SetFastForward(false);
        mWorld->UpdatePresentation();
        mWorld->UpdateView();
        speaker->Render(true);
        const int channel = speaker->GetSpeech()->GetChannel();
        ASSERT_GE(channel, 0);

        const size_t before = mDevice.mCalls.size();
        if (c.replaced)
            speaker->mSay = kSecondEvent;
        dismisser->mVictim = id;
        ASSERT_TRUE(StepWithHostPacket());
        ASSERT_EQ(Character::FromID(id), nullptr) << "the speaker is gone before the presentation";
        const size_t afterStep = mDevice.mCalls.size();
        mWorld->SetFastForward(false);
        mWorld->UpdatePresentation();
        mWorld->UpdateView();
        EXPECT_EQ(CallsSince(before, "StopSound " + std::to_string(channel)), c.stops);
        EXPECT_EQ(CallsSince(afterStep), 0) << "the presentation finds no speaker to stop";
        EXPECT_EQ(mDevice.IsPlaying(channel), c.stops == 0);
    }
}
