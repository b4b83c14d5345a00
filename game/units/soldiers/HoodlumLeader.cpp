/*
 * Sets up the leader, a hoodlum who can be marked busy.
 */
#include "game/units/soldiers/HoodlumLeader.h"

#include <cstdint>

#include "game/sim/Archive.h"

HoodlumLeader::HoodlumLeader() : Hoodlum(-1), mLeaderValueA(0), mLeaderValueB(-1), mLeaderBusy(false)
{
    Type = HOODLUMLEADER;
    VisualType = HOODLUMLEADER;
    InitType();
}

HoodlumLeader::~HoodlumLeader() = default;

bool HoodlumLeader::IsIdle() const
{
    // While busy he is not sent to a spot.
    return !mLeaderBusy && Hoodlum::IsIdle();
}
