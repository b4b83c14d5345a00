/*
 * Raises the shared count with each civilian made and lowers it again on destruction.
 */
#include "game/units/Civilian.h"

int Civilian::sCount = 0;

Civilian::Civilian(ECharacterType type) : Character(type), mSpawnPosition(-1.0f, -1.0f)
{
    ++sCount;
    InitType();
}

Civilian::~Civilian()
{
    --sCount;
}
