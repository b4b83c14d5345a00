#pragma once

#include "engine/ui/Container.h"

// The dialog in which characters of the city talk to the player. It has no
// contents: it is an empty, hidden container at its place, so that the start-up
// that requires it goes on.
class NPCDialog : public Container
{
public:
    // Places the single panel in the root container; x, y negative count from
    // the far edge. False without a root container.
    static bool Build(int x, int y);
    static void Destroy();

private:
    explicit NPCDialog(Container* parent);
};

extern NPCDialog* gNPCDialog;
