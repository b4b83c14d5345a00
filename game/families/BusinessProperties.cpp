#include "game/families/BusinessProperties.h"

bool BusinessProperties::sLoaded = false;

bool BusinessProperties::Load(World*)
{
    sLoaded = true;
    return true;
}

void BusinessProperties::Free()
{
    sLoaded = false;
}
