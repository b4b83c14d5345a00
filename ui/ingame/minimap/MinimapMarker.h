#pragma once

#include "engine/render/Vec2f.h"
#include "engine/ui/Widget.h"

// A short-lived flash on the minimap where something happened to the local
// family; it never takes the mouse.
class MinimapMarker : public VX::Widget
{
public:
    MinimapMarker(Container* parent, const VX::Vec2f& position, int expiry);
    ~MinimapMarker() override;
    bool HitTest(int x, int y) override;

    VX::Vec2f mPosition;
    // Game time in ms at which it goes.
    int mExpiry;
};
