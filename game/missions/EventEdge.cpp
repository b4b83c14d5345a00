/*
 * Builds an edge between two nodes, passing its weight through SetWeight so negatives become 0.
 */
#include "game/missions/EventEdge.h"

EventEdge::EventEdge(const std::string& name, EventNode* source, EventNode* target, bool locked, float weight,
                     bool dynamic)
    : mLocked(locked), mDynamic(dynamic), mWeight(0.5f), mTarget(target), mSource(source), mName(name)
{
    SetWeight(weight);
}
