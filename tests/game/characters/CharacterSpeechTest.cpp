/*
 * Checks the speech of characters from the offered event to the sound and the words on screen.
 * PlaySpeech decides whether an event becomes a line, drawing from gRandomGeneral; Update ends
 * lines and cooldowns by game time; Render starts the sample and the words. The tests write event
 * files, read them in with gSpeechEventManager.Init, place speakers in the global character table
 * and set the game step by hand. Sound goes to a recording device whose list of calls is then
 * examined. All this state is global, so the fixture saves or rebuilds it around each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Sound.h"
#include "engine/core/Timer.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterSpeech.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/SoundCuePlayer.h"
#include "game/core/SpeechEventManager.h"
#include "game/sim/World.h"
#include "game/objects/WordNotification.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/game/characters/CharacterTableSupport.h"
#include "tests/support/TempFolder.h"

using PlatformSound::RecordingSoundDevice;

namespace
{
// Game time is step x 64 ms: step 5 is the first past the quiet start.
const int kStepLength = 64;
const int kFirstSpokenStep = 5;

class Speaker : public Character
{
public:
    Speaker(ECharacterType type, ECharacterType visualType)
    {
        Type = type;
        VisualType = visualType;
        InitType();
    }
};

// A gunman's line of the given settings, of two samples and two texts, and
// a henchman's. A sample file has one length for the run, whatever the event.
std::string Event(const std::string& general)
{
    // The argument lands under [General], so several settings are passed with line breaks between
    // them. The lengths matter to the step counts below: at 64 ms a step, 700 ms is over after 11
    // steps and 900 ms after 15.
    return "[General]\n" + general +
           "\n[GUNMAN]\nSample1=gunman_a\nSample1Length=700\nSample2=gunman_b\nSample2Length=900\n"
           "Text1=First words.\nText2=Second words.\n[HENCHMAN]\nSample1=henchman_a\nSample1Length=500\n"
           "Text1=Henchman words.\n";
}

// How many draws took the generator from one state to the other; -1 beyond 20.
int DrawsBetween(DeterministicRandom from, const DeterministicRandom& to)
{
    // The start state is a copy, so counting does not advance the caller's generator. States are
    // compared before each draw, which makes equal ones give 0. The replay uses NextInt only, so
    // it relies on a NextFloat moving the state on by the same single step.
    for (int n = 0; n <= 20; ++n)
    {
        if (from.mWord0 == to.mWord0 && from.mWord1 == to.mWord1)
            return n;
        from.NextInt();
    }
    return -1;
}

// Speakers in the character table of a world whose speech events the test
// writes, over the recording sound device with the speech volume up; the
// texts of the test language are their own keys.
class CharacterSpeechTest : public ::testing::Test
{
protected:
    CharacterSpeechTest() : mFolder("character_speech_test") {}

    void SetUp() override
    {
        mSavedLanguage = LocaleTable::Get().GetLanguage();
        LocaleTable::Get().SetLanguage("speechtest");
        VX::Timer::Initialize();
        // The recorder is set before Sound starts. TearDown goes the other way, shutting Sound
        // down before the device is taken from it.
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
        TestSupport::WriteFile("config/user.ini", "[Settings]\nSpeakVolume=200\n");
        // LoadVolumes takes the volume from the file, so the file is written first. TearDown
        // empties it and loads again, or the 200 would stay in force.
        gSoundCuePlayer.LoadVolumes();
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        mSavedStep = gGameTime.GetStep();
        mSavedStepLength = gGameTime.GetStepLength();
        gGameTime.SetStepLength(kStepLength);
        // Step 10 is 640 ms, past the first 300 ms of a game in which an offered event is refused.
        gGameTime.SetStep(10);
        mSavedGeneral = gRandomGeneral;
        gRandomGeneral.Seed(1234);
    }

    void TearDown() override
    {
        // The characters go first: a deleted speaker gives the pool of its unfinished line back to
        // gSpeechEventManager, and the world is still there while they are destroyed.
        CharacterTableSupport::DeleteCharacters();
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        gSpeechEventManager.Clear();
        gRandomGeneral = mSavedGeneral;
        gGameTime.SetStep(mSavedStep);
        gGameTime.SetStepLength(mSavedStepLength);
        TestSupport::WriteFile("config/user.ini", "");
        gSoundCuePlayer.LoadVolumes();
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
        VX::Timer::Deinitialize();
        LocaleTable::Get().SetLanguage(mSavedLanguage);
        // Cleared after the language is restored, so that no mark of a change is left for the next
        // test.
        LocaleTable::Get().SetChanged(false);
    }

    // Writing alone does not update the manager; the tests call gSpeechEventManager.Init after it
    // to take up the new text.
    void WriteEvent(int event, const std::string& text)
    {
        TestSupport::WriteFile(SpeechEventManager::GetEventFileName(event), text);
    }

    // The id is the size of the table before the push, so id and index agree, and a test that
    // deletes a speaker can clear its slot by number. The default visual type of -1 leaves a
    // gunman speaking as a gunman. The x position depends on the id, which keeps speakers apart.
    Character* Place(ECharacterType type = GUNMAN, ECharacterType visualType = static_cast<ECharacterType>(-1))
    {
        Character* character = new Speaker(type, visualType);
        const int id = static_cast<int>(gCharacterTable.size());
        gCharacterTable.push_back(character);
        character->SetID(id);
        character->AttachSpeech(new CharacterSpeech(id));
        character->SetPos(3.0f + id, 4.0f);
        return character;
    }

    static CharacterSpeech& SpeechOf(Character* character) { return *character->GetSpeech(); }

    // Slots of the world's list can be null; dynamic_cast gives null for those as well as for
    // other kinds of objects, so neither is counted.
    int WordsShown() const
    {
        int count = 0;
        for (Dynamic* dynamic : mWorld->GetVisualDynamics())
            count += dynamic_cast<WordNotification*>(dynamic) != nullptr ? 1 : 0;
        return count;
    }

    TestSupport::TempFolder mFolder;
    // Sound holds a pointer to this device, so it must outlive the shutdown in TearDown, as a
    // member does.
    RecordingSoundDevice mDevice;
    std::unique_ptr<World> mWorld;
    DeterministicRandom mSavedGeneral;
    std::string mSavedLanguage;
    int mSavedStep = 0;
    int mSavedStepLength = 64;
};
} // namespace

TEST_F(CharacterSpeechTest, EachTestOfAnOfferedEventComesInOrderWithItsDraws)
{
    // Seeds whose first float is above and below one half.
    uint32_t refusing = 0, passing = 0;
    // The search starts at 1 because 0 means not found yet. It ends once both kinds have turned
    // up; until then a later seed replaces an earlier one of its kind. A float of exactly one half
    // counts as passing.
    for (uint32_t seed = 1; refusing == 0 || passing == 0; ++seed)
    {
        DeterministicRandom probe;
        probe.Seed(seed);
        (probe.NextFloat() > 0.5f ? refusing : passing) = seed;
    }

    struct Case
    {
        const char* name;
        std::string event; // the settings of event 9
        std::function<void(Character* speaker, Character* other)> before;
        int offered;       // the event offered
        int step;
        // A finished line stays in GetLine while GetCurrentLine is already -1, so this can be 8
        // with current at -1. The priority of such a finished line still refuses a lower one.
        int held;          // the event of the speaker's line afterwards, finished or not (-1 none)
        int current;       // GetCurrentLine afterwards
        int draws;         // of the general generator by the offer
    };
    auto speakOther = [](int event) {
        return [event](Character*, Character* other) { other->PlaySpeech(event, -1); };
    };
    // The speaker says the event first; finished, its line has ended, and so
    // have the cooldowns of no interval.
    auto speakFirst = [](int event, bool finish) {
        // Twenty steps are 1280 ms, longer than both gunman samples, so the Update ends the line.
        // A cooldown of 5 s, about 78 steps, is still running then.
        return [event, finish](Character* speaker, Character*) {
            speaker->PlaySpeech(event, -1);
            if (finish)
            {
                gGameTime.SetStep(gGameTime.GetStep() + 20);
                speaker->GetSpeech()->Update();
            }
        };
    };
    auto seed = [](uint32_t value) { return [value](Character*, Character*) { gRandomGeneral.Seed(value); }; };
    auto none = [](Character*, Character*) {};
    const std::string noLength = "[General]\n[GUNMAN]\nSample1=gunman_unmeasured\nText1=Unmeasured words.\n";
    const std::string zeroLength = "[General]\n[GUNMAN]\nSample1=gunman_empty\nSample1Length=0\nText1=No words.\n";
    // The draws tell how far an offer got. With 0 it was refused by time, event number, pool
    // number or cooldown; with 1 it fell at the probability, the priority or a full pool; with 2
    // the sample was picked as well, and a missing sample or a length of 0 is noticed only then.
    // The first draw is made even if the event sets no probability. Step 4 is 256 ms, inside the
    // quiet start, while step 5 would be 320 ms.
    const std::vector<Case> cases = {
        {"spoken", Event("Priority=10"), none, 9, 10, 9, 9, 2},
        {"before 300 ms", Event("Priority=10"), none, 9, 4, -1, -1, 0},
        {"event 0", Event("Priority=10"), none, 0, 10, -1, -1, 0},
        {"event 111", Event("Priority=10"), none, 111, 10, -1, -1, 0},
        {"cooling down", Event("Priority=10\nMinInterval=5"), speakFirst(9, true), 9, 10, 9, -1, 0},
        {"pool 5", Event("Pool=5"), none, 9, 10, -1, -1, 0},
        {"pool -1", Event("Pool=-1"), none, 9, 10, -1, -1, 0},
        {"improbable", Event("Probability=0.5"), seed(refusing), 9, 10, -1, -1, 1},
        {"probable", Event("Probability=0.5"), seed(passing), 9, 10, 9, 9, 2},
        {"lower priority than the current line", Event("Priority=5"), speakFirst(8, false), 9, 10, 8, 8, 1},
        {"lower priority than a finished line", Event("Priority=5"), speakFirst(8, true), 9, 10, 8, -1, 1},
        {"equal priority replaces", Event("Priority=10"), speakFirst(8, false), 9, 10, 9, 9, 2},
        {"higher priority replaces", Event("Priority=11"), speakFirst(8, false), 9, 10, 9, 9, 2},
        {"full pool", Event("Pool=1"), speakOther(7), 9, 10, -1, -1, 1},
        {"no sample", "[General]\n[GUNMAN]\nText1=Words without a voice.\n", none, 9, 10, -1, -1, 2},
        {"length 0", zeroLength, none, 9, 10, -1, -1, 2},
        {"length missing", noLength, none, 9, 10, 9, 9, 2},
    };
    // Event 8 is the line already held, against whose priority of 10 event 9 is tried with 5, 10
    // and 11. Event 7 lets the other speaker occupy pool 1.
    WriteEvent(8, Event("Priority=10"));
    WriteEvent(7, Event("Pool=1"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteEvent(9, c.event);
        gSpeechEventManager.Init();
        gGameTime.SetStep(10);
        // New speakers for each case, so no line or cooldown of an earlier case has a say.
        Character* speaker = Place();
        Character* other = Place();
        c.before(speaker, other);
        // Shifts the step by its distance from 10 instead of setting it, so time spent in the
        // preparation is kept: after speakFirst has finished a line, the step is 30 and stays 30.
        // Where the preparation spent none, 4 gives step 4.
        gGameTime.SetStep(gGameTime.GetStep() - 10 + c.step);
        // Copied after the preparation, whose own draws and seeding must not be counted.
        const DeterministicRandom before = gRandomGeneral;
        speaker->PlaySpeech(c.offered, -1);
        EXPECT_EQ(DrawsBetween(before, gRandomGeneral), c.draws);
        const SpeechLine* line = SpeechOf(speaker).GetLine();
        EXPECT_EQ(line != nullptr ? line->mEventID : -1, c.held);
        EXPECT_EQ(SpeechOf(speaker).GetCurrentLine(), c.current);
        if (c.current == 9)
        {
            EXPECT_EQ(line->mStartTime, gGameTime.GetTime());
            // An argument of -1 is replaced by the speaker's own id; another value is kept, as the
            // disguised speaker's 1 shows further down.
            EXPECT_EQ(line->mArgument, speaker->GetID());
        }
    }
}

TEST_F(CharacterSpeechTest, ALineWithoutALengthIsOverAtTheNextUpdate)
{
    WriteEvent(9, "[General]\nPool=3\n[GUNMAN]\nSample1=gunman_unmeasured\nText1=Unmeasured words.\n");
    gSpeechEventManager.Init();
    Character* speaker = Place();
    speaker->PlaySpeech(9, -1);
    ASSERT_NE(SpeechOf(speaker).GetLine(), nullptr);
    // A missing length is stored as -1 and still makes a line, unlike a length of 0, for which no
    // line is begun.
    EXPECT_EQ(SpeechOf(speaker).GetLine()->mDuration, -1);
    EXPECT_EQ(gSpeechEventManager.GetPoolCount(3), 1);
    // The game step has not moved since the line began, so it ends with no time elapsed and gives
    // its place in pool 3 back.
    speaker->Update();
    EXPECT_EQ(SpeechOf(speaker).GetCurrentLine(), -1);
    EXPECT_EQ(gSpeechEventManager.GetPoolCount(3), 0);
}

TEST_F(CharacterSpeechTest, TheLineFitsTheSpeakersLooksAndTheSameDrawPicksSampleAndText)
{
    WriteEvent(9, Event("Priority=10"));
    gSpeechEventManager.Init();
    // Seeds that pick the first and the second sample of two.
    for (uint32_t seed = 1; seed <= 6; ++seed)
    {
        SCOPED_TRACE(seed);
        Character* gunman = Place();
        gRandomGeneral.Seed(seed);
        // Repeats the draws of the offer on a copy, leaving the real generator where it is. The
        // first float is the probability test, the integer after it is the pick: an even number
        // takes the first of two samples and, with it, the first text.
        DeterministicRandom probe = gRandomGeneral;
        probe.NextFloat();
        const unsigned n = probe.NextInt();
        gunman->PlaySpeech(9, -1);
        const SpeechLine* line = SpeechOf(gunman).GetLine();
        ASSERT_NE(line, nullptr);
        const bool first = n % 2 == 0;
        EXPECT_EQ(line->mSample, first ? "data/sound/voice/gunman_a.ogg" : "data/sound/voice/gunman_b.ogg");
        EXPECT_EQ(line->mTextKey, first ? "First words." : "Second words.");
        EXPECT_EQ(line->mDuration, first ? 700 : 900);
        gGameTime.SetStep(gGameTime.GetStep() + 20);
        SpeechOf(gunman).Update();
    }
    // A gunman that looks like a henchman speaks as one.
    Character* disguised = Place(GUNMAN, HENCHMAN);
    // The type is GUNMAN, but the section is chosen by the visual type, so the only fitting sample
    // is the henchman's.
    disguised->PlaySpeech(9, 1);
    ASSERT_NE(SpeechOf(disguised).GetLine(), nullptr);
    EXPECT_EQ(SpeechOf(disguised).GetLine()->mSample, "data/sound/voice/henchman_a.ogg");
    EXPECT_EQ(SpeechOf(disguised).GetLine()->mArgument, 1);
}

TEST_F(CharacterSpeechTest, ASecondPoolOneSpeakerWaitsUntilTheFirstLineIsOver)
{
    WriteEvent(9, Event("Pool=1"));
    gSpeechEventManager.Init();
    gRandomGeneral.Seed(1);
    Character* first = Place();
    Character* second = Place();
    first->PlaySpeech(9, -1);
    ASSERT_EQ(SpeechOf(first).GetCurrentLine(), 9);
    const int duration = SpeechOf(first).GetLine()->mDuration;
    EXPECT_EQ(gSpeechEventManager.GetPoolCount(1), 1);
    second->PlaySpeech(9, -1);
    EXPECT_EQ(SpeechOf(second).GetCurrentLine(), -1);

    // One step short of the duration the line still holds its pool.
    const int start = gGameTime.GetStep();
    // Rounded up to whole steps: 700 ms takes 11 steps (704 ms) and 900 ms takes 15 (960 ms). One
    // step fewer is 640 or 896 ms, just short of the end.
    const int steps = (duration + kStepLength - 1) / kStepLength;
    gGameTime.SetStep(start + steps - 1);
    first->Update();
    second->PlaySpeech(9, -1);
    EXPECT_EQ(SpeechOf(second).GetCurrentLine(), -1);

    gGameTime.SetStep(start + steps);
    // The first speaker is updated before the second asks again, because it is Update that ends
    // the line and frees the only place in pool 1.
    first->Update();
    EXPECT_EQ(SpeechOf(first).GetCurrentLine(), -1);
    EXPECT_EQ(gSpeechEventManager.GetPoolCount(1), 0);
    second->PlaySpeech(9, -1);
    EXPECT_EQ(SpeechOf(second).GetCurrentLine(), 9);
    EXPECT_EQ(gSpeechEventManager.GetPoolCount(1), 1);
}

TEST_F(CharacterSpeechTest, ACooldownEndsOnceItsIntervalHasPassedInGameTime)
{
    WriteEvent(9, Event("MinInterval=1.5"));
    gSpeechEventManager.Init();
    Character* speaker = Place();
    const int start = gGameTime.GetStep();
    // The cooldown entry is made as the event is spoken, so its interval counts from the start of
    // the line and not from its end.
    speaker->PlaySpeech(9, -1);
    ASSERT_EQ(SpeechOf(speaker).GetRecentEvents().size(), 1u);
    // 1.5 s is 23.4 steps: the entry stays through step 23 and goes at 24.
    gGameTime.SetStep(start + 23);
    speaker->Update();
    EXPECT_EQ(SpeechOf(speaker).GetRecentEvents().size(), 1u);
    speaker->PlaySpeech(9, -1);
    // The unchanged start time shows the refusal. The line, 900 ms at most, has been over for some
    // time at 1472 ms, so only the cooldown can have caused it.
    EXPECT_EQ(SpeechOf(speaker).GetLine()->mStartTime, start * kStepLength);
    gGameTime.SetStep(start + 24);
    speaker->Update();
    EXPECT_TRUE(SpeechOf(speaker).GetRecentEvents().empty());
    speaker->PlaySpeech(9, -1);
    EXPECT_EQ(SpeechOf(speaker).GetLine()->mStartTime, (start + 24) * kStepLength);
}

TEST_F(CharacterSpeechTest, ASpeakerThatGoesGivesItsUnfinishedLinesPoolBack)
{
    WriteEvent(9, Event("Pool=2"));
    gSpeechEventManager.Init();
    Character* speaker = Place();
    speaker->PlaySpeech(9, -1);
    EXPECT_EQ(gSpeechEventManager.GetPoolCount(2), 1);
    delete speaker;
    // The speaker was deleted by hand, so its slot is cleared to keep TearDown from deleting it
    // again.
    gCharacterTable[0] = nullptr;
    EXPECT_EQ(gSpeechEventManager.GetPoolCount(2), 0);

    // A finished line gave it back already.
    Character* again = Place();
    again->PlaySpeech(9, -1);
    gGameTime.SetStep(gGameTime.GetStep() + 20);
    again->Update();
    EXPECT_EQ(gSpeechEventManager.GetPoolCount(2), 0);
    delete again;
    gCharacterTable[1] = nullptr;
    // The line had ended before the speaker was deleted. Giving the pool back a second time would
    // leave a count of -1 here.
    EXPECT_EQ(gSpeechEventManager.GetPoolCount(2), 0);
}

TEST_F(CharacterSpeechTest, ShowLineSoundsTheLineAtTheSpeakerAndShowsItsWordsOnce)
{
    WriteEvent(9, Event("Priority=10"));
    // A voice file is loaded once, placed in space or not as it was first
    // played: the pool heard everywhere has voices of its own.
    WriteEvent(10, "[General]\nPool=4\n[GUNMAN]\nSample1=gunman_far\nSample1Length=400\nText1=Far words.\n");
    gSpeechEventManager.Init();
    // With a fixed seed the same sample is picked in each run.
    gRandomGeneral.Seed(1);
    Character* speaker = Place();
    speaker->PlaySpeech(9, -1);
    mDevice.mCalls.clear();
    speaker->Render(false);
    EXPECT_TRUE(SpeechOf(speaker).GetLine()->mStarted);
    EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused " + SpeechOf(speaker).GetLine()->mSample), 1);
    char where[64];
    // The text has to match the recorder's own wording of the call. The map's y becomes the third
    // coordinate, and the height is a fixed 2.
    std::snprintf(where, sizeof where, "Set3DAttributes %d %g %g %g", SpeechOf(speaker).GetChannel(),
                  speaker->GetPosX(), 2.0, speaker->GetPosY());
    EXPECT_EQ(mDevice.CountCalls(where), 1) << "played at (x, 2, y)";
    ASSERT_EQ(WordsShown(), 1);
    WordNotification* words = SpeechOf(speaker).GetText();
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->GetText(), SpeechOf(speaker).GetLine()->mTextKey);
    EXPECT_EQ(words->GetSpeakerId(), speaker->GetID());
    // Started once only.
    speaker->Render(true);
    // The search text names no sample, so a second start of whatever sound would raise the count.
    EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused"), 1);
    EXPECT_EQ(WordsShown(), 1);

    // A line of the pool heard everywhere has no place in space.
    gGameTime.SetStep(gGameTime.GetStep() + 30);
    // Thirty steps are 1920 ms, so this Update ends the first line before the next event is
    // offered.
    speaker->Update();
    speaker->PlaySpeech(10, -1);
    mDevice.mCalls.clear();
    speaker->Render(false);
    EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused"), 1);
    EXPECT_EQ(mDevice.CountCalls("Set3DAttributes"), 0);
    // The first words are still in the world's list, since nothing here runs the step that lets
    // finished ones go, so the new ones make two.
    EXPECT_EQ(WordsShown(), 2);
}

TEST_F(CharacterSpeechTest, ALineNotShownWithin200MsStaysSilentButRunsItsCourse)
{
    // AlwaysText shows words even without a sound, so their absence in the late case is due to the
    // delay alone.
    WriteEvent(9, Event("Priority=10\nAlwaysText=1"));
    gSpeechEventManager.Init();
    Character* speaker = Place();
    speaker->PlaySpeech(9, -1);
    // 192 ms later it is still heard; 256 ms later it is not.
    struct Case
    {
        int steps;
        bool heard;
    };
    for (const Case& c : {Case{3, true}, Case{4, false}})
    {
        SCOPED_TRACE(c.steps);
        // Both cases begin at step 30, so the second one sets the time back. Each has a speaker of
        // its own and is not touched by the other's line.
        gGameTime.SetStep(30);
        gSpeechEventManager.Init();
        Character* late = Place();
        late->PlaySpeech(9, -1);
        mDevice.mCalls.clear();
        // Words of an earlier case may still be in the world, so the checks compare with the count
        // from before the Render.
        const int words = WordsShown();
        gGameTime.SetStep(30 + c.steps);
        late->Render(false);
        // Set in the late case as well: it says that the start has been dealt with, not that
        // something was heard.
        EXPECT_TRUE(SpeechOf(late).GetLine()->mStarted);
        EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused"), c.heard ? 1 : 0);
        EXPECT_EQ(WordsShown(), words + (c.heard ? 1 : 0));
        EXPECT_EQ(SpeechOf(late).GetCurrentLine(), 9) << "the line still counts";
    }
}

TEST_F(CharacterSpeechTest, WordsShowWhenTheSampleSoundsOrTheEventAlwaysShowsThem)
{
    struct Case
    {
        const char* name;
        std::string general;
        int volume;
        bool missingSample;
        bool sounds;
        bool words;
    };
    // Words go with the sound unless AlwaysText is set, which shows them at volume 0 and with the
    // sample missing too. PlayerOnly comes before both: for a speaker that is not the player's,
    // neither sound nor words appear, even with AlwaysText.
    const Case cases[] = {
        {"heard", "Priority=10", 200, false, true, true},
        {"speech volume 0", "Priority=10", 0, false, false, false},
        {"speech volume 0, always text", "AlwaysText=1", 0, false, false, true},
        {"sample missing", "Priority=10", 200, true, false, false},
        {"sample missing, always text", "AlwaysText=1", 200, true, false, true},
        {"for the player only, not the player's", "PlayerOnly=1\nAlwaysText=1", 200, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteEvent(9, Event(c.general));
        TestSupport::WriteFile("config/user.ini", "[Settings]\nSpeakVolume=" + std::to_string(c.volume) + "\n");
        gSoundCuePlayer.LoadVolumes();
        gSpeechEventManager.Init();
        mDevice.mMissingFiles.clear();
        if (c.missingSample)
        {
            // Both samples are listed as missing, because the draw may pick either.
            mDevice.mMissingFiles.insert("data/sound/voice/gunman_a.ogg");
            mDevice.mMissingFiles.insert("data/sound/voice/gunman_b.ogg");
        }
        Character* speaker = Place();
        // The talk order's argument, any id a peer sent.
        speaker->PlaySpeech(9, 5000);
        // Volume and missing files belong to this machine alone, so they must not change which
        // line is held.
        ASSERT_EQ(SpeechOf(speaker).GetCurrentLine(), 9) << "what is heard never decides the line";
        mDevice.mCalls.clear();
        const int words = WordsShown();
        speaker->Render(false);
        EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused"), c.sounds ? 1 : 0);
        EXPECT_EQ(WordsShown(), words + (c.words ? 1 : 0));
    }
}

TEST_F(CharacterSpeechTest, ANewLineEndsThePreviousWordsAndTheWordsForgetTheirSpeaker)
{
    WriteEvent(9, Event("Priority=10"));
    WriteEvent(8, Event("Priority=10"));
    gSpeechEventManager.Init();
    Character* speaker = Place();
    speaker->PlaySpeech(9, -1);
    speaker->Render(false);
    WordNotification* words = SpeechOf(speaker).GetText();
    ASSERT_NE(words, nullptr);
    EXPECT_FALSE(words->IsFinished());
    // The words follow the drawn speaker; a jump is drawn at its end at once.
    speaker->SetPos(15.0f, 16.0f);
    // The words take the speaker's position when they are updated; the map's y becomes z, and the
    // height is constant.
    words->Update();
    EXPECT_FLOAT_EQ(words->GetPosition().x, 15.0f);
    EXPECT_FLOAT_EQ(words->GetPosition().y, WordNotification::kHeight);
    EXPECT_FLOAT_EQ(words->GetPosition().z, 16.0f);

    // The old words are this machine's view: they fade once the step is over.
    speaker->PlaySpeech(8, -1);
    EXPECT_FALSE(words->IsFinished()) << "nothing of the view changes inside the step";
    mWorld->UpdateView();
    EXPECT_TRUE(words->IsFinished());
    // The world lets a finished one go as its step does: out of its slot and
    // deleted. Only then does the speech forget it.
    EXPECT_EQ(SpeechOf(speaker).GetText(), words);
    ASSERT_GE(words->mIndex, 0);
    // Does by hand what the world's step would do. The getter returns a const list, hence the
    // cast, and the slot is cleared before the delete so that the world keeps no pointer to freed
    // memory.
    const_cast<std::vector<Dynamic*>&>(mWorld->GetVisualDynamics())[static_cast<size_t>(words->mIndex)] = nullptr;
    delete words;
    // The test tells the speech nothing, so the null shows that deleting the words unlinks them.
    // Otherwise GetText would return a dangling pointer.
    EXPECT_EQ(SpeechOf(speaker).GetText(), nullptr);

    // Words whose speaker is gone stay where they were.
    speaker->Render(false);
    // The line of event 8 had not been drawn before, so the Render above is what made these words.
    WordNotification* last = SpeechOf(speaker).GetText();
    ASSERT_NE(last, nullptr);
    delete speaker;
    gCharacterTable[0] = nullptr;
    last->Update();
    // The words outlive their speaker, so their Update must find it gone and drop the id instead
    // of following it.
    EXPECT_EQ(last->GetSpeakerId(), -1);
}

// The digest every machine compares of a speaker, which its character keeps,
// moves with each change of the line and the cooldowns, and two speakers that
// say the same at the same time have the same.
TEST_F(CharacterSpeechTest, TheCharactersSpeechDigestFollowsTheLineAndTheCooldownAndIsTheSameForTheSameSpeech)
{
    WriteEvent(9, Event("MinInterval=1.5"));
    gSpeechEventManager.Init();
    Character* first = Place();
    Character* second = Place();
    const int start = gGameTime.GetStep();
    std::vector<uint32_t> stages;
    // Expects both speakers to be in the same state when called. The digest kept by the character
    // must equal the one its speech computes now, so a change that fails to reach the kept copy is
    // caught. It must also differ from all earlier stages: "cooled down" is not the same as
    // "quiet", although neither has a running line or a cooldown.
    const auto stage = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(first->GetSpeechDigest(), second->GetSpeechDigest());
        EXPECT_EQ(first->GetSpeechDigest(), SpeechOf(first).GetStateDigest());
        for (uint32_t earlier : stages)
            EXPECT_NE(first->GetSpeechDigest(), earlier);
        stages.push_back(first->GetSpeechDigest());
    };
    stage("quiet");
    for (Character* speaker : {first, second})
    {
        // Seeded again for each speaker, so both pick the same sample and length. The argument is
        // 0 for both, because -1 would become each speaker's own id and set the two lines apart.
        gRandomGeneral.Seed(1234);
        speaker->PlaySpeech(9, 0);
    }
    ASSERT_NE(SpeechOf(first).GetLine(), nullptr);
    stage("speaking");
    // The line of 700 or 900 ms is over at step 15, the cooldown of 1.5 s at 24.
    gGameTime.SetStep(start + 15);
    first->Update();
    second->Update();
    // The line is over while the cooldown still runs, so this stage shows that the end of a line
    // alone moves the digest.
    ASSERT_EQ(SpeechOf(first).GetCurrentLine(), -1);
    ASSERT_EQ(SpeechOf(first).GetRecentEvents().size(), 1u);
    stage("said");
    gGameTime.SetStep(start + 24);
    first->Update();
    second->Update();
    ASSERT_TRUE(SpeechOf(first).GetRecentEvents().empty());
    stage("cooled down");
}
