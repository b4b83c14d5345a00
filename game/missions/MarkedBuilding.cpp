/*
 * Numbers the owners of building marks and posts mark changes as step events.
 */
#include "game/missions/MarkedBuilding.h"

BuildingMarkViews gBuildingMarkViews;

int NextMarksOwner()
{
    static int sLastOwner = kScriptMarksOwner;
    // Incremented before returning: the first mission gets 1, never the scripts' 0.
    return ++sLastOwner;
}

void PostBuildingMark(StepEvent::EKind kind, int owner, int buildingId, int family)
{
    StepEvent event;
    event.mKind = kind;
    event.mEffectObjectId = buildingId;
    event.mValue = family;
    event.mMarkerOwner = owner;
    PostStepEvent(std::move(event));
}
