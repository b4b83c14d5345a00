#pragma once

#include <string>

#include "game/characters/CharacterFunction.h"

class Building;
class Business;
class Family;
struct BusinessLevelProperties;

// The thief's break-in: he walks to the door of another family's business,
// stays inside five seconds and comes out with cash, goods or supplies,
// whatever the business holds. Stolen cash goes down as a money bag whenever
// he stops and comes back up when he walks on.
class Burglar : public CharacterFunction
{

public:
    static constexpr int kRobOrder = 1301;
    static constexpr int kStatusRobbing = 16;
    // How long a thief stays inside, and how soon a business may be robbed again, in ms.
    static constexpr int kInsideTime = 5000;
    static constexpr int kTheftPause = 10000;

    Burglar() = default;
    explicit Burglar(Character* owner) : CharacterFunction(owner) {}

    void CancelAction() override { mState = 0; }
    bool HandleCommand(Command& command) override;
    bool QueryBusinessCommand(int kind, Business* business, int command, int* cursor) override;
    bool QueryItemCommand(Item* item, int command, int* cursor) override;
    void Update() override;
    int GetLoot() override { return mCarriedMoney; }

    int GetState() const { return mState; }
    Building* GetBuilding() const { return mBuilding; }
    int GetCarriedMoney() const { return mCarriedMoney; }
    int GetDroppedBagID() const { return mDroppedBagID; }
    void SetCarriedMoney(int money) { mCarriedMoney = money; }
    // 0.15, 0.3 or 0.5 by the thief's level; any level but 1 and 2 as 0.
    float GetLootFactor() const;

    // When a burglar last arrived at a door: every burglar waits against it.
    static int gBurglarEntryTime;

private:
    void UpdateRobbery();
    void UpdateCarrying();
    void TakeLoot(Business* business, const BusinessLevelProperties& properties);
    Family* ThiefFamily() const;
    void Tell(const std::string& text) const;

    int mState = 0;
    Building* mBuilding = nullptr;
    Item* mLinkedObject = nullptr;
    int mCarriedMoney = 0;
    int mDroppedBagID = -1;
    int mDroppedMoney = 0;
};
