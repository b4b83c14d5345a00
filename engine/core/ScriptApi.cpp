/*
 * Thin wrappers over the Lua 5.1 C API that let library functions read arguments, push results and
 * raise errors without seeing the interpreter's headers. Reads leave the stack height alone,
 * pushes add one value, and the table setters pop the value they store. The registration helpers
 * at the end leave the stack as they found it.
 */
#include "engine/core/ScriptApi.h"

#include <lua5.1/lua.hpp>

#include <cstdarg>
#include <cstdio>

int ScriptApi::GetArgCount(lua_State* state)
{
    return lua_gettop(state);
}

bool ScriptApi::IsAbsent(lua_State* state, int index)
{
    return lua_isnoneornil(state, index);
}

bool ScriptApi::IsString(lua_State* state, int index)
{
    return lua_isstring(state, index) != 0;
}

bool ScriptApi::IsNumber(lua_State* state, int index)
{
    return lua_isnumber(state, index) != 0;
}

bool ScriptApi::IsBoolean(lua_State* state, int index)
{
    return lua_isboolean(state, index);
}

bool ScriptApi::IsFunction(lua_State* state, int index)
{
    return lua_isfunction(state, index);
}

bool ScriptApi::IsLightUserdata(lua_State* state, int index)
{
    return lua_islightuserdata(state, index);
}

double ScriptApi::ToNumber(lua_State* state, int index)
{
    return lua_tonumber(state, index);
}

const char* ScriptApi::ToString(lua_State* state, int index, size_t* length)
{
    // lua_tolstring turns a number into a string in place, so the stack value itself changes. The
    // pointer belongs to Lua and holds only while the value is still referenced there.
    if (!lua_isstring(state, index))
    {
        if (length)
            *length = 0;
        return nullptr;
    }
    return lua_tolstring(state, index, length);
}

bool ScriptApi::ToBoolean(lua_State* state, int index)
{
    return lua_toboolean(state, index) != 0;
}

uint32_t ScriptApi::ToTaggedValue(lua_State* state, int index)
{
    // Anything but a userdata gives 0, the same as an id of 0; IsLightUserdata tells them apart.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(lua_touserdata(state, index)));
}

double ScriptApi::CheckNumber(lua_State* state, int index)
{
    return luaL_checknumber(state, index);
}

const char* ScriptApi::CheckString(lua_State* state, int index, size_t* length)
{
    return luaL_checklstring(state, index, length);
}

void ScriptApi::PushNumber(lua_State* state, double value)
{
    lua_pushnumber(state, value);
}

void ScriptApi::PushString(lua_State* state, const char* text, size_t length)
{
    lua_pushlstring(state, text, length);
}

void ScriptApi::PushString(lua_State* state, const char* text)
{
    lua_pushstring(state, text);
}

void ScriptApi::PushBoolean(lua_State* state, bool value)
{
    lua_pushboolean(state, value ? 1 : 0);
}

void ScriptApi::PushNil(lua_State* state)
{
    lua_pushnil(state);
}

void ScriptApi::PushTaggedValue(lua_State* state, uint32_t value)
{
    lua_pushlightuserdata(state, reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
}

void ScriptApi::NewTable(lua_State* state)
{
    lua_newtable(state);
}

// The store is raw, without metamethods. A negative index is counted with the value still on top,
// so a table just below it is -2.
void ScriptApi::SetIndex(lua_State* state, int tableIndex, int key)
{
    lua_rawseti(state, tableIndex, key);
}

void ScriptApi::SetField(lua_State* state, int tableIndex, const char* key)
{
    lua_setfield(state, tableIndex, key);
}

int ScriptApi::ArgError(lua_State* state, int index, const char* message)
{
    return luaL_argerror(state, index, message);
}

int ScriptApi::TypeError(lua_State* state, int index, const char* typeName)
{
    return luaL_typerror(state, index, typeName);
}

int ScriptApi::Error(lua_State* state, const char* format, ...)
{
    // The text is cut at 511 characters. It is formatted here because Lua's own formatter knows
    // fewer conversions, and va_end must come before luaL_error, which does not return.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return luaL_error(state, "%s", text);
}

bool ScriptApi::CallFilter(lua_State* state, int functionIndex, uint32_t taggedValue)
{
    // Copied first, while a negative index still points at the function.
    lua_pushvalue(state, functionIndex);
    PushTaggedValue(state, taggedValue);
    // An unprotected call; a function that returns nothing yields nil, which counts as false.
    lua_call(state, 1, 1);
    bool keep = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return keep;
}

void ScriptApi::RegisterLibrary(lua_State* state, const char* name, const ScriptFunctionEntry* entries)
{
    lua_getglobal(state, name);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        lua_newtable(state);
        // The copy is for lua_setglobal, which pops it; the table itself stays for the fields.
        lua_pushvalue(state, -1);
        lua_setglobal(state, name);
    }
    // The array must end with an entry whose name is null.
    for (const ScriptFunctionEntry* entry = entries; entry->name; ++entry)
    {
        lua_pushcfunction(state, entry->function);
        lua_setfield(state, -2, entry->name);
    }
    lua_pop(state, 1);
}

void ScriptApi::SetTableFunction(lua_State* state, const char* table, const char* field, ScriptFunction function)
{
    lua_getglobal(state, table);
    if (lua_istable(state, -1))
    {
        if (function)
            lua_pushcfunction(state, function);
        else
            lua_pushnil(state);
        lua_setfield(state, -2, field);
    }
    // Pops whatever lua_getglobal pushed, table or not.
    lua_pop(state, 1);
}

void ScriptApi::RemoveGlobal(lua_State* state, const char* name)
{
    lua_pushnil(state);
    lua_setglobal(state, name);
}
