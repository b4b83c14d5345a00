#pragma once

#include <string>
#include <vector>

#include "engine/core/LuaEngine.h"

class Message;

// The game's two script engines. The deterministic one runs inside the world
// step on every machine and may change the world; the local one runs this
// machine's interface scripts, which reach the world only through orders. A
// local wish to start a deterministic script travels as a kind-5 order, so
// every machine starts it at the same step with the same id.
class ScriptManager
{
public:
    ScriptManager() = default;
    ~ScriptManager();
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    // The deterministic engine first, then the local one, each with its
    // libraries; reads the names a kind-5 order may start.
    void Init();
    void Destroy();
    // The deterministic engine, then the local one.
    void Update();

    void StartLocalScript(const std::string& name, const std::vector<std::string>& arguments);
    // The script id, or -1.
    int StartDeterministicScript(const std::string& name, const std::vector<std::string>& arguments,
                                 LuaLibraryFunc extraLibrary = nullptr);
    // Runs a script once in the deterministic engine; its result strings, the
    // last value first, empty on any failure.
    std::vector<std::string> CallScript(const std::string& name, const std::vector<std::string>& arguments,
                                        LuaLibraryFunc extraLibrary = nullptr);
    void KillScript(int id);
    bool IsScriptAlive(int id) const;

    // A kind-5 order: starts the script it names, when a kind-5 order may
    // name it. True: the order is used up either way.
    bool ExecuteMessage(Message& message);
    // Queues the kind-5 order that starts the script on every machine; a
    // start whose order would not travel is refused with a console line.
    static void SendStartDeterministicScript(const std::string& name, const std::vector<std::string>& arguments);

    // Whether a kind-5 order may start this name.
    bool IsStartableByOrder(const std::string& name) const;

    LuaEngine* GetDeterministicEngine() const { return mDeterministicEngine; }
    LuaEngine* GetLocalEngine() const { return mLocalEngine; }

private:
    void ReadScriptsStartableByOrder();

    LuaEngine* mDeterministicEngine = nullptr;
    LuaEngine* mLocalEngine = nullptr;
    std::vector<std::string> mScriptsStartableByOrder;
};

extern ScriptManager gScriptManager;
