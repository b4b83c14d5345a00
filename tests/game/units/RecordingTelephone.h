#pragma once
// The calls the game placed to this machine's telephone while a test runs,
// read from the world's events of the step that the interface would show.
// Whether a busy telephone misses a call is the interface's to decide, and
// its own tests show it.
#include <string>
#include <vector>

#include "game/sim/StepEvents.h"
#include "game/sim/World.h"

namespace TestSupport
{
class RecordingTelephone
{
public:
    std::vector<InformationDialogRequest> Requests() const
    {
        std::vector<InformationDialogRequest> requests;
        for (const StepEvent* call : Calls())
            requests.push_back(call->mDialog);
        return requests;
    }
    std::vector<int> Sources() const
    {
        std::vector<int> sources;
        for (const StepEvent* call : Calls())
            sources.push_back(call->mValue);
        return sources;
    }
    std::vector<int> Rings() const
    {
        std::vector<int> rings;
        for (const StepEvent* call : Calls())
            rings.push_back(call->mRingValue);
        return rings;
    }

    // Drops every event the world holds for the interface.
    void Forget()
    {
        if (g_pWorld != nullptr)
            g_pWorld->GetStepEvents().Clear();
    }

private:
    static std::vector<const StepEvent*> Calls()
    {
        std::vector<const StepEvent*> calls;
        if (g_pWorld == nullptr)
            return calls;
        for (const StepEvent& event : g_pWorld->GetStepEvents().Get())
        {
            if (event.mKind == StepEvent::TELEPHONE_CALL)
                calls.push_back(&event);
        }
        return calls;
    }
};
} // namespace TestSupport
