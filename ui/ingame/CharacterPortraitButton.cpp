#include "ui/ingame/CharacterPortraitButton.h"

CharacterPortraitButton::CharacterPortraitButton(Container* parent, float fieldOfView)
    : TaggedButton(parent, 0), mFieldOfView(fieldOfView)
{
}

CharacterPortraitButton::~CharacterPortraitButton() = default;

void CharacterPortraitButton::Draw(int x, int y)
{
    CharacterPortrait::Render(x, y, mFieldOfView, mState, *this);
}
