#pragma once

// The per-family mission graphs. No mission has a graph, so there is none to
// build, advance or delete.
class MissionManager
{
public:
    void Init() {}
    void Update() {}
    void Clear() {}
};

extern MissionManager gMissionManager;
