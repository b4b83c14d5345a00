/*
 * Brings characters and vehicles into the world and takes them out again. SpawnNPCs and
 * InitVehicles fill a new game, going through ActivateCivilian, ActivateCharacter and
 * ActivateVehicle; UpdateVehicles later removes finished vehicles and sends new traffic.
 * Characters are found by their id in gCharacterTable, vehicles by their slot in gVehicles, with
 * mSpotTimes noting when a slot was freed. Places and looks come from the shared random
 * generators, so the number and order of the draws is part of the behaviour.
 */
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterFactory.h"
#include "game/core/DeterministicRandom.h"
#include "game/core/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/core/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/objects/DrivableVehicle.h"
#include "game/units/Civilian.h"

namespace
{
const int kSpotDelay = 20000;
const int kTrafficSpawnInterval = 1000;
const int kMaxTrafficVehicles = 50;
const int kDefaultNumVehicles = -666;
const EVehicleType kTrafficTypes[4] = {TRUCK, CHRYSLER, TOWNCAR, MINI};
const ECharacterType kNoVisualType = static_cast<ECharacterType>(-1);
const ECharacterType kSpouseCandidate = static_cast<ECharacterType>(49);

int MapInt(const char* section, const char* key, int defaultValue)
{
    // Without a map file every setting takes its default, so callers need no check of their own.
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

// Returns null when no id is free, and nothing has changed then. The new character always gets a
// random position here; a caller that wants another one must set it afterwards. A value of -1
// passes the id to CreateCharacter instead.
Character* World::ActivateCharacter(ECharacterType type, Business* business, bool, ECharacterType visualType, int value)
{
    // 1.
    if (gFreeCharacterIDs.empty())
    {
        VX::System::CPrint("character activation failed: %d", mActivationCounter);
        return nullptr;
    }
    // 2.
    ++mActivationCounter;
    int id = gFreeCharacterIDs.back();
    gFreeCharacterIDs.pop_back();
    gActiveCharacterIDs.push_back(id);

    // 3. The character's speech component comes with the speech events.
    Character* character = CreateCharacter(type, value == -1 ? id : value, visualType);
    // The id is the index into the table, which grows to fit it: id 12 with 10 entries makes 13,
    // the new ones null.
    if (static_cast<size_t>(id) >= gCharacterTable.size())
        gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
    gCharacterTable[static_cast<size_t>(id)] = character;
    character->SetID(id);

    // 4.
    SetRandomPos(character);

    // 5. Placing at a business waits for the businesses.
    (void)business;

    // 6.
    character->Update();
    return character;
}

// An id out of range or with an empty slot is ignored, so a second call for the same id does
// nothing.
void World::DeActivateCharacter(int id, bool queueRespawn)
{
    // 1.
    if (id < 0 || id >= static_cast<int>(gCharacterTable.size()))
        return;
    Character* character = gCharacterTable[static_cast<size_t>(id)];
    if (character == nullptr)
        return;

    // 2.-3. Contracts and the character's visuals come with the family rules
    // and the character core.

    // 4.
    if (queueRespawn && !gBuildings.empty())
    {
        // Up to 40 random tries look for a building without an owner, then up to 30 for a
        // residential one. The building only decides whether a respawn is queued. The draws come
        // before the test for a civilian, so moving that test up would shift every later number of
        // gRandomGeneral.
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

    // 5.
    --mActivationCounter;

    // 6. The spouse belongs to the family rules. A capo that leaves play must
    // not stay behind as the family's capo: the winning criteria read it every
    // step.
    for (Family& family : gFamilies)
    {
        if (family.GetCapo() == character)
            family.SetCapo(nullptr);
    }

    // 7. The destructor moves the id from the active ids to the free ids.
    delete character;
    // The null slot marks the id as unused: orders still on their way to it are dropped by
    // ExecuteCharacterOrder.
    gCharacterTable[static_cast<size_t>(id)] = nullptr;
}

// With even draws from 0 to 1, 80 % become prospects. Of the other 20 %, 37 % (7.4 % of all)
// become spouse candidates and the rest (12.6 %) plain civilians. Returns null when no id was
// free. The position is only stored as the spawn position; ActivateCharacter has already placed
// the character at random.
Civilian* World::ActivateCivilian(const VX::Vec2f& position, Business* business)
{
    ECharacterType type;
    ECharacterType visualType = kNoVisualType;
    float r = gRandomCivilians.NextFloat();
    if (r >= 0.2f)
    {
        type = PROSPECT;
        // The prospect's later unit type is chosen from nearby businesses, which
        // come later; until then the prospect takes any looks.
        visualType = kNoVisualType;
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
            // The two lowest bits are zero in one case of four, so three of four are male.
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
    // Without a city map there is nowhere to stand; nothing is drawn, alike on
    // every machine.
    if (gMap == nullptr || gMap->GetWidth() <= 6 || gMap->GetHeight() <= 5)
        return;
    // The accessible cells and the crowding count come with the city map's
    // costs; until then every cell is accepted.
    uint32_t y = (gRandomGeneral.NextInt() >> 1) % static_cast<uint32_t>(gMap->GetHeight() - 5) + 3;
    // The guard above keeps both divisors at 1 or more. On a map of 100 x 100 cells y runs from 3
    // to 97 and x from 3 to 96, so the outer cells are never drawn.
    uint32_t x = (gRandomGeneral.NextInt() >> 1) % static_cast<uint32_t>(gMap->GetWidth() - 6) + 3;
    // The city map has one cell per tile: the corner of the drawn cell plus a
    // random offset inside it.
    const float cellSize = gMap->GetTileSize();
    float px = x * cellSize + gRandomGeneral.NextFloat() * cellSize;
    float py = y * cellSize + gRandomGeneral.NextFloat() * cellSize;
    character->SetPos(px, py);
}

void World::SpawnNPCs()
{
    mMaxCivilians = MapInt("Logic", "NumCivilians", -1);
    // A missing or negative number gives one civilian for every four cells: a map of 100 x 80 gets
    // 2000.
    if (mMaxCivilians < 0)
        mMaxCivilians = MapWidth() * MapHeight() / 4;
    int wanted = GetNumWantedCivilians();
    for (int i = 0; i < wanted; ++i)
        ActivateCivilian(VX::Vec2f(-1.0f, -1.0f), nullptr);
    // One worker comes for every full 20 wanted civilians: 45 give 2, and fewer than 20 give none.
    for (int i = 0; i < wanted / 20; ++i)
        ActivateCharacter(CONSTRUCTIONWORKER, nullptr, false, kNoVisualType, -1);
    // The gangs of the buildings come with the business properties.
}

// Returns null without a map or when the position lies on no map element. Otherwise it takes the
// first empty slot whose waiting time is over, or appends a new one, so fresh slots are added
// while wrecks' slots are still waiting.
Vehicle* World::ActivateVehicle(EVehicleType type, float direction, const VX::Vec2f& position)
{
    if (gMap == nullptr || gMap->GetElement(position) == nullptr)
        return nullptr;
    Vehicle* vehicle = nullptr;
    for (size_t slot = 0; slot < gVehicles.size(); ++slot)
    {
        if (gVehicles[slot] == nullptr && VehicleSpotAvailable(static_cast<int>(slot)))
        {
            // The number given to the vehicle must equal its index in gVehicles, since
            // ExecuteVehicleOrder finds the target by that index.
            vehicle = new DrivableVehicle(type, static_cast<int>(slot));
            gVehicles[slot] = vehicle;
            break;
        }
    }
    if (vehicle == nullptr)
    {
        vehicle = new DrivableVehicle(type, static_cast<int>(gVehicles.size()));
        gVehicles.push_back(vehicle);
        mSpotTimes.push_back(-1);
    }
    vehicle->InitPhysics();
    vehicle->SetDirection(direction);
    vehicle->SetPosition(position);
    return vehicle;
}

// A time of -1 means there is no freed slot to wait for, so the answer is no. A slot freed at time
// 5000 opens again only after 25000, at 25001 at the earliest.
bool World::VehicleSpotAvailable(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(mSpotTimes.size()))
        return false;
    int32_t time = mSpotTimes[static_cast<size_t>(slot)];
    return time != -1 && gGameTime.GetTime() - time > kSpotDelay;
}

void World::InitVehicles()
{
    int maximum = MapInt("Logic", "NumVehicles", kDefaultNumVehicles);
    // The odd default tells a missing setting from a real 0. A map of 100 x 80 then gets 40
    // vehicles; 200 x 200 would give 200 and is cut to 50.
    if (maximum == kDefaultNumVehicles)
        maximum = static_cast<int>(MapWidth() * MapHeight() * 0.005);
    if (maximum > kMaxTrafficVehicles)
        maximum = kMaxTrafficVehicles;
    // A negative number from the map file would turn into a huge size in the assign below.
    if (maximum < 0)
        maximum = 0;
    mMaxTraffic = maximum;
    mSpotTimes.assign(static_cast<size_t>(maximum), -1);
    mCurrentTraffic = 0;
    mLastTrafficSpawnTime = 0;
    for (int i = 0; i < maximum; ++i)
    {
        // Drawing y and x in separate statements fixes their order. As arguments of one call they
        // could be evaluated in either order, and machines could disagree on the spot.
        float y = gRandomGeneral.NextFloat() * MapHeight() * 5.0f;
        float x = gRandomGeneral.NextFloat() * MapWidth() * 5.0f;
        VX::Vec2f spot;
        float direction = 0.0f;
        // Each round tries once, and a round without a free spot is not repeated, so the traffic
        // may start below the maximum.
        if (FindFreeVehicleSpot(VX::Vec2f(x, y), spot, direction, true) &&
            ActivateVehicle(kTrafficTypes[i % 4], direction, spot) != nullptr)
            ++mCurrentTraffic;
    }
}

void World::UpdateVehicles()
{
    // 1. Burned-out wrecks leave their slot.
    for (size_t slot = 0; slot < gVehicles.size(); ++slot)
    {
        Vehicle* vehicle = gVehicles[slot];
        if (vehicle == nullptr || !vehicle->IsFinished())
            continue;
        gVehicles[slot] = nullptr;
        --mCurrentTraffic;
        // Slots appended later can lie beyond mSpotTimes: slot 7 with 5 entries makes it 8 long,
        // and the entries between get -1.
        if (mSpotTimes.size() <= slot)
            mSpotTimes.resize(slot + 1, -1);
        mSpotTimes[slot] = gGameTime.GetTime();
        delete vehicle;
    }

    // 2. New traffic.
    int now = gGameTime.GetTime();
    if (mCurrentTraffic < mMaxTraffic && now - mLastTrafficSpawnTime > kTrafficSpawnInterval)
    {
        // Set before the attempts, so a round that finds no free place also waits the full
        // interval before the next.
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

    // 3.
    Vehicle::UpdateAll();
}
