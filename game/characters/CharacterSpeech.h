#pragma once

#include <cstdint>
#include <string>
#include <vector>

class WordNotification;

// One spoken line: the event's settings, when it was chosen, for how long, and
// the sample and text chosen for the speaker.
struct SpeechLine
{
    int mPriority = 10;
    int mPool = 0;
    int mStartTime = 0;
    // Milliseconds; -1 when the sample has no length.
    int mDuration = -1;
    int mEventID = 0;
    // The character the line concerns.
    int mArgument = -1;
    float mProbability = 1.0f;
    bool mPlayerOnly = false;
    bool mAlwaysText = false;
    // Sound and text started, or let go silent.
    bool mStarted = false;
    // The duration ran out and the pool was given back.
    bool mFinished = false;
    float mIntervalSeconds = 0.0f;
    std::string mSample;
    std::string mTextKey;
};

// An event spoken lately, not to be said again before its interval is over.
struct RecentSpeechEvent
{
    int mEventID = 0;
    int mTime = 0;
    float mInterval = 0.0f;
};

// What a character says. Whether it speaks, and which line, is decided inside
// the world step on the lockstep generator and game time only, so every
// machine keeps the same lines, pools and cooldowns; the sound and the
// floating words are started in the frame, a replaced line's are ended by the
// presentation after the step, and they never feed back. The pools are
// shared by every speaker: a line that is current and not finished holds one
// place of its pool until its duration is over or the speaker is gone.
class CharacterSpeech
{
public:
    // The speaker's id in the character table.
    explicit CharacterSpeech(int owner);
    virtual ~CharacterSpeech();
    CharacterSpeech(const CharacterSpeech&) = delete;
    CharacterSpeech& operator=(const CharacterSpeech&) = delete;

    // Offers an event (1 to the number of events) about a character (-1: the
    // speaker). Inside the world step only: it draws from the lockstep
    // generator.
    void PlayEvent(int event, int argument);
    // Once per step: ends lines and cooldowns whose time is over.
    void Update();
    // Once per drawn frame: starts the sound and the words of a new line.
    void ShowLine();
    // After the step that began a new line: the sound of the line it
    // replaced stops.
    void StopReplacedLine();
    // The event of the current line while it is not finished, else -1.
    int GetCurrentLine() const;

    const SpeechLine* GetLine() const { return mCurrentLine; }
    const std::vector<RecentSpeechEvent>& GetRecentEvents() const { return mRecentEvents; }
    int GetOwnerID() const { return mOwnerID; }
    // A digest of the current line and the recent events, kept as they
    // change: what every machine compares of the speaker at each step.
    uint32_t GetStateDigest() const { return mStateDigest; }
    // Where the digest is also written whenever it changes: the speaker's
    // own record, which a walk over every character reads anyway.
    void MirrorStateDigest(uint32_t* mirror);
    int GetChannel() const { return mChannel; }
    WordNotification* GetText() const { return mText; }
    // The words are going: nothing points at them any more.
    void ForgetText(const WordNotification* text);

private:
    bool IsRecent(int event) const;
    void DropLine();
    void StartLine();
    void Restate();

    uint32_t mStateDigest = 0;
    uint32_t* mMirror = nullptr;
    WordNotification* mText;
    SpeechLine* mCurrentLine;
    int mOwnerID;
    std::vector<RecentSpeechEvent> mRecentEvents;
    // The sound of the current line, once a frame started it; that of the
    // line a step replaced, until the presentation after it stops it.
    int mChannel;
    int mReplacedChannel;
};
