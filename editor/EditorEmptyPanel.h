#pragma once

#include "editor/EditorModePanel.h"

// A mode's panel whose controls are not built yet: it has no widgets, so it
// shows nothing and does no work. It counts its builds and updates, which is
// all there is to see of it.
class EditorEmptyPanel : public EditorModePanel
{
public:
    void Init() { ++mBuilds; }
    void Destroy() {}
    void Hide() override {}
    void Update() override { ++mUpdates; }

    int GetBuilds() const { return mBuilds; }
    int GetUpdates() const { return mUpdates; }

private:
    int mBuilds = 0;
    int mUpdates = 0;
};
