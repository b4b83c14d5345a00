#pragma once

#include "engine/ui/Container.h"

// The help line at the bottom of the game screen. It has no contents: it is an
// empty, hidden container at its place, so that the start-up that requires it
// goes on.
class HelpBar : public Container
{
public:
    // Places the single panel in the root container; x, y negative count from
    // the far edge. False without a root container.
    static bool Build(int x, int y);
    static void Destroy();

private:
    explicit HelpBar(Container* parent);
};

extern HelpBar* gHelpBar;
