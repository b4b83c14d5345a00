/*
 * Draws a borrowed model for a short time after a shot and lights the scene around it. SetShot
 * stores the shot's time and attachment matrix, QueueIfFlashing compares that time with the
 * caller's clock and queues the object, and the scene then calls Render. Both times must come from
 * the same clock.
 */
#include "game/objects/WeaponAttackModelObject.h"

#include "engine/render/RenderColor.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "game/core/RenderOptions.h"
#include "game/map/tiles/TileEngine.h"

WeaponAttackModelObject::WeaponAttackModelObject(VX::RenderObject* attackModel) : SceneObject(attackModel, nullptr)
{
}

WeaponAttackModelObject::~WeaponAttackModelObject()
{
    // The model belongs to the weapon's record.
    mRenderObject = nullptr;
}

void WeaponAttackModelObject::Render(SceneRenderContext& context)
{
    if (gRenderer == nullptr || mRenderObject == nullptr)
        return;
    const VX::Matrix world = context.mStack.GetTop() * mModelMatrix;
    gRenderer->SetMatrix(&world, 1);
    // The factors are set back to (2, 4) after drawing, the same pair VisualEffect leaves behind.
    gRenderer->SetBlendFactors(1, 1);
    mRenderObject->Render();
    gRenderer->SetBlendFactors(2, 4);
}

void WeaponAttackModelObject::CalcBoundingSphere(VX::Vec3f* centre, float* radius)
{
    float r = 0.0f;
    SceneObject::CalcBoundingSphere(centre, &r);
    if (radius != nullptr)
        *radius = r + 3.0f;
}

void WeaponAttackModelObject::SetShot(int kind, int shotTime, const VX::Matrix& attachment, int extra)
{
    mKind = kind;
    mShotTime = shotTime;
    mAttachment = attachment;
    mExtra = extra;
}

bool WeaponAttackModelObject::QueueIfFlashing(int now)
{
    // A shot at 1000 flashes from 1000 to 1019 and is over at 1020.
    if (now - mShotTime >= kFlashTime)
        return false;
    if (gSceneRenderer == nullptr)
        return true;
    gSceneRenderer->AddObject(this, &mAttachment, 3, false, false);
    // The flash lights what stands in front of the muzzle, unless the
    // player turned the light of shots off.
    if (!gRenderOptions.GetShotsLighting())
        return true;
    // The point is given in the model's own space, so it goes through the model matrix and then
    // the attachment.
    const VX::Vec3f light = (mAttachment * mModelMatrix).Transform(VX::Vec3f(0.0f, 1.5f, -1.0f));
    const VX::RenderColor white(255, 255, 255, 255);
    const VX::RenderColor black(0, 0, 0, 255);
    gSceneRenderer->AddLight(&light, false, &white, &black, 0.5f, 0.0f, 0.5f, false);
    return true;
}
