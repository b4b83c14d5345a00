#pragma once

#include <string>

#include "game/objects/NotificationBase.h"

class Character;

// The words a unit speaks, floating over it on top of everything: it follows
// its speaker by id, holds a tenth of a second for every character of the
// text and then fades, or ends at once when the speaker's next line tells it.
class WordNotification : public NotificationBase
{
public:
    WordNotification();
    // The text breaks at every backslash-n pair and, with a maximum line
    // length other than -1, at the last blank that keeps a line within it.
    WordNotification(Character* speaker, const std::string& text, int maximumLineLength);
    // Clears the speech's pointer when the speaker still exists and still
    // points here.
    ~WordNotification() override;

    static bool LoadResources();
    static void FreeResources();

    void Update() override;
    // The speaker has started another line.
    void End() { mDismissed = 1; }

    // The lines a text breaks into, as the constructor breaks it.
    static std::vector<std::string> BreakLines(std::string text, int maximumLineLength);

    int GetSpeakerId() const { return mSpeakerId; }
    const std::string& GetText() const { return mText; }
    // Tenths of a second.
    int GetDuration() const { return mDuration; }
    const VX::Vec3f& GetPosition() const { return mPosition; }

    int mSpeakerId = -1;
    int mDuration = 0;
    int mStartTime = 0;

private:
    void Follow(const Character& speaker);

    // Only for the speech's checks; the drawn text is in the lines.
    std::string mText;
    static Font* sFont;
};
