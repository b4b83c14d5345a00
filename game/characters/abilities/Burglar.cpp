/*
 * Lets the owner rob businesses and handle carried money, two separate state machines that Update
 * runs one after the other. A robbery goes through mState: 0 idle, 1 order taken, 2 on the way to
 * the door, 3 inside; a walk that ends elsewhere leads back to 0. TakeLoot then moves cash, goods
 * or ammunition straight to the thief's family, so the loot does not pass through mCarriedMoney.
 * The carrying half swaps money between the owner's hands and a bag on the ground.
 */
#include "game/characters/abilities/Burglar.h"

#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/LocomotionController.h"
#include "game/characters/abilities/CarriedCash.h"
#include "game/characters/abilities/PriestActs.h"
#include "game/characters/abilities/TargetedAbility.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/StepEvents.h"
#include "game/core/ResourceManager.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/objects/Item.h"

int Burglar::gBurglarEntryTime = 0;

namespace
{
const int kCursorRob = 16;
const int kCursorBag = 17;
const int kSearchPavementAndRoad = 3;
const int kLocaleMessages = 3;
// One float step below the float nearest 0.2: the amounts' spread.
const float kSpread = 0.19999999f;
const float kFloor = 0.8f;

bool IsDropOrder(int opcode)
{
    return opcode == 16 || opcode == 22;
}

// Type 0 and numbers outside the table mean that the business makes no goods.
bool ProducesResource(int type)
{
    return type > 0 && type < ResourceManager::kCountEntries;
}

Building* BuildingAt(int id)
{
    return id >= 0 && id < static_cast<int>(gBuildings.size()) ? gBuildings[static_cast<size_t>(id)] : nullptr;
}

// Takes a random share of factor * base, from 80 percent up to nearly all of it, cut to a whole
// number: factor 0.5, base 105 and r = 0.5 give 0.9 * 52.5 = 47.25, so 47. Each call draws once
// from gRandomGeneral.
int Amount(float factor, float base)
{
    const float r = gRandomGeneral.NextFloat();
    return static_cast<int>((kFloor + kSpread * r) * factor * base);
}

const char* const kOneSupply[5] = {"YOU STOLE 1 BULLET!", "YOU STOLE 1 DUMDUM BULLET!", "YOU STOLE 1 EXPLOSIVE BULLET!",
                                   "YOU STOLE 1 MEDKIT!", "YOU STOLE 1 EXPLOSIVE!"};
const char* const kSupplies[5] = {"YOU STOLE %d BULLETS!", "YOU STOLE %d DUMDUM BULLETS!",
                                  "YOU STOLE %d EXPLOSIVE BULLETS!", "YOU STOLE %d MEDKITS!",
                                  "YOU STOLE %d EXPLOSIVES!"};
} // namespace

// Null for an owner without a valid family; TakeLoot then still takes the loot but credits nobody.
Family* Burglar::ThiefFamily() const
{
    const int index = PriestActs::FamilyIndexOf(mOwner);
    return index >= 0 && index < Family::kNumFamilies ? &gFamilies[index] : nullptr;
}

void Burglar::Tell(const std::string& text) const
{
    // The message appears only where the thief's family is the local one, so no game state may
    // depend on this call.
    Family* family = ThiefFamily();
    if (family != nullptr && family->IsLocalFamily())
        HandMessageToInterfaceNow(text);
}

float Burglar::GetLootFactor() const
{
    switch (mOwner->GetLevel())
    {
    case 1:
        return 0.3f;
    case 2:
        return 0.5f;
    default:
        return 0.15f;
    }
}

bool Burglar::QueryBusinessCommand(int kind, Business* business, int command, int* cursor)
{
    if ((command != 7 && command != 5 && command != kRobOrder) || kind != 1 || business == nullptr ||
        business->GetBuilding() == nullptr)
        return false;
    // TakeLoot stamps the theft time that starts this pause.
    if (gGameTime.GetTime() - business->GetLastTheftTime() < kTheftPause)
        return false;
    const EBusinessKind type = business->GetBusinessKind();
    if (type == EBusinessKind::RESIDENTIAL || type == EBusinessKind::SAFEHOUSE)
        return false;
    Family* family = ThiefFamily();
    // The null test matters: an unowned building and a thief without a family both give null, and
    // would otherwise count as robbing his own.
    if (business->GetBuilding()->GetOwner() == family && family != nullptr)
        return false;
    // Written only on success, so a refused query leaves the caller's cursor as it was.
    if (cursor != nullptr)
        *cursor = kCursorRob;
    return true;
}

bool Burglar::QueryItemCommand(Item* item, int command, int* cursor)
{
    if (cursor != nullptr)
        *cursor = kCursorBag;
    return command == 4 && item != nullptr && item->mKind == MONEYBAG;
}

bool Burglar::HandleCommand(Command& command)
{
    const int opcode = command.mPayload.ReadInt();
    // This second number is not used, but it must be read to reach the id behind it.
    command.mPayload.ReadInt();
    if (opcode == 7 || opcode == kRobOrder)
    {
        // The id comes from a peer: a building outside the array, or one
        // without a business, is no order.
        Building* building = BuildingAt(command.mPayload.ReadInt());
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        int cursor = 0;
        if (business != nullptr && QueryBusinessCommand(1, business, opcode, &cursor))
        {
            mBuilding = building;
            if (cursor == kCursorRob)
            {
                mState = 1;
                mOwner->SetStatus(kStatusRobbing);
            }
            return true;
        }
    }
    else if (IsDropOrder(opcode) && mCarriedMoney > 0)
    {
        // The new bag's id is not kept, so UpdateCarrying will not pick the money up again at his
        // next step. An ordered drop also ends a robbery under way.
        CarriedCash::PutDown(mOwner, mCarriedMoney);
        mCarriedMoney = 0;
        mDroppedBagID = -1;
        mState = 0;
        return true;
    }
    command.mPayload.Rewind();
    return false;
}

void Burglar::Update()
{
    UpdateRobbery();
    UpdateCarrying();
}

void Burglar::UpdateRobbery()
{
    const int now = gGameTime.GetTime();
    switch (mState)
    {
    case 0:
        // Clears the robbing status on the update after a robbery ends; a status set by something
        // else is left alone.
        if (mOwner->GetStatus() == kStatusRobbing)
            mOwner->SetStatus(Character::kStatusIdling);
        return;
    case 1:
    {
        // Moving on at once keeps the walk from being ordered again on each update.
        mState = 2;
        if (mBuilding == nullptr)
        {
            mState = 0;
            return;
        }
        VX::Vec2f door;
        mBuilding->GetDoorPosition(door);
        mOwner->MoveTo(door.x, door.y, mCarriedMoney == 0, false, kSearchPavementAndRoad, 1.0f, false);
        return;
    }
    case 2:
        if (!mOwner->GetLocomotion()->IsStopped())
            return;
        // He has stopped: at the door he goes in, anywhere else the robbery is given up without a
        // message.
        if (mOwner->GetLocomotion()->IsAtTarget())
        {
            gBurglarEntryTime = now;
            mState = 3;
        }
        else
            mState = 0;
        return;
    case 3:
    {
        if (now - gBurglarEntryTime <= kInsideTime)
            return;
        // Reset before the looting, so one visit loots once, whatever it yields.
        mState = 0;
        Business* business = mBuilding != nullptr ? mBuilding->GetBusiness() : nullptr;
        const BusinessLevelProperties* properties =
            business != nullptr ? BusinessProperties::Find(business->GetFrontType(), 0) : nullptr;
        if (properties != nullptr)
            TakeLoot(business, *properties);
        return;
    }
    default:
        return;
    }
}

void Burglar::TakeLoot(Business* business, const BusinessLevelProperties& properties)
{
    LocaleTable& locale = LocaleTable::Get();
    const int now = gGameTime.GetTime();
    const float factor = GetLootFactor();
    Family* thief = ThiefFamily();
    Family* owner = mBuilding->GetOwner();
    const bool armsDealer = business->GetBusinessKind() == EBusinessKind::ARMSDEALER;
    const int resource = properties.mProductionType;
    const bool produces = ProducesResource(resource);
    const int revenue = business->GetRevenue();

    // An unowned business always counts as cash, and an arms dealer with an owner never does. The
    // others need revenue, and those that also make goods toss a coin. The coin is drawn only when
    // revenue is above 0, so reordering that test would shift the later draws from gRandomGeneral.
    bool cash = false;
    if (owner == nullptr)
        cash = true;
    else if (armsDealer)
        cash = false;
    else if (!produces)
        cash = revenue > 0;
    else
        cash = revenue > 0 && gRandomGeneral.NextInt() % 2u == 0u;

    bool taken = false;
    if (cash)
    {
        const int amount = Amount(factor, static_cast<float>(revenue));
        if (thief != nullptr)
            thief->AddMoney(amount, true, true);
        business->SetRevenue(revenue - amount);
        if (amount > 0)
        {
            Tell(LocaleTable::Format(locale.GetText("YOU STOLE $%d!", kLocaleMessages), amount));
            business->SetLastTheftTime(now);
            taken = true;
        }
    }
    else if (owner != nullptr && produces)
    {
        int sameFront = 0;
        for (Building* building : owner->mOwnedBuildings)
        {
            if (building != nullptr && building->GetBusiness() != nullptr &&
                building->GetBusiness()->GetFrontType() == business->GetFrontType())
                ++sameFront;
        }
        // Keeps the division below from dividing by zero when the owner's list holds no such
        // building.
        if (sameFront < 1)
            sameFront = 1;
        // Stock is held by the family, not the building, so it is split over the owner's buildings
        // with the same front: 310 over three gives 103.3, of which a level 2 thief with r = 0.5
        // takes 46.
        const float share = static_cast<float>(owner->mResources.Get(resource)) / static_cast<float>(sameFront);
        const int amount = Amount(factor, share);
        if (amount > 0)
        {
            if (thief != nullptr)
                thief->mResources.Add(resource, amount);
            owner->mResources.Take(resource, amount);
            // The message shows a tenth of the amount, cut to a whole number: 46 is told as 4.
            Tell(LocaleTable::Format(locale.GetText("YOU STOLE %d %s OF %s!", kLocaleMessages), amount / 10,
                                     locale.GetText(GetResourceUnitName(resource), kLocaleMessages).c_str(),
                                     locale.GetText(GetResourceTypeName(resource), kLocaleMessages).c_str()));
            business->SetLastTheftTime(now);
            taken = true;
        }
    }
    else if (owner != nullptr && armsDealer)
    {
        const int level = mOwner->GetLevel() == 1 || mOwner->GetLevel() == 2 ? mOwner->GetLevel() : 0;
        // Level 0 reaches the first three pools, level 1 the first four and level 2 the first
        // nine.
        const int pools = level == 0 ? 3 : (level == 1 ? 4 : 9);
        std::vector<int> noted;
        std::vector<int> amounts(static_cast<size_t>(pools), 0);
        // Each pool in reach draws a number, even an empty one, so the count of draws here depends
        // on the level alone.
        for (int i = 0; i < pools; ++i)
        {
            amounts[static_cast<size_t>(i)] = Amount(factor, static_cast<float>(owner->mAmmoPools.Get(i)));
            if (amounts[static_cast<size_t>(i)] > 0)
                noted.push_back(i);
        }
        for (int i : noted)
        {
            // With three or more, each pool but the first is a toss.
            if (noted.size() >= 3 && i != 0 && gRandomGeneral.NextInt() % 2u != 0u)
                continue;
            const int amount = amounts[static_cast<size_t>(i)];
            // When Take refuses, the thief gets nothing either, so no ammunition is made from
            // nowhere.
            if (!owner->mAmmoPools.Take(i, amount))
                continue;
            if (thief != nullptr)
                thief->mAmmoPools.Add(i, amount);
            taken = true;
            // The text tables hold five entries; pools from 5 on change hands without a message.
            if (i < 5)
                Tell(amount == 1 ? locale.GetText(kOneSupply[i], kLocaleMessages)
                                 : LocaleTable::Format(locale.GetText(kSupplies[i], kLocaleMessages), amount));
        }
    }
    // Covers amounts that came to 0, tosses that all failed and an owned business with neither
    // revenue nor goods.
    if (!taken)
        Tell(locale.GetText("YOU FOUND NOTHING TO STEAL!", kLocaleMessages));
}

void Burglar::UpdateCarrying()
{
    if (mCarriedMoney > 0)
    {
        // Money stays in his hands only while he keeps moving; once he stops it becomes a bag,
        // whose id and amount are remembered for the pick-up below.
        if (CarriedCash::IsMovingOn(mOwner))
            mOwner->SetNextState(ECharacterState::CARRYING_MONEY);
        else
        {
            mDroppedBagID = CarriedCash::PutDown(mOwner, mCarriedMoney);
            mDroppedMoney = mCarriedMoney;
            mCarriedMoney = 0;
        }
        return;
    }
    if (mDroppedBagID >= 0)
    {
        Item* bag = CarriedCash::BagAt(mDroppedBagID);
        // A bag that is gone or out of reach is forgotten for good, so coming back to it later
        // does not pick it up here.
        if (bag == nullptr || !CarriedCash::IsWithinReach(mOwner, bag))
        {
            mDroppedBagID = -1;
            return;
        }
        if (CarriedCash::IsStartingToWalk(mOwner))
        {
            CarriedCash::Remove(bag);
            // The amount comes from mDroppedMoney, not from the bag, so the two must be set
            // together when the money is put down.
            mCarriedMoney += mDroppedMoney;
            mDroppedBagID = -1;
        }
        return;
    }
    // With no money and no bag left he returns to plain walking, unless another state is already
    // waiting.
    if (mOwner->GetState() == ECharacterState::CARRYING_MONEY && mOwner->GetNextState() == ECharacterState::NONE)
        mOwner->SetNextState(ECharacterState::WALKING);
}
