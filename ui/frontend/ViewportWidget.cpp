/*
 * Keeps the field of view for its subclasses and fills a rectangle of the screen with one colour.
 */
#include "ui/frontend/ViewportWidget.h"

#include "engine/render/Renderer.h"
#include "engine/render/Vec3f.h"

ViewportWidget::ViewportWidget(Container* parent, float fieldOfView) : VX::Widget(parent), mFieldOfView(fieldOfView)
{
}

void ViewportWidget::ClearViewport(int x, int y, int width, int height, const VX::RenderColor& colour)
{
    if (!gRenderer)
        return;
    gRenderer->SetViewport(x, y, width, height);
    gRenderer->SetTexture(nullptr, 0);
    gRenderer->SetRenderState(4, 7);
    // The corners run from -1 to 1, so the two triangles cover the viewport whatever its size.
    const VX::Vec3f corners[6] = {VX::Vec3f(-1, 1, 1), VX::Vec3f(1, 1, 1),  VX::Vec3f(-1, -1, 1),
                                  VX::Vec3f(1, 1, 1),  VX::Vec3f(1, -1, 1), VX::Vec3f(-1, -1, 1)};
    const VX::RenderColor colours[6] = {colour, colour, colour, colour, colour, colour};
    gRenderer->DrawTriangles(corners, nullptr, colours, 2);
    // Sets a fixed value, not the one found on entry.
    gRenderer->SetRenderState(4, 3);
}
