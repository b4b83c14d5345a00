// The game's executable.
#include "app/ProgramEntry.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
