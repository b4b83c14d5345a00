#pragma once

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <string>

// The bytes of a precompiled chunk of the source, as the Lua compiler writes
// them.
inline std::string PrecompiledChunk(const std::string& source)
{
    lua_State* state = luaL_newstate();
    EXPECT_EQ(0, luaL_loadstring(state, source.c_str()));
    std::string bytes;
    lua_dump(
        state,
        [](lua_State*, const void* p, size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &bytes);
    lua_close(state);
    return bytes;
}
