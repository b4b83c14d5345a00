#include "game/map/helpers/HelperLabel.h"

#include <cstdio>

#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Font.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/tiles/TileEngine.h"

void HelperLabel::SetNumber(int number)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", number);
    mText = text;
}

void HelperLabel::Queue(const VX::Vec3f& position)
{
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
    // The text stands upright in the helper's frame; nothing turns it to face
    // the camera.
    VX::Matrix world = context.mStack.GetTop();
    world.Scale(35.0f, 35.0f, 35.0f);
    world.Translate(1.0f, -1.0f, 0.0f);
    gRenderer->SetRenderState(0, 0);
    gRenderer->SetMatrix(&world, Renderer::MATRIX_WORLD);
    font->BeginText();
    font->DrawText(-static_cast<int>(font->GetTextWidth(mText) / 2.0f), -static_cast<int>(font->GetFontHeight()),
                   mText, VX::RenderColor(255, 255, 255, 255));
    font->FlushText();
    gRenderer->SetRenderState(0, 1);
}
