#pragma once

#include "engine/ui/Widget.h"

// A widget that shows a small 3D scene in its rectangle; the subclass draws,
// with the stored field of view.
class ViewportWidget : public VX::Widget
{
public:
    ViewportWidget(Container* parent, float fieldOfView);
    void Draw(int x, int y) override = 0;

    float GetFieldOfView() const { return mFieldOfView; }

protected:
    float mFieldOfView;
};
