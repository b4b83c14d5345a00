#pragma once

#include "engine/render/Vec2i.h"
#include "engine/ui/Widget.h"

// The editor's 3D view as a widget at the back of the root container: every
// mouse event no panel takes reaches it. Each frame it drives the mode panels,
// follows the view list into the document's render mode and lets the camera
// take its keys and the mouse. It picks no cell and edits nothing: the hover
// cell is reported as outside the map.
class EditorViewport : public VX::Widget
{
public:
    static void Create();
    static void Destroy();
    // Null before Create and after Destroy.
    static EditorViewport* Get();

    // The frame's work before the tiles draw.
    void PrepareFrame();
    void Update();

    bool HitTest(int x, int y) override;
    void Draw(int x, int y) override;

    int GetMode() const { return mMode; }

private:
    explicit EditorViewport(Container* parent);
    void ReportHover();

    int mMode = 0;
    int mToolState = 1;
    VX::Vec2i mHoverTile;
    bool mHoverReported = false;
};
