#include "game/objects/WordNotification.h"

#include "game/characters/Character.h"
#include "game/characters/CharacterSpeech.h"
#include "game/core/GameTime.h"

WordNotification::WordNotification(Character* speaker, const std::string& text, int)
    : mSpeakerId(speaker != nullptr ? speaker->GetID() : -1), mText(text),
      mDuration(static_cast<int>(text.size())), mStartTime(gGameTime.GetRenderTime()), mPosition(0.0f, 0.0f, 0.0f)
{
    if (speaker != nullptr)
        Follow(*speaker);
}

WordNotification::~WordNotification()
{
    Character* speaker = Character::FromID(mSpeakerId);
    if (speaker != nullptr && speaker->GetSpeech() != nullptr)
        speaker->GetSpeech()->ForgetText(this);
}

void WordNotification::Follow(const Character& speaker)
{
    const VX::Vec3f drawn = speaker.GetRenderPos();
    mPosition = VX::Vec3f(drawn.x, drawn.y + kHeight, drawn.z);
}

void WordNotification::Update()
{
    // The id may be taken by another character once the speaker is gone:
    // from then on the words stay where they were.
    Character* speaker = Character::FromID(mSpeakerId);
    if (speaker == nullptr)
        mSpeakerId = -1;
    else
        Follow(*speaker);
}

bool WordNotification::IsFinished() const
{
    return mEnded || gGameTime.GetRenderTime() - mStartTime > mDuration * 100;
}
