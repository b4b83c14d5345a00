#include "game/missions/ScriptManager.h"

#include "engine/core/System.h"

ScriptManager gScriptManager;

void ScriptManager::Init() {}

void ScriptManager::Destroy() {}

std::vector<std::string> ScriptManager::CallScript(const std::string& name, const std::vector<std::string>&)
{
    VX::System::CPrint("ScriptManager::CallScript(): no script engine to run %s", name.c_str());
    return {};
}

int ScriptManager::StartDeterministicScript(const std::string& name, const std::vector<std::string>&)
{
    VX::System::CPrint("ScriptManager::StartDeterministicScript(): no script engine to run %s", name.c_str());
    return -1;
}

void ScriptManager::Update() {}

bool ScriptManager::ExecuteMessage(Command&)
{
    return false;
}
