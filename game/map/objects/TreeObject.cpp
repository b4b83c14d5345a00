/*
 * Draws one shared tree model differently for each tile: a hash value of the owning tile sets the
 * size, the heading and the phase of the sway, so the object itself stores nothing per tile.
 */
#include "game/map/objects/TreeObject.h"

#include "engine/core/VXMath.h"
#include "engine/render/AlphaTestObject.h"
#include "engine/render/Matrix.h"
#include "game/sim/GameTime.h"
#include "game/core/RenderOptions.h"
#include "game/map/objects/AccessoryLighting.h"
#include "game/map/objects/AlphaObject.h"

namespace
{
const double kPi = 3.14159265358979;
}

TreeObject::TreeObject(VX::VXO& model) : TileObject(AlphaObject::MakeBody(model, 0.97f, true), nullptr)
{
    LoadPathAndCollision(model);
}

TreeObject::~TreeObject() = default;

void TreeObject::Render(const VX::Matrix& world, Tile* owner, bool shadowPass)
{
    const float e = AccessoryLighting::HashValue(owner);
    // With a size base of 0.8 and e at 0.5, height is 0.9 and width 0.9 - 0.2 + 0.1 = 0.8.
    const float height = mSizeBase + (1.0f - mSizeBase) * e;
    const float width = height - 0.2f + e * 0.2f;
    // Floor leaves whole quarter turns: e at 0.6 gives 2, half a turn.
    const float heading = VX::Floor(4.0f * e) * static_cast<float>(kPi / 2.0);
    const double t = gGameTime.GetRenderTime();
    VX::Matrix matrix = world;
    // The sway tilts by at most 0.005 radians about x and z at different rates; e shifts only the
    // z phase.
    matrix.Scale(width, height, width)
        .RotateY(heading)
        .RotateX(static_cast<float>(VX::Sin(t * 0.0019) * 0.005))
        .RotateZ(static_cast<float>(VX::Sin(t * 0.0017 + double(e) * kPi) * 0.005));
    Queue(mBodyPart, matrix, shadowPass ? 5 : 2, gRenderOptions.GetTreeCastShadows(), shadowPass || mCloseShadows);
}
