/*
 * Checks shipped content rather than code: the speech event files, the English texts their keys
 * lead to and the length of the voices they name. The fixture copies events and texts into a
 * temporary folder and selects English; each test then initializes the manager, which loads the
 * events from there. The voices are decoded straight from the game directory. Two tests walk
 * through the sections of all events, and the last one asks for a sample the way a speaking
 * character would. A failure therefore usually calls for a change in the data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/core/LocaleTable.h"
#include "game/core/SpeechEventManager.h"
#include "game/sim/TypeNames.h"
#include "platform/sound/SoundDecoder.h"
#include "tests/support/TempFolder.h"

namespace
{
// The shipped speech events and the English texts, read as the game reads
// them, beside the voices the build synthesised.
class SpeechEventContentTest : public ::testing::Test
{
protected:
    SpeechEventContentTest() : mFolder("speech_content_test") {}

    void SetUp() override
    {
        const std::filesystem::path speech = std::filesystem::path(TARNWICK_SOURCE_DIR) / "data/text/speech";
        // Every file in the directory is copied, so a new event file is picked up without a change
        // here. The copies have to be in place before SetLanguage below and before a test calls
        // Init.
        for (const auto& entry : std::filesystem::directory_iterator(speech))
        {
            const std::string name = entry.path().filename().string();
            TestSupport::WriteFile("data/text/speech/" + name, TestSupport::ReadFile(entry.path().string()));
            mEventFiles.push_back(name);
        }
        TestSupport::WriteFile("data/locale/english.lcl",
                               TestSupport::ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/data/locale/english.lcl"));
        // The locale table is shared by the whole test process, so the language found here is put
        // back in TearDown.
        mSavedLanguage = LocaleTable::Get().GetLanguage();
        ASSERT_TRUE(LocaleTable::Get().SetLanguage("english"));
    }
    void TearDown() override
    {
        mManager.Clear();
        // The changed flag is cleared on both sides of the switch, so that neither a test's
        // leftovers nor the switch itself leaves the shared table marked as changed.
        LocaleTable::Get().SetChanged(false);
        LocaleTable::Get().SetLanguage(mSavedLanguage);
        LocaleTable::Get().SetChanged(false);
    }

    // The keys of a section that start with the word and go on with a number
    // (and, for samples, do not end in "Length").
    static std::vector<std::string> NumberedKeys(VX::IniFile& file, const std::string& section, const std::string& word)
    {
        std::vector<std::string> keys;
        // The position is kept in the file object, and callers are in the middle of a section
        // iteration on the same file, so the two iterations have to stay independent. An empty key
        // ends the walk.
        file.SetupPropertyIteration(section);
        for (std::string key = file.NextProperty(); !key.empty(); key = file.NextProperty())
        {
            // From Sample1, Sample1Length and Sample2 this keeps Sample1 and Sample2. Only the
            // prefix and the absence of "Length" are tested; callers check the numbering
            // themselves.
            if (key.compare(0, word.size(), word) == 0 && key.find("Length") == std::string::npos)
                keys.push_back(key);
        }
        return keys;
    }

    TestSupport::TempFolder mFolder;
    SpeechEventManager mManager;
    std::vector<std::string> mEventFiles;
    std::string mSavedLanguage;
};
} // namespace

// A voice file with two lengths would end a line at another step on a
// machine whose run met the file first in the other event: the first length
// met is kept for the run. Each length is the voice's own, so that a line is
// over when its voice is.
TEST_F(SpeechEventContentTest, EveryVoiceHasOneLengthForTheRunAndItIsTheVoicesOwn)
{
    mManager.Init();
    std::map<std::string, int> lengths;
    std::map<std::string, std::string> firstSeen;
    int voices = 0;
    // Events are numbered from 1, and kEventCount is itself a valid event.
    for (int event = 1; event <= SpeechEventManager::kEventCount; ++event)
    {
        VX::IniFile* file = mManager.GetEventFile(event);
        ASSERT_NE(file, nullptr);
        file->SetupSectionIteration();
        for (std::string section = file->NextSection(); !section.empty(); section = file->NextSection())
        {
            // General is not a speaker's section, so it has no samples to check.
            if (section == "General")
                continue;
            SCOPED_TRACE(SpeechEventManager::GetEventFileName(event) + " [" + section + "]");
            const std::vector<std::string> samples = NumberedKeys(*file, section, "Sample");
            // Counting the keys and then asking for 1 to that count finds gaps: with Sample1 and
            // Sample3 the count is 2, and the missing Sample2 comes back empty.
            for (size_t k = 1; k <= samples.size(); ++k)
            {
                const std::string key = "Sample" + std::to_string(k);
                const std::string voice = file->GetValue(section, key, "");
                ASSERT_FALSE(voice.empty()) << key << ": the samples are numbered from 1 without a gap";
                // The fallback of -1 makes a missing length fail the same check as a length of
                // zero.
                const int length = file->GetIntValue(section, key + "Length", -1);
                ASSERT_GT(length, 0) << key << " has no length";
                const auto known = lengths.find(voice);
                if (known != lengths.end())
                {
                    EXPECT_EQ(length, known->second) << voice << " has another length in " << firstSeen[voice];
                }
                // Both maps are overwritten at each use of a voice, so a later use is compared
                // with the latest length, and the message names the event that length came from.
                lengths[voice] = length;
                firstSeen[voice] = SpeechEventManager::GetEventFileName(event);

                std::vector<int16_t> pcm;
                int rate = 0, channels = 0;
                const std::string path = std::string(TARNWICK_GAME_DIR) + "/data/sound/voice/" + voice + ".ogg";
                ASSERT_TRUE(PlatformSound::ReadSoundFile(path, pcm, rate, channels)) << path;
                ASSERT_GT(rate, 0);
                ASSERT_GT(channels, 0);
                // pcm holds the samples of all channels, so dividing by the channel count gives
                // the frames, and frames over rate the seconds. For example 66150 values in stereo
                // at 44100 are 33075 frames, or 750 ms.
                const double real = 1000.0 * static_cast<double>(pcm.size() / static_cast<size_t>(channels)) / rate;
                // Lengths are whole milliseconds, so a difference of less than one allows for
                // rounding in either direction.
                EXPECT_LT(std::fabs(real - length), 1.0) << voice << " sounds " << real << " ms";
                ++voices;
            }
        }
    }
    // Counts uses, not distinct voices. It keeps the test from passing when the events hold few or
    // no samples and the loops above have nothing to check.
    EXPECT_GT(voices, 50);
}

TEST_F(SpeechEventContentTest, EverySectionIsACharacterTypeAndEveryTextIsInTheEnglishTable)
{
    // The English table's talk, read from its records: category, key, text
    // and an empty line each.
    const int kTalkCategory = 10;
    std::map<std::string, std::string> talk;
    std::istringstream records(TestSupport::ReadFile("data/locale/english.lcl"));
    // A record counts only when all four lines could be read, so a cut-off one at the end is left
    // out. The fourth line is not compared with anything, so a stray line would shift every record
    // after it.
    for (std::string category, key, text, end; std::getline(records, category) && std::getline(records, key) &&
                                                std::getline(records, text) && std::getline(records, end);)
    {
        if (category == LocaleTable::GetCategoryName(kTalkCategory))
            talk[key] = text;
    }
    // Without talk records the category name or the record layout is not what this test expects,
    // and every lookup below would fail for that reason alone.
    ASSERT_FALSE(talk.empty());
    mManager.Init();
    for (int event = 1; event <= SpeechEventManager::kEventCount; ++event)
    {
        VX::IniFile* file = mManager.GetEventFile(event);
        file->SetupSectionIteration();
        for (std::string section = file->NextSection(); !section.empty(); section = file->NextSection())
        {
            if (section == "General")
                continue;
            SCOPED_TRACE(SpeechEventManager::GetEventFileName(event) + " [" + section + "]");
            // The section name is how a character finds its lines, so a misspelt type would leave
            // them unspoken; an unknown name gives -1.
            EXPECT_NE(static_cast<int>(GetCharacterType(section.c_str())), -1) << "no type of that name speaks";
            const std::vector<std::string> samples = NumberedKeys(*file, section, "Sample");
            const std::vector<std::string> texts = NumberedKeys(*file, section, "Text");
            // One draw picks sample k and text k: equal counts keep them together.
            EXPECT_EQ(samples.size(), texts.size());
            for (size_t k = 1; k <= texts.size(); ++k)
            {
                // The event file holds a key into the locale table, not the text itself.
                const std::string key = file->GetValue(section, "Text" + std::to_string(k), "");
                ASSERT_FALSE(key.empty()) << "Text" << k;
                const auto found = talk.find(key);
                ASSERT_NE(found, talk.end()) << "'" << key << "' is not among the English talk";
                EXPECT_FALSE(found->second.empty());
                // The text is obtained in two ways, from the records read above and through
                // LocaleTable, and both have to agree.
                EXPECT_EQ(LocaleTable::Get().GetText(key, kTalkCategory), found->second);
            }
        }
    }
}

TEST_F(SpeechEventContentTest, TheEventsTheCharactersRaiseHaveSomethingToSayForTheirTypes)
{
    mManager.Init();
    struct Case
    {
        int event;
        std::vector<ECharacterType> types;
    };
    // Each row is an event and types that must have a line in it. Adding a type here requires a
    // section of that name, with samples, in the event's file.
    const Case cases[] = {
        {5, {GUNMAN, HENCHMAN, BOUNCER, STREETCOP, HOODLUM}},
        {6, {GUNMAN, CIVILIAN_MALE, CIVILIAN_FEMALE, STREETCOP, NEWSPAPERBOY}},
        {7, {GUNMAN, CIVILIAN_MALE, CIVILIAN_FEMALE, STREETCOP, PELNO}},
        {18, {CHIEFOFPOLICE}},
        {19, {CHIEFOFPOLICE}},
        {32, {GUNMAN, HENCHMAN, BOUNCER, STREETGIRL, PELNO}},
        {33, {GUNMAN, HENCHMAN, BOUNCER, PELNO}},
        {34, {GUNMAN, HENCHMAN, PELNO}},
        {41, {GUNMAN, HENCHMAN}},
        {42, {GUNMAN, HENCHMAN}},
        {43, {GUNMAN, HENCHMAN}},
        {44, {GUNMAN, HENCHMAN}},
        {48, {INFILTRATOR, GUNMAN, HENCHMAN}},
        {95, {GUNMAN, STREETCOP, CIVILIAN_MALE}},
    };
    for (const Case& c : cases)
    {
        for (ECharacterType type : c.types)
        {
            SCOPED_TRACE(SpeechEventManager::GetEventFileName(c.event) + " " + GetCharacterTypeName(type));
            std::string key;
            // An empty result means the type has nothing to say. EXPECT lets the loop go on, so
            // one run reports all silent pairs, each named by the trace.
            EXPECT_FALSE(mManager.ChooseSample(mManager.GetEventFile(c.event), GetCharacterTypeName(type), 0, key)
                             .empty());
        }
    }
}
