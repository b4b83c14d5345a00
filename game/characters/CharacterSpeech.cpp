#include "game/characters/CharacterSpeech.h"

#include <algorithm>
#include <utility>

#include "engine/core/Sound.h"
#include "engine/render/Vec3f.h"
#include "game/characters/Character.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/core/LocaleTable.h"
#include "game/core/SpeechEventManager.h"
#include "game/sim/World.h"
#include "game/objects/WordNotification.h"

namespace
{
// Nothing is said while the game settles in.
const int kQuietStart = 300;
// A line not heard within this time of its choice stays silent: a frame that
// comes late must not start a sound that no longer fits what is seen.
const int kShowWithin = 200;
// Heard anywhere, without a position in space.
const int kPoolWithoutPosition = 4;
const float kVoiceHeight = 2.0f;
const int kTalkCategory = 10;
// SpeechEventManager::PlaySpeech: the sample sounds.
const int kPlaying = 1;
} // namespace

CharacterSpeech::CharacterSpeech(int owner)
    : mText(nullptr), mCurrentLine(nullptr), mOwnerID(owner), mChannel(-1), mReplacedChannel(-1)
{
    Restate();
}

void CharacterSpeech::Restate()
{
    uint32_t digest = 2166136261u;
    const auto fold = [&digest](int32_t value) { digest = (digest ^ static_cast<uint32_t>(value)) * 16777619u; };
    fold(mCurrentLine != nullptr ? 1 : 0);
    if (mCurrentLine != nullptr)
    {
        fold(mCurrentLine->mEventID);
        fold(mCurrentLine->mArgument);
        fold(mCurrentLine->mStartTime);
        fold(mCurrentLine->mDuration);
        fold(mCurrentLine->mFinished ? 1 : 0);
    }
    fold(static_cast<int32_t>(mRecentEvents.size()));
    for (const RecentSpeechEvent& recent : mRecentEvents)
    {
        fold(recent.mEventID);
        fold(recent.mTime);
    }
    mStateDigest = digest;
    if (mMirror != nullptr)
        *mMirror = digest;
}

void CharacterSpeech::MirrorStateDigest(uint32_t* mirror)
{
    mMirror = mirror;
    if (mMirror != nullptr)
        *mMirror = mStateDigest;
}

CharacterSpeech::~CharacterSpeech()
{
    // The pools are shared by every speaker: a line lost with its speaker
    // would keep its place for the rest of the game.
    if (mCurrentLine != nullptr && !mCurrentLine->mFinished)
        gSpeechEventManager.ReleasePool(mCurrentLine->mPool);
    delete mCurrentLine;
    mCurrentLine = nullptr;
    // A speaker gone before the presentation after the step that replaced
    // its line stops the old one's sound itself; the current line's sound
    // plays on to its end.
    StopReplacedLine();
}

bool CharacterSpeech::IsRecent(int event) const
{
    for (const RecentSpeechEvent& recent : mRecentEvents)
    {
        if (recent.mEventID == event)
            return true;
    }
    return false;
}

void CharacterSpeech::PlayEvent(int event, int argument)
{
    const int now = gGameTime.GetTime();
    if (now < kQuietStart)
        return;
    const SpeechEventDefinition* definition = gSpeechEventManager.GetDefinition(event);
    if (definition == nullptr)
        return;
    if (argument == -1)
        argument = mOwnerID;
    if (IsRecent(event))
        return;
    if (definition->mPool < 0 || definition->mPool >= SpeechEventManager::kPoolCount)
        return;
    // Drawn even for a certain event: the generator advances alike on every
    // machine for every event that gets this far.
    const float chance = gRandomGeneral.NextFloat();
    if (chance > definition->mProbability)
        return;
    // A finished line still stands in the way of a less important one.
    if (mCurrentLine != nullptr && definition->mPriority < mCurrentLine->mPriority)
        return;
    if (!gSpeechEventManager.IsPoolFree(definition->mPool))
        return;

    // The sample and the text of the speaker's looks, on one draw.
    const Character* owner = Character::FromID(mOwnerID);
    const ECharacterType type = owner != nullptr ? owner->GetVisualType() : static_cast<ECharacterType>(-1);
    SpeechChoice choice;
    if (!gSpeechEventManager.ChooseSpeech(event, type, choice))
        return;

    // The old line's sound and words are this machine's own: the sound stops
    // and the words fade after the step.
    StepEvent replaced;
    replaced.mKind = StepEvent::SPEECH_LINE_REPLACED;
    replaced.mValue = mOwnerID;
    PostStepEvent(std::move(replaced));
    DropLine();

    SpeechLine* line = new SpeechLine();
    line->mPriority = definition->mPriority;
    line->mPool = definition->mPool;
    line->mProbability = definition->mProbability;
    line->mPlayerOnly = definition->mPlayerOnly;
    line->mAlwaysText = definition->mAlwaysText;
    line->mIntervalSeconds = definition->mMinInterval;
    line->mStartTime = now;
    line->mDuration = choice.mLength;
    line->mEventID = event;
    line->mArgument = argument;
    line->mSample = choice.mSamplePath;
    line->mTextKey = choice.mText;
    mCurrentLine = line;
    gSpeechEventManager.AcquirePool(line->mPool);
    mRecentEvents.push_back(RecentSpeechEvent{event, now, definition->mMinInterval});
    Restate();
}

void CharacterSpeech::DropLine()
{
    if (mCurrentLine != nullptr)
    {
        if (!mCurrentLine->mFinished)
            gSpeechEventManager.ReleasePool(mCurrentLine->mPool);
        delete mCurrentLine;
        mCurrentLine = nullptr;
    }
    // Only handed on: the step plays and stops no sound.
    if (mChannel >= 0)
        mReplacedChannel = mChannel;
    mChannel = -1;
    Restate();
}

void CharacterSpeech::StopReplacedLine()
{
    if (mReplacedChannel >= 0)
        Sound::StopChannel(mReplacedChannel);
    mReplacedChannel = -1;
}

void CharacterSpeech::Update()
{
    const int now = gGameTime.GetTime();
    if (mCurrentLine != nullptr && !mCurrentLine->mFinished && now - mCurrentLine->mStartTime >= mCurrentLine->mDuration)
    {
        mCurrentLine->mFinished = true;
        gSpeechEventManager.ReleasePool(mCurrentLine->mPool);
    }
    mRecentEvents.erase(std::remove_if(mRecentEvents.begin(), mRecentEvents.end(),
                                       [now](const RecentSpeechEvent& recent) {
                                           return static_cast<float>(now - recent.mTime) * 0.001f >=
                                                  recent.mInterval;
                                       }),
                        mRecentEvents.end());
    Restate();
}

void CharacterSpeech::ShowLine()
{
    if (mCurrentLine == nullptr || mCurrentLine->mStarted)
        return;
    Character* owner = Character::FromID(mOwnerID);
    if (owner == nullptr)
        return;
    mCurrentLine->mStarted = true;
    if (gGameTime.GetTime() - mCurrentLine->mStartTime >= kShowWithin)
        return;
    StartLine();
}

void CharacterSpeech::StartLine()
{
    Character* owner = Character::FromID(mOwnerID);
    const SpeechLine& line = *mCurrentLine;
    const bool positioned = line.mPool != kPoolWithoutPosition;
    bool showText = true;
    if (line.mPlayerOnly)
    {
        // The argument comes from an order: any id a peer sent, which may be
        // outside the table or free.
        const Character* about = Character::FromID(line.mArgument);
        const bool forPlayer = owner->IsLocalPlayerSoldier() || (about != nullptr && about->IsLocalPlayerSoldier());
        if (!forPlayer)
            return;
        showText = positioned;
    }
    const VX::Vec3f position(owner->GetPosX(), kVoiceHeight, owner->GetPosY());
    const bool playing = gSpeechEventManager.PlaySpeech(line.mSample, positioned, position, mChannel) == kPlaying;
    if (!playing)
        mChannel = -1;
    if (!showText || (!playing && !line.mAlwaysText) || line.mTextKey.empty() || g_pWorld == nullptr)
        return;
    mText = new WordNotification(owner, LocaleTable::Get().GetText(line.mTextKey, kTalkCategory), -1);
    g_pWorld->AddVisualDynamic(mText);
}

int CharacterSpeech::GetCurrentLine() const
{
    return mCurrentLine != nullptr && !mCurrentLine->mFinished ? mCurrentLine->mEventID : -1;
}

void CharacterSpeech::ForgetText(const WordNotification* text)
{
    if (mText == text)
        mText = nullptr;
}
