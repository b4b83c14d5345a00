/*
 * Makes, probes and ends the mission that stands behind a graph node. init() makes one and keeps
 * it in mMission until deinit(), which the destructor also calls, and GetEvent() reads from that
 * same mission. IsPlayPossible() borrows mMission for a throwaway one, so it can only answer while
 * the node has none.
 */
#include "game/missions/EventNode.h"

#include <cstdlib>

#include "engine/core/System.h"
#include "game/missions/LuaMission.h"

EventNode::EventNode(EventEngine* engine, const std::string& name) : mName(name), mEngine(engine), mMission(nullptr)
{
}

EventNode::~EventNode()
{
    deinit();
}

Mission* EventNode::initMission(const char* caller)
{
    // A guard that begins with '$' yields no mission; the text after it only decides which error
    // is printed. "$12" parses to its end and is reported as not recognised, while "$12a" stops at
    // the 'a' and "$" is empty, so both are reported as not numeric.
    if (!mGuardScript.empty() && mGuardScript[0] == '$')
    {
        const std::string identifier = mGuardScript.substr(1);
        char* end = nullptr;
        std::strtol(identifier.c_str(), &end, 10);
        if (identifier.empty() || end == nullptr || *end != '\0')
            VX::System::CPrint("%s: Error: Node '%s': Class identifier was not numeric: ($)'%s'.", caller,
                               mName.c_str(), identifier.c_str());
        else
            VX::System::CPrint("EventNode::IsPlayPossible(): Error: Node '%s': Class identifier was not "
                               "recognized: ($)'%s'.",
                               mName.c_str(), identifier.c_str());
        return nullptr;
    }
    return new LuaMission(this);
}

void EventNode::init()
{
    if (mMission != nullptr)
    {
        VX::System::CPrint("EventNode::init(): Error: Node '%s': This node is already initialised!", mName.c_str());
        return;
    }
    mMission = initMission("EventNode::initMission()");
    if (mMission != nullptr && mMission->GetMissionKind() == Mission::MISSION_LUA)
        static_cast<LuaMission*>(mMission)->init();
}

void EventNode::deinit()
{
    if (mMission == nullptr)
        return;
    // The script has to end before the delete, while the mission it belongs to still exists.
    if (mMission->GetMissionKind() == Mission::MISSION_LUA)
        static_cast<LuaMission*>(mMission)->deinit();
    delete mMission;
    // Cleared so that a second deinit(), such as the destructor's, returns early, and so that
    // init() can be used again.
    mMission = nullptr;
}

bool EventNode::IsPlayPossible()
{
    if (mMission != nullptr)
    {
        VX::System::CPrint("EventNode::IsPlayPossible(): Error: Node '%s': This function cannot be called when "
                           "mission is already running.",
                           mName.c_str());
        return false;
    }
    mMission = initMission("EventNode::initMission()");
    if (mMission == nullptr)
        return false;
    const bool possible = mMission->IsPlayPossible();
    delete mMission;
    mMission = nullptr;
    return possible;
}

std::string EventNode::GetEvent()
{
    if (mMission == nullptr || mMission->GetMissionKind() != Mission::MISSION_LUA)
        return std::string();
    return static_cast<LuaMission*>(mMission)->GetEvent();
}
