/*
 * Runs a thug who occupies a business: idle inside one, he claims or joins it, walks to a spot and
 * looks for intruders at drawn intervals. CheckForIntruders warns on one look and picks a target
 * on the next; TakeHit and the sharing between hoodlums in PostUpdate pick targets too.
 * UpdatePursuit, called from Think, turns the target in mWillAttackCharacterID into an attack, a
 * chase or a give-up. Once mLeaving is set, PostUpdate waits for the walk out to end and then
 * takes him out of play.
 */
#include "game/units/soldiers/Hoodlum.h"

#include <list>

#include "engine/core/VXMath.h"
#include "game/characters/CharacterSpeech.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"

namespace
{
const int kSearchInside = 4;
const int kSearchOut = 3;
// How near a hoodlum looks for intruders, in tiles, all round.
const int kWatchRange = 4;
// Both are counted from mLastPursuitTime: more than 500 must pass before a chase move, and after
// more than 30000 without one the target is dropped.
const int kPursuitStep = 500;
const int kPursuitGiveUp = 30000;

int Now()
{
    return gGameTime.GetTime();
}

// Takes null, and counts leaders too, unlike the heir search in HandOverBusiness, which wants
// plain hoodlums.
bool IsHoodlumType(const Character* character)
{
    return character != nullptr && (character->GetType() == HOODLUM || character->GetType() == HOODLUMLEADER);
}

ECharacterType ChooseLook(int visualType)
{
    if (visualType != -1)
        return static_cast<ECharacterType>(visualType);
    // The low two bits of the draw choose the look: a draw of 6 gives index 2, HENCHMAN.
    static const ECharacterType kLooks[4] = {GUNMAN, STREETGIRL, HENCHMAN, BOUNCER};
    return kLooks[gRandomGeneral.NextInt() & 3u];
}
} // namespace

Hoodlum::Hoodlum(int visualType)
    : Soldier(HOODLUM), mBusiness(nullptr), mNextCheckTime(0), mClaimDoorPos(-1.0f, -1.0f), mAtSpot(false),
      mWarned(false), mLeaving(false), mFaceSpotChance(0.0f), mSpokeWarning(false), mLastPursuitTime(0)
{
    Type = HOODLUM;
    // The guard's look carries two weapons; which one he holds is drawn.
    if (visualType == SECURITYGUARD)
        mCurrentWeaponIndex = static_cast<int>(~gRandomGeneral.NextInt() & 1u);
    VisualType = ChooseLook(visualType);
    InitType();
}

Hoodlum::~Hoodlum()
{
    // The store must not go on naming a destroyed hoodlum. If OnDeath has already passed the role
    // on, this returns at once.
    HandOverBusiness();
}

void Hoodlum::OnDeath()
{
    HandOverBusiness();
    Soldier::OnDeath();
}

bool Hoodlum::IsIdle() const
{
    // A hoodlum already sent to his spot is not idle, nor is one with a target, so PostUpdate does
    // not place him again.
    return !mAtSpot && State == ECharacterState::IDLING && mWillAttackCharacterID == -1;
}

Building* Hoodlum::BuildingUnder() const
{
    return mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
}

// Shows the visitor each character on the building's tiles, this hoodlum included, so callers do
// their own filtering. A true from the visitor ends the whole walk, not just the tile. A footprint
// of 2 by 2 goes (0,0), (0,1), (1,0), (1,1).
template <typename Visit> void Hoodlum::ForFootprint(Building* building, Visit visit)
{
    if (building == nullptr || gMap == nullptr)
        return;
    VX::Vec2i size;
    building->GetFootprint(size);
    for (int column = 0; column < size.x; ++column)
        for (int row = 0; row < size.y; ++row)
        {
            VX::Vec2i tile;
            building->LocalTileToWorldTile(tile, VX::Vec2i(column, row));
            MapElement* element = gMap->GetElementTilePos(tile);
            if (element == nullptr)
                continue;
            // Leaving changes no list, but a copy keeps the walk whole anyway.
            const std::vector<Character*> characters = element->mCharacters;
            for (Character* character : characters)
                if (visit(character))
                    return;
        }
}

void Hoodlum::TakeTarget(Character* target)
{
    // The clock starts only with a first target. PostUpdate may hand over the same target step
    // after step, and restarting the clock each time would put off the give-up.
    if (mWillAttackCharacterID == -1)
        mLastPursuitTime = Now();
    mAttackTargetLastSeenPos = target->GetPos();
    mWillAttackCharacterID = target->GetID();
}

// ---------------------------------------------------------------------------
// Leaving and the store's role

void Hoodlum::LeaveBuilding()
{
    mLeaving = true;
    Building* building = BuildingUnder();
    // With no building on his own tile, the point 5 units lower in y is tried before he counts as
    // outside.
    if (building == nullptr && gMap != nullptr)
    {
        const MapElement* below = gMap->GetElement(VX::Vec2f(mPos.x, mPos.y - 5.0f));
        building = below != nullptr ? below->mBuilding : nullptr;
    }
    // With no door to walk to he stops where he is, and PostUpdate removes him once he stands
    // idle.
    if (building == nullptr)
    {
        mLocomotion->Stop();
        return;
    }
    Business* business = building->GetBusiness();
    if (business != nullptr)
    {
        // The takings a gang sat on go with it.
        business->TakeRevenue();
        business->TakeSecondRevenue();
        // Only the holder passes the order on, so the LeaveBuilding calls of the others do not
        // spread it again.
        if (business->GetHoodlum() == this)
            SendOthersAway();
    }
    VX::Vec2f door;
    building->GetDoorPosition(door);
    MoveTo(door.x, door.y, false, false, kSearchInside, 1.0f, true);
    mForceMoveTo = true;
}

void Hoodlum::HandOverBusiness()
{
    // A set mBusiness does not prove the role, since PostUpdate also sets it for those who join a
    // held store. The store's own pointer decides.
    if (mBusiness == nullptr || mBusiness->GetHoodlum() != this)
        return;
    Business* business = mBusiness;
    VX::Vec2f unused;
    business->SetHoodlum(nullptr, unused);
    mBusiness = nullptr;
    // The first living plain hoodlum found is the only heir tried: the walk ends with him even if
    // the store refuses him, and the role then stays empty.
    ForFootprint(business->GetBuilding(), [&](Character* character) {
        if (character == this || character->GetType() != HOODLUM || character->GetHitPoints() <= 0)
            return false;
        Hoodlum* heir = dynamic_cast<Hoodlum*>(character);
        if (heir == nullptr)
            return false;
        heir->mBusiness = business;
        if (!business->SetHoodlum(heir, heir->mClaimDoorPos))
            heir->mBusiness = nullptr;
        return true;
    });
}

void Hoodlum::SendOthersAway()
{
    if (mBusiness == nullptr)
        return;
    ForFootprint(mBusiness->GetBuilding(), [&](Character* character) {
        Hoodlum* other = character != this && IsHoodlumType(character) ? dynamic_cast<Hoodlum*>(character) : nullptr;
        if (other != nullptr)
            other->LeaveBuilding();
        // False keeps the walk going, so that the whole gang is told.
        return false;
    });
}

// ---------------------------------------------------------------------------
// Per step

void Hoodlum::PostUpdate()
{
    Building* building = BuildingUnder();
    Business* here = building != nullptr ? building->GetBusiness() : nullptr;
    if (mBusiness == nullptr && State == ECharacterState::IDLING && here != nullptr)
    {
        // Set even when another hoodlum holds the store; TakeHit takes a null mBusiness to mean he
        // has not settled. A refused claim clears it again, so a later idle step can retry.
        mBusiness = here;
        if (here->GetHoodlum() == nullptr)
        {
            VX::Vec2f claim(0.0f, 0.0f);
            if (!here->SetHoodlum(this, claim))
                mBusiness = nullptr;
        }
    }
    if (mLeaving)
    {
        // A pending NextState means he is about to move, so he is removed only when idle with
        // nothing to follow.
        if (State == ECharacterState::IDLING && NextState == ECharacterState::NONE && g_pWorld != nullptr)
            g_pWorld->DeActivateCharacter(mID, true);
        return;
    }
    if (building != nullptr)
    {
        Character* holder = here != nullptr ? here->GetHoodlum() : nullptr;
        Hoodlum* held = dynamic_cast<Hoodlum*>(holder);
        if (held != nullptr && held != this)
        {
            // Targets pass both ways: an idle hoodlum copies the target of a fighting holder, and
            // one who has a target gives it to a holder with no action of his own.
            if (held->GetActionKind() == ACTION_CHARACTER && State == ECharacterState::IDLING)
            {
                Character* target = FromID(held->GetCharacterActionID());
                if (IsLivingMafioso(target))
                    TakeTarget(target);
            }
            else if (mWillAttackCharacterID != -1 && held->GetActionKind() == ACTION_NONE && !held->mLeaving)
            {
                Character* target = FromID(mWillAttackCharacterID);
                if (IsLivingMafioso(target))
                    held->TakeTarget(target);
            }
        }
        VX::Vec2i front;
        VX::Vec2i back;
        building->GetSizes(front, back);
        // In local units: a front of 4 by 2 and a back 3 deep give x = 10 and y = 5 + 15 = 20.
        const VX::Vec2f spot(2.5f * static_cast<float>(front.x),
                             2.5f * static_cast<float>(front.y) + 5.0f * static_cast<float>(back.y));
        if (IsIdle())
        {
            // The store's own hoodlum stands on the spot, the others about it.
            const float spread = holder == this ? 0.0f : 3.0f;
            // Both numbers are drawn even for the holder, whose spread is 0. For the others a draw
            // of 0 shifts the place by -1.5 and one of 0.5 not at all.
            const float r1 = gRandomCivilians.NextFloat();
            const float r2 = gRandomCivilians.NextFloat();
            const VX::Vec2f target =
                building->LocalToWorld(VX::Vec2f(spot.x + (r2 - 0.5f) * spread, spot.y + (r1 - 0.5f) * spread));
            MoveTo(target.x, target.y, false, false, kSearchInside, 4.0f, false);
            // Set as the walk begins, not on arrival; otherwise each idle step would choose a new
            // place.
            mAtSpot = true;
        }
        else
        {
            const float r = gRandomCivilians.NextFloat();
            // A draw above the chance frees him to choose a place again and sets the chance to
            // 1.0. From the starting 0.0, a draw of 0.6 does this; afterwards he keeps facing the
            // spot until UpdatePursuit lowers the chance.
            if (r <= mFaceSpotChance)
            {
                const VX::Vec2f look = building->LocalToWorld(spot);
                TurnTo(VX::ATan2(look.y - mPos.y, look.x - mPos.x), true);
            }
            else
            {
                mAtSpot = false;
                mFaceSpotChance = 1.0f;
            }
        }
    }
    if (Now() > mNextCheckTime && State == ECharacterState::IDLING)
        CheckForIntruders();
}

void Hoodlum::CheckForIntruders()
{
    // The earlier warning counts for this look alone. A look that finds nobody leaves it cleared,
    // so the next intruder is warned afresh.
    const bool warned = mWarned;
    mWarned = false;
    // Set before the early returns, so that each way out leaves a pause, here 10000 to 12047.
    mNextCheckTime = Now() + kCheckPause + static_cast<int>(gRandomCivilians.NextInt() & kCheckSpread);
    Building* building = BuildingUnder();
    Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    if (building == nullptr || gMap == nullptr || gVisibilityMap == nullptr)
        return;
    // While the keeper answers a warning nobody is warned again.
    const Character* manager = business != nullptr ? business->GetStoreManager() : nullptr;
    if (manager != nullptr && manager->GetSpeech() != nullptr &&
        manager->GetSpeech()->GetCurrentLine() == kWarningLine)
        return;
    const Family* extortioner = building->GetExtortioner();
    Mafioso* intruder = nullptr;
    const VX::Vec2i tile = gMap->GetTilePos(mPos);
    gVisibilityMap->BeginQuery(tile.x, tile.y, GetDirectionIndex(), kWatchRange, true, false);
    while (intruder == nullptr && gVisibilityMap->HasNext())
    {
        const MapElement* element = gMap->GetElementTilePos(gVisibilityMap->Next());
        // Tiles outside this building are passed over, so soldiers in the street are not
        // intruders.
        if (element == nullptr || element->mBuilding != building)
            continue;
        for (Character* character : element->mCharacters)
        {
            if (!IsLivingMafioso(character))
                continue;
            Mafioso* unit = static_cast<Mafioso*>(character);
            // The family extorting the building may come and go.
            if (unit->GetFamily() == nullptr || unit->GetFamily() == extortioner || !unit->IsRegularSoldier())
                continue;
            const Soldier* soldier = dynamic_cast<const Soldier*>(unit);
            if (soldier != nullptr && soldier->IsInStealth())
                continue;
            intruder = unit;
            break;
        }
    }
    if (intruder == nullptr)
        return;
    // The second look in a row with an intruder starts the fight, even if it is not the same
    // soldier.
    if (warned)
    {
        TakeTarget(intruder);
        mNextCheckTime = Now() + kAttackPause + static_cast<int>(gRandomCivilians.NextInt() & kCheckSpread);
        return;
    }
    // Only the store's holder speaks, but the others count their warning as given too.
    if (!mSpokeWarning && business != nullptr && business->GetHoodlum() == this)
    {
        PlaySpeech(kWarningLine, -1);
        mSpokeWarning = true;
    }
    // The intruder has 30000 to 32047 to get out before the next look.
    mWarned = true;
    mNextCheckTime = Now() + kWarningPause + static_cast<int>(gRandomCivilians.NextInt() & kCheckSpread);
}

void Hoodlum::Think()
{
    // Waits until his own line has ended or given way to another, so the two do not speak at once.
    if (mSpokeWarning && (mSpeech == nullptr || mSpeech->GetCurrentLine() != kWarningLine))
    {
        // The keeper backs the warning up once the hoodlum has said it.
        Building* building = BuildingUnder();
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        Character* manager = business != nullptr ? business->GetStoreManager() : nullptr;
        if (manager != nullptr)
            manager->PlaySpeech(kWarningLine, -1);
        mSpokeWarning = false;
    }
    UpdatePursuit();
}

void Hoodlum::UpdatePursuit()
{
    if (mWillAttackCharacterID == -1 || mActionKind != ACTION_NONE)
        return;
    Character* target = FromID(mWillAttackCharacterID);
    // A dead or vanished target is forgotten. At 0.99 he mostly goes on facing the spot.
    if (!IsLivingMafioso(target))
    {
        mFaceSpotChance = 0.99f;
        mWillAttackCharacterID = -1;
        return;
    }
    if (CanShootAt(target))
    {
        AttackCharacter(mWillAttackCharacterID);
        return;
    }
    const int now = Now();
    Building* building = BuildingUnder();
    const MapElement* targetElement = target->GetCurrentElement();
    // He chases only within his own building; a target outside it or beyond the door is left to
    // the give-up below.
    if (now > mLastPursuitTime + kPursuitStep && building != nullptr && targetElement != nullptr &&
        targetElement->mBuilding == building && !building->IsOutsideDoor(target->GetPos()))
    {
        mLastPursuitTime = now;
        MoveTo(target->GetPos().x, target->GetPos().y, true, false, kSearchOut, 1.0f, false);
    }
    else if (now > mLastPursuitTime + kPursuitGiveUp)
    {
        // Each chase move restarts the wait: with the last at 60000, a target that stays out is
        // dropped on the first step after 90000.
        mLastPursuitTime = now;
        mFaceSpotChance = 0.1f;
        mWillAttackCharacterID = -1;
    }
}

// ---------------------------------------------------------------------------
// Fighting and conversion

bool Hoodlum::TakeHit(int damage, int attacker)
{
    miAttackerID = attacker;
    Character* source = attacker >= 0 ? FromID(attacker) : nullptr;
    if (source != nullptr)
    {
        const int left = GetHitPoints();
        // Experience is capped at the hit points left and ignores the doubling below: 30 damage
        // against 12 left earns 12.
        source->AddCombatXP(static_cast<float>(damage > left ? left : damage));
    }
    if (!mLeaving && mBusiness == nullptr)
    {
        // A hoodlum not yet settled tells the store's own one who hit it.
        Building* building = BuildingUnder();
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        Character* holder = business != nullptr ? business->GetHoodlum() : nullptr;
        // Zero damage tells the holder who attacked, so he can take that target, without hurting
        // him.
        if (holder != nullptr && holder != this)
            holder->TakeHit(0, attacker);
    }
    // Hoodlums are soft: every hit counts twice.
    if (!AddDamage(2 * damage))
    {
        if (source != nullptr && !IsHoodlumType(source) && !mLeaving && IsLivingMafioso(source))
            TakeTarget(source);
        return false;
    }
    if (attacker >= 0)
        gGameStatistics.ReportKill(mID, attacker);
    Mafioso* killer = AsMafiosoOf(source);
    if (killer != nullptr && killer->GetFamily() != nullptr)
    {
        if (mContractMode != 0)
            Family::PayBounty(ContractFamily, killer->GetFamily(), this);
        // A killer under another character's control earns the kill for the controller's family,
        // if it has one.
        Mafioso* controller = killer->GetControllingCharacter();
        if (controller != nullptr && controller->GetFamily() != nullptr)
            controller->GetFamily()->AddKill();
        else
            killer->GetFamily()->AddKill();
    }
    return true;
}

bool Hoodlum::TryConvert(int /*strength*/, int converter)
{
    // The strength plays no part: a draw of 0.4 or less fails, anything above succeeds.
    if (gRandomCivilians.NextFloat() <= 0.4f)
        return false;
    // The role goes first, so that LeaveBuilding no longer finds him the holder and the rest of
    // the gang stays.
    HandOverBusiness();
    LeaveBuilding();
    Character* source = FromID(converter);
    // With 50 hit points left the converter gains 50, or 100 for a leader, whose factor is 2.
    if (source != nullptr)
        source->AddCombatXP(static_cast<float>(GetHitPoints()) * GetConvertXPFactor());
    gGameStatistics.AddSkillCount(converter);
    return true;
}
