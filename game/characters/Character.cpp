#include "game/characters/Character.h"

#include <algorithm>

#include "game/core/World.h"

Character::Character(ECharacterType type)
    : Type(type), mID(-1), mHitPoints(100), mLastCommandingFamily(-1), mAngle(0.0f), mCurrentWeapon(0),
      mHumanFamily(false), mVisualType(static_cast<ECharacterType>(-1))
{
}

Character::~Character()
{
    if (mID < 0)
        return;
    auto active = std::find(gActiveCharacterIDs.begin(), gActiveCharacterIDs.end(), mID);
    if (active != gActiveCharacterIDs.end())
    {
        gActiveCharacterIDs.erase(active);
        gFreeCharacterIDs.push_front(mID);
    }
}

bool Character::DispatchCommand(Command&)
{
    // A character has no character functions and handles no order: the order
    // is declined.
    return false;
}

void Character::Update()
{
}

void Character::SetPos(float x, float y)
{
    mPos = VX::Vec2f(x, y);
}
