#include "game/characters/abilities/Rager.h"

#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/GameTime.h"

namespace
{
const int kLongestRage = 2999999;
const int kLastHitPoints = 10;
const int kCostEvery = 5;
} // namespace

void Rager::EndRage()
{
    mRaging = false;
    mRageStartTime = kCalm;
    mOwner->SetAmmoModifier(1.0f);
}

bool Rager::HandleCommand(Command& command)
{
    const int opcode = command.mPayload.ReadInt();
    if (opcode != kRageOrder)
    {
        command.mPayload.Rewind();
        return false;
    }
    if (!mRaging)
    {
        mRaging = true;
        mRageStartTime = gGameTime.GetTime();
        mOwner->SetAmmoModifier(2.0f);
        return true;
    }
    EndRage();
    // Calming down leaves the order to the next reader.
    command.mPayload.Rewind();
    return false;
}

void Rager::Update()
{
    if (!mRaging)
        return;
    if (gGameTime.GetTime() - mRageStartTime > kLongestRage || mOwner->GetHitPoints() <= kLastHitPoints)
    {
        EndRage();
        return;
    }
    // The step number against the start time in ms, so the cost falls on
    // every fifth step counted from that number.
    if ((gGameTime.GetStep() - mRageStartTime) % kCostEvery == 0)
        mOwner->SetDamage(mOwner->GetDamage() + 1);
}
