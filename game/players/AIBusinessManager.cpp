#include "game/players/AIBusinessManager.h"

#include "game/players/AIPlayer.h"

void AIBusinessManager::LoadSettings()
{
    const char* section = "BusinessManager";
    mSafehouseScale = mOwner->ReadSetting(section, "SafehouseScale");
    mBizScale = mOwner->ReadSetting(section, "BizScale");
    mAmmoScale = mOwner->ReadSetting(section, "AmmoScale");
    mBaseArmsNeed = mOwner->ReadSetting(section, "BaseArmsNeed");
    mBaseBizNeed = mOwner->ReadSetting(section, "BaseBizNeed");
    mDistToSafehouseCoeff = mOwner->ReadSetting(section, "DistToSafehouseCoeff") * mOwner->GetDistanceModifier();
    mArmsNeed = mBaseArmsNeed;
    mBusinessNeed = mBaseBizNeed;
}
