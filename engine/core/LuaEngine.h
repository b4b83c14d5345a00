#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

struct lua_State;

// Registers functions in a fresh script state (mission libraries and the like).
typedef void (*LuaLibraryFunc)(lua_State* state);

// What a script may reach. Map and mission scripts of custom maps come from
// other players, so only code that came with the game, or that the person at
// the developer console typed, gets the whole library; everything else runs
// sandboxed: no files, no processes, no debug library, no precompiled chunks
// (the Lua loader does not check bytecode, and a malformed chunk can take over
// the program).
enum EScriptTrust
{
    SCRIPT_SANDBOXED = 0,
    SCRIPT_TRUSTED = 1,
};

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

    // What the scripts of one engine take together: memory, whose ceiling is
    // [LuaScript] MaxMemoryKB of config/system.ini (a map's scripts may come
    // from anyone and must not take the machine's memory), and the library
    // work charged since the engine's last update.
    struct Budget
    {
        size_t mMemoryUsed = 0;
        size_t mMemoryLimit = 0;
        double mWork = 0;
    };
    // The library work the scripts of one engine may take in one update (a
    // step of matching, a character copied): about a second at most.
    static constexpr double kWorkPerUpdate = 128.0 * 1024 * 1024;
    // The scripts one engine runs at once.
    static constexpr int kMostScripts = 64;

    // The most steps Lua 5.1's matcher can take for a pattern over a subject:
    // a repetition ("*", "+", "-") tries the rest after each length it can
    // take, up to the longest run of the subject its class matches; an
    // optional item tries both ways; anchored patterns (when the call takes
    // "^") start at one place only, others at every one. A plain search
    // compares the pattern at every place.
    static double PatternWork(const char* subject, size_t subjectLength, const char* pattern, size_t patternLength,
                              bool anchors, bool plain);

    LuaEngine();
    ~LuaEngine();
    LuaEngine(const LuaEngine&) = delete;
    LuaEngine& operator=(const LuaEngine&) = delete;

    void AddLibrary(LuaLibraryFunc library);
    // The script id, or -1 when the script will never run. A file runs trusted
    // only when it came with the game and whoever asks for it is trusted.
    int StartScript(const std::string& fileName, const std::vector<std::string>& arguments,
                    LuaLibraryFunc extraLibrary = nullptr, EScriptTrust requester = SCRIPT_TRUSTED);
    // A text chunk has no origin of its own: sandboxed unless the caller vouches
    // for it (the developer console for what a person typed).
    void StartString(const std::string& chunk, const std::vector<std::string>& arguments,
                     EScriptTrust trust = SCRIPT_SANDBOXED);
    std::vector<std::string> RunOneShotScript(const std::string& fileName, const std::vector<std::string>& arguments,
                                              LuaLibraryFunc extraLibrary = nullptr,
                                              EScriptTrust requester = SCRIPT_TRUSTED);
    // Into a sandboxed state only source text from inside the game folder; into
    // a trusted one only files that came with the game.
    static void IncludeScript(lua_State* state, const std::string& fileName);
    void Update();
    bool IsScriptAlive(int id) const;
    void KillScript(int id);
    // Closes every running script; ids go on counting from where they were.
    void StopAllScripts();
    int GetScriptCount() const { return static_cast<int>(mScripts.size()); }
    // The running scripts in the order they run, and the id the next one takes.
    const std::list<RunningScript>& GetScripts() const { return mScripts; }
    int GetNextScriptId() const { return mNextScriptId; }

    // Handlers of the console commands "sys.luascript" and "sys.luastring". A
    // line that a sandboxed script issued starts a sandboxed script.
    static void ConsoleLuaScript(const std::string& arguments);
    static void ConsoleLuaString(const std::string& arguments);

    // For a state that runs in the lockstep, called by its library callback:
    // chunks that use the ^ operator are refused when they load (files,
    // text, loadstring and load alike; dofile and loadfile are gone), and
    // next, pairs and table.foreach refuse tables keyed by addresses.
    static void MakeDeterministic(lua_State* state);

    // Whether the state was opened with the whole library. A state this engine
    // did not make counts as sandboxed.
    static EScriptTrust GetStateTrust(lua_State* state);
    // The console's engine runs what the person at this machine asks for: a
    // script they start there may press the interface and move the pointer,
    // sandboxed or not. Scripts of a map, and what a sandboxed script asks
    // for, never do; trusted states always may.
    void SetReachesInterface(bool reaches) { mReachesInterface = reaches; }
    static bool ReachesInterface(lua_State* state);
    // Came with the game: a relative path into the game's own data folder
    // ("data/", in its archives or loose), without "." or ".." steps. Custom
    // maps, peers' names and anything else are not.
    static bool IsGameScript(const std::string& fileName);
    // A relative path that stays inside the game folder; sandboxed scripts
    // load nothing else.
    static bool IsInsideGameFolder(const std::string& fileName);

private:
    int StartChunk(const std::string& name, const std::string* text, const std::vector<std::string>& arguments,
                   LuaLibraryFunc extraLibrary, EScriptTrust trust, EScriptTrust requester);
    lua_State* CreateState(const std::vector<std::string>& arguments, LuaLibraryFunc extraLibrary,
                           EScriptTrust trust, EScriptTrust requester);
    bool ResumeScript(RunningScript& script);

    std::list<RunningScript> mScripts;
    std::vector<LuaLibraryFunc> mLibraries;
    int32_t mLineLimit;
    static const int kDefaultMemoryKB = 256 * 1024;
    static const int kLeastMemoryKB = 1024;
    static const int kMostMemoryKB = 4 * 1024 * 1024;
    Budget mBudget;
    bool mReachesInterface = false;
    int32_t mNextScriptId;
    // A script may kill itself (or its engine's other scripts) from inside a
    // resume; its state is closed only once the resume has returned.
    int mResumingId = -1;
    bool mResumingKilled = false;
    bool mUpdating = false;
};

// The console's engine, created and destroyed by VX::System.
extern LuaEngine* gConsoleLuaEngine;
