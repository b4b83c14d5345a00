/*
 * Runs a graph node's Lua script as a mission. init starts the script, Update checks at each call
 * that it is still alive, and deinit or the end of the mission kills it. What the player does goes
 * into mEvents as event names, which GetEvent hands out oldest first. mScriptId is -1 while no
 * script is held, so the code tests it before killing a script or watching it.
 */
#include "game/missions/LuaMission.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Network.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/missions/EventEngine.h"
#include "game/missions/EventNode.h"
#include "game/missions/MissionScriptLibrary.h"
#include "game/missions/ScriptIds.h"
#include "game/missions/ScriptManager.h"

namespace
{
const char* const kFailedScriptLine = "LUA: Missionscript failed.";
const char* const kFailedScriptSound = "data/sound/fx/alarm.wav";
} // namespace

LuaMission::LuaMission(EventNode* node)
    : Mission(node, MISSION_LUA), mScriptId(-1), mScriptRunning(false), mStartFailed(false)
{
}

std::vector<std::string> LuaMission::GetScriptArguments() const
{
    std::vector<std::string> arguments;
    // The family's place in gFamilies becomes its number: the third family gives 2. A mission
    // without a family falls back to number 0.
    const std::ptrdiff_t index = mFamily != nullptr ? mFamily - gFamilies : -1;
    char text[16];
    std::snprintf(text, sizeof(text), "%u",
                  static_cast<unsigned>(MakeScriptId(SCRIPTID_FAMILY, static_cast<uint32_t>(index < 0 ? 0 : index))));
    arguments.push_back(text);
    if (mNode != nullptr && !mNode->GetExtraArguments().empty())
        arguments.push_back(mNode->GetExtraArguments());
    return arguments;
}

void LuaMission::init()
{
    const std::string script = mNode != nullptr ? mNode->GetScript() : std::string();
    mScriptId = gScriptManager.StartDeterministicScript(script, GetScriptArguments(), RegisterMissionScriptLibrary);
    mScriptRunning = true;
    // An id of -1 also stands for a mission that has no script yet or no longer, so a failed start
    // needs its own flag for Update to notice it.
    mStartFailed = mScriptId == -1;
}

void LuaMission::deinit()
{
    if (mScriptId != -1)
        gScriptManager.KillScript(mScriptId);
    mScriptId = -1;
    mScriptRunning = false;
    mStartFailed = false;
}

// Clearing the id and the start flag makes this happen once per failure: the next Update finds
// neither condition true.
void LuaMission::ReportFailedScript()
{
    // Every machine runs the script and sees it die; the host alone tells
    // the players, so each reads the line once.
    if (g_pWorld != nullptr && g_pWorld->IsHosting() && VX::gNetwork != nullptr)
        VX::gNetwork->SendToAll(VX::Network::MT_CHAT, kFailedScriptLine,
                                static_cast<unsigned int>(std::strlen(kFailedScriptLine) + 1), true, 0);
    // Outside the host test above, so the sound is posted on each machine that sees the script
    // die.
    PostSoundSample(kFailedScriptSound);
    mScriptId = -1;
    mStartFailed = false;
    // Nothing runs any more: the manager lets the graph move on once the
    // player has closed the mission.
    mScriptRunning = false;
    SetCompleted();
}

void LuaMission::Update()
{
    if (mStartFailed || (mScriptId != -1 && !gScriptManager.IsScriptAlive(mScriptId)))
        ReportFailedScript();
    // Runs after the failure check, which leaves the id at -1, so a dead script is not killed
    // again here.
    if (IsEnded() && mScriptId != -1)
    {
        gScriptManager.KillScript(mScriptId);
        mScriptId = -1;
        mScriptRunning = false;
    }
}

bool LuaMission::IsPlayPossible()
{
    // A node without a guard script cannot be played through this mission.
    if (mNode == nullptr || mNode->GetGuardScript().empty())
        return false;
    const std::vector<std::string> results =
        gScriptManager.CallScript(mNode->GetGuardScript(), GetScriptArguments(), RegisterMissionScriptLibrary);
    if (results.empty())
    {
        // A guard that cannot answer would be asked again at every talk with
        // the boss: the family's graph stops instead.
        if (mNode->GetEngine() != nullptr)
            mNode->GetEngine()->haltExecution();
        return false;
    }
    // Just the first result counts, and as exact text: "True" or "1" refuses the mission.
    return results[0] == "true";
}

void LuaMission::GetMissionStatus()
{
    mEvents.push_back("GetMissionStatus");
}

std::string LuaMission::GetDescription()
{
    return mNode != nullptr ? mNode->GetDescription() : std::string();
}

void LuaMission::MissionResponse(int)
{
    mEvents.push_back("MissionResponse");
}

void LuaMission::StartMission()
{
    mEvents.push_back("StartMission");
}

void LuaMission::EndMission()
{
    // Without a script nobody would read the event, so it is not queued; the markers and
    // description are reset either way.
    if (mScriptId != -1)
        mEvents.push_back("MissionComplete");
    ResetMarkersAndDescription();
}

std::string LuaMission::GetEvent()
{
    if (IsEnded() || mEvents.empty())
        return std::string();
    std::string event = mEvents.front();
    mEvents.pop_front();
    return event;
}
