/*
 * Loads one part of a model once, then draws it four times per call, each copy turned and
 * stretched differently so that they overlap into a moving glow. If the model or the part cannot
 * be had, mInside stays null and Render does nothing.
 */
#include "game/characters/RageEffect.h"

#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/VXO.h"
#include "game/sim/GameTime.h"

RageEffect::RageEffect()
{
    VX::VXO* model = VX::VXO::Load("data/models/general/characters/rage/rage.vxo", nullptr);
    if (!model)
        return;
    mInside = model->MakeRenderObject("inside", nullptr);
    delete model;
    if (!mInside)
        return;
    if (!mInside->GetSurfaces().empty())
    {
        // Drawn unlit: the OpenGL module takes the first colour there.
        mInside->GetSurfaces()[0]->mColor3 = VX::RenderColor(255, 255, 255, 20);
        mInside->GetSurfaces()[0]->mColor1 = VX::RenderColor(255, 255, 255, 20);
    }
    mInside->Upload(false, false);
}

RageEffect::~RageEffect()
{
    delete mInside;
}

void RageEffect::Render(SceneRenderContext& context)
{
    if (!mInside || !gRenderer)
        return;
    const float now = float(gGameTime.GetRenderTime());
    gRenderer->SetBlendFactors(2, 1);
    for (int i = 0; i < 4; ++i)
    {
        context.mStack.Push();
        // i - 4 runs from -4 to -1, so no copy stands still: all turn the same way, the smallest
        // four times as fast as the largest.
        context.mStack.GetTop().RotateY(now * float(i - 4) * 0.00032f + 2.0f);
        context.mStack.GetTop().Scale(0.8f + 0.1f * float(i), 1.0f, 0.6f + 0.1f * float(i));
        context.mStack.Apply();
        mInside->Render();
        context.mStack.Pop();
    }
    gRenderer->SetBlendFactors(2, 4);
}
