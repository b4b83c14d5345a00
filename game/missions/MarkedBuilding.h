#pragma once

#include "game/sim/StepEvents.h"

class BuildingMarker;

// A building a mission or a script marks for one family. The mark is the
// marker's owner's data; the model and the minimap alert that show it are
// made after the step from the events PostBuildingMark posts.
struct MarkedBuilding
{
    int mFamily = -1;
    bool mShown = true;
};

// The owner number of the marks scripts make; each mission has its own.
constexpr int kScriptMarksOwner = 0;
int NextMarksOwner();

void PostBuildingMark(StepEvent::EKind kind, int owner, int buildingId, int family);

// The world's presentation holds the drawn markers. A saved game stores each
// mark by its marker's slot in the visual list, so saving asks for the slot
// (-1 when none is drawn) and loading hands the marker found there back,
// after dropping at once the markers of the marks the load replaces.
struct BuildingMarkViews
{
    int (*mSlotOf)(int owner, int buildingId) = nullptr;
    void (*mAdopt)(int owner, int buildingId, BuildingMarker* marker) = nullptr;
    void (*mDrop)(int owner, int buildingId) = nullptr;
};
extern BuildingMarkViews gBuildingMarkViews;
