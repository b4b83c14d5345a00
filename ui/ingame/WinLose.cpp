#include "ui/ingame/WinLose.h"

WinLose* gWinLose = nullptr;

WinLose::WinLose(Container* parent) : Container(parent, true)
{
    SetSize(0, 0);
    SetVisible(false);
}

bool WinLose::Build(int x, int y)
{
    if (!gRootContainer)
        return false;
    if (!gWinLose)
        gWinLose = new WinLose(gRootContainer);
    gRootContainer->SetChildPosition(gWinLose, x, y, 0);
    return true;
}

void WinLose::Destroy()
{
    delete gWinLose;
    gWinLose = nullptr;
}
