#pragma once

#include <string>

#include "engine/render/Vec3f.h"
#include "game/objects/Dynamic.h"

class Character;

// The words a unit speaks, floating over it: a visual dynamic object that
// follows its speaker by id, holds a tenth of a second for every character of
// the text and is gone then, or once its speaker's next line tells it to end.
// It only holds the text and where it stands; nothing draws it yet.
class WordNotification : public Dynamic
{
public:
    // Above the speaker's drawn position.
    static constexpr float kHeight = 2.6f;

    // The line length limit of the text's lines; -1 for none.
    WordNotification(Character* speaker, const std::string& text, int maximumLineLength);
    // Clears the speech's pointer when the speaker still exists and still
    // points here.
    ~WordNotification() override;
    WordNotification(const WordNotification&) = delete;
    WordNotification& operator=(const WordNotification&) = delete;

    void Update() override;
    bool IsFinished() const override;
    // The speaker has started another line.
    void End() { mEnded = true; }

    int GetSpeakerId() const { return mSpeakerId; }
    const std::string& GetText() const { return mText; }
    // Tenths of a second.
    int GetDuration() const { return mDuration; }
    const VX::Vec3f& GetPosition() const { return mPosition; }

private:
    void Follow(const Character& speaker);

    int mSpeakerId;
    std::string mText;
    int mDuration;
    int mStartTime;
    bool mEnded = false;
    VX::Vec3f mPosition;
};
