#pragma once

#include "app/GameMain.h"

// The program's own menus, counting how often the main loop opened them.
class CountingShell
{
public:
    AroundMenus Counting()
    {
        return [this](const MenuPass& menus) {
            ++mPrePlayLoops;
            return menus();
        };
    }

    int mPrePlayLoops = 0;
};
