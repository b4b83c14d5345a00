// The family manager's member tasks: what each of the family's leaders does
// on every update of the manager.
#include <cmath>

#include "engine/core/System.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/ComputerPlayerRandom.h"
#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/families/FamilyRules.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/players/AIDebugOverlay.h"
#include "game/players/AIFamilyManager.h"
#include "game/players/AIOperation.h"
#include "game/players/AIPlayer.h"
#include "game/units/Mafioso.h"
#include "game/units/family/Spouse.h"
#include "game/units/soldiers/Hoodlum.h"

namespace
{
// Sends a member into a building's office, both to keep the family's own safehouse and to take
// over an unattended one.
const int kInOfficeOpcode = 7;

bool IsResting(const Character& member)
{
    // Keeping the office counts as resting, so a member in there can still be healed, moved or
    // sent out by his task.
    return member.GetState() == ECharacterState::IDLING || member.GetState() == ECharacterState::INOFFICE;
}

float CapoBonus(const Mafioso& member)
{
    // Used whole or scaled in the guard importance, and halved in the idle priorities.
    return member.GetRank() == 2 ? 0.2f : 0.0f;
}

int DamageOf(const Character& member)
{
    return member.GetMaxHitPoints() - member.GetHitPoints();
}

bool MovingRecently(const Character& member, int ms)
{
    // A character without a locomotion controller counts as standing still.
    return member.GetLocomotion() != nullptr && member.GetLocomotion()->IsMovingOnRecentPath(ms);
}

// The diagnostics of a take-over's fight, while the AI's overlay is on.
bool Diagnosed(const Mafioso&)
{
    return AIDebugOverlay::IsEnabled();
}
} // namespace

bool AIFamilyManager::InSafehouse(const Mafioso& member) const
{
    // False without a family, a safehouse or a map cell, so callers that care about a member off
    // the map test the cell themselves.
    const Family* family = mOwner->GetFamily();
    const Building* safehouse = family != nullptr ? family->GetSafehouse() : nullptr;
    const MapElement* cell = member.GetCurrentElement();
    return safehouse != nullptr && cell != nullptr && cell->mBuilding == safehouse;
}

void AIFamilyManager::Walk(const Mafioso& member, const VX::Vec2f& to)
{
    // Tasks may ask for a walk on many updates in a row; a member already under way on a path from
    // the last 4000 ms is not given another order.
    if (member.IsMoving() && MovingRecently(member, 4000))
        return;
    mOwner->GetCharacterSender().SendMoveTo(member.GetID(), to, 1);
}

// Runs the fight first, then healing and the capo's wish for a child, and only then the task's own
// step. That order lets a switch to mating take effect in the same update.
void AIFamilyManager::RunMemberTask(FamilyMemberTask& record)
{
    Mafioso* member = MemberOf(record.mCharacter);
    if (member == nullptr)
        return;
    Family* family = mOwner->GetFamily();
    if (record.mOperation != nullptr)
    {
        record.mOperation->Think();
        if (record.mTask != FamilyMemberTask::TAKING_BIZ)
            record.mOperation.reset();
    }
    if (record.mHealingHitPoints < 0)
    {
        // A resting member heals once he has lost more than 10 hit points, unless he is mating.
        // Any member heals when he has lost more than he has left: with a maximum of 100 that
        // begins at 49, as 51 is more than 49, while 50 is not enough.
        if ((IsResting(*member) && DamageOf(*member) > 10 && record.mTask != FamilyMemberTask::MATING) ||
            DamageOf(*member) > member->GetHitPoints())
        {
            mOwner->SitDownAndHeal(member->GetID());
            record.mHealingHitPoints = member->GetHitPoints();
        }
    }
    else if (member->GetState() != ECharacterState::HEALING)
    {
        // Healing is over or was broken off. If he now stands idle, his task has to give its order
        // again or he would stay where he sat down.
        record.mHealingHitPoints = -1;
        if (member->GetState() == ECharacterState::IDLING)
            record.mRestart = true;
    }
    // Only the capo mates, and only when his present task matters less than MatePriority. The
    // setting is in seconds and the game time in milliseconds, hence the factor of 1000. GiveTask
    // also gives back any money reserved for the task he leaves.
    if (member->GetRank() == 2 && family != nullptr && Spouse::CanHaveChild(family) &&
        gGameTime.GetTime() > mSettings[MATE_MIN_SECONDS] * 1000.0f && family->GetSpouse() != nullptr &&
        record.mTask != FamilyMemberTask::MATING && record.mPriority < mSettings[MATE_PRIORITY])
        GiveTask(record, FamilyMemberTask::MATING, -1, mSettings[MATE_PRIORITY], 0, -1);
    // A member on no map cell has no place to act from. Mating goes on all the same: its step
    // copes with a missing cell and must still notice when it is finished.
    if (member->GetCurrentElement() == nullptr && record.mTask != FamilyMemberTask::MATING)
        return;
    switch (record.mTask)
    {
    case FamilyMemberTask::IDLING: Idle(record, *member); break;
    case FamilyMemberTask::TAKING_BIZ: TakeBusiness(record, *member); break;
    case FamilyMemberTask::RECRUITING: Recruit(record, *member); break;
    case FamilyMemberTask::MATING: Mate(record, *member); break;
    default: break;
    }
}

void AIFamilyManager::SendIntoOffice(FamilyMemberTask& record, Mafioso& member, const Building& safehouse,
                                     float priority)
{
    // The task stays as it is and only the priority changes. Remembering him as the candidate
    // keeps Idle from sending a second member while he is on his way.
    mOwner->GetCharacterSender().SendOrderEx(member.GetID(), kInOfficeOpcode, safehouse.GetId(), 1, 0);
    record.mPriority = priority;
    mOfficeCandidate = member.GetID();
}

// Chooses a place for a member without work: the safehouse's office, the safehouse itself or the
// walk there. The choice is made only while he rests or has a restart pending; the guard request
// at the end is renewed on every update.
void AIFamilyManager::Idle(FamilyMemberTask& record, Mafioso& member)
{
    Family* family = mOwner->GetFamily();
    const Building* safehouse = family->GetSafehouse();
    const bool inSafehouse = InSafehouse(member);
    const float bonus = CapoBonus(member);
    if ((IsResting(member) || record.mRestart) && safehouse != nullptr)
    {
        const Business* business = safehouse->GetBusiness();
        Character* manager = business != nullptr ? business->GetStoreManager() : nullptr;
        // Somebody keeps the office, so nobody is on the way to it any more.
        if (manager != nullptr)
            mOfficeCandidate = -1;
        if (mOfficeCandidate != -1)
        {
            const Character* candidate = Character::FromID(mOfficeCandidate);
            // A candidate who died, vanished or stopped without becoming the keeper no longer
            // blocks the office for others.
            if (candidate == nullptr || candidate->GetHitPoints() <= 0 || !candidate->IsMoving())
                mOfficeCandidate = -1;
        }
        // A fixed point in the safehouse's own coordinates; both a member coming home and a keeper
        // put out of the office are sent there.
        const VX::Vec2f point = safehouse->LocalToWorld(VX::Vec2f(5.0f, 10.0f));
        // A lawyer does not replace another lawyer, and he waits while someone else is on his way
        // in.
        if (inSafehouse && member.GetType() == LAWYER && (manager == nullptr || manager->GetType() != LAWYER) &&
            mOfficeCandidate == -1)
        {
            bool stay = false;
            if (manager != nullptr)
            {
                // The office goes to the lawyer unless its keeper does something
                // that matters as much.
                FamilyMemberTask* keeper = FindMember(manager->GetID());
                const Mafioso* keeperMember = FamilyRules::AsMafioso(manager);
                // A keeper without a record here, such as one who is not among the family's
                // leaders, is never moved out.
                if (keeper != nullptr && keeper->mPriority < mSettings[LAWYER_IN_SAFEHOUSE_PRIORITY])
                {
                    mOwner->GetCharacterSender().SendMoveTo(manager->GetID(), point, 1);
                    const float keeperBonus = keeperMember != nullptr ? CapoBonus(*keeperMember) : 0.0f;
                    // Giving him the idling task lowers his priority to that of a member in the
                    // safehouse, so he is open to new work again.
                    GiveTask(*keeper, FamilyMemberTask::IDLING, -1,
                             keeperBonus * 0.5f + mSettings[IDLE_IN_SAFEHOUSE_PRIORITY], 0, -1);
                }
                else
                    stay = true;
            }
            if (!stay)
                SendIntoOffice(record, member, *safehouse, mSettings[LAWYER_IN_SAFEHOUSE_PRIORITY]);
        }
        else if (inSafehouse)
        {
            // The computer players think on the host only; what they decide
            // reaches every machine as orders.
            if (manager == nullptr && mOfficeCandidate == -1 && gRandomAI.NextFloat() > 0.9f)
                SendIntoOffice(record, member, *safehouse, mSettings[SAFEHOUSE_PRIORITY]);
            else
                record.mPriority = bonus * 0.5f + mSettings[IDLE_IN_SAFEHOUSE_PRIORITY];
        }
        else
        {
            Walk(member, point);
            // Out in the city the IdlePriority setting applies; the one for idling in the
            // safehouse takes over at a later update, once he has arrived.
            record.mPriority = bonus * 0.5f + mSettings[IDLE_PRIORITY];
        }
        record.mRestart = false;
    }
    const MapElement* cell = member.GetCurrentElement();
    // A member in the safehouse or off the map needs less protection. The capo asks for 0.2 + 0.2
    // = 0.4 outside and 0.28 when sheltered; the others get half of theirs, 0.1 and 0.04.
    const float shelter = cell == nullptr || inSafehouse ? 0.12f : 0.0f;
    float importance = bonus + 0.2f - shelter;
    if (member.GetRank() != 2)
        importance *= 0.5f;
    mOwner->GetDefenceManager().DefendCharacter(member.GetID(), importance, cell != nullptr && !inSafehouse);
}

// Walks every tile of the building's footprint, so hoodlums standing outside it are not counted.
// The strength passed in is overwritten, not added to, and without a map both results are 0.
int AIFamilyManager::CountHoodlums(const Building& building, float& strength)
{
    int count = 0;
    strength = 0.0f;
    VX::Vec2i size;
    building.GetFootprint(size);
    for (int y = 0; y < size.y; ++y)
    {
        for (int x = 0; x < size.x; ++x)
        {
            VX::Vec2i tile;
            building.LocalTileToWorldTile(tile, VX::Vec2i(x, y));
            const MapElement* cell = gMap != nullptr ? gMap->GetElementTilePos(tile) : nullptr;
            if (cell == nullptr)
                continue;
            for (const Character* character : cell->mCharacters)
            {
                if (character == nullptr || (character->GetType() != HOODLUM && character->GetType() != HOODLUMLEADER) ||
                    character->GetHitPoints() <= 0)
                    continue;
                // One that has been told to leave its store no longer holds it.
                const Hoodlum* hoodlum = dynamic_cast<const Hoodlum*>(character);
                if (hoodlum != nullptr && hoodlum->IsLeaving())
                    continue;
                ++count;
                strength += AIUnitManager::GetCharacterStrength(character);
            }
        }
    }
    return count;
}

bool AIFamilyManager::WouldFaceHoodlumsAlone(const Building& building, int member) const
{
    Business* business = building.GetBusiness();
    // Without a hoodlum registered at the business there is nobody to face, and the walk over the
    // tiles is saved.
    if (business == nullptr || business->GetHoodlum() == nullptr)
        return false;
    float strength = 0.0f;
    if (CountHoodlums(building, strength) == 0)
        return false;
    // The radius is large enough to count guards anywhere in the city, so one still on his way is
    // enough.
    return mOwner->GetDefenceManager().CountGuardsWithin(member, 10000000.0f) == 0;
}

// Moves a take-over along by mPhase while the member is inside: step 0 waits for guards, step 1
// makes the demand, steps 2 to 5 pass one per update and step 6 looks at the outcome. Purchases
// run the same steps from 50 to 56. Outside, he is walked to the door or held until his guards
// catch up.
void AIFamilyManager::TakeBusiness(FamilyMemberTask& record, Mafioso& member)
{
    Family* family = mOwner->GetFamily();
    Building* building = record.mTarget >= 0 && static_cast<size_t>(record.mTarget) < gBuildings.size()
                             ? gBuildings[static_cast<size_t>(record.mTarget)]
                             : nullptr;
    if (building == nullptr)
    {
        GiveUp(record);
        return;
    }
    AIDefenceManager& defence = mOwner->GetDefenceManager();
    CharacterMessageSender& sender = mOwner->GetCharacterSender();
    const int id = member.GetID();
    VX::Vec2f first;
    VX::Vec2f second;
    building->GetDoorSegment(first, second);
    VX::Vec2f away(first.x - second.x, first.y - second.y);
    away.Normalize();
    // A point one unit beyond the first end of the door segment, on the line away from the second.
    // With ends at (10, 5) and (10, 7) the direction becomes (0, -1) and the point (10, 4).
    const VX::Vec2f approach(first.x + away.x, first.y + away.y);
    const float enemies = Strength(member.GetPos(), 20.0f) + Strength(approach, 20.0f);
    const float reach = defence.GetMaxGuardDistance(id);
    const int all = defence.CountGuardsWithin(id, 10000000.0f);
    const int near = defence.CountGuardsWithin(id, 6.0f);
    // The division is in whole numbers: of 4 guards 3 must be near, as 8 / 3 gives 2, while of 3
    // all must be. Without guards it is false.
    const bool mostlyNear = 2 * all / 3 < near;
    const MapElement* cell = member.GetCurrentElement();
    const bool inSafehouse = InSafehouse(member);
    // Without a single guard a member would face the hoodlums holding the
    // business alone: the guard distance of nobody is 0, so the weighing
    // below would let him walk in and talk, the refusal sets the hoodlums on
    // him and the fight after it finds no squad to send. He waits for a guard.
    const bool inside = cell != nullptr && cell->mBuilding == building && !building->IsOutsideDoor(member.GetPos());
    const bool alone = WouldFaceHoodlumsAlone(*building, id);
    // The limit holds for the strength around him and around the door together. Giving up also
    // releases the money kept for a purchase.
    if (enemies > 5.0f)
    {
        GiveUp(record);
        return;
    }
    if (inside)
    {
        float hoodlumStrength = 0.0f;
        const int hoodlums = CountHoodlums(*building, hoodlumStrength);
        Business* business = building->GetBusiness();
        const int phase = record.mPhase;
        if (phase == 0 || phase == 50)
        {
            const int guards = defence.CountGuardsWithin(id, 5.0f);
            // He makes his demand only when not healing and not alone. Where a hoodlum holds the
            // business, it also takes all guards within 5, four of them near, or enough strength
            // at 3 a guard: two guards do against 5.5 but not against 6.
            if (record.mHealingHitPoints < 0 && !alone &&
                (business == nullptr || business->GetHoodlum() == nullptr || reach < 5.0f || guards >= 4 ||
                 3.0f * static_cast<float>(guards) > hoodlumStrength))
                ++record.mPhase;
        }
        else if (phase == 1 || phase == 51)
        {
            Character* manager = business != nullptr ? business->GetStoreManager() : nullptr;
            // The step is repeated on later updates until there is a manager to talk to and
            // HasGoonArrived holds.
            if (manager != nullptr && business->HasGoonArrived())
            {
                // The last argument tells a free take-over, true, from a purchase, false.
                sender.SendTakeOverBuilding(id, manager->GetID(), phase < 50);
                ++record.mPhase;
            }
            else if (manager == nullptr && business != nullptr &&
                     business->GetBusinessKind() == EBusinessKind::SAFEHOUSE)
            {
                // Nobody keeps a free safehouse to talk to: a family soldier
                // takes it by walking into its office.
                sender.SendOrderEx(id, kInOfficeOpcode, building->GetId(), 1, 0);
                ++record.mPhase;
            }
        }
        else if (phase == 6 || phase == 56)
        {
            if (building->GetExtortioner() == family || building->GetOwner() == family)
            {
                // Taken: a purchase has paid what was held back for it.
                GiveUp(record);
                return;
            }
            // Going back to 0 or 50 keeps a purchase a purchase.
            const int restart = phase < 50 ? 0 : 50;
            // Nobody resists and no fight is running, yet the building is not the family's: the
            // demand is made again from the start.
            if (hoodlums == 0 && record.mOperation == nullptr)
                record.mPhase = restart;
            else
            {
                if (Diagnosed(member))
                    VX::System::CPrintUser("%d : numHoodlums=%d", id, hoodlums);
                if (record.mOperation != nullptr)
                {
                    if (Diagnosed(member))
                        VX::System::CPrint("combat running");
                    if (record.mOperation->HasFailed())
                    {
                        // Dropped before the next test, so that a new fight can start in the same
                        // update if hoodlums are left.
                        record.mOperation.reset();
                        if (Diagnosed(member))
                            VX::System::CPrint("combat completed");
                    }
                }
                if (record.mOperation == nullptr && hoodlums > 0)
                {
                    // The force asked for follows the hoodlums counted just now: a strength of 4
                    // passes 4 and 10.
                    record.mOperation.reset(new AIOperation(mOwner, AIOperation::COMBAT_BUILDING, building->GetId(),
                                                            record.mPriority + 0.4f, 0.7f, hoodlumStrength,
                                                            hoodlumStrength * 2.5f, 0.3f, 35.0f));
                    const bool ended = record.mOperation->HasFailed();
                    if (Diagnosed(member))
                        VX::System::CPrint("combat created %d", ended ? 1 : 0);
                    // An operation that has already ended when it is created would be built anew
                    // on every update, so the member gives the business up instead.
                    if (ended)
                    {
                        record.mOperation.reset();
                        GiveUp(record);
                        return;
                    }
                }
                // The hoodlums are gone while the operation still exists. The demand starts over,
                // and RunMemberTask keeps the operation thinking meanwhile.
                if (hoodlums == 0)
                    record.mPhase = restart;
            }
        }
        else
            ++record.mPhase;
    }
    else if ((reach > 8.0f && !mostlyNear) || alone)
    {
        if (member.IsMoving())
            mOwner->SitDownAndHeal(id);
    }
    else if (reach < 4.0f && (IsResting(member) || record.mRestart))
    {
        record.mRestart = false;
        Walk(member, approach);
    }
    // Higher than for any other task: 0.2 * 1.5 + 0.3 = 0.6 for the capo and 0.3 for the rest.
    defence.DefendCharacter(id, CapoBonus(member) * 1.5f + 0.3f, cell != nullptr && !inSafehouse);
}

// Walks to the prospect and clicks him as soon as both are in the same building. The prospect is
// checked afresh on every update, since he may die, leave or stop being one on the way.
void AIFamilyManager::Recruit(FamilyMemberTask& record, Mafioso& member)
{
    Family* family = mOwner->GetFamily();
    Character* prospect = Character::FromID(record.mTarget);
    float enemies = Strength(member.GetPos(), 15.0f);
    if (prospect != nullptr)
        enemies += Strength(prospect->GetPos(), 15.0f);
    const MapElement* there = prospect != nullptr ? prospect->GetCurrentElement() : nullptr;
    // The null test has to come before the calls on the prospect. He must also be inside a
    // building, because arrival is judged by comparing buildings below.
    if (enemies > 8.0f || prospect == nullptr || prospect->GetHitPoints() <= 0 || prospect->GetType() != PROSPECT ||
        there == nullptr || there->mBuilding == nullptr ||
        !family->CanRecruitType(prospect->GetVisualType(), false) || !family->CanAddMember())
    {
        GiveUp(record);
        return;
    }
    if (record.mRestart)
    {
        record.mRestart = false;
        Walk(member, prospect->GetPos());
    }
    const MapElement* here = member.GetCurrentElement();
    if (here != nullptr && here->mBuilding == there->mBuilding)
    {
        mOwner->GetCharacterSender().SendCharacterClick(member.GetID(), prospect->GetID(), 0);
        // The click is all this task has to do, so it ends here and its reservation is released
        // with it.
        GiveUp(record);
    }
    mOwner->GetDefenceManager().DefendCharacter(member.GetID(), CapoBonus(member) + 0.2f,
                                                here != nullptr && !InSafehouse(member));
}

// Sends the capo to his spouse once per restart and then waits. The task ends when the family can
// have no child, whether one has come or the conditions have changed.
void AIFamilyManager::Mate(FamilyMemberTask& record, Mafioso& member)
{
    Family* family = mOwner->GetFamily();
    if (!Spouse::CanHaveChild(family))
    {
        GiveUp(record);
        return;
    }
    const Character* spouse = family->GetSpouse();
    // Without a spouse mRestart stays set, so the order is still given if there is one at a later
    // update.
    if (record.mRestart && spouse != nullptr)
    {
        record.mRestart = false;
        mOwner->GetCharacterSender().SendCharacterClick(member.GetID(), spouse->GetID(), 1);
    }
    const MapElement* cell = member.GetCurrentElement();
    const bool inSafehouse = InSafehouse(member);
    const float shelter = cell == nullptr || inSafehouse ? 0.12f : 0.0f;
    // Guards are asked for at 0.15 in the open and 0.03 under shelter, less than the capo gets
    // while idling.
    mOwner->GetDefenceManager().DefendCharacter(member.GetID(), 0.15f - shelter, cell != nullptr && !inSafehouse);
}
