#pragma once

#include <map>

#include "game/players/AIReservation.h"

class AIPlayer;

// Looks after a computer family's money: a book of reservations, grants while
// the money is below the minimum, and the business need.
class AIMoneyManager
{
public:
    static const int kGrantInterval = 2009;

    void SetOwner(AIPlayer& owner) { mOwner = &owner; }
    void LoadSettings();
    void Update();
    // With a priority above 0 only the reservations above it are held back;
    // otherwise all of them.
    bool CanAfford(int amount, float priority) const;
    // The reservation id, or -1. While the money does not cover the book,
    // reservations of lower priority are dropped, else the oldest.
    int Reserve(int amount, float priority);
    // Ids that are not recorded (or were dropped) are ignored.
    void Release(int id);
    int GetReserved() const { return mReserved; }
    int GetMinimumMoney() const { return mMinimumMoney; }
    bool HasReservation(int id) const { return mReservations.count(id) != 0; }
    int GetReservationAmount(int id) const
    {
        auto found = mReservations.find(id);
        return found != mReservations.end() ? found->second.mAmount : 0;
    }

private:
    int Money() const;

    int mMinimumMoney = 3000;
    int mReserved = 0;
    int mNextId = 0;
    // By id: the map's order is the order of making.
    std::map<int, AIReservation> mReservations;
    int mLastGrant = -10000;
    AIPlayer* mOwner = nullptr;
};
