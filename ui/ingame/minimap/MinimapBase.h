#pragma once

#include "engine/ui/Widget.h"

// The picture under the minimap's discs, turned with the camera so that its
// marks point where the discs do.
class MinimapBase : public VX::Widget
{
public:
    explicit MinimapBase(Container* parent);
    ~MinimapBase() override;
    void Draw(int x, int y) override;
};
