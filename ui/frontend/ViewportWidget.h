#pragma once

#include "engine/render/RenderColor.h"
#include "engine/ui/Widget.h"

// A widget that shows a small 3D scene in its rectangle; the subclass draws,
// with the stored field of view.
class ViewportWidget : public VX::Widget
{
public:
    ViewportWidget(Container* parent, float fieldOfView);
    void Draw(int x, int y) override = 0;

    float GetFieldOfView() const { return mFieldOfView; }

    // Narrows the renderer to the rectangle (rows counted from the bottom) and
    // fills it with the colour, depth included; the viewport stays narrowed.
    static void ClearViewport(int x, int y, int width, int height, const VX::RenderColor& colour);

protected:
    float mFieldOfView;
};
