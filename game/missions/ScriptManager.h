#pragma once

#include <string>
#include <vector>

class Command;

// The holder of the deterministic and the local script engine. It holds no
// engines and no script libraries: no script runs, and each request says so
// on the console.
class ScriptManager
{
public:
    void Init();
    void Destroy();
    // Runs a script once in the deterministic engine; its result strings.
    std::vector<std::string> CallScript(const std::string& name, const std::vector<std::string>& arguments);
    // Starts a script in the deterministic engine; its id, -1 when none started.
    int StartDeterministicScript(const std::string& name, const std::vector<std::string>& arguments);
    void Update();
    // A kind-5 message: a script start. False when nothing was started.
    bool ExecuteMessage(Command& command);
};

extern ScriptManager gScriptManager;
