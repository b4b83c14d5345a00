#pragma once

#include "game/families/Family.h"

class Archive;
class EventEngine;

// The mission graph of every family, tied to the game: loaded for a new
// world, advanced and its missions updated once per step, asked when a
// player talks to a family's boss or answers an offer, and shut down once
// when the family loses its boss or goes to war. Everything here runs in the
// world step or the world's set-up, on every machine.
class MissionManager
{
public:
    MissionManager();
    virtual ~MissionManager();
    MissionManager(const MissionManager&) = delete;
    MissionManager& operator=(const MissionManager&) = delete;

    // One graph per player of the World, loaded from the map's BossGraph.
    bool Init();
    void Clear();
    void Update();

    // The player talks to the family's boss.
    void GetMissionStatus(int slot);
    // The player's answer to the offer dialog (family order 38).
    void MissionResponse(int slot, int answer);
    bool AcceptedMission(int slot) const;
    // Null outside 0 to 7 and where the World has no player.
    EventEngine* getMission(int slot) const;

    // The savegame keeps the position of family 0's graph only.
    void WriteSavedPosition(Archive& archive) const;
    void ReadSavedPosition(Archive& archive);

private:
    void ShutDown(int slot, int bossMode);

    EventEngine* mEngines[Family::kNumFamilies];
    bool mShutDown[Family::kNumFamilies];
};

extern MissionManager gMissionManager;
