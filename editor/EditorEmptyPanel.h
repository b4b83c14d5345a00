#pragma once

#include "editor/EditorModePanel.h"

// A mode's panel whose controls are not built yet: it has no widgets, so it
// shows nothing and does no work. Whether it is built and how often it was
// updated since is all there is to see of it.
class EditorEmptyPanel : public EditorModePanel
{
public:
    void Init()
    {
        mBuilt = true;
        mUpdates = 0;
    }
    void Destroy() { mBuilt = false; }
    void Hide() override {}
    void Update() override { ++mUpdates; }

    bool IsBuilt() const { return mBuilt; }
    int GetUpdates() const { return mUpdates; }

private:
    bool mBuilt = false;
    int mUpdates = 0;
};
