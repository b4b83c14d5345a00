// The game's executable: the interface and the map editor install themselves,
// then the entry runs.
#include "editor/EditorShell.h"
#include "game/core/GameMain.h"
#include "ui/InterfaceShell.h"

int main(int argc, char** argv)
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
