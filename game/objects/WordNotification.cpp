#include "game/objects/WordNotification.h"

#include "game/characters/Character.h"
#include "game/characters/CharacterSpeech.h"
#include "game/sim/GameTime.h"

Font* WordNotification::sFont = nullptr;

namespace
{
const float kFadeOutRate = 1000.0f;
} // namespace

WordNotification::WordNotification()
{
    mFont = sFont;
    mOnTop = true;
    mKeptOnScreen = true;
    mLastTime = -1;
    mSpeakerId = -1;
}

WordNotification::WordNotification(Character* speaker, const std::string& text, int maximumLineLength)
    : mSpeakerId(speaker != nullptr ? speaker->GetID() : -1), mDuration(static_cast<int>(text.size())),
      mStartTime(gGameTime.GetRenderTime()), mText(text)
{
    if (speaker != nullptr)
        Follow(*speaker);
    for (const std::string& line : BreakLines(text, maximumLineLength))
        AddLine(line, VX::RenderColor(255, 255, 255, 255));
    mAlpha = 0.0f;
    mFadingOut = false;
    mTextScale = 12.0f;
    mFont = sFont;
    mOnTop = true;
    mKeptOnScreen = true;
    mLastTime = -1;
}

WordNotification::~WordNotification()
{
    Character* speaker = Character::FromID(mSpeakerId);
    if (speaker != nullptr && speaker->GetSpeech() != nullptr)
        speaker->GetSpeech()->ForgetText(this);
}

std::vector<std::string> WordNotification::BreakLines(std::string text, int maximumLineLength)
{
    std::vector<std::string> lines;
    while (!text.empty())
    {
        const size_t remaining = text.size();
        size_t n = maximumLineLength < 0 || static_cast<size_t>(maximumLineLength) >= remaining
                       ? remaining
                       : static_cast<size_t>(maximumLineLength);
        const size_t pair = text.find("\\n");
        const bool breaksHere = pair != std::string::npos && pair + 2 <= n;
        if (breaksHere)
        {
            text.erase(pair, 2);
            n = pair;
        }
        // A maximum of 0 would take nothing and never end: a line holds at
        // least one character.
        if (n == 0 && !breaksHere)
            n = 1;
        // Back to the last blank or the text's end that keeps the line within n.
        for (size_t k = n; k >= 1; --k)
        {
            if (k >= text.size() || text[k] == ' ')
            {
                n = k;
                break;
            }
        }
        std::string line = text.substr(0, n);
        text.erase(0, n);
        const size_t first = line.find_first_not_of(' ');
        line.erase(0, first == std::string::npos ? line.size() : first);
        lines.push_back(line);
    }
    return lines;
}

void WordNotification::Follow(const Character& speaker)
{
    const VX::Vec3f drawn = speaker.GetRenderPos();
    mPosition = VX::Vec3f(drawn.x, drawn.y + kHeight, drawn.z);
}

void WordNotification::Update()
{
    const int now = gGameTime.GetRenderTime();
    const float dt = AdvanceClock();
    // Held at full strength until a tenth of a second per character has passed.
    if (!FadeIn(dt) && now - mStartTime > mDuration * 100)
        mAlpha -= dt * kFadeOutRate;
    // The id may be taken by another character once the speaker is gone:
    // from then on the words stay where they were.
    Character* speaker = Character::FromID(mSpeakerId);
    if (speaker == nullptr)
        mSpeakerId = -1;
    else
        Follow(*speaker);
}

bool WordNotification::LoadResources()
{
    LoadFont(sFont);
    return true;
}

void WordNotification::FreeResources()
{
    ReleaseFont(sFont);
}
