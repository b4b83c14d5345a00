#pragma once

#include <string>
#include <vector>

// What the world's families leave for this machine's interface to show: a
// line on the message list, the lost safehouse's countdown and its end, a
// redraw of the minimap, the contract timer. The world collects them while it
// runs; the interface takes them after each step and each frame. Nothing of
// the world reads them back, so what shows here changes no step.
struct StepEvent
{
    enum EKind
    {
        MESSAGE,
        // mValue: the countdown's length in ms, from when it is shown.
        COUNTDOWN_START,
        COUNTDOWN_STOP,
        MINIMAP_CHANGED,
        // The minimap redraws its fog of war.
        MINIMAP_FOG_CHANGED,
        // mValue: 1 running, 0 stopped.
        CONTRACT_TIMER,
    };
    EKind mKind = MESSAGE;
    std::string mText;
    int mValue = 0;
};

class StepEvents
{
public:
    void Add(StepEvent::EKind kind, const std::string& text = std::string(), int value = 0);
    const std::vector<StepEvent>& Get() const { return mEvents; }
    // Hands over everything collected so far and starts an empty list.
    std::vector<StepEvent> Take();
    void Clear() { mEvents.clear(); }

private:
    std::vector<StepEvent> mEvents;
};

// Adds the event to the list of the program's world; nothing while there is
// no world.
void PostStepEvent(StepEvent::EKind kind, const std::string& text = std::string(), int value = 0);
// The same for a plain mark that one of its kind already waiting covers: a
// step that explores a thousand cells asks for one redraw.
void PostStepEventOnce(StepEvent::EKind kind);
