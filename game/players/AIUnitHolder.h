#pragma once

#include <set>
#include <string>

// What the unit manager knows of one soldier of a computer family: who holds
// it, with which priority and since when.
struct AIUnitRecord
{
    int mCharacterId = -1;
    // The holder's label, shown over the unit in the debug overlay; empty when free.
    std::string mLabel;
    int mHolderId = -1;
    // Game ms of the last assignment, release or refresh.
    int mTime = 0;
    float mPriority = -1.0f;

    // A holder keeps its units by refreshing them with its own priority.
    void Refresh(float priority);
};

// Units are walked in ascending character id, so that every walk gives its
// orders in the same order on whatever machine hosts the game.
struct AIUnitRecordOrder
{
    bool operator()(const AIUnitRecord* a, const AIUnitRecord* b) const { return a->mCharacterId < b->mCharacterId; }
};
typedef std::set<AIUnitRecord*, AIUnitRecordOrder> AIUnitSet;

// Anything that borrows units from the unit manager: operation teams,
// defence requests, exploration squads.
class AIUnitHolder
{
public:
    AIUnitHolder() = default;
    virtual ~AIUnitHolder() = default;
    AIUnitHolder(const AIUnitHolder&) = delete;
    AIUnitHolder& operator=(const AIUnitHolder&) = delete;

    // After units were taken from the holder or its units were released.
    virtual void OnUnitsChanged() {}
    // May this unit join the holder.
    virtual bool AcceptsUnit(const AIUnitRecord&) { return true; }

    // The sum of the unit strengths of its units.
    float GetStrength() const;

    AIUnitSet mUnits;
    // -1 until the holder first requests units.
    int mHolderId = -1;
};
