/*
 * Draws one character model inside a widget's rectangle with a camera, light and scene of its own.
 * SetModel picks the animation set, makes the model from it and chooses a state. Draw needs only
 * the set for the background, but the model and state as well for the figure. The model is owned
 * and deleted here, while the set is not. Draw points the viewport and view area at the picture,
 * so both must be put back before it returns.
 */
#include "ui/frontend/ModelPreview.h"

#include <cmath>

#include "engine/core/Timer.h"
#include "engine/render/CameraMatrices.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Vec3f.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterEngineObject.h"

namespace
{
const float kPi = 3.14159265358979f;
}

ModelPreview::ModelPreview(Container* parent, float fieldOfView, bool withDefaultModel)
    : ViewportWidget(parent, fieldOfView), mAnimationSet(nullptr), mModel(nullptr), mState(nullptr), mWeapon(0),
      mCloseUp(true)
{
    if (withDefaultModel)
        SetModel(7, "IDLE2", 9);
}

ModelPreview::~ModelPreview()
{
    delete mModel;
}

bool ModelPreview::SetModel(int characterType, const std::string& stateName, int weapon)
{
    // Deleted and cleared first, so that no early return below leaves a pointer to the old model.
    delete mModel;
    mModel = nullptr;
    mWeapon = weapon;
    if (characterType == -1)
    {
        // The set of an earlier type stays: the background is still drawn.
        mState = nullptr;
        return false;
    }
    mAnimationSet = CharacterAnim::GetCharacterAnim(characterType);
    if (!mAnimationSet)
        return false;
    mModel = mAnimationSet->MakeCharacterEngineObject(0, false);
    if (!mModel)
    {
        mAnimationSet = nullptr;
        mState = nullptr;
        return false;
    }
    // An unknown state falls back to IDLE. If that is missing too, the result is still true, but
    // mState is null and Draw stops after the background.
    if (!SetAnimState(stateName))
        SetAnimState("IDLE");
    return true;
}

bool ModelPreview::SetAnimState(const std::string& stateName)
{
    // Cleared first, so a failed lookup leaves no state instead of the previous one.
    mState = nullptr;
    if (!mAnimationSet || !mModel)
        return false;
    int id = CharacterAnim::GetStateID(stateName);
    if (id < 0 || !mAnimationSet->HasState(id))
        return false;
    mState = mAnimationSet->GetState(id);
    mModel->SetAnimState(mState);
    return true;
}

void ModelPreview::Draw(int x, int y)
{
    if (!mAnimationSet || !gRenderer)
        return;
    DrawBackground(x, y);
    if (!mState || !mModel)
        return;
    int screenWidth = 0, screenHeight = 0;
    gRenderer->GetScreenSize(&screenWidth, &screenHeight);
    // The viewport counts y from the bottom, widgets from the top: on a screen 600 high, a picture
    // 200 high at y 100 starts at 300.
    gRenderer->SetViewport(x, screenHeight - y - mHeight, mWidth, mHeight);
    // Framed from the pose's own box, so a figure of any size fills the
    // picture: the close-up holds head and shoulders, the whole figure all of
    // it, each seen from the front and a little from above.
    const VX::Vec3f& low = mState->mBoundsMin;
    const VX::Vec3f& high = mState->mBoundsMax;
    // A box with almost no height counts as 1 unit high, which keeps the camera distance above
    // zero.
    const float figure = high.y - low.y > 0.01f ? high.y - low.y : 1.0f;
    const VX::Vec3f& c = mState->mBoundsCenter;
    // For a figure 2 high standing at 0, the close-up aims at 1.6 and covers 0.6 either way, from
    // 1.0 to 2.2; the whole figure gets 1.16 either way around c.y.
    const float aimY = mCloseUp ? low.y + figure * 0.8f : c.y;
    const float halfView = mCloseUp ? figure * 0.3f : figure * 0.58f;
    const float tilt = kPi / 10.0f;
    // The tangent takes mFieldOfView undivided, so it counts as half the opening angle. Half the
    // box's depth is added to measure from the figure's front, not its middle.
    const float distance = halfView / std::tan(mFieldOfView) + (high.z - low.z) * 0.5f;
    VX::Matrix camera;
    camera.Translate(0.0f, 0.0f, -distance);
    camera.RotateX(tilt);
    // The figure turned to face the camera, its aim point at the origin.
    camera.Translate(c.x, -aimY, c.z);
    // The last call acts first on a point. The half turn sends c to (-c.x, c.y, -c.z), which is
    // why the translation above adds c.x and c.z instead of subtracting them.
    camera.RotateY(kPi);
    // The projection takes the picture's own proportions, not the screen's.
    int areaLeft = 0, areaTop = 0, areaWidth = 0, areaHeight = 0;
    // Remembered because an outer view area may be active; without one, the area is cleared
    // afterwards.
    const bool hadArea = VX::GetViewArea(&areaLeft, &areaTop, &areaWidth, &areaHeight);
    VX::SetViewArea(x, y, mWidth, mHeight);
    SceneRenderer scene;
    scene.BeginFrame();
    const VX::Vec3f sun(0.0f, 1.0f, 0.0f);
    const VX::RenderColor white(255, 255, 255, 255);
    scene.AddLight(&sun, true, &white, &white, 1.0f, 0.0f, 0.0f, false);
    scene.SetCamera(camera, mFieldOfView, 0.01f, 10.0f);
    // Wall-clock time from a state start of 0.
    mModel->mAnimTime = VX::gTimer ? int(VX::gTimer->GetTime() * 1000.0) : 0;
    mModel->SetWeapon(mWeapon);
    const VX::Matrix identity;
    scene.AddObject(mModel, &identity, 0, false, false);
    scene.Render(0.0f);
    if (hadArea)
        VX::SetViewArea(areaLeft, areaTop, areaWidth, areaHeight);
    else
        VX::ClearViewArea();
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_WORLD);
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_PROJECTION);
    gRenderer->SetViewport(0, 0, screenWidth, screenHeight);
}

// Uses gRenderer unchecked, relying on the test at the top of Draw.
void ModelPreview::DrawBackground(int x, int y)
{
    int screenWidth = 0, screenHeight = 0;
    gRenderer->GetScreenSize(&screenWidth, &screenHeight);
    ClearViewport(x, screenHeight - y - mHeight, mWidth, mHeight, mColor);
    gRenderer->SetViewport(0, 0, screenWidth, screenHeight);
}
