/*
 * Staffs a police station step by step: Update sees that the back is built, fills the chief slots,
 * then hires officers. HireOfficer brings a character into play and passes its id to
 * RegisterOfficer, which files it in one of two lists and pairs newcomers through mPendingPartner.
 * OnOfficerLost takes an id out again, which makes room for a later hire, and its count decides
 * the type hired next. Officers are kept by id and looked up when needed. The alert, hire and
 * chief timers run on gGameTime and let an action through only when the time is strictly past
 * them.
 */
#include "game/families/PoliceStationBusiness.h"

#include <algorithm>
#include <string>

#include "engine/core/IniFile.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "game/units/police/ChiefOfPolice.h"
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
// More than this many at the station and a newcomer goes out on jobs.
const int kGuardsWithoutJobs = 5;
// The game's first steps staff every station at once.
const int kOpeningSteps = 2;
// As many tries as kMaxOfficers, so a single opening step can fill an empty station.
const int kOpeningHires = 10;
// Where a new chief walks to inside the station.
const float kChiefPostX = 8.0f;
const float kChiefPostY = 6.0f;
const int kSearchMode = 3;
const int kChiefSearchMode = 4;
// The opening patrols start within 30 units of the station's middle.
const float kPatrolSpread = 30.0f;

// The map decides whether its chiefs demand money of the families.
bool ChiefsExtort()
{
    // Chiefs extort by default: without a map ini file, or without the key, the answer is yes. Any
    // value other than 1 turns it off.
    return gMapIniFile == nullptr || gMapIniFile->GetIntValue("Logic", "CopExtortion", 1) == 1;
}

bool IsOpeningStep()
{
    return gGameTime.GetStep() < kOpeningSteps;
}

// Null unless the id leads to a street cop with hit points left, so callers need no check of their
// own for the dead.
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
    // Building ids are indexes into gBuildings, so an id out of range is turned away before the
    // lookup.
    if (buildingId < 0 || buildingId >= static_cast<int>(gBuildings.size()))
        return nullptr;
    Building* building = gBuildings[static_cast<size_t>(buildingId)];
    if (building == nullptr || building->GetBusinessKind() != EBusinessKind::POLICESTATION)
        return nullptr;
    return dynamic_cast<PoliceStationBusiness*>(building->GetBusiness());
}

// Clearing both lists before an id is added keeps each officer in at most one list, and there only
// once. An id in neither list changes nothing.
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
    // The size already includes the newcomer. When a station fills from empty, the sixth officer
    // becomes the pending partner, the seventh is paired with him and clears the place, the eighth
    // waits again, and so on.
    if (static_cast<int>(mStationOfficers.size()) < kGuardsBeforePatrols)
        return;
    // An officer registered again while he is the one waiting must not become his own partner. If
    // the waiting officer is dead or gone, the newcomer takes over the waiting place below.
    StreetCop* partner = mPendingPartner != id ? LivingOfficer(mPendingPartner) : nullptr;
    if (partner != nullptr)
    {
        // The officer who waited follows the newcomer, not the other way round; PlacePatrol relies
        // on this when it sets only the second officer patrolling.
        partner->SetWorkState(StreetCop::FOLLOWING);
        partner->SetFollowCopID(id);
        mPendingPartner = -1;
        if (IsOpeningStep())
            PlacePatrol(partner, Character::FromID(id));
    }
    else
    {
        mPendingPartner = id;
    }
}

void PoliceStationBusiness::OnOfficerLost(int id)
{
    ++mOfficersLost;
    // Testing for equality gives the headline once as the count climbs past six, the same loss
    // from which GetOfficerTypeToHire answers FBIAGENT.
    if (mOfficersLost == kLossesForAgents)
        NewspaperBoy::AddHeadline(kHeadlineOfficersLost, kHeadlinePriority, kHeadlineDuration);
    Unregister(id);
    // A lost officer must not stay the pending partner, or the next newcomer would be matched
    // against his id.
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
    // The interval starts even if no officer is free to react. An alert at 1000 sets 31000, and
    // the next one gets through from 31001.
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
    // Only a chief's leaving starts the delay. UpdateChiefs writes a new chief's id into the slot
    // directly.
    if (id == -1)
        mChiefRespawnTimes[slot] = gGameTime.GetTime() + kChiefRespawnDelay;
}

int PoliceStationBusiness::GetGuardedSafehouse(int slot) const
{
    return slot == 0 || slot == 1 ? mGuardedSafehouses[slot] : -1;
}

bool PoliceStationBusiness::AddGuardedSafehouse(int buildingId)
{
    // A negative entry marks a free slot; slot 0 fills before slot 1, and UpdateChiefs then gives
    // that slot a chief.
    for (int& slot : mGuardedSafehouses)
    {
        if (slot < 0)
        {
            slot = buildingId;
            return true;
        }
    }
    return false;
}

void PoliceStationBusiness::Update()
{
    Building* building = GetBuilding();
    if (building != nullptr && !building->IsBackBuilt())
        building->BuildBackNow();
    UpdateChiefs();
    UpdateHiring();
    Business::Update();
}

void PoliceStationBusiness::UpdateChiefs()
{
    Building* building = GetBuilding();
    if (g_pWorld == nullptr || building == nullptr)
        return;
    const int now = gGameTime.GetTime();
    for (int slot = 0; slot < 2; ++slot)
    {
        // A slot gets a chief only when its delay has passed, it holds a safehouse and it has no
        // chief yet. A chief who leaves at 50000 sets 230000, so his successor can come from
        // 230001.
        if (now <= mChiefRespawnTimes[slot] || mGuardedSafehouses[slot] < 0 || mChiefIds[slot] != -1)
            continue;
        ChiefOfPolice* chief = ChiefOfPolice::AsChief(
            g_pWorld->ActivateCharacter(CHIEFOFPOLICE, this, true, static_cast<ECharacterType>(-1), -1));
        if (chief == nullptr)
        {
            // A failed activation waits out the full delay too, instead of being tried again on
            // every step.
            mChiefRespawnTimes[slot] = now + kChiefRespawnDelay;
            continue;
        }
        chief->SetPoliceStationID(building->GetId());
        chief->SetStationSlot(slot);
        chief->SetExtorts(ChiefsExtort());
        mChiefIds[slot] = chief->GetID();
        const MapElement* element = chief->GetCurrentElement();
        Building* under = element != nullptr ? element->mBuilding : nullptr;
        // The walk to the post is ordered only if the chief really stands in a police station,
        // because the post is given in that building's local coordinates.
        if (under != nullptr && under->GetBuildingType() == EBuildingType::POLICESTATION)
        {
            const VX::Vec2f post = under->LocalToWorld(VX::Vec2f(kChiefPostX, kChiefPostY));
            chief->MoveTo(post.x, post.y, false, false, kChiefSearchMode, 1.0f, false);
        }
    }
}

void PoliceStationBusiness::UpdateHiring()
{
    if (IsOpeningStep())
    {
        // HireUpToLimit checks the limit on each call, so the second opening step only fills gaps.
        // mNextHireTime is left alone here, and regular hiring can begin right after the opening.
        for (int i = 0; i < kOpeningHires; ++i)
            HireUpToLimit();
        return;
    }
    const int now = gGameTime.GetTime();
    if (now <= mNextHireTime)
        return;
    HireUpToLimit();
    // The interval restarts whether or not anyone was hired, so an officer lost just after a check
    // may not be replaced for 20000.
    mNextHireTime = now + kHireInterval;
}

void PoliceStationBusiness::HireUpToLimit()
{
    // Officers at the station and on the street count together towards the limit.
    if (mStationOfficers.size() + mStreetOfficers.size() < static_cast<size_t>(kMaxOfficers))
        HireOfficer(GetOfficerTypeToHire());
}

Character* PoliceStationBusiness::HireOfficer(ECharacterType type)
{
    Building* building = GetBuilding();
    if (g_pWorld == nullptr || building == nullptr)
        return nullptr;
    Character* officer = g_pWorld->ActivateCharacter(type, this, false, static_cast<ECharacterType>(-1), -1);
    StreetCop* cop = StreetCop::AsStreetCop(officer);
    // A character that is no street cop is returned as it is, without a station or a place in the
    // register.
    if (cop == nullptr)
        return officer;
    cop->SetPoliceStationID(building->GetId());
    RegisterOfficer(1, cop->GetID());
    // This must follow the registration, since the count includes the newcomer: the first five at
    // the station lose the job cycle and the sixth keeps it.
    if (mStationOfficers.size() <= static_cast<size_t>(kGuardsWithoutJobs))
        cop->SetJobCycle(false);
    return officer;
}

void PoliceStationBusiness::PlacePatrol(Character* first, Character* second)
{
    Building* building = GetBuilding();
    // These checks come before any draw, so a call that cannot place the patrol leaves
    // gRandomCivilians untouched.
    if (gMap == nullptr || building == nullptr || first == nullptr || second == nullptr)
        return;
    const VX::Vec2f middle = building->LocalToWorld(VX::Vec2f(5.0f, 5.0f));
    VX::Vec2i tile;
    // The row's draw comes first; both are drawn again until the tile lies on
    // the map. A map always has tiles near its station, so this ends.
    do
    {
        const float v = gRandomCivilians.NextFloat();
        // Tiles are 5 units wide, hence the factor 0.2. With middle.y at 100 and v at 0.5 this
        // gives 115 * 0.2 = 23, and the tile's centre lies at 23 * 5 + 2.5 = 117.5.
        tile.y = static_cast<int>((v * kPatrolSpread + middle.y) * 0.2f);
        const float u = gRandomCivilians.NextFloat();
        tile.x = static_cast<int>((u * kPatrolSpread + middle.x) * 0.2f);
    } while (!gMap->IsLegal(tile));
    const VX::Vec2i nearest = gMap->GetNearestAccesible(tile, kSearchMode);
    const VX::Vec2f point(static_cast<float>(nearest.x) * 5.0f + 2.5f, static_cast<float>(nearest.y) * 5.0f + 2.5f);
    for (Character* officer : {first, second})
    {
        officer->SetPos(point.x, point.y);
        officer->MoveTo(point.x, point.y, false, false, kSearchMode, 1.0f, false);
    }
    // Only the second officer needs a state here; RegisterOfficer has already set the first to
    // follow him.
    StreetCop* newcomer = StreetCop::AsStreetCop(second);
    if (newcomer != nullptr)
    {
        newcomer->SetWorkState(StreetCop::PATROLLING);
        newcomer->SetBetweenJobs(false);
    }
}

