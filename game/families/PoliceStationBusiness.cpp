#include "game/families/PoliceStationBusiness.h"

#include <algorithm>

#include "game/core/GameTime.h"
#include "game/families/Building.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "game/units/police/StreetCop.h"

namespace
{
// "The police are losing the war": the headline of the sixth lost officer.
const int kHeadlineOfficersLost = 71;
const int kHeadlinePriority = 1;
const int kHeadlineDuration = 10000;
// Below this many officers at the station nobody waits for a partner: they
// guard the station.
const int kGuardsBeforePatrols = 6;

StreetCop* LivingOfficer(int id)
{
    Character* character = Character::FromID(id);
    StreetCop* cop = StreetCop::AsStreetCop(character);
    return cop != nullptr && cop->GetHitPoints() > 0 ? cop : nullptr;
}
} // namespace

PoliceStationBusiness::~PoliceStationBusiness() = default;

PoliceStationBusiness* PoliceStationBusiness::OfBuilding(int buildingId)
{
    if (buildingId < 0 || buildingId >= static_cast<int>(gBuildings.size()))
        return nullptr;
    Building* building = gBuildings[static_cast<size_t>(buildingId)];
    if (building == nullptr || building->GetBusinessKind() != EBusinessKind::POLICESTATION)
        return nullptr;
    return dynamic_cast<PoliceStationBusiness*>(building->GetBusiness());
}

void PoliceStationBusiness::Unregister(int id)
{
    mStationOfficers.erase(std::remove(mStationOfficers.begin(), mStationOfficers.end(), id), mStationOfficers.end());
    mStreetOfficers.erase(std::remove(mStreetOfficers.begin(), mStreetOfficers.end(), id), mStreetOfficers.end());
}

void PoliceStationBusiness::RegisterOfficer(int mode, int id)
{
    if (mode == 0)
    {
        Unregister(id);
        mStreetOfficers.push_back(id);
        return;
    }
    if (mode != 1)
        return;
    Unregister(id);
    mStationOfficers.push_back(id);
    if (static_cast<int>(mStationOfficers.size()) < kGuardsBeforePatrols)
        return;
    StreetCop* partner = mPendingPartner != id ? LivingOfficer(mPendingPartner) : nullptr;
    if (partner != nullptr)
    {
        partner->SetWorkState(StreetCop::FOLLOWING);
        partner->SetFollowCopID(id);
        mPendingPartner = -1;
    }
    else
    {
        mPendingPartner = id;
    }
}

void PoliceStationBusiness::OnOfficerLost(int id)
{
    ++mOfficersLost;
    if (mOfficersLost == kLossesForAgents)
        NewspaperBoy::AddHeadline(kHeadlineOfficersLost, kHeadlinePriority, kHeadlineDuration);
    Unregister(id);
    if (mPendingPartner == id)
        mPendingPartner = -1;
}

bool PoliceStationBusiness::HasManyStreetOfficers() const
{
    return mStreetOfficers.size() > 4u;
}

void PoliceStationBusiness::AlertStreetOfficers()
{
    const int now = gGameTime.GetTime();
    if (now <= mNextAlertTime)
        return;
    mNextAlertTime = now + kAlertInterval;
    for (int id : mStreetOfficers)
    {
        StreetCop* cop = LivingOfficer(id);
        if (cop == nullptr || cop->GetWorkState() == StreetCop::CHASING)
            continue;
        cop->SetWorkState(StreetCop::RETURNING_HOME);
        cop->SetRunHome(true);
    }
}

ECharacterType PoliceStationBusiness::GetOfficerTypeToHire() const
{
    return mOfficersLost < kLossesForAgents ? STREETCOP : FBIAGENT;
}

void PoliceStationBusiness::SetChiefId(int slot, int id)
{
    if (slot != 0 && slot != 1)
        return;
    mChiefIds[slot] = id;
    if (id == -1)
        mChiefRespawnTimes[slot] = gGameTime.GetTime() + kChiefRespawnDelay;
}

int PoliceStationBusiness::GetGuardedSafehouse(int slot) const
{
    const Building* building = GetBuilding();
    return building != nullptr ? building->GetSafehouse(slot) : -1;
}
