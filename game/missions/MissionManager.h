#pragma once

// The per-family mission graphs. The graphs come with the missions; until then
// there is no graph to build, advance or delete.
class MissionManager
{
public:
    void Init() {}
    void Update() {}
    void Clear() {}
};

extern MissionManager gMissionManager;
