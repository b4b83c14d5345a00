#include "ui/ingame/FunctionBar.h"

FunctionBar* gFunctionBar = nullptr;

FunctionBar::FunctionBar(Container* parent) : Container(parent, true)
{
    SetSize(0, 0);
    SetVisible(false);
}

bool FunctionBar::Build(int x, int y)
{
    if (!gRootContainer)
        return false;
    if (!gFunctionBar)
        gFunctionBar = new FunctionBar(gRootContainer);
    gRootContainer->SetChildPosition(gFunctionBar, x, y, 0);
    return true;
}

void FunctionBar::Destroy()
{
    delete gFunctionBar;
    gFunctionBar = nullptr;
}
