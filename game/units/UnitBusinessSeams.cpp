/*
 * Keeps extra data for each business in a file-local map of records keyed by the Business pointer,
 * and answers the units' requests from it. The calls that set something up create the record when
 * it is first needed, while queries and removals treat a missing record as a refusal and leave the
 * map alone. Fortifiers and working units are remembered by character id, the store manager by
 * plain pointer. Records stay until Reset, whatever becomes of the business or the units they
 * name.
 */
#include "game/units/UnitBusinessSeams.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/VXMath.h"
#include "game/characters/Character.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/map/sight/SightSeams.h"

namespace
{
struct FortifySpot
{
    VX::Vec2f mPosition;
    // In sixteenths of a full turn, 0 to 15.
    int mDirection = 0;
    // Id of the unit on the spot; -1 marks it free, and AddFortifier looks for that value.
    int mHolder = -1;
};

struct Record
{
    std::vector<FortifySpot> mSpots;
    int mWorkerCapacity = 0;
    std::vector<int> mWorkingUnits;
    // Not owned: nothing here deletes it, and it is compared by address only.
    Character* mStoreManager = nullptr;
    int mRevenue = 0;
    int mSecondRevenue = 0;
};

// Looked up by business only, never walked: the order of the keys plays no part.
std::map<const Business*, Record> gRecords;

// The pointer stays good while other businesses gain records, since a map does not move its
// elements; Reset ends it.
Record* Find(const Business* business)
{
    auto found = gRecords.find(business);
    return found != gRecords.end() ? &found->second : nullptr;
}

// Creates an empty record on first use. A null business would become a key like any other, so the
// callers reject null first.
Record& Make(const Business* business)
{
    return gRecords[business];
}

const float kPi = 3.14159265358979f;
} // namespace

void UnitBusinessSeams::AddFortifySpot(Business* business, const VX::Vec2f& position, int direction)
{
    if (business == nullptr)
        return;
    FortifySpot spot;
    spot.mPosition = position;
    // The mask wraps any value into the sixteen directions: 16 becomes 0 and -1 becomes 15.
    spot.mDirection = direction & 15;
    Make(business).mSpots.push_back(spot);
}

bool UnitBusinessSeams::HasFortifySpot(const Business* business)
{
    const Record* record = Find(business);
    return record != nullptr && !record->mSpots.empty();
}

// Spots are tried in the order they were added. A refused call leaves position and direction as
// the caller had them, and either pointer may be null when that answer is not wanted.
bool UnitBusinessSeams::AddFortifier(Business* business, Character* unit, VX::Vec2f* position, int* direction)
{
    Record* record = Find(business);
    if (record == nullptr || unit == nullptr)
        return false;
    for (FortifySpot& spot : record->mSpots)
    {
        if (spot.mHolder != -1)
            continue;
        spot.mHolder = unit->GetID();
        // One step is pi/8, so direction 4 gives pi/2 and the returned point lies 0.3 further
        // along y than the spot itself.
        const float angle = static_cast<float>(spot.mDirection) * kPi / 8.0f;
        if (direction != nullptr)
            *direction = spot.mDirection;
        if (position != nullptr)
            *position = VX::Vec2f(spot.mPosition.x + 0.3f * VX::Cos(angle), spot.mPosition.y + 0.3f * VX::Sin(angle));
        return true;
    }
    return false;
}

bool UnitBusinessSeams::RemoveFortifier(Business* business, Character* unit)
{
    Record* record = Find(business);
    if (record == nullptr || unit == nullptr)
        return false;
    for (FortifySpot& spot : record->mSpots)
    {
        if (spot.mHolder == unit->GetID())
        {
            spot.mHolder = -1;
            return true;
        }
    }
    return false;
}

// Lowering the capacity sends nobody away; AddWorkingUnit merely refuses until enough units have
// left.
void UnitBusinessSeams::SetWorkerCapacity(Business* business, int capacity)
{
    if (business != nullptr)
        Make(business).mWorkerCapacity = capacity;
}

bool UnitBusinessSeams::AddWorkingUnit(Business* business, Character* unit)
{
    // A missing record means the same as a capacity of 0, so a business that was never given room
    // takes no one.
    Record* record = Find(business);
    if (record == nullptr || unit == nullptr ||
        static_cast<int>(record->mWorkingUnits.size()) >= record->mWorkerCapacity)
        return false;
    record->mWorkingUnits.push_back(unit->GetID());
    return true;
}

bool UnitBusinessSeams::RemoveWorkingUnit(Business* business, Character* unit)
{
    Record* record = Find(business);
    if (record == nullptr || unit == nullptr)
        return false;
    auto found = std::find(record->mWorkingUnits.begin(), record->mWorkingUnits.end(), unit->GetID());
    if (found == record->mWorkingUnits.end())
        return false;
    record->mWorkingUnits.erase(found);
    return true;
}

bool UnitBusinessSeams::AssignStoreManager(Business* business, Character* unit, VX::Vec2f* position, int* heading)
{
    if (business == nullptr || unit == nullptr)
        return false;
    VX::Vec2f door;
    int direction = 0;
    // Asked before the record is made or the manager set, so a business without an entrance stays
    // wholly unchanged.
    if (!business->GetEntrance(door, direction))
        return false;
    Record& record = Make(business);
    // The manager already in place may ask again and gets the door once more; anybody else has to
    // wait for RemoveStoreManager.
    if (record.mStoreManager != nullptr && record.mStoreManager != unit)
        return false;
    record.mStoreManager = unit;
    if (position != nullptr)
        *position = door;
    if (heading != nullptr)
        *heading = direction;
    return true;
}

bool UnitBusinessSeams::RemoveStoreManager(Business* business, Character* unit)
{
    Record* record = Find(business);
    // Only the current manager can give up the place, so a late call for an earlier one cannot
    // remove the successor.
    if (record == nullptr || unit == nullptr || record->mStoreManager != unit)
        return false;
    record->mStoreManager = nullptr;
    return true;
}

Character* UnitBusinessSeams::GetStoreManager(const Business* business)
{
    const Record* record = Find(business);
    return record != nullptr ? record->mStoreManager : nullptr;
}

void UnitBusinessSeams::SetGoonArrived(Business*, Character*, int) {}

void UnitBusinessSeams::AddRevenue(Business* business, int front, int second)
{
    if (business == nullptr)
        return;
    Record& record = Make(business);
    record.mRevenue += front;
    record.mSecondRevenue += second;
}

// Taking empties the sum put by here. With 100 from the business and 30 added through AddRevenue
// the call returns 130, and the 30 is not paid again. The second revenue is left for
// TakeSecondRevenue.
int UnitBusinessSeams::TakeRevenue(Business* business)
{
    if (business == nullptr)
        return 0;
    // What the business earned itself, and what was put by for it here.
    int revenue = business->TakeRevenue();
    Record* record = Find(business);
    if (record != nullptr)
    {
        revenue += record->mRevenue;
        record->mRevenue = 0;
    }
    return revenue;
}

int UnitBusinessSeams::TakeSecondRevenue(Business* business)
{
    if (business == nullptr)
        return 0;
    int revenue = business->TakeSecondRevenue();
    Record* record = Find(business);
    if (record != nullptr)
    {
        revenue += record->mSecondRevenue;
        record->mSecondRevenue = 0;
    }
    return revenue;
}

void UnitBusinessSeams::GetFootprint(const Building* building, VX::Vec2i& size)
{
    int width = 0;
    int front = 0;
    int back = 0;
    // Without a building the three sizes keep their zeros and the footprint comes out as 0 by 0.
    if (building != nullptr)
        SightSeams::GetSizes(building, width, front, back);
    size = VX::Vec2i(width, front + back);
}

void UnitBusinessSeams::Reset()
{
    gRecords.clear();
}
