#pragma once

#include "engine/render/Vec2f.h"
#include "game/objects/VisualEffect.h"

// The flip-book ring on the ground where a soldier was sent (plays once,
// white) or where a selected business sends its recruits (loops, green). Only
// this machine draws it; the world owns it once added and deletes it when it
// has played out.
class MoveToMarker : public VisualEffect
{
public:
    // Stands 0.05 above the ground of the point's tile; at the origin when
    // the point lies off the map.
    MoveToMarker(const VX::Vec2f& point, bool rally);

    bool IsRally() const { return mRally; }

private:
    bool mRally;
};

// The nine frames every marker shares; loaded and freed with the other
// effects' pictures.
bool LoadMoveToMarkerFrames();
void FreeMoveToMarkerFrames();
