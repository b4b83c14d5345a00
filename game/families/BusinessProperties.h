#pragma once

class World;
enum class EBusinessType : int;

// The per-business-type properties (workers, income, the resource each
// produces). No data file is read: it loads as an empty table.
class BusinessProperties
{
public:
    static bool Load(World* world);
    static void Free();
    static bool IsLoaded() { return sLoaded; }
    // The business type of the first record, in order of business type, whose
    // model objects include the tile object; false when none does.
    static bool FindBusinessTypeByObject(int objectId, EBusinessType& type);

private:
    static bool sLoaded;
};
