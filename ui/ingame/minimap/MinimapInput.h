#pragma once

#include "engine/render/Vec2f.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/Button.h"

// The mouse on the minimap's disc: a left press jumps the camera there, a
// right drag pans the camera with the cursor held still, and a right click
// that hardly moved sends the selected soldiers there. It also draws the
// outline of the ground the camera sees.
class MinimapInput : public Button
{
public:
    // A right release after less movement than this is a click.
    static const int kClickDistance = 9;

    explicit MinimapInput(Container* parent);
    ~MinimapInput() override;
    void Draw(int x, int y) override;
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;

    // Once per frame while dragging: pans by this frame's mouse movement.
    void UpdateDrag();

    VX::Vec3f mDragStart;
    bool mDragging;
    int mDragDistance;
    int mSavedMouseX;
    int mSavedMouseY;
    VX::Vec2f mMoveTarget;
};
