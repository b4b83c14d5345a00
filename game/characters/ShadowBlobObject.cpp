/*
 * Draws its base object with blend factors of its own, then puts the usual pair back before the
 * second part, which would otherwise be blended like the blob.
 */
#include "game/characters/ShadowBlobObject.h"

#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"

ShadowBlobObject::ShadowBlobObject(VX::RenderObject* blob, VX::RenderObject* secondPart)
    : SceneObject(blob, nullptr), mSecondPart(secondPart)
{
}

ShadowBlobObject::~ShadowBlobObject()
{
    delete mSecondPart;
}

void ShadowBlobObject::Render(SceneRenderContext& context)
{
    if (gRenderer)
        gRenderer->SetBlendFactors(0, 8);
    SceneObject::Render(context);
    if (gRenderer)
        gRenderer->SetBlendFactors(2, 4);
    if (mSecondPart)
        mSecondPart->Render();
}
