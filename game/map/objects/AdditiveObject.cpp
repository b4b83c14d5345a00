/*
 * Wraps the model's "object" part in an additive scene object, owned here, and queues it only
 * while the owner tile's lamp is on.
 */
#include "game/map/objects/AdditiveObject.h"

#include "engine/render/RenderObject.h"
#include "engine/render/VXO.h"
#include "game/map/objects/AccessoryLighting.h"
#include "game/map/objects/AdditiveSceneObject.h"

AdditiveObject::AdditiveObject(VX::VXO& model)
{
    VX::RenderObject* glow = model.MakeRenderObject("object", nullptr);
    // Without the part mGlowPart stays null: Render then draws nothing, and GetBoundsObject
    // returns null.
    if (!glow)
        return;
    glow->Upload(false, false);
    mGlowPart = new AdditiveSceneObject(glow);
}

AdditiveObject::~AdditiveObject()
{
    delete mGlowPart;
}

void AdditiveObject::Render(const VX::Matrix& world, Tile* owner, bool shadowPass)
{
    if (mGlowPart && AccessoryLighting::IsLampOn(owner))
        Queue(mGlowPart, world, shadowPass ? 5 : 3, false, mCloseShadows);
}

SceneObject* AdditiveObject::GetBoundsObject()
{
    return mGlowPart;
}
