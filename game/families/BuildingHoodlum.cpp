// The building sends its store's hoodlum out through the soldiers' own
// question, which only a hoodlum answers, so the buildings need not know the
// hoodlums.

#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/units/Soldier.h"

void Building::HoodlumLeaves()
{
    if (mBusiness == nullptr)
        return;
    if (Soldier* hoodlum = dynamic_cast<Soldier*>(mBusiness->GetHoodlum()))
        hoodlum->LeaveBuilding();
}
