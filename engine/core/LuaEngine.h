#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

struct lua_State;

// Registers functions in a fresh script state (mission libraries and the like).
typedef void (*LuaLibraryFunc)(lua_State* state);

// A host of Lua scripts. Every script has an interpreter state of its own and
// runs as a coroutine: it runs until it calls vx.wait, is resumed once per
// Update, and ends when its main chunk returns. One-shot scripts run to the end
// at once. A count hook stops scripts that never wait.
class LuaEngine
{
public:
    struct RunningScript
    {
        lua_State* mState;
        int mId;
        std::string mName;
        bool mStarted;
    };

    LuaEngine();
    ~LuaEngine();
    LuaEngine(const LuaEngine&) = delete;
    LuaEngine& operator=(const LuaEngine&) = delete;

    void AddLibrary(LuaLibraryFunc library);
    // The script id, or -1 when the script will never run.
    int StartScript(const std::string& fileName, const std::vector<std::string>& arguments,
                    LuaLibraryFunc extraLibrary = nullptr);
    void StartString(const std::string& chunk, const std::vector<std::string>& arguments);
    std::vector<std::string> RunOneShotScript(const std::string& fileName, const std::vector<std::string>& arguments,
                                              LuaLibraryFunc extraLibrary = nullptr);
    static void IncludeScript(lua_State* state, const std::string& fileName);
    void Update();
    bool IsScriptAlive(int id) const;
    void KillScript(int id);

    // Handlers of the console commands "sys.luascript" and "sys.luastring".
    static void ConsoleLuaScript(const std::string& arguments);
    static void ConsoleLuaString(const std::string& arguments);

private:
    int StartChunk(const std::string& name, const std::string* text, const std::vector<std::string>& arguments,
                   LuaLibraryFunc extraLibrary);
    lua_State* CreateState(const std::vector<std::string>& arguments, LuaLibraryFunc extraLibrary);
    bool ResumeScript(RunningScript& script);

    std::list<RunningScript> mScripts;
    std::vector<LuaLibraryFunc> mLibraries;
    int32_t mLineLimit;
    int32_t mNextScriptId;
    // A script may kill itself (or its engine's other scripts) from inside a
    // resume; its state is closed only once the resume has returned.
    int mResumingId = -1;
    bool mResumingKilled = false;
    bool mUpdating = false;
};

// The console's engine, created and destroyed by VX::System.
extern LuaEngine* gConsoleLuaEngine;
