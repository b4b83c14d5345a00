/*
 * Runs one mission graph for each player slot. Init builds the engines, Update drives each current
 * mission according to its family's boss mode, and Clear tears the engines down. Talks and answers
 * from players go through the slot to the mission of the graph's current node, and an ended
 * mission receives neither. A slot that has been shut down stays marked so until the next Init.
 */
#include "game/missions/MissionManager.h"

#include <string>

#include "engine/core/IniFile.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/missions/EventEngine.h"
#include "game/missions/EventNode.h"
#include "game/missions/LuaMission.h"
#include "game/missions/Mission.h"

MissionManager gMissionManager;

namespace
{
bool IsSlot(int slot)
{
    return slot >= 0 && slot < Family::kNumFamilies;
}

Mission* CurrentMission(const EventEngine* engine)
{
    if (engine == nullptr || engine->GetCurrentNode() == nullptr)
        return nullptr;
    return engine->GetCurrentNode()->GetMission();
}
} // namespace

MissionManager::MissionManager()
{
    for (int slot = 0; slot < Family::kNumFamilies; ++slot)
    {
        // Init and the destructor both call Clear, which tests these pointers, so they have to
        // start as null.
        mEngines[slot] = nullptr;
        mShutDown[slot] = false;
    }
}

MissionManager::~MissionManager()
{
    Clear();
}

bool MissionManager::Init()
{
    Clear();
    for (bool& shutDown : mShutDown)
        shutDown = false;
    // A question mark stands for a map without a graph: the engines are still made, but nothing is
    // loaded into them.
    const std::string graph = gMapIniFile != nullptr ? gMapIniFile->GetValue("Logic", "BossGraph", "?") : "?";
    const size_t players = g_pWorld != nullptr ? g_pWorld->GetPlayers().size() : 0;
    // Slots beyond the player count stay null. With 3 players, slots 0 to 2 get an engine and
    // getMission(5) answers null.
    for (size_t slot = 0; slot < players && slot < static_cast<size_t>(Family::kNumFamilies); ++slot)
    {
        mEngines[slot] = new EventEngine(&gFamilies[slot]);
        if (graph != "?")
            mEngines[slot]->Load(graph);
    }
    return true;
}

void MissionManager::Clear()
{
    // The loop variable is a reference to the slot, so setting it to null below clears the array
    // entry and a second Clear does nothing.
    for (EventEngine*& engine : mEngines)
    {
        if (engine != nullptr)
            engine->Reset();
        delete engine;
        engine = nullptr;
    }
}

void MissionManager::Update()
{
    for (int slot = 0; slot < Family::kNumFamilies; ++slot)
    {
        EventEngine* engine = mEngines[slot];
        if (engine == nullptr || engine->GetFamily() == nullptr)
            continue;
        Mission* mission = CurrentMission(engine);
        if (mission == nullptr)
            continue;
        const int bossMode = engine->GetFamily()->mBossMode;
        if (bossMode == 1 || bossMode == 2)
        {
            if (!mission->IsClosed())
            {
                mission->Update();
                continue;
            }
            // A closed native mission advances the graph in this step. A closed Lua mission is
            // still updated while its script runs; after that the advance is only marked as
            // pending, and GetMissionStatus carries it out at the next talk.
            if (mission->GetMissionKind() != Mission::MISSION_LUA)
                engine->advance();
            else if (static_cast<LuaMission*>(mission)->IsScriptRunning())
                mission->Update();
            else
                engine->SetAdvancePending();
        }
        else if ((bossMode == 0 || bossMode == 3) && !mShutDown[slot])
        {
            ShutDown(slot, bossMode);
        }
    }
}

// The slot must have a current mission, which Update checks before calling. Mode 3 also ends the
// mission and puts the graph in war mode, while mode 0 does neither.
void MissionManager::ShutDown(int slot, int bossMode)
{
    EventEngine* engine = mEngines[slot];
    Mission* mission = CurrentMission(engine);
    if (bossMode == 3)
        mission->SetEnded(true);
    // This and the script's deinit use the mission, so both come before the engine's Reset.
    mission->ResetMarkersAndDescription();
    if (mission->GetMissionKind() == Mission::MISSION_LUA)
        static_cast<LuaMission*>(mission)->deinit();
    engine->Reset();
    mShutDown[slot] = true;
}

void MissionManager::GetMissionStatus(int slot)
{
    EventEngine* engine = getMission(slot);
    if (engine == nullptr || engine->IsHalted())
        return;
    // A graph with no current node, or with an advance pending, moves first, so that the talk is
    // answered by the new mission. For that reason the mission is fetched only afterwards.
    if (engine->GetCurrentNode() == nullptr || engine->IsAdvancePending())
        engine->advance();
    Mission* mission = CurrentMission(engine);
    if (mission != nullptr && !mission->IsEnded())
        mission->UpdateMissionStatus();
}

void MissionManager::MissionResponse(int slot, int answer)
{
    // A slot out of range or without an engine gives null all the way through, and the answer is
    // dropped.
    Mission* mission = CurrentMission(getMission(slot));
    if (mission != nullptr && !mission->IsEnded())
        mission->HandleResponse(answer);
}

bool MissionManager::AcceptedMission(int slot) const
{
    const Mission* mission = CurrentMission(getMission(slot));
    return mission != nullptr && mission->IsAccepted();
}

EventEngine* MissionManager::getMission(int slot) const
{
    return IsSlot(slot) ? mEngines[slot] : nullptr;
}

void MissionManager::WriteSavedPosition(Archive& archive) const
{
    EventEngine::WritePosition(archive, mEngines[0]);
}

void MissionManager::ReadSavedPosition(Archive& archive)
{
    EventEngine::ReadPosition(archive, mEngines[0]);
}
