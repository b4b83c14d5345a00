#pragma once

// The front end's menus as the entry's main loop runs them. The program's
// shell installs the interface's implementation before the entry runs; the
// whole-program checks install one that drives the menus as a person would.
// While none is installed the main loop runs no menus and ends.
class LauncherInterface
{
public:
    virtual ~LauncherInterface() = default;

    // The front end's menus, frame by frame: true when the player starts a
    // game, false when the player quits.
    virtual bool PrePlayLoop() = 0;
};

// Null until the interface installs itself.
extern LauncherInterface* gLauncherInterface;
