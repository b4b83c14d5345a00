#include "game/map/objects/DropShadowObject.h"

#include "engine/render/AlphaTestObject.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/VXO.h"
#include "game/map/objects/AlphaObject.h"

DropShadowObject::DropShadowObject(VX::VXO& model) : TileObject(AlphaObject::MakeBody(model, 0.5f, false), nullptr)
{
    VX::RenderObject* drop = model.MakeRenderObject("drop_shadow", nullptr);
    if (drop)
    {
        drop->Upload(false, false);
        mDropShadowPart = new SceneObject(drop, nullptr);
    }
    LoadPathAndCollision(model);
}

DropShadowObject::~DropShadowObject()
{
    delete mDropShadowPart;
}

void DropShadowObject::Render(const VX::Matrix& world, Tile*, bool shadowPass)
{
    if (shadowPass)
        return;
    Queue(mDropShadowPart, world, 3, false, false);
    Queue(mBodyPart, world, 2, true, mCloseShadows);
}
