/*
 * Keeps guards on the buildings and members that other code asks it to defend, and strikes back at
 * enemies seen near those buildings. DefendBusiness and DefendCharacter store a request with a
 * scaled priority and evaluate it at once; Update then evaluates the requests again at intervals.
 * An evaluation refreshes the units already held, asks the unit manager for more and gives each
 * guard an order through the owner's sender. CheckIntruders may start an AIOperation, and while
 * that is listed the business gives its guards priority 0. Init has to come before LoadSettings,
 * Update and the Defend calls, which all work through the owner.
 */
#include "game/players/AIDefenceManager.h"

#include <algorithm>
#include <vector>

#include "engine/render/Vec2i.h"
#include "game/characters/Character.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/ComputerPlayerRandom.h"
#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathFinder.h"
#include "game/players/SeekCoverMap.h"
#include "game/players/AIOperation.h"
#include "game/players/AIPlayer.h"
#include "game/players/BusinessDefenceRequest.h"
#include "game/players/CharacterDefenceRequest.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"

namespace
{
const char* const kBusinessLabel = "DefenceBusiness";
const char* const kCharacterLabel = "DefenceCharacter";

// Gives null for -1 or any other index outside the list, so callers must test the result.
Building* BuildingAt(int index)
{
    return index >= 0 && static_cast<size_t>(index) < gBuildings.size() ? gBuildings[static_cast<size_t>(index)]
                                                                          : nullptr;
}

// Refreshes the units in set order with P, P / 2, P / 3, ...
void RefreshFalling(AIUnitHolder& holder, float priority)
{
    // With a priority of 6 the first three units get 6, 3 and 2, so the later guards of a holder
    // count for less than the first.
    int k = 1;
    for (AIUnitRecord* record : holder.mUnits)
        record->Refresh(priority / static_cast<float>(k++));
}

void RefreshAll(AIUnitHolder& holder, float priority)
{
    for (AIUnitRecord* record : holder.mUnits)
        record->Refresh(priority);
}

// Of the two ends of the door segment, the second stands for the door in distance and strength
// estimates.
VX::Vec2f DoorPoint(const Building& building)
{
    VX::Vec2f a;
    VX::Vec2f b;
    building.GetDoorSegment(a, b);
    return b;
}

// Guards aim at where the character is heading instead of trailing behind it. At (10, 5) with
// speed (0.002, 0) the result is (11.4, 5); a character standing still gives its own position.
VX::Vec2f Predicted(const Character& character)
{
    return VX::Vec2f(character.GetPosX() + 700.0f * character.GetSpeed().x,
                     character.GetPosY() + 700.0f * character.GetSpeed().y);
}

// The guard it follows, or -1.
int LeaderOf(const Character& character)
{
    if (character.GetCharacterClass() != Character::CLASS_MAFIOSO)
        return -1;
    return static_cast<const Mafioso&>(character).GetProtectedCharacterID();
}
} // namespace

// Defined here and not in the header, because the maps and the list own types that the header only
// declares.
AIDefenceManager::AIDefenceManager() = default;

AIDefenceManager::~AIDefenceManager()
{
    // The guards go back while the unit manager still lives: it is
    // destroyed after this manager.
    if (mOwner == nullptr)
        return;
    // Runs before the members are destroyed, so the requests still exist when their units are
    // released.
    for (auto& entry : mBusinesses)
        mOwner->GetUnitManager().ReleaseAll(entry.second.get());
    for (auto& entry : mCharacters)
        mOwner->GetUnitManager().ReleaseAll(entry.second.get());
}

void AIDefenceManager::Init(AIPlayer& owner)
{
    mOwner = &owner;
    mReevaluationTimer = 0;
    mEscortTimer = 0;
}

// Reads the factors through the owner. Priorities already stored keep the old scale until the next
// Defend call for that building or character.
void AIDefenceManager::LoadSettings()
{
    const char* section = "DefenceManager";
    mBusinessScale = mOwner->ReadSetting(section, "BusinessScale");
    mBusinessRequiredLowerMinSuperiority = mOwner->ReadSetting(section, "BusinessRequiredLowerMinSuperiority");
    mBusinessRequiredUpperMinSuperiority = mOwner->ReadSetting(section, "BusinessRequiredUpperMinSuperiority");
    mBusinessRequiredMaxSuperiority = mOwner->ReadSetting(section, "BusinessRequiredMaxSuperiority");
    mCharacterScale = mOwner->ReadSetting(section, "CharacterScale");
    mAttackScale = mOwner->ReadSetting(section, "AttackScale");
}

// Runs three things at different rates: full evaluation once more than 1400 has passed, escort
// corrections once more than 320 has passed, and the intruder check and running operations on each
// call.
void AIDefenceManager::Update()
{
    const int now = gGameTime.GetTime();
    if (now > mReevaluationTimer + 1400)
    {
        mReevaluationTimer = now;
        for (auto& entry : mBusinesses)
            ReevaluateBusiness(*entry.second);
        for (auto it = mCharacters.begin(); it != mCharacters.end();)
        {
            // False means the guarded character is gone or no longer belongs to the family.
            if (ReevaluateCharacter(*it->second))
                ++it;
            else
            {
                // The units are released first, because erasing the entry destroys the request
                // that holds them.
                mOwner->GetUnitManager().ReleaseAll(it->second.get());
                it = mCharacters.erase(it);
            }
        }
    }
    for (auto& entry : mBusinesses)
        CheckIntruders(*entry.second);
    if (now > mEscortTimer + 320)
    {
        mEscortTimer = now;
        Escort();
    }
    for (auto it = mCounterAttacks.begin(); it != mCounterAttacks.end();)
    {
        // An operation is dropped as soon as it reports failure after thinking. From then on
        // HasCounterAttack is false for that building, and its next evaluation gives the guards
        // their normal priority again.
        it->mOperation->Think();
        it = it->mOperation->HasFailed() ? mCounterAttacks.erase(it) : std::next(it);
    }
}

bool AIDefenceManager::HasCounterAttack(int building) const
{
    const uint32_t key = CounterAttackKey(building);
    for (const CounterAttack& attack : mCounterAttacks)
    {
        if (attack.mKey == key)
            return true;
    }
    return false;
}

void AIDefenceManager::DefendBusiness(int building, float importance)
{
    const float priority = importance * mBusinessScale;
    // The lookup creates an empty entry for a new building, which is filled just below.
    std::unique_ptr<BusinessDefenceRequest>& request = mBusinesses[building];
    // Repeating a call with the same importance costs nothing. The exact comparison works because
    // the same importance and scale give the same product.
    if (request != nullptr && request->mPriority == priority)
        return;
    if (request == nullptr)
        request.reset(new BusinessDefenceRequest());
    request->mBuilding = building;
    request->mPriority = priority;
    // A new or changed request acts at once and does not wait for the timer in Update.
    ReevaluateBusiness(*request);
}

void AIDefenceManager::DefendCharacter(int character, float importance, bool escort)
{
    const float priority = importance * mCharacterScale;
    auto found = mCharacters.find(character);
    // A change of the escort flag alone also leads to a new evaluation, since it changes how units
    // are requested.
    if (found != mCharacters.end() && found->second->mPriority == priority && found->second->mEscort == escort)
        return;
    if (found == mCharacters.end())
        found = mCharacters.emplace(character, std::unique_ptr<CharacterDefenceRequest>(new CharacterDefenceRequest()))
                    .first;
    CharacterDefenceRequest& request = *found->second;
    request.mCharacter = character;
    request.mPriority = priority;
    request.mEscort = escort;
    // After this call the reference to the request is dangling, so nothing may use it below.
    if (!ReevaluateCharacter(request))
        StopDefendingCharacter(character);
}

void AIDefenceManager::StopDefendingCharacter(int character)
{
    auto found = mCharacters.find(character);
    // Stopping the defence of a character that has no request does nothing.
    if (found == mCharacters.end())
        return;
    mOwner->GetUnitManager().ReleaseAll(found->second.get());
    mCharacters.erase(found);
}

float AIDefenceManager::GetMaxGuardDistance(int character) const
{
    auto found = mCharacters.find(character);
    const Character* guarded = Character::FromID(character);
    if (found == mCharacters.end() || guarded == nullptr)
        return 0.0f;
    float largest = 0.0f;
    for (const AIUnitRecord* record : found->second->mUnits)
    {
        const Character* guard = Character::FromID(record->mCharacterId);
        // Guards whose id no longer resolves are left out, so the result can be 0 even when the
        // request holds records.
        if (guard != nullptr)
            largest = std::max(largest, PathFinder::EstimateDistance(guard->GetPos(), guarded->GetPos()));
    }
    return largest;
}

int AIDefenceManager::CountGuardsWithin(int character, float radius) const
{
    auto found = mCharacters.find(character);
    if (found == mCharacters.end())
        return 0;
    // This count needs no positions, so it also includes records whose character no longer
    // resolves and works when the guarded character itself is gone.
    if (radius > 10000.0f)
        return static_cast<int>(found->second->mUnits.size());
    const Character* guarded = Character::FromID(character);
    if (guarded == nullptr)
        return 0;
    int count = 0;
    for (const AIUnitRecord* record : found->second->mUnits)
    {
        const Character* guard = Character::FromID(record->mCharacterId);
        // The path distance is weighed against the square of the radius.
        if (guard != nullptr && PathFinder::EstimateDistance(guard->GetPos(), guarded->GetPos()) < radius * radius)
            ++count;
    }
    return count;
}

// Refreshes the guards, asks for more, then gives each guard at most one order. The checks in the
// loop run from most to least urgent, so moving one changes what a guard does when several apply.
void AIDefenceManager::ReevaluateBusiness(BusinessDefenceRequest& request)
{
    if (HasCounterAttack(request.mBuilding))
    {
        // The counter-attack takes the guards.
        RefreshAll(request, 0.0f);
        return;
    }
    RefreshFalling(request, request.mPriority);
    // The guards have already been refreshed at this point; without a building they only get no
    // orders.
    Building* building = BuildingAt(request.mBuilding);
    if (building == nullptr)
        return;
    VX::Vec2i front;
    VX::Vec2i back;
    building->GetSizes(front, back);
    // The post lies on the building's local axes and is turned into world coordinates. With front
    // (4, 2) and back.y 1 the local point is (10, 10).
    const VX::Vec2f post = building->LocalToWorld(VX::Vec2f(2.5f * front.x, 2.5f * (front.y + 2 * back.y)));
    AIUnitManager& units = mOwner->GetUnitManager();
    // A holder without an id goes through RequestUnits, and later evaluations use AssignUnits.
    // With two guards held, these were refreshed with P and P / 2, and further units are sought at
    // P / 4, less than a guard already held is worth.
    if (request.mHolderId == -1)
        units.RequestUnits(&request, post, 0, 2, request.mPriority, 0.0f, 0.2f, kBusinessLabel);
    else
        units.AssignUnits(&request, post, 0, 2,
                          request.mPriority / static_cast<float>(request.mUnits.size() + 2), 0.0f, 0.2f,
                          kBusinessLabel);

    // The cover map may give fewer places than guards: those past the end
    // take no patrol point.
    std::vector<VX::Vec2f> positions;
    gSeekCoverMap.FindDefencePositions(positions, static_cast<int>(request.mUnits.size()), building);
    const int now = gGameTime.GetTime();
    // Worked out once before the loop. Setting the patrol time for the first guard therefore does
    // not stop the others from getting their points in the same round.
    const bool patrolDue = now - request.mPatrolTime > 10000;
    size_t g = 0;
    CharacterMessageSender& sender = mOwner->GetCharacterSender();
    const Business* business = building->GetBusiness();
    for (const AIUnitRecord* record : request.mUnits)
    {
        Character* u = Character::FromID(record->mCharacterId);
        if (u == nullptr)
            continue;
        const MapElement* cell = u->GetCurrentElement();
        const Soldier* soldier = dynamic_cast<const Soldier*>(u);
        // Heavy damage comes before walking back: a guard with 40 hit points and 50 damage heals
        // where he is, while one with 60 and 50 first returns to the building.
        if (u->GetHitPoints() < u->GetDamage())
            mOwner->SitDownAndHeal(u->GetID());
        else if (cell != nullptr && cell->mBuilding != building)
            sender.SendMoveTo(u->GetID(), post, 1);
        else if (u->GetDamage() > 0)
            mOwner->SitDownAndHeal(u->GetID());
        else if (u->IsFortified() || (soldier != nullptr && business != nullptr &&
                                      soldier->GetFortifyBusiness() == business))
        {
            // Fortified, or on his way to the spot the business gave him: a
            // second order would only give the spot up and take it again.
        }
        else if (soldier != nullptr && soldier->CanFortify() && business != nullptr &&
                 business->GetNumFortified() < business->GetNumFortifySpots())
            sender.SendOrderEx(u->GetID(), 7, building->GetId(), 1, 0);
        else if (patrolDue)
        {
            request.mPatrolTime = now;
            // A guard closer than about 1.41 to his point stays put, as the limit of 2 applies to
            // the squared distance.
            if (g < positions.size() && u->GetPos().DistSquared(positions[g]) > 2.0f)
                sender.SendMoveTo(u->GetID(), positions[g], 1);
            // Counts only the guards who reach this branch, so those who heal, walk back or
            // fortify use up no patrol point.
            ++g;
        }
        else if (!u->IsSitting())
            sender.SendOrder(u->GetID(), 24, -1, 0);
    }
}

// Hands out the character as well, even when the answer is false. Callers may use it only after
// true, which also means that it is a Mafioso of the owner's family.
bool AIDefenceManager::IsGuarded(const CharacterDefenceRequest& request, Character*& character) const
{
    character = Character::FromID(request.mCharacter);
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return false;
    // A freed id, or one given to somebody else since, guards nobody of ours.
    return static_cast<const Mafioso*>(character)->GetFamily() == mOwner->GetFamily();
}

VX::Vec2f AIDefenceManager::RandomAround(const VX::Vec2f& point) const
{
    // A draw of 0.75 gives an offset of 0.5. The y draw comes before the x draw in separate
    // statements, so the order in which the shared random sequence is used stays fixed.
    const float y = 2.0f * gRandomAI.NextFloat() - 1.0f;
    const float x = 2.0f * gRandomAI.NextFloat() - 1.0f;
    return VX::Vec2f(point.x + x, point.y + y);
}

// Refreshes the guards, checks that the character may still be guarded, asks for more units near
// its predicted position, then heals guards or brings them closer. On false the caller has to
// release the units and drop the request.
bool AIDefenceManager::ReevaluateCharacter(CharacterDefenceRequest& request)
{
    RefreshFalling(request, request.mPriority);
    Character* guarded = nullptr;
    if (!IsGuarded(request, guarded))
        return false;
    // A character with no map element at the moment keeps its request and its guards, but no units
    // are asked for and no orders go out.
    if (guarded->GetCurrentElement() == nullptr)
        return true;
    const VX::Vec2f post = Predicted(*guarded);
    AIUnitManager& units = mOwner->GetUnitManager();
    const float spare = request.mEscort ? 0.5f : 0.2f;
    if (request.mHolderId == -1)
        units.RequestUnits(&request, post, 0, 2, request.mPriority, 0.3f, spare, kCharacterLabel);
    else
        units.AssignUnits(&request, post, 0, 2, request.mPriority / static_cast<float>(request.mUnits.size() + 2),
                          0.3f, spare, kCharacterLabel);
    CharacterMessageSender& sender = mOwner->GetCharacterSender();
    // This cast relies on the class check in IsGuarded.
    const Mafioso* leader = static_cast<const Mafioso*>(guarded);
    for (const AIUnitRecord* record : request.mUnits)
    {
        Character* u = Character::FromID(record->mCharacterId);
        if (u == nullptr)
            continue;
        // Measured to the predicted position, so a guard beside a fast character may still count
        // as far away.
        const float d = PathFinder::EstimateDistance(u->GetPos(), post);
        const bool follows = LeaderOf(*u) == guarded->GetID();
        // Healing comes before distance here. A lightly hurt guard heals only within 3, and
        // between 3 and 4 he gets no order, which leaves a gap between being called closer and
        // sitting down.
        if (u->GetHitPoints() < u->GetDamage() || u->IsDeteriorated())
            mOwner->SitDownAndHeal(u->GetID());
        else if (d > 4.0f)
        {
            // A distant gunman is attached to the guarded character while it has room for
            // bodyguards. One who already follows it gets no move order, and the rest walk to a
            // random spot near the post so that they do not all head for the same point.
            if (u->GetType() == GUNMAN && !follows && leader->GetNumFreeBodyguards() > 0)
                sender.SendCharacterClick(u->GetID(), guarded->GetID(), 1);
            else if (!(u->GetType() == GUNMAN && follows))
                sender.SendMoveTo(u->GetID(), RandomAround(post), 1);
        }
        else if (d < 3.0f && u->GetDamage() > 0)
            mOwner->SitDownAndHeal(u->GetID());
    }
    return true;
}

// Redirects guards on the move between two full evaluations, because the character they escort may
// have changed course. It asks for no units and heals nobody.
void AIDefenceManager::Escort()
{
    CharacterMessageSender& sender = mOwner->GetCharacterSender();
    for (auto& entry : mCharacters)
    {
        CharacterDefenceRequest& request = *entry.second;
        Character* guarded = Character::FromID(request.mCharacter);
        if (!request.mEscort || guarded == nullptr || guarded->GetCurrentElement() == nullptr)
            continue;
        const VX::Vec2f post = Predicted(*guarded);
        for (const AIUnitRecord* record : request.mUnits)
        {
            Character* u = Character::FromID(record->mCharacterId);
            // Standing guards are left to ReevaluateCharacter.
            if (u == nullptr || !u->IsMoving())
                continue;
            // Only a movement that began 2500 ms ago or more is corrected.
            if (u->GetLocomotion() != nullptr && u->GetLocomotion()->IsMovingOnRecentPath(2500))
                continue;
            // A guard already within 3 of the predicted position may finish his path.
            if (!(PathFinder::EstimateDistance(u->GetPos(), post) > 3.0f))
                continue;
            // A gunman who follows anybody, not just this character, keeps to his leader.
            if (u->GetType() == GUNMAN && LeaderOf(*u) != -1)
                continue;
            sender.SendMoveTo(u->GetID(), RandomAround(post), 1);
        }
    }
}

// Searches the tiles in and around a building for enemies and, if there are some, starts one
// operation over the searched area. Business guards are given up to it, so a building with an
// operation already listed is skipped.
void AIDefenceManager::CheckIntruders(BusinessDefenceRequest& request)
{
    if (HasCounterAttack(request.mBuilding))
        return;
    Building* building = BuildingAt(request.mBuilding);
    if (building == nullptr || gMap == nullptr)
        return;
    const Family* own = mOwner->GetFamily();
    const int slot = mOwner->GetFamilyIndex();
    // Only enemies the family has seen count; one standing at the door unseen starts nothing.
    const auto& known = mOwner->GetIntelligenceManager().GetSeenCharacters();
    VX::Vec2i footprint;
    building->GetFootprint(footprint);
    VX::Vec2i low(0, 0);
    VX::Vec2i high(0, 0);
    bool boxed = false;
    int intruders = 0;
    int enemyFamily = -1;
    // The area reaches past the footprint. For a footprint of 3 by 2, x runs from -2 to 4 and y
    // from 0 to 3, which makes 28 tiles.
    for (int x = -2; x <= footprint.x + 1; ++x)
    {
        for (int y = 0; y <= footprint.y + 1; ++y)
        {
            VX::Vec2i tile;
            building->LocalTileToWorldTile(tile, VX::Vec2i(x, y));
            const MapElement* cell = gMap->GetElementTilePos(tile);
            // Tiles off the map or belonging to another building are skipped and do not widen the
            // box either.
            if (cell == nullptr || (cell->mBuilding != nullptr && cell->mBuilding != building))
                continue;
            // The first usable tile sets both corners. Starting from (0, 0) instead would stretch
            // the box to the map's origin.
            if (!boxed)
            {
                low = tile;
                high = tile;
                boxed = true;
            }
            // Both corners are compared per axis, because the conversion to world tiles need not
            // keep the local order.
            low = VX::Vec2i(std::min(low.x, tile.x), std::min(low.y, tile.y));
            high = VX::Vec2i(std::max(high.x, tile.x), std::max(high.y, tile.y));
            for (const Character* character : cell->mCharacters)
            {
                if (character == nullptr || character->GetHitPoints() <= 0 ||
                    character->GetCharacterClass() != Character::CLASS_MAFIOSO)
                    continue;
                const Mafioso* mafioso = static_cast<const Mafioso*>(character);
                const Family* theirs = mafioso->GetFamily();
                if (theirs == nullptr || theirs->mIndex == slot || (own != nullptr && own->IsAllied(theirs->mIndex)) ||
                    character->GetType() == NPCSTOREMANAGER || known.count(character->GetID()) == 0)
                    continue;
                // A single intruder gives the operation his family index; with two or more it is
                // -1, whichever families they belong to.
                enemyFamily = intruders == 0 ? theirs->mIndex : -1;
                ++intruders;
            }
        }
    }
    if (intruders == 0)
        return;
    const VX::Vec2f door = DoorPoint(*building);
    const Building* safehouse = own != nullptr ? own->GetSafehouse() : nullptr;
    float e = 0.0f;
    if (safehouse != nullptr)
    {
        const float d = PathFinder::EstimateDistance(DoorPoint(*safehouse), door);
        // Closeness to the safehouse raises the priority: distance 0 gives 1, 5 gives 0.5 and 10
        // gives 0.2. Without a safehouse the share stays 0.
        e = 0.5f / (0.02f * d * d + 0.5f);
    }
    const float priority = e + mAttackScale * request.mPriority;
    const float s = mOwner->GetIntelligenceManager().EstimateStrength(door, 15.0f);
    const float lower = mBusinessRequiredLowerMinSuperiority;
    const float upper = mBusinessRequiredUpperMinSuperiority;
    // The factor is drawn between the two bounds, so the family does not react at a fixed ratio.
    // With strength 10, bounds 1 and 2 and a draw of 0.5, the minimum is 15.
    float minStrength = s * (lower + gRandomAI.NextFloat() * (upper - lower));
    // Taken from the minimum before the safehouse case sets that to 0; computed afterwards, the
    // safehouse would get a maximum of 0 as well. A minimum of 15 and a factor of 2 give 90.
    const float maxStrength = minStrength * mBusinessRequiredMaxSuperiority * 3.0f;
    // Whatever comes, the safehouse is struck back from.
    if (building == safehouse)
        minStrength = 0.0f;
    // Has to precede the operation, so that the guards no longer hold their priority for this
    // request when it looks for units.
    RefreshAll(request, 0.0f);
    std::unique_ptr<AIOperation> operation(new AIOperation(mOwner, low, high, enemyFamily, priority, 0.8f, minStrength,
                                                           maxStrength, 0.2f, 90.0f));
    // An operation that fails at once is destroyed here and not counted. The guards keep priority
    // 0 until the next evaluation of the business.
    if (operation->HasFailed())
        return;
    ++mCounterAttacksLaunched;
    // The entry is added empty and filled in place, and the list takes over ownership of the
    // operation.
    mCounterAttacks.push_back(CounterAttack());
    mCounterAttacks.back().mKey = CounterAttackKey(request.mBuilding);
    mCounterAttacks.back().mOperation = std::move(operation);
}
