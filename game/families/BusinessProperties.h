#pragma once

#include <map>
#include <utility>

#include "game/core/TypeNames.h"

class World;

// The per-business-type properties (workers, income, the resource each
// produces, the gang an unowned business keeps). No data file is read: it
// loads as an empty table.
class BusinessProperties
{
public:
    // The gang of an unowned business.
    int mMaxHoodlums = 0;
    ECharacterType mHoodlumType = static_cast<ECharacterType>(-1);

    static bool Load(World* world);
    static void Free();
    static bool IsLoaded() { return sLoaded; }
    // The business type of the first record, in order of business type, whose
    // model objects include the tile object; false when none does.
    static bool FindBusinessTypeByObject(int objectId, EBusinessType& type);
    // The record of the business type at the level; null when there is none.
    static const BusinessProperties* Find(EBusinessType type, int level);
    // Puts a record into the table, replacing the one of that type and level.
    static void Add(EBusinessType type, int level, const BusinessProperties& properties);

private:
    static bool sLoaded;
    static std::map<std::pair<int, int>, BusinessProperties> sTable;
};
