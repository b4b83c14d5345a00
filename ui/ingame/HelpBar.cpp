#include "ui/ingame/HelpBar.h"

HelpBar* gHelpBar = nullptr;

HelpBar::HelpBar(Container* parent) : Container(parent, true)
{
    SetSize(0, 0);
    SetVisible(false);
}

bool HelpBar::Build(int x, int y)
{
    if (!gRootContainer)
        return false;
    if (!gHelpBar)
        gHelpBar = new HelpBar(gRootContainer);
    gRootContainer->SetChildPosition(gHelpBar, x, y, 0);
    return true;
}

void HelpBar::Destroy()
{
    delete gHelpBar;
    gHelpBar = nullptr;
}
