#include "game/units/Mafioso.h"

#include "game/core/GameTime.h"
#include "game/families/Family.h"

namespace
{
const int kOwnFamilyDelay = 500;
}

Mafioso::Mafioso(ECharacterType type, int mafiosoType)
    : Character(type), mFamilyIndex(-1), mFamily(nullptr), mRank(0), mRosterNumber(-1), mNPCBossControlled(false),
      mMemberCapacity(-1), mControllingCharacter(nullptr), mState3Since(-1), mMafiosoType(mafiosoType),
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

void Mafioso::SetFamily(Family* family)
{
    mFamily = family;
    if (family == nullptr)
        mFamilyIndex = -1;
    else if (family >= gFamilies && family < gFamilies + Family::kNumFamilies)
        mFamilyIndex = static_cast<int>(family - gFamilies);
    else
        mFamilyIndex = family->mIndex;
}

int Mafioso::GetMemberCapacity() const
{
    if (mMemberCapacity >= 0)
        return mMemberCapacity;
    // A boss commands more than a lieutenant; other ranks command nobody.
    if (mRank == 2)
        return 12;
    if (mRank == 4)
        return 4;
    return 0;
}

bool Mafioso::IsFamilySoldier() const
{
    // The boss's relatives and the named characters; hired units are not.
    return (Type >= PELNO && Type <= SEDUCTRESS) || (Type >= BLACKBOSS && Type <= SICILIANBOSS);
}

void Mafioso::CancelOrders(bool clearTargets)
{
    mPath.clear();
    if (clearTargets)
    {
        mActionKind = ACTION_NONE;
        mCharacterActionID = -1;
        mVehicleActionID = -1;
    }
}
