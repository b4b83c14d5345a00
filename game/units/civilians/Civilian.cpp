/*
 * Runs a civilian's reactions: being hit, fleeing or panicking at noise, talking, visiting a
 * business, going home and lending its sight to a family that bribed it. Most actions only set a
 * destination, a next state or a flag, and PostUpdate carries on from there by finishing a
 * departure and refreshing the bribed sight. Random choices come from gRandomCivilians, and what
 * differs between machines is posted as a step event. Noise breaks off both a talk and a
 * departure, while a hit breaks off the talk alone.
 */
#include "game/units/civilians/Civilian.h"

#include <sstream>
#include <utility>

#include "game/characters/AnimationStates.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessVisitorRegistry.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/NewspaperBoy.h"


namespace
{
// A civilian that dies makes the news.
const int kHeadlineCivilianDeath = 74;
const int kHeadlinePriority = 1;
const int kHeadlineDuration = 10000;
const int kSpeechPanic = 20;
// A safehouse's owner is known to the street within this distance of its
// building's point (5, 20).
const float kSafehouseReach = 70.0f;
const VX::Vec2f kSafehousePoint(5.0f, 20.0f);
// The direction index that marks no facing when a view is taken away.
const int kClearDirection = 12;

std::string YesNo(bool value)
{
    return value ? "yes" : "no";
}

template <class T> std::string Text(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string PointText(float x, float y)
{
    return "< " + Text(x) + ", " + Text(y) + " >";
}

// Turns an index into a family, with null for anything out of range, so the -1 that means no bribe
// needs no check of its own.
Family* FamilyAt(int index)
{
    return index >= 0 && index < Family::kNumFamilies ? &gFamilies[index] : nullptr;
}

// The family of a mafioso, or null for anyone else.
Family* FamilyOf(const Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    return static_cast<const Mafioso*>(character)->GetFamily();
}

// The owner of the nearest safehouse when the point lies within its reach.
Family* NearSafehouseOwner(const VX::Vec2f& position)
{
    // The nearest safehouse is picked first and only then tested. If it has no owner or is too
    // far, the answer is null, even where an owned one stands a little further on.
    Business* safehouse = FindNearestSafehouse(position, false);
    Building* building = safehouse != nullptr ? safehouse->GetBuilding() : nullptr;
    if (building == nullptr || building->GetOwner() == nullptr)
        return nullptr;
    // A distance of exactly 70 is already out of reach.
    if (building->LocalToWorld(kSafehousePoint).Dist(position) >= kSafehouseReach)
        return nullptr;
    return building->GetOwner();
}
} // namespace

// The -1 values stand for none: no talk partner, no reserved building, no bribing family. The talk
// end lies well before time 0, so no talk seems to be running at the start.
Civilian::Civilian(ECharacterType type)
    : Character(type), mDoorWalkState(-1), mIdleProbability(0.0f), mLastDeadWatchTile(-1, -1), mLastDeadTime(0),
      mReservedBuildingID(-1), mLastRevenueTime(-1), mBackBuilding(false), mHomeSpot(-1.0f, -1.0f),
      mNextRespectAddTime(0), mTalkTarget(-1), mTalkEnd(-10000), mPreTalkDestination(0.0f, 0.0f), mNextTalkCheck(0),
      mNextDeactivateCheck(0), mDeactivating(false), mPaniccing(0), mBribeFamilyID(-1),
      mSpawnPosition(-1.0f, -1.0f)
{
    ++gNumCivilians;
    InitType();
}

// Undoes what the civilian holds elsewhere: its place in the visitor registry, its share of the
// civilian count and the sight it gave to a family.
Civilian::~Civilian()
{
    if (mReservedBuildingID >= 0)
        gBusinessVisitors.RemoveVisitor(mReservedBuildingID, mID);
    mReservedBuildingID = -1;
    --gNumCivilians;
    UpdateBribeSight(VX::Vec2i(-1, -1), kClearDirection, true);
}

// ---------------------------------------------------------------------------
// The record

// ---------------------------------------------------------------------------
// Hits, noise, leaving and death

bool Civilian::TakeHit(int damage, int attacker)
{
    // Noted for every hit, not just a deadly one. Clearing the target also ends the partner's
    // side, since ContinueTalking needs both to point at each other.
    miAttackerID = attacker;
    mTalkTarget = -1;
    Character* source = attacker > -1 ? FromID(attacker) : nullptr;
    if (source != nullptr)
    {
        // Only damage that could still be taken counts: with 100 maximum points and 70 lost, a hit
        // of 50 counts as 30. It has to be worked out before AddDamage, while mDamage still holds
        // the old value.
        const int left = GetMaxHitPoints() - mDamage;
        int counted = damage < left ? damage : left;
        if (counted < 0)
            counted = 0;
        source->AddCombatXP(static_cast<float>(counted));
        if (source->GetCharacterClass() == CLASS_MAFIOSO)
        {
            // The safehouse's owner loses the respect, whichever family the attacker belongs to,
            // and by the same capped amount as the experience gained.
            Family* owner = NearSafehouseOwner(mPos);
            if (owner != nullptr)
                owner->ReduceRespect(counted);
        }
    }
    // All below is for a death: a hit that AddDamage does not report as fatal ends here.
    if (!AddDamage(damage))
        return false;
    if (attacker > -1)
        gGameStatistics.ReportKill(mID, attacker);
    Family* killerFamily = FamilyOf(source);
    // A killer family exists only if the source is a mafioso, which is what makes the cast below
    // valid.
    if (mContractMode != 0 && killerFamily != nullptr)
    {
        Family::PayBounty(ContractFamily, killerFamily, this);
        // A unit under another's control kills for its controller.
        const Mafioso* controller = static_cast<Mafioso*>(source)->GetControllingCharacter();
        // The bounty has gone to the shooter's own family; only the kill count moves to the
        // controller's, and falls back to the shooter's when there is no controller with a family.
        Family* credited = FamilyOf(controller) != nullptr ? FamilyOf(controller) : killerFamily;
        credited->AddKill();
    }
    NewspaperBoy::AddHeadline(kHeadlineCivilianDeath, kHeadlinePriority, kHeadlineDuration);
    return true;
}

void Civilian::HearNoise(int, float x, float y, int)
{
    mDeactivating = false;
    mTalkTarget = -1;
    // Drawn before any return, so each noise takes at least one number from the generator. An even
    // number means panic, an odd one flight.
    const uint32_t coin = gRandomCivilians.NextInt();
    if ((coin & 1u) == 0)
    {
        // Someone already panicking neither cries out nor sits down again.
        if (mPaniccing == 0)
        {
            PlaySpeech(kSpeechPanic, -1);
            mPaniccing = 1;
            NextState = ECharacterState::SITTING_DOWN;
        }
        return;
    }
    if (gMap == nullptr)
        return;
    const VX::Vec2f noise(x, y);
    const MapElement* noiseElement = gMap->GetElement(noise);
    const Building* home = noiseElement != nullptr ? noiseElement->mBuilding : nullptr;
    // A noise at the civilian's own point gives no direction: it flees by the
    // spread alone rather than towards a point nobody can compute.
    VX::Vec2f dir = mPos - noise;
    if (dir.x != 0.0f || dir.y != 0.0f)
        dir.Normalize();
    VX::Vec2f candidate = mPos;
    bool refuge = false;
    // Up to five tries, with the scatter widening from 20 to 40 until a refuge turns up. If none
    // does, the last candidate is used all the same.
    for (int spread = 20; spread <= 40 && !refuge; spread += 5)
    {
        const float s = static_cast<float>(spread);
        // Subtracting a half centres the scatter: for draws between 0 and 1, a spread of 20 shifts
        // the goal by up to 10 to either side. Each try takes two draws, and their order decides
        // which axis gets which.
        const float a = (gRandomCivilians.NextFloat() - 0.5f) * s;
        const float b = (gRandomCivilians.NextFloat() - 0.5f) * s;
        // The goal lies 20 units directly away from the noise before the scatter is added.
        const VX::Vec2f wanted(mPos.x + dir.x * 20.0f + b, mPos.y + dir.y * 20.0f + a);
        const VX::Vec2i tile = gMap->GetNearestAccesible(gMap->GetTilePos(wanted), AMS_BUILDING);
        candidate = gMap->TilePos2DonCoords(tile, true);
        const MapElement* element = gMap->GetElementTilePos(tile);
        const Building* building = element != nullptr ? element->mBuilding : nullptr;
        // A refuge is a building other than the one the noise came from, and no safehouse.
        refuge = building != nullptr && building != home && building->GetBusinessKind() != EBusinessKind::SAFEHOUSE;
    }
    // Another shot may send it off again before it takes a step.
    PlanMoveTo(candidate.x, candidate.y, true, false, AMS_ANY, 5.0f, false);
}

void Civilian::PostUpdate()
{
    // The departure is judged only once the civilian stands still, so it is not taken away in
    // mid-walk.
    if (mDeactivating && !IsMoving())
    {
        Building* building = StandingBuilding();
        if (building != nullptr && building->GetBusinessKind() == EBusinessKind::RESIDENTIAL &&
            (mLocomotion->IsAtTarget() || !building->IsOutsideDoor(mPos)) && g_pWorld != nullptr)
        {
            // Returning at once keeps the code below from working on a civilian that has just been
            // given up.
            g_pWorld->DeActivateCharacter(mID, true);
            return;
        }
        // It stopped somewhere other than in a home, or there is no world, so the departure is
        // called off.
        mDeactivating = false;
    }
    // Refreshed after each step because tile and direction may both have changed. The test for hit
    // points keeps a dead civilian from regaining the sight that OnDeath took away.
    if (GetHitPoints() > 0 && mBribeFamilyID != -1 && gMap != nullptr)
        UpdateBribeSight(gMap->GetTilePos(mPos), GetDirectionIndex(), false);
    Character::PostUpdate();
}

void Civilian::OnDeath()
{
    // The bribing family keeps its id here; only the view goes.
    UpdateBribeSight(VX::Vec2i(-1, -1), GetDirectionIndex(), false);
    Character::OnDeath();
}

// Only idling is decided here. Panic comes first, then the building underfoot, and the search for
// a window is for civilians outdoors who are not prospects.
int Civilian::GetAnimState(ECharacterState state)
{
    if (state != ECharacterState::IDLING)
        return Character::GetAnimState(state);
    if (mPaniccing != 0)
        return ANIM_IDLE_SITTING;
    Building* building = StandingBuilding();
    if (building != nullptr)
    {
        if (building->GetBusinessKind() == EBusinessKind::RESTAURANT && IsInBackPart(building, mPos))
            return ANIM_DANCE;
        return ANIM_IDLE;
    }
    if (Type == PROSPECT)
        return Character::GetAnimState(state);
    if (gMap != nullptr)
    {
        // West, east, south, north: the first wall with a window turns the civilian to it.
        static const float kOffsets[4][2] = {{-2.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, -2.0f}, {0.0f, 2.0f}};
        // Matches kOffsets row by row, counting sixteenths of a turn from east: 0 east, 4 north, 8
        // west, 12 south. Change both tables together.
        static const int kDirections[4] = {8, 0, 12, 4};
        for (int i = 0; i < 4; ++i)
        {
            const MapElement* element = gMap->GetElement(VX::Vec2f(mPos.x + kOffsets[i][0], mPos.y + kOffsets[i][1]));
            if (element == nullptr || element->mBuilding == nullptr)
                continue;
            if (element->mTile != nullptr && element->mTile->GetRootFlag())
                continue;
            // Asking for the animation really turns the civilian, so this is more than a query.
            SetDirectionIndex(kDirections[i], false);
            return ANIM_IDLE_WINDOW;
        }
    }
    // The newspaper or not is this machine's own look, chosen after the step;
    // the step keeps the plain idle, so that every machine measures the same
    // figure whichever picture it shows.
    StepEvent look;
    look.mKind = StepEvent::CIVILIAN_IDLE_LOOK;
    look.mValue = mID;
    PostStepEvent(std::move(look));
    return ANIM_IDLE;
}

void Civilian::GetDebugProperties(DebugPropertyList& list)
{
    Character::GetDebugProperties(list);
    // Each opening brace entry needs its closing one with the same name, and the inner groups
    // close before the outer.
    list.emplace_back("{", "Civilian");
    list.emplace_back("{", "Civilian/General");
    list.emplace_back("IdleProbability", Text(mIdleProbability));
    list.emplace_back("LastDeadWatchTile", "< " + Text(mLastDeadWatchTile.x) + ", " + Text(mLastDeadWatchTile.y) + " >");
    list.emplace_back("LastDeadTime", Text(mLastDeadTime));
    list.emplace_back("ReservedBuildingID", Text(mReservedBuildingID));
    list.emplace_back("LastRevenueTime", Text(mLastRevenueTime));
    list.emplace_back("BackBuilding", YesNo(mBackBuilding));
    list.emplace_back("HomeSpot", PointText(mHomeSpot.x, mHomeSpot.y));
    list.emplace_back("NextRespectAddTime", Text(mNextRespectAddTime));
    list.emplace_back("NextDeactivateCheck", Text(mNextDeactivateCheck));
    list.emplace_back("Deactivating", YesNo(mDeactivating));
    list.emplace_back("Paniccing", Text(mPaniccing));
    list.emplace_back("BribeFamilyID", Text(mBribeFamilyID));
    list.emplace_back("}", "Civilian/General");
    list.emplace_back("{", "Civilian/Talk");
    list.emplace_back("TalkTarget", Text(mTalkTarget));
    list.emplace_back("TalkEnd", Text(mTalkEnd));
    list.emplace_back("PreTalkDestination", PointText(mPreTalkDestination.x, mPreTalkDestination.y));
    list.emplace_back("NextTalkCheck", Text(mNextTalkCheck));
    list.emplace_back("}", "Civilian/Talk");
    list.emplace_back("}", "Civilian");
}

// ---------------------------------------------------------------------------
// What other units and the businesses ask

void Civilian::StopVisit()
{
    // Gets up first, then drops the idle chance and makes its own position the goal, which ends
    // any walk under way.
    SetSitting(false);
    mIdleProbability = 0.0f;
    StopHere(5.0f);
}

void Civilian::WalkToBusinessDoor()
{
    // Done before the building is looked up, so the civilian stands up even when it is in none.
    SetSitting(false);
    Building* building = StandingBuilding();
    if (building == nullptr)
        return;
    VX::Vec2f a;
    VX::Vec2f b;
    building->GetDoorSegment(a, b);
    // The segment's ends lie within the door line, where a closing door still
    // counts him inside and sends him out again at once: he would stand there
    // for ever and the door never close. He runs to a point clear of it.
    VX::Vec2f out = b + (b - a);
    if (!building->IsOutsideDoor(out))
        out = a - (b - a);
    MoveTo(out.x, out.y, true, false, AMS_PAVEMENT | AMS_ROAD, 1.0f, true);
    mDoorWalkState = 1;
}

void Civilian::SetBribeFamily(Family* family)
{
    if (family == nullptr)
        return;
    // The old family's view must go while mBribeFamilyID still names it, since UpdateBribeSight
    // reads the id from there. The new family gains its view in the next PostUpdate.
    if (mBribeFamilyID != -1)
        UpdateBribeSight(VX::Vec2i(-1, -1), GetDirectionIndex(), false);
    mBribeFamilyID = family->mIndex;
}

Family* Civilian::GetBribeFamily() const
{
    return FamilyAt(mBribeFamilyID);
}

void Civilian::HoldStill(float chance)
{
    if (mDeactivating)
        return;
    // With a chance of 0.25 about one call in four goes on to stop the civilian. One that is
    // leaving returns earlier and uses up no random number.
    if (gRandomCivilians.NextFloat() > chance)
        return;
    StopHere(1.0f);
    mIdleProbability = chance;
}

// Does nothing without a valid bribing family, so callers may withdraw the sight without asking
// first.
void Civilian::UpdateBribeSight(const VX::Vec2i& tile, int direction, bool force)
{
    if (FamilyAt(mBribeFamilyID) == nullptr)
        return;
    UpdateVisibleArea(tile.x, tile.y, direction, force, mBribeFamilyID, false);
}

// True means the talk still holds the civilian, including the time before the two have met. False
// means there is no talk or it has just been wound up.
bool Civilian::ContinueTalking()
{
    if (mTalkTarget == -1)
        return false;
    Character* partner = FromID(mTalkTarget);
    const int now = gGameTime.GetTime();
    // The partner must be a civilian, must have this one as its own target, and the end time must
    // not have come. The class test comes before the cast because ids can lead to other kinds of
    // character.
    if (partner != nullptr && partner->GetCharacterClass() == CLASS_CIVILIAN &&
        static_cast<Civilian*>(partner)->mTalkTarget == mID && now < mTalkEnd)
    {
        const VX::Vec2f& other = partner->GetPos();
        const float d2 = mPos.DistSquared(other);
        // Not talking yet: beyond 1.5 units (2.25 squared) it simply waits, and within that it
        // turns to the partner and begins. Only mTalkEnd or a lost partner ends the waiting.
        if (State != ECharacterState::TALKING)
        {
            if (d2 <= 2.25f)
            {
                NextState = ECharacterState::TALKING;
                FaceTowards(other.x - mPos.x, other.y - mPos.y, false);
            }
            return true;
        }
        // Once talking, drifting more than 1.5 units apart ends it.
        if (d2 <= 2.25f)
            return true;
    }
    // Resumes the walk the talk had interrupted. Clearing the target lets the partner notice on
    // its own next call and leave as well.
    MoveTo(mPreTalkDestination.x, mPreTalkDestination.y, false, false, AMS_PAVEMENT | AMS_ROAD, 1.0f, false);
    mTalkTarget = -1;
    NextState = ECharacterState::IDLING;
    mIdleProbability = 0.0f;
    return false;
}

bool Civilian::IsInBackPart(const Building* building, const VX::Vec2f& point)
{
    if (building == nullptr || gMap == nullptr)
        return false;
    VX::Vec2i front;
    VX::Vec2i back;
    building->GetSizes(front, back);
    // Local y counts from the back: with 3 back rows and a tile size of 5, any y below 15 is in
    // the back part and 15 itself is not. Only y is tested, so the point should already be known
    // to be in the building.
    return static_cast<float>(back.y) * gMap->GetTileSize() > building->WorldToLocal(point).y;
}

// Null both when no map element is known and when the element has no building.
Building* Civilian::StandingBuilding() const
{
    return mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
}

void Civilian::StopHere(float arrivalRadius)
{
    // Stopping is a move to the present position, so it replaces whatever destination was set
    // before.
    MoveTo(mPos.x, mPos.y, false, false, AMS_PAVEMENT | AMS_ROAD, arrivalRadius, false);
}
