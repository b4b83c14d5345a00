#include "game/families/BusinessProperties.h"

bool BusinessProperties::sLoaded = false;
std::map<std::pair<int, int>, BusinessProperties> BusinessProperties::sTable;

bool BusinessProperties::Load(World*)
{
    sLoaded = true;
    return true;
}

void BusinessProperties::Free()
{
    sTable.clear();
    sLoaded = false;
}

bool BusinessProperties::FindBusinessTypeByObject(int, EBusinessType&)
{
    // The table loads empty, so no record lists any object.
    return false;
}

const BusinessProperties* BusinessProperties::Find(EBusinessType type, int level)
{
    auto found = sTable.find(std::make_pair(static_cast<int>(type), level));
    return found != sTable.end() ? &found->second : nullptr;
}

void BusinessProperties::Add(EBusinessType type, int level, const BusinessProperties& properties)
{
    sTable[std::make_pair(static_cast<int>(type), level)] = properties;
}
