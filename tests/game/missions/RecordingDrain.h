#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "game/sim/StepEvents.h"
#include "game/sim/World.h"

namespace ScriptTest
{
typedef std::vector<std::string> Lines;

// Stands in for the interface's drain while it lives: every event the game
// hands over goes to each recorder alive, in the order the recorders were
// made, and each writes down the kinds it knows as lines. The drain that
// stood before comes back when the last recorder goes.
class RecordingDrain
{
public:
    RecordingDrain()
    {
        if (Recorders().empty())
        {
            Before() = World::GetStepEventDrain();
            World::SetStepEventDrain(&Drain);
        }
        Recorders().push_back(this);
    }
    virtual ~RecordingDrain()
    {
        std::vector<RecordingDrain*>& recorders = Recorders();
        recorders.erase(std::remove(recorders.begin(), recorders.end(), this), recorders.end());
        if (recorders.empty())
            World::SetStepEventDrain(Before());
    }
    RecordingDrain(const RecordingDrain&) = delete;
    RecordingDrain& operator=(const RecordingDrain&) = delete;

    Lines mRequests;

protected:
    virtual void Record(const StepEvent& event) = 0;

private:
    static void Drain(const std::vector<StepEvent>& events)
    {
        for (const StepEvent& event : events)
            for (RecordingDrain* recorder : Recorders())
                recorder->Record(event);
    }
    static std::vector<RecordingDrain*>& Recorders()
    {
        static std::vector<RecordingDrain*> recorders;
        return recorders;
    }
    static World::StepEventDrain& Before()
    {
        static World::StepEventDrain before = nullptr;
        return before;
    }
};

// The offers the missions put to the information dialog: the answer's order
// and value, the headline, the text, the buttons and the portrait.
class RecordingDialog : public RecordingDrain
{
protected:
    void Record(const StepEvent& event) override
    {
        if (event.mKind != StepEvent::INFORMATION_DIALOG)
            return;
        const InformationDialogRequest& dialog = event.mDialog;
        mRequests.push_back("dialog " + std::to_string(dialog.mAnswerCommand) + " " +
                            std::to_string(dialog.mAnswerValue));
        mRequests.push_back("headline " + dialog.mHeadline + "|" + dialog.mSecondHeadline);
        mRequests.push_back("text " + dialog.mMainText);
        mRequests.push_back("buttons " + (dialog.mButtons.size() > 0 ? dialog.mButtons[0] : std::string()) + "|" +
                            (dialog.mButtons.size() > 1 ? dialog.mButtons[1] : std::string()));
        if (dialog.mPortraitCharacter >= 0)
            mRequests.push_back("portrait " + std::to_string(dialog.mPortraitCharacter));
    }
};
} // namespace ScriptTest
