#pragma once

#include <cstdint>
#include <list>

#include "engine/core/Network.h"

class Message;

// The host's record of one open step: the orders of every contribution in
// arrival order, and who contributed with which synchronisation values.
class TimeStep
{
public:
    static constexpr int kMaxContributions = 8;
    static constexpr int kNumSyncValues = 6;

    explicit TimeStep(int32_t step);
    // Deletes the orders that were never sent.
    ~TimeStep();
    TimeStep(const TimeStep&) = delete;
    TimeStep& operator=(const TimeStep&) = delete;

    bool HasContributed(const VX::Network::Player* player) const;
    // A player that left no longer counts toward the step's completion; the
    // orders it gave stay, every machine executes them alike.
    void RemoveContributor(const VX::Network::Player* player);

    int32_t mStep;
    std::list<Message*> mMessages;
    int32_t mContributions = 0;
    int32_t mLargestLag = 0;
    VX::Network::Player* mContributors[kMaxContributions] = {};
    int32_t mSyncValues[kMaxContributions][kNumSyncValues] = {};
};
