// The game's executable: the interface installs itself, then the entry runs.
#include "game/core/GameMain.h"
#include "ui/InterfaceShell.h"

int main(int argc, char** argv)
{
    InterfaceShell shell;
    InterfaceShell::Install(&shell);
    int code = GameMain(argc, argv);
    InterfaceShell::Install(nullptr);
    return code;
}
