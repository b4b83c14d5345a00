/*
 * Installs a stack-held interface shell around GameMain and uninstalls it before it is destroyed.
 */
#include "app/ProgramEntry.h"

#include "app/GameMain.h"
#include "ui/InterfaceShell.h"

int RunProgram(int argc, char** argv)
{
    InterfaceShell shell;
    InterfaceShell::Install(&shell);
    int code = GameMain(argc, argv);
    InterfaceShell::Install(nullptr);
    return code;
}
