#include "game/objects/NotificationBase.h"

#include <algorithm>

#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontManager.h"
#include "game/sim/GameTime.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
const VX::RenderColor kWhite(255, 255, 255, 255);
} // namespace

NotificationBase::NotificationBase() : SceneObject(nullptr, nullptr), mPosition(0.0f, 0.0f, 0.0f), mSortOffset(0.0f, 0.0f, 0.0f)
{
}

bool NotificationBase::IsFinished() const
{
    return (mFadingOut && mAlpha <= 0.0f) || mDismissed != 0;
}

float NotificationBase::AdvanceClock()
{
    const int now = gGameTime.GetRenderTime();
    if (mLastTime == -1)
        mLastTime = now;
    const float dt = float(now - mLastTime) * 0.001f;
    mLastTime = now;
    return dt;
}

bool NotificationBase::FadeIn(float dt)
{
    if (mFadingOut)
        return false;
    mAlpha += dt * 3300.0f;
    if (mAlpha > 400.0f)
        mFadingOut = true;
    return true;
}

void NotificationBase::LoadFont(Font*& font)
{
    ReleaseFont(font);
    font = FontManager::GetFont("Palatino Linotype", 28, false, false);
}

void NotificationBase::ReleaseFont(Font*& font)
{
    if (font != nullptr)
        FontManager::ReleaseFont(font);
    font = nullptr;
}

void NotificationBase::AddLine(const std::string& text, const VX::RenderColor& colour)
{
    mLines.push_back(text);
    mLineColors.push_back(colour);
}

void NotificationBase::Render()
{
    Update();
    // Texts on top sort as if just in front of the camera, so they come last.
    if (mOnTop && gRtsCamera != nullptr)
    {
        const VX::Vec3f eye = gRtsCamera->GetPosition();
        mSortOffset = VX::Vec3f((eye.x - mPosition.x) * 0.97f, (eye.y - mPosition.y) * 0.97f,
                                (eye.z - mPosition.z) * 0.97f);
    }
    else
    {
        mSortOffset = VX::Vec3f(0.0f, 0.0f, 0.0f);
    }
    if (gSceneRenderer == nullptr)
        return;
    VX::Matrix world;
    world.Translate(mPosition.x, mPosition.y, mPosition.z);
    gSceneRenderer->AddObject(this, &world, 3, false, false);
}

void NotificationBase::Render(SceneRenderContext& context)
{
    if (mOnTop && gRenderer != nullptr)
        gRenderer->SetRenderState(0, 0);
    if (mTextScale > 1.0f && mFont != nullptr)
    {
        context.mStack.Push();
        VX::Matrix& top = context.mStack.GetTop();
        if (gRtsCamera != nullptr)
        {
            top.RotateY(gRtsCamera->mYaw);
            top.RotateX(-gRtsCamera->mPitch);
        }
        // The font lays text out from the screen's corner in the range -1 to
        // 1; the offset brings that corner to the anchor.
        top.Scale(0.8f, 0.54f, 0.8f);
        top.Translate(1.0f, -1.0f, 0.0f);
        context.mStack.Apply();

        const uint8_t alpha = static_cast<uint8_t>(std::clamp(static_cast<int>(mAlpha), 0, 255));
        const float saved = FontManager::GetTextScale();
        FontManager::SetTextScale(mTextScale / saved);
        const int count = static_cast<int>(mLines.size());
        const int lineHeight = static_cast<int>(mFont->GetLineHeight() * mTextScale);
        mFont->BeginText();
        for (int i = 0; i < count; ++i)
        {
            const std::string& line = mLines[static_cast<size_t>(i)];
            VX::RenderColor colour = static_cast<size_t>(i) < mLineColors.size() ? mLineColors[static_cast<size_t>(i)] : kWhite;
            colour.a = alpha;
            const int x = -static_cast<int>(mFont->GetTextWidth(line) / 2.0f);
            mFont->DrawText(x, (i - count) * lineHeight, line, colour);
        }
        mFont->FlushText();
        FontManager::SetTextScale(saved);
        context.mStack.Pop();
    }
    if (mOnTop && gRenderer != nullptr)
        gRenderer->SetRenderState(0, 1);
}
