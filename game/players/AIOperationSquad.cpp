#include "game/players/AIOperationSquad.h"

#include <algorithm>

#include "game/players/AIOperation.h"
#include "game/players/AIUnitManager.h"

AIOperationSquad::AIOperationSquad(AIOperation& operation, AIUnitManager& units)
    : mOperation(operation), mUnitManager(units)
{
}

AIOperationSquad::~AIOperationSquad()
{
    mUnitManager.ReleaseAll(this);
}

void AIOperationSquad::OnUnitsChanged()
{
    // The set is ordered by character id, so a record is looked for by
    // address: a retired record may share its unit's id with a new one.
    mMembers.erase(std::remove_if(mMembers.begin(), mMembers.end(),
                                  [this](const AISquadMember& member) {
                                      return std::find(mUnits.begin(), mUnits.end(), member.mUnit) == mUnits.end();
                                  }),
                   mMembers.end());
}

bool AIOperationSquad::AcceptsUnit(const AIUnitRecord& record)
{
    return mOperation.AcceptsUnit(record);
}

void AIOperationSquad::RebuildMembers()
{
    mMembers.clear();
    for (AIUnitRecord* record : mUnits)
    {
        AISquadMember member;
        member.mUnit = record;
        mMembers.push_back(member);
    }
}
