#include "ui/ingame/AmmoBar.h"

AmmoBar* gAmmoBar = nullptr;

AmmoBar::AmmoBar(Container* parent) : Container(parent, true)
{
    SetSize(0, 0);
    SetVisible(false);
}

bool AmmoBar::Init(int x, int y)
{
    if (!gRootContainer)
        return false;
    if (!gAmmoBar)
        gAmmoBar = new AmmoBar(gRootContainer);
    gRootContainer->SetChildPosition(gAmmoBar, x, y, 0);
    return true;
}

void AmmoBar::Destroy()
{
    delete gAmmoBar;
    gAmmoBar = nullptr;
}
