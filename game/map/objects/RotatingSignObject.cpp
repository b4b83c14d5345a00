/*
 * Draws a sign like its base class, but turns a copy of the tile's matrix by an angle taken from
 * the render clock alone, so signs drawn at the same clock time swing in step.
 */
#include "game/map/objects/RotatingSignObject.h"

#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "game/sim/GameTime.h"

RotatingSignObject::RotatingSignObject(VX::VXO& model) : SignObject(model)
{
}

RotatingSignObject::~RotatingSignObject() = default;

void RotatingSignObject::Render(const VX::Matrix& world, Tile* owner, bool shadowPass)
{
    if (!IsShown(owner, shadowPass))
        return;
    VX::Matrix matrix = world;
    ApplySwing(0, matrix);
    Queue(mBodyPart, matrix, 1, false, false);
}

void RotatingSignObject::ApplySwing(int, VX::Matrix& matrix)
{
    const double t = gGameTime.GetRenderTime();
    // The sine keeps the swing within 0.09 either side of rest, and at time 0 the sign hangs
    // straight.
    matrix.RotateZ(static_cast<float>(VX::Sin(t * 0.0019) * 0.09));
}
