#pragma once

#include "engine/ui/Container.h"

// The win/lose banner at the end of a game. It has no contents: it is an empty,
// hidden container at its place, so that the start-up that requires it goes on.
class WinLose : public Container
{
public:
    // Places the single panel in the root container; x, y negative count from
    // the far edge. False without a root container.
    static bool Build(int x, int y);
    static void Destroy();

private:
    explicit WinLose(Container* parent);
};

extern WinLose* gWinLose;
