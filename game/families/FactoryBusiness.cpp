/*
 * Adds resources to a family's stock, either on a timer through Update or per visit through
 * OnCivilianVisit. The level 0 properties of the front or back type choose the path:
 * mProductionCivilianDependent shuts out one or the other. Both paths ask Receiver for the family
 * and its divisor.
 */
#include "game/families/FactoryBusiness.h"

#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"

bool FactoryBusiness::Receiver(Family*& family, int& divisor) const
{
    const Building* building = GetBuilding();
    if (building == nullptr)
        return false;
    family = building->GetOwner();
    divisor = 1;
    if (family == nullptr)
    {
        family = building->GetExtortioner();
        divisor = 2;
    }
    return family != nullptr;
}

void FactoryBusiness::Update()
{
    Business::Update();
    const Building* building = GetBuilding();
    // Leaving here keeps the old time, so a building taken after a long gap produces on its next
    // update.
    if (building == nullptr || (building->GetOwner() == nullptr && building->GetExtortioner() == nullptr))
        return;
    const int now = gGameTime.GetTime();
    if (now - mLastProduction <= kProductionInterval)
        return;
    // Set to now, not moved on by the interval: missed periods are not made up.
    mLastProduction = now;
    Produce(false);
    if (HasSeparateBack())
        Produce(true);
}

void FactoryBusiness::Produce(bool back)
{
    const BusinessLevelProperties* properties = BusinessProperties::Find(back ? GetBackType() : GetFrontType(), 0);
    if (properties == nullptr || properties->mProductionType == 0 || properties->mProductionCivilianDependent)
        return;
    Family* family = nullptr;
    int divisor = 1;
    if (!Receiver(family, divisor))
        return;
    // Each part is divided and rounded down by itself: base 5 and one worker's 3, halved, give 2 +
    // 1 = 3.
    int amount = properties->mProductionBase / divisor;
    if (GetWorkerType() != -1)
        amount += properties->mProductionWorker * GetNumWorkers() / divisor;
    family->mResources.Add(properties->mProductionType, amount);
}

void FactoryBusiness::OnCivilianVisit(bool back)
{
    const BusinessLevelProperties* properties = BusinessProperties::Find(back ? GetBackType() : GetFrontType(), 0);
    if (properties == nullptr || properties->mProductionType == 0 || !properties->mProductionCivilianDependent)
        return;
    Family* family = nullptr;
    int divisor = 1;
    if (Receiver(family, divisor))
        family->mResources.Add(properties->mProductionType, properties->mProductionBase / divisor);
}

