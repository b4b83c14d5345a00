#include "ui/ingame/LeaderBar.h"

LeaderBar* gLeaderBar = nullptr;

LeaderBar::LeaderBar(Container* parent) : Container(parent, true)
{
    SetSize(0, 0);
    SetVisible(false);
}

bool LeaderBar::Build(int x, int y)
{
    if (!gRootContainer)
        return false;
    if (!gLeaderBar)
        gLeaderBar = new LeaderBar(gRootContainer);
    gRootContainer->SetChildPosition(gLeaderBar, x, y, 0);
    return true;
}

void LeaderBar::Destroy()
{
    delete gLeaderBar;
    gLeaderBar = nullptr;
}
