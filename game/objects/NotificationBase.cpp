#include "game/objects/NotificationBase.h"

#include <algorithm>
#include <cmath>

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
// How far a text kept on the screen stays from its edges, in pixels.
const float kEdgeMargin = 4.0f;

// The shift that brings [low, high] inside [0, size] with the margin; a text
// longer than the screen starts at its low edge.
float ShiftInside(float low, float high, float size)
{
    if (high - low > size - 2.0f * kEdgeMargin || low < kEdgeMargin)
        return kEdgeMargin - low;
    if (high > size - kEdgeMargin)
        return size - kEdgeMargin - high;
    return 0.0f;
}

std::vector<NotificationBase::ScreenArea> sCoveredAreas;

bool Overlaps(const NotificationBase::ScreenBox& box, const NotificationBase::ScreenArea& area)
{
    return box.left < area.right && area.left < box.right && box.top < area.bottom && area.top < box.bottom;
}
} // namespace

void NotificationBase::SetCoveredAreas(const std::vector<ScreenArea>& areas)
{
    sCoveredAreas = areas;
}

const std::vector<NotificationBase::ScreenArea>& NotificationBase::GetCoveredAreas()
{
    return sCoveredAreas;
}

void NotificationBase::ShiftOffCovered(const ScreenBox& box, float width, float height, bool onScreen, float* dx,
                                       float* dy)
{
    *dx = 0.0f;
    *dy = 0.0f;
    const auto clearAfter = [&box, width, height, onScreen](float x, float y) {
        ScreenBox moved = box;
        moved.left += x;
        moved.right += x;
        moved.top += y;
        moved.bottom += y;
        if (onScreen && (moved.left < 0.0f || moved.top < 0.0f || moved.right > width || moved.bottom > height))
            return false;
        for (const ScreenArea& area : sCoveredAreas)
            if (Overlaps(moved, area))
                return false;
        return true;
    };
    if (clearAfter(0.0f, 0.0f))
        return;
    // The moves that bring one of the box's edges just past one of an
    // area's: up or down, left or right, or one of each for a box caught in
    // the corner between two panels.
    std::vector<float> across = {0.0f};
    std::vector<float> along = {0.0f};
    for (const ScreenArea& area : sCoveredAreas)
    {
        across.push_back(area.left - kEdgeMargin - box.right);
        across.push_back(area.right + kEdgeMargin - box.left);
        along.push_back(area.top - kEdgeMargin - box.bottom);
        along.push_back(area.bottom + kEdgeMargin - box.top);
    }
    float best = -1.0f;
    for (float x : across)
        for (float y : along)
        {
            const float distance = std::fabs(x) + std::fabs(y);
            if ((best >= 0.0f && distance >= best) || !clearAfter(x, y))
                continue;
            best = distance;
            *dx = x;
            *dy = y;
        }
}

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

bool NotificationBase::ToScreen(const VX::Matrix& modelView, const VX::Vec3f& point, float* x, float* y)
{
    if (gSceneRenderer == nullptr || gRenderer == nullptr)
        return false;
    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    if (width <= 0 || height <= 0)
        return false;
    const VX::Vec3f eye = modelView.Transform(point);
    const float* p = gSceneRenderer->GetProjectionMatrix().m;
    const float clip[4] = {p[0] * eye.x + p[4] * eye.y + p[8] * eye.z + p[12],
                           p[1] * eye.x + p[5] * eye.y + p[9] * eye.z + p[13],
                           p[2] * eye.x + p[6] * eye.y + p[10] * eye.z + p[14],
                           p[3] * eye.x + p[7] * eye.y + p[11] * eye.z + p[15]};
    if (clip[3] <= 1e-6f)
        return false;
    *x = (clip[0] / clip[3] + 1.0f) * 0.5f * float(width);
    *y = (1.0f - clip[1] / clip[3]) * 0.5f * float(height);
    return true;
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
        // The block as the font lays it out: lines centred on the anchor, the
        // last one ending at it.
        float widest = 0.0f;
        for (const std::string& line : mLines)
            widest = std::max(widest, mFont->GetTextWidth(line));
        int width = 0, height = 0;
        if (gRenderer != nullptr)
            gRenderer->GetScreenSize(&width, &height);
        const float blockTop = float(-count * lineHeight);
        const float blockBottom = float(-lineHeight) + mFont->GetFontHeight();
        // The font's pixel (x, y) in the text's own plane.
        auto fontPoint = [width, height](float x, float y) {
            return VX::Vec3f(x * 2.0f / float(width) - 1.0f, 1.0f - y * 2.0f / float(height), 0.0f);
        };
        // The block faces the camera, so its box on the screen is its box in
        // the font's pixels scaled and moved: a speaker by the screen's edge
        // has his words moved along the screen until they fit, still next to
        // him.
        int shiftX = 0, shiftY = 0;
        mScreenBox.drawn = false;
        const VX::Matrix& modelView = context.mStack.GetTop();
        float left = 0.0f, upper = 0.0f, right = 0.0f, lower = 0.0f;
        if (count > 0 && width > 0 && height > 0 && widest > 0.0f &&
            ToScreen(modelView, fontPoint(-widest / 2.0f, blockTop), &left, &upper) &&
            ToScreen(modelView, fontPoint(widest / 2.0f, blockBottom), &right, &lower) &&
            right - left > 0.5f && lower - upper > 0.5f)
        {
            const float perPixelX = (right - left) / widest;
            const float perPixelY = (lower - upper) / (blockBottom - blockTop);
            // Only while the speaker's head is on the screen: the words of a
            // man out of view are not brought to its edge.
            float anchorX = 0.0f, anchorY = 0.0f;
            const bool anchorShown = ToScreen(modelView, fontPoint(0.0f, 0.0f), &anchorX, &anchorY) &&
                                     anchorX >= 0.0f && anchorX <= float(width) && anchorY >= 0.0f &&
                                     anchorY <= float(height);
            const bool kept = mKeptOnScreen && anchorShown;
            float moveX = kept ? ShiftInside(left, right, float(width)) : 0.0f;
            float moveY = kept ? ShiftInside(upper, lower, float(height)) : 0.0f;
            // Off the interface's panels, which are drawn over the city.
            if (anchorShown)
            {
                ScreenBox fitted;
                fitted.left = left + moveX;
                fitted.right = right + moveX;
                fitted.top = upper + moveY;
                fitted.bottom = lower + moveY;
                float offX = 0.0f, offY = 0.0f;
                // A text wholly on the screen stays on it.
                const bool inside = fitted.left >= 0.0f && fitted.top >= 0.0f && fitted.right <= float(width) &&
                                    fitted.bottom <= float(height);
                ShiftOffCovered(fitted, float(width), float(height), kept || inside, &offX, &offY);
                moveX += offX;
                moveY += offY;
            }
            // Whole font pixels, rounded away from the edge crossed.
            shiftX = static_cast<int>(moveX >= 0.0f ? std::ceil(moveX / perPixelX) : std::floor(moveX / perPixelX));
            shiftY = static_cast<int>(moveY >= 0.0f ? std::ceil(moveY / perPixelY) : std::floor(moveY / perPixelY));
            mScreenBox.left = left + float(shiftX) * perPixelX;
            mScreenBox.right = right + float(shiftX) * perPixelX;
            mScreenBox.top = upper + float(shiftY) * perPixelY;
            mScreenBox.bottom = lower + float(shiftY) * perPixelY;
            mScreenBox.drawn = true;
        }
        mFont->BeginText();
        for (int i = 0; i < count; ++i)
        {
            const std::string& line = mLines[static_cast<size_t>(i)];
            VX::RenderColor colour = static_cast<size_t>(i) < mLineColors.size() ? mLineColors[static_cast<size_t>(i)] : kWhite;
            colour.a = alpha;
            const int x = -static_cast<int>(mFont->GetTextWidth(line) / 2.0f);
            mFont->DrawText(x + shiftX, (i - count) * lineHeight + shiftY, line, colour);
        }
        mFont->FlushText();
        FontManager::SetTextScale(saved);
        context.mStack.Pop();
    }
    if (mOnTop && gRenderer != nullptr)
        gRenderer->SetRenderState(0, 1);
}
