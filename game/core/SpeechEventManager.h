#pragma once

#include <string>
#include <vector>

#include "engine/render/Vec3f.h"

class SoundSample;
enum ECharacterType : int;

namespace VX
{
class IniFile;
}

// One speech event's general settings (section "General" of its file).
struct SpeechEventDefinition
{
    int mPriority = 10;
    int mPool = 0;
    int mEventNumber = 0;
    float mProbability = 1.0f;
    bool mPlayerOnly = false;
    bool mAlwaysText = false;
    float mMinInterval = 0.0f;
};

// A voice line chosen for a speaker.
struct SpeechChoice
{
    std::string mSamplePath;
    std::string mSampleKey;
    std::string mText;
    int mLength = -1;
};

// The numbered occasions on which characters speak: per event the voice samples
// and subtitles of each speaking character type, read from
// "data/text/speech/NN.ini", the lengths of the samples, how many speeches of
// each pool sound at once, and the voice played through the sound cues.
class SpeechEventManager
{
public:
    static const int kEventCount = 110;
    static const int kPoolCount = 5;

    SpeechEventManager();
    virtual ~SpeechEventManager();
    SpeechEventManager(const SpeechEventManager&) = delete;
    SpeechEventManager& operator=(const SpeechEventManager&) = delete;

    void Init();
    void Clear();

    // "data/text/speech/07.ini" for event 7, ".../110.ini" for event 110.
    static std::string GetEventFileName(int eventNumber);
    // Null outside 1 to 110 or before Init.
    VX::IniFile* GetEventFile(int eventNumber);
    const SpeechEventDefinition* GetDefinition(int eventNumber) const;
    int GetLogEvent() const { return mLogEvent; }

    std::string ChooseSample(VX::IniFile* file, const std::string& section, unsigned random, std::string& chosenKey);
    std::string ChooseText(VX::IniFile* file, const std::string& section, unsigned random);
    int GetSampleLength(VX::IniFile* file, const std::string& section, const std::string& sampleKey,
                        const std::string& path);
    // The speaker's choice inside the world step: one draw of gRandomGeneral picks
    // the sample and the text of the same number in the type's section. False
    // (nothing to say) when the sample is empty or its length is 0; a choice for
    // the log event is logged.
    bool ChooseSpeech(int eventNumber, ECharacterType type, SpeechChoice& choice);
    // 1 played (the channel set), 0 not played, 2 the speech volume is 0.
    int PlaySpeech(const std::string& path, bool is3D, const VX::Vec3f& position, int& channel);

    bool IsPoolFree(int pool) const;
    void AcquirePool(int pool);
    void ReleasePool(int pool);
    void ResetPools();
    int GetPoolCount(int pool) const;

    void LogEvent(int event, const std::string& section, const std::string& samplePath, const std::string& text,
                  int duration);

private:
    struct SampleLength
    {
        std::string mPath;
        int mLength;
    };
    struct LoadedVoice
    {
        std::string mPath;
        SoundSample* mSound;
    };

    static int PoolLimit(int pool);

    std::vector<SpeechEventDefinition> mDefinitions;
    std::vector<VX::IniFile*> mEventFiles;
    int mPoolCounts[kPoolCount] = {};
    int mLogEvent = -1;
    std::vector<SampleLength> mSampleLengths;
    std::vector<LoadedVoice> mLoadedVoices;
};

// The program's speech events.
extern SpeechEventManager gSpeechEventManager;
