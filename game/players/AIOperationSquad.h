#pragma once

#include <vector>

#include "game/players/AIUnitHolder.h"

class AIOperation;
class AIUnitManager;

// What an operation remembers of one unit of its squad.
struct AISquadMember
{
    AIUnitRecord* mUnit = nullptr;
    // The member's fighting behaviour; -1 marks the specialist at a closed door.
    int mMode = 0;
    // The mode to return to once seated.
    int mNextMode = 0;
    // The character (or, against a vehicle, the vehicle) it fights; -1 none.
    int mTarget = -1;
    int mLastHitPoints = -1;
    // Hit points lost since the last damage check.
    int mDamage = -1;
    // Non-zero: no look for cover before fighting.
    int mCoverDone = 1337;
    // Game ms of the last move order of the march or the last check in a
    // fight at a vehicle.
    int mLastOrderTime = 0;
};

// The units an operation borrows from the unit manager, with a member record
// for each.
class AIOperationSquad : public AIUnitHolder
{
public:
    AIOperationSquad(AIOperation& operation, AIUnitManager& units);
    ~AIOperationSquad() override;

    // Drops the members whose units were taken or released.
    void OnUnitsChanged() override;
    bool AcceptsUnit(const AIUnitRecord& record) override;

    // One fresh member per unit, in the order of the unit set.
    void RebuildMembers();

    std::vector<AISquadMember> mMembers;

private:
    AIOperation& mOperation;
    AIUnitManager& mUnitManager;
};
