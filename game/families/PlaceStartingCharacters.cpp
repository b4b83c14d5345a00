#include "game/families/PlaceStartingCharacters.h"

#include "engine/core/System.h"
#include "engine/render/Vec2f.h"
#include "game/characters/Character.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/Player.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/units/Mafioso.h"

namespace
{
const float kHalfPi = 1.57079633f;
const int kOrderEnterBuilding = 7;
const int kClickModeGuard = 1;
const ECharacterType kNoVisualType = static_cast<ECharacterType>(-1);
const ECharacterType kSafehouseUnits[7] = {HENCHMAN, HENCHMAN, GUNMAN, GUNMAN, BOUNCER, STREETGIRL, STREETGIRL};

Character* Activate(ECharacterType type)
{
    return g_pWorld->ActivateCharacter(type, nullptr, false, kNoVisualType, -1);
}

void PutAt(Character* character, const VX::Vec2f& position)
{
    character->SetPos(position.x, position.y);
}

void JoinFamily(Character* character, int family)
{
    Mafioso* mafioso = dynamic_cast<Mafioso*>(character);
    if (mafioso != nullptr)
        mafioso->SetFamily(&gFamilies[family]);
}

void GiveBuilding(Building* building, Family& family)
{
    building->SetOwner(&family);
}

// The orders travel through the lockstep, so only the host sends them; every
// machine carries them out in the same step.
CharacterMessageSender* HostSender(int family)
{
    if (!g_pWorld->IsHosting())
        return nullptr;
    Player* player = g_pWorld->GetPlayer(family);
    return player != nullptr ? &player->GetCharacterSender() : nullptr;
}

void OrderInto(CharacterMessageSender* sender, const Character* character, const Building* building)
{
    if (sender != nullptr)
        sender->SendOrderEx(character->GetID(), kOrderEnterBuilding, building->GetId(), 1, 0);
}

void MarkOverlordsUnit(Character* unit, const Family& family)
{
    Mafioso* mafioso = dynamic_cast<Mafioso*>(unit);
    if (mafioso != nullptr && family.GetBossMode() == 1)
        mafioso->SetNPCBossControlled(true);
}

// A unit of the family's safehouse or residential crew. Null when no id was free.
Character* AddUnit(ECharacterType type, Family& family, bool computer, const VX::Vec2f& position)
{
    Character* unit = Activate(type);
    if (unit == nullptr)
        return nullptr;
    if (!computer)
        unit->SetHumanFamily(true);
    family.AddSoldier(unit);
    // Under an overlord the crew is his until he is gone.
    MarkOverlordsUnit(unit, family);
    PutAt(unit, position);
    return unit;
}
} // namespace

void PlaceStartingCharacters(const char* name, int family, const VX::Vec2f& start, bool useSafehouse, bool computer)
{
    if (g_pWorld == nullptr || family < 0 || family >= Family::kNumFamilies)
    {
        VX::System::CPrint("PlaceStartingCharacters(): no family %d", family);
        return;
    }
    Family& record = gFamilies[family];
    CharacterMessageSender* sender = HostSender(family);

    // The safehouse and the residential business nearest the start.
    Business* safehouse = FindNearestSafehouse(start, true);
    Business* residential = FindNearestResidentialBusiness(start, true, false);

    // Without a safehouse the family starts in the open, at the start point.
    if (safehouse == nullptr)
        useSafehouse = false;
    Building* house = useSafehouse ? safehouse->GetBuilding() : nullptr;
    VX::Vec2f p = house != nullptr ? house->LocalToWorld(VX::Vec2f(5.0f, 12.0f)) : start;

    // The boss, unless a computer family's office holder leads it. A character
    // that finds no free id is left out with everything done to it; what is
    // drawn from the generators stays the same.
    Character* boss = nullptr;
    if (!(useSafehouse && computer))
    {
        boss = Activate(PELNO);
        if (boss != nullptr)
        {
            PutAt(boss, house != nullptr ? house->LocalToWorld(VX::Vec2f(5.0f, 23.0f)) : p);
            boss->SetName(name);
            record.SetCapo(boss);
            p = boss->GetPos();
            if (house != nullptr)
            {
                const Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTile(house->GetRootTile()) : nullptr;
                const int rotation = tile != nullptr ? tile->GetRotation() : 0;
                boss->SetAngle(static_cast<float>(rotation - 1) * kHalfPi);
            }
        }
    }

    // A computer family's boss has a spouse from the start.
    if (computer)
    {
        Character* spouse = Activate(SPOUSE);
        if (spouse != nullptr)
        {
            PutAt(spouse, VX::Vec2f(p.x + 1.0f, p.y));
            JoinFamily(spouse, family);
            record.SetSpouse(spouse);
        }
    }

    // The simple start: the boss and a bouncer.
    if (house == nullptr)
    {
        record.SetBossMode(0);
        if (boss != nullptr)
        {
            boss->SetCurrentWeaponIndex(1);
            boss->Update();
        }
        Character* bouncer = Activate(BOUNCER);
        if (bouncer != nullptr)
        {
            PutAt(bouncer, VX::Vec2f(p.x - 1.0f, p.y));
            JoinFamily(bouncer, family);
            bouncer->Update();
        }
        return;
    }

    // The office holder runs a computer family; a human family's boss
    // leaves the office to him.
    Character* office = Activate(NPCBOSS);
    if (office != nullptr)
        PutAt(office, VX::Vec2f(p.x, p.y - 1.0f));
    if (computer)
    {
        if (office != nullptr)
            record.SetCapo(office);
        record.SetBossMode(0);
    }
    else
    {
        if (office != nullptr)
        {
            record.AddSoldier(office);
            office->SetHumanFamily(true);
        }
        record.SetBossMode(1);
        MarkOverlordsUnit(office, record);
    }

    // The safehouse becomes the family's; the office holder goes in by its door.
    GiveBuilding(house, record);
    if (office != nullptr)
    {
        VX::Vec2f door;
        int heading = 0;
        if (safehouse->GetEntrance(door, heading))
            PutAt(office, door);
        OrderInto(sender, office, house);
    }

    // The safehouse crew; the henchmen go inside, the gunmen guard the office holder.
    for (int i = 0; i < 7; ++i)
    {
        const ECharacterType type = kSafehouseUnits[i];
        const VX::Vec2f position = house->LocalToWorld(VX::Vec2f(2.0f + 0.6f * static_cast<float>(i), 10.0f));
        Character* unit = AddUnit(type, record, computer, position);
        if (type == HENCHMAN && unit != nullptr)
            OrderInto(sender, unit, house);
        if (type == GUNMAN)
        {
            // Drawn on every machine, placed or not, to keep the general
            // generator where the other machines have it.
            gRandomGeneral.NextFloat();
            gRandomGeneral.NextFloat();
            if (sender != nullptr && unit != nullptr && office != nullptr)
                sender->SendCharacterClick(unit->GetID(), office->GetID(), kClickModeGuard);
        }
    }

    // The nearest residential business becomes the family's too, with four
    // henchmen inside.
    if (residential == nullptr)
        return;
    Building* home = residential->GetBuilding();
    GiveBuilding(home, record);
    for (int i = 0; i < 4; ++i)
    {
        const VX::Vec2f position = home->LocalToWorld(VX::Vec2f(4.0f + 0.4f * static_cast<float>(i), 15.0f));
        Character* unit = AddUnit(HENCHMAN, record, computer, position);
        if (unit != nullptr)
            OrderInto(sender, unit, home);
    }
}
