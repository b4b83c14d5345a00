#pragma once

#include <map>

#include "game/players/AIReservation.h"

class AIPlayer;

// Looks after a computer family's supplies: a book of reservations, the
// explosive bullets chosen, top-ups of bullets and medkits, and the arms need
// the business manager steers by.
class AIResourceKeeper
{
public:
    static const int kTopUpInterval = 1678;

    void SetOwner(AIPlayer& owner) { mOwner = &owner; }
    void Think();
    // The reservation id, or -1. From priority 0.1 on a reservation is given
    // even beyond the stock.
    int Reserve(int amount, float priority);
    // Ids that are not recorded are ignored.
    void Release(int id);
    int GetReserved() const { return mReserved; }
    // What pools 0 to 3 hold beyond the reservations; never below 0.
    int GetFreeSupplies() const;

private:
    int mReserved = 0;
    int mNextId = 0;
    AIPlayer* mOwner = nullptr;
    // By id: the oldest first.
    std::map<int, AIReservation> mReservations;
    int mLastTopUp = -1000;
};
