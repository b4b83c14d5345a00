/*
 * Runs a family's graph of missions: Load parses an ini definition into nodes and edges, and
 * advance then moves the current node along one edge at a time, picked by weighted random draws. A
 * node with no usable edge makes it step back through retreat, and a second step back in a row
 * ends in SetWarMode. mHistory records the steps by edge name and direction; it bars edges already
 * walked and, with the node's name, is what WritePosition saves and ReadPosition restores.
 * Movement needs mLoaded set and mHalted clear.
 */
#include "game/missions/EventEngine.h"

#include <cstdint>
#include <cstdlib>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/missions/EventEdge.h"
#include "game/missions/EventNode.h"
#include "game/missions/LuaMission.h"
#include "game/missions/Mission.h"

const char* const EventEngine::kInvalidNodeIdentifier = "invalid_node_identifier";

namespace
{
const int kTextCategoryMissionShortDescription = 13;
const char* const kGraphSection = "Graph";
const char kNameAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const int kDynamicNameLength = 12;
// A graph file is a few sections of text; anything larger is not one.
const int kMaxDefinitionBytes = 1024 * 1024;

// The raw text of the definition, or false when it does not open.
bool ReadDefinition(const std::string& fileName, std::string& text)
{
    VX::File* file = VX::OpenFile(fileName);
    if (file == nullptr)
        return false;
    const int size = file->GetSize();
    // True means only that the file opened: an empty or oversized one leaves text untouched, and a
    // failed read leaves it empty.
    if (size > 0 && size <= kMaxDefinitionBytes)
    {
        text.resize(static_cast<size_t>(size));
        const int got = file->Read(&text[0], size);
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    delete file;
    return true;
}

// The ini reader joins sections of one name into one, so a second "Graph"
// is only seen in the text itself.
int CountGraphSections(const std::string& text)
{
    int count = 0;
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        if (end > pos && text[pos] == '[')
        {
            const size_t close = text.find(']', pos + 1);
            const size_t nameEnd = close != std::string::npos && close < end ? close : end;
            if (text.compare(pos + 1, nameEnd - pos - 1, kGraphSection) == 0)
                ++count;
        }
        pos = end + 1;
    }
    return count;
}

// The keys of a section (and of its namesakes, which the ini reader joins)
// in the order the file has them: the ini reader lists them sorted, but a
// node's edges are candidates in file order. Lines are split as the reader
// splits them.
std::vector<std::string> KeysInFileOrder(const std::string& text, const std::string& section)
{
    std::vector<std::string> keys;
    bool inSection = false;
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty())
            continue;
        if (line[0] == '[')
        {
            const size_t close = line.find(']');
            inSection = line.compare(1, close == std::string::npos ? line.size() - 1 : close - 1, section) == 0;
            continue;
        }
        // The key ends at the first tab, blank or equals sign, so "EdgeA = ..." gives "EdgeA"; a
        // line with none of them, or starting with one, is no key.
        const size_t keyEnd = line.find_first_of("\t =");
        if (!inSection || keyEnd == std::string::npos || keyEnd == 0)
            continue;
        const std::string key = line.substr(0, keyEnd);
        bool seen = false;
        for (const std::string& known : keys)
            seen = seen || known == key;
        if (!seen)
            keys.push_back(key);
    }
    return keys;
}

// A weight must be a plain decimal number: no hexadecimal, infinity or
// "not a number", which would make every share meaningless.
bool ReadWeight(const std::string& text, float& weight)
{
    if (text.empty())
        return false;
    for (char c : text)
    {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    char* end = nullptr;
    // The whole text has to be consumed: "1.5" passes, while "1.5e" stops at the "e" and is
    // refused, as is a lone "-". A negative number passes here and becomes 0 in
    // EventEdge::SetWeight.
    weight = std::strtof(text.c_str(), &end);
    return end != nullptr && *end == '\0';
}

// ParseNodes reads a key of a node section that is not listed here as an edge, so a new node
// setting has to be added here as well.
bool IsNodeKey(const std::string& key)
{
    return key == "Script" || key == "GuardScript" || key == "Description" || key == "ExtraArguments";
}

std::string StartDescription()
{
    return LocaleTable::Get().GetText("I need to talk to you.", kTextCategoryMissionShortDescription);
}
} // namespace

EventEngine::EventEngine(Family* family)
    : mCurrentNode(nullptr), mRootNode(nullptr), mLoaded(false), mFamily(family), mHalted(false),
      mAdvancePending(false)
{
}

EventEngine::~EventEngine()
{
    Reset();
}

void EventEngine::Load(const std::string& fileName)
{
    mFileName = fileName;
    SetDescription(StartDescription(), " ", " ");
    parse();
}

EventNode* EventEngine::FindNode(const std::string& name) const
{
    for (const auto& entry : mNodes)
    {
        if (entry.first == name)
            return entry.second;
    }
    return nullptr;
}

EventEdge* EventEngine::FindEdge(const std::string& name) const
{
    for (const auto& entry : mEdges)
    {
        if (entry.first == name)
            return entry.second;
    }
    return nullptr;
}

// Starts from an empty graph and sets mLoaded only once every step has passed; a failure prints
// its reason and leaves the graph empty, so no half-built graph can be walked.
void EventEngine::parse()
{
    mLoaded = false;
    Reset();
    std::string text;
    if (!ReadDefinition(mFileName, text))
    {
        VX::System::CPrint("EventEngine: Definition [%s]: Error: File not found.", mFileName.c_str());
        return;
    }
    const char* file = mFileName.c_str();
    if (CountGraphSections(text) > 1)
    {
        VX::System::CPrint("%s: Syntax error: Multiple sections with the label 'Graph' has been found.", file);
        ClearGraph(false);
        return;
    }
    VX::IniFile* ini = VX::IniFile::Open(mFileName);
    if (ini == nullptr)
    {
        VX::System::CPrint("EventEngine: Definition [%s]: Error: File not found.", file);
        return;
    }
    std::vector<std::string> sections;
    ini->SetupSectionIteration();
    for (std::string section = ini->NextSection(); !section.empty(); section = ini->NextSection())
    {
        if (section == kGraphSection)
            continue;
        sections.push_back(section);
        // Every node exists before any edge is read, so an edge can target a section that comes
        // later in the file.
        mNodes.emplace_back(section, new EventNode(this, section));
    }
    const bool parsed = ParseNodes(*ini, text, sections) && FindRoot();
    VX::IniFile::Close(ini);
    if (!parsed)
    {
        ClearGraph(false);
        return;
    }
    mLoaded = true;
}

// Fills in the nodes and creates their edges. "?" stands for a missing entry, so a value that is
// literally "?" is refused too; of the node settings, ExtraArguments alone may be left out.
bool EventEngine::ParseNodes(VX::IniFile& ini, const std::string& text, const std::vector<std::string>& sections)
{
    const char* file = mFileName.c_str();
    for (const std::string& section : sections)
    {
        EventNode* node = FindNode(section);
        const std::string script = ini.GetValue(section, "Script", "?");
        const std::string guard = ini.GetValue(section, "GuardScript", "?");
        const std::string description = ini.GetValue(section, "Description", "?");
        if (script == "?")
        {
            VX::System::CPrint("%s: Syntax error: Node declaration of '%s' does not contain a script reference.",
                               file, section.c_str());
            return false;
        }
        if (guard == "?")
        {
            VX::System::CPrint("%s: Syntax error: Node declaration of '%s' does not contain a guard-script "
                               "reference.",
                               file, section.c_str());
            return false;
        }
        if (description == "?")
        {
            VX::System::CPrint("%s: Syntax error: Node declaration of '%s' does not contain a mission description.",
                               file, section.c_str());
            return false;
        }
        node->SetScript(script);
        node->SetGuardScript(guard);
        node->SetDescription(description);
        node->SetExtraArguments(ini.GetValue(section, "ExtraArguments", ""));

        for (const std::string& name : KeysInFileOrder(text, section))
        {
            if (IsNodeKey(name))
                continue;
            const char* edge = name.c_str();
            // Edge names are unique across the whole graph, not just within a node, because
            // mHistory and saved positions refer to edges by name alone.
            if (FindEdge(name) != nullptr)
            {
                VX::System::CPrint("%s: Syntax error: Edge '%s': Redefinition in node '%s'.", file, edge,
                                   section.c_str());
                return false;
            }
            const std::string target = ini.GetSubValue(section, name, "Target", "?");
            const std::string weightText = ini.GetSubValue(section, name, "Weight", "?");
            const std::string locked = ini.GetSubValue(section, name, "Locked", "?");
            if (target == "?")
            {
                VX::System::CPrint("%s: Syntax error: Edge declaration of '%s' does not contain a target.", file,
                                   edge);
                return false;
            }
            if (weightText == "?")
            {
                VX::System::CPrint("%s: Syntax error: Edge declaration of '%s' does not contain a weight.", file,
                                   edge);
                return false;
            }
            if (locked == "?")
            {
                VX::System::CPrint("%s: Syntax error: Edge declaration of '%s' does not contain a initial lock "
                                   "state.",
                                   file, edge);
                return false;
            }
            // TakeEdge reads a step to the node it already stands on as having run out of
            // missions, so a loop could start a war.
            if (target == section)
            {
                VX::System::CPrint("%s: Syntax error: Node '%s' contains self-referencing edge '%s'. Loopbacks are "
                                   "not permitted.",
                                   file, section.c_str(), edge);
                return false;
            }
            EventNode* targetNode = FindNode(target);
            if (targetNode == nullptr)
            {
                VX::System::CPrint("%s: Internal error: Could not find instance of target node '%s'.", file,
                                   target.c_str());
                return false;
            }
            float weight = 0.0f;
            if (!ReadWeight(weightText, weight))
            {
                VX::System::CPrint("%s: Syntax error: Edge declaration of '%s' contain an invallid weight '%s'.",
                                   file, edge, weightText.c_str());
                return false;
            }
            EventEdge* created = new EventEdge(name, node, targetNode, locked == "true", weight, false);
            // The same pointer goes to the node, which offers it as a way out, and to mEdges,
            // through which FindEdge finds it and ClearGraph deletes it.
            node->AddEdge(created);
            mEdges.emplace_back(name, created);
        }
    }
    return true;
}

// The root is the one node that no edge targets: with edges A to B and B to C it is A. A second
// untargeted node is an error, and so is none at all, as in an empty graph or one where every node
// lies on a cycle.
bool EventEngine::FindRoot()
{
    const char* file = mFileName.c_str();
    mRootNode = nullptr;
    for (const auto& entry : mNodes)
    {
        bool targeted = false;
        for (const auto& edge : mEdges)
            targeted = targeted || edge.second->GetTarget() == entry.second;
        if (targeted)
            continue;
        if (mRootNode != nullptr)
        {
            VX::System::CPrint("%s: Syntax error: Graph has multiple root nodes ('%s', '%s'...).", file,
                               mRootNode->GetName().c_str(), entry.first.c_str());
            mRootNode = nullptr;
            return false;
        }
        mRootNode = entry.second;
    }
    if (mRootNode == nullptr)
    {
        VX::System::CPrint("%s: Syntax error: Graph has no designated root node.", file);
        return false;
    }
    return true;
}

// The list holds indices into gCharacterTable; one that is out of range or whose slot is null is
// passed over, and the list is emptied in any case.
void EventEngine::ClearContracts()
{
    for (int id : mContractCharacters)
    {
        if (id < 0 || static_cast<size_t>(id) >= gCharacterTable.size())
            continue;
        Character* character = gCharacterTable[static_cast<size_t>(id)];
        if (character == nullptr)
            continue;
        character->ClearContract();
    }
    mContractCharacters.clear();
}

// Direction is ignored, so an edge walked once, forward or back, is no candidate in advance while
// its entry stands in the history.
bool EventEngine::IsInHistory(const std::string& edgeName) const
{
    for (const auto& entry : mHistory)
    {
        if (entry.first == edgeName)
            return true;
    }
    return false;
}

void EventEngine::advance()
{
    // A dead end may step back more than once; each step back locks an edge
    // or ends in war, so the walk ends.
    while (mLoaded && !mHalted)
    {
        ClearContracts();
        mAdvancePending = false;
        // The first call only enters the root and marks its mission as the first; edges come into
        // play from the next call on.
        if (mCurrentNode == nullptr)
        {
            if (mRootNode == nullptr)
            {
                VX::System::CPrint("EventEngine::advance(): Error: mRootNode is NULL. Graph cannot be advanced!");
                return;
            }
            mCurrentNode = mRootNode;
            mCurrentNode->init();
            if (mCurrentNode->GetMission() != nullptr)
                mCurrentNode->GetMission()->SetFirstMission(true);
            return;
        }
        // Every guard runs before the first draw, so a guard's own draws
        // come in the same place on every machine.
        std::vector<EventEdge*> candidates;
        for (EventEdge* edge : mCurrentNode->GetEdges())
        {
            if (edge->IsLocked())
                continue;
            const bool possible = edge->GetTarget()->IsPlayPossible();
            // A guard that could not answer has stopped the graph.
            if (!mLoaded)
                return;
            if (possible && !IsInHistory(edge->GetName()))
                candidates.push_back(edge);
        }
        if (candidates.empty())
        {
            EventNode* before = mCurrentNode;
            retreat();
            if (mCurrentNode == before || !mLoaded || mHalted)
                return;
            continue;
        }
        // Weights are scaled by the highest one, then each candidate draws once and the highest
        // product wins. With weights 2 and 1 the shares are 1 and 0.5; draws of 0.4 and 0.9 score
        // 0.4 and 0.45, so the second edge is taken.
        float highest = 0.0f;
        for (EventEdge* edge : candidates)
        {
            if (edge->GetWeight() > highest)
                highest = edge->GetWeight();
        }
        EventEdge* selected = nullptr;
        // Starting below 0 lets a score of 0 win, so when every weight is 0 the first candidate is
        // taken, though the draws are still made. An equal score keeps the earlier edge.
        float best = -1.0f;
        for (EventEdge* edge : candidates)
        {
            const float share = highest == 0.0f ? edge->GetWeight() : edge->GetWeight() / highest;
            const float score = gRandomGeneral.NextFloat() * share;
            if (score > best)
            {
                best = score;
                selected = edge;
            }
        }
        if (selected == nullptr)
        {
            VX::System::CPrint("EventEngine::advance(): Internal error: selectedEdge == NULL. Edge selection is "
                               "flawed!");
            return;
        }
        TakeEdge(selected, true);
        return;
    }
}

void EventEngine::retreat()
{
    if (!mLoaded || mHalted || mCurrentNode == nullptr)
        return;
    EventEdge* edge = nullptr;
    // The search runs from the newest entry and skips steps back, so a second retreat in a row
    // finds the same edge again.
    for (size_t i = mHistory.size(); i > 0; --i)
    {
        if (mHistory[i - 1].second == 1)
        {
            edge = FindEdge(mHistory[i - 1].first);
            break;
        }
    }
    if (edge == nullptr)
    {
        VX::System::CPrint("%s: Internal error: Could not retreat further though current node is not the root.",
                           mFileName.c_str());
        return;
    }
    // Once locked, the edge is skipped by advance before the guard of its target would run again.
    edge->Lock();
    TakeEdge(edge, false);
}

// Moves along an edge to its target, or back to its source. Say A leads to B by edge e and B is a
// dead end: the step back goes to A, and if A has no other way on, retreat picks e again, whose
// source A is already the name in mCurrentNodeName, and the war starts.
void EventEngine::TakeEdge(EventEdge* edge, bool forward)
{
    if (!mLoaded || mHalted || edge == nullptr)
        return;
    EventNode* next = forward ? edge->GetTarget() : edge->GetSource();
    if (next->GetName() == mCurrentNodeName)
    {
        // Stepping back twice along one edge: the family has run out of
        // missions and goes to war.
        SetWarMode();
        return;
    }
    // The step is recorded first, then the old node is shut down before the new one starts.
    // Current node and name are set before init, so code that init reaches through the engine sees
    // the new node.
    mHistory.emplace_back(edge->GetName(), forward ? 1 : 0);
    if (mCurrentNode != nullptr)
        mCurrentNode->deinit();
    mCurrentNode = next;
    mCurrentNodeName = next->GetName();
    mCurrentNode->init();
}

// Only the flag changes: nodes and edges stay allocated, so advance, which may be in the middle of
// its walk over the edges when a guard stops the graph, still holds valid pointers.
void EventEngine::haltExecution()
{
    if (!mLoaded || mHalted)
        return;
    VX::System::CPrint("EventEngine::haltExecution(): Terminating mission graph!");
    mLoaded = false;
}

void EventEngine::SetWarMode()
{
    if (!mLoaded || mHalted)
        return;
    // Set before the calls below, so a repeated call does nothing and advance, retreat and
    // TakeEdge stop from here on.
    mHalted = true;
    if (mFamily != nullptr)
        mFamily->SetBossMode(3);
    if (mCurrentNode != nullptr && mCurrentNode->GetMission() != nullptr)
        mCurrentNode->GetMission()->SetEnded(true);
}

// Each try costs 12 draws from gRandomGeneral, which shifts every later draw from it; a name
// already in use is thrown away and drawn anew. A draw of 100 gives 100 % 62 = 38, the letter "m".
std::string EventEngine::DrawDynamicName(bool forNode)
{
    for (;;)
    {
        std::string name = "dynamic_";
        for (int i = 0; i < kDynamicNameLength; ++i)
        {
            const uint32_t draw = gRandomGeneral.NextInt();
            name += kNameAlphabet[draw % 62u];
        }
        if (forNode ? FindNode(name) == nullptr : FindEdge(name) == nullptr)
            return name;
    }
}

// Adds a node that is reached only from the current one, by an unlocked edge. Nothing moves here:
// the next advance weighs the new edge like the others, guard included.
void EventEngine::injectDynamicNode(const std::string& script, const std::string& guardScript,
                                    const std::string& extraArguments, float weight)
{
    if (!mLoaded || mHalted || mCurrentNode == nullptr)
    {
        VX::System::CPrint("EventEngine::injectDynamicNode(): Error: Current node is NULL. Dynamic injection "
                           "aborted.");
        return;
    }
    // The node's name is drawn before the edge's; swapping the two would give different names from
    // the same random sequence.
    const std::string nodeName = DrawDynamicName(true);
    const std::string edgeName = DrawDynamicName(false);
    EventNode* node = new EventNode(this, nodeName);
    node->SetScript(script);
    node->SetGuardScript(guardScript);
    node->SetExtraArguments(extraArguments);
    EventEdge* edge = new EventEdge(edgeName, mCurrentNode, node, false, weight, true);
    mCurrentNode->AddEdge(edge);
    mEdges.emplace_back(edgeName, edge);
    mNodes.emplace_back(nodeName, node);
}

void EventEngine::scriptFinished()
{
    if (!IsRunning() || mCurrentNode == nullptr)
        return;
    Mission* mission = mCurrentNode->GetMission();
    if (mission != nullptr && mission->GetMissionKind() == Mission::MISSION_LUA)
        static_cast<LuaMission*>(mission)->scriptFinished();
}

void EventEngine::SetDescription(const std::string& line1, const std::string& line2, const std::string& line3)
{
    mDescriptionLines[0] = line1;
    mDescriptionLines[1] = line2;
    mDescriptionLines[2] = line3;
}

// Gives the name to save for the current position. A completed mission yields the invalid
// identifier, which RestoreActiveNode takes to mean that the graph moves on instead of starting
// that mission again.
std::string EventEngine::GetActiveNodeIdentifier() const
{
    if (mCurrentNode == nullptr)
    {
        VX::System::CPrint("EventEngine::GetActiveNodeIndentifier(): Error: CurrentNode is NULL - Internal state is "
                           "invalid and cannot be saved.");
        return kInvalidNodeIdentifier;
    }
    if (mCurrentNode->GetMission() != nullptr && mCurrentNode->GetMission()->IsCompleted())
        return kInvalidNodeIdentifier;
    for (const auto& entry : mNodes)
    {
        if (entry.second == mCurrentNode)
            return entry.first;
    }
    VX::System::CPrint("EventEngine::GetActiveNodeIdentifier(): Error: Identifier for CurrentNode could not be "
                       "found. The saved state is invalid!");
    return kInvalidNodeIdentifier;
}

// Needs a loaded graph, as history and identifier are only names looked up in it. A known node
// name starts that node through init; the invalid identifier puts the graph where its last step
// led and leaves the next move to advance.
void EventEngine::RestoreActiveNode(const History& history, const std::string& identifier)
{
    if (!mLoaded || mHalted)
        return;
    if (mCurrentNode != nullptr)
        mCurrentNode->deinit();
    mCurrentNode = nullptr;
    mHistory = history;
    std::string name = identifier;
    if (name != kInvalidNodeIdentifier && FindNode(name) == nullptr)
    {
        // The definition changed since the save: the graph goes on from the
        // way it came, as after a completed mission.
        VX::System::CPrint("EventEngine::RestoreActiveNode(): node '%s' is not in %s; the graph moves on from "
                           "where it came",
                           name.c_str(), mFileName.c_str());
        name = kInvalidNodeIdentifier;
    }
    if (name == kInvalidNodeIdentifier)
    {
        // Entries whose edge the graph lacks, such as injected ones after a reload, are dropped;
        // this also guarantees that FindEdge below does not return null.
        History kept;
        for (const auto& entry : mHistory)
        {
            if (FindEdge(entry.first) != nullptr)
                kept.push_back(entry);
        }
        mHistory = kept;
        mCurrentNode = mRootNode;
        if (!mHistory.empty())
        {
            const EventEdge* edge = FindEdge(mHistory.back().first);
            mCurrentNode = mHistory.back().second == 1 ? edge->GetTarget() : edge->GetSource();
            mCurrentNodeName = mCurrentNode->GetName();
        }
        // No init here: the mission at this node is not started, and advance clears the flag when
        // it looks for the way on.
        mAdvancePending = true;
        return;
    }
    // An empty history means that no step was taken from the root, so the root is used whatever
    // the identifier says. Otherwise the check above guarantees that FindNode finds the name.
    mCurrentNode = mHistory.empty() ? mRootNode : FindNode(name);
    mCurrentNodeName = mCurrentNode->GetName();
    mCurrentNode->init();
}

// Writes a flag byte, the identifier, the number of steps, and then edge name and direction step
// by step. ReadPosition relies on this order; without a current node the flag 0 is all there is.
void EventEngine::WritePosition(Archive& archive, const EventEngine* engine)
{
    if (engine == nullptr || engine->GetCurrentNode() == nullptr)
    {
        archive << char(0);
        return;
    }
    archive << char(1) << engine->GetActiveNodeIdentifier() << static_cast<int>(engine->mHistory.size());
    for (const auto& entry : engine->mHistory)
        archive << entry.first << entry.second;
}

void EventEngine::ReadPosition(Archive& archive, EventEngine* engine)
{
    if (!archive.ReadFlag())
        return;
    const std::string identifier = archive.ReadString();
    // An entry is at least a string's count and a direction.
    const int count = archive.ReadCount(8);
    // The history is read in full before the engine is touched, so data that breaks off leaves the
    // graph as it was. With a null engine the bytes are still consumed, which keeps whatever
    // follows in the archive in place.
    History history;
    for (int i = 0; i < count; ++i)
    {
        std::string edge = archive.ReadString();
        if (archive.GetBytesLeft() < 4)
            throw Archive::Error("the data ends inside the mission graph's history");
        const int direction = archive.ReadInt();
        history.emplace_back(edge, direction == 1 ? 1 : 0);
    }
    if (engine != nullptr)
        engine->RestoreActiveNode(history, identifier);
}

void EventEngine::Reset()
{
    ClearGraph(true);
    mArguments.Clear();
    ClearContracts();
}

// Nodes and edges refer to each other by plain pointer, so they go together, and no pointer to
// either may be used afterwards. mHistory holds names instead, so it can outlast the graph when
// alsoHistory is false.
void EventEngine::ClearGraph(bool alsoHistory)
{
    for (auto& entry : mNodes)
        delete entry.second;
    for (auto& entry : mEdges)
        delete entry.second;
    mNodes.clear();
    mEdges.clear();
    mRootNode = nullptr;
    mCurrentNode = nullptr;
    mLoaded = false;
    if (alsoHistory)
    {
        mHistory.clear();
        mCurrentNodeName.clear();
    }
}
