#include "app/ProgramEntry.h"

#include "editor/EditorShell.h"
#include "app/GameMain.h"
#include "ui/InterfaceShell.h"

int RunProgram(int argc, char** argv)
{
    InterfaceShell shell;
    InterfaceShell::Install(&shell);
    EditorShell editor;
    EditorShell::Install(&editor);
    int code = GameMain(argc, argv);
    EditorShell::Install(nullptr);
    InterfaceShell::Install(nullptr);
    return code;
}
