#include "engine/core/LuaEngine.h"

#include <lua5.1/lua.hpp>

#include <cctype>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/LuaEngineLibrary.h"
#include "engine/core/System.h"

LuaEngine* gConsoleLuaEngine = nullptr;

namespace
{

// Shared by every engine: scripts never run at the same time.
int32_t gGuardCounter = 0;
int32_t gGuardLimit = 0;
char gFileReadBuffer[1024];
char gTextReadBuffer[1024];

const int GUARD_HOOK_INTERVAL = 10;

void GuardHook(lua_State* state, lua_Debug*)
{
    if (gGuardCounter++ > gGuardLimit)
    {
        lua_pushstring(state, "Script ran for too long without a vx.wait() (infinite loop detection)");
        lua_error(state);
    }
}

void InstallGuard(lua_State* state)
{
    lua_sethook(state, GuardHook, LUA_MASKCOUNT, GUARD_HOOK_INTERVAL);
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

// Custom maps are installed by players from anywhere. A precompiled chunk is
// not checked by the loader and a malformed one can take over the program, so
// scripts from these folders are only ever loaded as source text.
bool IsUnderCustomMaps(const std::string& name)
{
    std::string folder;
    for (char c : name)
    {
        if (c == '/' || c == '\\')
        {
            if (folder == "custom")
                return true;
            folder.clear();
        }
        else
        {
            folder += char(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return false;
}

// The name as given, else the name with a 'c' appended, so that a '.lua' name
// also finds its precompiled '.luac' file.
VX::File* FindScriptFile(const std::string& name)
{
    VX::File* file = VX::OpenFile(name);
    if (!file && !IsUnderCustomMaps(name))
        file = VX::OpenFile(name + "c");
    return file;
}

bool StartsAsPrecompiled(VX::File* file)
{
    int start = file->Tell();
    unsigned char first = 0;
    int got = file->Read(&first, 1);
    file->Seek(start, 0);
    return got == 1 && first == static_cast<unsigned char>(LUA_SIGNATURE[0]);
}

// Loads a file's chunk onto the state's stack (or its error message).
int LoadFileChunk(lua_State* state, VX::File* file, const std::string& name)
{
    if (IsUnderCustomMaps(name) && StartsAsPrecompiled(file))
    {
        lua_pushfstring(state, "%s: precompiled scripts are not loaded from custom maps", name.c_str());
        return LUA_ERRSYNTAX;
    }
    FileReader reader = {file};
    std::string chunkName = "@" + name;
    return lua_load(state, ReadFilePiece, &reader, chunkName.c_str());
}

int LoadTextChunk(lua_State* state, const std::string& text)
{
    TextReader reader = {&text, 0};
    return lua_load(state, ReadTextPiece, &reader, text.c_str());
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
};

void OpenStandardLibrary(lua_State* state, lua_CFunction open, const char* name)
{
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

// Runs protected: an allocation failure or a failing library ends the set-up
// with an error instead of aborting the program. Nothing here owns memory.
int SetUpState(lua_State* state)
{
    const StateSetup* setup = static_cast<const StateSetup*>(lua_touserdata(state, 1));
    lua_settop(state, 0);

    // The debug library stays closed: scripts get no way around the guard.
    OpenStandardLibrary(state, luaopen_base, "");
    OpenStandardLibrary(state, luaopen_io, LUA_IOLIBNAME);
    OpenStandardLibrary(state, luaopen_os, LUA_OSLIBNAME);
    OpenStandardLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenStandardLibrary(state, luaopen_table, LUA_TABLIBNAME);
    OpenStandardLibrary(state, luaopen_math, LUA_MATHLIBNAME);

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
    VX::IniFile* ini = VX::IniFile::Open("config/system.ini");
    if (ini)
    {
        mLineLimit = ini->GetIntValue("LuaScript", "MaxLines", 25000);
        VX::IniFile::Close(ini);
    }
}

LuaEngine::~LuaEngine()
{
    for (RunningScript& script : mScripts)
        lua_close(script.mState);
    mScripts.clear();
    mLibraries.clear();
}

void LuaEngine::AddLibrary(LuaLibraryFunc library)
{
    mLibraries.push_back(library);
}

lua_State* LuaEngine::CreateState(const std::vector<std::string>& arguments, LuaLibraryFunc extraLibrary)
{
    lua_State* state = luaL_newstate();
    if (!state)
    {
        VX::System::CPrint("LuaEngine::CreateState(): out of memory");
        return nullptr;
    }
    StateSetup setup = {&arguments, extraLibrary, &mLibraries};
    if (lua_cpcall(state, SetUpState, &setup) != 0)
    {
        VX::System::CPrint("LuaEngine::CreateState(): %s", ErrorText(state, -1));
        lua_close(state);
        return nullptr;
    }
    return state;
}

int LuaEngine::StartScript(const std::string& fileName, const std::vector<std::string>& arguments,
                           LuaLibraryFunc extraLibrary)
{
    return StartChunk(fileName, nullptr, arguments, extraLibrary);
}

void LuaEngine::StartString(const std::string& chunk, const std::vector<std::string>& arguments)
{
    StartChunk(chunk, &chunk, arguments, nullptr);
}

int LuaEngine::StartChunk(const std::string& name, const std::string* text, const std::vector<std::string>& arguments,
                          LuaLibraryFunc extraLibrary)
{
    VX::File* file = nullptr;
    if (!text)
    {
        file = FindScriptFile(name);
        if (!file)
        {
            VX::System::CPrint("Lua::StartScript:\nfile %s not found", name.c_str());
            return -1;
        }
    }

    lua_State* state = CreateState(arguments, extraLibrary);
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
        lua_close(state);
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
                                                     LuaLibraryFunc extraLibrary)
{
    std::vector<std::string> results;
    VX::File* file = FindScriptFile(fileName);
    if (!file)
    {
        VX::System::CPrint("LuaEngine::RunOneShotScript():\nError: Script '%s' - file not found.", fileName.c_str());
        return results;
    }

    lua_State* state = CreateState(arguments, extraLibrary);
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
        lua_close(state);
        return results;
    }

    if (mLineLimit >= 0)
    {
        InstallGuard(state);
        gGuardCounter = 0;
        gGuardLimit = mLineLimit;
    }

    lua_pushcfunction(state, ErrorHandler);
    lua_insert(state, 1);
    if (lua_pcall(state, 0, LUA_MULTRET, 1) != 0)
    {
        VX::System::CPrint("LuaEngine::RunOneShotScript():\nError: Execute of '%s' yielded an error.",
                           fileName.c_str());
        lua_close(state);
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
            results.push_back(std::string(s, length));
            break;
        }
        default:
            break; // "?" is left out
        }
    }
    lua_close(state);
    return results;
}

void LuaEngine::IncludeScript(lua_State* state, const std::string& fileName)
{
    VX::File* file = FindScriptFile(fileName);
    if (!file)
    {
        VX::System::CPrint("Lua::Include:\nError: File '%s' not found", fileName.c_str());
        return;
    }
    int top = lua_gettop(state);
    if (LoadFileChunk(state, file, fileName) != 0)
        VX::System::CPrint("LuaEngine::IncludeScript():\nError: Could not include '%s'", fileName.c_str());
    else if (lua_pcall(state, 0, LUA_MULTRET, 0) != 0)
        VX::System::CPrint("LuaEngine::IncludeScript(): Could not parse included file '%s'", fileName.c_str());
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
        lua_close(it->mState);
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
            lua_close(it->mState);
            mScripts.erase(it);
            return;
        }
    }
}

void LuaEngine::ConsoleLuaScript(const std::string& arguments)
{
    if (!gConsoleLuaEngine)
        return;
    std::string::size_type space = arguments.find(' ');
    if (space == std::string::npos || space == 0)
    {
        gConsoleLuaEngine->StartScript(arguments, std::vector<std::string>());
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
    gConsoleLuaEngine->StartScript(arguments.substr(0, space), pieces);
}

void LuaEngine::ConsoleLuaString(const std::string& arguments)
{
    if (gConsoleLuaEngine)
        gConsoleLuaEngine->StartString(arguments, std::vector<std::string>());
}
