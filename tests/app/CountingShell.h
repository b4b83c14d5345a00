#pragma once

#include "ui/InterfaceShell.h"

// The program's own interface, installed for as long as it lives, counting
// how often the main loop opened the menus.
class CountingShell : public InterfaceShell
{
public:
    CountingShell() { InterfaceShell::Install(this); }
    ~CountingShell() override { InterfaceShell::Install(nullptr); }

    bool PrePlayLoop() override
    {
        ++mPrePlayLoops;
        return InterfaceShell::PrePlayLoop();
    }

    int mPrePlayLoops = 0;
};
