#pragma once

#include "engine/ui/Container.h"

// The on-screen countdown of timed missions. It has no contents: it is an
// empty, hidden container at its place, so that the start-up that requires it
// goes on.
class VisualTimer : public Container
{
public:
    // Places the single panel in the root container; x, y negative count from
    // the far edge. False without a root container.
    static bool Build(int x, int y);
    static void Destroy();

private:
    explicit VisualTimer(Container* parent);
};

extern VisualTimer* gVisualTimer;
