/*
 * Keeps the working matrix outside the saved list, so Apply has one to send even when nothing was
 * pushed.
 */
#include "engine/render/MatrixStack.h"

#include "engine/render/Renderer.h"

MatrixStack::MatrixStack(bool identity) : mTop(identity) {}

void MatrixStack::Push()
{
    mSaved.push_back(mTop);
}

void MatrixStack::Pop()
{
    if (mSaved.empty())
        return;
    mTop = mSaved.back();
    mSaved.pop_back();
}

void MatrixStack::Apply() const
{
    if (gRenderer)
        gRenderer->SetMatrix(&mTop, Renderer::MATRIX_WORLD);
}
