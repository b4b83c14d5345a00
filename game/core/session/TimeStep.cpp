/*
 * Frees the messages a step still holds when the step is destroyed, and tells whether a player is
 * already among its recorded contributors.
 */
#include "game/core/session/TimeStep.h"

#include "game/core/Message.h"

TimeStep::TimeStep(int32_t step) : mStep(step)
{
}

TimeStep::~TimeStep()
{
    for (Message* message : mMessages)
        delete message;
}

bool TimeStep::HasContributed(const VX::Network::Player* player) const
{
    for (int i = 0; i < mContributions && i < kMaxContributions; ++i)
    {
        if (mContributors[i] != nullptr && mContributors[i] == player)
            return true;
    }
    return false;
}
