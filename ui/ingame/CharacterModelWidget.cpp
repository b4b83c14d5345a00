/*
 * Draws a weapon's 3D model, lit from above and slowly turning, into a widget's rectangle. Each
 * draw picks the weapon, clears the rectangle, frames a camera on the model's bounding box and
 * renders a one-object scene built on the spot. Afterwards it resets the render state it changed,
 * so that later drawing sees the full screen again.
 */
#include "ui/ingame/CharacterModelWidget.h"

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/sim/GameTime.h"

CharacterModelWidget::CharacterModelWidget(Container* parent, float fieldOfView) : ViewportWidget(parent, fieldOfView)
{
}

CharacterModelWidget::~CharacterModelWidget()
{
    mSceneNode.mRenderObject = nullptr;
}

void CharacterModelWidget::Draw(int x, int y)
{
    if (gRenderer == nullptr)
        return;
    Character* character = mCharacterId >= 0 ? Character::FromID(mCharacterId) : nullptr;
    int weapon = mWeaponType;
    // A type of -1 defers to the character's current weapon. With no character or no weapon the
    // draw ends before the rectangle is cleared.
    if (weapon == -1)
    {
        weapon = character != nullptr ? character->GetCurrentWeapon(nullptr) : 0;
        if (weapon == 0)
            return;
    }
    int screenWidth = 0, screenHeight = 0;
    gRenderer->GetScreenSize(&screenWidth, &screenHeight);
    // Widget y runs down from the top while the viewport starts at the bottom: on a 600 high
    // screen a 100 high widget at y 20 starts at 480.
    ClearViewport(x, screenHeight - mHeight - y, mWidth, mHeight, mColor);

    VX::RenderObject* model =
        CharacterEngineObject::sWeaponModel != nullptr ? CharacterEngineObject::sWeaponModel(weapon) : nullptr;
    if (model != nullptr)
    {
        const float t = float(gGameTime.GetRenderTime()) * 0.001f;
        VX::Vec3f low, high;
        model->CalcAABB(low, high);
        const float diagonal = high.Dist(low);
        VX::Matrix camera;
        // The distance grows with the box's diagonal, so small and large weapons fill the view
        // alike.
        camera.Translate(0.0f, 0.0f, -1.6f * diagonal);
        camera.RotateX(0.785398f);
        VX::Matrix object;
        object.RotateY(t + mYawOffset);
        SceneRenderer scene;
        scene.BeginFrame();
        const VX::Vec3f sun(0.0f, 1.0f, 0.0f);
        const VX::RenderColor white(255, 255, 255, 255);
        scene.AddLight(&sun, true, &white, &white, 1.0f, 0.0f, 0.0f, false);
        scene.SetCamera(camera, mFieldOfView, 0.01f, 10.0f);
        mSceneNode.mRenderObject = model;
        scene.AddObject(&mSceneNode, &object, 0, false, false);
        scene.Render(t);
    }
    mSceneNode.mRenderObject = nullptr;
    gRenderer->SetRenderState(0, 0);
    const VX::Matrix identity;
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_WORLD);
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_PROJECTION);
    gRenderer->SetViewport(0, 0, screenWidth, screenHeight);
}
