#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/missions/EventArgumentList.h"

class Archive;
class EventEdge;

namespace VX
{
class IniFile;
}
class EventNode;
class Family;

// One family's mission graph: read from its definition file, walked from
// node to node by weighted chance among the playable successors, stepping
// back from dead ends and ending in war. It keeps the mission key/value list
// and the HUD's three description lines, takes nodes that scripts inject,
// and saves and restores its position. It runs in the world step on every
// machine and draws only from the general generator, so every machine walks
// it alike; its lists keep file order.
class EventEngine
{
public:
    // (edge name, 1 forward / 0 back), in the order taken.
    typedef std::vector<std::pair<std::string, int>> History;

    explicit EventEngine(Family* family);
    ~EventEngine();
    EventEngine(const EventEngine&) = delete;
    EventEngine& operator=(const EventEngine&) = delete;

    void Load(const std::string& fileName);
    void advance();
    void retreat();
    void TakeEdge(EventEdge* edge, bool forward);
    // Stops the graph for good without war.
    void haltExecution();
    // Halts for good: war for the family, and the current mission ends.
    void SetWarMode();
    void injectDynamicNode(const std::string& script, const std::string& guardScript,
                           const std::string& extraArguments, float weight);
    void scriptFinished();

    void SetDescription(const std::string& line1, const std::string& line2, const std::string& line3);
    const std::string* GetDescription() const { return mDescriptionLines; }

    // The name a savegame keeps: "invalid_node_identifier" when there is no
    // node to return to or its mission is completed.
    std::string GetActiveNodeIdentifier() const;
    void RestoreActiveNode(const History& history, const std::string& identifier);
    // The saved position of the graph (or of none): a byte, then the
    // identifier and the history.
    static void WritePosition(Archive& archive, const EventEngine* engine);
    // Reads what WritePosition wrote and restores it into the graph, when
    // there is one.
    static void ReadPosition(Archive& archive, EventEngine* engine);

    // Empties the graph and clears the contracts it registered.
    void Reset();
    void ClearGraph(bool alsoHistory);

    EventNode* GetCurrentNode() const { return mCurrentNode; }
    EventNode* GetRootNode() const { return mRootNode; }
    bool IsLoaded() const { return mLoaded; }
    bool IsHalted() const { return mHalted; }
    // Exists, is loaded and is not halted.
    bool IsRunning() const { return mLoaded && !mHalted; }
    Family* GetFamily() const { return mFamily; }
    bool IsAdvancePending() const { return mAdvancePending; }
    void SetAdvancePending() { mAdvancePending = true; }
    const History& GetHistory() const { return mHistory; }
    const std::string& GetCurrentNodeName() const { return mCurrentNodeName; }
    EventArgumentList& GetArguments() { return mArguments; }
    void RegisterContract(int characterId) { mContractCharacters.push_back(characterId); }
    const std::vector<std::pair<std::string, EventNode*>>& GetNodes() const { return mNodes; }
    const std::vector<std::pair<std::string, EventEdge*>>& GetEdges() const { return mEdges; }

    EventNode* FindNode(const std::string& name) const;
    EventEdge* FindEdge(const std::string& name) const;

    static const char* const kInvalidNodeIdentifier;

private:
    void parse();
    bool ParseNodes(VX::IniFile& ini, const std::string& text, const std::vector<std::string>& sections);
    bool FindRoot();
    void ClearContracts();
    bool IsInHistory(const std::string& edgeName) const;
    std::string DrawDynamicName(bool forNode);

    EventArgumentList mArguments;
    std::string mDescriptionLines[3];
    std::string mFileName;
    History mHistory;
    std::vector<std::pair<std::string, EventNode*>> mNodes;
    std::vector<std::pair<std::string, EventEdge*>> mEdges;
    std::vector<int> mContractCharacters;
    EventNode* mCurrentNode;
    EventNode* mRootNode;
    std::string mCurrentNodeName;
    bool mLoaded;
    Family* mFamily;
    bool mHalted;
    bool mAdvancePending;
};
