#pragma once

#include "engine/ui/Widget.h"

// The band round the disc's rim that glows red towards markers and green
// towards alerts lying outside the disc; its texture is the 256 ring colours.
class MinimapAlertRing : public VX::Widget
{
public:
    static const int kSegments = 25;

    explicit MinimapAlertRing(Container* parent);
    ~MinimapAlertRing() override;
    void Draw(int x, int y) override;
};
