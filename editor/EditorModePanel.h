#pragma once

// What the mode bar and the viewport ask of a mode's panel: every frame all
// three are hidden, then the active one updates (it shows what fits and does
// the mode's per-frame work).
class EditorModePanel
{
public:
    EditorModePanel() = default;
    virtual void Hide() = 0;
    virtual void Update() = 0;
    virtual ~EditorModePanel() = default;
    EditorModePanel(const EditorModePanel&) = delete;
    EditorModePanel& operator=(const EditorModePanel&) = delete;
};
