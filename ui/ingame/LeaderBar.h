#pragma once

#include "engine/ui/Container.h"

// The bar of the family's leaders at the top of the game screen. It has no
// contents: it is an empty, hidden container at its place, so that the start-up
// that requires it goes on.
class LeaderBar : public Container
{
public:
    // Places the single panel in the root container; x, y negative count from
    // the far edge. False without a root container.
    static bool Build(int x, int y);
    static void Destroy();

private:
    explicit LeaderBar(Container* parent);
};

extern LeaderBar* gLeaderBar;
