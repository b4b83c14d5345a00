#pragma once

#include <string>
#include <vector>

class EventEdge;
class EventEngine;
class Mission;

// A node of a family's mission graph: its scripts and texts, its outgoing
// edges in file order, and its mission while the graph stands on it.
class EventNode
{
public:
    EventNode(EventEngine* engine, const std::string& name);
    ~EventNode();
    EventNode(const EventNode&) = delete;
    EventNode& operator=(const EventNode&) = delete;

    // Entering: makes the mission and starts its script; leaving: ends both.
    void init();
    void deinit();
    // Asks a mission made for the question, which never starts its script.
    bool IsPlayPossible();
    // The oldest event of the node's Lua mission, else the empty string.
    std::string GetEvent();

    void AddEdge(EventEdge* edge) { mEdges.push_back(edge); }
    const std::vector<EventEdge*>& GetEdges() const { return mEdges; }
    void SetScript(const std::string& script) { mScript = script; }
    const std::string& GetScript() const { return mScript; }
    void SetGuardScript(const std::string& script) { mGuardScript = script; }
    const std::string& GetGuardScript() const { return mGuardScript; }
    void SetDescription(const std::string& description) { mDescription = description; }
    const std::string& GetDescription() const { return mDescription; }
    void SetExtraArguments(const std::string& arguments) { mExtraArguments = arguments; }
    const std::string& GetExtraArguments() const { return mExtraArguments; }
    const std::string& GetName() const { return mName; }
    EventEngine* GetEngine() const { return mEngine; }
    Mission* GetMission() const { return mMission; }

private:
    // The node's mission: a Lua mission unless the guard names a native
    // class with "$", of which there is none.
    Mission* initMission(const char* caller);

    std::vector<EventEdge*> mEdges;
    std::string mScript;
    std::string mGuardScript;
    std::string mName;
    std::string mDescription;
    std::string mExtraArguments;
    EventEngine* mEngine;
    Mission* mMission;
};
