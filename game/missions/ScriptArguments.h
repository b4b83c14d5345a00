#pragma once

#include <cstdint>

struct lua_State;
class Building;
class Character;
class Family;

// The argument forms the object libraries share: an id read, told from the
// "none" a script got back from a query, and checked; the optional filter;
// and the lists the libraries hand back.
namespace ScriptArguments
{
// The object the argument names, or null when it is the "none" id (-1, as
// the queries push it: every payload bit set); an id that names nothing
// raises the check's error.
Family* FamilyAt(lua_State* state, int index);
Character* CharacterAt(lua_State* state, int index);
Building* BuildingAt(lua_State* state, int index);
// The character id of the argument without the check, -1 for "none": for
// the queries that answer an empty or unknown slot as empty.
int CharacterSlotAt(lua_State* state, int index);

// A number argument (a number or a text that reads as one), a boolean and a
// string, each raising the message at the argument when it is none.
double NumberAt(lua_State* state, int index, const char* message);
bool BooleanAt(lua_State* state, int index, const char* message);
const char* StringAt(lua_State* state, int index, const char* message);
// A script number as the game's ints take it: held inside the int range, cut
// towards zero, 0 for what is no number at all.
int TruncatedInt(double value);
// A number argument that is a place or a distance on the map: finite and
// within kFarthestCoordinate, else the argument's error is raised. The
// searches turn places into tiles and rings, which are ints.
const double kFarthestCoordinate = 1.0e6;
float CoordinateAt(lua_State* state, int index);
// The same bound for a number argument already named by its own mismatch
// message: a place the world keeps (a character, a vehicle, an item, an
// order's goal) is later turned into map cells, which are ints.
float CoordinateNumberAt(lua_State* state, int index, const char* message);

// Pushes the answer and gives the count of results (1) a library function
// returns.
int PushBoolean(lua_State* state, bool value);
int PushNumber(lua_State* state, double value);

// 0 when the argument is absent; its index when it is a function; anything
// else raises the message.
int FilterAt(lua_State* state, int index, const char* message);

// Builds a list table (keys from the first key on) of the values the
// pushes give, keeping only those the filter, when there is one, accepts.
class ListBuilder
{
public:
    ListBuilder(lua_State* state, int filter, int firstKey = 0);
    // The tagged value, when the filter keeps it.
    void Add(uint32_t taggedValue);
    int GetCount() const { return mKey - mFirstKey; }
    // Adds "n" with the count.
    void AddCount();

private:
    lua_State* mState;
    int mFilter;
    int mTable;
    int mFirstKey;
    int mKey;
};
} // namespace ScriptArguments
