// The chief's raids, his bodyguards' places and his record.
#include <climits>
#include <string>

#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/units/Mafioso.h"
#include "game/units/police/ChiefOfPolice.h"
#include "game/units/police/StreetCop.h"

namespace
{
const float kPi = 3.14159265358979f;
const float kArrival = 1.0f;
// The raid cops gather this near (squared) the building before they look
// for anyone inside.
const float kRaidGatherRange = 400.0f;
// Squared like the gather range, so a raid cop opens fire within 4 units of its target.
const float kRaidShootRange = 16.0f;
const float kAlarmRingRadius = 1.6f;
const char* const kUnknownBodyguard = "asssserrrt in COP::getbodyguard position (no matching id)";

// The id comes out of a command payload, so a number outside the building list turns into null,
// which the caller tests.
Building* BuildingOfId(int id)
{
    return id >= 0 && id < static_cast<int>(gBuildings.size()) ? gBuildings[static_cast<size_t>(id)] : nullptr;
}

Mafioso* AsUnit(Character* character)
{
    return character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO
               ? static_cast<Mafioso*>(character)
               : nullptr;
}

} // namespace

// Reads a raid order from the payload and starts the raid if every condition holds. The read
// position is then put back to where it stood, because Official::HandleCommand parses the same
// payload again from its opcode.
bool ChiefOfPolice::HandleCommand(Command& command)
{
    DataPacker& payload = command.mPayload;
    const int start = payload.GetReadPos();
    const int opcode = payload.ReadInt();
    payload.ReadInt();
    bool raid = false;
    if (opcode == kRaidOrder && GetHitPoints() > 0)
    {
        const int buildingId = payload.ReadInt();
        const int payer = payload.ReadInt();
        // Only the family that gives the order pays for it, and only for a
        // building of the city.
        Building* building = BuildingOfId(buildingId);
        // UseMoney stands last so that a family is asked for the price only after all other tests
        // have passed. An empty mRaidCops means no raid is running, which keeps the chief to one
        // raid at a time. The range test on payer must come before gFamilies is indexed with it.
        if (!payload.HasFailed() && building != nullptr && payer == mOrderFamily && payer >= 0 &&
            payer < Family::kNumFamilies && mRaidCops.empty() && gGameTime.GetTime() > mNextRaidTime &&
            gFamilies[payer].UseMoney(GetRaidPrice(), true))
        {
            StartRaid(building);
            raid = true;
        }
    }
    payload.Rewind();
    payload.SetReadPos(start);
    // The base class is called first; with raid on the left, a started raid would short-circuit
    // past it.
    return Official::HandleCommand(command) || raid;
}

// Activates the raid cops around the chief, sends them towards the building and records their ids
// in mRaidCops, which UpdateRaid works from. It also raises the price and sets the earliest time
// for the next raid.
void ChiefOfPolice::StartRaid(Building* building)
{
    DeterministicRandom& random = gRandomCivilians;
    // Gives 7 to 11 cops: a draw of 13 makes 7 + 13 % 5 = 10.
    const unsigned int n = 7u + random.NextInt() % 5u;
    mRaidBuilding = building;
    const VX::Vec2f target = building->LocalToWorld(VX::Vec2f(5.0f, 15.0f));
    for (unsigned int i = 0; i < n; ++i)
    {
        Character* character = g_pWorld != nullptr ? g_pWorld->ActivateCharacter(STREETCOP, nullptr, false,
                                                                                  static_cast<ECharacterType>(-1), -1)
                                                   : nullptr;
        StreetCop* cop = StreetCop::AsStreetCop(character);
        // A cop that could not be activated is passed over without another try, so the raid can be
        // smaller than n.
        if (cop == nullptr)
            continue;
        // This is the mark IsRaidCop looks for; a new street cop starts with the flag set.
        cop->SetSavedFlag(false);
        // Each offset lies within 5 units of the chief: a draw of 0.8 gives 10 * 0.8 - 5 = 3. The
        // generator is shared and deterministic, so an added or reordered draw changes the results
        // of later ones.
        const float r1 = random.NextFloat();
        const float r2 = random.NextFloat();
        cop->SetPos(mPos.x + 10.0f * r2 - 5.0f, mPos.y + 10.0f * r1 - 5.0f);
        cop->MoveTo(target.x + 1.0f, target.y + 10.0f, true, false, AMS_PAVEMENT | AMS_ROAD, kArrival, false);
        mRaidCops.push_back(cop->GetID());
    }
    // The price doubles up to what a counter holds.
    mRaidPrice = mRaidPrice > INT_MAX / 2 ? INT_MAX : mRaidPrice * 2;
    mNextRaidTime = gGameTime.GetTime() + kRaidInterval;
}

bool ChiefOfPolice::IsRaidCop(Character* character) const
{
    StreetCop* cop = StreetCop::AsStreetCop(character);
    return cop != nullptr && !cop->GetSavedFlag();
}

// Runs a raid in repeated rounds. Lost cops are struck off, then, with no targets listed, the cops
// gather and the building is searched, then each free cop attacks or approaches its nearest
// target. When the last target falls, the next call searches again, and the raid ends once a
// search finds nobody.
void ChiefOfPolice::UpdateRaid()
{
    bool anyLeft = false;
    // Lost cops are overwritten with -1 in place, so the list keeps its length until the whole
    // raid is cleared.
    for (int& id : mRaidCops)
    {
        Character* cop = FromID(id);
        if (cop == nullptr || cop->GetHitPoints() <= 0 || !IsRaidCop(cop))
            id = -1;
        else
            anyLeft = true;
    }
    if (!anyLeft || mRaidBuilding == nullptr)
    {
        // Emptying the cop list is what lets HandleCommand accept another raid.
        mRaidCops.clear();
        mRaidTargets.clear();
        return;
    }
    if (mRaidTargets.empty())
    {
        const VX::Vec2f gather = mRaidBuilding->LocalToWorld(VX::Vec2f(5.0f, 10.0f));
        float nearest = 1000000.0f;
        // One cop near enough starts the search for the whole group. Cops busy attacking don't
        // count, so while all of them are attacking, nearest keeps its large start value and the
        // search waits.
        for (int id : mRaidCops)
        {
            Character* cop = FromID(id);
            if (cop == nullptr || cop->GetState() == ECharacterState::ATTACKING)
                continue;
            const float distance = cop->GetPos().DistSquared(gather);
            if (distance < nearest)
                nearest = distance;
        }
        if (nearest < kRaidGatherRange)
        {
            mRaidTargets = CollectRaidTargets();
            Family* owner = mRaidBuilding->GetOwner();
            // Nobody left to fight: the cops are released to idle, the raid ends and the owner, if
            // there is one, loses the building.
            if (mRaidTargets.empty())
            {
                for (int id : mRaidCops)
                {
                    Character* cop = FromID(id);
                    if (cop != nullptr)
                        cop->SetNextState(ECharacterState::IDLING);
                }
                mRaidCops.clear();
                mRaidTargets.clear();
                if (owner != nullptr)
                    mRaidBuilding->ClearOwner(false);
                return;
            }
            // Only a living unit of the owner's family counts as defence. If just visitors from
            // other families are inside, the owner loses the building now, while the cops still go
            // after the visitors.
            bool defended = false;
            for (int id : mRaidTargets)
            {
                Mafioso* unit = AsUnit(FromID(id));
                if (unit != nullptr && unit->GetHitPoints() > 0 && owner != nullptr && unit->GetFamily() == owner)
                    defended = true;
            }
            if (!defended && owner != nullptr)
                mRaidBuilding->ClearOwner(false);
        }
    }
    // This must run before the loop below, which uses FromID(targetId) without a null test.
    mRaidTargets.remove_if([](int id) {
        Character* target = Character::FromID(id);
        return target == nullptr || target->GetHitPoints() <= 0;
    });
    if (mRaidTargets.empty())
        return;
    DeterministicRandom& random = gRandomCivilians;
    for (int id : mRaidCops)
    {
        Character* cop = FromID(id);
        if (cop == nullptr || cop->GetState() == ECharacterState::ATTACKING)
            continue;
        Character* nearest = nullptr;
        // Also squared, so targets more than about 316 units away are not considered.
        float nearestDistance = 100000.0f;
        for (int targetId : mRaidTargets)
        {
            Character* target = FromID(targetId);
            const float distance = target->GetPos().DistSquared(cop->GetPos());
            if (distance < nearestDistance)
            {
                nearestDistance = distance;
                nearest = target;
            }
        }
        if (nearest == nullptr)
            continue;
        if (nearestDistance <= kRaidShootRange && cop->CanShootAt(nearest))
        {
            cop->AttackCharacter(nearest->GetID());
        }
        else if (cop->GetState() != ECharacterState::WALKING && cop->GetState() != ECharacterState::RUNNING)
        {
            // The goal is scattered up to 1.5 units around the target on both axes, so cops don't
            // all head for one point.
            const float r1 = random.NextFloat();
            const float r2 = random.NextFloat();
            cop->MoveTo(nearest->GetPosX() + 3.0f * r2 - 1.5f, nearest->GetPosY() - 3.0f * r1 + 1.5f, true, false,
                        AMS_PAVEMENT | AMS_ROAD, kArrival, false);
        }
    }
}

// Lists the living family units on the building's tiles, whatever their family. Workers are left
// out, so a building holding nobody else counts as empty.
std::list<int> ChiefOfPolice::CollectRaidTargets() const
{
    std::list<int> targets;
    if (mRaidBuilding == nullptr || gMap == nullptr)
        return targets;
    VX::Vec2i size;
    mRaidBuilding->GetFootprint(size);
    for (int row = 0; row < size.y; ++row)
    {
        for (int column = 0; column < size.x; ++column)
        {
            VX::Vec2i tile;
            // The footprint is counted in the building's own tiles, while the map is looked up by
            // world tile.
            mRaidBuilding->LocalTileToWorldTile(tile, VX::Vec2i(column, row));
            const MapElement* element = gMap->GetElementTilePos(tile);
            if (element == nullptr)
                continue;
            for (Character* character : element->mCharacters)
            {
                Mafioso* unit = AsUnit(character);
                if (unit != nullptr && unit->GetHitPoints() > 0 && unit->GetMafiosoType() != Mafioso::kWorker)
                    targets.push_back(unit->GetID());
            }
        }
    }
    return targets;
}

// Derives a guard's place from its index in mBodyguardIDs, so the others change places when one
// leaves the list. An unknown id is logged and gets the chief's own position.
VX::Vec2f ChiefOfPolice::GetBodyguardPosition(int bodyguard) const
{
    int index = -1;
    for (size_t i = 0; i < mBodyguardIDs.size(); ++i)
    {
        if (mBodyguardIDs[i] == bodyguard)
        {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0)
    {
        VX::System::CPrint("%s", kUnknownBodyguard);
        return mPos;
    }
    const float i = static_cast<float>(index);
    const float n = static_cast<float>(mBodyguardIDs.size());
    const VX::Vec2f facing = GetDirection();
    const VX::Vec2f side(-facing.y, facing.x);
    // One row behind the chief: with four guards the side offsets are -2, -1, 0 and 1.
    if (mCopWorkState == WAITING_IN_SAFEHOUSE)
        return mPos - facing + side * (i - n / 2.0f);
    if (mAlarmed)
    {
        // Spreads the guards evenly round the chief: four of them stand at 0, 90, 180 and 270
        // degrees.
        const float angle = 2.0f * kPi * i / n;
        return mPos + VX::Vec2f(VX::Cos(angle), VX::Sin(angle)) * kAlarmRingRadius;
    }
    // Two rows: the first half of the list stands two facing lengths back, the rest one. With five
    // guards, half is 2 and n / 4 is 1.25, so the far row has offsets -1.25 and -0.25, the near
    // row -1.25, -0.25 and 0.75.
    const int half = static_cast<int>(mBodyguardIDs.size()) / 2;
    if (index < half)
        return mPos - facing * 2.0f + side * (i - n / 4.0f);
    return mPos - facing + side * (i - static_cast<float>(half) - n / 4.0f);
}

// Cuts the tie from both sides: the id leaves the chief's list, and the cop forgets whom it
// follows. The list is cleaned even if the cop can no longer be found.
void ChiefOfPolice::RemoveBodyguard(int bodyguard)
{
    for (auto it = mBodyguardIDs.begin(); it != mBodyguardIDs.end();)
        it = *it == bodyguard ? mBodyguardIDs.erase(it) : it + 1;
    StreetCop* cop = StreetCop::AsStreetCop(FromID(bodyguard));
    if (cop != nullptr)
    {
        cop->SetFollowCopID(-1);
        cop->SetBodyguard(false);
    }
}

void ChiefOfPolice::GetDebugProperties(DebugPropertyList& list)
{
    Official::GetDebugProperties(list);
    list.emplace_back("{", "ChiefOfPolice");
    list.emplace_back("NextEnemyWatchStep", std::to_string(mNextEnemyWatchStep));
    list.emplace_back("PoliceStationID", std::to_string(mPoliceStationID));
    list.emplace_back("CopWorkState", std::to_string(static_cast<int>(mCopWorkState)));
    list.emplace_back("VisitedBuildings.size()", std::to_string(mVisitedBuildings.size()));
    list.emplace_back("BodyguardIDs.size()", std::to_string(mBodyguardIDs.size()));
    list.emplace_back("FamilyOppressed", std::to_string(FamilyOppressed != nullptr ? FamilyOppressed->mIndex : -1));
    list.emplace_back("BuildingOppressed",
                      std::to_string(BuildingOppressed != nullptr ? BuildingOppressed->GetId() : -1));
    list.emplace_back("Talking", mTalking ? "yes" : "no");
    list.emplace_back("}", "ChiefOfPolice");
}
