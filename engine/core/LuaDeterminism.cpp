#include "engine/core/LuaDeterminism.h"

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <cstring>

namespace
{
// Its address marks, in a state's registry, a state that runs in the lockstep.
char gDeterministicStateKey;

// The power instruction of the interpreter's instruction set (6-bit opcode).
const unsigned kPowerOpcode = 17;

// Skips a long bracket "[", "=" * level, "[" ... "]", "=" * level, "]" whose
// opening starts at i; returns the index past it, or npos when i opens none.
size_t SkipLongBracket(const std::string& s, size_t i, int& line)
{
    if (i >= s.size() || s[i] != '[')
        return std::string::npos;
    size_t j = i + 1;
    size_t level = 0;
    while (j < s.size() && s[j] == '=')
    {
        ++level;
        ++j;
    }
    if (j >= s.size() || s[j] != '[')
        return std::string::npos;
    const std::string close = "]" + std::string(level, '=') + "]";
    const size_t end = s.find(close, j + 1);
    const size_t stop = end == std::string::npos ? s.size() : end + close.size();
    for (size_t k = j; k < stop; ++k)
        line += s[k] == '\n' ? 1 : 0;
    return stop;
}

// Reads the dumped form of a function and every function inside it.
class BytecodeReader
{
public:
    explicit BytecodeReader(const std::string& bytes) : mBytes(bytes) {}

    // False when the chunk holds a power instruction or cannot be read whole.
    bool Clean()
    {
        if (mBytes.size() < 12 || std::memcmp(mBytes.data(), LUA_SIGNATURE, 4) != 0)
            return false;
        mLittle = mBytes[6] == 1;
        mIntSize = static_cast<uint8_t>(mBytes[7]);
        mSizeSize = static_cast<uint8_t>(mBytes[8]);
        mInstructionSize = static_cast<uint8_t>(mBytes[9]);
        mNumberSize = static_cast<uint8_t>(mBytes[10]);
        if (mIntSize < 1 || mIntSize > 8 || mSizeSize < 1 || mSizeSize > 8 || mInstructionSize != 4 ||
            mNumberSize < 1 || mNumberSize > 8)
            return false;
        mAt = 12;
        return Function(0) && mAt == mBytes.size();
    }

private:
    bool Take(size_t count)
    {
        if (count > mBytes.size() - mAt)
            return false;
        mAt += count;
        return true;
    }
    bool Unsigned(size_t width, uint64_t& value)
    {
        if (width > mBytes.size() - mAt)
            return false;
        value = 0;
        for (size_t i = 0; i < width; ++i)
        {
            const uint64_t byte = static_cast<uint8_t>(mBytes[mAt + (mLittle ? i : width - 1 - i)]);
            value |= byte << (8 * i);
        }
        mAt += width;
        return true;
    }
    bool Count(uint64_t& count) { return Unsigned(mIntSize, count) && count <= mBytes.size(); }
    bool String()
    {
        uint64_t length = 0;
        return Unsigned(mSizeSize, length) && length <= mBytes.size() && Take(static_cast<size_t>(length));
    }
    bool Function(int depth)
    {
        if (depth > 200 || !String() || !Take(2 * mIntSize + 4))
            return false;
        uint64_t count = 0;
        if (!Count(count))
            return false;
        for (uint64_t i = 0; i < count; ++i)
        {
            uint64_t instruction = 0;
            if (!Unsigned(4, instruction))
                return false;
            if ((instruction & 0x3Fu) == kPowerOpcode)
                return false;
        }
        if (!Count(count))
            return false;
        for (uint64_t i = 0; i < count; ++i)
        {
            uint64_t type = 0;
            if (!Unsigned(1, type))
                return false;
            const bool read = type == LUA_TNIL ? true
                              : type == LUA_TBOOLEAN ? Take(1)
                              : type == LUA_TNUMBER  ? Take(mNumberSize)
                              : type == LUA_TSTRING  ? String()
                                                     : false;
            if (!read)
                return false;
        }
        if (!Count(count))
            return false;
        for (uint64_t i = 0; i < count; ++i)
            if (!Function(depth + 1))
                return false;
        // The debug part: line numbers, locals, upvalue names.
        if (!Count(count) || !Take(static_cast<size_t>(count) * mIntSize) || !Count(count))
            return false;
        for (uint64_t i = 0; i < count; ++i)
            if (!String() || !Take(2 * mIntSize))
                return false;
        if (!Count(count))
            return false;
        for (uint64_t i = 0; i < count; ++i)
            if (!String())
                return false;
        return true;
    }

    const std::string& mBytes;
    size_t mAt = 0;
    bool mLittle = true;
    size_t mIntSize = 4;
    size_t mSizeSize = 8;
    size_t mInstructionSize = 4;
    size_t mNumberSize = 8;
};

bool IsAddressKeyed(int type)
{
    return type == LUA_TTABLE || type == LUA_TFUNCTION || type == LUA_TUSERDATA || type == LUA_TLIGHTUSERDATA ||
           type == LUA_TTHREAD;
}

// A walk from its start first looks at every key: one keyed by its address
// would come out in an order of this machine's own.
void RefuseAddressKeys(lua_State* state, int table)
{
    lua_pushnil(state);
    while (lua_next(state, table) != 0)
    {
        const int type = lua_type(state, -2);
        lua_pop(state, 1);
        if (IsAddressKeyed(type))
        {
            lua_pop(state, 1);
            luaL_error(state,
                       "a table keyed by a %s is walked in the order of memory addresses, which differs from machine "
                       "to machine; key it by numbers or strings",
                       lua_typename(state, type));
        }
    }
}

int CheckedNext(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_settop(state, 2);
    if (lua_isnil(state, 2))
        RefuseAddressKeys(state, 1);
    if (lua_next(state, 1) != 0)
        return 2;
    lua_pushnil(state);
    return 1;
}

int CheckedPairs(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_pushcfunction(state, CheckedNext);
    lua_pushvalue(state, 1);
    lua_pushnil(state);
    return 3;
}

// table.foreach(t, f): f(k, v) for every pair until f returns something.
int CheckedForeach(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    luaL_checktype(state, 2, LUA_TFUNCTION);
    lua_settop(state, 2);
    RefuseAddressKeys(state, 1);
    lua_pushnil(state);
    while (lua_next(state, 1) != 0)
    {
        lua_pushvalue(state, 2);
        lua_pushvalue(state, -3);
        lua_pushvalue(state, -3);
        lua_call(state, 2, 1);
        if (!lua_isnil(state, -1))
            return 1;
        lua_pop(state, 2);
    }
    return 0;
}
} // namespace

namespace LuaDeterminism
{
void Install(lua_State* state)
{
    lua_pushlightuserdata(state, &gDeterministicStateKey);
    lua_pushboolean(state, 1);
    lua_rawset(state, LUA_REGISTRYINDEX);

    lua_pushcfunction(state, CheckedNext);
    lua_setglobal(state, "next");
    lua_pushcfunction(state, CheckedPairs);
    lua_setglobal(state, "pairs");
    lua_getglobal(state, "table");
    if (lua_istable(state, -1))
    {
        lua_pushcfunction(state, CheckedForeach);
        lua_setfield(state, -2, "foreach");
    }
    lua_pop(state, 1);
}

bool IsInstalled(lua_State* state)
{
    lua_pushlightuserdata(state, &gDeterministicStateKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    const bool installed = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return installed;
}

int FindPowerOperator(const std::string& s)
{
    int line = 1;
    size_t i = 0;
    while (i < s.size())
    {
        const char c = s[i];
        if (c == '\n')
        {
            ++line;
            ++i;
        }
        else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-')
        {
            const size_t end = SkipLongBracket(s, i + 2, line);
            if (end != std::string::npos)
                i = end;
            else
            {
                const size_t newline = s.find('\n', i);
                i = newline == std::string::npos ? s.size() : newline;
            }
        }
        else if (c == '[')
        {
            const size_t end = SkipLongBracket(s, i, line);
            i = end != std::string::npos ? end : i + 1;
        }
        else if (c == '"' || c == '\'')
        {
            ++i;
            while (i < s.size() && s[i] != c && s[i] != '\n')
            {
                if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n')
                    ++line;
                i += s[i] == '\\' && i + 1 < s.size() ? 2 : 1;
            }
            if (i < s.size() && s[i] == c)
                ++i;
        }
        else if (c == '^')
            return line;
        else
            ++i;
    }
    return 0;
}

bool BytecodeUsesPower(const std::string& bytecode)
{
    BytecodeReader reader(bytecode);
    return !reader.Clean();
}

bool CheckLoadedChunk(lua_State* state, const std::string& bytes, const char* what)
{
    const bool precompiled = !bytes.empty() && bytes[0] == LUA_SIGNATURE[0];
    int line = 0;
    if (precompiled)
        line = BytecodeUsesPower(bytes) ? -1 : 0;
    else
        line = FindPowerOperator(bytes);
    if (line == 0)
        return true;
    lua_pop(state, 1);
    if (line > 0)
        lua_pushfstring(state,
                        "%s:%d: the ^ operator gives results that differ from machine to machine in a deterministic "
                        "script; use math.pow",
                        what, line);
    else
        lua_pushfstring(state,
                        "%s: the precompiled chunk raises to a power with the ^ operator, which gives results that "
                        "differ from machine to machine in a deterministic script; use math.pow",
                        what);
    return false;
}
} // namespace LuaDeterminism
