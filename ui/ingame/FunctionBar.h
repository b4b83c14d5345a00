#pragma once

#include "engine/ui/Container.h"

// The bar of the selected units' functions. It has no contents: it is an empty,
// hidden container at its place, so that the start-up that requires it goes on.
class FunctionBar : public Container
{
public:
    // Places the single panel in the root container; x, y negative count from
    // the far edge. False without a root container.
    static bool Build(int x, int y);
    static void Destroy();

private:
    explicit FunctionBar(Container* parent);
};

extern FunctionBar* gFunctionBar;
