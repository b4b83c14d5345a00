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

bool BusinessProperties::FindBusinessTypeByObject(int, EBusinessType&)
{
    // The table loads empty, so no record lists any object.
    return false;
}
