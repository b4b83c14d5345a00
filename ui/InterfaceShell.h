#pragma once

#include "ui/LauncherInterface.h"

// The interface's side of the entry: runs the front end's pre-play loop and,
// while installed, is the session's lobby interface. The program installs one
// before the entry runs.
class InterfaceShell : public LauncherInterface
{
public:
    // Installs the shell as the launcher's interface; null uninstalls.
    static void Install(InterfaceShell* shell);

    bool PrePlayLoop() override;
};
