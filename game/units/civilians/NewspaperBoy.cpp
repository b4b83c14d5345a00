/*
 * Keeps newspaper boys at their stands and gives them headlines to shout from one heap that the
 * whole program shares. Other code queues headlines through AddHeadline, and a boy who finds the
 * heap empty long enough after his last shout makes one up himself. Think walks him to his stand,
 * turns him, and at random has him shout the top headline or walk off. The heap order holds only
 * while entries are added and removed through SiftUp and PopTop.
 */
#include "game/units/civilians/NewspaperBoy.h"

#include <cstddef>

#include "game/characters/LocomotionController.h"
#include "game/core/HeadlineAccess.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathFinder.h"

namespace
{
const int kOwnHeadlineDelay = 30000;
const int kOwnHeadlineDuration = 10000;
const float kThreeHalfPi = 4.712389f;

// The queue is a heap with the smallest priority on top. A shouted headline
// becomes a speech event whose line is drawn in lockstep, so equal
// priorities must come out in the same order on every machine: the sift
// steps are the game's own, not a library's.

bool Below(const NewspaperBoy::Headline& a, const NewspaperBoy::Headline& b)
{
    // True when a has the larger number and so belongs lower. Equal priorities give false, which
    // stops SiftUp at an equal parent, so a newcomer stays beneath it.
    return a.mPriority > b.mPriority;
}

void SiftUp(std::vector<NewspaperBoy::Headline>& heap, size_t hole, const NewspaperBoy::Headline value)
{
    while (hole > 0)
    {
        const size_t parent = (hole - 1) / 2;
        if (!Below(heap[parent], value))
            break;
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = value;
}

// Moves the hole at the top down to a leaf along the larger children, then
// lets the value rise from there.
void SiftDown(std::vector<NewspaperBoy::Headline>& heap, size_t length, const NewspaperBoy::Headline value)
{
    size_t hole = 0;
    size_t child = 0;
    // Runs while the hole has two children; on a tie the right one moves up. With length 4 it runs
    // once, from slot 0 to slot 1 or 2.
    while (child < (length - 1) / 2)
    {
        child = 2 * (child + 1);
        if (Below(heap[child], heap[child - 1]))
            --child;
        heap[hole] = heap[child];
        hole = child;
    }
    // An even length leaves one parent with a left child alone. With length 4 that is slot 1,
    // whose child in slot 3 moves up.
    if ((length & 1) == 0 && child == (length - 2) / 2)
    {
        child = 2 * (child + 1);
        heap[hole] = heap[child - 1];
        hole = child - 1;
    }
    SiftUp(heap, hole, value);
}

// The heap must not be empty, as pop_back on an empty vector is undefined; both callers test that
// first. The old top is parked in the last slot, outside the length given to SiftDown, and then
// cut off.
void PopTop(std::vector<NewspaperBoy::Headline>& heap)
{
    const size_t length = heap.size();
    if (length > 1)
    {
        const NewspaperBoy::Headline last = heap[length - 1];
        heap[length - 1] = heap[0];
        SiftDown(heap, length - 1, last);
    }
    heap.pop_back();
}

// The owned safehouse nearest to the point by the path estimate to its door.
Building* NearestOwnedSafehouse(const VX::Vec2f& from)
{
    Building* nearest = nullptr;
    float best = 0.0f;
    for (Building* building : gBuildings)
    {
        if (building == nullptr || building->GetOwner() == nullptr ||
            building->GetBusinessKind() != EBusinessKind::SAFEHOUSE)
            continue;
        VX::Vec2f a;
        VX::Vec2f b;
        building->GetDoorSegment(a, b);
        const float distance = PathFinder::EstimateDistance(from, a);
        // The null test lets the first candidate in whatever its distance; later ones must be
        // strictly nearer, so a tie goes to the earlier building.
        if (nearest == nullptr || distance < best)
        {
            nearest = building;
            best = distance;
        }
    }
    return nearest;
}

int WantedHeadline(int wanted)
{
    if (wanted < 50)
        return 101;
    if (wanted < 100)
        return 80;
    if (wanted < 600)
        return 81;
    return 82;
}
} // namespace

NewspaperBoy::NewspaperBoy()
    : Civilian(CIVILIAN_MALE), mLastShoutTime(0), mOriginSpot(-1.0f, -1.0f), mStandAngle(0.0f)
{
    Type = NEWSPAPERBOY;
    VisualType = NEWSPAPERBOY;
    InitType();
    ++gNumNewspaperBoys;
}

NewspaperBoy::~NewspaperBoy()
{
    --gNumNewspaperBoys;
}

void NewspaperBoy::SetStand(float angle, const VX::Vec2f& spot)
{
    mHomeSpot = spot;
    mStandAngle = kThreeHalfPi - angle;
}

void NewspaperBoy::Think()
{
    const int now = gGameTime.GetTime();
    MakeOwnHeadline();

    if (mDeactivating)
    {
        // Being idle while leaving means the walk has ended and he is still here, so he tries the
        // nearest residential business instead. If there is none or the move is refused, the flag
        // stays off and he returns to his stand routine on the next step.
        if (State == ECharacterState::IDLING)
        {
            mDeactivating = false;
            Business* home = FindNearestResidentialBusiness(mPos, false, true);
            if (home != nullptr && home->GetBuilding() != nullptr)
            {
                VX::Vec2f door;
                home->GetBuilding()->GetDoorPosition(door);
                const bool accepted = MoveTo(door.x, door.y, false, false, AMS_BUILDING, 1.0f, true);
                mForceMoveTo = true;
                if (accepted)
                    mDeactivating = true;
            }
        }
        return;
    }

    if (gGameTime.GetStep() > 2)
    {
        if (mOriginSpot.x == -1.0f && mOriginSpot.y == -1.0f)
            mOriginSpot = mPos;
        if (mLocomotion->IsStopped() && mHomeSpot.x == -1.0f && mHomeSpot.y == -1.0f)
            mHomeSpot = mPos;
    }

    if (State != ECharacterState::IDLING)
        return;
    const float d2 = mHomeSpot.DistSquared(mPos);
    if (d2 > 5.0f)
    {
        MoveTo(mHomeSpot.x, mHomeSpot.y, false, true, AMS_PAVEMENT | AMS_ROAD, 1.0f, false);
        return;
    }
    if (d2 < 5.0f)
        TurnTo(mStandAngle, false);
    // The draw stands before the hour test, so it is made whatever the hour; swapping them would
    // change what later draws give.
    if (gRandomCivilians.NextFloat() < 0.01f && gGameTime.GetHourOfDay() != 0.0f)
    {
        MoveTo(mOriginSpot.x, mOriginSpot.y, false, false, AMS_BUILDING, 1.0f, true);
        mForceMoveTo = true;
        mDeactivating = true;
        return;
    }
    if (gRandomCivilians.NextFloat() < 0.004f)
    {
        const int headline = TakeTopHeadline();
        mLastShoutTime = now;
        PlaySpeech(headline, -1);
    }
}

void NewspaperBoy::MakeOwnHeadline()
{
    const int now = gGameTime.GetTime();
    // Entries past their expiry still count as queued until TakeTopHeadline drops them. The heap
    // is shared, so one boy's headline also keeps the others from adding theirs.
    if (!(now > mLastShoutTime + kOwnHeadlineDelay) || !gHeadlineQueue.empty())
        return;
    Building* safehouse = NearestOwnedSafehouse(mPos);
    if (safehouse == nullptr)
        return;
    AddHeadline(WantedHeadline(safehouse->GetOwner()->GetWantedLevel()), 0, kOwnHeadlineDuration);
}

void NewspaperBoy::AddHeadline(int headline, int priority, int duration)
{
    Headline entry;
    entry.mPriority = priority;
    entry.mExpiry = gGameTime.GetTime() + duration;
    entry.mHeadline = headline;
    gHeadlineQueue.push_back(entry);
    SiftUp(gHeadlineQueue, gHeadlineQueue.size() - 1, entry);
}

void NewspaperBoy::ClearHeadlines()
{
    while (!gHeadlineQueue.empty())
        PopTop(gHeadlineQueue);
}

int NewspaperBoy::TakeTopHeadline()
{
    const int now = gGameTime.GetTime();
    // Only the top is tested, so a stale entry beneath a fresh one stays until it rises. An entry
    // is still good at exactly its expiry time.
    while (!gHeadlineQueue.empty() && now > gHeadlineQueue.front().mExpiry)
        PopTop(gHeadlineQueue);
    return gHeadlineQueue.empty() ? -1 : gHeadlineQueue.front().mHeadline;
}

const std::vector<NewspaperBoy::Headline>& NewspaperBoy::GetHeadlines()
{
    return gHeadlineQueue;
}

namespace
{
// The newspaper boys' queue as code below the units reaches it.
class NewspaperHeadlineAccess : public HeadlineAccess
{
public:
    void AddHeadline(int headline, int priority, int duration) const override
    {
        NewspaperBoy::AddHeadline(headline, priority, duration);
    }
};

// Defined before the flag below, because objects in one file are initialized in order of
// definition and Install is handed this one's address.
const NewspaperHeadlineAccess kHeadlineAccess;
// Installed as the program starts, before any headline can be made.
const bool kHeadlineAccessInstalled = (HeadlineAccess::Install(&kHeadlineAccess), true);
} // namespace
