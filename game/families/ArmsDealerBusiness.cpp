/*
 * Adds supplies to the ammo pools of the building's owner or extortioner as game time passes, and
 * removes a share of the owner's pools when the business is lost.
 */
#include "game/families/ArmsDealerBusiness.h"

#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Family.h"

const int ArmsDealerBusiness::kDelivery[6] = {115, 38, 8, 9, 2, 25};

void ArmsDealerBusiness::Update()
{
    const int now = gGameTime.GetTime();
    Building* building = GetBuilding();
    if (now > mNextDelivery && building != nullptr)
    {
        Family* family = building->GetOwner();
        int divisor = 1;
        if (family == nullptr)
        {
            family = building->GetExtortioner();
            divisor = 2;
        }
        if (family != nullptr)
        {
            const int factor = GetFrontType() == EBusinessType::ARMS_DEALER_2 ? 2 : 1;
            for (int i = 0; i < 6; ++i)
                family->mAmmoPools.Add(i, factor * kDelivery[i] / divisor);
        }
        // Moved on even when nobody received anything, so a building without owner or extortioner
        // saves up no deliveries.
        mNextDelivery = now + kDeliveryInterval;
    }
    Business::Update();
}

void ArmsDealerBusiness::OnLost()
{
    Building* building = GetBuilding();
    Family* owner = building != nullptr ? building->GetOwner() : nullptr;
    if (owner == nullptr)
        return;
    int distilleries = 0;
    for (const Building* owned : owner->mOwnedBuildings)
    {
        if (owned != nullptr && owned->GetBuildingType() == EBuildingType::DISTILLERY)
            ++distilleries;
    }
    // The share lost shrinks with the distilleries owned: none or one costs half of a pool, three
    // cost a quarter, so a pool of 100 loses 25.
    const int n = distilleries == 0 ? 1 : distilleries;
    for (int i = 0; i < 9; ++i)
        owner->mAmmoPools.Take(i, owner->mAmmoPools.Get(i) / (n + 1));
}

void ArmsDealerBusiness::GetDeliveryAmounts(int out[6]) const
{
    const Building* building = GetBuilding();
    const int divisor = building != nullptr && building->GetOwner() != nullptr ? 1 : 2;
    for (int i = 0; i < 6; ++i)
        out[i] = kDelivery[i] / divisor;
}

