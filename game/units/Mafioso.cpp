#include "game/units/Mafioso.h"

#include "game/core/GameTime.h"

namespace
{
const int kOwnFamilyDelay = 500;
}

Mafioso::Mafioso(ECharacterType type)
    : Character(type), mFamilyIndex(-1), mControllingCharacter(nullptr), mState3Since(-1)
{
    InitType();
}

bool Mafioso::AcceptsOrdersFrom(int familyIndex) const
{
    if (mControllingCharacter == nullptr)
        return true;
    if (familyIndex == mControllingCharacter->GetFamilyIndex())
        return true;
    if (familyIndex == mOrderFamily)
        return true;
    return familyIndex == mFamilyIndex && mState3Since >= 0 &&
           gGameTime.GetTime() - mState3Since >= kOwnFamilyDelay;
}
