#pragma once

#include <deque>
#include <string>
#include <vector>

#include "game/missions/Mission.h"

// The mission of a graph node whose brain is its Lua script: the script runs
// in the deterministic engine, learns the player's interactions from a queue
// of event names and is asked, through the node's guard script, whether the
// mission can be played.
class LuaMission : public Mission
{
public:
    explicit LuaMission(EventNode* node);

    // Starts the node's script; deinit kills it.
    void init();
    void deinit();

    void Update() override;
    bool IsPlayPossible() override;
    void GetMissionStatus() override;
    void GetOfferStatus() override {}
    std::string GetDescription() override;
    void MissionResponse(int answer) override;
    void StartMission() override;
    void EndMission() override;

    // The oldest event, or the empty string when there is none or the
    // mission has ended.
    std::string GetEvent();
    void scriptFinished() { mScriptRunning = false; }
    bool IsScriptRunning() const { return mScriptRunning; }
    int GetScriptId() const { return mScriptId; }

    // The arguments of the node's scripts: the family's FamilyID as decimal
    // text and, when the node has them, its extra arguments as one text.
    std::vector<std::string> GetScriptArguments() const;

private:
    // A script that died, or never started, ends the mission as completed.
    void ReportFailedScript();

    std::deque<std::string> mEvents;
    int mScriptId;
    bool mScriptRunning;
    // The start failed: reported at the next update as a death would be.
    bool mStartFailed;
};
