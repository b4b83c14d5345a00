/*
 * Holds the shared renderer pointer and brings a renderer back to one known baseline of states.
 */
#include "engine/render/Renderer.h"

Renderer* gRenderer = nullptr;

void Renderer::SetDefaultStates(Renderer* renderer)
{
    if (!renderer)
        return;
    renderer->SetRenderState(0, 2);
    renderer->SetRenderState(1, 1);
    renderer->SetRenderState(2, 1);
    renderer->SetRenderState(3, 0);
    renderer->SetRenderState(4, 3);
    renderer->SetRenderState(5, 0);
    renderer->SetRenderState(7, int(VX::RenderColor(0, 0, 0, 255)));
    renderer->SetRenderState(6, 0);
    // Ordinary transparency: a colour with alpha 0.25 gives a quarter of itself over three
    // quarters of the screen.
    renderer->SetBlendFactors(2, 4);
    renderer->SetAlphaFunc(7, 0);
    renderer->SetStencilFunc(7, 0, 0);
    renderer->SetStencilOp(0, 0, 0);
    renderer->SetColorWriteMask(true, true, true, true);
}
