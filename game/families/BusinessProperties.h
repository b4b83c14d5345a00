#pragma once

class World;

// The per-business-type properties read from data (workers, income, the
// resource each produces). The table and its data files come with the
// businesses; until then it loads as an empty table.
class BusinessProperties
{
public:
    static bool Load(World* world);
    static void Free();
    static bool IsLoaded() { return sLoaded; }

private:
    static bool sLoaded;
};
