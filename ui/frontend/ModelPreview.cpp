#include "ui/frontend/ModelPreview.h"

#include "engine/render/Renderer.h"
#include "engine/render/Vec3f.h"

ModelPreview::ModelPreview(Container* parent, float fieldOfView, bool withDefaultModel)
    : ViewportWidget(parent, fieldOfView), mHasAnimationSet(false), mHasState(false), mWeapon(0), mCloseUp(true)
{
    if (withDefaultModel)
        SetModel(7, "IDLE2", 9);
}

ModelPreview::~ModelPreview() = default;

bool ModelPreview::SetModel(int characterType, const std::string& stateName, int weapon)
{
    // The weapon is kept and the state forgotten even when no model is found.
    mHasState = false;
    mWeapon = weapon;
    if (characterType == -1)
        return false;
    // No character type has an animation set, so no model and no state is found.
    (void)stateName;
    return false;
}

bool ModelPreview::SetAnimState(const std::string& stateName)
{
    (void)stateName;
    mHasState = false;
    return false;
}

void ModelPreview::Draw(int x, int y)
{
    if (!mHasAnimationSet || !gRenderer)
        return;
    DrawBackground(x, y);
}

void ModelPreview::DrawBackground(int x, int y)
{
    int screenWidth = 0, screenHeight = 0;
    gRenderer->GetScreenSize(&screenWidth, &screenHeight);
    gRenderer->SetViewport(x, screenHeight - y - mHeight, mWidth, mHeight);
    gRenderer->SetTexture(nullptr, 0);
    gRenderer->SetRenderState(4, 7);
    VX::Vec3f corners[6] = {VX::Vec3f(-1, 1, 1),  VX::Vec3f(1, 1, 1),  VX::Vec3f(-1, -1, 1),
                            VX::Vec3f(1, 1, 1),   VX::Vec3f(1, -1, 1), VX::Vec3f(-1, -1, 1)};
    VX::RenderColor colours[6] = {mColor, mColor, mColor, mColor, mColor, mColor};
    gRenderer->DrawTriangles(corners, nullptr, colours, 2);
    gRenderer->SetRenderState(4, 3);
    gRenderer->SetViewport(0, 0, screenWidth, screenHeight);
}
