// The game's executable: the entry with the menus as they are.
#include "app/GameMain.h"

int main(int argc, char** argv)
{
    return GameMain(argc, argv);
}
