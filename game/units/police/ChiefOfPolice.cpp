#include "game/units/police/ChiefOfPolice.h"

#include <string>

#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/families/PoliceStationBusiness.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathFinder.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "game/units/Soldier.h"
#include "game/core/UnitNotices.h"
#include "game/units/police/StreetCop.h"

namespace
{
const float kPi = 3.14159265358979f;
const float kArrival = 1.0f;
const int kWatchRange = 4;
const float kWantedChancePerLevel = 0.0005f;
const float kStationWander = 0.99f;
const float kOppressionWander = 0.995f;
const int kBodyguardInterval = 20;
const int kMinimapPingInterval = 2000;
const int kRunDuration = 15000;
const int kHeadlineChiefKilled = 72;
const int kHeadlinePriority = 1;
const int kHeadlineDuration = 10000;
const int kSpeechPaid = 19;
const int kSpeechRefused = 18;
const int kOnScreenCategory = 3;
const char* const kPoliceSample = "data/sound/ui/police.wav";
const char* const kWaitingText = "Chief of Police is waiting in your safehouse!";
const char* const kImpatientText = "Chief of Police is getting impatient!";

DeterministicRandom& Random()
{
    return gRandomCivilians;
}

Mafioso* AsUnit(Character* character)
{
    return character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO
               ? static_cast<Mafioso*>(character)
               : nullptr;
}

// How far out of a door a walk across the city starts.
const float kDoorStep = 1.5f;

Building* BuildingAt(const VX::Vec2f& point)
{
    MapElement* element = gMap != nullptr ? gMap->GetElement(point) : nullptr;
    return element != nullptr ? element->mBuilding : nullptr;
}

Building* BuildingOfId(int id)
{
    return id >= 0 && id < static_cast<int>(gBuildings.size()) ? gBuildings[static_cast<size_t>(id)] : nullptr;
}

// Whether a unit's fighting counts against its family: everyone but the
// hoodlums and the family's special soldiers.
bool CountsAgainstFamily(Mafioso* unit)
{
    return unit->GetFamily() != nullptr &&
           (unit->GetMafiosoType() != Mafioso::kSoldier || unit->IsRegularSoldier());
}
} // namespace

ChiefOfPolice::ChiefOfPolice()
    : Official(CHIEFOFPOLICE), mRaidBuilding(nullptr), mPoliceStationID(-1), mStationSlot(-1),
      mCopWorkState(AT_STATION), mRunStartTime(-1), mRaidPrice(kFirstRaidPrice), mNextRaidTime(0),
      mNextBodyguardStep(0), mDeadline(0), mNextEnemyWatchStep(0), mHomePos(-1.0f, -1.0f), FamilyOppressed(nullptr),
      BuildingOppressed(nullptr), mSavedMark(100000000), mSavedCount(0), mLastMinimapPing(0), mTalking(false),
      mWalkTarget(0.0f, 0.0f), mAlarmed(false), mImpatienceDue(true), mExtorts(true)
{
    InitType();
}

ChiefOfPolice::~ChiefOfPolice() = default;

ChiefOfPolice* ChiefOfPolice::AsChief(Character* character)
{
    if (character == nullptr || character->GetType() != CHIEFOFPOLICE)
        return nullptr;
    return dynamic_cast<ChiefOfPolice*>(character);
}

PoliceStationBusiness* ChiefOfPolice::GetStation() const
{
    return PoliceStationBusiness::OfBuilding(mPoliceStationID);
}

Building* ChiefOfPolice::GetStationBuilding() const
{
    return GetStation() != nullptr ? BuildingOfId(mPoliceStationID) : nullptr;
}

Building* ChiefOfPolice::GetCurrentBuilding() const
{
    return mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
}

bool ChiefOfPolice::IsInPoliceStation() const
{
    const Building* building = GetCurrentBuilding();
    return building != nullptr && building->GetBuildingType() == EBuildingType::POLICESTATION;
}

Building* ChiefOfPolice::GetSlotSafehouse() const
{
    const PoliceStationBusiness* station = GetStation();
    return station != nullptr ? BuildingOfId(station->GetGuardedSafehouse(mStationSlot)) : nullptr;
}

void ChiefOfPolice::Notify(const char* text) const
{
    UnitNotices::PlaySample(kPoliceSample);
    UnitNotices::AddMessage(LocaleTable::Get().GetText(text, kOnScreenCategory));
}

void ChiefOfPolice::Think()
{
    if (mPoliceStationID >= 0)
    {
        const Building* station = BuildingOfId(mPoliceStationID);
        if (station == nullptr || station->GetBusinessKind() == EBusinessKind::DEMOLISHED)
            mPoliceStationID = -1;
    }
    // A fallen chief deals with nobody any more.
    if (GetHitPoints() <= 0)
        return;
    if (mActionKind == ACTION_CHARACTER)
    {
        // A blow of no damage from his target turns every guard on it.
        const std::vector<int> guards = mBodyguardIDs;
        for (int id : guards)
        {
            Character* guard = FromID(id);
            if (guard != nullptr)
                guard->TakeHit(0, mCharacterActionID);
        }
    }
    UpdateWork();
    if (EnemyWatch())
        return;
    if (!mRaidCops.empty())
        UpdateRaid();
    UpdateRun();
}

bool ChiefOfPolice::EnemyWatch()
{
    const int step = gGameTime.GetStep();
    if (step <= mNextEnemyWatchStep)
        return false;
    mNextEnemyWatchStep = step + 45 + static_cast<int>(Random().NextInt() & 7u);
    if (gMap == nullptr || gVisibilityMap == nullptr)
        return false;
    const bool inStation = IsInPoliceStation();
    const VX::Vec2i tile = gMap->GetTilePos(mPos);
    gVisibilityMap->BeginQuery(tile.x, tile.y, GetDirectionIndex(), kWatchRange, false, false);
    while (gVisibilityMap->HasNext())
    {
        MapElement* element = gMap->GetElementTilePos(gVisibilityMap->Next());
        if (element == nullptr)
            continue;
        const std::vector<Character*> characters = element->mCharacters;
        for (Character* suspect : characters)
        {
            Mafioso* unit = AsUnit(suspect);
            if (unit == nullptr || unit->GetFamily() == nullptr || suspect->GetHitPoints() <= 0 ||
                (unit->GetMafiosoType() != Mafioso::kSoldier && unit->GetMafiosoType() != Mafioso::kWorker))
                continue;
            bool attack = inStation && element->mBuilding != nullptr &&
                          element->mBuilding->GetBuildingType() == EBuildingType::POLICESTATION;
            if (!attack)
            {
                const float r = Random().NextFloat();
                attack = static_cast<float>(unit->GetFamily()->GetWantedLevel()) * kWantedChancePerLevel > r;
            }
            if (attack)
            {
                AttackCharacter(suspect->GetID());
                mAlarmed = true;
                return true;
            }
        }
    }
    return false;
}

void ChiefOfPolice::UpdateRun()
{
    if (mRunStartTime == -1)
        return;
    if (gGameTime.GetTime() - mRunStartTime >= kRunDuration)
    {
        if (State == ECharacterState::RUNNING)
        {
            NextState = ECharacterState::WALKING;
            SetState(ECharacterState::WALKING);
        }
        mRunStartTime = -1;
    }
    else if (State == ECharacterState::WALKING)
    {
        NextState = ECharacterState::RUNNING;
        SetState(ECharacterState::RUNNING);
    }
}

void ChiefOfPolice::UpdateWork()
{
    switch (mCopWorkState)
    {
    case AT_STATION:
        UpdateAtStation();
        break;
    case GATHERING_ESCORT:
        UpdateGatheringEscort();
        break;
    case GOING_TO_SAFEHOUSE:
        UpdateGoingToSafehouse();
        break;
    case WAITING_IN_SAFEHOUSE:
        UpdateWaiting();
        break;
    case OPPRESSING:
        UpdateOppressing();
        break;
    case PUNISHING:
        UpdatePunishing();
        break;
    case CHOOSING_BUILDING:
        UpdateChoosingBuilding();
        break;
    case GOING_TO_BUILDING:
        UpdateGoingToBuilding();
        break;
    case RETURNING:
        UpdateReturning();
        break;
    }
}

void ChiefOfPolice::UpdateAtStation()
{
    if (State != ECharacterState::IDLING)
        return;
    if (Random().NextFloat() > kStationWander)
    {
        if (mHomePos.x < 0.0f)
            mHomePos = mPos;
        if (IsInPoliceStation())
        {
            const float r1 = Random().NextFloat();
            const float r2 = Random().NextFloat();
            const VX::Vec2f point = GetCurrentBuilding()->LocalToWorld(VX::Vec2f(3.0f * r2 + 6.0f, 4.0f * r1 + 3.0f));
            MoveTo(point.x, point.y, false, false, AMS_BUILDING, kArrival, false);
        }
    }
    const float hour = gGameTime.GetHourOfDay();
    if (mExtorts && hour > kEveningStart && hour < kEveningEnd)
    {
        Building* station = GetStationBuilding();
        Building* safehouse = GetSlotSafehouse();
        if (station != nullptr && safehouse != nullptr && safehouse->GetBusinessKind() == EBusinessKind::SAFEHOUSE &&
            safehouse->GetOwner() != nullptr && mBodyguardIDs.empty() && IsInPoliceStation())
        {
            // A chief who never wandered yet keeps the spot he sets out from
            // as his home: the walk back needs one.
            if (mHomePos.x < 0.0f)
                mHomePos = mPos;
            const VX::Vec2f gate = station->LocalToWorld(VX::Vec2f(6.0f, 15.0f));
            MoveTo(gate.x, gate.y, false, false, AMS_BUILDING, kArrival, false);
            mCopWorkState = GATHERING_ESCORT;
        }
    }
    if (!mBodyguardIDs.empty())
    {
        const std::vector<int> guards = mBodyguardIDs;
        mBodyguardIDs.clear();
        for (int id : guards)
            if (g_pWorld != nullptr)
                g_pWorld->DeActivateCharacter(id, false);
    }
}

void ChiefOfPolice::UpdateGatheringEscort()
{
    const int step = gGameTime.GetStep();
    if (step <= mNextBodyguardStep)
        return;
    mNextBodyguardStep = step + kBodyguardInterval;
    Building* safehouse = GetSlotSafehouse();
    Business* target = safehouse != nullptr && safehouse->GetBusinessKind() == EBusinessKind::SAFEHOUSE
                           ? safehouse->GetBusiness()
                           : nullptr;
    if (target == nullptr)
        mCopWorkState = RETURNING;
    PoliceStationBusiness* station = GetStation();
    if (static_cast<int>(mBodyguardIDs.size()) < kMaxBodyguards)
    {
        if (station == nullptr || g_pWorld == nullptr)
            return;
        Character* guard = g_pWorld->ActivateCharacter(station->GetOfficerTypeToHire(), station, false,
                                                       static_cast<ECharacterType>(-1), -1);
        StreetCop* cop = StreetCop::AsStreetCop(guard);
        // A failed activation leaves no entry: a guard that never came is no guard.
        if (cop == nullptr)
            return;
        cop->SetPoliceStationID(mPoliceStationID);
        cop->SetWorkState(StreetCop::FOLLOWING);
        cop->SetBodyguard(true);
        cop->SetFollowCopID(mID);
        mBodyguardIDs.push_back(cop->GetID());
        return;
    }
    if (target == nullptr)
        return;
    BuildingOppressed = safehouse;
    FamilyOppressed = safehouse->GetOwner();
    if (BuildingOppressed == nullptr || FamilyOppressed == nullptr)
        return;
    VX::Vec2f door;
    int heading = 0;
    if (!target->GetEntrance(door, heading))
        return;
    const float angle = static_cast<float>(heading) * kPi / 8.0f;
    mWalkTarget = VX::Vec2f(door.x + 3.0f * VX::Cos(angle), door.y + 3.0f * VX::Sin(angle));
    MoveTo(mWalkTarget.x, mWalkTarget.y, false, false, AMS_BUILDING, kArrival, false);
    mCopWorkState = GOING_TO_SAFEHOUSE;
}

void ChiefOfPolice::BreakDoorNear(Building* building)
{
    if (building == nullptr || building->GetBusiness() == nullptr)
        return;
    VX::Vec2f a;
    VX::Vec2f b;
    building->GetDoorSegment(a, b);
    if (b.DistSquared(mPos) <= 4.0f && building->GetBusiness()->IsDoorClosed())
        building->GetBusiness()->DestroyDoor();
}

void ChiefOfPolice::UpdateGoingToSafehouse()
{
    if (State == ECharacterState::IDLING && mPos.DistSquared(mWalkTarget) > 4.0f)
    {
        BreakDoorNear(BuildingOppressed);
        if (!WalkTo(mWalkTarget, true))
        {
            mCopWorkState = CHOOSING_BUILDING;
            return;
        }
    }
    if (!mLocomotion->IsStopped() || mPos.DistSquared(mWalkTarget) > 4.0f)
        return;
    VX::Vec2f door;
    int heading = 0;
    Business* business = BuildingOppressed != nullptr ? BuildingOppressed->GetBusiness() : nullptr;
    if (business != nullptr && business->GetEntrance(door, heading))
        FaceTowards(door.x - mPos.x, door.y - mPos.y, false);
    if (FamilyOppressed != nullptr && FamilyOppressed->GetBossMode() == 0 && FamilyOppressed->IsLocalFamily())
        Notify(kWaitingText);
    mDeadline = gGameTime.GetTime() + kWaitTime;
    mCopWorkState = WAITING_IN_SAFEHOUSE;
}

void ChiefOfPolice::UpdateWaiting()
{
    const int now = gGameTime.GetTime();
    if (FamilyOppressed != nullptr && FamilyOppressed->IsLocalFamily() &&
        now - mLastMinimapPing >= kMinimapPingInterval)
    {
        mLastMinimapPing = now;
        UnitNotices::AddMinimapMarker(mPos);
    }
    if (GetHitPoints() <= 0 || FamilyOppressed == nullptr)
        return;
    if (FamilyOppressed->GetBossMode() == 0 && mImpatienceDue && mDeadline - now < kImpatienceLeft)
    {
        mImpatienceDue = false;
        if (FamilyOppressed->IsLocalFamily())
            Notify(kImpatientText);
    }
    if (now <= mDeadline || BuildingOppressed == nullptr)
        return;
    if (FamilyOppressed->GetBossMode() == 0 && !FamilyOppressed->IsAIControlled())
    {
        FamilyOppressed->AddWantedLevel(kWantedPenalty);
        mDeadline = now + kOppressionTime;
        mNextEnemyWatchStep = 0;
        mImpatienceDue = true;
        mCopWorkState = OPPRESSING;
        return;
    }
    mCopWorkState = RETURNING;
    WalkHome();
}

void ChiefOfPolice::WalkHome()
{
    WalkTo(mHomePos, false);
}

bool ChiefOfPolice::WalkTo(const VX::Vec2f& target, bool snap)
{
    if (MoveTo(target.x, target.y, false, snap, AMS_BUILDING, kArrival, false))
        return true;
    // The way across the city starts at the door of the building he is in:
    // he walks out first and goes on from the street.
    Building* here = GetCurrentBuilding();
    if (here == nullptr || here == BuildingAt(target) || here->GetBusiness() == nullptr)
        return false;
    VX::Vec2f door;
    int heading = 0;
    if (!here->GetBusiness()->GetEntrance(door, heading))
        return false;
    const float angle = static_cast<float>(heading) * kPi / 8.0f;
    const VX::Vec2f outside(door.x + kDoorStep * VX::Cos(angle), door.y + kDoorStep * VX::Sin(angle));
    return MoveTo(outside.x, outside.y, false, true, AMS_PAVEMENT | AMS_ROAD, kArrival, false);
}

void ChiefOfPolice::UpdateOppressing()
{
    if (State == ECharacterState::IDLING && Random().NextFloat() > kOppressionWander)
    {
        if (BuildingOppressed != nullptr && GetCurrentBuilding() == BuildingOppressed)
        {
            VX::Vec2i front;
            VX::Vec2i back;
            BuildingOppressed->GetSizes(front, back);
            const bool backPart = (Random().NextInt() & 1u) == 0;
            const Business* business = BuildingOppressed->GetBusiness();
            if (!backPart || (business != nullptr && business->IsSetUp()))
            {
                const float r1 = Random().NextFloat();
                const float r2 = Random().NextFloat();
                VX::Vec2f local;
                if (backPart)
                    local = VX::Vec2f(r2 * (5.0f * static_cast<float>(back.x) - 4.0f) + 2.0f,
                                      r1 * (5.0f * static_cast<float>(back.y) - 4.0f) + 2.0f);
                else
                    local = VX::Vec2f(r2 * (5.0f * static_cast<float>(front.x) - 4.0f) + 2.0f,
                                      r1 * (5.0f * static_cast<float>(front.y) - 4.0f) +
                                          5.0f * static_cast<float>(back.y) + 2.0f);
                const VX::Vec2f point = BuildingOppressed->LocalToWorld(local);
                MoveTo(point.x, point.y, false, false, AMS_PAVEMENT | AMS_ROAD, kArrival, false);
            }
        }
        else
        {
            MoveTo(mPos.x, mPos.y, false, false, AMS_PAVEMENT | AMS_ROAD, kArrival, false);
        }
    }
    if (gGameTime.GetTime() > mDeadline && State == ECharacterState::IDLING &&
        NextState != ECharacterState::ATTACKING)
    {
        mCopWorkState = PUNISHING;
        mSavedMark = 1000000;
    }
}

void ChiefOfPolice::UpdatePunishing()
{
    Business* business = BuildingOppressed != nullptr ? BuildingOppressed->GetBusiness() : nullptr;
    Character* manager = business != nullptr ? business->GetStoreManager() : nullptr;
    if (manager != nullptr)
    {
        VX::Vec2f door;
        int heading = 0;
        if (business->GetEntrance(door, heading))
            FaceTowards(door.x - mPos.x, door.y - mPos.y, true);
    }
    if (BuildingOppressed != nullptr && FamilyOppressed != nullptr)
    {
        if (BuildingOppressed->GetExtortioner() == FamilyOppressed)
            BuildingOppressed->StopExtortion(true);
        else if (BuildingOppressed->GetOwner() == FamilyOppressed && manager != nullptr &&
                 manager->GetHitPoints() > 0)
            AttackCharacter(manager->GetID());
    }
    if (State == ECharacterState::IDLING && NextState != ECharacterState::ATTACKING)
        mCopWorkState = CHOOSING_BUILDING;
}

void ChiefOfPolice::UpdateChoosingBuilding()
{
    BuildingOppressed = FindNextBuilding();
    if (BuildingOppressed != nullptr)
    {
        mWalkTarget = BuildingOppressed->LocalToWorld(VX::Vec2f(5.0f, 15.0f));
        MoveTo(mWalkTarget.x, mWalkTarget.y, false, true, AMS_BUILDING, kArrival, false);
        mCopWorkState = GOING_TO_BUILDING;
        return;
    }
    mCopWorkState = RETURNING;
    WalkHome();
}

void ChiefOfPolice::UpdateGoingToBuilding()
{
    if (State == ECharacterState::IDLING && mPos.DistSquared(mWalkTarget) > 2.0f)
    {
        BreakDoorNear(BuildingOppressed);
        if (GetCurrentBuilding() != BuildingOppressed)
            BreakDoorNear(GetCurrentBuilding());
        if (!WalkTo(mWalkTarget, true))
        {
            mCopWorkState = CHOOSING_BUILDING;
            return;
        }
    }
    if (mLocomotion->IsStopped() && BuildingOppressed != nullptr && GetCurrentBuilding() == BuildingOppressed)
    {
        mDeadline = gGameTime.GetTime() + kOppressionTime;
        mCopWorkState = OPPRESSING;
    }
}

void ChiefOfPolice::UpdateReturning()
{
    Building* station = GetStationBuilding();
    if (State == ECharacterState::IDLING && station != nullptr && GetCurrentBuilding() != station)
    {
        BreakDoorNear(GetCurrentBuilding());
        WalkHome();
    }
    if (mLocomotion->IsStopped() && station != nullptr && GetCurrentBuilding() == station)
        mCopWorkState = AT_STATION;
}

Building* ChiefOfPolice::FindNextBuilding() const
{
    if (FamilyOppressed == nullptr)
        return nullptr;
    Building* best = nullptr;
    float bestDistance = 100000000.0f;
    auto consider = [&](Building* building) {
        if (building == nullptr || building == BuildingOppressed ||
            building->GetBusinessKind() == EBusinessKind::SAFEHOUSE)
            return;
        VX::Vec2i footprint;
        building->GetFootprint(footprint);
        const VX::Vec2f point = building->LocalToWorld(VX::Vec2f(5.0f * static_cast<float>(footprint.x) * 0.5f,
                                                                 5.0f * static_cast<float>(footprint.y) * 0.75f));
        const float distance = PathFinder::EstimateDistance(mPos, point);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = building;
        }
    };
    for (Building* building : FamilyOppressed->mOwnedBuildings)
        consider(building);
    for (Building* building : FamilyOppressed->mExtortedBuildings)
        consider(building);
    return best;
}

void ChiefOfPolice::Answer(Family* family, bool refuse)
{
    if (family == nullptr || family != FamilyOppressed)
        return;
    mTalking = false;
    Character* capo = family->GetCapo();
    if (!refuse && family->UseMoney(kDemand, false))
    {
        if (capo != nullptr)
            PlaySpeech(kSpeechPaid, capo->GetID());
        mCopWorkState = RETURNING;
        WalkHome();
        return;
    }
    if (capo != nullptr)
        PlaySpeech(kSpeechRefused, capo->GetID());
    family->AddWantedLevel(kWantedPenalty);
    mCopWorkState = OPPRESSING;
    mNextEnemyWatchStep = 0;
    mDeadline = gGameTime.GetTime() + kOppressionTime;
}

bool ChiefOfPolice::TakeHit(int damage, int attacker)
{
    miAttackerID = attacker;
    Mafioso* unit = AsUnit(FromID(attacker));
    if (AddDamage(damage))
    {
        if (FromID(attacker) != nullptr)
            gGameStatistics.ReportKill(mID, attacker);
        // The bounty on him is the killer's, as on anyone else.
        if (mContractMode != 0 && unit != nullptr)
            Family::PayBounty(ContractFamily, unit->GetFamily(), this);
        return true;
    }
    const std::vector<int> guards = mBodyguardIDs;
    for (int id : guards)
    {
        Character* guard = FromID(id);
        if (guard != nullptr)
            guard->TakeHit(0, attacker);
    }
    if (unit != nullptr && CountsAgainstFamily(unit))
        unit->GetFamily()->AddWantedLevel(kWantedPenalty);
    mAlarmed = true;
    return false;
}

void ChiefOfPolice::HearNoise(int, float, float, int source)
{
    if (source < 0 || mActionKind != ACTION_NONE)
        return;
    Mafioso* unit = AsUnit(FromID(source));
    if (unit == nullptr)
        return;
    if (unit->GetType() != HOODLUM && unit->GetType() != HOODLUMLEADER && CountsAgainstFamily(unit))
        unit->GetFamily()->AddWantedLevel(20);
    Soldier* soldier = unit->GetMafiosoType() == Mafioso::kSoldier ? dynamic_cast<Soldier*>(unit) : nullptr;
    if (soldier != nullptr && soldier->IsDriving())
        mRunStartTime = gGameTime.GetTime();
    else
        AttackCharacter(source);
    mAlarmed = true;
}

void ChiefOfPolice::OnDeath()
{
    PoliceStationBusiness* station = GetStation();
    if (station != nullptr)
        station->SetChiefId(mStationSlot, -1);
    NewspaperBoy::AddHeadline(kHeadlineChiefKilled, kHeadlinePriority, kHeadlineDuration);
    Official::OnDeath();
}
