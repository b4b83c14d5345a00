/*
 * Runs a collecting round as a small state machine and keeps the cash on the unit in step with how
 * it moves. HandleCommand sets the first step; UpdateCollecting then goes from the business (2, 3)
 * to the safehouse (4, 5) and back through 0, with 6 and 7 for fetching a bag and 8 and 9 for
 * waiting at a destination that cannot be entered or reached. UpdateCarrying works on the same two
 * revenue counters, whether or not an order is active. The counters stay apart because they are
 * paid in separately.
 */
#include "game/characters/abilities/Skimmer.h"

#include <string>

#include "game/characters/Character.h"
#include "game/characters/LocomotionController.h"
#include "game/characters/abilities/CarriedCash.h"
#include "game/characters/abilities/PriestActs.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/objects/Item.h"
#include "game/sim/StepEvents.h"

namespace
{
const int kCursorSafehouse = 18;
const int kCursorBusiness = 6;
const int kCursorBag = 17;
const int kSearchPavementAndRoad = 3;
// The search compares with a strict less-than, so a safehouse at this distance or beyond is not
// found.
const float kFarthestSafehouse = 10000.0f;
const VX::Vec2f kSafehousePoint(5.0f, 15.0f);
const int kRetestEvery = 8;

// Ids index gBuildings directly. An id outside the list, such as the -1 the fields start with,
// gives null just as an empty slot does, so callers need one test only.
Building* BuildingAt(int id)
{
    return id >= 0 && id < static_cast<int>(gBuildings.size()) ? gBuildings[static_cast<size_t>(id)] : nullptr;
}

bool IsDropOrder(int opcode)
{
    return opcode == 16 || opcode == 22;
}

} // namespace

// The building was handed the owner by AddSkimmer, so the owner is taken off its list before this
// object goes.
Skimmer::~Skimmer()
{
    CancelAction();
}

// Ends the order but leaves the cash counters and the dropped bag alone, so UpdateCarrying goes on
// carrying what was collected. The registered id drops to -1, which makes a second call harmless.
void Skimmer::CancelAction()
{
    mActive = false;
    Building* registered = BuildingAt(mRegisteredBuildingID);
    if (registered != nullptr && mOwner != nullptr)
        registered->RemoveSkimmer(mOwner);
    mRegisteredBuildingID = -1;
}

void Skimmer::EndOrder()
{
    CancelAction();
}

bool Skimmer::QueryBusinessCommand(int kind, Business* business, int command, int* cursor)
{
    if (business == nullptr || business->GetBuilding() == nullptr)
        return false;
    // The cursor is set before the order is judged, so the caller gets one even when the answer is
    // false.
    if (cursor != nullptr)
        *cursor = business->GetBusinessKind() == EBusinessKind::SAFEHOUSE ? kCursorSafehouse : kCursorBusiness;
    const int family = PriestActs::FamilyIndexOf(mOwner);
    if ((command != 7 && command != 5 && command != kSkimOrder) || kind != 1 || family < 0)
        return false;
    const Building* building = business->GetBuilding();
    return building->GetOwner() == &gFamilies[family] || building->GetExtortioner() == &gFamilies[family];
}

bool Skimmer::QueryItemCommand(Item* item, int command, int* cursor)
{
    if (cursor != nullptr)
        *cursor = kCursorBag;
    return command == 4 && item != nullptr && item->mKind == MONEYBAG;
}

// Reads opcode and mode, then an id for the business and bag orders. Whatever is not accepted
// falls through to the rewind at the end, so the next reader starts at the opcode again.
bool Skimmer::HandleCommand(Command& command)
{
    const int opcode = command.mPayload.ReadInt();
    const int mode = command.mPayload.ReadInt();
    mRun = (mode & 1) != 0;
    const int family = PriestActs::FamilyIndexOf(mOwner);
    if (opcode == 7 || opcode == kSkimOrder)
    {
        // Peers choose the id: one outside the list, or a building without a
        // business, is no order.
        const int id = command.mPayload.ReadInt();
        Building* building = BuildingAt(id);
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        Family* own = family >= 0 && family < Family::kNumFamilies ? &gFamilies[family] : nullptr;
        if (business != nullptr && own != nullptr &&
            (building->GetOwner() == own || building->GetExtortioner() == own) &&
            business->GetBusinessKind() != EBusinessKind::SAFEHOUSE)
        {
            mActive = true;
            mStep = 2;
            // The business id is where the walk goes; the registered id is what CancelAction signs
            // off from and what step 0 starts the next round with.
            mBusinessBuildingID = mRegisteredBuildingID = id;
            building->AddSkimmer(mOwner);
            mOwner->SetStatus(kStatusSkimming);
            return true;
        }
    }
    else if (opcode == 4)
    {
        const int id = command.mPayload.ReadInt();
        if (CarriedCash::BagAt(id) != nullptr)
        {
            mActive = true;
            mStep = 6;
            mBagItemID = id;
            return true;
        }
    }
    else if (IsDropOrder(opcode) && mCollectedRevenue + mCollectedSecondRevenue > 0)
    {
        CarriedCash::PutDown(mOwner, mCollectedRevenue + mCollectedSecondRevenue);
        mCollectedRevenue = 0;
        mCollectedSecondRevenue = 0;
        // Forgetting the bag makes this drop final: UpdateCarrying takes a remembered bag up again
        // as soon as the unit walks off.
        mDroppedBagID = -1;
        return true;
    }
    command.mPayload.Rewind();
    return false;
}

int Skimmer::FindNearestSafehouse() const
{
    const int family = PriestActs::FamilyIndexOf(mOwner);
    if (family < 0 || family >= Family::kNumFamilies)
        return -1;
    int found = -1;
    float nearest = kFarthestSafehouse;
    for (Building* building : gBuildings)
    {
        if (building == nullptr || building->GetOwner() != &gFamilies[family] || building->GetBusiness() == nullptr ||
            building->GetBusiness()->GetBusinessKind() != EBusinessKind::SAFEHOUSE)
            continue;
        // A shut safehouse serves only while there is no other.
        if (building->GetBusiness()->IsDoorClosed() && found >= 0)
            continue;
        const float distance = mOwner->GetPos().Dist(building->LocalToWorld(kSafehousePoint));
        if (distance < nearest)
        {
            nearest = distance;
            found = building->GetId();
        }
    }
    return found;
}

// With the door closed, a unit on an element of another building, or of none, is shut out. On the
// building's own element it may still stand in front of the door, so the position decides. A unit
// without an element is not held back.
bool Skimmer::IsShutOut(const Building* building) const
{
    const MapElement* element = mOwner->GetCurrentElement();
    if (element == nullptr || building == nullptr || building->GetBusiness() == nullptr ||
        !building->GetBusiness()->IsDoorClosed())
        return false;
    if (element->mBuilding != building)
        return true;
    return building->IsOutsideDoor(mOwner->GetPos());
}

// Tells the waiting steps that setting off is pointless. Shut inside building 4 while waiting for
// 7 gives true; waiting for 4 itself, or for -1, gives false and the walk is tried again.
bool Skimmer::IsLockedIn(int awaitedBuildingID) const
{
    const MapElement* element = mOwner->GetCurrentElement();
    const Building* here = element != nullptr ? element->mBuilding : nullptr;
    return here != nullptr && !here->IsOutsideDoor(mOwner->GetPos()) && here->GetBusiness() != nullptr &&
           here->GetBusiness()->IsDoorClosed() && awaitedBuildingID != -1 && here->GetId() != awaitedBuildingID;
}

// Collecting goes first, so cash taken or paid in during this call is already counted when the
// carrying is settled.
void Skimmer::Update()
{
    UpdateCollecting();
    UpdateCarrying();
}

// Handles one step per call, except that a full purse runs from step 3 straight into 4. Several
// cases set the following step before they act, so an early return leaves the machine ready to go
// on.
void Skimmer::UpdateCollecting()
{
    if (!mActive)
        return;
    const int family = PriestActs::FamilyIndexOf(mOwner);
    Family* own = family >= 0 && family < Family::kNumFamilies ? &gFamilies[family] : nullptr;
    // Fetching a bag needs no business. In the other steps the order ends once the family neither
    // owns nor extorts the building, which also guarantees that own and the business building are
    // not null in the cases below.
    if (mStep != 6 && mStep != 7)
    {
        Building* business = BuildingAt(mBusinessBuildingID);
        if (business == nullptr || own == nullptr || (business->GetOwner() != own && business->GetExtortioner() != own))
        {
            EndOrder();
            return;
        }
    }
    LocomotionController* locomotion = mOwner->GetLocomotion();
    switch (mStep)
    {
    case 0:
        mStep = 2;
        // With no registration behind the order this becomes -1, and the check above ends the
        // order on the next call instead of starting another round.
        mBusinessBuildingID = mRegisteredBuildingID;
        return;
    case 1:
        mStep = 4;
        return;
    case 2:
    {
        Building* building = BuildingAt(mBusinessBuildingID);
        if (IsShutOut(building))
        {
            mStep = 9;
            return;
        }
        mStep = 3;
        VX::Vec2f door;
        building->GetDoorPosition(door);
        // A walk no way leads to waits as a shut door does: the last walk's
        // arrival must not count as this one's.
        if (!mOwner->MoveTo(door.x, door.y, false, false, kSearchPavementAndRoad, 1.0f, false))
            mStep = 9;
        return;
    }
    case 3:
    {
        if (!locomotion->IsStopped())
            return;
        // Stopping short of the door is treated like finding it shut: wait in step 9 and try the
        // walk again.
        if (!locomotion->IsAtTarget())
        {
            mStep = 9;
            return;
        }
        mStep = 1;
        Business* business = BuildingAt(mBusinessBuildingID)->GetBusiness();
        if (business != nullptr)
        {
            mCollectedSecondRevenue += business->TakeSecondRevenue();
            mCollectedRevenue += business->TakeRevenue();
        }
        // At exactly 20000 the unit waits for step 1 to send it on in the next call; at 20001 it
        // heads for the safehouse now.
        if (mCollectedRevenue + mCollectedSecondRevenue <= kCarryLimit)
            return;
        // A full purse goes to the safehouse in the same step.
        mStep = 4;
        [[fallthrough]];
    }
    case 4:
    {
        mStep = 5;
        const int safehouse = FindNearestSafehouse();
        Building* building = BuildingAt(safehouse);
        if (building == nullptr || IsShutOut(building))
        {
            mStep = 8;
            return;
        }
        mSafehouseID = safehouse;
        VX::Vec2f spot;
        building->GetSpot(spot, false);
        // Refused, the cash would be paid in where the unit stands.
        if (!mOwner->MoveTo(spot.x, spot.y, false, false, kSearchPavementAndRoad, 1.0f, true))
            mStep = 8;
        return;
    }
    case 5:
    {
        Building* safehouse = BuildingAt(mSafehouseID);
        // The safehouse changed hands on the way. The unit turns back to the business with its
        // cash still on it, and a later step 4 looks for another safehouse.
        if (safehouse != nullptr && safehouse->GetOwner() != own)
        {
            mStep = 0;
            locomotion->Stop();
            return;
        }
        if (!locomotion->IsStopped())
            return;
        if (!locomotion->IsAtTarget())
        {
            mStep = 8;
            return;
        }
        mStep = 0;
        own->AddMoney(mCollectedRevenue, true, false);
        own->AddMoney(mCollectedSecondRevenue, false, false);
        if (own->IsLocalFamily())
        {
            const MapElement* element = mOwner->GetCurrentElement();
            const VX::Vec2f& at = mOwner->GetPos();
            const float ground = element != nullptr && element->mTile != nullptr
                                     ? element->mTile->GetHeightAt(VX::Vec3f(at.x, 0.0f, at.y))
                                     : 0.0f;
            PostMoneyShown(VX::Vec3f(at.x, ground + 1.5f, at.y), mCollectedRevenue, mCollectedSecondRevenue, 0.0f);
        }
        if (BuildingAt(mBusinessBuildingID) == nullptr)
            EndOrder();
        // Cleared only after the payment and the money display have read them; left standing, the
        // same cash would be paid in again next round.
        mCollectedRevenue = 0;
        mCollectedSecondRevenue = 0;
        return;
    }
    case 6:
    {
        mStep = 7;
        // Looked up again in both bag steps, since the bag may have gone since the order was
        // given.
        Item* bag = CarriedCash::BagAt(mBagItemID);
        if (bag == nullptr)
        {
            EndOrder();
            return;
        }
        mOwner->MoveTo(bag->mPosition.x, bag->mPosition.z, false, false, kSearchPavementAndRoad, 1.0f, false);
        return;
    }
    case 7:
    {
        if (mOwner->GetState() != ECharacterState::IDLING)
            return;
        mStep = 4;
        Item* bag = CarriedCash::BagAt(mBagItemID);
        if (bag == nullptr)
        {
            EndOrder();
            return;
        }
        // A bag yields a single amount, so all of it goes to the second counter. It must be read
        // before the bag is removed.
        mCollectedSecondRevenue += CarriedCash::AmountIn(bag);
        CarriedCash::Remove(bag);
        return;
    }
    case 8:
        // Doors are tested only on game steps divisible by 8, such as 16 and 24, not on each
        // update.
        if (gGameTime.GetStep() % kRetestEvery != 0)
            return;
        if (!IsLockedIn(mSafehouseID))
            mStep = 4;
        return;
    case 9:
        if (gGameTime.GetStep() % kRetestEvery != 0)
            return;
        if (!IsLockedIn(mBusinessBuildingID))
            mStep = 2;
        return;
    default:
        return;
    }
}

// Cash on a moving unit shows as the carrying state; once the unit stops, the cash lies beside it
// as a bag until it sets off again.
void Skimmer::UpdateCarrying()
{
    const int cash = mCollectedRevenue + mCollectedSecondRevenue;
    if (cash > 0)
    {
        if (CarriedCash::IsMovingOn(mOwner))
            mOwner->SetNextState(ECharacterState::CARRYING_MONEY);
        else
        {
            mDroppedBagID = CarriedCash::PutDown(mOwner, cash);
            // The bag is given only the sum, so the split is kept here. Counters of 300 and 200
            // make a bag of 500 and come back as 300 and 200.
            mDroppedRevenue = mCollectedRevenue;
            mDroppedSecondRevenue = mCollectedSecondRevenue;
            mCollectedRevenue = 0;
            mCollectedSecondRevenue = 0;
        }
        return;
    }
    if (mDroppedBagID >= 0)
    {
        Item* bag = CarriedCash::BagAt(mDroppedBagID);
        // A bag that is gone or out of reach is given up for good, and its remembered amounts are
        // not paid back.
        if (bag == nullptr || !CarriedCash::IsWithinReach(mOwner, bag))
        {
            mDroppedBagID = -1;
            return;
        }
        if (CarriedCash::IsStartingToWalk(mOwner))
        {
            CarriedCash::Remove(bag);
            mCollectedRevenue += mDroppedRevenue;
            mCollectedSecondRevenue += mDroppedSecondRevenue;
            mDroppedBagID = -1;
        }
        return;
    }
    // The cash is gone but the unit still moves as a carrier. A state already pending is left to
    // take over by itself.
    if (mOwner->GetState() == ECharacterState::CARRYING_MONEY && mOwner->GetNextState() == ECharacterState::NONE)
        mOwner->SetNextState(ECharacterState::WALKING);
}
