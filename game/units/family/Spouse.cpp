/*
 * Drives a capo's wife through courtship, married life and the birth of children. Think chooses
 * one course per step: she follows the capo until they are married and out of the church, then
 * strolls around home, unless a mating is under way. That is tracked by miMateState: -1 for none,
 * 0 while she walks to the safehouse door, 1 while she waits there for the capo, 2 while she is
 * hidden. StartMating opens the sequence, UpdateMating advances it, and GiveBirth or EndMating
 * closes it. Random choices come from the shared generators, so the order of draws matters.
 */
#include "game/units/family/Spouse.h"

#include <iterator>
#include <list>
#include <string>

#include "game/characters/LocomotionController.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/families/NearestSearch.h"
#include "game/objects/Vehicle.h"
#include "game/core/UnitNotices.h"
#include "game/units/family/FamilyNews.h"
#include "game/units/family/FamilySoldier.h"

namespace
{
const int kSearchPavementAndRoad = 3;
const int kSearchFollowNear = 7;
const int kSearchAny = 16;
const int kSearchFollow = 23;
const int kLocaleMessages = 3;
// The point of a building's own plan she heads for at home.
const VX::Vec2f kHomePoint(5.0f, 10.0f);
// Distances are compared squared to spare a square root: 2.25 stands for 1.5, 9 for 3, 49 for 7
// and 100 for 10.
const float kNearCapoSquared = 2.25f;
const float kFollowTargetSlackSquared = 9.0f;
const float kRunToCapoSquared = 100.0f;
const float kExitSlackSquared = 4.0f;
const float kRunToVehicleSquared = 9.0f;
const float kChildNearSquared = 49.0f;
const float kChildBehindSquared = 100.0f;
const float kMeetingDistance = 3.0f;
const float kHomeWalkRange = 30.0f;
const float kHiddenCoordinate = -10.0f;
const int8_t kPavementCost = 1;

bool IsChildType(int type)
{
    return type == BOYLAWYER || type == GIRLSEDUCTRESS || type == BOYENFORCER;
}

bool IsHiddenAway(const Character* character)
{
    // Exact equality is meant: only a position set to this very value counts as hidden.
    return character->GetPosX() == kHiddenCoordinate && character->GetPosY() == kHiddenCoordinate;
}

// A random point of a building's floor, (2 .. 8, 5 .. 17) of its own plan;
// r1 is drawn before r2.
VX::Vec2f FloorPoint(const Building* building)
{
    // Two separate statements fix the order of the draws, which C++ leaves open between the
    // arguments of one call. With both at 0.5 the point is (5, 11).
    const float r1 = gRandomCharacters.NextFloat();
    const float r2 = gRandomCharacters.NextFloat();
    return building->LocalToWorld(VX::Vec2f(2.0f + 6.0f * r2, 5.0f + 12.0f * r1));
}
} // namespace

Spouse::Spouse(int visualType)
    : BloodFamily(SPOUSE), miMateState(-1), miMateStartTime(0), miPreMatePosition(0.0f, 0.0f),
      mWaitingForChildren(false), mWalkTarget(0.0f, 0.0f), mbMarried(true), mWalkingToWedding(false), mXPBoost(0.0f),
      mFollowTarget(0.0f, 0.0f), mLastAttackNotice(-1)
{
    if (visualType == -1)
    {
        static const ECharacterType kLooks[3] = {SPOUSESPORTY, SPOUSEINTELLECTUAL, SPOUSESEDUCTIVE};
        // The unsigned modulus keeps the index within 0 to 2.
        VisualType = kLooks[gRandomCivilians.NextInt() % 3u];
    }
    else
    {
        VisualType = static_cast<ECharacterType>(visualType);
    }
    InitType();
}

Spouse::~Spouse() = default;

Spouse* Spouse::AsSpouse(Character* character)
{
    return character != nullptr && character->GetType() == SPOUSE ? dynamic_cast<Spouse*>(character) : nullptr;
}

Spouse* Spouse::Of(const Family* family)
{
    return family != nullptr ? AsSpouse(family->GetSpouse()) : nullptr;
}

bool Spouse::CanHaveChild(const Family* family)
{
    if (family->GetBossMode() != 0 || family->HasChild())
        return false;
    // From the walk to the door until the child is born a birth is on the way.
    const Spouse* wife = Of(family);
    if (wife != nullptr && wife->GetMateState() >= 0)
        return false;
    // Consigliere and three capo sotto slots make four places, and a child is refused once three
    // are filled: a consigliere with one capo sotto gives 2 and passes, with two gives 3 and
    // fails.
    int filled = family->GetConsigliere() != nullptr ? 1 : 0;
    for (int slot = 0; slot < 3; ++slot)
        filled += family->GetCapoSotto(slot) != nullptr ? 1 : 0;
    return filled < 3;
}

// ---------------------------------------------------------------------------
// The hidden phase

void Spouse::StartMating(bool start)
{
    // A start without a safehouse falls through to the cancelling branch, the same as start being
    // false.
    Building* safehouse = mpFamily != nullptr ? mpFamily->GetSafehouse() : nullptr;
    if (start && safehouse != nullptr)
    {
        Character* capo = mpFamily->GetCapo();
        PlaySpeech(60, capo != nullptr ? capo->GetID() : -1);
        safehouse->GetDoorPosition(mWalkTarget);
        MoveTo(mWalkTarget.x, mWalkTarget.y, false, false, kSearchFollow, 1.0f, true);
        miMateState = 0;
        return;
    }
    EndMating();
    FamilySoldier* capo = mpFamily != nullptr ? AsFamilySoldier(mpFamily->GetCapo()) : nullptr;
    // The capo keeps a mating state of his own, so both sides have to be ended together.
    if (capo != nullptr)
        capo->EndMating();
}

void Spouse::EndMating()
{
    // The state is read before it is cleared: from 2 on she is at the hidden point and must be put
    // back, while earlier she only has a walk to break off.
    if (miMateState >= 2)
        ComeBack();
    else
        StopWhereSheStands();
    miMateState = -1;
}

void Spouse::StopWhereSheStands()
{
    // A move to her own position replaces the walk she was on.
    MoveTo(mPos.x, mPos.y, false, false, kSearchPavementAndRoad, 1.0f, false);
}

void Spouse::ComeBack()
{
    // Only put back: showing the visual would also select her for this
    // machine's player, whoever's wife she is, on every machine.
    SetPos(miPreMatePosition.x, miPreMatePosition.y);
}

void Spouse::UpdateMating(Character* capo)
{
    if (capo == nullptr)
        miMateState = -1;
    switch (miMateState)
    {
    case -1:
        return;
    case 0:
        if (!mLocomotion->IsStopped())
            return;
        // Stopping short of the door means the walk failed, so the mating is called off for both.
        if (mLocomotion->IsAtTarget())
        {
            miMateState = 1;
            return;
        }
        if (FamilySoldier* boss = AsFamilySoldier(capo))
            boss->EndMating();
        StopWhereSheStands();
        miMateState = -1;
        return;
    case 1:
        // The capo may already have hidden himself, which puts him far from the door; that counts
        // as having met her.
        if (capo->GetPos().Dist(mPos) >= kMeetingDistance && !IsHiddenAway(capo))
            return;
        miMateStartTime = gGameTime.GetTime();
        NextState = ECharacterState::IDLING;
        miMateState = 2;
        // Her place has to be saved before SetPos overwrites it, since ComeBack returns her there.
        miPreMatePosition = mPos;
        SetPos(kHiddenCoordinate, kHiddenCoordinate);
        mVisual.Show(false);
        return;
    case 2:
        if (gGameTime.GetTime() - miMateStartTime > kMatingDuration)
            GiveBirth(capo);
        return;
    default:
        miMateState = -1;
        return;
    }
}

void Spouse::GiveBirth(Character* capo)
{
    NextState = ECharacterState::IDLING;
    if (FamilySoldier* boss = AsFamilySoldier(capo))
        boss->EndMating();
    // She returns before the child is placed, because without a business the child is set down at
    // her position.
    ComeBack();
    miMateState = -1;

    Building* safehouse = mpFamily->GetSafehouse();
    Business* business = safehouse != nullptr ? safehouse->GetBusiness() : nullptr;
    const std::string name = capo != nullptr ? capo->GetName() : std::string("An opponent");
    static const ECharacterType kKinds[3] = {BOYENFORCER, BOYLAWYER, GIRLSEDUCTRESS};
    static const char* const kNews[3] = {"%s just got a young boy", "%s just got a young boy",
                                         "%s just got a young girl"};
    static const ECharacterType kMatchingLooks[3] = {SPOUSESPORTY, SPOUSEINTELLECTUAL, SPOUSESEDUCTIVE};
    // One index serves kKinds, kNews and kMatchingLooks, so the three tables must keep the same
    // order.
    const unsigned kind = gRandomCharacters.NextInt() % 3u;
    Character* child = g_pWorld != nullptr ? g_pWorld->ActivateCharacter(kKinds[kind], business, false,
                                                                          static_cast<ECharacterType>(-1), -1)
                                           : nullptr;
    Mafioso* member = child != nullptr && child->GetCharacterClass() == CLASS_MAFIOSO ? static_cast<Mafioso*>(child)
                                                                                     : nullptr;
    // A child that cannot come into play is no birth: nobody hears of one.
    if (member == nullptr)
    {
        // Something was activated but cannot join a family, so it is taken out of the world again.
        if (child != nullptr)
            g_pWorld->DeActivateCharacter(child->GetID(), false);
        return;
    }
    member->SetFamily(mpFamily);
    // The qualified call skips overrides and takes the base class's figure for level 1.
    const int levelOne = Character::GetLevelUpXP(1);
    const int base = static_cast<int>(static_cast<float>(levelOne) * mXPBoost);
    // A look that matches the child's kind adds twice that figure. With levelOne at 1000 and
    // mXPBoost at 0.5, the child starts with 500 + 2000 = 2500, or 500 without a match.
    const int bonus = VisualType == kMatchingLooks[kind] ? 2 * levelOne : 0;
    member->AddCombatXP(static_cast<float>(base + bonus));
    mpFamily->mChildren.push_back(member);
    if (business == nullptr)
        member->SetPos(mPos.x, mPos.y);
    FamilyNews::TellOtherPlayers(mFamilyIndex, LocaleTable::Format(FamilyNews::Text(kNews[kind]), name.c_str()));
}

// ---------------------------------------------------------------------------
// Per step

bool Spouse::StandsInChurch() const
{
    const Building* building = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
    const Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    return business != nullptr && business->GetBusinessKind() == EBusinessKind::CHURCH;
}

void Spouse::Think()
{
    // While she walks to the wedding nothing here may give her another move order.
    if (mpFamily == nullptr || mWalkingToWedding)
        return;
    Character* capo = mpFamily->GetCapo();
    // A married wife still in the church keeps following, so the capo leads her out before home
    // life begins.
    if (miMateState == -1 && (!mbMarried || StandsInChurch()))
        Follow(capo);
    else if (miMateState >= 0)
        UpdateMating(capo);
    else
        LiveMarried();
}

void Spouse::Follow(Character* capo)
{
    if (capo != nullptr)
    {
        const VX::Vec2f c = capo->GetPos();
        // A tile is 5 units wide, so (12, 37) lies on tile (2, 7), and the hidden coordinate -10
        // gives -2.
        const VX::Vec2i tile(static_cast<int>(c.x * 0.2f), static_cast<int>(c.y * 0.2f));
        if (gMap != nullptr && gMap->IsLegal(tile))
        {
            // No new path is ordered while she is within 1.5 of him or her last target is within 3
            // of him, which keeps her from searching anew at every step.
            if (mPos.DistSquared(c) <= kNearCapoSquared || mFollowTarget.DistSquared(c) <= kFollowTargetSlackSquared)
                return;
            mFollowTarget = c;
            // Beyond 10 units she runs, with a different search setting from the one used close
            // by.
            if (mPos.DistSquared(c) > kRunToCapoSquared)
                MoveTo(c.x, c.y, true, true, kSearchAny, 1.0f, true);
            else
                MoveTo(c.x, c.y, false, true, kSearchFollowNear, 1.0f, true);
            return;
        }
        const Soldier* driver = dynamic_cast<const Soldier*>(capo);
        if (driver != nullptr && driver->IsDriving())
        {
            const int id = driver->GetVehicleID();
            // The vehicle number is checked against the list first, and a missing vehicle leaves
            // her where she is for this step.
            const Vehicle* vehicle =
                id >= 0 && id < static_cast<int>(gVehicles.size()) ? gVehicles[static_cast<size_t>(id)] : nullptr;
            VX::Vec2f exit;
            if (vehicle == nullptr || !vehicle->GetExitPosition(mPos, exit))
                return;
            // As on foot, she gets a new order only when the exit has moved more than 2 units from
            // her last target.
            if (mFollowTarget.DistSquared(exit) <= kExitSlackSquared)
                return;
            mFollowTarget = exit;
            const VX::Vec2f& at = vehicle->GetPosition();
            MoveTo(exit.x, exit.y, mPos.DistSquared(at) > kRunToVehicleSquared, false, kSearchPavementAndRoad, 1.0f,
                   false);
            return;
        }
    }
    // The capo is off the map (hidden, say): she waits at home.
    Building* safehouse = mpFamily->GetSafehouse();
    if (safehouse == nullptr)
        return;
    VX::Vec2f door;
    safehouse->GetDoorPosition(door);
    MoveTo(door.x, door.y, mbRunWhileExecutingCommand, false, kSearchFollow, 1.0f, true);
}

void Spouse::LiveMarried()
{
    const std::list<Character*>& children = mpFamily->mChildren;
    if (State == ECharacterState::IDLING && mWaitingForChildren)
    {
        for (const Character* child : children)
        {
            // Other members of the list are ignored. She stops for a child more than 10 units
            // behind but sets off again only when all are within 7, and the gap keeps her from
            // halting and starting at the edge.
            if (IsChildType(child->GetType()) && child->GetPos().DistSquared(mPos) > kChildNearSquared)
                return;
        }
        mWaitingForChildren = false;
        // mWalkTarget still holds the goal of the broken-off walk, so she resumes it.
        MoveTo(mWalkTarget.x, mWalkTarget.y, false, false, kSearchFollow, 1.0f, false);
        return;
    }
    if (State == ECharacterState::IDLING)
    {
        // One draw decides both cases. With children, above 0.95 is an outing and 0.9 to 0.95 a
        // stroll inside the safehouse; without children all above 0.9 is a stroll. Otherwise she
        // stays idle.
        const float r = gRandomCharacters.NextFloat();
        Building* safehouse = mpFamily->GetSafehouse();
        if (r > 0.95f && !children.empty())
        {
            if (safehouse != nullptr)
                WalkAroundSafehouse(safehouse);
        }
        else if (r > 0.9f && safehouse != nullptr)
        {
            mWalkTarget = FloorPoint(safehouse);
            MoveTo(mWalkTarget.x, mWalkTarget.y, false, false, kSearchFollow, 1.0f, false);
        }
        return;
    }
    // She halts only on pavement, so a child lagging behind does not stop her on other ground.
    if (State == ECharacterState::WALKING && mCurrentElement != nullptr && mCurrentElement->mCost == kPavementCost)
    {
        for (const Character* child : children)
        {
            if (!IsChildType(child->GetType()) || child->GetPos().DistSquared(mPos) <= kChildBehindSquared)
                continue;
            NextState = ECharacterState::IDLING;
            mWaitingForChildren = true;
            FaceTowards(child->GetPosX() - mPos.x, child->GetPosY() - mPos.y, false);
            return;
        }
    }
}

// With the children she takes them out to one of the family's own buildings
// near home, or stays at the safehouse when there is none.
void Spouse::WalkAroundSafehouse(Building* safehouse)
{
    // The home point is the goal if the search finds nothing, and also the centre of that search.
    mWalkTarget = safehouse->LocalToWorld(kHomePoint);
    const std::list<Building*> nearby = FindBuildingsInRange(mWalkTarget, kHomeWalkRange, -1, -1, mpFamily, nullptr);
    if (!nearby.empty())
    {
        const unsigned index = gRandomCharacters.NextInt() % static_cast<unsigned>(nearby.size());
        // A list has no indexing, so the iterator is stepped forward to the drawn place.
        mWalkTarget = FloorPoint(*std::next(nearby.begin(), static_cast<long>(index)));
    }
    MoveTo(mWalkTarget.x, mWalkTarget.y, false, false, kSearchFollow, 1.0f, false);
}

// ---------------------------------------------------------------------------
// Hits, death, record

bool Spouse::TakeHit(int damage, int attacker)
{
    const int now = gGameTime.GetTime();
    // The first hit, marked by -1, gives notice at once; later ones wait out the interval. The
    // notice comes before the check below, so it appears even for a hit that does no harm.
    if (mLastAttackNotice == -1 || now > mLastAttackNotice + kAttackNoticeInterval)
    {
        if (mpFamily != nullptr && mpFamily->IsLocalFamily())
            UnitNotices::AddMessage(LocaleTable::Get().GetText("Your wife is under attack!", kLocaleMessages));
        mLastAttackNotice = now;
    }
    // From the walk to the door until the birth or a cancelled mating, hits are refused.
    if (miMateState != -1)
        return false;
    return Mafioso::TakeHit(damage, attacker);
}

void Spouse::OnDeath()
{
    if (mpFamily != nullptr)
    {
        // Everyone in the children list drops to zero experience, including what GiveBirth
        // granted.
        for (Character* child : mpFamily->mChildren)
            child->SetCombatXP(0.0f);
    }
    Mafioso::OnDeath();
}

