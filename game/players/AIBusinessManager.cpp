#include "game/players/AIBusinessManager.h"

#include "game/families/Building.h"
#include "game/families/Family.h"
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

void AIBusinessManager::Update()
{
    Family* family = mOwner->GetFamily();
    if (family == nullptr)
        return;
    const Building* safehouse = family->GetSafehouse();
    const float units = static_cast<float>(mOwner->GetUnitManager().GetUnitCount());
    for (int i = family->GetNumOwnedBuildings() - 1; i >= 0; --i)
    {
        const Building* building = family->GetOwnedBuilding(i);
        if (building == nullptr)
            continue;
        mOwner->GetDefenceManager().DefendBusiness(building->GetId(),
                                                   building == safehouse ? 0.1f + 0.02f * units : 0.1f);
    }
}
