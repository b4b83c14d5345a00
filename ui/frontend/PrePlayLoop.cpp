#include "ui/frontend/PrePlayLoop.h"

#include "engine/core/System.h"
#include "engine/render/Renderer.h"

PrePlayLoop gPrePlayLoop;

namespace
{
bool QuitRequested()
{
    return !VX::gSystem || VX::gSystem->WantsToQuit();
}
} // namespace

bool PrePlayLoop::Run()
{
    mState = 0;
    if (!VX::gSystem)
        return true;
    VX::gSystem->Update();
    while (!QuitRequested())
    {
        if (gRenderer && gRenderer->BeginFrame())
        {
            gRenderer->Clear(1, VX::RenderColor(0, 0, 0, 0));
            VX::gSystem->UIDraw();
            gRenderer->EndFrame();
        }
        if (mState == 2)
            return false;
        if (mState == 1)
            return true;
        VX::gSystem->Update();
    }
    return true;
}
