#include "engine/core/LuaEngine.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/LuaDeterminism.h"
#include "engine/core/LuaEngineLibrary.h"
#include "engine/core/System.h"
#include "platform/os/Termination.h"

LuaEngine* gConsoleLuaEngine = nullptr;

namespace
{

// Shared by every engine: scripts never run at the same time.
int32_t gGuardCounter = 0;
int32_t gGuardLimit = 0;
char gFileReadBuffer[1024];
char gTextReadBuffer[1024];

const int GUARD_HOOK_INTERVAL = 10;

// What one script state holds, and the account of its engine that all the
// engine's states share. Past the engine's ceiling an allocation fails, which
// Lua turns into a memory error that stops the script asking; the game and
// the other scripts go on.
struct StateMemory
{
    LuaEngine::Budget* budget = nullptr;
    size_t used = 0;
    bool refused = false;
};

void* CountedAlloc(void* data, void* block, size_t oldSize, size_t newSize)
{
    StateMemory* memory = static_cast<StateMemory*>(data);
    LuaEngine::Budget& budget = *memory->budget;
    if (newSize == 0)
    {
        std::free(block);
        memory->used -= oldSize;
        budget.mMemoryUsed -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && newSize - oldSize > budget.mMemoryLimit - budget.mMemoryUsed)
    {
        memory->refused = true;
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown == nullptr)
        // Lua takes a shrinking block to be moved in place: the old one stays.
        return newSize <= oldSize ? block : nullptr;
    if (newSize > oldSize)
        budget.mWork += static_cast<double>(newSize - oldSize);
    memory->used = memory->used - oldSize + newSize;
    budget.mMemoryUsed = budget.mMemoryUsed - oldSize + newSize;
    return grown;
}

int Panic(lua_State* state)
{
    VX::System::CPrint("LuaEngine: unprotected error: %s", lua_isstring(state, -1) ? lua_tostring(state, -1) : "?");
    return 0;
}

StateMemory* MemoryOf(lua_State* state)
{
    void* data = nullptr;
    lua_getallocf(state, &data);
    return static_cast<StateMemory*>(data);
}

// Every state this engine makes is closed here: its memory account goes with it.
void CloseState(lua_State* state)
{
    StateMemory* memory = MemoryOf(state);
    lua_close(state);
    // Closing frees every block; whatever the count still holds goes too.
    memory->budget->mMemoryUsed -= memory->used;
    delete memory;
}

// A memory error says so on the console with the ceiling that stopped it.
void ReportMemoryCeiling(lua_State* state, const std::string& name)
{
    StateMemory* memory = MemoryOf(state);
    if (memory != nullptr && memory->refused)
        VX::System::CPrint("LuaEngine: script '%s' passed its memory ceiling of %u KB and is stopped", name.c_str(),
                           static_cast<unsigned>(memory->budget->mMemoryLimit / 1024));
}

const char* const kTooLongMessage = "Script ran for too long without a vx.wait() (infinite loop detection)";

void GuardHook(lua_State* state, lua_Debug*)
{
    // A program told to end does not wait for a script: every machine ends
    // its own game then, so no other machine's world depends on this cut.
    if (OS::TerminationRequested())
    {
        lua_sethook(state, GuardHook, LUA_MASKCOUNT, 1);
        lua_pushstring(state, "The program is ending; the script is stopped");
        lua_error(state);
    }
    // An instruction can copy a large string: the bytes the engine's scripts
    // allocate count as work with the library's.
    if (MemoryOf(state)->budget->mWork > LuaEngine::kWorkPerUpdate)
    {
        lua_sethook(state, GuardHook, LUA_MASKCOUNT, 1);
        lua_pushstring(state, kTooLongMessage);
        lua_error(state);
    }
    if (gGuardCounter++ > gGuardLimit)
    {
        // From here on every instruction fails: a script that catches the error
        // (pcall in a loop) must not get its loop back.
        lua_sethook(state, GuardHook, LUA_MASKCOUNT, 1);
        lua_pushstring(state, kTooLongMessage);
        lua_error(state);
    }
}

void InstallGuard(lua_State* state)
{
    lua_sethook(state, GuardHook, LUA_MASKCOUNT, GUARD_HOOK_INTERVAL);
}

// The count hook sees only the virtual machine's instructions: a library call
// runs as one of them however long it takes. The calls whose time grows past
// their input's size (pattern matching grows with the power of its
// repetitions) are charged before they run with the most work they can take,
// from the sizes of what they are given; a call that would take the engine's
// scripts past their work for one update is refused like a loop that never
// waits. The charge depends on the script's own values alone, so every
// machine refuses the same call.
void ChargeWork(lua_State* state, double work)
{
    LuaEngine::Budget& budget = *MemoryOf(state)->budget;
    budget.mWork += work;
    if (budget.mWork > LuaEngine::kWorkPerUpdate)
    {
        lua_sethook(state, GuardHook, LUA_MASKCOUNT, 1);
        luaL_error(state, "%s: a call of the string or table library would take too long", kTooLongMessage);
    }
}

// The wrapped library function sits in the first upvalue.
int CallWrapped(lua_State* state)
{
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

int BoundedPatternCall(lua_State* state, bool anchors, bool mayBePlain)
{
    size_t subject = 0, pattern = 0;
    const char* subjectText = luaL_checklstring(state, 1, &subject);
    const char* text = luaL_checklstring(state, 2, &pattern);
    const bool plain = mayBePlain && lua_toboolean(state, 4) != 0;
    const double work = LuaEngine::PatternWork(subjectText, subject, text, pattern, anchors, plain);
    ChargeWork(state, work);
    return CallWrapped(state);
}

int BoundedFind(lua_State* state)
{
    return BoundedPatternCall(state, true, true);
}

int BoundedMatch(lua_State* state)
{
    return BoundedPatternCall(state, true, false);
}

// Lua 5.1 takes a gmatch pattern's "^" as a character; the whole walk of the
// iterator is charged when it is made.
int BoundedGmatch(lua_State* state)
{
    return BoundedPatternCall(state, false, false);
}

int BoundedGsub(lua_State* state)
{
    return BoundedPatternCall(state, true, false);
}

bool HoldsInt(lua_Number n);
void CheckIntegerArgument(lua_State* state, int index, bool (*holds)(lua_Number), const char* name);

int BoundedRep(lua_State* state)
{
    size_t length = 0;
    luaL_checklstring(state, 1, &length);
    const lua_Number count = luaL_checknumber(state, 2);
    // Refused as the library's other counts are, before any work is charged.
    CheckIntegerArgument(state, 2, HoldsInt, "rep");
    // An empty string repeated is still a pass of the loop per copy.
    if (count > 0)
        ChargeWork(state, static_cast<double>(count) * static_cast<double>(length > 0 ? length : 1));
    return CallWrapped(state);
}

int BoundedSort(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    const size_t count = lua_objlen(state, 1);
    int bits = 1;
    while (bits < 64 && (count >> bits) != 0)
        ++bits;
    // Comparisons of a comparator or a metamethod run Lua code, which the
    // hook counts; those the library makes itself are charged here.
    ChargeWork(state, static_cast<double>(count) * static_cast<double>(bits + 1) * 4.0);
    return CallWrapped(state);
}

void WrapLibraryFunction(lua_State* state, const char* library, const char* name, lua_CFunction bounded)
{
    lua_getglobal(state, library);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        return;
    }
    lua_getfield(state, -1, name);
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 2);
        return;
    }
    lua_pushcclosure(state, bounded, 1);
    lua_setfield(state, -2, name);
    lua_pop(state, 1);
}

void BoundLibraryWork(lua_State* state)
{
    WrapLibraryFunction(state, LUA_STRLIBNAME, "find", BoundedFind);
    WrapLibraryFunction(state, LUA_STRLIBNAME, "match", BoundedMatch);
    WrapLibraryFunction(state, LUA_STRLIBNAME, "gmatch", BoundedGmatch);
    WrapLibraryFunction(state, LUA_STRLIBNAME, "gfind", BoundedGmatch);
    WrapLibraryFunction(state, LUA_STRLIBNAME, "gsub", BoundedGsub);
    WrapLibraryFunction(state, LUA_STRLIBNAME, "rep", BoundedRep);
    WrapLibraryFunction(state, LUA_TABLIBNAME, "sort", BoundedSort);
}

// The library turns the numbers a script passes as positions, counts and
// characters into integers with a plain cast, which is undefined for NaN and
// for numbers past the integer's range (and one past int's range wraps). So
// every such argument is checked before the library sees it, and one that no
// int holds is refused as a bad argument, the same on every machine.
bool HoldsInt(lua_Number n)
{
    return n > -2147483649.0 && n < 2147483648.0;
}

bool HoldsLong(lua_Number n)
{
    return n >= -9223372036854775808.0 && n < 9223372036854775808.0;
}

bool HoldsUnsignedLong(lua_Number n)
{
    return n > -1.0 && n < 18446744073709551616.0;
}

// Anything but a number (or a text that reads as one) is left to the library,
// which names what is wrong with it. A function called through the bounds of
// library work has no name of its own on the stack, so it is named here.
void CheckIntegerArgument(lua_State* state, int index, bool (*holds)(lua_Number), const char* name)
{
    if (index > lua_gettop(state) || !lua_isnumber(state, index) || holds(lua_tonumber(state, index)))
        return;
    static const char* const kNoInteger = "number has no integer representation";
    lua_Debug called;
    if (lua_getstack(state, 0, &called) && lua_getinfo(state, "n", &called) && called.name != nullptr)
        luaL_argerror(state, index, kNoInteger);
    luaL_error(state, "bad argument #%d to '%s' (%s)", index, name, kNoInteger);
}

// Which arguments of a library function are integers: first to last, or
// every one from first on when last is 0.
struct IntegerArguments
{
    const char* library; // null for the base library's globals
    const char* name;
    int first;
    int last;
};

const IntegerArguments kIntegerArguments[] = {
    {LUA_STRLIBNAME, "sub", 2, 3},   {LUA_STRLIBNAME, "byte", 2, 3},     {LUA_STRLIBNAME, "char", 1, 0},
    {LUA_STRLIBNAME, "find", 3, 3},  {LUA_STRLIBNAME, "match", 3, 3},    {LUA_STRLIBNAME, "gsub", 4, 4},
    {LUA_STRLIBNAME, "rep", 2, 2},   {LUA_TABLIBNAME, "concat", 3, 4},   {LUA_TABLIBNAME, "remove", 2, 2},
    {LUA_MATHLIBNAME, "randomseed", 1, 1}, {LUA_MATHLIBNAME, "ldexp", 2, 2},
    {nullptr, "select", 1, 1},       {nullptr, "tonumber", 2, 2},        {nullptr, "collectgarbage", 2, 2},
};

int CheckedIntegerCall(lua_State* state)
{
    const IntegerArguments* arguments =
        static_cast<const IntegerArguments*>(lua_touserdata(state, lua_upvalueindex(2)));
    const int last = arguments->last > 0 ? arguments->last : lua_gettop(state);
    for (int index = arguments->first; index <= last; ++index)
        CheckIntegerArgument(state, index, HoldsInt, arguments->name);
    return CallWrapped(state);
}

// table.insert(t, pos, v) moves every element from pos up by one, as many
// library steps as there are elements past pos: those are charged.
int CheckedInsert(lua_State* state)
{
    if (lua_gettop(state) == 3 && lua_istable(state, 1))
    {
        CheckIntegerArgument(state, 2, HoldsInt, "insert");
        if (lua_isnumber(state, 2))
        {
            const double end = static_cast<double>(lua_objlen(state, 1)) + 1.0;
            const double position = lua_tonumber(state, 2);
            if (position < end)
                ChargeWork(state, end - position);
        }
    }
    return CallWrapped(state);
}

// unpack(t, i, j) counts its results in an int as j - i + 1, which overflows
// for far-apart ends; no stack holds more than a few thousand anyway.
int CheckedUnpack(lua_State* state)
{
    CheckIntegerArgument(state, 2, HoldsInt, "unpack");
    CheckIntegerArgument(state, 3, HoldsInt, "unpack");
    if (lua_istable(state, 1))
    {
        const double first = lua_isnumber(state, 2) ? lua_tonumber(state, 2) : 1.0;
        const double last =
            lua_isnumber(state, 3) ? lua_tonumber(state, 3) : static_cast<double>(lua_objlen(state, 1));
        if (last - first + 1.0 > static_cast<double>(LUAI_MAXCSTACK))
            luaL_error(state, "too many results to unpack");
    }
    return CallWrapped(state);
}

// math.random(m, n) counts the numbers between its ends in an int as
// n - m + 1, which overflows for ends far apart.
int CheckedRandom(lua_State* state)
{
    CheckIntegerArgument(state, 1, HoldsInt, "random");
    CheckIntegerArgument(state, 2, HoldsInt, "random");
    if (lua_gettop(state) >= 2 && lua_isnumber(state, 1) && lua_isnumber(state, 2) &&
        std::trunc(lua_tonumber(state, 2)) - std::trunc(lua_tonumber(state, 1)) + 1.0 > 2147483647.0)
        luaL_error(state, "bad argument #2 to 'random' (interval is too large)");
    return CallWrapped(state);
}

// string.format casts the argument of %c to an int, of %d and %i to a long and
// of %o, %u, %x and %X to an unsigned long: each is checked against its type.
int CheckedFormat(lua_State* state)
{
    size_t length = 0;
    const char* format = lua_tolstring(state, 1, &length);
    int argument = 1;
    for (size_t i = 0; format != nullptr && i < length; ++i)
    {
        if (format[i] != '%')
            continue;
        if (++i < length && format[i] == '%')
            continue;
        ++argument;
        while (i < length && std::strchr("-+ #0", format[i]) != nullptr)
            ++i;
        while (i < length && ((format[i] >= '0' && format[i] <= '9') || format[i] == '.'))
            ++i;
        if (i >= length)
            break;
        switch (format[i])
        {
        case 'c':
            CheckIntegerArgument(state, argument, HoldsInt, "format");
            break;
        case 'd':
        case 'i':
            CheckIntegerArgument(state, argument, HoldsLong, "format");
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            CheckIntegerArgument(state, argument, HoldsUnsignedLong, "format");
            break;
        default:
            break;
        }
    }
    return CallWrapped(state);
}

// error(message, level) adds where the level'th caller stands; in its own
// words, so that its level 1 is still the script that calls it.
int CheckedError(lua_State* state)
{
    CheckIntegerArgument(state, 2, HoldsInt, "error");
    const int level = luaL_optint(state, 2, 1);
    lua_settop(state, 1);
    if (lua_isstring(state, 1) && level > 0)
    {
        luaL_where(state, level);
        lua_pushvalue(state, 1);
        lua_concat(state, 2);
    }
    return lua_error(state);
}

// getfenv(level) and setfenv(level, t) count levels from their caller: called
// through this one, a level past 0 is one further away.
int CheckedLevelCall(lua_State* state)
{
    CheckIntegerArgument(state, 1, HoldsInt, "getfenv");
    if (lua_type(state, 1) == LUA_TNUMBER)
    {
        const lua_Number level = lua_tonumber(state, 1);
        if (level >= 1 && level < 2147483647.0)
        {
            lua_pushnumber(state, level + 1);
            lua_replace(state, 1);
        }
    }
    return CallWrapped(state);
}

void WrapIntegerArguments(lua_State* state, const IntegerArguments& arguments)
{
    if (arguments.library != nullptr)
        lua_getglobal(state, arguments.library);
    else
        lua_pushvalue(state, LUA_GLOBALSINDEX);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        return;
    }
    lua_getfield(state, -1, arguments.name);
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 2);
        return;
    }
    lua_pushlightuserdata(state, const_cast<IntegerArguments*>(&arguments));
    lua_pushcclosure(state, CheckedIntegerCall, 2);
    lua_setfield(state, -2, arguments.name);
    lua_pop(state, 1);
}

void CheckIntegerArguments(lua_State* state)
{
    for (const IntegerArguments& arguments : kIntegerArguments)
        WrapIntegerArguments(state, arguments);
    WrapLibraryFunction(state, LUA_TABLIBNAME, "insert", CheckedInsert);
    WrapLibraryFunction(state, LUA_MATHLIBNAME, "random", CheckedRandom);
    WrapLibraryFunction(state, LUA_STRLIBNAME, "format", CheckedFormat);
    const std::pair<const char*, lua_CFunction> globals[] = {
        {"unpack", CheckedUnpack}, {"getfenv", CheckedLevelCall}, {"setfenv", CheckedLevelCall}};
    for (const auto& global : globals)
    {
        lua_getglobal(state, global.first);
        if (lua_isnil(state, -1))
        {
            lua_pop(state, 1);
            continue;
        }
        lua_pushcclosure(state, global.second, 1);
        lua_setglobal(state, global.first);
    }
    lua_pushcfunction(state, CheckedError);
    lua_setglobal(state, "error");
}

struct FileReader
{
    VX::File* file;
};

const char* ReadFilePiece(lua_State*, void* data, size_t* size)
{
    VX::File* file = static_cast<FileReader*>(data)->file;
    int left = file->GetSize() - file->Tell();
    if (left <= 0)
    {
        *size = 0;
        return nullptr;
    }
    int wanted = left < int(sizeof(gFileReadBuffer)) ? left : int(sizeof(gFileReadBuffer));
    int got = file->Read(gFileReadBuffer, wanted);
    if (got <= 0)
    {
        *size = 0;
        return nullptr;
    }
    *size = size_t(got);
    return gFileReadBuffer;
}

struct TextReader
{
    const std::string* text;
    size_t position;
};

const char* ReadTextPiece(lua_State*, void* data, size_t* size)
{
    TextReader* reader = static_cast<TextReader*>(data);
    size_t left = reader->text->size() - reader->position;
    if (left == 0)
    {
        *size = 0;
        return nullptr;
    }
    size_t piece = left < sizeof(gTextReadBuffer) ? left : sizeof(gTextReadBuffer);
    reader->text->copy(gTextReadBuffer, piece, reader->position);
    reader->position += piece;
    *size = piece;
    return gTextReadBuffer;
}

// Its address marks, in a state's registry, a state opened with the whole
// library. Scripts cannot reach the registry without the debug library.
char gTrustedStateKey;
// Its address marks a sandboxed state that the person at this machine
// started from the console, which may press the interface for them.
char gPersonsStateKey;

// The name as given, else the name with a 'c' appended, so that a '.lua' name
// also finds its precompiled '.luac' file.
VX::File* FindScriptFile(const std::string& name)
{
    VX::File* file = VX::OpenFile(name);
    if (!file)
        file = VX::OpenFile(name + "c");
    return file;
}

// A reader that hands on another reader's pieces, unless the first of them
// starts a precompiled chunk: then it ends the chunk before the loader sees a
// byte of it. The loader picks bytecode by that first byte alone.
struct SourceOnlyReader
{
    lua_Reader read;
    void* data;
    bool started;
    bool refused;
};

const char* ReadSourceOnly(lua_State* state, void* data, size_t* size)
{
    SourceOnlyReader* reader = static_cast<SourceOnlyReader*>(data);
    *size = 0;
    if (reader->refused)
        return nullptr;
    const char* piece = reader->read(state, reader->data, size);
    if (!reader->started && piece && *size > 0)
    {
        reader->started = true;
        if (piece[0] == LUA_SIGNATURE[0])
        {
            reader->refused = true;
            *size = 0;
            return nullptr;
        }
    }
    return piece;
}

// lua_load, which for a sandboxed state refuses a precompiled chunk: the
// message "<what>: precompiled ..." is then left on the stack as a load error's
// is, and refused is set.
// A reader that hands on another reader's pieces and keeps a copy of them,
// for the checks of a deterministic state once the chunk has loaded.
struct CopyingReader
{
    lua_Reader read;
    void* data;
    std::string bytes;
};

const char* ReadAndCopy(lua_State* state, void* data, size_t* size)
{
    CopyingReader* reader = static_cast<CopyingReader*>(data);
    const char* piece = reader->read(state, reader->data, size);
    if (piece != nullptr && *size > 0)
        reader->bytes.append(piece, *size);
    return piece;
}

int LoadChunkAsGiven(lua_State* state, lua_Reader read, void* data, const char* chunkName, const char* what,
                     bool sourceOnly, bool* refused)
{
    if (refused)
        *refused = false;
    if (!sourceOnly)
        return lua_load(state, read, data, chunkName);
    SourceOnlyReader reader = {read, data, false, false};
    int status = lua_load(state, ReadSourceOnly, &reader, chunkName);
    if (!reader.refused)
        return status;
    // Whatever the loader made of the empty rest: an empty chunk or a message.
    lua_pop(state, 1);
    lua_pushfstring(state, "%s: precompiled chunks are not loaded into sandboxed scripts", what);
    if (refused)
        *refused = true;
    return LUA_ERRSYNTAX;
}

// A state that runs in the lockstep takes no chunk that would compute
// differently from machine to machine; its refusal reads as a load error.
int LoadChunk(lua_State* state, lua_Reader read, void* data, const char* chunkName, const char* what,
              bool sourceOnly, bool* refused)
{
    if (!LuaDeterminism::IsInstalled(state))
        return LoadChunkAsGiven(state, read, data, chunkName, what, sourceOnly, refused);
    CopyingReader copying = {read, data, std::string()};
    int status = LoadChunkAsGiven(state, ReadAndCopy, &copying, chunkName, what, sourceOnly, refused);
    if (status == 0 && !LuaDeterminism::CheckLoadedChunk(state, copying.bytes, what))
        return LUA_ERRSYNTAX;
    return status;
}

// Loads a file's chunk onto the state's stack (or its error message).
int LoadFileChunk(lua_State* state, VX::File* file, const std::string& name, bool* refused = nullptr)
{
    FileReader reader = {file};
    std::string chunkName = "@" + name;
    return LoadChunk(state, ReadFilePiece, &reader, chunkName.c_str(), name.c_str(),
                     LuaEngine::GetStateTrust(state) == SCRIPT_SANDBOXED, refused);
}

int LoadTextChunk(lua_State* state, const std::string& text)
{
    TextReader reader = {&text, 0};
    return LoadChunk(state, ReadTextPiece, &reader, text.c_str(), "(string)",
                     LuaEngine::GetStateTrust(state) == SCRIPT_SANDBOXED, nullptr);
}

// The sandbox's loaders. They return nil and the message on any failure, as the
// stock ones do, and say so on the console when they refuse bytecode.
int FinishSandboxedLoad(lua_State* state, const char* function, int status, bool refused)
{
    if (status == 0)
        return 1;
    if (refused)
        VX::System::CPrint("%s(): refused a precompiled chunk; sandboxed scripts load source text only", function);
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

struct BufferReader
{
    const char* text;
    size_t size;
};

const char* ReadBuffer(lua_State*, void* data, size_t* size)
{
    BufferReader* reader = static_cast<BufferReader*>(data);
    *size = reader->size;
    reader->size = 0;
    return *size ? reader->text : nullptr;
}

int SandboxedLoadString(lua_State* state)
{
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    const char* chunkName = luaL_optstring(state, 2, text);
    BufferReader reader = {text, length};
    bool refused = false;
    int status = LoadChunk(state, ReadBuffer, &reader, chunkName, "loadstring", true, &refused);
    return FinishSandboxedLoad(state, "loadstring", status, refused);
}

// The reader of load(f): calls f for each piece, keeping the piece alive in
// the reserved stack slot 3 as the stock loader does.
const char* ReadFromFunction(lua_State* state, void*, size_t* size)
{
    luaL_checkstack(state, 2, "too many nested functions");
    lua_pushvalue(state, 1);
    lua_call(state, 0, 1);
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(state, -1))
        luaL_error(state, "reader function must return a string");
    lua_replace(state, 3);
    return lua_tolstring(state, 3, size);
}

int SandboxedLoad(lua_State* state)
{
    const char* chunkName = luaL_optstring(state, 2, "=(load)");
    luaL_checktype(state, 1, LUA_TFUNCTION);
    lua_settop(state, 3);
    bool refused = false;
    int status = LoadChunk(state, ReadFromFunction, nullptr, chunkName, "load", true, &refused);
    return FinishSandboxedLoad(state, "load", status, refused);
}

// xpcall whose handler runs as a plain call once the failed call has unwound.
// The stock one runs the handler inside the error, where the guard's hook is
// off, so a handler that loops would never end; without the debug library a
// sandboxed handler has nothing to look at where the error happened anyway.
int SandboxedXPcall(lua_State* state)
{
    luaL_checkany(state, 2);
    lua_settop(state, 2);
    lua_insert(state, 1); // the handler under the function
    if (lua_pcall(state, 0, LUA_MULTRET, 0) == 0)
    {
        lua_pushboolean(state, 1);
        lua_replace(state, 1);
        return lua_gettop(state);
    }
    lua_pushvalue(state, 1);
    lua_insert(state, 2); // handler, handler, message
    lua_pcall(state, 1, 1, 0);
    lua_pushboolean(state, 0);
    lua_replace(state, 1);
    return 2;
}

// The path's steps; false for an absolute path, a drive or stream name, an
// empty, "." or ".." step or a zero byte, which could all lead elsewhere.
bool SplitRelativePath(const std::string& name, std::vector<std::string>& steps)
{
    if (name.empty())
        return false;
    std::string step;
    for (size_t i = 0; i <= name.size(); ++i)
    {
        char c = i < name.size() ? name[i] : '/';
        if (c == '/' || c == '\\')
        {
            if (step.empty() || step == "." || step == "..")
                return false;
            steps.push_back(step);
            step.clear();
        }
        else if (c == ':' || c == '\0')
        {
            return false;
        }
        else
        {
            step += c;
        }
    }
    return true;
}

const char* ErrorText(lua_State* state, int index)
{
    const char* message = lua_tostring(state, index);
    return message ? message : "(error object is not a string)";
}

// The report of a run-time error: the message and one line per stack level,
// from the given level outward.
void PrintStackTrace(lua_State* state, const char* message, int firstLevel)
{
    VX::System::CPrint("Lua runtime error:\n%s", message);
    lua_Debug info;
    for (int level = firstLevel; lua_getstack(state, level, &info); ++level)
    {
        lua_getinfo(state, "Snl", &info);
        const char* namewhat = info.namewhat ? info.namewhat : "";
        bool named = info.name && (std::string(namewhat) == "field" || std::string(namewhat) == "global" ||
                                   std::string(namewhat) == "local" || std::string(namewhat) == "method");
        std::string what = info.what ? info.what : "";
        std::string description;
        if (named)
            description = info.name;
        else if (what == "C" || what == "tail")
            description = "?";
        else if (what == "main")
            description = "<main chunk>";
        else
            description = "<" + std::string(info.short_src) + ":" + std::to_string(info.linedefined) + ">";
        VX::System::CPrint("    at %s (%s:%d)", description.c_str(), info.short_src, info.currentline);
    }
}

// The message handler of protected calls. Level 0 is the handler itself.
int ErrorHandler(lua_State* state)
{
    PrintStackTrace(state, ErrorText(state, 1), 1);
    return 0;
}

struct StateSetup
{
    const std::vector<std::string>* arguments;
    LuaLibraryFunc extraLibrary;
    const std::vector<LuaLibraryFunc>* libraries;
    EScriptTrust trust;
    bool persons;
};

void OpenStandardLibrary(lua_State* state, lua_CFunction open, const char* name)
{
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

void SetGlobalFunction(lua_State* state, const char* name, lua_CFunction function)
{
    if (function)
        lua_pushcfunction(state, function);
    else
        lua_pushnil(state);
    lua_setglobal(state, name);
}

// The state is built without what a sandboxed script must not reach, rather
// than hiding names behind an environment: getfenv(0) would give the globals
// back. The base library's own table is the globals table, so a name dropped
// from it is gone for good.
void OpenSandboxedLibraries(lua_State* state)
{
    OpenStandardLibrary(state, luaopen_base, "");
    OpenStandardLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenStandardLibrary(state, luaopen_table, LUA_TABLIBNAME);
    OpenStandardLibrary(state, luaopen_math, LUA_MATHLIBNAME);

    // These read any path past the file manager and take precompiled chunks.
    SetGlobalFunction(state, "dofile", nullptr);
    SetGlobalFunction(state, "loadfile", nullptr);
    SetGlobalFunction(state, "loadstring", SandboxedLoadString);
    SetGlobalFunction(state, "load", SandboxedLoad);
    SetGlobalFunction(state, "xpcall", SandboxedXPcall);
    // Its userdata may carry a __gc metamethod, which runs with hooks off.
    SetGlobalFunction(state, "newproxy", nullptr);
    // The string table is also the index of the strings' metatable, so
    // ("").dump goes with it.
    lua_getglobal(state, LUA_STRLIBNAME);
    lua_pushnil(state);
    lua_setfield(state, -2, "dump");
    lua_pop(state, 1);
}

void OpenTrustedLibraries(lua_State* state)
{
    lua_pushlightuserdata(state, &gTrustedStateKey);
    lua_pushboolean(state, 1);
    lua_rawset(state, LUA_REGISTRYINDEX);

    OpenStandardLibrary(state, luaopen_base, "");
    OpenStandardLibrary(state, luaopen_io, LUA_IOLIBNAME);
    OpenStandardLibrary(state, luaopen_os, LUA_OSLIBNAME);
    OpenStandardLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenStandardLibrary(state, luaopen_table, LUA_TABLIBNAME);
    OpenStandardLibrary(state, luaopen_math, LUA_MATHLIBNAME);
}

// Runs protected: an allocation failure or a failing library ends the set-up
// with an error instead of aborting the program. Nothing here owns memory.
int SetUpState(lua_State* state)
{
    const StateSetup* setup = static_cast<const StateSetup*>(lua_touserdata(state, 1));
    lua_settop(state, 0);

    // The debug library stays closed in both: scripts get no way around the
    // guard.
    if (setup->trust == SCRIPT_TRUSTED)
        OpenTrustedLibraries(state);
    else
        OpenSandboxedLibraries(state);
    if (setup->persons)
    {
        lua_pushlightuserdata(state, &gPersonsStateKey);
        lua_pushboolean(state, 1);
        lua_rawset(state, LUA_REGISTRYINDEX);
    }
    // The checks of integer arguments sit inside the bounds of library
    // work, which see the script's numbers first.
    CheckIntegerArguments(state);
    BoundLibraryWork(state);
    OpenEngineLibrary(state);
    lua_settop(state, 0);

    if (setup->extraLibrary)
        setup->extraLibrary(state);
    for (LuaLibraryFunc library : *setup->libraries)
        library(state);
    lua_settop(state, 0);

    const std::vector<std::string>& arguments = *setup->arguments;
    if (!arguments.empty())
    {
        lua_newtable(state);
        for (size_t i = 0; i < arguments.size(); ++i)
        {
            lua_pushlstring(state, arguments[i].data(), arguments[i].size());
            lua_rawseti(state, -2, int(i));
        }
        lua_pushnumber(state, lua_Number(arguments.size()) - 1);
        lua_setfield(state, -2, "n");
        lua_setglobal(state, "arg");
    }
    return 0;
}

} // namespace

LuaEngine::LuaEngine() : mLineLimit(25000), mNextScriptId(0)
{
    mBudget.mMemoryLimit = static_cast<size_t>(kDefaultMemoryKB) * 1024u;
    VX::IniFile* ini = VX::IniFile::Open("config/system.ini");
    if (ini)
    {
        mLineLimit = ini->GetIntValue("LuaScript", "MaxLines", 25000);
        const int kilobytes = ini->GetIntValue("LuaScript", "MaxMemoryKB", kDefaultMemoryKB);
        if (kilobytes >= kLeastMemoryKB && kilobytes <= kMostMemoryKB)
            mBudget.mMemoryLimit = static_cast<size_t>(kilobytes) * 1024u;
        else
            VX::System::CPrint("LuaEngine::LuaEngine(): config/system.ini [LuaScript] MaxMemoryKB=%d lies outside "
                               "%d..%d; %d is used",
                               kilobytes, kLeastMemoryKB, kMostMemoryKB, kDefaultMemoryKB);
        VX::IniFile::Close(ini);
    }
}

LuaEngine::~LuaEngine()
{
    for (RunningScript& script : mScripts)
        CloseState(script.mState);
    mScripts.clear();
    mLibraries.clear();
}

void LuaEngine::MakeDeterministic(lua_State* state)
{
    LuaDeterminism::Install(state);
    // Every chunk loads through the checks: the stock loaders of a trusted
    // state would pass them by.
    SetGlobalFunction(state, "loadstring", SandboxedLoadString);
    SetGlobalFunction(state, "load", SandboxedLoad);
    SetGlobalFunction(state, "dofile", nullptr);
    SetGlobalFunction(state, "loadfile", nullptr);
}

void LuaEngine::AddLibrary(LuaLibraryFunc library)
{
    mLibraries.push_back(library);
}

lua_State* LuaEngine::CreateState(const std::vector<std::string>& arguments, LuaLibraryFunc extraLibrary,
                                  EScriptTrust trust, EScriptTrust requester)
{
    StateMemory* memory = new StateMemory;
    memory->budget = &mBudget;
    lua_State* state = lua_newstate(CountedAlloc, memory);
    if (!state)
    {
        delete memory;
        VX::System::CPrint("LuaEngine::CreateState(): out of memory");
        return nullptr;
    }
    lua_atpanic(state, Panic);
    StateSetup setup = {&arguments, extraLibrary, &mLibraries, trust,
                        mReachesInterface && requester == SCRIPT_TRUSTED};
    if (lua_cpcall(state, SetUpState, &setup) != 0)
    {
        VX::System::CPrint("LuaEngine::CreateState(): %s", ErrorText(state, -1));
        CloseState(state);
        return nullptr;
    }
    return state;
}

bool LuaEngine::ReachesInterface(lua_State* state)
{
    if (GetStateTrust(state) == SCRIPT_TRUSTED)
        return true;
    lua_pushlightuserdata(state, &gPersonsStateKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    bool persons = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return persons;
}

EScriptTrust LuaEngine::GetStateTrust(lua_State* state)
{
    lua_pushlightuserdata(state, &gTrustedStateKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    bool trusted = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return trusted ? SCRIPT_TRUSTED : SCRIPT_SANDBOXED;
}

bool LuaEngine::IsInsideGameFolder(const std::string& fileName)
{
    std::vector<std::string> steps;
    return SplitRelativePath(fileName, steps);
}

bool LuaEngine::IsGameScript(const std::string& fileName)
{
    std::vector<std::string> steps;
    if (!SplitRelativePath(fileName, steps) || steps.size() < 2)
        return false;
    std::string first = steps[0];
    for (char& c : first)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return first == "data";
}

namespace
{
EScriptTrust TrustOfFile(EScriptTrust requester, const std::string& fileName)
{
    return requester == SCRIPT_TRUSTED && LuaEngine::IsGameScript(fileName) ? SCRIPT_TRUSTED : SCRIPT_SANDBOXED;
}

// A sandboxed script reads nothing outside the game folder: a local file that
// happens to be Lua (another program's settings) would hand its values over.
bool MayRead(const char* reporter, EScriptTrust trust, const std::string& fileName)
{
    if (trust == SCRIPT_TRUSTED || LuaEngine::IsInsideGameFolder(fileName))
        return true;
    VX::System::CPrint("%s: '%s' lies outside the game folder; sandboxed scripts read nothing there", reporter,
                       fileName.c_str());
    return false;
}
} // namespace

int LuaEngine::StartScript(const std::string& fileName, const std::vector<std::string>& arguments,
                           LuaLibraryFunc extraLibrary, EScriptTrust requester)
{
    return StartChunk(fileName, nullptr, arguments, extraLibrary, TrustOfFile(requester, fileName), requester);
}

void LuaEngine::StartString(const std::string& chunk, const std::vector<std::string>& arguments, EScriptTrust trust)
{
    StartChunk(chunk, &chunk, arguments, nullptr, trust, trust);
}

int LuaEngine::StartChunk(const std::string& name, const std::string* text, const std::vector<std::string>& arguments,
                          LuaLibraryFunc extraLibrary, EScriptTrust trust, EScriptTrust requester)
{
    // Every running script holds a state and a turn at each update; the
    // scripts of a map are bounded in number as in memory.
    if (static_cast<int>(mScripts.size()) >= kMostScripts)
    {
        VX::System::CPrint("LuaEngine::StartScript(): '%s' does not start: %d scripts run already, the most one "
                           "engine runs",
                           text ? "(string)" : name.c_str(), kMostScripts);
        return -1;
    }
    VX::File* file = nullptr;
    if (!text)
    {
        // Named after StartScript on purpose: it is the call that asked for the file.
        if (!MayRead("LuaEngine::StartScript()", trust, name))
            return -1;
        file = FindScriptFile(name);
        if (!file)
        {
            VX::System::CPrint("Lua::StartScript:\nfile %s not found", name.c_str());
            return -1;
        }
    }

    lua_State* state = CreateState(arguments, extraLibrary, trust, requester);
    if (!state)
    {
        delete file;
        return -1;
    }
    int loaded = text ? LoadTextChunk(state, *text) : LoadFileChunk(state, file, name);
    delete file;
    if (loaded != 0)
    {
        VX::System::CPrint("Error loading script:\n%s", ErrorText(state, -1));
        CloseState(state);
        return -1;
    }

    RunningScript script;
    script.mState = state;
    script.mId = mNextScriptId++;
    script.mName = name;
    script.mStarted = false;
    mScripts.push_back(script);
    return script.mId;
}

std::vector<std::string> LuaEngine::RunOneShotScript(const std::string& fileName,
                                                     const std::vector<std::string>& arguments,
                                                     LuaLibraryFunc extraLibrary, EScriptTrust requester)
{
    std::vector<std::string> results;
    EScriptTrust trust = TrustOfFile(requester, fileName);
    if (!MayRead("LuaEngine::RunOneShotScript()", trust, fileName))
        return results;
    VX::File* file = FindScriptFile(fileName);
    if (!file)
    {
        VX::System::CPrint("LuaEngine::RunOneShotScript():\nError: Script '%s' - file not found.", fileName.c_str());
        return results;
    }

    lua_State* state = CreateState(arguments, extraLibrary, trust, requester);
    if (!state)
    {
        delete file;
        return results;
    }
    int loaded = LoadFileChunk(state, file, fileName);
    delete file;
    if (loaded != 0)
    {
        VX::System::CPrint("LuaEngine::RunOneShotScript():\nError: Load of '%s' failed: %s", fileName.c_str(),
                           ErrorText(state, -1));
        CloseState(state);
        return results;
    }

    if (mLineLimit >= 0)
    {
        InstallGuard(state);
        gGuardCounter = 0;
        gGuardLimit = mLineLimit;
    }
    mBudget.mWork = 0;

    lua_pushcfunction(state, ErrorHandler);
    lua_insert(state, 1);
    if (lua_pcall(state, 0, LUA_MULTRET, 1) != 0)
    {
        VX::System::CPrint("LuaEngine::RunOneShotScript():\nError: Execute of '%s' yielded an error.",
                           fileName.c_str());
        ReportMemoryCeiling(state, fileName);
        CloseState(state);
        return results;
    }

    // From the top down: the last result first, the handler at the bottom last.
    for (int index = lua_gettop(state); index >= 1; --index)
    {
        switch (lua_type(state, index))
        {
        case LUA_TBOOLEAN:
            results.push_back(lua_toboolean(state, index) ? "true" : "false");
            break;
        case LUA_TNUMBER:
            results.push_back(lua_tonumber(state, index) != 0 ? "true" : "false");
            break;
        case LUA_TSTRING:
        {
            size_t length = 0;
            const char* s = lua_tolstring(state, index, &length);
            // "?" is what a caller's own conversion makes of anything else:
            // it is left out like those values.
            if (!(length == 1 && s[0] == '?'))
                results.push_back(std::string(s, length));
            break;
        }
        default:
            break;
        }
    }
    CloseState(state);
    return results;
}

void LuaEngine::IncludeScript(lua_State* state, const std::string& fileName)
{
    // The included chunk runs with the caller's library: code that did not
    // come with the game must never land in a trusted state.
    EScriptTrust trust = GetStateTrust(state);
    if (trust == SCRIPT_TRUSTED && !IsGameScript(fileName))
    {
        VX::System::CPrint("LuaEngine::IncludeScript(): '%s' did not come with the game; a trusted script does not "
                           "include it",
                           fileName.c_str());
        return;
    }
    if (!MayRead("LuaEngine::IncludeScript()", trust, fileName))
        return;
    VX::File* file = FindScriptFile(fileName);
    if (!file)
    {
        VX::System::CPrint("Lua::Include:\nError: File '%s' not found", fileName.c_str());
        return;
    }
    int top = lua_gettop(state);
    bool refused = false;
    if (LoadFileChunk(state, file, fileName, &refused) != 0)
    {
        if (refused)
            VX::System::CPrint("LuaEngine::IncludeScript(): %s", ErrorText(state, -1));
        else
            VX::System::CPrint("LuaEngine::IncludeScript():\nError: Could not include '%s'", fileName.c_str());
    }
    else if (lua_pcall(state, 0, LUA_MULTRET, 0) != 0)
    {
        VX::System::CPrint("LuaEngine::IncludeScript(): Could not parse included file '%s'", fileName.c_str());
    }
    lua_settop(state, top);
    delete file;
}

void LuaEngine::Update()
{
    // A script may reach a loop that pumps the engine again; the scripts are
    // resumed by the outer update only, since the running one cannot be.
    if (mUpdating)
        return;
    mUpdating = true;
    mBudget.mWork = 0;
    // Scripts started during this update first run at the next one.
    const int firstNewId = mNextScriptId;
    std::list<RunningScript>::iterator it = mScripts.begin();
    while (it != mScripts.end() && it->mId < firstNewId)
    {
        mResumingId = it->mId;
        mResumingKilled = false;
        bool keep = ResumeScript(*it);
        mResumingId = -1;
        if (keep && !mResumingKilled)
        {
            ++it;
            continue;
        }
        CloseState(it->mState);
        it = mScripts.erase(it);
    }
    mUpdating = false;
}

// Resumes one script; false when it has ended, failed or yielded anything but
// the single true of vx.wait.
bool LuaEngine::ResumeScript(RunningScript& script)
{
    lua_State* state = script.mState;
    VX::ResetFPU();
    if (mLineLimit >= 0)
    {
        gGuardLimit = mLineLimit;
        gGuardCounter = 0;
    }

    int status;
    if (!script.mStarted)
    {
        if (mLineLimit >= 0)
            InstallGuard(state);
        // The handler sits under the chunk like the message handler of a
        // protected call; the resume itself leaves it alone.
        lua_pushcfunction(state, ErrorHandler);
        lua_insert(state, 1);
        script.mStarted = true;
        status = lua_resume(state, 0);
    }
    else
    {
        status = lua_resume(state, 0);
    }

    if (status == LUA_YIELD)
    {
        int count = lua_gettop(state);
        bool waits = count == 1 && lua_isboolean(state, 1) && lua_toboolean(state, 1);
        lua_settop(state, 0);
        return waits;
    }
    if (status == 0)
        return false;
    ReportMemoryCeiling(state, script.mName);

    // A run-time error leaves the dead script's stack as it was when the error
    // was raised, so the handler can still walk it; level 0 is where it failed.
    if (status == LUA_ERRRUN && lua_status(state) == LUA_ERRRUN)
        PrintStackTrace(state, ErrorText(state, -1), 0);
    else if (lua_isstring(state, -1))
        VX::System::CPrint("lua engine error:\n%s", lua_tostring(state, -1));
    return false;
}

bool LuaEngine::IsScriptAlive(int id) const
{
    for (const RunningScript& script : mScripts)
    {
        if (script.mId == id)
            return true;
    }
    return false;
}

void LuaEngine::KillScript(int id)
{
    if (id == mResumingId && mResumingId >= 0)
    {
        mResumingKilled = true;
        return;
    }
    for (std::list<RunningScript>::iterator it = mScripts.begin(); it != mScripts.end(); ++it)
    {
        if (it->mId == id)
        {
            CloseState(it->mState);
            mScripts.erase(it);
            return;
        }
    }
}

void LuaEngine::StopAllScripts()
{
    // The script being resumed is closed by the update once it has returned.
    std::list<RunningScript>::iterator it = mScripts.begin();
    while (it != mScripts.end())
    {
        if (it->mId == mResumingId && mResumingId >= 0)
        {
            mResumingKilled = true;
            ++it;
            continue;
        }
        CloseState(it->mState);
        it = mScripts.erase(it);
    }
}

namespace
{
// A console line that a sandboxed script issued hands its sandbox on.
EScriptTrust ConsoleLineTrust()
{
    return VX::gSystem && VX::gSystem->IsCommandSandboxed() ? SCRIPT_SANDBOXED : SCRIPT_TRUSTED;
}
} // namespace

void LuaEngine::ConsoleLuaScript(const std::string& arguments)
{
    if (!gConsoleLuaEngine)
        return;
    EScriptTrust requester = ConsoleLineTrust();
    std::string::size_type space = arguments.find(' ');
    if (space == std::string::npos || space == 0)
    {
        gConsoleLuaEngine->StartScript(arguments, std::vector<std::string>(), nullptr, requester);
        return;
    }
    std::vector<std::string> pieces;
    std::string piece;
    for (std::string::size_type i = space + 1; i <= arguments.size(); ++i)
    {
        if (i == arguments.size() || arguments[i] == ' ')
        {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        }
        else
        {
            piece += arguments[i];
        }
    }
    gConsoleLuaEngine->StartScript(arguments.substr(0, space), pieces, nullptr, requester);
}

void LuaEngine::ConsoleLuaString(const std::string& arguments)
{
    if (gConsoleLuaEngine)
        gConsoleLuaEngine->StartString(arguments, std::vector<std::string>(), ConsoleLineTrust());
}

namespace
{
// One character against a class of the pattern, as Lua 5.1's matcher has it.
bool MatchesClass(unsigned char c, unsigned char kind)
{
    bool matches;
    switch (std::tolower(kind))
    {
    case 'a': matches = std::isalpha(c) != 0; break;
    case 'c': matches = std::iscntrl(c) != 0; break;
    case 'd': matches = std::isdigit(c) != 0; break;
    case 'l': matches = std::islower(c) != 0; break;
    case 'p': matches = std::ispunct(c) != 0; break;
    case 's': matches = std::isspace(c) != 0; break;
    case 'u': matches = std::isupper(c) != 0; break;
    case 'w': matches = std::isalnum(c) != 0; break;
    case 'x': matches = std::isxdigit(c) != 0; break;
    case 'z': matches = c == 0; break;
    default: return kind == c;
    }
    return std::isupper(kind) ? !matches : matches;
}

// A set from its '[' at p to its ']' at close.
bool MatchesSet(unsigned char c, const unsigned char* p, const unsigned char* close)
{
    bool in = true;
    if (p[1] == '^')
    {
        in = false;
        ++p;
    }
    while (++p < close)
    {
        if (*p == '%' && p + 1 < close)
        {
            ++p;
            if (MatchesClass(c, *p))
                return in;
        }
        else if (p[1] == '-' && p + 2 < close)
        {
            p += 2;
            if (p[-2] <= c && c <= *p)
                return in;
        }
        else if (*p == c)
        {
            return in;
        }
    }
    return !in;
}

// The single item from p to end (exclusive) against one character.
bool MatchesItem(unsigned char c, const unsigned char* p, const unsigned char* end)
{
    switch (*p)
    {
    case '.': return true;
    case '%': return p + 1 < end ? MatchesClass(c, p[1]) : c == '%';
    case '[': return end - p >= 2 && end[-1] == ']' ? MatchesSet(c, p, end - 1) : true;
    default: return *p == c;
    }
}
} // namespace

double LuaEngine::PatternWork(const char* subjectText, size_t subjectLength, const char* patternText,
                              size_t patternLength, bool anchors, bool plain)
{
    const unsigned char* subject = reinterpret_cast<const unsigned char*>(subjectText);
    const unsigned char* pattern = reinterpret_cast<const unsigned char*>(patternText);
    const double places = static_cast<double>(subjectLength) + 1.0;
    const std::string specials = "^$*+?.([%-";
    bool special = false;
    for (size_t i = 0; i < patternLength && !special; ++i)
        special = pattern[i] != 0 && specials.find(static_cast<char>(pattern[i])) != std::string::npos;
    // Without those characters find searches rather than matches.
    if (plain || (anchors && !special))
        return places * (static_cast<double>(patternLength) + 1.0);

    enum EItem { SINGLE, OPTIONAL, REPEATED, SCANNING };
    struct Item
    {
        EItem kind;
        size_t from, to;
    };
    std::vector<Item> items;
    const size_t size = patternLength;
    size_t at = 0;
    bool anchored = false;
    if (anchors && size > 0 && pattern[0] == '^')
    {
        anchored = true;
        at = 1;
    }
    // The end of a set that starts at '[', as the matcher finds it: the first
    // character after "[" or "[^" belongs to it whatever it is.
    auto setEnd = [&](size_t open) {
        size_t j = open + 1;
        if (j < size && pattern[j] == '^')
            ++j;
        do
        {
            if (j >= size)
                return size;
            if (pattern[j++] == '%' && j < size)
                ++j;
        } while (j < size && pattern[j] != ']');
        return j < size ? j + 1 : size;
    };
    while (at < size)
    {
        const unsigned char c = pattern[at];
        if (c == '(' || c == ')')
        {
            items.push_back({SINGLE, at, at + 1});
            ++at;
            continue;
        }
        if (c == '$' && at + 1 == size)
            break;
        size_t end = at + 1;
        if (c == '%' && at + 1 < size)
        {
            const unsigned char d = pattern[at + 1];
            if (d == 'b')
            {
                // A balanced item scans the rest of the subject once.
                items.push_back({SCANNING, at, at});
                at = std::min(size, at + 4);
                continue;
            }
            if (d == 'f')
            {
                items.push_back({SINGLE, at, at});
                at = (at + 2 < size && pattern[at + 2] == '[') ? setEnd(at + 2) : at + 2;
                continue;
            }
            if (d >= '0' && d <= '9')
            {
                // A back reference compares up to the whole capture.
                items.push_back({SCANNING, at, at});
                at += 2;
                continue;
            }
            end = at + 2;
        }
        else if (c == '[')
        {
            end = setEnd(at);
        }
        EItem kind = SINGLE;
        const size_t classEnd = end;
        if (end < size)
        {
            const unsigned char q = pattern[end];
            if (q == '*' || q == '+' || q == '-')
                kind = REPEATED;
            else if (q == '?')
                kind = OPTIONAL;
            if (kind != SINGLE)
                ++end;
        }
        items.push_back({kind, at, classEnd});
        at = end;
    }

    // A repetition expands over no more characters than the longest run of
    // the subject its class matches; finding that run is work of its own.
    double work = 0.0;
    std::vector<double> expansions(items.size(), 0.0);
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].kind != REPEATED)
            continue;
        work += places;
        if (work > kWorkPerUpdate)
            return work;
        size_t longest = 0, run = 0;
        for (size_t k = 0; k < subjectLength; ++k)
        {
            run = MatchesItem(subject[k], pattern + items[i].from, pattern + items[i].to) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        expansions[i] = static_cast<double>(longest) + 1.0;
    }
    // From the end of the pattern back: the most steps a match of the rest
    // can take from one place.
    double steps = 1.0;
    for (size_t i = items.size(); i-- > 0;)
    {
        switch (items[i].kind)
        {
        case REPEATED:
            steps = expansions[i] + expansions[i] * steps;
            break;
        case OPTIONAL:
            steps = 1.0 + 2.0 * steps;
            break;
        case SCANNING:
            steps = places + steps;
            break;
        case SINGLE:
            steps = 1.0 + steps;
            break;
        }
    }
    return work + (anchored ? 1.0 : places) * steps;
}
