/*
 * Turns a whole model into one body part and queues it only in the main pass and only for tiles
 * whose mKind is 1. No collision layer is loaded, so the inherited Pick reports no hit.
 */
#include "game/map/objects/SignObject.h"

#include <memory>

#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/ShadowVolume.h"
#include "engine/render/VXO.h"
#include "game/map/tiles/Tile.h"

SignObject::SignObject(VX::VXO& model)
{
    VX::RenderObject* body = model.MakeRenderObject("<all>", nullptr);
    if (!body)
        return;
    body->Upload(false, false);
    // The body now belongs to the scene part, so the shadow volume is built from a second,
    // temporary render object.
    std::unique_ptr<VX::RenderObject> shadow(model.MakeRenderObject("<all>", nullptr));
    mBodyPart = new SceneObject(body, shadow ? new ShadowVolume(shadow.get()) : nullptr);
}

SignObject::~SignObject() = default;

void SignObject::Render(const VX::Matrix& world, Tile* owner, bool shadowPass)
{
    if (IsShown(owner, shadowPass))
        Queue(mBodyPart, world, 1, false, false);
}

bool SignObject::IsShown(const Tile* owner, bool shadowPass)
{
    return !shadowPass && owner != nullptr && owner->mKind == 1;
}
