#include "ui/ingame/VisualTimer.h"

VisualTimer* gVisualTimer = nullptr;

VisualTimer::VisualTimer(Container* parent) : Container(parent, true)
{
    SetSize(0, 0);
    SetVisible(false);
}

bool VisualTimer::Build(int x, int y)
{
    if (!gRootContainer)
        return false;
    if (!gVisualTimer)
        gVisualTimer = new VisualTimer(gRootContainer);
    gRootContainer->SetChildPosition(gVisualTimer, x, y, 0);
    return true;
}

void VisualTimer::Destroy()
{
    delete gVisualTimer;
    gVisualTimer = nullptr;
}
