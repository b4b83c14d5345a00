/*
 * Gives Lua scripts the library "mission", whose functions take a family as their first argument.
 * The family leads to its mission graph, and the call then acts on the graph itself or on the
 * mission of its current node. Where the graph is null, nothing is changed and the script gets no
 * result. Some functions also need the graph to be running, others only need it to exist. Each
 * function returns the number of results it pushed, which is 0 except in the two that read a
 * value.
 */
#include "game/missions/MissionScriptLibrary.h"

#include <string>

#include "engine/core/ScriptApi.h"
#include "game/core/LocaleTable.h"
#include "game/missions/EventEdge.h"
#include "game/missions/EventEngine.h"
#include "game/missions/EventNode.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionManager.h"
#include "game/missions/ScriptArguments.h"
#include "game/missions/ScriptIds.h"

namespace
{
const int kTextCategoryMissionShortDescription = 13;
const char* const kMustBeString = "Type mismatch. Parameter must be a string.";

// The family's graph, after the family argument's checks; null for the id
// -1 (no family) and for a family without a graph.
EventEngine* GraphArgument(lua_State* state, int count)
{
    // The count includes the family itself, so a function with one further string asks for 2.
    CheckRequiredParams(state, count);
    const int family = GetFamilyID(state, 1);
    if (!CheckValidFamily(state, family))
        return nullptr;
    return gMissionManager.getMission(family);
}

// A null graph counts as not running, so callers can use this as their only test before touching
// the engine.
bool Runs(const EventEngine* engine)
{
    return engine != nullptr && engine->IsRunning();
}

Mission* CurrentMission(const EventEngine* engine)
{
    if (engine == nullptr || engine->GetCurrentNode() == nullptr)
        return nullptr;
    return engine->GetCurrentNode()->GetMission();
}

void RequireString(lua_State* state, int index, const char* message)
{
    if (!ScriptApi::IsString(state, index))
        ScriptApi::ArgError(state, index, message);
}

std::string StringArgument(lua_State* state, int index)
{
    size_t length = 0;
    // The length comes along with the text, so a string with zero bytes inside is copied whole.
    // Null becomes an empty string.
    const char* text = ScriptApi::ToString(state, index, &length);
    return text != nullptr ? std::string(text, length) : std::string();
}

int SetEdgeLock(lua_State* state, bool locked)
{
    EventEngine* engine = GraphArgument(state, 2);
    // The argument is checked before the graph's state, so a wrong type is noticed even when the
    // graph is null or idle.
    RequireString(state, 2, kMustBeString);
    if (!Runs(engine))
        return 0;
    // A name that matches no edge is ignored, both for locking and for unlocking.
    EventEdge* edge = engine->FindEdge(StringArgument(state, 2));
    if (edge != nullptr && locked)
        edge->Lock();
    else if (edge != nullptr)
        edge->Unlock();
    return 0;
}

int MissionLockEdge(lua_State* state)
{
    return SetEdgeLock(state, true);
}

int MissionUnlockEdge(lua_State* state)
{
    return SetEdgeLock(state, false);
}

int MissionSetKeyValue(lua_State* state)
{
    EventEngine* engine = GraphArgument(state, 3);
    RequireString(state, 2, kMustBeString);
    RequireString(state, 3, kMustBeString);
    // On a graph that isn't running the pair is dropped, not kept for later.
    if (Runs(engine))
        engine->GetArguments().SetValue(StringArgument(state, 2), StringArgument(state, 3));
    return 0;
}

int MissionGetKeyValue(lua_State* state)
{
    EventEngine* engine = GraphArgument(state, 2);
    RequireString(state, 2, kMustBeString);
    // There are three outcomes: no graph gives no result at all, an idle graph gives an empty
    // string, and a running graph gives what its arguments hold for the key.
    if (engine == nullptr)
        return 0;
    if (!engine->IsRunning())
    {
        ScriptApi::PushString(state, "");
        return 1;
    }
    const std::string& value = engine->GetArguments().GetValue(StringArgument(state, 2));
    ScriptApi::PushString(state, value.c_str(), value.size());
    return 1;
}

int MissionClearKeys(lua_State* state)
{
    EventEngine* engine = GraphArgument(state, 1);
    if (Runs(engine))
        engine->GetArguments().Clear();
    return 0;
}

int MissionGetLastEvent(lua_State* state)
{
    EventEngine* engine = GraphArgument(state, 1);
    if (engine == nullptr)
        return 0;
    // The event belongs to the current node, so a running graph that hasn't entered one yet also
    // answers with an empty string.
    if (!engine->IsRunning() || engine->GetCurrentNode() == nullptr)
    {
        ScriptApi::PushString(state, "");
        return 1;
    }
    // Held in a local string, so that the pointer and the length passed on belong to the same
    // text.
    const std::string event = engine->GetCurrentNode()->GetEvent();
    ScriptApi::PushString(state, event.c_str(), event.size());
    return 1;
}

int MissionShowCloseDialog(lua_State* state)
{
    EventEngine* engine = GraphArgument(state, 2);
    RequireString(state, 2, "Type mismatch. Parameter must be a string (maintext).");
    int speech = -1;
    // The speech is optional. It is used only when there are exactly 3 arguments and the third is
    // a number; otherwise it stays -1 and the dialog opens without speech.
    if (ScriptApi::GetArgCount(state) == 3 && ScriptApi::IsNumber(state, 3))
        speech = ScriptArguments::TruncatedInt(ScriptApi::ToNumber(state, 3));
    Mission* mission = CurrentMission(engine);
    // The graph needn't be running here; a current node with a mission is enough.
    if (mission != nullptr)
        mission->ShowCloseDialog(StringArgument(state, 2), speech);
    return 0;
}

int MissionShowOkCloseDialog(lua_State* state)
{
    EventEngine* engine = GraphArgument(state, 3);
    RequireString(state, 2, "Type mismatch. Parameter must be a string (maintext).");
    RequireString(state, 3, "Type mismatch. Parameter must be a string (sample_path).");
    // The speech isn't chosen by the script here: the mission picks it by whether it is the
    // family's first.
    Mission* mission = CurrentMission(engine);
    if (mission != nullptr)
        mission->ShowOkCloseDialog(StringArgument(state, 2), StringArgument(state, 3));
    return 0;
}

int MissionSetWarMode(lua_State* state)
{
    EventEngine* engine = GraphArgument(state, 1);
    // Changes the graph only. Mission::SetEnded with war, as used in a shutdown, marks the mission
    // as ended as well.
    if (Runs(engine))
        engine->SetWarMode();
    return 0;
}

int MissionInjectNode(lua_State* state)
{
    EventEngine* engine = GraphArgument(state, 5);
    RequireString(state, 2, "Type mismatch. Parameter must be a string (script).");
    RequireString(state, 3, "Type mismatch. Parameter must be a string (guardscript).");
    RequireString(state, 4, "Type mismatch. Parameter must be a string (extraargs).");
    if (!ScriptApi::IsNumber(state, 5))
        ScriptApi::ArgError(state, 5, "Type mismatch. Parameter must be a number (weight).");
    const float weight = static_cast<float>(ScriptApi::ToNumber(state, 5));
    // Needs a graph but not a running one, so a script can also add a node while the graph is
    // idle.
    if (engine != nullptr)
        engine->injectDynamicNode(StringArgument(state, 2), StringArgument(state, 3), StringArgument(state, 4),
                                  weight);
    return 0;
}

int MissionEndMission(lua_State* state)
{
    EventEngine* engine = GraphArgument(state, 1);
    Mission* mission = Runs(engine) ? CurrentMission(engine) : nullptr;
    // Only marks the mission as completed. An accepted mission then ends and closes with the next
    // answer that reaches HandleResponse.
    if (mission != nullptr)
        mission->SetCompleted();
    return 0;
}

int MissionEndScript(lua_State* state)
{
    EventEngine* engine = GraphArgument(state, 1);
    if (engine == nullptr)
        return 0;
    // The same default text that Mission::ResetMarkersAndDescription sets, so that the finished
    // script's description doesn't stay behind. It is set before the engine is told that the
    // script is done.
    engine->SetDescription(
        LocaleTable::Get().GetText("I need to talk to you.", kTextCategoryMissionShortDescription), " ", " ");
    engine->scriptFinished();
    return 0;
}

// Both ids are read before either is checked.
int SetBuildingMarker(lua_State* state, bool shown)
{
    CheckRequiredParams(state, 2);
    const int family = GetFamilyID(state, 1);
    const int building = GetBuildingID(state, 2);
    // Both results are stored before they are tested; joined in one condition, a failed family
    // check would skip the building check.
    const bool validFamily = CheckValidFamily(state, family);
    const bool validBuilding = CheckValidBuilding(state, building);
    if (!validFamily || !validBuilding)
        return 0;
    // The mark goes to the current mission and is posted under that mission's owner number, not
    // under kScriptMarksOwner.
    Mission* mission = CurrentMission(gMissionManager.getMission(family));
    if (mission != nullptr && shown)
        mission->ShowBuildingMarker(building);
    else if (mission != nullptr)
        mission->HideBuildingMarker(building);
    return 0;
}

int MissionAddBuildingMarker(lua_State* state)
{
    return SetBuildingMarker(state, true);
}

int MissionRemoveBuildingMarker(lua_State* state)
{
    return SetBuildingMarker(state, false);
}

int MissionAcceptMission(lua_State* state)
{
    Mission* mission = CurrentMission(GraphArgument(state, 1));
    // Takes the same path as a player's answer, so the effect depends on the mission's state: an
    // offer is accepted, a completed mission is ended and closed, and one in between receives 0
    // through MissionResponse.
    if (mission != nullptr)
        mission->HandleResponse(0);
    return 0;
}

int MissionSetDescription(lua_State* state)
{
    EventEngine* engine = GraphArgument(state, 4);
    RequireString(state, 2, "Type mismatch. Parameter must be a string (description (line 1))");
    RequireString(state, 3, "Type mismatch. Parameter must be a string (description (line 2))");
    RequireString(state, 4, "Type mismatch. Parameter must be a string (description (line 3))");
    // The three lines are replaced together, and the graph needn't be running.
    if (engine != nullptr)
        engine->SetDescription(StringArgument(state, 2), StringArgument(state, 3), StringArgument(state, 4));
    return 0;
}

int MissionRegisterContract(lua_State* state)
{
    CheckRequiredParams(state, 2);
    const int family = GetFamilyID(state, 1);
    const int character = GetCharacterID(state, 2);
    const bool validFamily = CheckValidFamily(state, family);
    const bool validCharacter = CheckValidCharacter(state, character);
    if (!validFamily || !validCharacter)
        return 0;
    // The contract is registered with the graph and not with a mission, so it works without a
    // current node.
    EventEngine* engine = gMissionManager.getMission(family);
    if (engine != nullptr)
        engine->RegisterContract(character);
    return 0;
}

// Scripts call these by the names on the left, for example mission.lockedge, so renaming one
// breaks the scripts that use it. The pair of nulls ends the table, and new entries must go above
// it.
const ScriptFunctionEntry kMissionFunctions[] = {
    {"lockedge", MissionLockEdge},
    {"unlockedge", MissionUnlockEdge},
    {"setkeyvalue", MissionSetKeyValue},
    {"getkeyvalue", MissionGetKeyValue},
    {"clearkeys", MissionClearKeys},
    {"getlastevent", MissionGetLastEvent},
    {"showclosedialog", MissionShowCloseDialog},
    {"showokclosedialog", MissionShowOkCloseDialog},
    {"setwarmode", MissionSetWarMode},
    {"injectnode", MissionInjectNode},
    {"endmission", MissionEndMission},
    {"endscript", MissionEndScript},
    {"addbuildingmarker", MissionAddBuildingMarker},
    {"removebuildingmarker", MissionRemoveBuildingMarker},
    {"acceptmission", MissionAcceptMission},
    {"setdescription", MissionSetDescription},
    {"registercontract", MissionRegisterContract},
    {nullptr, nullptr},
};
} // namespace

void RegisterMissionScriptLibrary(lua_State* state)
{
    ScriptApi::RegisterLibrary(state, "mission", kMissionFunctions);
}
