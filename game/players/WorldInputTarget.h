#pragma once

// What the world input overlay found under the mouse in this frame and what a
// right click would do there; the overlay rewrites it every frame and the
// local player's controller reads it when a click arrives in the same frame.
struct WorldInputTarget
{
    int mHoveredCharacterId = -1;
    // The index of the item in the world's item list.
    int mHoveredItemId = -1;
    // The buildings of the three entrance picks: the door, the second and the
    // third entrance.
    int mDoorBuildingId = -1;
    int mSecondBuildingId = -1;
    int mThirdBuildingId = -1;
    // A row of the context-action table; -1 for none.
    int mCursorAction = -1;

    void Clear() { *this = WorldInputTarget(); }
};

extern WorldInputTarget gWorldInputTarget;
