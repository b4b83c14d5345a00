/*
 * Draws a cut-out body together with an optional flat shadow layer, both built from the model in
 * the constructor, and draws nothing in the shadow pass.
 */
#include "game/map/objects/DropShadowObject.h"

#include "engine/render/AlphaTestObject.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/VXO.h"
#include "game/map/objects/AlphaObject.h"

DropShadowObject::DropShadowObject(VX::VXO& model)
    : TileObject(AlphaObject::MakeBody(model, 0.5f, false), nullptr), mDropShadowPart(MakeDropShadowPart(model))
{
    LoadPathAndCollision(model);
}

SceneObject* DropShadowObject::MakeDropShadowPart(VX::VXO& model)
{
    // The layer is optional, and a model without one leaves mDropShadowPart null.
    VX::RenderObject* drop = model.MakeRenderObject("drop_shadow", nullptr);
    if (!drop)
        return nullptr;
    drop->Upload(false, false);
    return new SceneObject(drop, nullptr);
}

DropShadowObject::~DropShadowObject()
{
    // Only the extra part is deleted here; the body was handed to the base class.
    delete mDropShadowPart;
}

void DropShadowObject::Render(const VX::Matrix& world, Tile*, bool shadowPass)
{
    if (shadowPass)
        return;
    Queue(mDropShadowPart, world, 3, false, false);
    Queue(mBodyPart, world, 2, true, mCloseShadows);
}
