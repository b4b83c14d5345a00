/*
 * Builds a tile object around an alpha-tested body made from the model, then loads path and
 * collision data from that model; the body is queued outside the shadow pass only.
 */
#include "game/map/objects/AlphaObject.h"

#include <memory>

#include "engine/render/AlphaTestObject.h"
#include "engine/render/RenderObject.h"
#include "engine/render/ShadowVolume.h"
#include "engine/render/VXO.h"

AlphaObject::AlphaObject(VX::VXO& model) : TileObject(MakeBody(model, 0.5f, false), nullptr)
{
    LoadPathAndCollision(model);
}

AlphaObject::~AlphaObject() = default;

void AlphaObject::Render(const VX::Matrix& world, Tile*, bool shadowPass)
{
    if (shadowPass)
        return;
    Queue(mBodyPart, world, 2, true, mCloseShadows);
}

AlphaTestObject* AlphaObject::MakeBody(VX::VXO& model, float reference, bool withShadow)
{
    VX::RenderObject* body = model.MakeRenderObject("object", nullptr);
    // A model without this part yields a null body, which the constructor hands on to TileObject.
    if (!body)
        return nullptr;
    body->Upload(false, false);
    // The volume copies what it needs of its source.
    std::unique_ptr<VX::RenderObject> shadow(withShadow ? model.MakeRenderObject("shadow", nullptr) : nullptr);
    // The shadow source is freed on return, so the volume must not keep pointing to it; without a
    // source the volume is null.
    return new AlphaTestObject(body, shadow ? new ShadowVolume(shadow.get()) : nullptr, reference);
}
