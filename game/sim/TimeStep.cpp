/*
 * Keeps a step's contributors packed at the front of two parallel arrays, so the membership test
 * and the removal walk only the first mContributions slots.
 */
#include "game/sim/TimeStep.h"

#include "game/sim/Message.h"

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

void TimeStep::RemoveContributor(const VX::Network::Player* player)
{
    if (player == nullptr)
        return;
    int kept = 0;
    // Compacts in place: with A, B, C and B leaving, C and its row of sync values move from slot 2
    // to slot 1 and the count becomes 2.
    for (int i = 0; i < mContributions && i < kMaxContributions; ++i)
    {
        if (mContributors[i] == player)
            continue;
        if (kept != i)
        {
            mContributors[kept] = mContributors[i];
            for (int v = 0; v < kNumSyncValues; ++v)
                mSyncValues[kept][v] = mSyncValues[i][v];
        }
        ++kept;
    }
    for (int i = kept; i < kMaxContributions; ++i)
        mContributors[i] = nullptr;
    mContributions = kept;
}
