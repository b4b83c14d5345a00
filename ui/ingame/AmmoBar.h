#pragma once

#include "engine/ui/Container.h"

// The ammunition bar. It has no contents: it is an empty, hidden container at
// its place, so that the start-up that requires it goes on.
class AmmoBar : public Container
{
public:
    // Places the single panel in the root container; x, y negative count from
    // the far edge. False without a root container.
    static bool Init(int x, int y);
    static void Destroy();

private:
    explicit AmmoBar(Container* parent);
};

extern AmmoBar* gAmmoBar;
