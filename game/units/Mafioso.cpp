#include "game/units/Mafioso.h"

#include "game/core/GameTime.h"

namespace
{
const int kOwnFamilyDelay = 500;
}

Mafioso::Mafioso(ECharacterType type, int mafiosoType)
    : Character(type), mFamilyIndex(-1), mControllingCharacter(nullptr), mState3Since(-1), mMafiosoType(mafiosoType),
      mRecruitingFamily(nullptr), mRecruitPoint(-1.0f, -1.0f), mWorkBusiness(nullptr), mWorkPlace(-1.0f, -1.0f),
      mWorkValue(0)
{
    InitType();
}

void Mafioso::BeginRecruitment(Family* family, const VX::Vec2f& point)
{
    mRecruitingFamily = family;
    mRecruitPoint = point;
}

bool Mafioso::GoToWorkPlace(Business* business, const VX::Vec2f& position, int value)
{
    if (business == nullptr)
        return false;
    mWorkBusiness = business;
    mWorkPlace = position;
    mWorkValue = value;
    return true;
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
