#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterMarkers.h"
#include "game/characters/CharacterFactory.h"
#include "game/characters/CharacterSpeech.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/Player.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VehiclePlacement.h"
#include "game/play/TrafficDriver.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/civilians/Prospect.h"
#include "game/units/Mafioso.h"

namespace
{
const int kRandomPosAttempts = 20;
const int kTrafficSpawnInterval = 1000;
const int kMaxTrafficVehicles = 50;
const int kDefaultNumVehicles = -666;
const EVehicleType kTrafficTypes[4] = {TRUCK, CHRYSLER, TOWNCAR, MINI};
const ECharacterType kNoVisualType = static_cast<ECharacterType>(-1);
const ECharacterType kSpouseCandidate = static_cast<ECharacterType>(49);

int MapInt(const char* section, const char* key, int defaultValue)
{
    if (gMapIniFile == nullptr)
        return defaultValue;
    return gMapIniFile->GetIntValue(section, key, defaultValue);
}

int MapWidth()
{
    return gMap != nullptr ? gMap->GetWidth() : 0;
}

int MapHeight()
{
    return gMap != nullptr ? gMap->GetHeight() : 0;
}
} // namespace

Character* World::BringCharacterIntoPlay(ECharacterType type, Business* business, bool placeInside,
                                         ECharacterType visualType, int value)
{
    // With every id in use no character comes into play.
    if (gFreeCharacterIDs.empty())
    {
        VX::System::CPrint("character activation failed: %d", mActivationCounter);
        return nullptr;
    }
    // The last free id is taken, so every machine hands out the same ids.
    ++mActivationCounter;
    int id = gFreeCharacterIDs.back();
    gFreeCharacterIDs.pop_back();
    gActiveCharacterIDs.push_back(id);

    // The character is made and entered in the table under its id; one that
    // cannot be made gives its id back, so the next activation takes it.
    Character* character = CreateCharacter(type, value == -1 ? id : value, visualType);
    if (character == nullptr)
    {
        gActiveCharacterIDs.pop_back();
        gFreeCharacterIDs.push_back(id);
        VX::System::CPrint("World::ActivateCharacter(): no character of type %d could be made", static_cast<int>(type));
        return nullptr;
    }
    if (static_cast<size_t>(id) >= gCharacterTable.size())
        gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
    gCharacterTable[static_cast<size_t>(id)] = character;
    character->SetID(id);
    Family::ResetCharacterMark(id);
    character->AttachSpeech(new CharacterSpeech(id));

    // Somewhere on the pavement first, then at the business if there is one.
    SetRandomPos(character);

    // A character placed at the door stays there, facing in: nothing walks it
    // to the inside point.
    if (business != nullptr && business->GetBuilding() != nullptr)
    {
        VX::Vec2f inside = business->GetBuilding()->LocalToWorld(business->GetLocalPoint());
        VX::Vec2f door;
        int heading = 0;
        if (placeInside || !business->GetEntrance(door, heading))
        {
            character->SetPos(inside.x, inside.y);
        }
        else
        {
            character->SetPos(door.x, door.y);
            VX::Vec2f in = inside - door;
            character->SetAngle(VX::ATan2(in.y, in.x));
        }
    }

    character->Update();
    return character;
}

void World::TakeCharacterOutOfPlay(int id, bool queueRespawn)
{
    // An id out of the table or without a character leaves nothing to do.
    if (id < 0 || id >= static_cast<int>(gCharacterTable.size()))
        return;
    Character* character = gCharacterTable[static_cast<size_t>(id)];
    if (character == nullptr)
        return;

    // A character out of play is never among the selected ones.
    character->GetVisual().SetVisible(false);
    // Nor does its sparkle stay in the world's visual dynamics.
    CharacterMarkers::EndBlessCurse(*character);

    // A respawn draws a building without an owner, else a residential one;
    // a civilian queues its spawn point once one is found.
    if (queueRespawn && !gBuildings.empty())
    {
        uint32_t count = static_cast<uint32_t>(gBuildings.size());
        Building* found = nullptr;
        for (int i = 0; i < 40 && found == nullptr; ++i)
        {
            Building* building = gBuildings[gRandomGeneral.NextInt() % count];
            if (building != nullptr && building->GetOwner() == nullptr)
                found = building;
        }
        for (int i = 0; i < 30 && found == nullptr; ++i)
        {
            Building* building = gBuildings[gRandomGeneral.NextInt() % count];
            if (building != nullptr && building->GetBusinessKind() == EBusinessKind::RESIDENTIAL)
                found = building;
        }
        if (found != nullptr && character->GetCharacterClass() == Character::CLASS_CIVILIAN)
        {
            Civilian* civilian = dynamic_cast<Civilian*>(character);
            if (civilian != nullptr)
                mCivilianSpawnQueue.push_back(civilian->GetSpawnPosition());
        }
    }

    --mActivationCounter;

    // A bounty on the character is settled; nobody collects it here.
    if (character->GetContractMode() == 1 || character->GetContractMode() == 2)
        Family::PayBounty(character->GetContractFamily(), nullptr, character);

    // The character may not stay behind in any family's roles or lists: the
    // winning criteria and the family rules read them every step, and a
    // family other than its own may hold it too (a roster entry, a spouse).
    Mafioso* member = dynamic_cast<Mafioso*>(character);
    if (member != nullptr && member->GetFamily() != nullptr)
        member->GetFamily()->RemoveCharacter(character);
    for (Family& family : gFamilies)
        family.ForgetLeavingCharacter(character);
    for (Building* building : gBuildings)
    {
        if (building != nullptr && building->GetBusiness() != nullptr)
            building->GetBusiness()->RemoveCharacter(character);
    }

    // The destructor moves the id from the active ids to the free ids.
    delete character;
    gCharacterTable[static_cast<size_t>(id)] = nullptr;
    // The id is free for the next character, which starts without its scores.
    gGameStatistics.ForgetCharacter(id);
}

Civilian* World::ActivateCivilian(const VX::Vec2f& position, Business* business)
{
    ECharacterType type;
    ECharacterType visualType = kNoVisualType;
    float r = gRandomCivilians.NextFloat();
    if (r >= 0.2f)
    {
        type = PROSPECT;
        // The look follows what the businesses around the point recruit.
        visualType = Prospect::ChooseVisualType(position);
    }
    else
    {
        float r2 = gRandomCivilians.NextFloat();
        if (r2 >= 0.63f)
        {
            type = kSpouseCandidate;
            static const ECharacterType kLooks[3] = {SPOUSESPORTY, SPOUSEINTELLECTUAL, SPOUSESEDUCTIVE};
            visualType = kLooks[gRandomCivilians.NextInt() % 3u];
        }
        else
        {
            type = (gRandomCivilians.NextInt() & 3u) != 0 ? CIVILIAN_MALE : CIVILIAN_FEMALE;
        }
    }
    Character* character = ActivateCharacter(type, business, false, visualType, -1);
    Civilian* civilian = dynamic_cast<Civilian*>(character);
    if (civilian != nullptr)
        civilian->SetSpawnPosition(position);
    return civilian;
}

void World::SetRandomPos(Character* character)
{
    // A map too small for the draw's margins (3 cells on each side) would take
    // the draws modulo zero or less: nothing is drawn and the character stays,
    // alike on every machine.
    if (gMap == nullptr || gMap->GetWidth() <= 6 || gMap->GetHeight() <= 5)
        return;
    VX::Vec2i cell(0, 0);
    for (int attempt = 0; attempt < kRandomPosAttempts; ++attempt)
    {
        // y before x, one draw per statement: every machine draws them in this order.
        uint32_t drawY = gRandomGeneral.NextInt();
        int y = static_cast<int>((drawY >> 1) % static_cast<uint32_t>(gMap->GetHeight() - 5)) + 3;
        uint32_t drawX = gRandomGeneral.NextInt();
        int x = static_cast<int>((drawX >> 1) % static_cast<uint32_t>(gMap->GetWidth() - 6)) + 3;
        cell = gMap->GetNearestAccesible(VX::Vec2i(x, y), AMS_PAVEMENT);
        if (!mCrowdingCheck || 4 * CountCharactersAround(cell, character) < 25)
            break;
    }
    const float cellSize = gMap->GetTileSize();
    VX::Vec2f corner = gMap->TilePos2DonCoords(cell, false);
    float offsetX = gRandomGeneral.NextFloat() * cellSize;
    float offsetY = gRandomGeneral.NextFloat() * cellSize;
    character->SetPos(corner.x + offsetX, corner.y + offsetY);
}

int World::CountCharactersAround(const VX::Vec2i& cell, const Character* placed) const
{
    // Characters do not enter the map's cells, so they are counted by the
    // cell their position lies in, in activation order.
    const float cellSize = gMap->GetTileSize();
    int count = 0;
    for (int id : gActiveCharacterIDs)
    {
        const Character* other =
            id >= 0 && id < static_cast<int>(gCharacterTable.size()) ? gCharacterTable[static_cast<size_t>(id)] : nullptr;
        if (other == nullptr || other == placed)
            continue;
        const VX::Vec2f& pos = other->GetPos();
        if (pos.x < 0.0f || pos.y < 0.0f)
            continue;
        int cx = static_cast<int>(pos.x / cellSize);
        int cy = static_cast<int>(pos.y / cellSize);
        if (cx >= cell.x - 2 && cx <= cell.x + 2 && cy >= cell.y - 2 && cy <= cell.y + 2)
            ++count;
    }
    return count;
}

void World::SpawnNPCs()
{
    // The civilians spread out while the city is first filled; a map without
    // a number gets one civilian per four cells.
    mCrowdingCheck = true;
    mMaxCivilians = MapInt("Logic", "NumCivilians", -1);
    if (mMaxCivilians < 0)
        mMaxCivilians = MapWidth() * MapHeight() / 4;

    // Civilians, and a construction worker for every twenty of them.
    int wanted = GetNumWantedCivilians();
    for (int i = 0; i < wanted; ++i)
        ActivateCivilian(VX::Vec2f(-1.0f, -1.0f), nullptr);
    for (int i = 0; i < wanted / 20; ++i)
        ActivateCharacter(CONSTRUCTIONWORKER, nullptr, false, kNoVisualType, -1);
    mCrowdingCheck = false;

    // The gangs of the businesses.
    for (Building* building : gBuildings)
    {
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        if (business != nullptr)
            PlaceGang(*building, *business);
    }
}

void World::PlaceGang(Building& building, Business& business)
{
    const BusinessLevelProperties* properties = BusinessProperties::Find(business.GetType(), 0);
    if (properties == nullptr || properties->mMaxHoodlums <= 0)
        return;
    const int h = properties->mMaxHoodlums;
    const bool guards = properties->mHoodlumType == SECURITYGUARD;
    const bool placed = building.GetOwner() == nullptr && building.GetExtortioner() == nullptr && building.IsNPC();

    // A gang's leader, or a guard, in a building no family holds.
    if (placed)
    {
        if (guards)
            ActivateCharacter(HOODLUM, &business, true, SECURITYGUARD, -1);
        else
            ActivateCharacter(HOODLUMLEADER, &business, true, kNoVisualType, -1);
    }

    // The size is drawn for every gang building, placed or not, so the
    // general generator moves alike whatever each machine's buildings hold.
    int g = 1;
    if (h - 1 > 0)
    {
        const int half = (h - 1) / 2;
        uint32_t draw = gRandomGeneral.NextInt();
        int m = half + static_cast<int>((draw & 255u) % static_cast<uint32_t>((h - 1) - half));
        if (m > 1)
        {
            g = m;
            int streetGirls = 0;
            int henchmen = 0;
            for (int i = 1; i < m; ++i)
            {
                if (!placed)
                    continue;
                ECharacterType looks = kNoVisualType;
                if (guards)
                {
                    looks = SECURITYGUARD;
                }
                else if (streetGirls > 1 || henchmen > 1)
                {
                    uint32_t pick = gRandomGeneral.NextInt();
                    looks = static_cast<ECharacterType>((pick & 1u) * 2u);
                }
                Character* member = ActivateCharacter(HOODLUM, &business, true, looks, -1);
                ECharacterType chosen = member != nullptr ? member->GetVisualType() : kNoVisualType;
                if (chosen == STREETGIRL)
                    ++streetGirls;
                else if (chosen == HENCHMAN)
                    ++henchmen;
            }
            if (placed)
                business.SetHoodlumTimer(m * 1000);
        }
    }

    business.SetGangSize(g);
}

void World::InitVehicles()
{
    int maximum = MapInt("Logic", "NumVehicles", kDefaultNumVehicles);
    if (maximum == kDefaultNumVehicles)
        maximum = static_cast<int>(MapWidth() * MapHeight() * 0.005);
    if (maximum > kMaxTrafficVehicles)
        maximum = kMaxTrafficVehicles;
    if (maximum < 0)
        maximum = 0;
    mMaxTraffic = maximum;
    mSpotTimes.assign(static_cast<size_t>(maximum), -1);
    mCurrentTraffic = 0;
    mLastTrafficSpawnTime = 0;
    for (int i = 0; i < maximum; ++i)
    {
        float y = gRandomGeneral.NextFloat() * MapHeight() * 5.0f;
        float x = gRandomGeneral.NextFloat() * MapWidth() * 5.0f;
        VX::Vec2f spot;
        float direction = 0.0f;
        if (FindFreeVehicleSpot(VX::Vec2f(x, y), spot, direction, true) &&
            ActivateVehicle(kTrafficTypes[i % 4], direction, spot) != nullptr)
            ++mCurrentTraffic;
    }
}

void World::UpdateVehicles()
{
    // Burned-out wrecks and towed cars leave their slot.
    for (size_t slot = 0; slot < gVehicles.size(); ++slot)
    {
        Vehicle* vehicle = gVehicles[slot];
        if (vehicle == nullptr || !vehicle->IsRemoved())
            continue;
        gVehicles[slot] = nullptr;
        --mCurrentTraffic;
        if (mSpotTimes.size() <= slot)
            mSpotTimes.resize(slot + 1, -1);
        mSpotTimes[slot] = gGameTime.GetTime();
        delete vehicle;
    }

    // New traffic.
    int now = gGameTime.GetTime();
    if (mCurrentTraffic < mMaxTraffic && now - mLastTrafficSpawnTime > kTrafficSpawnInterval)
    {
        mLastTrafficSpawnTime = now;
        for (size_t i = 0; i < mSpotTimes.size(); ++i)
        {
            if (!VehicleSpotAvailable(static_cast<int>(i)))
                continue;
            float y = gRandomGeneral.NextFloat() * MapHeight() * 5.0f;
            float x = gRandomGeneral.NextFloat() * MapWidth() * 5.0f;
            VX::Vec2f spot;
            float direction = 0.0f;
            if (FindFreeVehicleSpot(VX::Vec2f(x, y), spot, direction, true) &&
                ActivateVehicle(kTrafficTypes[i % 4], direction, spot) != nullptr)
            {
                mSpotTimes[i] = -1;
                ++mCurrentTraffic;
            }
        }
    }

    // The city's own cars drive, then every car moves.
    TrafficDriver::DriveAll();
    Vehicle::UpdateAll();
    TrafficDriver::AfterPhysics();
}
