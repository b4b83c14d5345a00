/*
 * Draws a helper's number as white text that turns to face the camera. SetNumber fills the text,
 * Queue stores the position and hands the label to the scene renderer, and Render later works out
 * the facing from that stored position. The label must therefore stay alive until the renderer has
 * drawn it.
 */
#include "game/map/helpers/HelperLabel.h"

#include <cmath>
#include <cstdio>

#include "engine/core/VXMath.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Font.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/tiles/TileEngine.h"

void HelperLabel::SetNumber(int number)
{
    // Sixteen bytes hold the longest 32-bit value, -2147483648, which takes 11 characters and the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", number);
    mText = text;
}

void HelperLabel::Queue(const VX::Vec3f& position)
{
    mPosition = position;
    mMatrix.SetIdentity();
    mMatrix.Translate(position.x, position.y, position.z);
    if (gSceneRenderer != nullptr)
        gSceneRenderer->AddObject(this, &mMatrix, 3, false, false);
}

void HelperLabel::Render(SceneRenderContext& context)
{
    Font* font = gHelperManager != nullptr ? gHelperManager->mLabelFont : nullptr;
    if (gRenderer == nullptr || font == nullptr)
        return;
    // The number faces the eye, above the helper, and stands about as tall
    // as a person beside it: a smaller one was a few pixels high at the
    // editor's usual height and went unseen.
    const float dx = context.mEye.x - mPosition.x;
    const float dy = context.mEye.y - mPosition.y;
    const float dz = context.mEye.z - mPosition.z;
    const float yaw = VX::ATan2(dx, dz);
    // Elevation of the eye over the ground distance: offsets dx 3, dz 4 and dy 5 give atan2(5, 5),
    // which is 45 degrees.
    const float pitch = VX::ATan2(dy, std::sqrt(dx * dx + dz * dz));
    VX::Matrix world = context.mStack.GetTop();
    world.Translate(0.0f, 1.0f, 0.0f);
    world.RotateY(yaw);
    world.RotateX(-pitch);
    world.Scale(100.0f, 100.0f, 100.0f);
    world.Translate(1.0f, -1.0f, 0.0f);
    gRenderer->SetRenderState(0, 0);
    gRenderer->SetMatrix(&world, Renderer::MATRIX_WORLD);
    font->BeginText();
    // Shifting left by half the width centres the text: a width of 40 starts at -20.
    font->DrawText(-static_cast<int>(font->GetTextWidth(mText) / 2.0f), -static_cast<int>(font->GetFontHeight()),
                   mText, VX::RenderColor(255, 255, 255, 255));
    font->FlushText();
    gRenderer->SetRenderState(0, 1);
}
