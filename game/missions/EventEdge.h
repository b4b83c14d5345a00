/*
 * Holds one directed link of a mission graph: the two nodes it joins, its lock and its weight,
 * which EventEngine reads when it picks the next mission.
 */
#pragma once

#include <string>

class EventNode;

// A weighted, lockable way from one mission of a graph to the next.
class EventEdge
{
public:
    EventEdge(const std::string& name, EventNode* source, EventNode* target, bool locked, float weight,
              bool dynamic);

    void Lock() { mLocked = true; }
    void Unlock() { mLocked = false; }
    bool IsLocked() const { return mLocked; }
    bool IsDynamic() const { return mDynamic; }
    float GetWeight() const { return mWeight; }
    // A negative weight counts as 0.
    void SetWeight(float weight) { mWeight = weight < 0.0f ? 0.0f : weight; }
    EventNode* GetTarget() const { return mTarget; }
    void SetTarget(EventNode* target) { mTarget = target; }
    EventNode* GetSource() const { return mSource; }
    void SetSource(EventNode* source) { mSource = source; }
    const std::string& GetName() const { return mName; }

private:
    bool mLocked;
    bool mDynamic;
    float mWeight;
    // Both node pointers are plain ones that the edge does not delete; EventEngine::ClearGraph
    // frees the nodes.
    EventNode* mTarget;
    EventNode* mSource;
    std::string mName;
};
