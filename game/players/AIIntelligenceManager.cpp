/*
 * Gathers what a computer family has seen of the city and answers questions from it. Update runs
 * five passes, each on its own timer: one steers the exploration squads, the others refresh and
 * prune the records of buildings, characters, tracked targets and vehicles. The query methods read
 * those records, so a position they return is where something was last noted, while health, rank
 * and family are looked up afresh by id. SetOwner must come first, because LoadSettings, Update
 * and most queries go through mOwner. Squads hold units on loan from the owner's unit manager and
 * must hand them back before they are destroyed.
 */
#include "game/players/AIIntelligenceManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/Vec2i.h"
#include "game/characters/Character.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/ComputerPlayerRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathFinder.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/players/AIPlayer.h"
#include "game/units/Mafioso.h"

namespace
{
// The straight part of PathFinder::EstimateDistance: diagonal steps, then
// straight ones.
float StraightEstimate(const VX::Vec2f& a, const VX::Vec2f& b)
{
    const float dx = std::fabs(a.x - b.x);
    const float dy = std::fabs(a.y - b.y);
    const float lo = dx < dy ? dx : dy;
    const float hi = dx < dy ? dy : dx;
    // From (0, 0) to (3, 5) the shorter side is 3 and the longer 5: 2 straight steps plus 3
    // diagonal ones, about 6.24.
    return hi - lo + 1.41421356f * lo;
}

// These values index both kSettingKeys and mSettings, so the three must keep the same order and
// length.
enum ESetting
{
    EXPLORATION_SCALE,
    MIN_SOLDIERS,
    AGGRESSIVENESS,
    GENERAL_PRIORITY,
    MIN_TEAM_SIZE,
    MAX_TEAM_SIZE,
    SEE_STEALTH_CHANCE,
    SEE_CHARACTER_CHANCE,
};
const char* const kSettingKeys[8] = {"ExplorationScale", "MinSoldiers",  "Aggressiveness",
                                     "GeneralPriority",  "MinTeamSize",  "MaxTeamSize",
                                     "SeeStealthCharacterChance", "SeeCharacterChance"};

// Lifetimes are in the units of gGameTime and count from the last time a sighting was refreshed,
// not from the first.
const int kSightingLife = 40000;
const int kSightingLifeInBuilding = 70000;
const int kVehicleSightingLife = 20000;
// With fewer soldiers a squad looks around where it is; with more it roams the city.
const int kRoamingSoldiers = 12;
// Bounds the search for an unexplored point, which could otherwise run forever once the whole city
// is explored.
const int kMaxCityDraws = 50;

// The class check is what makes the static_cast valid. Null passes through as null, so the result
// of Character::FromID can be handed in directly.
const Mafioso* AsMafioso(const Character* character)
{
    return character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO
               ? static_cast<const Mafioso*>(character)
               : nullptr;
}

bool IsSoldier(const Mafioso* mafioso)
{
    return mafioso != nullptr && mafioso->GetMafiosoType() == Mafioso::kSoldier;
}

// The vehicle of an index, or null.
Vehicle* VehicleAt(int index)
{
    return index >= 0 && static_cast<size_t>(index) < gVehicles.size() ? gVehicles[static_cast<size_t>(index)] : nullptr;
}

// Damage equal to the limit already counts as destroyed.
bool IsIntact(const Vehicle& vehicle)
{
    return vehicle.GetDamage() < vehicle.GetDamageLimit();
}

// Gives -1 both for a vehicle that is not drivable and for one without a family. The kind must be
// tested before the cast.
int VehicleOwner(const Vehicle& vehicle)
{
    if (vehicle.GetKind() != Vehicle::KIND_DRIVABLE)
        return -1;
    const Family* family = static_cast<const DrivableVehicle&>(vehicle).GetFamily();
    return family != nullptr ? family->mIndex : -1;
}
} // namespace

AIIntelligenceManager::~AIIntelligenceManager()
{
    // The squads give their units back while the unit manager still lives:
    // it is destroyed after this manager.
    for (auto& squad : mSquads)
    {
        if (mOwner != nullptr)
            mOwner->GetUnitManager().ReleaseAll(squad.get());
    }
}

void AIIntelligenceManager::SetOwner(AIPlayer& owner)
{
    mOwner = &owner;
    // Shifts the timers by the family's index, so that the families' passes do not all fall due at
    // the same moment. Family 3 starts at -3 and first explores at time 1138, family 0 at 1141.
    const int start = -owner.GetFamilyIndex();
    mSquadTimer = start;
    mExplorationTimer = start;
    mBuildingTimer = start;
    mCharacterTimer = start;
    mTrackingTimer = start;
    mVehicleTimer = start;
    // Record i describes gBuildings[i]; GetBuildingInfo and WatchBuildings rely on that match. A
    // time of -1 means not seen yet.
    mBuildings.clear();
    for (size_t i = 0; i < gBuildings.size(); ++i)
        mBuildings.push_back({static_cast<int>(i), -1, -1, -1});
}

void AIIntelligenceManager::LoadSettings()
{
    for (int i = 0; i < 8; ++i)
        mSettings[i] = mOwner->ReadSetting("IntelligenceManager", kSettingKeys[i]);
    if (gMapIniFile != nullptr)
    {
        // The -1 defaults leave HasExplorationCentre false, so a map without these keys gets the
        // other ways of choosing a destination. Both coordinates must be zero or more for the
        // centre to count.
        mExplorationCentre.x = gMapIniFile->GetFloatValue("AIPlayers", "ExplorationCenterX", -1.0f);
        mExplorationCentre.y = gMapIniFile->GetFloatValue("AIPlayers", "ExplorationCenterY", -1.0f);
        mExplorationRadius = gMapIniFile->GetFloatValue("AIPlayers", "ExplorationRadius", 1000.0f);
    }
}

void AIIntelligenceManager::Update()
{
    const int now = gGameTime.GetTime();
    // Each timer is set to the current time, not moved on by its interval, so a long gap gives one
    // pass and no burst of late ones. If the building pass last ran at 1000 and Update comes next
    // at 5000, it runs once and is due again after 6077.
    if (now - mExplorationTimer >= kExplorationInterval)
    {
        mExplorationTimer = now;
        Explore(now);
    }
    if (now - mBuildingTimer > kBuildingInterval)
    {
        mBuildingTimer = now;
        WatchBuildings(now);
    }
    if (now - mCharacterTimer > kCharacterInterval)
    {
        mCharacterTimer = now;
        WatchCharacters(now);
    }
    if (now - mTrackingTimer > kTrackingInterval)
    {
        mTrackingTimer = now;
        FollowTargets(now);
    }
    if (now - mVehicleTimer > kVehicleInterval)
    {
        mVehicleTimer = now;
        WatchVehicles(now);
    }
}

void AIIntelligenceManager::Print(const char* text) const
{
    const Family* family = mOwner->GetFamily();
    if (family != nullptr && family->IsLocalFamily())
        VX::System::CPrint("%s", text);
}

// Without a map, or for a point that has no cell, the answer is not visible, so callers note
// nothing there.
bool AIIntelligenceManager::IsVisible(const VX::Vec2f& point) const
{
    if (gMap == nullptr)
        return false;
    const MapElement* cell = gMap->GetElement(point);
    return cell != nullptr && cell->IsVisibleTo(mOwner->GetFamilyIndex());
}

bool AIIntelligenceManager::IsFriendlyFamily(int family) const
{
    const Family* own = mOwner->GetFamily();
    // The index is compared first, so the owner's own family is friendly even while its Family
    // object cannot be found.
    return family == mOwner->GetFamilyIndex() || (own != nullptr && own->IsAllied(family));
}

void AIIntelligenceManager::Explore(int now)
{
    AIUnitManager& units = mOwner->GetUnitManager();
    // The loop steps on only in the steering branch, because erase already returns the next squad.
    // Units are released before the erase, which destroys the squad they are booked under.
    for (auto it = mSquads.begin(); it != mSquads.end();)
    {
        AIExplorationSquad& squad = **it;
        if (squad.mRetract)
        {
            units.ReleaseAll(&squad);
            it = mSquads.erase(it);
            Print("exploration team retracted");
            continue;
        }
        SteerSquad(squad);
        ++it;
    }
    // This timer is looked at only within an exploration pass, so a new squad waits for the first
    // pass after its interval. With passes exactly 1141 apart the fifth, at 5705, is the first to
    // reach 5621.
    if (now - mSquadTimer >= kSquadInterval)
    {
        mSquadTimer = now;
        CreateSquad(now);
    }
}

// Takes one of three courses for the whole squad: go home if a moving unit lost hit points, carry
// on if any unit still moves, or pick a new common destination once all have stopped.
void AIIntelligenceManager::SteerSquad(AIExplorationSquad& squad)
{
    CharacterMessageSender& sender = mOwner->GetCharacterSender();
    bool hurt = false;
    bool anyMoving = false;
    VX::Vec2f sum;
    int counted = 0;
    for (const AIUnitRecord* record : squad.mUnits)
    {
        const Character* unit = Character::FromID(record->mCharacterId);
        if (unit == nullptr)
            continue;
        const std::vector<VX::Vec2f>& path = unit->GetPath();
        const bool moving = unit->GetLocomotion() != nullptr && !unit->GetLocomotion()->IsStopped() && !path.empty();
        // Tired runners and rested walkers get the order to the same goal again with the other
        // last argument. The wide gap between 0.5 and 0.98 keeps a unit from switching back and
        // forth on every pass.
        if (moving)
        {
            anyMoving = true;
            // Way points run backwards: element 0 is where the unit goes.
            if (unit->GetStamina() <= 0.5f && unit->GetState() == ECharacterState::RUNNING)
                sender.SendMoveTo(unit->GetID(), path[0], 0);
            else if (unit->GetStamina() >= 0.98f && unit->GetState() == ECharacterState::WALKING)
                sender.SendMoveTo(unit->GetID(), path[0], 1);
            // Health is compared with the value stored on the last pass in which the unit moved,
            // then stored anew. A drop from 80 to 72 therefore raises the alarm once; at 72 on the
            // next pass the unit no longer counts as hurt.
            auto known = squad.mHitPoints.find(unit->GetID());
            if (known != squad.mHitPoints.end() && unit->GetHitPoints() < known->second)
                hurt = true;
            squad.mHitPoints[unit->GetID()] = unit->GetHitPoints();
        }
        sum = sum + unit->GetPos();
        ++counted;
    }

    // Must be tested before anyMoving: only a moving unit can set hurt, so the other order would
    // never reach the retreat.
    if (hurt)
    {
        const Family* family = mOwner->GetFamily();
        const VX::Vec2f home = family != nullptr ? family->GetHomePosition() : VX::Vec2f();
        for (AIUnitRecord* record : squad.mUnits)
        {
            sender.SendMoveTo(record->mCharacterId, home, 1);
            record->Refresh(0.0f);
        }
        return;
    }
    if (anyMoving)
    {
        for (AIUnitRecord* record : squad.mUnits)
            record->Refresh(squad.mPriority);
        return;
    }
    // Guards the division below when none of the squad's ids leads to a character any more.
    if (counted == 0)
        return;
    // The mean position stands for the squad: units at (10, 20) and (30, 40) give (20, 30).
    const float n = static_cast<float>(counted);
    const VX::Vec2f destination = ChooseDestination(VX::Vec2f(sum.x / n, sum.y / n));
    for (const AIUnitRecord* record : squad.mUnits)
        sender.SendMoveTo(record->mCharacterId, destination, 1);
}

// Picks a point in one of three ways: around the map's exploration centre if it has one, near the
// squad while the family is small or unknown, or anywhere in the city. With a map the result is
// then moved to an accessible tile.
VX::Vec2f AIIntelligenceManager::ChooseDestination(const VX::Vec2f& average) const
{
    VX::Vec2f point = average;
    const Family* family = mOwner->GetFamily();
    if (HasExplorationCentre())
    {
        const float r1 = gRandomAI.NextFloat();
        const float r2 = gRandomAI.NextFloat();
        // The area is a square, not a circle, as each axis is drawn on its own. With centre 200
        // and radius 50, a draw of 0.25 gives 200 - 0.25 * 2 * 50 = 175.
        point.x = mExplorationCentre.x + (r1 - 0.5f) * 2.0f * mExplorationRadius;
        point.y = mExplorationCentre.y + (r2 - 0.5f) * 2.0f * mExplorationRadius;
        if (gMap != nullptr)
        {
            const float tileSize = gMap->GetTileSize();
            // A centre near the edge can throw the point off the map, so it is held 5 units
            // inside. A map 100 tiles wide with tiles of 4 allows x from 5 to 395.
            point.x = std::min(std::max(point.x, 5.0f), static_cast<float>(gMap->GetWidth()) * tileSize - 5.0f);
            point.y = std::min(std::max(point.y, 5.0f), static_cast<float>(gMap->GetHeight()) * tileSize - 5.0f);
        }
    }
    else if (family == nullptr || family->GetNumSoldiers() < kRoamingSoldiers)
    {
        // Drawn into locals so that x always takes the first number. C++ leaves the order of calls
        // within one argument list open, and the sequence could then differ between builds.
        const float r1 = gRandomAI.NextFloat();
        const float r2 = gRandomAI.NextFloat();
        // A draw of 0.5 leaves the axis unchanged and 0.75 moves it by 20, so the squad stays
        // within about 40 units on each axis.
        point = average + VX::Vec2f(r1 * 80.0f - 40.0f, r2 * 80.0f - 40.0f);
    }
    else if (gMap != nullptr)
    {
        const float extentX = static_cast<float>(gMap->GetWidth()) * gMap->GetTileSize();
        const float extentY = static_cast<float>(gMap->GetHeight()) * gMap->GetTileSize();
        for (int draw = 0; draw < kMaxCityDraws; ++draw)
        {
            const float r1 = gRandomAI.NextFloat();
            const float r2 = gRandomAI.NextFloat();
            point = VX::Vec2f(r1 * extentX, r2 * extentY);
            const MapElement* cell = gMap->GetElement(point);
            // The first point this family has not explored ends the search, as does one without a
            // cell. If all draws hit explored ground, the last one is used.
            if (cell == nullptr || !cell->IsExplored(mOwner->GetFamilyIndex()))
                break;
        }
    }
    if (gMap == nullptr)
        return point;
    // Units are sent to a tile they can stand on, so the returned point may differ from the one
    // drawn.
    const VX::Vec2i tile = gMap->GetNearestAccesible(gMap->GetTilePos(point), 1);
    return gMap->TilePos2DonCoords(tile, true);
}

void AIIntelligenceManager::CreateSquad(int)
{
    const Family* family = mOwner->GetFamily();
    if (family == nullptr || family->GetCapo() == nullptr)
        return;
    // Soldiers up to the minimum count as none to spare; the clamp keeps a small family from
    // getting a negative share here.
    const float spare = std::max(0.0f, static_cast<float>(family->GetNumSoldiers()) - mSettings[MIN_SOLDIERS]);
    // The second term shrinks with every squad already out, and the + 1 avoids a division by zero
    // for the first. With 4 spare soldiers, aggressiveness 0.5, general priority 2, one squad and
    // scale 1, this is 4 * 0.5 + 2 / 2 = 3.
    const float priority = (spare * mSettings[AGGRESSIVENESS] +
                            mSettings[GENERAL_PRIORITY] / static_cast<float>(mSquads.size() + 1)) *
                           mSettings[EXPLORATION_SCALE];
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(priority > 0.0f))
        return;
    // The unit manager is given the squad's address as the holder of the units. The squad lives on
    // the heap, so moving the pointer into mSquads later leaves that address unchanged.
    std::unique_ptr<AIExplorationSquad> squad(new AIExplorationSquad());
    AIUnitManager& units = mOwner->GetUnitManager();
    const int taken = units.RequestUnits(squad.get(), family->GetCapo()->GetPos(),
                                         static_cast<int>(mSettings[MIN_TEAM_SIZE]),
                                         static_cast<int>(mSettings[MAX_TEAM_SIZE]), priority, 0.0f, 1.0f,
                                         "Intelligence");
    // The squad is destroyed on return, so whatever may be booked under its address is released
    // first.
    if (taken < 1)
    {
        units.ReleaseAll(squad.get());
        return;
    }
    squad->mRetract = false;
    squad->mPriority = priority;
    // Stores the starting health, so that the first steering pass can already notice a loss.
    for (const AIUnitRecord* record : squad->mUnits)
    {
        const Character* unit = Character::FromID(record->mCharacterId);
        if (unit != nullptr)
            squad->mHitPoints[record->mCharacterId] = unit->GetHitPoints();
    }
    mSquads.push_back(std::move(squad));
    Print("new exploration team created");
}

void AIIntelligenceManager::WatchBuildings(int now)
{
    // Buildings may have been added since SetOwner. Growing the table here keeps mBuildings[i]
    // within range below, and records already made stay as they are.
    if (mBuildings.size() < gBuildings.size())
    {
        for (size_t i = mBuildings.size(); i < gBuildings.size(); ++i)
            mBuildings.push_back({static_cast<int>(i), -1, -1, -1});
    }
    const int slot = mOwner->GetFamilyIndex();
    for (size_t i = 0; i < gBuildings.size(); ++i)
    {
        const Building* building = gBuildings[i];
        if (building == nullptr)
            continue;
        VX::Vec2i size;
        building->GetFootprint(size);
        const int width = size.x;
        const int depth = size.y;
        // Two corner tiles decide whether the building is seen, both in the last row of the
        // footprint. For a footprint of 4 by 3 they are (0, 2) and (3, 2), and one visible tile is
        // enough.
        const MapElement* left = building->GetTileElement(0, depth - 1);
        const MapElement* right = building->GetTileElement(width - 1, depth - 1);
        if (!((left != nullptr && left->IsVisibleTo(slot)) || (right != nullptr && right->IsVisibleTo(slot))))
            continue;
        // Only a building in sight reaches this point. One out of sight keeps its old record, so a
        // change of owner stays unknown until the family sees the building again.
        BuildingRecord& record = mBuildings[i];
        record.mTime = now;
        record.mOwner = building->GetOwner() != nullptr ? building->GetOwner()->mIndex : -1;
        // Hoodlums are counted only where there is neither owner nor extortioner. Zero thus means
        // seen with none counted, while -1 means never seen.
        record.mHoodlums = 0;
        if (building->GetOwner() != nullptr || building->GetExtortioner() != nullptr)
            continue;
        // Once the building is seen, the whole footprint is counted, including tiles that are not
        // visible themselves.
        for (int y = 0; y < depth; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const MapElement* cell = building->GetTileElement(x, y);
                if (cell == nullptr)
                    continue;
                for (const Character* character : cell->mCharacters)
                {
                    if (character != nullptr && character->GetType() == HOODLUM)
                        ++record.mHoodlums;
                }
            }
        }
    }
}

// Prunes old sightings first, then adds or refreshes those of this pass. Each way out after the
// pruning calls NoteSeenPoints, or EstimateStrength would go on reading entries that are gone.
void AIIntelligenceManager::WatchCharacters(int now)
{
    for (auto it = mSeenCharacters.begin(); it != mSeenCharacters.end();)
    {
        const Character* character = Character::FromID(it->first);
        const Mafioso* mafioso = AsMafioso(character);
        // Forgets characters that no longer exist or are not mafiosi, and those whose family is
        // now the owner's or an ally. A negative index means no family and is not asked about.
        bool drop = mafioso == nullptr || (mafioso->GetFamilyIndex() >= 0 && IsFriendlyFamily(mafioso->GetFamilyIndex()));
        // The dead are dropped at once, except family soldiers, whose sightings stay until they
        // grow too old. GetSeenFamilySoldiers can therefore still return them.
        if (!drop && mafioso->GetHitPoints() <= 0 && !(IsSoldier(mafioso) && mafioso->IsFamilySoldier()))
            drop = true;
        if (!drop)
        {
            // What counts is where the character is now, not where it was seen. A sighting made at
            // 100000 lapses after 140000 in the open and after 170000 for someone inside a
            // building.
            const bool inBuilding = mafioso->GetCurrentElement() != nullptr && mafioso->GetCurrentElement()->mBuilding != nullptr;
            if (now - it->second.mTime > (inBuilding ? kSightingLifeInBuilding : kSightingLife))
                drop = true;
        }
        it = drop ? mSeenCharacters.erase(it) : std::next(it);
    }

    Family* family = mOwner->GetFamily();
    if (family == nullptr)
    {
        NoteSeenPoints();
        return;
    }
    // The family keeps the position of this walk, so the loop body must not begin another
    // character walk on the same family.
    family->BeginCharacterIteration();
    for (Character* character = family->NextCharacter(); character != nullptr; character = family->NextCharacter())
    {
        const Mafioso* mafioso = AsMafioso(character);
        // Units without a family and outside a gang are nobody's business yet.
        if (mafioso == nullptr || mafioso->GetFamilyIndex() < 0 || IsFriendlyFamily(mafioso->GetFamilyIndex()))
            continue;
        const Family* theirs = mafioso->GetFamily();
        const bool boss = theirs != nullptr && theirs->GetCapo() == character;
        // The capo of another family is noticed by the stealth chance, everyone else by the
        // ordinary one.
        const float chance = boss ? mSettings[SEE_STEALTH_CHANCE] : mSettings[SEE_CHARACTER_CHANCE];
        const float draw = gRandomAI.NextFloat();
        // With a chance of 0.3 a draw of 0.25 notes the character and 0.45 does not. A miss leaves
        // any earlier sighting in place, and it goes on ageing.
        if (draw > chance)
            continue;
        mSeenCharacters[character->GetID()] = {character->GetID(), now, character->GetPosX(), character->GetPosY()};
    }
    NoteSeenPoints();
}

void AIIntelligenceManager::NoteSeenPoints()
{
    mSeenPoints.clear();
    for (const auto& entry : mSeenCharacters)
        mSeenPoints.push_back(SeenPoint{entry.first, entry.second.mX, entry.second.mY});
}

void AIIntelligenceManager::FollowTargets(int now)
{
    for (auto& entry : mTrackedTargets)
    {
        const Character* character = Character::FromID(entry.first);
        // A target out of sight keeps its last known place and time; targets are not dropped for
        // age, only through ForgetTarget.
        if (character == nullptr || !IsVisible(character->GetPos()))
            continue;
        entry.second = {entry.first, now, character->GetPosX(), character->GetPosY()};
    }
}

// Notes the vehicles in sight, then prunes. The order matters, as a vehicle refreshed here has age
// zero when the second loop tests it.
void AIIntelligenceManager::WatchVehicles(int now)
{
    Family* family = mOwner->GetFamily();
    if (family != nullptr)
    {
        family->BeginVehicleIteration();
        for (Vehicle* vehicle = family->NextVehicle(); vehicle != nullptr; vehicle = family->NextVehicle())
        {
            if (!IsVisible(vehicle->GetPosition()) || !IsIntact(*vehicle))
                continue;
            // A known vehicle keeps the owner it was first noted with, so
            // that a change of hands is seen below and forgotten.
            auto known = mVehicles.find(vehicle->GetID());
            // If a vehicle noted for family 2 now belongs to family 4, the entry keeps 2, the loop
            // below finds 4 and erases it, and a later pass can note it afresh under 4.
            const int owner = known != mVehicles.end() ? known->second.mOwner : VehicleOwner(*vehicle);
            mVehicles[vehicle->GetID()] = {vehicle->GetID(), now, owner, vehicle->GetPosition().x,
                                           vehicle->GetPosition().y};
        }
    }
    for (auto it = mVehicles.begin(); it != mVehicles.end();)
    {
        // The id is used as an index into gVehicles, so this relies on a vehicle's id being its
        // place in that list.
        const Vehicle* vehicle = VehicleAt(it->first);
        const bool drop = vehicle == nullptr || !IsIntact(*vehicle) || VehicleOwner(*vehicle) != it->second.mOwner ||
                          now - it->second.mTime > kVehicleSightingLife;
        it = drop ? mVehicles.erase(it) : std::next(it);
    }
}

AIIntelligenceManager::BuildingRecord AIIntelligenceManager::GetBuildingInfo(int building) const
{
    if (building < 0 || static_cast<size_t>(building) >= mBuildings.size())
        return {building, -1, -1, -1};
    return mBuildings[static_cast<size_t>(building)];
}

// Picks by the soldier's present family and type but returns the stored sighting. Unlike
// GetSeenSoldiers it does not ask for hit points, so the fallen are included.
std::vector<AIIntelligenceManager::CharacterSighting> AIIntelligenceManager::GetSeenFamilySoldiers(int family) const
{
    std::vector<CharacterSighting> out;
    for (const auto& entry : mSeenCharacters)
    {
        const Mafioso* mafioso = AsMafioso(Character::FromID(entry.first));
        if (IsSoldier(mafioso) && mafioso->IsFamilySoldier() && mafioso->GetFamilyIndex() == family)
            out.push_back(entry.second);
    }
    return out;
}

std::vector<AIIntelligenceManager::CharacterSighting> AIIntelligenceManager::GetSeenSoldiers(int family) const
{
    std::vector<CharacterSighting> out;
    for (const auto& entry : mSeenCharacters)
    {
        const Mafioso* mafioso = AsMafioso(Character::FromID(entry.first));
        if (!IsSoldier(mafioso) || mafioso->GetHitPoints() <= 0 || mafioso->GetRank() != 5)
            continue;
        // With -1 only the owner's own index is refused, so a soldier whose family has just become
        // an ally is still returned until the next character pass drops him.
        const bool wanted = family == -1 ? mafioso->GetFamilyIndex() != mOwner->GetFamilyIndex()
                                         : mafioso->GetFamilyIndex() == family;
        if (wanted)
            out.push_back(entry.second);
    }
    return out;
}

std::vector<AIIntelligenceManager::CharacterSighting>
AIIntelligenceManager::GetNearestCharacters(const VX::Vec2f& point, float radius, int count) const
{
    // Holds the best finds so far, sorted by distance. A negative count means no limit, and a
    // count of zero gives an empty result.
    std::vector<std::pair<float, CharacterSighting>> found;
    for (const auto& entry : mSeenCharacters)
    {
        const Character* character = Character::FromID(entry.first);
        if (character == nullptr || character->GetHitPoints() <= 0)
            continue;
        const float d = PathFinder::EstimateDistance(VX::Vec2f(entry.second.mX, entry.second.mY), point);
        if (!(d < radius))
            continue;
        found.push_back({d, entry.second});
        std::stable_sort(found.begin(), found.end(),
                         [](const std::pair<float, CharacterSighting>& a, const std::pair<float, CharacterSighting>& b) {
                             return a.first < b.first;
                         });
        if (count >= 0 && static_cast<int>(found.size()) > count)
            found.resize(static_cast<size_t>(count));
        // Once the list is full, the farthest entry kept becomes the new radius, and later ones
        // must be strictly nearer. With count 2 and distances 40, 70, 60, 65, the radius falls to
        // 70, then 60 replaces 70, and 65 is refused. On a tie the lower id stays, being first in
        // the map.
        if (count > 0 && static_cast<int>(found.size()) == count)
            radius = found.back().first;
    }
    std::vector<CharacterSighting> out;
    for (const auto& entry : found)
        out.push_back(entry.second);
    return out;
}

// Adds up the strength of living characters and manned vehicles noted within the radius. Distance
// is measured from where each was last seen, while strength and passengers are taken as they are
// now.
float AIIntelligenceManager::EstimateStrength(const VX::Vec2f& point, float radius) const
{
    float strength = 0.0f;
    for (const SeenPoint& entry : mSeenPoints)
    {
        const VX::Vec2f seen(entry.mX, entry.mY);
        // Most sightings are far off: the straight estimate, which the
        // distance through the rooms never undercuts, turns them away before
        // the character and the rooms are looked up. The margin keeps a last
        // bit of rounding from turning away one the rooms would let in.
        if (StraightEstimate(seen, point) > radius * 1.001f + 0.01f)
            continue;
        const Character* character = Character::FromID(entry.mID);
        if (character == nullptr || character->GetHitPoints() <= 0)
            continue;
        // The exact test still has to follow, because the estimate above ignores rooms and lets in
        // a little more than the radius.
        if (!(PathFinder::EstimateDistance(seen, point) < radius))
            continue;
        strength += AIUnitManager::GetCharacterStrength(character);
    }
    for (const auto& entry : mVehicles)
    {
        const Vehicle* vehicle = VehicleAt(entry.first);
        if (vehicle == nullptr || !IsIntact(*vehicle) || vehicle->GetKind() != Vehicle::KIND_DRIVABLE)
            continue;
        const int owner = VehicleOwner(*vehicle);
        const int passengers = vehicle->GetNumPassengers();
        // Leaves out only empty vehicles, those without a family and the owner's own; an ally's
        // vehicle is counted, unlike in GetHostileVehicles.
        if (owner < 0 || owner == mOwner->GetFamilyIndex() || passengers <= 0)
            continue;
        // Vehicles are measured in a plain straight line, not by the path finder's estimate used
        // for characters.
        if (!(VX::Vec2f(entry.second.mX, entry.second.mY).Dist(point) < radius))
            continue;
        // Two passengers give 3 * 2 + 3 = 9.
        strength += 3.0f * static_cast<float>(passengers) + 3.0f;
    }
    return strength;
}

// Makes an entry even for a target out of sight, because FollowTargets refreshes only ids already
// in the map. Calling it again for a hidden target replaces the last known place with the blank
// entry.
void AIIntelligenceManager::TrackTarget(int character)
{
    const Character* target = Character::FromID(character);
    if (target != nullptr && IsVisible(target->GetPos()))
        mTrackedTargets[character] = {character, gGameTime.GetTime(), target->GetPosX(), target->GetPosY()};
    else
        mTrackedTargets[character] = {character, -1, 0.0f, 0.0f};
}

void AIIntelligenceManager::ForgetTarget(int character)
{
    mTrackedTargets.erase(character);
}

AIIntelligenceManager::CharacterSighting AIIntelligenceManager::GetLastSighting(int character) const
{
    auto found = mTrackedTargets.find(character);
    // Lets the caller tell two cases apart: mCharacter of -1 means the target is not tracked,
    // while a real id with mTime of -1 means it is tracked but has not been seen yet.
    return found != mTrackedTargets.end() ? found->second : CharacterSighting{-1, -1, 0.0f, 0.0f};
}

AIIntelligenceManager::VehicleSighting AIIntelligenceManager::GetVehicleSighting(int vehicle) const
{
    auto found = mVehicles.find(vehicle);
    // An unknown vehicle gives -1 in every field, so callers should look at mVehicle before using
    // the position.
    return found != mVehicles.end() ? found->second : VehicleSighting{-1, -1, -1, -1.0f, -1.0f};
}

std::vector<AIIntelligenceManager::VehicleSighting> AIIntelligenceManager::GetHostileVehicles() const
{
    std::vector<VehicleSighting> out;
    for (const auto& entry : mVehicles)
    {
        // Judges by the owner noted at the sighting, not the present one, so a vehicle that
        // changed hands counts under its old owner until WatchVehicles drops it.
        if (entry.second.mOwner != -1 && !IsFriendlyFamily(entry.second.mOwner))
            out.push_back(entry.second);
    }
    return out;
}
