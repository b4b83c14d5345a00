/*
 * Sends the owner from one victim to the next, stealing a random sum from each. An order enters at
 * step 2, the approach; step 3 waits out the theft and pays, step 4 searches, and step 1 sets out
 * for the victim found. With nobody left, step 0 ends the work. The money gathers in
 * mCarriedMoney, and a linked skimmer receives it at the start of the next update.
 */
#include "game/characters/abilities/PickPocketer.h"

#include "game/characters/abilities/SeenCandidates.h"
#include "game/characters/Character.h"
#include "game/characters/abilities/PriestActs.h"
#include "game/characters/abilities/Skimmer.h"
#include "game/characters/abilities/TargetedAbility.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/sim/StepEvents.h"

namespace
{
const int kCursorPick = 16;
const int kForcedBit = 2;
const int kSearchPavementAndRoad = 3;
const float kReach = 0.5f;
const int kNoiseKind = 1;
const int kNoiseRadius = 10;
const float kSearchAround = 60.0f;
const float kSearchNear = 40.0f;
} // namespace

void PickPocketer::CancelAction()
{
    // Money already carried stays; the next Update at step 0 then gives back the picking status.
    mTargetID = -1;
    mStep = 0;
}

bool PickPocketer::IsVictim(const Character* character)
{
    if (character == nullptr || character->GetHitPoints() <= 0)
        return false;
    const int kind = character->GetCharacterClass();
    return kind == Character::CLASS_CIVILIAN || kind == Character::CLASS_OTHER;
}

bool PickPocketer::QueryCharacterCommand(Character* target, int command, int* cursor)
{
    if (cursor != nullptr)
        *cursor = kCursorPick;
    return (command == 1 || command == kPickOrder) && IsVictim(target);
}

bool PickPocketer::HandleCommand(Command& command)
{
    const int opcode = command.mPayload.ReadInt();
    const int mode = command.mPayload.ReadInt();
    if (opcode == 1 || opcode == kPickOrder)
    {
        Character* target = Character::FromID(command.mPayload.ReadInt());
        int cursor = 0;
        // Bit 2 of the mode refuses the order and bit 1 means running: mode 1 is a run, mode 3 is
        // refused.
        if (target != nullptr && QueryCharacterCommand(target, opcode, &cursor) && (mode & kForcedBit) == 0)
        {
            mRun = (mode & 1) != 0;
            mTargetID = target->GetID();
            mStep = 2;
            // Set only by an order, so later searches stay centred on the first victim's place and
            // do not drift along with the thief.
            mTargetPos = target->GetPos();
            mOwner->SetStatus(kStatusPicking);
            return true;
        }
    }
    command.mPayload.Rewind();
    return false;
}

int PickPocketer::FindNextVictim() const
{
    // Leaves out the latest victim, so nobody is robbed twice in a row; someone robbed earlier can
    // be picked again.
    return NearestSeenCandidate(mOwner, mTargetPos, kSearchAround, kSearchNear,
                                [this](const Character* c) { return IsVictim(c) && c->GetID() != mTargetID; });
}

void PickPocketer::Update()
{
    if (mLinkedSkimmer != nullptr && mCarriedMoney > 0)
    {
        mLinkedSkimmer->AddSecondRevenue(mCarriedMoney);
        mCarriedMoney = 0;
    }
    Character* victim = Character::FromID(mTargetID);
    // Steps 1 to 3 dereference the victim. If he is gone or dead, the search starts on the next
    // update.
    if ((mStep == 1 || mStep == 2 || mStep == 3) && !IsVictim(victim))
    {
        mStep = 4;
        return;
    }
    const int now = gGameTime.GetTime();
    switch (mStep)
    {
    case 0:
        // Only this ability's own status is reset; one set by something else is left alone.
        if (mOwner->GetStatus() == kStatusPicking)
            mOwner->SetStatus(Character::kStatusIdling);
        return;
    case 1:
        mOwner->MoveTo(victim->GetPosX(), victim->GetPosY(), mRun, false, kSearchPavementAndRoad, 1.0f, false);
        mStep = 2;
        return;
    case 2:
    {
        if (victim->GetPos().Dist(mOwner->GetPos()) >= kReach)
        {
            // A new path is asked for only once the thief stands idle, so he finishes the old walk
            // before following a victim who has moved.
            if (mOwner->GetState() == ECharacterState::IDLING)
                mOwner->MoveTo(victim->GetPosX(), victim->GetPosY(), mRun, false, kSearchPavementAndRoad, 1.0f, false);
            return;
        }
        mOwner->FaceTowards(victim->GetPosX() - mOwner->GetPosX(), victim->GetPosY() - mOwner->GetPosY(), false);
        mOwner->SetNextState(ECharacterState::STEALING);
        mStep = 3;
        mStartTime = now;
        // Drawn whatever the level, so the number of draws from the shared random sequence does
        // not depend on it. The noise threshold is 0.2 at level 1 and 0.1 at level 2.
        const float r = gRandomCharacters.NextFloat();
        if (0.3f - 0.1f * static_cast<float>(mOwner->GetLevel()) > r)
            mOwner->MakeNoise(kNoiseKind, kNoiseRadius);
        // Earned when the theft begins, even if the victim dies before the money is taken.
        mOwner->AddCombatXP(kExperience);
        return;
    }
    case 3:
    {
        if (now - mStartTime <= mOwner->GetVisual().GetCycleTime())
            return;
        mStep = 4;
        // Gives 10 to 49: a draw of 85 leaves 5 after the modulo and yields 15.
        const int amount = static_cast<int>(gRandomCharacters.NextInt() % 40u) + 10;
        mCarriedMoney += amount;
        const int family = PriestActs::FamilyIndexOf(mOwner);
        // Only the display depends on the local player; the sum has already been drawn and added
        // for every family.
        if (g_pWorld != nullptr && family >= 0 && family == g_pWorld->GetLocalPlayerNumber())
        {
            MapElement* element = mOwner->GetCurrentElement();
            const VX::Vec2f& at = mOwner->GetPos();
            // Without a tile the ground counts as 0, so the sum appears at height 1.5.
            const float ground = element != nullptr && element->mTile != nullptr
                                     ? element->mTile->GetHeightAt(VX::Vec3f(at.x, 0.0f, at.y))
                                     : 0.0f;
            PostMoneyShown(VX::Vec3f(at.x, ground + 1.5f, at.y), 0, amount, 0.0f);
        }
        return;
    }
    case 4:
    {
        const int next = FindNextVictim();
        if (next >= 0)
        {
            mTargetID = next;
            mStep = 1;
            return;
        }
        mOwner->SetNextState(ECharacterState::IDLING);
        mStep = 0;
        return;
    }
    default:
        return;
    }
}
