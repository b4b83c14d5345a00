/*
 * Answers scripts' questions about distances and about the nearest buildings and characters.
 * Positions, optional name filters and optional families are read from the stack by shared
 * helpers, a search function does the work, and the results go back as script ids, alone or in a
 * table with keys from 0. A single search that finds nothing returns no value, while a list search
 * returns an empty table. Nothing is stored here between calls.
 */
#include "game/missions/UtilScriptLibrary.h"

#include <list>
#include <string>

#include "engine/core/ScriptApi.h"
#include "engine/render/Vec2f.h"
#include "game/characters/Character.h"
#include "game/sim/TypeNames.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/PathFinder.h"
#include "game/families/NearestSearch.h"
#include "game/missions/ScriptArguments.h"
#include "game/missions/ScriptIds.h"

namespace
{
// Takes two stack slots, index and index + 1, so a function with two positions reads them at 1 and
// 3. Separate statements fix that x is checked before z; inside one constructor call C++ leaves
// that order open.
VX::Vec2f PositionArgument(lua_State* state, int index)
{
    float x = ScriptArguments::CoordinateAt(state, index);
    float z = ScriptArguments::CoordinateAt(state, index + 1);
    return VX::Vec2f(x, z);
}

// The name tables' lookups work on std::string; the name is copied into a
// buffer first, so a failed lookup raises with no object alive.
bool CopyName(lua_State* state, int index, char* buffer, size_t size)
{
    size_t length = 0;
    const char* text = ScriptApi::ToString(state, index, &length);
    // The length must be below the size to leave room for the closing zero: a 64-byte buffer takes
    // names of up to 63 characters. Longer names are refused, not cut, so a cut name cannot match
    // another entry.
    if (!text || length >= size)
        return false;
    // Running to i == length copies the closing zero as well.
    for (size_t i = 0; i <= length; ++i)
        buffer[i] = text[i];
    return true;
}

// This and the two lookups below give the name tables one signature with int results, so
// NamedArgument can take whichever it needs as a pointer.
int KindLookup(const char* name)
{
    return static_cast<int>(GetBusinessKindByName(name));
}

int BuildingTypeLookup(const char* name)
{
    return static_cast<int>(GetBuildingTypeByName(name));
}

int CharacterTypeLookup(const char* name)
{
    return static_cast<int>(GetCharacterType(name));
}

// A name of one of the game's name tables, compared without regard to case:
// absent gives the "any" value, a name the table does not know (or that names
// "any") raises the message.
int NamedArgument(lua_State* state, int index, int (*lookup)(const char*), int any, const char* invalid)
{
    if (ScriptApi::IsAbsent(state, index))
        return any;
    char name[64];
    // A name that does not fit the buffer becomes the "any" value here and so raises the same
    // message as an unknown one.
    int value = CopyName(state, index, name, sizeof(name)) ? lookup(name) : any;
    if (value == any)
        ScriptApi::ArgError(state, index, invalid);
    return value;
}

// "GENERAL" names 0, the any kind, and is refused with the unknown names.
int KindArgument(lua_State* state, int index)
{
    return NamedArgument(state, index, KindLookup, 0, "Building kind is invalid.");
}

// Here "any" is -1, not 0 as for kinds, so a type numbered 0 can still be named.
int BuildingTypeArgument(lua_State* state, int index)
{
    return NamedArgument(state, index, BuildingTypeLookup, -1, "Building type is invalid.");
}

int CharacterTypeArgument(lua_State* state, int index)
{
    return NamedArgument(state, index, CharacterTypeLookup, -1, "Character type is invalid.");
}

// Null when absent.
Family* FamilyArgument(lua_State* state, int index)
{
    if (ScriptApi::IsAbsent(state, index))
        return nullptr;
    int id = GetFamilyID(state, index);
    // The id is checked before it indexes gFamilies.
    if (!CheckValidFamily(state, id))
        return nullptr;
    return &gFamilies[id];
}

// Cuts a script number to a whole count from 0 to 1000000: 2.9 gives 2, 0.5 gives 0.
int CountArgument(lua_State* state, int index)
{
    double count = ScriptApi::CheckNumber(state, index);
    // The negated test sends NaN to 0 along with zero and negative counts.
    if (!(count > 0.0))
        return 0;
    // The cap is applied before the cast, because converting a double too large for an int is
    // undefined.
    return count >= 1e6 ? 1000000 : static_cast<int>(count);
}

int UtilGetEstimatedDistanceMin(lua_State* state)
{
    VX::Vec2f a = PositionArgument(state, 1);
    VX::Vec2f b = PositionArgument(state, 3);
    ScriptApi::PushNumber(state, PathFinder::EstimateDistance(a, b));
    return 1;
}

int UtilGetPathfindingDistance(lua_State* state)
{
    VX::Vec2f a = PositionArgument(state, 1);
    VX::Vec2f b = PositionArgument(state, 3);
    ScriptApi::PushNumber(state, GetPathfindingDistance(a, b));
    return 1;
}

int UtilGetNearestBuilding(lua_State* state)
{
    VX::Vec2f position = PositionArgument(state, 1);
    int kind = KindArgument(state, 3);
    int type = BuildingTypeArgument(state, 4);
    Family* owner = FamilyArgument(state, 5);
    Family* extortioner = FamilyArgument(state, 6);
    Building* building = FindNearestBuilding(position, kind, type, owner, extortioner);
    // Zero results reach the script as nil, which it can test for.
    if (!building)
        return 0;
    PushBuildingID(state, building->GetId());
    return 1;
}

int UtilGetBuildingsInRange(lua_State* state)
{
    VX::Vec2f position = PositionArgument(state, 1);
    float range = ScriptArguments::CoordinateAt(state, 3);
    int kind = KindArgument(state, 4);
    int type = BuildingTypeArgument(state, 5);
    Family* owner = FamilyArgument(state, 6);
    Family* extortioner = FamilyArgument(state, 7);
    // The table may be pushed only after the optional arguments are read: in a call with three
    // arguments it takes slot 4, where the kind is looked for.
    ScriptApi::NewTable(state);
    // The table is on top, so the count is its index, 4 after three arguments and 8 after seven.
    // It is kept because the ids pushed later move the top.
    const int table = ScriptApi::GetArgCount(state);
    int key = 0;
    for (Building* building : FindBuildingsInRange(position, range, kind, type, owner, extortioner))
    {
        PushBuildingID(state, building->GetId());
        ScriptApi::SetIndex(state, table, key++);
    }
    return 1;
}

// The two search shapes, one result or a list. Through these pointers mafiosos and civilians share
// the same argument reading and result building.
typedef Character* (*NearestOne)(const VX::Vec2f&, Family*, int);
typedef std::list<Character*> (*NearestMany)(const VX::Vec2f&, int, Family*, int);

// Arguments are the position at 1 and 2, then the optional family and character type. No match
// gives no result.
int NearestCharacter(lua_State* state, NearestOne find)
{
    VX::Vec2f position = PositionArgument(state, 1);
    Family* family = FamilyArgument(state, 3);
    int type = CharacterTypeArgument(state, 4);
    Character* character = find(position, family, type);
    if (!character)
        return 0;
    PushCharacterID(state, character->GetID());
    return 1;
}

// The count at 3 is required and moves family and type one slot further than in NearestCharacter,
// to 4 and 5.
int NearestCharacters(lua_State* state, NearestMany find)
{
    VX::Vec2f position = PositionArgument(state, 1);
    int count = CountArgument(state, 3);
    Family* family = FamilyArgument(state, 4);
    int type = CharacterTypeArgument(state, 5);
    ScriptApi::NewTable(state);
    const int table = ScriptApi::GetArgCount(state);
    int key = 0;
    // Keys follow the order of the list the search returns, the first character under 0.
    for (Character* character : find(position, count, family, type))
    {
        PushCharacterID(state, character->GetID());
        ScriptApi::SetIndex(state, table, key++);
    }
    return 1;
}

int UtilGetNearestMafioso(lua_State* state)
{
    return NearestCharacter(state, FindNearestMafioso);
}

int UtilGetNearestMafiosos(lua_State* state)
{
    return NearestCharacters(state, FindNearestMafiosos);
}

int UtilGetNearestCivilian(lua_State* state)
{
    return NearestCharacter(state, FindNearestCivilian);
}

int UtilGetNearestCivilians(lua_State* state)
{
    return NearestCharacters(state, FindNearestCivilians);
}

// Script names are paired with their functions here; the null pair must stay last, as it marks the
// end.
const ScriptFunctionEntry kTable[] = {
    {"getestimateddistancemin", UtilGetEstimatedDistanceMin},
    {"getpathfindingdistance", UtilGetPathfindingDistance},
    {"getnearestbuilding", UtilGetNearestBuilding},
    {"getbuildingsinrange", UtilGetBuildingsInRange},
    {"getnearestmafioso", UtilGetNearestMafioso},
    {"getnearestmafiosos", UtilGetNearestMafiosos},
    {"getnearestcivilian", UtilGetNearestCivilian},
    {"getnearestcivilians", UtilGetNearestCivilians},
    {nullptr, nullptr},
};
} // namespace

void RegisterUtilScriptLibrary(lua_State* state)
{
    ScriptApi::RegisterLibrary(state, "util", kTable);
}
