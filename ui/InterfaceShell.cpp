/*
 * Points the launcher's global interface at the shell and hands the menu loop to gPrePlayLoop.
 */
#include "ui/InterfaceShell.h"

#include "ui/frontend/FrontEndLobby.h"
#include "ui/frontend/PrePlayLoop.h"

// Setting the pointer and telling FrontEndLobby happen together, so null switches both off.
void InterfaceShell::Install(InterfaceShell* shell)
{
    gLauncherInterface = shell;
    FrontEndLobby::Install(shell != nullptr);
}

bool InterfaceShell::PrePlayLoop()
{
    return gPrePlayLoop.Run();
}
