/*
 * Picks targets for a computer family and keeps one running operation per target in five maps,
 * keyed by character, building or vehicle. Init must come first, then LoadSettings, because both
 * the settings and the passes go through mOwner. Update then runs five passes on one time stamp. A
 * pass lets its operations think, drops the failed ones and, once its timer has run out, searches
 * for new targets. Strength needed comes from the intelligence manager's estimate times a random
 * factor between two settings, and a new operation enters its map only if Keep accepts it.
 */
#include "game/players/AIAttackManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/characters/Character.h"
#include "game/sim/ComputerPlayerRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/PathFinder.h"
#include "game/objects/Vehicle.h"
#include "game/players/AIOperation.h"
#include "game/players/AIPlayer.h"
#include "game/units/Mafioso.h"

// The order must match ESetting in the header: LoadSettings fills mSettings by position here,
// while the passes read it by enum value. "PersonScale", for example, stands at index 13, as
// PERSON_SCALE does. A key added or moved on one side alone shifts the settings after it.
const char* const AIAttackManager::kSettingKeys[kNumSettings] = {
    "BuildingScale",
    "SafeHouseExtraPrio",
    "MinBuildingPrio",
    "MaxBuildingPrio",
    "DistToSafeHouseBonus",
    "BuildingBoostPerSoldier",
    "FamilySoldierPriority",
    "FamilySoldierRequiredLowerMinSuperiority",
    "FamilySoldierRequiredUpperMinSuperiority",
    "FamilySoldierRequiredMaxSuperiority",
    "BuildingRequiredLowerMinSuperiority",
    "BuildingRequiredUpperMinSuperiority",
    "BuildingRequiredMaxSuperiority",
    "PersonScale",
    "PersonRequiredLowerMinSuperiority",
    "PersonRequiredUpperMinSuperiority",
    "PersonRequiredMaxSuperiority",
    "MinPersonPriority",
    "MaxPersonPriority",
    "PersonDistToSafehouseCoeff",
    "MaxPersonDist",
    "VehicleScale",
    "VehicleRequiredLowerMinSuperiority",
    "VehicleRequiredUpperMinSuperiority",
    "VehicleRequiredMaxSuperiority",
    "MinVehiclePriority",
    "MaxVehiclePriority",
    "VehicleDistToSafehouseCoeff",
    "MaxVehicleDist",
    "RevealMoleChance",
};

namespace
{
// Tells which settings are lengths on the map, so that LoadSettings scales those by the owner's
// distance modifier and leaves priorities, strength ratios and chances as read.
bool IsDistance(const char* key)
{
    for (const char* distance :
         {"DistToSafeHouseBonus", "PersonDistToSafehouseCoeff", "MaxPersonDist", "VehicleDistToSafehouseCoeff",
          "MaxVehicleDist"})
    {
        if (std::strcmp(key, distance) == 0)
            return true;
    }
    return false;
}

// The upper limit is applied first, so the lower one wins when the two cross: Clamp(5, 3, 1) goes
// to 1 and then returns 3.
float Clamp(float x, float lo, float hi)
{
    x = std::min(x, hi);
    return x < lo ? lo : x;
}

// The class is tested before the cast, since a Character of another class must not be read as a
// Mafioso. Null comes back for a null character, another class or another mafioso type, so one
// null test covers them for the caller.
const Mafioso* AsSoldierMafioso(const Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    const Mafioso* mafioso = static_cast<const Mafioso*>(character);
    return mafioso->GetMafiosoType() == Mafioso::kSoldier ? mafioso : nullptr;
}

// Looks the character up by id on each call instead of holding a pointer, so an id whose character
// is gone simply counts as not alive.
bool IsAlive(int characterId)
{
    const Character* character = Character::FromID(characterId);
    return character != nullptr && character->GetHitPoints() > 0;
}
} // namespace

AIAttackManager::AIAttackManager() = default;

// Defined here and not in the header, where AIOperation is only declared: the unique_ptr members
// need the complete type to delete what they own.
AIAttackManager::~AIAttackManager() = default;

void AIAttackManager::Init(AIPlayer& owner)
{
    mOwner = &owner;
    // Staggered by slot, so that the computer players do not search on the
    // same steps.
    const int s = owner.GetFamilyIndex();
    // A timer holds the time of the last search, so these values set when the first one falls due.
    // Slot 2 gets 129 here and searches once the time passes 129 + 2123 = 2252. The building timer
    // runs the other way, with higher slots earlier: slot 2 gets 792 and is due after 792 + 4357 =
    // 5149.
    mFamilySoldierTimer = 3 * s + 123;
    mBuildingTimer = 2 * (398 - s);
    mPersonTimer = 3 * s + 666;
    mVehicleTimer = 7 * s + 1337;
    mMoleTimer = 11 * s + 313;
}

void AIAttackManager::LoadSettings()
{
    for (int i = 0; i < kNumSettings; ++i)
    {
        // Scaling comes before the test against 5 below, so the test sees the scaled reach. A
        // MaxPersonDist of 8 with a modifier of 0.5 becomes 4 and then 1000, while 4 with a
        // modifier of 2 becomes 8 and stays.
        float value = mOwner->ReadSetting("AttackManager", kSettingKeys[i]);
        if (IsDistance(kSettingKeys[i]))
            value *= mOwner->GetDistanceModifier();
        // A limit below 5 stands for the default reach of 1000.
        if ((std::strcmp(kSettingKeys[i], "MaxPersonDist") == 0 || std::strcmp(kSettingKeys[i], "MaxVehicleDist") == 0) &&
            value < 5.0f)
            value = 1000.0f;
        mSettings[i] = value;
    }
}

// Gives the value after LoadSettings has scaled or replaced it. An unknown key answers 0, which
// can't be told from a setting that is 0.
float AIAttackManager::GetSetting(const std::string& key) const
{
    for (int i = 0; i < kNumSettings; ++i)
    {
        if (key == kSettingKeys[i])
            return mSettings[i];
    }
    return 0.0f;
}

void AIAttackManager::Update()
{
    // Read once, so that the passes measure their intervals against the same time. BuildingPass
    // runs before PersonPass, so a person operation it starts against someone on a route already
    // thinks in the same update.
    const int now = gGameTime.GetTime();
    FamilySoldierPass(now);
    BuildingPass(now);
    PersonPass(now);
    VehiclePass(now);
    MolePass(now);
}

// Takes one number from the shared gRandomAI stream per call, so adding, removing or reordering
// calls changes what later draws return. A draw of 0.5 between 1.2 and 1.6 gives 1.4.
float AIAttackManager::RandomFactor(float lo, float hi) const
{
    return lo + gRandomAI.NextFloat() * (hi - lo);
}

// Measures to the family's home position through the path finder's estimate. Without a family the
// default point takes its place, so callers need no check of their own.
float AIAttackManager::DistanceToHome(const VX::Vec2f& point) const
{
    const Family* family = mOwner->GetFamily();
    const VX::Vec2f home = family != nullptr ? family->GetHomePosition() : VX::Vec2f();
    return PathFinder::EstimateDistance(point, home);
}

// The units stay listed in their squads and only their priority drops to 0. The operation itself
// stays in its map and is looked at again on the next update.
void AIAttackManager::FreeUnits(AIOperation& operation)
{
    for (const auto& squad : operation.GetSquads())
    {
        for (AIUnitRecord* record : squad->mUnits)
            record->Refresh(0.0f);
    }
}

// An operation can fail as early as its constructor, so callers must ask here before storing it.
// On failure the pointer is reset and must not be used. Callers that called TrackTarget beforehand
// must then call ForgetTarget.
bool AIAttackManager::Keep(std::unique_ptr<AIOperation>& operation)
{
    if (operation->HasFailed())
    {
        operation.reset();
        return false;
    }
    ++mOperationsFormed;
    return true;
}

// Searches before it lets operations think, unlike the other passes, so a new operation gets its
// first think in the same update. A single search may start several operations, one for each
// sighted soldier that passes the tests.
void AIAttackManager::FamilySoldierPass(int now)
{
    AIIntelligenceManager& intelligence = mOwner->GetIntelligenceManager();
    const Family* own = mOwner->GetFamily();
    const int slot = mOwner->GetFamilyIndex();
    if (now > mFamilySoldierTimer + 2123)
    {
        mFamilySoldierTimer = now;
        const int players = g_pWorld != nullptr ? static_cast<int>(g_pWorld->GetPlayers().size()) : 0;
        for (int i = 0; i < players; ++i)
        {
            if (i == slot || (own != nullptr && own->IsAllied(i)))
                continue;
            for (const AIIntelligenceManager::CharacterSighting& seen : intelligence.GetSeenFamilySoldiers(i))
            {
                const Character* character = Character::FromID(seen.mCharacter);
                const Mafioso* mafioso = AsSoldierMafioso(character);
                // A sighting counts only while it is less than 5000 old; at exactly 5000 it is
                // skipped. The count test keeps one operation per soldier, since the soldier's id
                // is the map key.
                if (mafioso == nullptr || !mafioso->IsFamilySoldier() || mafioso->GetHitPoints() <= 0 ||
                    !(now - seen.mTime < 5000) || mFamilySoldierOperations.count(seen.mCharacter) != 0)
                    continue;
                // Tracking starts before the operation is built and is paired with ForgetTarget,
                // either just below when the operation fails at once or in the loop further down
                // when it ends.
                intelligence.TrackTarget(seen.mCharacter);
                const float s = intelligence.EstimateStrength(character->GetPos(), 15.0f);
                // Rank 2 raises the priority by 30 percent: a setting of 2 becomes 2.6.
                const float priority =
                    mSettings[FAMILY_SOLDIER_PRIORITY] * (mafioso->GetRank() == 2 ? 1.3f : 1.0f);
                // With an estimated strength of 10 and a factor of 1.4, the operation asks for at
                // least 14. The maximum comes from the same estimate, without a random draw.
                const float minStrength = s * RandomFactor(mSettings[FAMILY_SOLDIER_LOWER], mSettings[FAMILY_SOLDIER_UPPER]);
                std::unique_ptr<AIOperation> operation(new AIOperation(mOwner, AIOperation::COMBAT_PERSON,
                                                                       seen.mCharacter, priority, 0.7f, minStrength,
                                                                       s * mSettings[FAMILY_SOLDIER_MAX], 0.9f, 80.0f));
                if (!Keep(operation))
                {
                    intelligence.ForgetTarget(seen.mCharacter);
                    continue;
                }
                FamilySoldierEntry& entry = mFamilySoldierOperations[seen.mCharacter];
                entry.mOperation = std::move(operation);
                entry.mTarget = seen.mCharacter;
            }
        }
    }
    for (auto it = mFamilySoldierOperations.begin(); it != mFamilySoldierOperations.end();)
    {
        // The reference dies with the entry, so the erase branch must not touch it afterwards.
        // Erase returns the next element, which is why only the surviving path advances the
        // iterator.
        AIOperation& operation = *it->second.mOperation;
        operation.Think();
        const int target = it->second.mTarget;
        if (operation.HasFailed() || !IsAlive(target))
        {
            intelligence.ForgetTarget(target);
            it = mFamilySoldierOperations.erase(it);
            continue;
        }
        // Can't be null here, because IsAlive has just found the same id.
        const Character* character = Character::FromID(target);
        // Strength is estimated afresh where the target stands now, and only the lower ratio
        // applies, with no random draw. Enemies gathering around the target can therefore release
        // the units of an operation that was strong enough when it was formed.
        if (operation.GetStrength() <
            intelligence.EstimateStrength(character->GetPos(), 15.0f) * mSettings[FAMILY_SOLDIER_LOWER])
            FreeUnits(operation);
        ++it;
    }
}

// Checks the way to each target as well as the target itself, and clears threats on the way by
// starting person operations. The search comes last, so a new building operation first thinks on
// the next update.
void AIAttackManager::BuildingPass(int now)
{
    AIIntelligenceManager& intelligence = mOwner->GetIntelligenceManager();
    for (auto it = mBuildingOperations.begin(); it != mBuildingOperations.end();)
    {
        AIOperation& operation = *it->second;
        operation.Think();
        if (operation.HasFailed())
        {
            it = mBuildingOperations.erase(it);
            continue;
        }
        // A think below may clear, refill or shorten the route: the walk
        // goes over the route as it was.
        const std::deque<VX::Vec2f> route = operation.GetRoute();
        for (const VX::Vec2f& point : route)
        {
            // Points within 10 of the target are left out: the strength test after the walk covers
            // the target's own surroundings.
            if (!(point.Dist(operation.GetTargetPosition()) > 10.0f))
                continue;
            const float e = intelligence.EstimateStrength(point, 20.0f);
            // An estimate above 5 stops the advance however strong the operation is. Below that
            // the operation needs one and a half times the lower ratio: with a ratio of 1 and an
            // estimate of 4, anything under 6 is too weak.
            if (e > 5.0f || operation.GetStrength() < e * mSettings[BUILDING_LOWER] * 1.5f)
            {
                FreeUnits(operation);
                // Thinking again at once lets the operation react to the loss of its units before
                // the nearest character is attacked. If it fails here, it stays in the map until
                // the next update's check drops it.
                operation.Think();
                const std::vector<AIIntelligenceManager::CharacterSighting> nearest =
                    intelligence.GetNearestCharacters(point, 20.0f, 1);
                // Route points close together often name the same character. AttackPerson refuses
                // one that already has an operation, so repeated calls make no duplicates. It
                // changes only the person map, which leaves this loop's iterator valid.
                if (!nearest.empty())
                    AttackPerson(nearest.front().mCharacter, true);
            }
        }
        if (operation.GetStrength() <
            intelligence.EstimateStrength(operation.GetTargetPosition(), 15.0f) * mSettings[BUILDING_LOWER])
            FreeUnits(operation);
        ++it;
    }
    if (now > mBuildingTimer + 4357)
    {
        mBuildingTimer = now;
        SearchBuilding();
    }
}

// Goes through the buildings from index 0 and stops at the first that yields an operation, so one
// search adds at most one and lower indices come first.
bool AIAttackManager::SearchBuilding()
{
    AIIntelligenceManager& intelligence = mOwner->GetIntelligenceManager();
    const Family* own = mOwner->GetFamily();
    const int slot = mOwner->GetFamilyIndex();
    for (size_t i = 0; i < gBuildings.size(); ++i)
    {
        Building* building = gBuildings[i];
        const int index = static_cast<int>(i);
        if (building == nullptr)
            continue;
        // The owner the family believes in must also be the real one, tested below. A building
        // that changed hands since it was last seen is passed over until the knowledge catches up.
        const int owner = intelligence.GetBuildingInfo(index).mOwner;
        // Its own buildings are no target, though a family is not its own ally.
        if (owner < 0 || owner == slot || (own != nullptr && own->IsAllied(owner)) ||
            building->GetOwner() == nullptr || building->GetOwner()->mIndex != owner ||
            mBuildingOperations.count(index) != 0)
            continue;
        if (AttackBuilding(index))
            return true;
    }
    return false;
}

// Bounds, null and an existing operation are checked here, but not the owner; SearchBuilding sorts
// out own and allied buildings before it calls.
bool AIAttackManager::AttackBuilding(int index)
{
    Building* building = index >= 0 && static_cast<size_t>(index) < gBuildings.size() ? gBuildings[index] : nullptr;
    if (building == nullptr || mBuildingOperations.count(index) != 0)
        return false;
    AIIntelligenceManager& intelligence = mOwner->GetIntelligenceManager();
    VX::Vec2i footprint;
    building->GetFootprint(footprint);
    // The middle of the footprint in the building's own coordinates, turned into world ones: a
    // footprint of 4 by 2 gives the local point (10, 5).
    const VX::Vec2f centre = building->LocalToWorld(VX::Vec2f(footprint.x * 2.5f, footprint.y * 2.5f));
    // The added 2 keeps the demand above zero for a building with no known defenders, which would
    // otherwise ask for a minimum strength of 0.
    const float s = intelligence.EstimateStrength(centre, 20.0f) + 2.0f;
    const float d = DistanceToHome(centre);
    const float k = building->GetBusinessKind() == EBusinessKind::SAFEHOUSE ? mSettings[SAFEHOUSE_EXTRA_PRIO] : 1.0f;
    const float b = mSettings[DIST_TO_SAFEHOUSE_BONUS];
    const float n = static_cast<float>(mOwner->GetUnitManager().GetUnitCount());
    // Falls with distance: with b at 50 and k at 1 the ratio is 51/51 = 1 at distance 1 and 51/102
    // = 0.5 at distance 52. The limits apply before the scale and the boost, so the result may lie
    // above the maximum setting. Ten units with a boost of 0.05 multiply it by 1.5.
    const float priority = Clamp(k * (b + 1.0f) / (d + b), mSettings[MIN_BUILDING_PRIO], mSettings[MAX_BUILDING_PRIO]) *
                           mSettings[BUILDING_SCALE] * (n * mSettings[BUILDING_BOOST_PER_SOLDIER] + 1.0f);
    const float minStrength = s * RandomFactor(mSettings[BUILDING_LOWER], mSettings[BUILDING_UPPER]);
    std::unique_ptr<AIOperation> operation(new AIOperation(mOwner, AIOperation::COMBAT_BUILDING, index, priority, 0.7f,
                                                           minStrength, s * mSettings[BUILDING_MAX],
                                                           std::min(s * 0.1f, 0.9f), 1000.0f));
    if (!Keep(operation))
        return false;
    mBuildingOperations[index] = std::move(operation);
    return true;
}


// Shared by the person search and by BuildingPass, which uses it against characters near a route.
// It does its own null and duplicate checks, so callers may pass ids as they come.
bool AIAttackManager::AttackPerson(int characterId, bool urgent)
{
    const Character* character = Character::FromID(characterId);
    if (character == nullptr || mPersonOperations.count(characterId) != 0)
        return false;
    // A target within 10 of another one is refused, so a group standing together draws one
    // operation and not one per member. Entries whose character is gone don't block.
    for (const auto& entry : mPersonOperations)
    {
        const Character* other = Character::FromID(entry.second.mTarget);
        if (other != nullptr && other->GetPos().Dist(character->GetPos()) < 10.0f)
            return false;
    }
    AIIntelligenceManager& intelligence = mOwner->GetIntelligenceManager();
    intelligence.TrackTarget(characterId);
    const float s = intelligence.EstimateStrength(character->GetPos(), 15.0f);
    const float d = DistanceToHome(character->GetPos());
    const float c = mSettings[PERSON_DIST_COEFF] * (urgent ? 0.2f : 1.0f);
    const float priority = Clamp((c + 1.0f) / (d + c + 1.0f), mSettings[MIN_PERSON_PRIORITY], mSettings[MAX_PERSON_PRIORITY]) *
                           mSettings[PERSON_SCALE];
    const float minStrength = s * RandomFactor(mSettings[PERSON_LOWER], mSettings[PERSON_UPPER]);
    // The eighth argument grows with the estimate and stops at 0.9, which it reaches at a strength
    // of 9. An urgent attack replaces the MaxPersonDist setting with 10000.
    std::unique_ptr<AIOperation> operation(new AIOperation(mOwner, AIOperation::COMBAT_PERSON, characterId, priority,
                                                           0.8f, minStrength, s * mSettings[PERSON_MAX],
                                                           std::min(s * 0.1f, 0.9f),
                                                           urgent ? 10000.0f : mSettings[MAX_PERSON_DIST]));
    if (!Keep(operation))
    {
        intelligence.ForgetTarget(characterId);
        return false;
    }
    PersonEntry& entry = mPersonOperations[characterId];
    entry.mOperation = std::move(operation);
    entry.mPriority = priority;
    entry.mTarget = characterId;
    entry.mPosition = character->GetPos();
    return true;
}

void AIAttackManager::PersonPass(int now)
{
    AIIntelligenceManager& intelligence = mOwner->GetIntelligenceManager();
    for (auto it = mPersonOperations.begin(); it != mPersonOperations.end();)
    {
        AIOperation& operation = *it->second.mOperation;
        operation.Think();
        const int target = it->second.mTarget;
        const Character* character = Character::FromID(target);
        if (operation.HasFailed() || character == nullptr)
        {
            intelligence.ForgetTarget(target);
            it = mPersonOperations.erase(it);
            // The next search comes sooner.
            mPersonTimer -= 4000;
            continue;
        }
        if (operation.GetStrength() <
            intelligence.EstimateStrength(character->GetPos(), 12.0f) * mSettings[PERSON_LOWER])
            FreeUnits(operation);
        ++it;
    }
    // A dropped operation has moved the timer back by 4000, more than the interval of 3742. Once a
    // first search has set the timer, a single drop is thus enough to make a search due in the
    // same update.
    if (now > mPersonTimer + 3742)
    {
        mPersonTimer = now;
        const int slot = mOwner->GetFamilyIndex();
        for (const AIIntelligenceManager::CharacterSighting& seen : intelligence.GetSeenSoldiers(-1))
        {
            const Character* soldier = Character::FromID(seen.mCharacter);
            // Urgent means that the soldier's current action is aimed at a character of this
            // family. A null soldier is merely not urgent, and AttackPerson then turns it down.
            const bool urgent = soldier != nullptr && soldier->GetActionKind() == ACTION_CHARACTER &&
                                soldier->GetActionFamilyID() == slot;
            // Stops at the first sighting that yields an operation, so a search adds at most one.
            if (AttackPerson(seen.mCharacter, urgent))
                break;
        }
    }
}

// Used both for a sighted position and for the vehicle's current one. With c at 99 the ratio is
// 100/200 = 0.5 at distance 100; the limits apply before the scale.
float AIAttackManager::VehiclePriority(const VX::Vec2f& at) const
{
    const float c = mSettings[VEHICLE_DIST_COEFF];
    return Clamp((c + 1.0f) / (DistanceToHome(at) + c + 1.0f), mSettings[MIN_VEHICLE_PRIORITY],
                 mSettings[MAX_VEHICLE_PRIORITY]) *
           mSettings[VEHICLE_SCALE];
}

void AIAttackManager::VehiclePass(int now)
{
    for (auto it = mVehicleOperations.begin(); it != mVehicleOperations.end();)
    {
        AIOperation& operation = *it->second;
        operation.Think();
        if (operation.HasFailed())
        {
            it = mVehicleOperations.erase(it);
            continue;
        }
        const Vehicle* vehicle = static_cast<size_t>(it->first) < gVehicles.size() ? gVehicles[it->first] : nullptr;
        if (vehicle != nullptr)
        {
            // A vehicle moves, so its distance from home is measured again on each update and the
            // new priority is handed to the units already assigned.
            const float priority = VehiclePriority(vehicle->GetPosition());
            for (const auto& squad : operation.GetSquads())
            {
                for (AIUnitRecord* record : squad->mUnits)
                    record->Refresh(priority);
            }
        }
        ++it;
    }
    if (now > mVehicleTimer + 111)
    {
        mVehicleTimer = now;
        for (const AIIntelligenceManager::VehicleSighting& seen : mOwner->GetIntelligenceManager().GetHostileVehicles())
        {
            const int index = seen.mVehicle;
            const Vehicle* vehicle =
                index >= 0 && static_cast<size_t>(index) < gVehicles.size() ? gVehicles[static_cast<size_t>(index)] : nullptr;
            // Parked or wrecked targets of other kinds drop out here: only a drivable vehicle
            // whose damage has not passed its limit, and which has no operation yet, is taken.
            if (vehicle == nullptr || vehicle->GetKind() != Vehicle::KIND_DRIVABLE ||
                vehicle->GetDamage() > vehicle->GetDamageLimit() || mVehicleOperations.count(index) != 0)
                continue;
            // Counts passengers and not nearby enemies: an empty vehicle gives 5, one with two
            // passengers 11.
            const float s = 3.0f * static_cast<float>(vehicle->GetNumPassengers()) + 5.0f;
            const float priority = VehiclePriority(VX::Vec2f(seen.mX, seen.mY));
            const float minStrength = s * RandomFactor(mSettings[VEHICLE_LOWER], mSettings[VEHICLE_UPPER]);
            std::unique_ptr<AIOperation> operation(new AIOperation(mOwner, AIOperation::COMBAT_VEHICLE, index, priority,
                                                                   0.8f, minStrength, s * mSettings[VEHICLE_MAX],
                                                                   std::min(s * 0.1f, 0.9f),
                                                                   mSettings[MAX_VEHICLE_DIST]));
            // No early exit here, so one search may start operations against several vehicles.
            if (Keep(operation))
                mVehicleOperations[index] = std::move(operation);
        }
    }
}

// Turns on members of the family itself who have a controlling character. Running operations are
// served on every update, and a search starts at most one more.
void AIAttackManager::MolePass(int now)
{
    AIIntelligenceManager& intelligence = mOwner->GetIntelligenceManager();
    for (auto it = mMoleOperations.begin(); it != mMoleOperations.end();)
    {
        it->second->Think();
        if (it->second->HasFailed())
        {
            intelligence.ForgetTarget(it->first);
            it = mMoleOperations.erase(it);
            continue;
        }
        ++it;
    }
    if (!(now > mMoleTimer + 3145))
        return;
    // Set before the family check, so a missing family is asked about again only after a full
    // interval.
    mMoleTimer = now;
    Family* family = mOwner->GetFamily();
    if (family == nullptr)
        return;
    // The walk is collected first: creating an operation reads the family's
    // sight, which the walk's marks must not see half done.
    std::vector<int> candidates;
    family->BeginCharacterIteration();
    for (Character* character = family->NextCharacter(); character != nullptr; character = family->NextCharacter())
    {
        if (character->GetCharacterClass() != Character::CLASS_MAFIOSO)
            continue;
        const Mafioso* mafioso = static_cast<const Mafioso*>(character);
        if (mafioso->GetFamily() == family && mafioso->GetControllingCharacter() != nullptr)
            candidates.push_back(character->GetID());
    }
    for (int id : candidates)
    {
        // The draw comes first in the condition, so a candidate that already has an operation
        // still uses up a random number. With a chance of 0.1 each candidate is picked on draws
        // below 0.1.
        if (!(gRandomAI.NextFloat() < mSettings[REVEAL_MOLE_CHANCE]) || mMoleOperations.count(id) != 0)
            continue;
        intelligence.TrackTarget(id);
        // Priority and strengths are fixed at 2, 6 and 10 instead of being derived from an
        // estimate as in the other passes.
        std::unique_ptr<AIOperation> operation(
            new AIOperation(mOwner, AIOperation::COMBAT_PERSON, id, 2.0f, 0.8f, 6.0f, 10.0f, 0.1f, 100.0f));
        if (!Keep(operation))
        {
            intelligence.ForgetTarget(id);
            continue;
        }
        mMoleOperations[id] = std::move(operation);
        return;
    }
}
