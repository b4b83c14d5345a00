#pragma once

#include "game/characters/CharacterFunction.h"

class Building;

// The collector's round: ordered onto a business its family owns or extorts,
// it walks in, takes both revenue counters, carries the cash to the family's
// nearest safehouse and starts again until the order ends. It also picks up
// money bags on order, and carries its cash as the burglar does.
class Skimmer : public CharacterFunction
{

public:
    static constexpr int kSkimOrder = 2001;
    static constexpr int kStatusSkimming = 10;
    // Cash above this goes to the safehouse at once.
    static constexpr int kCarryLimit = 20000;

    Skimmer() = default;
    explicit Skimmer(Character* owner) : CharacterFunction(owner) {}
    ~Skimmer() override;

    void CancelAction() override;
    bool HandleCommand(Command& command) override;
    bool IsAvailable() override { return !mActive; }
    bool QueryBusinessCommand(int kind, Business* business, int command, int* cursor) override;
    bool QueryItemCommand(Item* item, int command, int* cursor) override;
    void Update() override;
    int GetLoot() override { return mCollectedRevenue + mCollectedSecondRevenue; }

    // The family's nearest safehouse, -1 for none.
    int FindNearestSafehouse() const;
    // Cash a pickpocket hands over.
    void AddSecondRevenue(int amount) { mCollectedSecondRevenue += amount; }

    bool IsActive() const { return mActive; }
    int GetStep() const { return mStep; }
    int GetSafehouseID() const { return mSafehouseID; }
    int GetCollectedRevenue() const { return mCollectedRevenue; }
    int GetCollectedSecondRevenue() const { return mCollectedSecondRevenue; }
    int GetDroppedBagID() const { return mDroppedBagID; }

private:
    void UpdateCollecting();
    void UpdateCarrying();
    void EndOrder();
    // Closed in: the door of the building is shut and the unit stands on the
    // wrong side of it.
    bool IsShutOut(const Building* building) const;
    // Locked inside another building than the one it waits for.
    bool IsLockedIn(int awaitedBuildingID) const;

    bool mActive = false;
    int mStep = -1;
    int mBusinessBuildingID = -1;
    int mRegisteredBuildingID = -1;
    int mSafehouseID = -1;
    int mBagItemID = -1;
    int mDroppedBagID = -1;
    int mCollectedRevenue = 0;
    int mCollectedSecondRevenue = 0;
    int mDroppedRevenue = -1;
    int mDroppedSecondRevenue = -1;
    bool mRun = false;
};
