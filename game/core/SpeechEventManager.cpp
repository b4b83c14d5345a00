/*
 * Picks and plays the voice lines that characters speak at numbered events. Init opens one ini
 * file per event and keeps it open, beside the settings read from it, until Clear. ChooseSpeech
 * turns one random number into a sample path, a text and a length for the speaker's type;
 * PlaySpeech loads that path on first use and sends it through gSoundCuePlayer. Neither looks at
 * the pool counts, so the limit on simultaneous speeches holds only if callers ask IsPoolFree
 * first and pair AcquirePool with ReleasePool.
 */
#include "game/core/SpeechEventManager.h"

#include <cstdio>

#include "engine/core/IniFile.h"
#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/LocaleTable.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/TypeNames.h"

SpeechEventManager gSpeechEventManager;

namespace
{

const char* const kEventLog = "eventlog.txt";

// The keys of a section that contain the word (and not the other, when given).
int CountKeys(VX::IniFile* file, const std::string& section, const char* word, const char* without)
{
    int count = 0;
    file->SetupPropertyIteration(section);
    for (std::string key = file->NextProperty(); !key.empty(); key = file->NextProperty())
        if (key.find(word) != std::string::npos && (!without || key.find(without) == std::string::npos))
            ++count;
    return count;
}

} // namespace

SpeechEventManager::SpeechEventManager() = default;

SpeechEventManager::~SpeechEventManager()
{
    Clear();
}

std::string SpeechEventManager::GetEventFileName(int eventNumber)
{
    char name[64];
    std::snprintf(name, sizeof name, "data/text/speech/%02d.ini", eventNumber);
    return name;
}

void SpeechEventManager::Init()
{
    // A second Init would otherwise append another 110 entries behind the old ones and leave the
    // earlier files open.
    Clear();
    VX::IniFile* user = VX::IniFile::Open("config/user.ini");
    mLogEvent = user ? user->GetIntValue("Game", "LogEvent", -1) : -1;
    if (user)
        VX::IniFile::Close(user);
    if (mLogEvent >= 0)
    {
        // Opening with "w" empties the log at each Init; LogEvent then appends to it.
        if (std::FILE* log = std::fopen(kEventLog, "w"))
        {
            std::fprintf(log, "--- Logging event %d ---\n", mLogEvent);
            std::fclose(log);
        }
    }

    for (int number = 1; number <= kEventCount; ++number)
    {
        VX::IniFile* file = VX::IniFile::Open(GetEventFileName(number));
        // A file that did not open is still stored, as null, and its definition keeps the
        // defaults. Both lists are indexed by event number minus 1, so skipping an entry would
        // shift every later event.
        mEventFiles.push_back(file);
        SpeechEventDefinition definition;
        definition.mEventNumber = number;
        if (file)
        {
            definition.mPriority = file->GetIntValue("General", "Priority", 10);
            definition.mPool = file->GetIntValue("General", "Pool", 0);
            definition.mProbability = file->GetFloatValue("General", "Probability", 1.0f);
            definition.mPlayerOnly = file->GetIntValue("General", "PlayerOnly", 0) > 0;
            definition.mAlwaysText = file->GetIntValue("General", "AlwaysText", 0) > 0;
            definition.mMinInterval = file->GetFloatValue("General", "MinInterval", 0.0f);
        }
        mDefinitions.push_back(definition);
    }
}

void SpeechEventManager::Clear()
{
    mDefinitions.clear();
    for (LoadedVoice& voice : mLoadedVoices)
        Sound::FreeSound(voice.mSound);
    mLoadedVoices.clear();
    for (VX::IniFile* file : mEventFiles)
        if (file)
            VX::IniFile::Close(file);
    mEventFiles.clear();
    // Speeches still holding a pool are forgotten here; releasing one afterwards would take its
    // count to -1.
    ResetPools();
}

VX::IniFile* SpeechEventManager::GetEventFile(int eventNumber)
{
    if (eventNumber < 1 || eventNumber > static_cast<int>(mEventFiles.size()))
        return nullptr;
    return mEventFiles[static_cast<size_t>(eventNumber - 1)];
}

const SpeechEventDefinition* SpeechEventManager::GetDefinition(int eventNumber) const
{
    if (eventNumber < 1 || eventNumber > static_cast<int>(mDefinitions.size()))
        return nullptr;
    return &mDefinitions[static_cast<size_t>(eventNumber - 1)];
}

std::string SpeechEventManager::ChooseSample(VX::IniFile* file, const std::string& section, unsigned random,
                                             std::string& chosenKey)
{
    if (!file)
        return std::string();
    // Length keys are left out of the count: Sample1, Sample1Length and Sample2 count as 2, and
    // random 7 then gives 7 % 2 + 1, so Sample2. The samples must be numbered from 1 without gaps,
    // or the key worked out may not exist and nothing is chosen.
    int count = CountKeys(file, section, "Sample", "Length");
    if (count == 0)
        return std::string();
    std::string key = "Sample" + std::to_string(random % static_cast<unsigned>(count) + 1);
    std::string value = file->GetValue(section, key, "");
    if (value.empty())
        return std::string();
    chosenKey = key;
    // The voice folder is a text of its own so that a language may bring its own voices.
    return LocaleTable::Get().GetText("data/sound/voice/", 0) + value + ".ogg";
}

std::string SpeechEventManager::ChooseText(VX::IniFile* file, const std::string& section, unsigned random)
{
    if (!file)
        return std::string();
    // The text is reduced by its own count, so it matches the sample's number for certain only
    // when both counts are equal. With 3 samples and 2 texts, random 5 gives Sample3 but Text2.
    int count = CountKeys(file, section, "Text", nullptr);
    if (count == 0)
        return std::string();
    return file->GetValue(section, "Text" + std::to_string(random % static_cast<unsigned>(count) + 1), "");
}

// The first answer for a path is remembered, even the -1 of a missing length, and later calls
// return it without reading the file.
int SpeechEventManager::GetSampleLength(VX::IniFile* file, const std::string& section, const std::string& sampleKey,
                                        const std::string& path)
{
    for (const SampleLength& known : mSampleLengths)
        if (known.mPath == path)
            return known.mLength;
    int length = file ? file->GetIntValue(section, sampleKey + "Length", -1) : -1;
    mSampleLengths.push_back(SampleLength{path, length});
    return length;
}

bool SpeechEventManager::ChooseSpeech(int eventNumber, ECharacterType type, SpeechChoice& choice)
{
    choice = SpeechChoice();
    VX::IniFile* file = GetEventFile(eventNumber);
    // Drawn inside the world step on every machine: only the lockstep generator will do.
    unsigned random = gRandomGeneral.NextInt();
    std::string section = GetCharacterTypeName(type);
    choice.mSamplePath = ChooseSample(file, section, random, choice.mSampleKey);
    choice.mText = ChooseText(file, section, random);
    // The text is already filled in here, so mText may be set although the result is false.
    if (choice.mSamplePath.empty())
        return false;
    choice.mLength = GetSampleLength(file, section, choice.mSampleKey, choice.mSamplePath);
    // Only a length of 0 rejects the sample; -1, for a length not given, passes.
    if (choice.mLength == 0)
        return false;
    if (eventNumber == mLogEvent)
        LogEvent(eventNumber, section, choice.mSamplePath, choice.mText, choice.mLength);
    return true;
}

int SpeechEventManager::PlaySpeech(const std::string& path, bool is3D, const VX::Vec3f& position, int& channel)
{
    channel = -1;
    if (gSoundCuePlayer.GetSpeakVolume() == 0)
        return 2;
    SoundSample* voice = nullptr;
    // A voice is loaded once per path and kept until Clear, so is3D affects loading only on the
    // first request.
    for (const LoadedVoice& loaded : mLoadedVoices)
        if (loaded.mPath == path)
            voice = loaded.mSound;
    if (!voice)
    {
        if (path.empty())
            return 0;
        voice = Sound::LoadSound(path.c_str(), is3D);
        if (!voice)
            return 0;
        mLoadedVoices.push_back(LoadedVoice{path, voice});
    }
    SoundCue cue = gSoundCuePlayer.Play(voice, CUE_SPEECH, position, false, is3D);
    // The cue player may refuse the cue, for example during a fast-forward. The voice stays loaded
    // for the next attempt.
    if (!cue.mStarted)
        return 0;
    channel = cue.mChannel;
    return 1;
}

int SpeechEventManager::PoolLimit(int pool)
{
    return pool == 0 ? 3 : 1;
}

bool SpeechEventManager::IsPoolFree(int pool) const
{
    // An unknown pool counts as full here, while AcquirePool and ReleasePool ignore it.
    if (pool < 0 || pool >= kPoolCount)
        return false;
    return mPoolCounts[pool] < PoolLimit(pool);
}

void SpeechEventManager::AcquirePool(int pool)
{
    if (pool < 0 || pool >= kPoolCount)
        return;
    // The count goes up even past the limit, which is only reported on the console.
    ++mPoolCounts[pool];
    if (mPoolCounts[pool] > PoolLimit(pool))
        VX::System::CPrint("Pool %d: %d", pool, mPoolCounts[pool]);
}

void SpeechEventManager::ReleasePool(int pool)
{
    if (pool < 0 || pool >= kPoolCount)
        return;
    --mPoolCounts[pool];
    if (mPoolCounts[pool] < 0)
        VX::System::CPrint("Pool %d: %d", pool, mPoolCounts[pool]);
}

void SpeechEventManager::ResetPools()
{
    for (int& count : mPoolCounts)
        count = 0;
}

int SpeechEventManager::GetPoolCount(int pool) const
{
    return pool >= 0 && pool < kPoolCount ? mPoolCounts[pool] : 0;
}

void SpeechEventManager::LogEvent(int event, const std::string& section, const std::string& samplePath,
                                  const std::string& text, int duration)
{
    std::FILE* log = std::fopen(kEventLog, "a");
    if (!log)
        return;
    std::string line = "Event: " + std::to_string(event) + ". Section: " + section + ". Samplefile: " + samplePath +
                       ". Text: " + text + ". Duration: " + std::to_string(duration) + ".";
    // The line is passed as an argument, not as the format, because a percent sign in the spoken
    // text would be read as a conversion.
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
    VX::System::CPrint("%s", line.c_str());
}
