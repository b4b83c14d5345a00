#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;

// A script function of a game library: reads its arguments from the state,
// pushes its results and returns their number.
typedef int (*ScriptFunction)(lua_State* state);

struct ScriptFunctionEntry
{
    const char* name;
    ScriptFunction function;
};

// What the game's script libraries need of the script states, so that only the
// engine links the interpreter. The raising calls leave the calling function by
// a long jump: a library function makes every check before it builds the first
// object with a destructor.
namespace ScriptApi
{
int GetArgCount(lua_State* state);
// Absent: beyond the arguments or nil.
bool IsAbsent(lua_State* state, int index);
// A string or a number (numbers convert).
bool IsString(lua_State* state, int index);
// A number or a string that converts to one.
bool IsNumber(lua_State* state, int index);
bool IsBoolean(lua_State* state, int index);
bool IsFunction(lua_State* state, int index);
bool IsLightUserdata(lua_State* state, int index);

double ToNumber(lua_State* state, int index);
// Null when the value is neither a string nor a number.
const char* ToString(lua_State* state, int index, size_t* length);
bool ToBoolean(lua_State* state, int index);
// A light userdata's value, which the game's ids keep in 32 bits.
uint32_t ToTaggedValue(lua_State* state, int index);

// The interpreter's own argument checks and messages.
double CheckNumber(lua_State* state, int index);
const char* CheckString(lua_State* state, int index, size_t* length);

void PushNumber(lua_State* state, double value);
void PushString(lua_State* state, const char* text, size_t length);
void PushString(lua_State* state, const char* text);
void PushBoolean(lua_State* state, bool value);
void PushNil(lua_State* state);
// Zero-extended, so that the same 32-bit value always makes the same userdata.
void PushTaggedValue(lua_State* state, uint32_t value);
// A new table on the top; SetIndex stores the top value into it under the key
// and pops the value.
void NewTable(lua_State* state);
void SetIndex(lua_State* state, int tableIndex, int key);
// The same under a text key.
void SetField(lua_State* state, int tableIndex, const char* key);

// Raise: the interpreter's bad-argument form, its type-error form, and a plain
// message after the caller's chunk name and line (printf format).
int ArgError(lua_State* state, int index, const char* message);
int TypeError(lua_State* state, int index, const char* typeName);
int Error(lua_State* state, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Calls the function at the index with the id and tells whether its one result
// is true; its errors end the caller as its own.
bool CallFilter(lua_State* state, int functionIndex, uint32_t taggedValue);

// Creates or extends the global table of that name.
void RegisterLibrary(lua_State* state, const char* name, const ScriptFunctionEntry* entries);
// Sets a field of a global table (a function, or nil for none); a table that
// does not exist is left alone.
void SetTableFunction(lua_State* state, const char* table, const char* field, ScriptFunction function);
void RemoveGlobal(lua_State* state, const char* name);
} // namespace ScriptApi
