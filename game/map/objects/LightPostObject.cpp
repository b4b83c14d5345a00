/*
 * Builds two alternative scene parts for a lamp, both containing the post, and queues one or the
 * other as AccessoryLighting decides for the tile. The constructor makes the parts once and Render
 * chooses on each call, because one object serves many tiles. The lit state also adds a light to
 * the renderer and queues the drop shadow.
 */
#include "game/map/objects/LightPostObject.h"

#include <memory>

#include "engine/render/Matrix.h"
#include "engine/render/RenderColor.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShadowVolume.h"
#include "engine/render/VXO.h"
#include "game/core/RenderOptions.h"
#include "game/map/objects/AccessoryLighting.h"
#include "game/map/objects/DropShadowObject.h"
#include "game/map/tiles/TileEngine.h"

LightPostObject::LightPostObject(VX::VXO& model)
{
    std::unique_ptr<VX::RenderObject> shadow(model.MakeRenderObject("shadow", nullptr));
    std::unique_ptr<VX::RenderObject> post(model.MakeRenderObject("post", nullptr));
    std::unique_ptr<VX::RenderObject> light(model.MakeRenderObject("light", nullptr));
    if (shadow && post && light)
    {
        // The post goes into the unlit part as well, so its unique_ptr keeps it until the
        // constructor ends.
        light->Add(post.get(), false, nullptr);
        light->Upload(false, false);
        mLitPart = new SceneObject(light.release(), new ShadowVolume(shadow.get()));
    }
    std::unique_ptr<VX::RenderObject> unlit(model.MakeRenderObject("no_light", nullptr));
    if (unlit && post)
    {
        unlit->Add(post.get(), false, nullptr);
        unlit->Upload(false, false);
        // A missing shadow layer costs this part only its shadow volume, whereas the lit part is
        // not made at all without it.
        mUnlitPart = new SceneObject(unlit.release(), shadow ? new ShadowVolume(shadow.get()) : nullptr);
    }
    mDropShadowPart = DropShadowObject::MakeDropShadowPart(model);
    LoadPathAndCollision(model);
}

LightPostObject::~LightPostObject()
{
    delete mLitPart;
    delete mUnlitPart;
    delete mDropShadowPart;
}

void LightPostObject::Render(const VX::Matrix& world, Tile* owner, bool shadowPass)
{
    if (!AccessoryLighting::IsLampOn(owner))
    {
        Queue(mUnlitPart, world, shadowPass ? 5 : 2, CastsShadows(), false);
        return;
    }
    if (!mLitPart)
        return;
    // The light is added in the shadow pass as well: a lamp just outside the view
    // still lights the street inside it.
    if (gSceneRenderer)
    {
        // The light sits 3.8 units above the object's origin, carried into the world by the tile's
        // matrix.
        VX::Vec3f position = world.Transform(VX::Vec3f(0.0f, 3.8f, 0.0f));
        VX::RenderColor colour(255, 255, 255, 255), second(0, 0, 0, 255);
        gSceneRenderer->AddLight(&position, false, &colour, &second, 0.1f, 0.0f, 0.15f, false);
    }
    Queue(mLitPart, world, shadowPass ? 5 : 2, false, mCloseShadows);
    Queue(mDropShadowPart, world, 3, false, mCloseShadows);
}

SceneObject* LightPostObject::GetBoundsObject()
{
    // mBodyPart and mGlassPart stay null in this class, so the base version would find no box to
    // measure.
    return mUnlitPart;
}
