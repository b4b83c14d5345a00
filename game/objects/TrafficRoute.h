#pragma once

#include "engine/render/Vec2i.h"

// How a city car follows the streets on its own. Kept with the car, saved with
// it and part of the world digest, so every machine drives it alike.
struct TrafficRoute
{
    enum EState
    {
        // Not yet looked at: the first drive takes its lane from the heading.
        NEW = 0,
        DRIVING = 1,
        // After a crash or a long wait: it stands like a parked car for good.
        STOPPED = 2,
    };
    int mState = NEW;
    // The lane's heading in quarter turns (0 along +x, 1 along +z, ...).
    int mDir = 0;
    // The way on chosen at mNextTile, in quarter turns; -1 at a dead end.
    int mNextDir = 0;
    // The next tile of the route; the lane followed runs through it.
    VX::Vec2i mNextTile;
    // How long something has stood in the way without a break, ms; for a
    // car the driver stood, counted on to its towing.
    int mBlockedMs = 0;
    // The damage at the end of the last step; a rise is a crash.
    int mDamageSeen = 0;
};
