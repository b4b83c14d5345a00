/*
 * Runs the staff, money, recruiting tables and door of a business that occupies a building.
 * AttachToBuilding ties the two together, and Setup then loads the floor plan, whose place counts
 * bound every later assignment; until then the counts are -1 and no place is given out. Update
 * turns queued requests into prospects walking to the door, turns those who arrive into staff, and
 * moves the door through closing and repair. Workers, the store manager and the collector are held
 * by pointer, while fortifiers, table visitors, arrivals and the hoodlum are held by id and looked
 * up when needed. Reset sends people out again, and Retire also takes the building off the visitor
 * registry.
 */
#include "game/families/Business.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Sound.h"
#include "engine/core/VXMath.h"
#include "engine/core/System.h"
#include "engine/render/Vec3f.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/GameTime.h"
#include "game/sim/Message.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/World.h"
#include "game/sim/orders/BuildingOrders.h"
#include "game/families/Building.h"
#include "game/families/BusinessProperties.h"
#include "game/families/BusinessVisitorRegistry.h"
#include "game/families/Family.h"
#include "game/families/ResidentialBusiness.h"
#include "game/families/SafehouseBusiness.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/civilians/Prospect.h"

// Counts the living businesses, which share the two door sounds below: Init loads them when the
// count is zero, and the destructor frees them when it returns to zero.
int Business::sLiveCount = 0;
SoundSample* Business::sDoorClosing = nullptr;
SoundSample* Business::sDoorOpening = nullptr;

namespace
{
// The times here are in the units of the game clock that Now() reads, so they can be added to and
// compared with its values directly.
const int kPeriodLength = 600000;
const int kCollectorPause = 40000;
const int kDoorRepairTime = 30000;
// Least time between two runs of CallArrivingWorkers while requests are waiting, since each run
// may search the whole character table once per request.
const int kCallInterval = 32;
// Start value for a nearest search; anything at or beyond it is not found. CallArrivingWorkers
// compares it with a squared distance, so its reach there is 10000 units, while FindNearestIn
// compares a plain distance.
const float kNearestStart = 1.0e8f;

int Now()
{
    return gGameTime.GetTime();
}

bool IsAlive(const Character* character)
{
    return character != nullptr && character->GetHitPoints() > 0;
}

// Gives the visual type a prospect must have to be turned into a worker of this type, or -1 when
// the type has no properties or no such replacement.
int WorkerReplacementOf(int type)
{
    const CharacterProperties* properties = GetCharacterProperties(type);
    return properties != nullptr ? properties->mWorkerReplacement : -1;
}

bool IsHoodlumType(const Character* character)
{
    return character != nullptr && (character->GetType() == HOODLUM || character->GetType() == HOODLUMLEADER);
}
} // namespace

Business::Business(EBusinessType front, EBusinessType back) : mFrontType(front), mBackType(back)
{
    Init();
}

// Init has to run before the attachment: it clears mBuilding and marks the rally points as unset,
// which would undo what AttachToBuilding stores.
Business::Business(Building* building, EBusinessType type) : mFrontType(type), mBackType(type)
{
    Init();
    AttachToBuilding(building);
}

void Business::Init()
{
    mBoost = 1.0f;
    mSetUp = false;
    mBuilding = nullptr;
    // -1 means Setup has not counted the places yet. Every test for a free place then fails,
    // because zero workers is already not below -1.
    mNumWorkSpots = -1;
    mNumWorkers = 0;
    mWorkersSentAway = 0;
    mNextCallTime = 0;
    mNextCollectorTime = 0;
    mDoorState = DOOR_OPEN;
    mDoorDestroyedTime = 0;
    mNumFortifySpots = -1;
    mNumFortified = 0;
    // Each entry is a character id, with -1 for a free place. The vector has kMaxSpots entries
    // whatever the floor plan holds, so FortifySpotLimit keeps indexes inside it.
    mFortifySpots.assign(kMaxSpots, -1);
    mRevenue = 0;
    mSecondRevenue = 0;
    mPeriodStart = Now();
    mPeriodRevenue = 0;
    mPeriodFigure = 0;
    mPeriodCount = 1;
    // (-1, -1) marks a rally point as unset; AttachToBuilding fills in a default only while it
    // still has this value.
    mFrontRallyPoint = VX::Vec2f(-1.0f, -1.0f);
    mBackRallyPoint = VX::Vec2f(-1.0f, -1.0f);
    mStoreManager = nullptr;
    mGoonArrived = false;
    mHoodlumId = -1;
    mHoodlumCount = 0;
    mHoodlumTimer = 0;
    mWorkers.assign(kMaxSpots, nullptr);
    mCollector = nullptr;
    mLastTheftTime = 0;
    if (sLiveCount == 0)
    {
        Sound::FreeSound(sDoorClosing);
        Sound::FreeSound(sDoorOpening);
        sDoorClosing = Sound::LoadSound("data/sound/fx/doorclosing.wav", true);
        sDoorOpening = Sound::LoadSound("data/sound/fx/dooropening.wav", true);
    }
    ++sLiveCount;
}

Business::~Business()
{
    // The picker and the visitor registry are told first, while this object and its building id
    // can still be used.
    TilePicker::ForgetBusiness(this);
    if (mBuilding != nullptr && BusinessVisitorRegistry::IsActive())
        gBusinessVisitors.Unregister(mBuilding->GetId());
    // The pointers are cleared after freeing because Init frees whatever they hold before it loads
    // again; a stale pointer would be freed twice when the next first business is made.
    if (--sLiveCount == 0)
    {
        Sound::FreeSound(sDoorClosing);
        Sound::FreeSound(sDoorOpening);
        sDoorClosing = nullptr;
        sDoorOpening = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Set-up

void Business::AttachToBuilding(Building* building)
{
    // A business moved to another building leaves the registry under the old id first, as that id
    // is out of reach once mBuilding changes. Passing null only detaches.
    if (mBuilding != nullptr && BusinessVisitorRegistry::IsActive())
        gBusinessVisitors.Unregister(mBuilding->GetId());
    mBuilding = building;
    if (building == nullptr)
        return;
    // The default lies at a fixed point in the building's own coordinates, turned into world
    // coordinates. A rally point already set is kept, even when the business is attached to a
    // different building.
    if (mFrontRallyPoint.x == -1.0f && mFrontRallyPoint.y == -1.0f)
        mFrontRallyPoint = building->LocalToWorld(VX::Vec2f(5.0f, 13.0f));
    if (mBackRallyPoint.x == -1.0f && mBackRallyPoint.y == -1.0f)
        mBackRallyPoint = building->LocalToWorld(VX::Vec2f(5.0f, 4.0f));
    if (BusinessVisitorRegistry::IsActive())
        gBusinessVisitors.Register(building->GetId());
}

// Dresses the attached building with the tiles and maps of both business types and then reads the
// place counts from its floor plan. Without a building it does nothing and mSetUp stays false, so
// AttachToBuilding must come first.
void Business::Setup()
{
    if (mBuilding == nullptr)
        return;
    const int corner = mBuilding->GetCornerType();
    mBuilding->SetTileObjects(BusinessProperties::GetTileID(mFrontType, corner, 0),
                              BusinessProperties::GetTileID(mBackType, corner, 0));
    std::string frontBuilding;
    std::string backBuilding;
    std::string frontWalk;
    std::string backWalk;
    GetMapFiles(frontBuilding, backBuilding, frontWalk, backWalk);
    mBuilding->UpdateInteriorFlags(!HasSeparateBack(), false);
    mBuilding->LoadMapSetup(frontBuilding, backBuilding, frontWalk, backWalk);
    if (mBuilding->GetOwner() != nullptr)
        mBuilding->GetOwner()->AddBusinessTypes(this);
    mBuilding->RefreshVisibility();
    // Read only after LoadMapSetup, so the counts describe the maps just loaded. With no plan both
    // become 0 and every assignment is refused.
    const BuildingFloorPlan* plan = mBuilding->GetFloorPlan();
    mNumFortifySpots = plan != nullptr ? static_cast<int>(plan->GetFortifyPlaces().size()) : 0;
    mNumWorkSpots = plan != nullptr ? static_cast<int>(plan->GetWorkerPlaces().size()) : 0;
    mReservedWorkers.clear();
    ResetTableRecruits();
    mSetUp = true;
}

void Business::GetMapFiles(std::string& frontBuilding, std::string& backBuilding, std::string& frontWalk,
                           std::string& backWalk) const
{
    BusinessProperties::GetMapFiles(mFrontType, 0, frontBuilding, frontWalk);
    BusinessProperties::GetMapFiles(mBackType, 0, backBuilding, backWalk);
}

bool Business::IsNPCBuilding() const
{
    const BusinessLevelProperties* properties = BusinessProperties::Find(mFrontType, 0);
    return properties != nullptr && properties->mNPCBuilding;
}

// Sizes both tables from the business data and marks each seat free with -1. It ends no visits;
// Reset is the method that makes visitors stand up.
void Business::ResetTableRecruits()
{
    const BusinessLevelProperties* front = BusinessProperties::Find(mFrontType, 0);
    const BusinessLevelProperties* back = BusinessProperties::Find(mBackType, 0);
    // A size from a data file: never below zero, never huge.
    auto size = [](const BusinessLevelProperties* p) {
        int n = p != nullptr ? p->mTableRecruitSize : 0;
        return static_cast<size_t>(n < 0 ? 0 : (n > 64 ? 64 : n));
    };
    mFrontTable.assign(size(front), -1);
    mBackTable.assign(size(back), -1);
}

// ---------------------------------------------------------------------------
// Queries the world's population uses

bool Business::GetEntrance(VX::Vec2f& position, int& heading) const
{
    // Without a floor plan neither output is written, so callers must test the result before using
    // position or heading.
    if (mBuilding == nullptr || mBuilding->GetFloorPlan() == nullptr)
        return false;
    mBuilding->GetDoorPosition(position);
    heading = mBuilding->GetEntranceHeading();
    return true;
}

VX::Vec2f Business::GetLocalPoint() const
{
    VX::Vec2f point;
    GetServicePoint(point);
    return point;
}

// A recruit made for a family gathers where the player (or the computer)
// wants that entrance's recruits: its rally point, moved or not.
VX::Vec2f Business::GetRecruitPoint(bool second) const
{
    if (mBuilding == nullptr)
        return VX::Vec2f(0.0f, 0.0f);
    VX::Vec2f point;
    GetRallyPoint(point, second);
    return point;
}

// Seats the worker at once through AssignWorkSpot instead of holding a place for later; reference
// is the character whose earlier reservation is used up by this.
bool Business::ReserveWorkPlace(Character* worker, VX::Vec2f& position, int& value, Character* reference)
{
    return AssignWorkSpot(worker, position, value, reference);
}

// The family that staff work for: the owner if there is one, else the extortioner, else null.
// Calling prospects, recruiting and the income factor all depend on it.
Family* Business::GetWorkingFamily() const
{
    if (mBuilding == nullptr)
        return nullptr;
    return mBuilding->GetOwner() != nullptr ? mBuilding->GetOwner() : mBuilding->GetExtortioner();
}

// The plan may list more places than mWorkers has slots, so loops over the slots use the smaller
// number. Before Setup this is -1 and such loops do not run at all.
int Business::WorkSpotLimit() const
{
    return mNumWorkSpots < kMaxSpots ? mNumWorkSpots : kMaxSpots;
}

int Business::FortifySpotLimit() const
{
    return mNumFortifySpots < kMaxSpots ? mNumFortifySpots : kMaxSpots;
}

// Turns a floor-plan cell into a world position at the cell's centre and a heading from 0 to 15. A
// quarter turn of the building is 4 headings, and the mask wraps negatives: direction 2 in a
// building of rotation 1 gives 2 - 4 = -2, which becomes 14. The caller must have checked
// mBuilding.
void Business::CellSpot(int cellX, int cellY, int flags, VX::Vec2f& position, int& heading) const
{
    const float cell = Map::kCellSize;
    const VX::Vec2f local((static_cast<float>(cellX) + 0.5f) * cell, (static_cast<float>(cellY) + 0.5f) * cell);
    position = mBuilding->LocalToWorld(local);
    heading = (CostFlagsToDirection(flags) - 4 * mBuilding->GetRotation()) & 15;
}

// ---------------------------------------------------------------------------
// Workers

bool Business::HasFreeWorkSpot() const
{
    // Prospects on their way and requests still queued count as taken. With 4 places, 2 workers, 1
    // prospect walking and 1 request, 2 + 2 is not below 4, so there is no room.
    const int pending = static_cast<int>(mArrivingWorkers.size() + mWorkerRequests.size());
    return pending + mNumWorkers < WorkSpotLimit();
}

// Queues the prospect type that can become this business's worker; Update later finds the person.
// It is refused when workers and pending ones fill the places, when the floor plan lacks the flag
// bit tested below, or when the business has no worker type.
void Business::RequestWorker()
{
    const int pending = static_cast<int>(mArrivingWorkers.size() + mWorkerRequests.size());
    if (pending + mNumWorkers >= WorkSpotLimit() || mBuilding == nullptr)
        return;
    const BuildingFloorPlan* plan = mBuilding->GetFloorPlan();
    if (plan == nullptr || (plan->GetFlags() & 2) == 0 || GetWorkerType() == -1)
        return;
    const int replacement = WorkerReplacementOf(GetWorkerType());
    if (replacement != -1)
        mWorkerRequests.push_back(replacement);
    // Makes the queue due at once, so the next Update does not wait out an interval left from
    // earlier calls.
    mNextCallTime = Now();
}

// Works through the request queue once, sending the nearest suitable prospect to the door for each
// entry. Entries that cannot be served now are collected in stay and become the queue again, so a
// request waits until someone suitable turns up.
void Business::CallArrivingWorkers()
{
    // Moved on before the early return below, so a closed door also waits out the interval. A
    // request made at 1000 is tried at 1000 and next from 1032.
    mNextCallTime += kCallInterval;
    if (mWorkerRequests.empty() || mDoorState == DOOR_CLOSED || mBuilding == nullptr)
        return;
    Family* family = GetWorkingFamily();
    VX::Vec2f door;
    mBuilding->GetDoorPosition(door);
    std::deque<int> stay;
    while (!mWorkerRequests.empty())
    {
        const int type = mWorkerRequests.front();
        mWorkerRequests.pop_front();
        // One person beyond the work places is allowed while there is money to fetch and no
        // collector, since a collector does not take a work place.
        const int extra = (mRevenue >= 1 && mCollector == nullptr) ? 1 : 0;
        // Everyone still to come: walking, queued, put back in this run, and the request just
        // popped, which is the + 1. With 3 places, 2 workers and 1 walking, this request makes
        // pending 2; 3 < 4 keeps it waiting, but with extra at 1 the test is 4 < 4 and it goes
        // ahead.
        const int pending = static_cast<int>(mArrivingWorkers.size() + mWorkerRequests.size() + stay.size()) + 1;
        if (type < 0 || type > 64 || family == nullptr || extra + mNumWorkSpots < pending + mNumWorkers)
        {
            stay.push_back(type);
            continue;
        }
        // The nearest free prospect of the type, in character-table order.
        Prospect* chosen = nullptr;
        float best = kNearestStart;
        for (Character* character : gCharacterTable)
        {
            if (character == nullptr || character->GetType() != PROSPECT || !IsAlive(character) ||
                character->GetVisualType() != type || character->GetContractMode() != 0)
                continue;
            Prospect* prospect = dynamic_cast<Prospect*>(character);
            if (prospect == nullptr || prospect->IsBeingAdRecruited())
                continue;
            // Squared distances order the same way as real ones. The strict comparison below keeps
            // the earlier table entry on a tie, so the choice depends on table order alone.
            const float distance = character->GetPos().DistSquared(door);
            if (distance < best)
            {
                best = distance;
                chosen = prospect;
            }
        }
        if (chosen == nullptr)
        {
            stay.push_back(type);
            continue;
        }
        // Recorded by id, so UpdateArrivals can notice a prospect who has vanished. The mark set
        // two lines below keeps later searches, here or in another business, from choosing the
        // same one.
        mArrivingWorkers.push_back(chosen->GetID());
        chosen->MoveTo(door.x, door.y, false, false, 4, 1.0f, true);
        chosen->SetBeingAdRecruited(true);
    }
    // The loop has emptied the queue by now, so this puts back exactly the unserved requests, in
    // their old order.
    mWorkerRequests.swap(stay);
}

// Frees the prospects on their way so that others may call them, and forgets them. Their walk is
// not stopped here, unlike in UpdateArrivals.
void Business::UnbindArrivals()
{
    for (int id : mArrivingWorkers)
    {
        Prospect* prospect = dynamic_cast<Prospect*>(Character::FromID(id));
        if (IsAlive(prospect))
            prospect->SetBeingAdRecruited(false);
    }
    mArrivingWorkers.clear();
}

// Follows each called prospect to the door and turns those who arrive into staff. Every pass of
// the loop either erases the entry or steps past it, and erase returns the next entry, so none is
// skipped.
void Business::UpdateArrivals()
{
    if (mArrivingWorkers.empty())
        return;
    Family* family = GetWorkingFamily();
    // With neither owner nor extortioner there is no one to work for, so all arrivals are let go.
    if (family == nullptr)
    {
        UnbindArrivals();
        return;
    }
    for (auto it = mArrivingWorkers.begin(); it != mArrivingWorkers.end();)
    {
        // Copied, because the entry is erased before the id is used for the last time.
        const int id = *it;
        Character* character = Character::FromID(id);
        Prospect* prospect = character != nullptr && character->GetType() == PROSPECT ? dynamic_cast<Prospect*>(character)
                                                                                      : nullptr;
        if (prospect == nullptr)
        {
            it = mArrivingWorkers.erase(it);
            continue;
        }
        // The prospect died, was taken under a contract or met a closed door. He is freed for
        // other calls, and a move to his own position replaces the walk to the door.
        if (!IsAlive(prospect) || prospect->GetContractMode() != 0 || mDoorState == DOOR_CLOSED)
        {
            prospect->SetBeingAdRecruited(false);
            prospect->MoveTo(prospect->GetPosX(), prospect->GetPosY(), false, false, 3, 1.0f, false);
            it = mArrivingWorkers.erase(it);
            continue;
        }
        // An empty path is the sign that he has finished walking; until then he stays on the list.
        if (!prospect->GetPath().empty())
        {
            ++it;
            continue;
        }
        it = mArrivingWorkers.erase(it);
        // An arrival becomes an ordinary worker unless the collector's post is free and he has the
        // look that post needs. This is decided on arrival, so a post filled during his walk is
        // not filled twice.
        int type = GetWorkerType();
        if (mCollector == nullptr && prospect->GetVisualType() == WorkerReplacementOf(COLLECTER))
            type = COLLECTER;
        prospect->SetBeingAdRecruited(false);
        if (type == -1 || g_pWorld == nullptr)
            continue;
        // The prospect is removed only once the worker exists. If recruiting fails he stays in the
        // world, already unmarked and off the list.
        if (g_pWorld->RecruitWorker(static_cast<ECharacterType>(type), this, family, nullptr) != nullptr)
            g_pWorld->DeActivateCharacter(id, false);
    }
}

// Holds a place without choosing a slot. Reservations and workers together never pass the limit
// here; AssignWorkSpot later trades the reservation for a slot, or CancelWorkSpot gives it up.
bool Business::ReserveWorkSpot(Character* worker)
{
    if (static_cast<int>(mReservedWorkers.size()) + mNumWorkers >= WorkSpotLimit())
        return false;
    mReservedWorkers.push_back(worker);
    return true;
}

bool Business::CancelWorkSpot(Character* worker)
{
    for (auto it = mReservedWorkers.begin(); it != mReservedWorkers.end(); ++it)
    {
        if (*it == worker)
        {
            mReservedWorkers.erase(it);
            return true;
        }
    }
    return false;
}

// Puts the worker into the first free slot and returns where he stands and faces. Slot i belongs
// to cell i of the floor plan's worker places, so the two indexes must stay in step.
bool Business::AssignWorkSpot(Character* worker, VX::Vec2f& position, int& heading, Character* reservation)
{
    if (worker == nullptr || mBuilding == nullptr || mNumWorkers >= mNumWorkSpots)
        return false;
    const BuildingFloorPlan* plan = mBuilding->GetFloorPlan();
    if (plan == nullptr)
        return false;
    // A found reservation is used up by this call and skips the check on reserved places. With 4
    // places, 2 workers and 2 reservations, a newcomer without one is refused as 2 + 2 >= 4, while
    // a holder gets in and leaves 3 workers and 1 reservation.
    if (reservation == nullptr || !CancelWorkSpot(reservation))
    {
        if (static_cast<int>(mReservedWorkers.size()) + mNumWorkers >= mNumWorkSpots)
            return false;
    }
    const int limit = WorkSpotLimit();
    const std::vector<FloorPlace>& cells = plan->GetWorkerPlaces();
    for (int i = 0; i < limit && i < static_cast<int>(cells.size()); ++i)
    {
        if (mWorkers[static_cast<size_t>(i)] != nullptr)
            continue;
        mWorkers[static_cast<size_t>(i)] = worker;
        const FloorPlace& cell = cells[static_cast<size_t>(i)];
        CellSpot(cell.mX, cell.mY, cell.mFlags, position, heading);
        ++mNumWorkers;
        return true;
    }
    return false;
}

bool Business::RemoveWorker(Character* worker)
{
    for (Character*& slot : mWorkers)
    {
        // The null test matters: free slots are null, so a null worker would match one and lower
        // the count for nobody.
        if (slot == worker && worker != nullptr)
        {
            slot = nullptr;
            --mNumWorkers;
            return true;
        }
    }
    return false;
}

// Gives the soldier the first free fortify place, with slot i standing for cell i of the plan.
// Only his id is stored, so Reset looks him up again and copes with one who is gone.
bool Business::AssignFortifySpot(Character* soldier, VX::Vec2f& position, int& heading)
{
    if (soldier == nullptr || mBuilding == nullptr || mNumFortified >= mNumFortifySpots)
        return false;
    const BuildingFloorPlan* plan = mBuilding->GetFloorPlan();
    if (plan == nullptr)
        return false;
    const int limit = FortifySpotLimit();
    const std::vector<FloorPlace>& cells = plan->GetFortifyPlaces();
    for (int i = 0; i < limit && i < static_cast<int>(cells.size()); ++i)
    {
        if (mFortifySpots[static_cast<size_t>(i)] != -1)
            continue;
        mFortifySpots[static_cast<size_t>(i)] = soldier->GetID();
        const FloorPlace& cell = cells[static_cast<size_t>(i)];
        CellSpot(cell.mX, cell.mY, cell.mFlags, position, heading);
        // Sixteen headings make a full circle, so one step is pi / 8. The soldier is moved 0.3
        // from the cell's centre the way he faces: heading 4 is pi / 2 and shifts him by about (0,
        // 0.3).
        const float angle = static_cast<float>(heading) * 3.14159265f / 8.0f;
        position.x += 0.3f * VX::Cos(angle);
        position.y += 0.3f * VX::Sin(angle);
        ++mNumFortified;
        return true;
    }
    return false;
}

// Lets callers pass null for results they do not need. The outputs are written only on success, so
// a refusal leaves them as they were.
bool Business::AddFortifier(Character* soldier, VX::Vec2f* position, int* direction)
{
    VX::Vec2f point;
    int heading = 0;
    if (!AssignFortifySpot(soldier, point, heading))
        return false;
    if (position != nullptr)
        *position = point;
    if (direction != nullptr)
        *direction = heading;
    return true;
}

bool Business::AddWorkingUnit(Character* unit)
{
    // Working units share the capacity with the workers in slots but take no slot of their own.
    if (unit == nullptr || mNumWorkers + static_cast<int>(mWorkingUnits.size()) >= GetWorkerCapacity())
        return false;
    if (std::find(mWorkingUnits.begin(), mWorkingUnits.end(), unit->GetID()) != mWorkingUnits.end())
        return true;
    mWorkingUnits.push_back(unit->GetID());
    return true;
}

bool Business::RemoveWorkingUnit(Character* unit)
{
    if (unit == nullptr)
        return false;
    auto found = std::find(mWorkingUnits.begin(), mWorkingUnits.end(), unit->GetID());
    if (found == mWorkingUnits.end())
        return false;
    mWorkingUnits.erase(found);
    return true;
}

bool Business::RemoveFortifier(Character* soldier)
{
    if (soldier == nullptr)
        return false;
    for (int& id : mFortifySpots)
    {
        if (id == soldier->GetID())
        {
            id = -1;
            --mNumFortified;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Store manager, hoodlum, collector

bool Business::GetStoreManagerSpot(VX::Vec2f& position, int& heading) const
{
    // The manager's place is the floor plan's entrance cell. SetHoodlum uses the same place, and
    // both methods refuse when there is no plan.
    if (mBuilding == nullptr || mBuilding->GetFloorPlan() == nullptr)
        return false;
    const FloorPlace& cell = mBuilding->GetFloorPlan()->GetEntrance();
    CellSpot(cell.mX, cell.mY, cell.mFlags, position, heading);
    return true;
}

// Asking again for the manager already in place succeeds and fills the outputs again; a different
// manager is refused until RemoveStoreManager or RemoveCharacter clears the post.
bool Business::AssignStoreManager(Character* manager, VX::Vec2f& position, int& heading)
{
    if (mStoreManager != nullptr && mStoreManager != manager)
        return false;
    if (!GetStoreManagerSpot(position, heading))
        return false;
    mStoreManager = manager;
    return true;
}

bool Business::RemoveStoreManager(Character* manager)
{
    if (manager == nullptr || manager != mStoreManager)
        return false;
    mStoreManager = nullptr;
    mGoonArrived = false;
    return true;
}

// Only the first report, with value 1 and from the current manager, hands back the building's
// owner, which may itself be null. Later reports give null until the manager leaves and
// mGoonArrived is cleared.
Family* Business::SetGoonArrived(Character* manager, int value)
{
    if (value != 1 || manager != mStoreManager || mGoonArrived || mBuilding == nullptr)
        return nullptr;
    mGoonArrived = true;
    return mBuilding->GetOwner();
}

// Looks the id up afresh and forgets it when it no longer belongs to a hoodlum or hoodlum leader.
// Hit points are not tested, so a dead hoodlum who can still be looked up is returned.
Character* Business::GetHoodlum()
{
    Character* hoodlum = Character::FromID(mHoodlumId);
    if (IsHoodlumType(hoodlum))
        return hoodlum;
    mHoodlumId = -1;
    return nullptr;
}

// Null clears the post and leaves position untouched. Otherwise the hoodlum gets the manager's
// place, unless a different one who is still alive holds the post; a dead holder is replaced.
bool Business::SetHoodlum(Character* hoodlum, VX::Vec2f& position)
{
    if (hoodlum == nullptr)
    {
        mHoodlumId = -1;
        return true;
    }
    int heading = 0;
    if (!GetStoreManagerSpot(position, heading))
        return false;
    Character* holding = GetHoodlum();
    if (holding != nullptr && holding != hoodlum && IsAlive(holding))
        return false;
    mHoodlumId = hoodlum->GetID();
    return true;
}

bool Business::AssignCollector(Character* collector)
{
    if (mCollector != nullptr)
        return false;
    mCollector = collector;
    return true;
}

bool Business::ReleaseCollector(Character* collector)
{
    if (collector == nullptr || collector != mCollector)
        return false;
    mCollector = nullptr;
    // UpdateCollectorRequest asks for no new collector until the clock has passed this time.
    mNextCollectorTime = Now() + kCollectorPause;
    return true;
}

// Swaps the collector for a prospect of the same look, who appears where he stood and walks out of
// the building. No pause is started here, unlike in ReleaseCollector.
void Business::DismissCollector()
{
    // Kept in a local because the member is cleared before the last use. The collector's family
    // and position are still read below, so he is taken out of the world last.
    Character* collector = mCollector;
    if (collector == nullptr)
        return;
    if (collector->GetCharacterClass() == Character::CLASS_MAFIOSO)
        static_cast<Mafioso*>(collector)->LeaveBusiness(false);
    mCollector = nullptr;
    if (g_pWorld != nullptr)
    {
        const Family* family = Mafioso::FamilyOf(collector);
        Character* prospect =
            g_pWorld->ActivateCharacter(PROSPECT, nullptr, false, COLLECTER, family != nullptr ? family->mIndex : -1);
        if (prospect != nullptr && mBuilding != nullptr)
        {
            prospect->SetPos(collector->GetPosX(), collector->GetPosY());
            const VX::Vec2f exit = mBuilding->LocalToWorld(VX::Vec2f(5.0f, 22.0f));
            prospect->MoveTo(exit.x, exit.y, false, true, 1, 1.0f, false);
        }
        g_pWorld->DeActivateCharacter(collector->GetID(), false);
    }
}

// Removes the pointers held to this character, which would otherwise outlive him, and his
// working-unit id. Clearing the manager also clears mGoonArrived, so that a successor's arrival
// counts again.
void Business::RemoveCharacter(const Character* character)
{
    if (character == nullptr)
        return;
    if (mCollector == character)
        mCollector = nullptr;
    if (mStoreManager == character)
    {
        mStoreManager = nullptr;
        mGoonArrived = false;
    }
    for (Character*& slot : mWorkers)
    {
        if (slot == character)
        {
            slot = nullptr;
            --mNumWorkers;
        }
    }
    mReservedWorkers.remove(const_cast<Character*>(character));
    mWorkingUnits.erase(std::remove(mWorkingUnits.begin(), mWorkingUnits.end(), character->GetID()),
                        mWorkingUnits.end());
}

// Clears people out of the building. Workers, fortifiers, arrivals and the back table's visitors
// go in either case; keepStaff spares the store manager, the collector, the front table and the
// working units.
void Business::Reset(bool keepStaff)
{
    if (mBuilding != nullptr && BusinessVisitorRegistry::IsActive())
    {
        // Taking the building off the registry and entering it again makes the registration a
        // fresh one. Retire has to undo the second step.
        gBusinessVisitors.Unregister(mBuilding->GetId());
        gBusinessVisitors.Register(mBuilding->GetId());
    }
    const VX::Vec2f exit = mBuilding != nullptr ? mBuilding->LocalToWorld(VX::Vec2f(5.0f, 22.0f)) : VX::Vec2f();
    if (!keepStaff)
    {
        // The local copy is needed: leaving clears mStoreManager, yet he still has to be told to
        // walk out.
        if (Character* manager = mStoreManager)
        {
            // Leaving gives his place up, which forgets him here.
            if (manager->GetCharacterClass() == Character::CLASS_MAFIOSO)
                static_cast<Mafioso*>(manager)->LeaveBusiness(false);
            manager->MoveTo(exit.x, exit.y, false, true, 1, 1.0f, false);
        }
        DismissCollector();
    }
    // Starts from zero, so after the loop it holds how many workers this one reset sent away.
    mWorkersSentAway = 0;
    const int limit = WorkSpotLimit();
    for (int i = 0; i < limit; ++i)
    {
        Character*& worker = mWorkers[static_cast<size_t>(i)];
        if (worker == nullptr)
            continue;
        // The business's own staff walk out by themselves.
        if (worker->GetCharacterClass() == Character::CLASS_MAFIOSO)
            static_cast<Mafioso*>(worker)->LeaveBusiness(false);
        worker = nullptr;
        ++mWorkersSentAway;
    }
    // Set outright instead of counted down, so it is right whether or not leaving already lowered
    // it.
    mNumWorkers = 0;
    for (int& id : mFortifySpots)
    {
        if (id == -1)
            continue;
        Character* character = Character::FromID(id);
        // Only a living mafioso of the soldier kind is told to go; any other id is logged. The
        // slot is freed in both cases, so a stale id cannot block it.
        Mafioso* soldier = IsAlive(character) && character->GetCharacterClass() == Character::CLASS_MAFIOSO
                               ? static_cast<Mafioso*>(character)
                               : nullptr;
        if (soldier != nullptr && soldier->GetMafiosoType() == Mafioso::kSoldier)
        {
            soldier->MoveTo(exit.x, exit.y, false, true, 1, 1.0f, false);
            soldier->StopFortifying();
        }
        else
        {
            VX::System::CPrint("FORTIFY PROBLEM: valid ID but not valid SOLDIER (id = %d)", id);
        }
        id = -1;
    }
    // Ends the visit of each seated civilian and then frees the seat, even when the id no longer
    // leads to anyone.
    auto standUp = [](std::vector<int>& table) {
        for (int& id : table)
        {
            Civilian* visitor = id != -1 ? dynamic_cast<Civilian*>(Character::FromID(id)) : nullptr;
            if (visitor != nullptr)
                visitor->StopVisit();
            id = -1;
        }
    };
    if (!keepStaff)
        standUp(mFrontTable);
    standUp(mBackTable);
    UnbindArrivals();
    mNumFortified = 0;
    if (!keepStaff)
        mWorkingUnits.clear();
}

// The unregistering has to follow Reset, which registers the building again at its start.
void Business::Retire()
{
    Reset(false);
    if (mBuilding != nullptr && BusinessVisitorRegistry::IsActive())
        gBusinessVisitors.Unregister(mBuilding->GetId());
}

// True when no worker, fortifier, manager, collector or hoodlum is left. It is not const because
// GetHoodlum may clear a stale id. Table visitors, arrivals and working units do not count.
bool Business::IsUnoccupied()
{
    const int limit = WorkSpotLimit();
    for (int i = 0; i < limit; ++i)
    {
        if (mWorkers[static_cast<size_t>(i)] != nullptr)
            return false;
    }
    for (int id : mFortifySpots)
    {
        if (id != -1)
            return false;
    }
    if (mStoreManager != nullptr || mCollector != nullptr)
        return false;
    // A hoodlum killed in this step still hands the business over when his
    // death runs: it must outlive him.
    return GetHoodlum() == nullptr;
}

// ---------------------------------------------------------------------------
// Money

void Business::AddRevenue(int amount)
{
    // The family's capo earns more for it as a named boss of a business level.
    const Family* family = GetWorkingFamily();
    const Soldier* boss = family != nullptr ? dynamic_cast<const Soldier*>(family->GetCapo()) : nullptr;
    const float factor = boss != nullptr ? boss->GetIncomeFactor() : 1.0f;
    // The single-precision factor times the amount, truncated: 1.4f x 100 is
    // 139, not the 140 a float product would round to.
    mRevenue += static_cast<int>(static_cast<double>(factor) * static_cast<double>(amount));
    // The period total takes the plain amount without the capo's factor: 100 at a factor of 1.5
    // adds 150 to mRevenue but 100 here.
    mPeriodRevenue += amount;
    mPeriodFigure = mPeriodCount != 0 ? mPeriodRevenue / mPeriodCount : 0;
}

// Empties the till and returns what the taker gets. Under extortion that is only the share, cut to
// a whole number, and the rest is not kept: 101 at a share of 0.5 returns 50 and leaves 0.
int Business::TakeRevenue()
{
    int revenue = mRevenue;
    if (mBuilding != nullptr && mBuilding->GetExtortioner() != nullptr)
        revenue = static_cast<int>(static_cast<float>(revenue) * mBuilding->GetExtortionShare());
    mRevenue = 0;
    return revenue;
}

// Unlike TakeRevenue, this sum is paid out whole, with no extortion share applied.
int Business::TakeSecondRevenue()
{
    const int revenue = mSecondRevenue;
    mSecondRevenue = 0;
    return revenue;
}

// The back's cost is added only once the back is built. Missing properties for the front, or for a
// back that is built, make the whole cost 0.
int Business::GetCost() const
{
    const BusinessLevelProperties* front = BusinessProperties::Find(mFrontType, 0);
    if (front == nullptr)
        return 0;
    if (mBuilding == nullptr || !mBuilding->IsBackBuilt())
        return front->mCost;
    const BusinessLevelProperties* back = BusinessProperties::Find(mBackType, 0);
    return back != nullptr ? front->mCost + back->mCost : 0;
}

int Business::GetCivilianRevenue(bool back)
{
    const BusinessLevelProperties* properties = BusinessProperties::Find(back ? mBackType : mFrontType, 0);
    return properties != nullptr ? properties->mCivilianBaseRevenue : 0;
}

// ---------------------------------------------------------------------------
// Recruits

void Business::GetRecruitmentTypes(std::vector<ECharacterType>& out) const
{
    // The front's list comes first and then the back's, with no merging: a type offered by both
    // appears twice.
    out.clear();
    for (EBusinessType type : {mFrontType, mBackType})
    {
        const std::vector<RecruitEntry>* list = BusinessProperties::GetRecruitList(type);
        if (list == nullptr)
            continue;
        for (const RecruitEntry& entry : *list)
            out.push_back(entry.mType);
    }
}

bool Business::CanRecruit(ECharacterType visualType, bool back) const
{
    const std::vector<RecruitEntry>* list = BusinessProperties::GetRecruitList(back ? mBackType : mFrontType);
    if (list == nullptr)
        return false;
    for (const RecruitEntry& entry : *list)
    {
        if (entry.mType == visualType)
            return true;
    }
    return false;
}

// Answers whether a prospect could sit down now: some family works here, the door is not closing
// or closed, his type is offered and not blocked on that side, and a seat is free. It takes no
// seat.
bool Business::CanSitAtTable(Character* prospect, bool back) const
{
    if (prospect == nullptr || GetWorkingFamily() == nullptr)
        return false;
    if (mDoorState == DOOR_CLOSING || mDoorState == DOOR_CLOSED)
        return false;
    if (IsRecruitTypeBlocked(prospect->GetVisualType(), back) || !CanRecruit(prospect->GetVisualType(), back))
        return false;
    for (int id : back ? mBackTable : mFrontTable)
    {
        if (id == -1)
            return true;
    }
    return false;
}

// Takes the first free seat and checks nothing else, so the door, family and type rules hold only
// if CanSitAtTable was asked first.
bool Business::SitAtTable(Character* prospect, bool back)
{
    if (prospect == nullptr)
        return false;
    for (int& id : back ? mBackTable : mFrontTable)
    {
        if (id == -1)
        {
            id = prospect->GetID();
            return true;
        }
    }
    return false;
}

bool Business::LeaveTable(Character* prospect, bool back)
{
    if (prospect == nullptr)
        return false;
    for (int& id : back ? mBackTable : mFrontTable)
    {
        if (id == prospect->GetID())
        {
            id = -1;
            return true;
        }
    }
    return false;
}

// Tries only the first seated prospect of the wanted type: if he is not near a member of the
// family the call fails, even when another of that type sits further on. The seat is freed before
// the join and filled again if the join fails.
bool Business::RecruitFromTable(ECharacterType visualType, bool back)
{
    std::vector<int>& table = back ? mBackTable : mFrontTable;
    for (int& id : table)
    {
        Prospect* prospect = id != -1 ? dynamic_cast<Prospect*>(Character::FromID(id)) : nullptr;
        if (prospect == nullptr || prospect->GetVisualType() != visualType)
            continue;
        Family* family = GetWorkingFamily();
        if (!prospect->IsNearFamilyMember(family, 0))
        {
            VX::System::CPrint("Not recruitable");
            return false;
        }
        id = -1;
        if (prospect->JoinFamily(family, true) == nullptr)
        {
            // The seat stays the prospect's when it does not join.
            id = prospect->GetID();
            return false;
        }
        return true;
    }
    VX::System::CPrint("type not found");
    return false;
}

// The type is blocked before the visits end, so CanSitAtTable already refuses anyone of that type
// who tries to sit down again. Only the table on the given side is cleared.
void Business::BlockRecruitType(ECharacterType type, bool back)
{
    (back ? mBackBlocked : mFrontBlocked).insert(static_cast<int>(type));
    for (int id : back ? mBackTable : mFrontTable)
    {
        Civilian* visitor = id != -1 ? dynamic_cast<Civilian*>(Character::FromID(id)) : nullptr;
        if (visitor != nullptr && visitor->GetVisualType() == type)
            visitor->StopVisit();
    }
}

void Business::UnblockRecruitType(ECharacterType type, bool back)
{
    (back ? mBackBlocked : mFrontBlocked).erase(static_cast<int>(type));
}

bool Business::IsRecruitTypeBlocked(ECharacterType type, bool back) const
{
    const std::set<int>& blocked = back ? mBackBlocked : mFrontBlocked;
    return blocked.count(static_cast<int>(type)) != 0;
}

void Business::SetRallyPoint(bool back, const VX::Vec2f& point)
{
    (back ? mBackRallyPoint : mFrontRallyPoint) = point;
}

// ---------------------------------------------------------------------------
// Door and orders

void Business::PlayDoorSound(bool opening)
{
    if (mBuilding == nullptr)
        return;
    VX::Vec2f a;
    VX::Vec2f b;
    mBuilding->GetDoorSegment(a, b);
    // The sound is placed at one end of the door. Map positions are flat, so their y becomes the
    // third coordinate and the height is fixed at 1.
    SoundSample* sound = opening ? sDoorOpening : sDoorClosing;
    if (sound != nullptr)
        PostSoundCue(sound, 1, VX::Vec3f(a.x, 1.0f, a.y), false, true);
}

bool Business::HandleCommand(Message& message)
{
    if (message.mCommand == nullptr)
        return false;
    DataPacker& payload = message.mCommand->mPayload;
    // The three reads below take 4 + 1 + 4 = 9 bytes, so a shorter payload is turned away before
    // the first read. The last two values are read only to move past them.
    if (payload.GetBytesLeft() < 9)
        return false;
    const int opcode = payload.ReadInt();
    payload.ReadByte();
    payload.ReadInt();
    if (opcode != BuildingOrders::LOCK_DOOR || mBuilding == nullptr)
        return false;
    // The same order works both ways: an open door starts to close, and a closing or closed one
    // opens at once. A destroyed door matches neither branch and ignores the order.
    if (mDoorState == DOOR_OPEN)
    {
        const EBuildingType type = mBuilding->GetBuildingType();
        const bool safehouse = type == EBuildingType::SAFEHOUSE_1 || type == EBuildingType::SAFEHOUSE_2 ||
                               type == EBuildingType::SAFEHOUSE_3;
        Family* managerFamily = Mafioso::FamilyOf(mStoreManager);
        if (safehouse && managerFamily != nullptr && managerFamily->GetSafehouse() == mBuilding)
            mStoreManager->PlaySpeech(11, -1);
        // Off the registry first, then the seated visitors are sent to the door and called
        // prospects let go, so that the building can empty and UpdateDoorClosing can shut the
        // door.
        if (BusinessVisitorRegistry::IsActive())
            gBusinessVisitors.Unregister(mBuilding->GetId());
        for (std::vector<int>* table : {&mFrontTable, &mBackTable})
        {
            for (int id : *table)
            {
                if (Civilian* visitor = id != -1 ? dynamic_cast<Civilian*>(Character::FromID(id)) : nullptr)
                    visitor->WalkToBusinessDoor();
            }
        }
        UnbindArrivals();
        // As in CloseDoor, pending walks are settled while the old state still holds. Keep this
        // call ahead of every change of mDoorState.
        Character::SettleAllPlannedMoves();
        mDoorState = DOOR_CLOSING;
    }
    else if (mDoorState == DOOR_CLOSING || mDoorState == DOOR_CLOSED)
    {
        if (BusinessVisitorRegistry::IsActive())
            gBusinessVisitors.Register(mBuilding->GetId());
        Character::SettleAllPlannedMoves();
        mDoorState = DOOR_OPEN;
        PlayDoorSound(true);
    }
    return false;
}

void Business::CloseDoor()
{
    // A walk held back meets the door as it was when the walker set off.
    Character::SettleAllPlannedMoves();
    mDoorState = DOOR_CLOSED;
}

// Only a fully closed door can be destroyed. From then on it no longer bars the way, and Update
// sets it open again after kDoorRepairTime.
bool Business::DestroyDoor()
{
    if (mDoorState != DOOR_CLOSED)
        return false;
    Character::SettleAllPlannedMoves();
    mDoorState = DOOR_DESTROYED;
    mDoorDestroyedTime = Now();
    return true;
}

void Business::UpdateDoorClosing()
{
    // A closing door shuts only when nobody inside holds it open, so this check is repeated in
    // each Update until the last one is out.
    if (mDoorState != DOOR_CLOSING || mBuilding == nullptr)
        return;
    bool keptOpen = false;
    std::vector<Character*> inside;
    mBuilding->CollectCharactersOnFootprint(inside);
    // The footprint is scanned column by column, each column row by row.
    for (Character* character : inside)
    {
        // The dead do not hold the door, nor does anyone who is on the footprint but already
        // outside the door.
        if (!IsAlive(character) || mBuilding->IsOutsideDoor(character->GetPos()))
            continue;
        const int kind = character->GetCharacterClass();
        // The owner's own people may stay inside; mafiosi of any other family keep the door from
        // shutting.
        if (kind == Character::CLASS_MAFIOSO && Mafioso::FamilyOf(character) != mBuilding->GetOwner())
            keptOpen = true;
        else if (Civilian* visitor = kind == Character::CLASS_CIVILIAN ? dynamic_cast<Civilian*>(character) : nullptr)
        {
            keptOpen = true;
            // A visitor already walking is left alone, as a new order in each step would restart
            // his walk.
            if (visitor->GetPath().empty())
                visitor->WalkToBusinessDoor();
            if (Prospect* prospect = visitor->GetType() == PROSPECT ? dynamic_cast<Prospect*>(visitor) : nullptr)
                prospect->CancelFavor();
        }
    }
    // A safehouse whose manager is gone gives up closing and opens again, whoever is inside.
    if (GetBusinessKind() == EBusinessKind::SAFEHOUSE && mStoreManager == nullptr)
    {
        Character::SettleAllPlannedMoves();
        mDoorState = DOOR_OPEN;
        return;
    }
    if (!keptOpen)
    {
        PlayDoorSound(false);
        Character::SettleAllPlannedMoves();
        mDoorState = DOOR_CLOSED;
    }
}

// ---------------------------------------------------------------------------
// Per-step update

void Business::UpdateCollectorRequest()
{
    // Asks for a collector when there is money to fetch and nobody to fetch it. The request joins
    // the same queue as the workers' and is served by CallArrivingWorkers.
    if (mDoorState == DOOR_CLOSED || mCollector != nullptr || mBuilding == nullptr)
        return;
    if (mBuilding->GetOwner() == nullptr && mBuilding->GetExtortioner() == nullptr)
        return;
    // Waiting for both lists to be empty keeps this from queuing another collector in each step
    // while one is on his way.
    if (!mArrivingWorkers.empty() || !mWorkerRequests.empty() || mRevenue <= 0)
        return;
    // The extortioner comes before the owner here, the reverse of GetWorkingFamily. The check
    // above ensures that one of them exists, so family is not null.
    Family* family = mBuilding->GetExtortioner() != nullptr ? mBuilding->GetExtortioner() : mBuilding->GetOwner();
    if (family->GetSafehouse() == nullptr || Now() <= mNextCollectorTime)
        return;
    const int replacement = WorkerReplacementOf(COLLECTER);
    if (replacement == -1)
        return;
    mWorkerRequests.push_back(replacement);
    mNextCallTime = Now();
}

// Starts a new period once more than kPeriodLength has passed. It is counted from the current
// time, so a late step moves the following periods back too. mPeriodFigure keeps its value until
// the next AddRevenue.
void Business::UpdatePeriod()
{
    if (Now() - mPeriodStart <= kPeriodLength)
        return;
    mPeriodStart = Now();
    mPeriodRevenue = 0;
    ++mPeriodCount;
}

// The collector's request comes first and is due at once, so prospects are called for it in this
// same step. The door comes after the arrivals, who are therefore judged by the state it had
// before this step's change.
void Business::Update()
{
    UpdateCollectorRequest();
    if (!mWorkerRequests.empty() && Now() >= mNextCallTime)
        CallArrivingWorkers();
    UpdateArrivals();
    UpdatePeriod();
    UpdateDoorClosing();
    if (mDoorState == DOOR_DESTROYED && Now() - mDoorDestroyedTime > kDoorRepairTime)
    {
        Character::SettleAllPlannedMoves();
        mDoorState = DOOR_OPEN;
    }
}

// ---------------------------------------------------------------------------
// Nearest searches

namespace
{
// Returns the nearest business that passes the filters, or null when none does. Entries without a
// building are skipped, and on a tie the earlier one in the list wins.
Business* FindNearestIn(const std::list<Business*>& list, const VX::Vec2f& position, bool onlyUnowned,
                        bool onlyOpenDoor)
{
    Business* nearest = nullptr;
    float best = kNearestStart;
    for (Business* business : list)
    {
        Building* building = business != nullptr ? business->GetBuilding() : nullptr;
        if (building == nullptr)
            continue;
        if (onlyUnowned && building->GetOwner() != nullptr)
            continue;
        // Only a fully closed door is ruled out; a closing or destroyed one still passes.
        if (onlyOpenDoor && business->GetDoorState() == Business::DOOR_CLOSED)
            continue;
        const float distance = building->LocalToWorld(VX::Vec2f(5.0f, 10.0f)).Dist(position);
        if (distance < best)
        {
            best = distance;
            nearest = business;
        }
    }
    return nearest;
}
} // namespace

// Doors are not looked at here, so a safehouse with a closed door can be returned.
Business* FindNearestSafehouse(const VX::Vec2f& position, bool onlyUnowned)
{
    return FindNearestIn(gSafehouseBusinesses, position, onlyUnowned, false);
}

Business* FindNearestResidentialBusiness(const VX::Vec2f& position, bool onlyUnowned, bool onlyOpenDoor)
{
    return FindNearestIn(gResidentialBusinesses, position, onlyUnowned, onlyOpenDoor);
}
